// The player's figures as whole records: the character sheet, the block of task values and digit
// groups, and the counters split from task values.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "CoreCombatPower.h"
#include "Start/CoreSettings.h"
#include "GameDataCodes.h"
#include "GameDataQueries.h"
#include "GameTime.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Player/KTeam.h"
#include "PlayerSheetRecords.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "StringValues.h"

namespace
{
const int RESISTANCE_CAP = 75;

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

int Task(int nId)
{
    return Me().m_cTask.GetTaskValue(nId);
}

// The n-digit group k of a task value (counted from 1, the value as nine digits).
int Group(int nDigits, int nTask, int k)
{
    return ZNT_StringGetValue(nDigits, Task(nTask), k);
}

KNpc* MyNpc()
{
    // Index 0 stands for no NPC, so both 0 and an index outside the table give null, which callers
    // must test.
    const int nIndex = Me().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// Attribute values of the player's NPC into consecutive fields of the sheet.
void CopyAttribs(int* an, int nField, const KNpc& npc, std::initializer_list<int> ids)
{
    // The position in the list decides the field, so inserting or reordering an id moves every
    // value after it. The length of the list, not the constant's name, sets how many fields are
    // written.
    for (const int nId : ids)
        an[nField++] = npc.GetMagicAttribValue(nId);
}

// One element: the resistance held at 75, then its anti-resistance, resistance and maximum
// attributes.
void ResistanceGroup(int* an, int nField, const KNpc& npc, int nResistance, std::initializer_list<int> ids)
{
    // There is only an upper limit: 90 shows as 75, but -10 stays -10. With three ids in each
    // list, a group covers four consecutive fields.
    an[nField] = nResistance < RESISTANCE_CAP ? nResistance : RESISTANCE_CAP;
    CopyAttribs(an, nField + 1, npc, ids);
}

// The right skill's damage fill is kept in fields 200 and 201; the left skill's fills the rest.
void FillDamageFigures(KUiPlayerAttribute& sheet)
{
    int* an = sheet.an;
    // GetSkillDamageInfo gets nothing but the sheet, so skill id and level are put there before
    // each call.
    an[UPA_DAMAGE_SKILL_ID] = g_MapDamageSkill(Me().m_nRightSkill);
    an[UPA_DAMAGE_SKILL_LEVEL] = 0;
    Me().GetSkillDamageInfo(&sheet);
    // The first fill put the right skill's damage in the left damage fields. It is saved here
    // because the clearing and the second fill reuse the same fields.
    const int nRightMin = an[UPA_LEFT_DAMAGE_2], nRightMax = an[UPA_LEFT_DAMAGE_2 + 1];
    // Clears the whole damage range, so that figures the right skill has and the left one lacks
    // don't remain in the left skill's result.
    for (int i = UPA_SKILL_DAMAGE_2_20; i <= UPA_RIGHT_DAMAGE_2 + 1; ++i)
        an[i] = 0;
    // The left skill must come second. Its id and level stay in the sheet, and FillSheet takes the
    // skill for attack rating, mean damage and combat power from them.
    an[UPA_DAMAGE_SKILL_ID] = g_MapDamageSkill(Me().m_nLeftSkill);
    an[UPA_DAMAGE_SKILL_LEVEL] = 0;
    Me().GetSkillDamageInfo(&sheet);
    an[UPA_RIGHT_DAMAGE_2] = nRightMin;
    an[UPA_RIGHT_DAMAGE_2 + 1] = nRightMax;
}

// A negative member count is treated as no party, so the bonuses multiplied by it can't turn into
// deductions.
int PartyMembers()
{
    return g_Team[0].m_nMemNum > 0 ? g_Team[0].m_nMemNum : 0;
}

void FillAttributeFields(int* an, const KNpc& npc)
{
    CopyAttribs(an, UPA_SERIES_ENHANCE_5, npc,
                {magic_st_kim_tang, magic_st_moc_tang, magic_st_thuy_tang, magic_st_hoa_tang, magic_st_tho_tang});
    CopyAttribs(an, UPA_SERIES_REDUCE_5, npc,
                {magic_st_kim_giam, magic_st_moc_giam, magic_st_thuy_giam, magic_st_hoa_giam, magic_st_tho_giam});
    // The order of the elements isn't the same in all blocks. Here it is physics, poison, cold,
    // fire, lightning; the resistance groups go physics, cold, lightning, fire, poison; and the
    // block at UPA_RES_V_5 starts with poison. Don't copy one list over another.
    CopyAttribs(an, UPA_DAMAGE_REDUCE_5, npc,
                {magic_physicsdamage_reduce_p, magic_poisondamage_reduce_p, magic_colddamage_reduce_p,
                 magic_firedamage_reduce_p, magic_lightingdamage_reduce_p});
    CopyAttribs(an, UPA_ANTI_RES_V_5, npc,
                {magic_anti_physicsres_v, magic_anti_poisonres_v, magic_anti_coldres_v, magic_anti_fireres_v,
                 magic_anti_lightingres_v});
    ResistanceGroup(an, UPA_PHYSICS_RES_4, npc, npc.m_nCurPhysicsResist,
                    {magic_anti_physicsres_p, magic_physicsres_p, magic_physicsresmax_p});
    ResistanceGroup(an, UPA_COLD_RES_4, npc, npc.m_nCurColdResist,
                    {magic_anti_coldres_p, magic_coldres_p, magic_coldresmax_p});
    ResistanceGroup(an, UPA_LIGHTNING_RES_4, npc, npc.m_nCurLightResist,
                    {magic_anti_lightingres_p, magic_lightingres_p, magic_lightingresmax_p});
    ResistanceGroup(an, UPA_FIRE_RES_4, npc, npc.m_nCurFireResist,
                    {magic_anti_fireres_p, magic_fireres_p, magic_fireresmax_p});
    ResistanceGroup(an, UPA_POISON_RES_4, npc, npc.m_nCurPoisonResist,
                    {magic_anti_poisonres_p, magic_poisonres_p, magic_poisonresmax_p});
    CopyAttribs(an, UPA_STATE_TIMES_10, npc,
                {magic_fasthitrecover_v, magic_poisontimereduce_p, magic_freezetimereduce_p, magic_burntimereduce_p,
                 magic_stuntimereduce_p, magic_anti_heal_p, magic_frozentime_reduce_p, magic_antimovetime_reduce_p,
                 magic_palsytime_reduce_p, magic_tyle_thothuong_tang});
    // These fields are set to 0 on purpose so that nothing the caller left in the record shows
    // through.
    an[UPA_ZERO_67] = an[UPA_ZERO_71] = an[UPA_ZERO_76] = an[UPA_ZERO_80] = 0;
    CopyAttribs(an, UPA_STATE_RATE_ENHANCE_3, npc,
                {magic_tyle_lamcham_tang, magic_tyle_bibong_tang, magic_tyle_choang_tang});
    CopyAttribs(an, UPA_STATE_RATE_ENHANCE_B_4, npc,
                {magic_tyle_dongbang_tang, magic_enhance_antimove_p, magic_palsyrate_enhance_p,
                 magic_tyle_thothuong_giam});
    CopyAttribs(an, UPA_STATE_RATE_REDUCE_3, npc,
                {magic_tyle_lamcham_giam, magic_tyle_bibong_giam, magic_tyle_choang_giam});
    CopyAttribs(an, UPA_STATE_RATE_REDUCE_B_3, npc,
                {magic_tyle_dongbang_giam, magic_res_antimove_p, magic_palsyrate_reduce_p});
    CopyAttribs(an, UPA_STATE_TIME_ENHANCE_5, npc,
                {magic_hurttime_enhance_v, magic_antimovetime_enhance_v, magic_frozentime_enhance_v,
                 magic_palsytime_enhance_v, magic_stuntime_enhance_v});
    // Six values are written from here although the constant ends in 5; the blocks at UPA_RES_V_5
    // and UPA_DAMAGE_PHYSIC_5 write eleven and sixteen. The fields after each constant must be
    // laid out for the full list.
    CopyAttribs(an, UPA_STATE_REDUCE_5, npc,
                {magic_statereduce_physics_v, magic_statereduce_poison_v, magic_statereduce_cold_v,
                 magic_statereduce_fire_v, magic_statereduce_lighting_v, magic_burntime_enhance_v});
    CopyAttribs(an, UPA_RES_V_5, npc,
                {magic_poisonres_v, magic_lightingres_v, magic_fireres_v, magic_physicsres_v, magic_coldres_v,
                 magic_state_delay_physics_v, magic_state_delay_poison_v, magic_state_delay_cold_v,
                 magic_state_delay_fire_v, magic_state_delay_lighting_v, magic_state_delay_burn_v});
    CopyAttribs(an, UPA_DAMAGE_PHYSIC_5, npc,
                {magic_dmgphysic_physics_v, magic_dmgphysic_poison_v, magic_dmgphysic_cold_v, magic_dmgphysic_fire_v,
                 magic_dmgphysic_lighting_v, magic_dmgmagic_physics_v, magic_dmgmagic_poison_v, magic_dmgmagic_cold_v,
                 magic_dmgmagic_fire_v, magic_dmgmagic_lighting_v, magic_lifemax_p, magic_manamax_p, magic_lifemax_v,
                 magic_manamax_v, magic_steallife_p, magic_stealmana_p});
    an[UPA_LIFE_REPLENISH] = npc.m_nCurLifeReplenish;
    an[UPA_MANA_REPLENISH] = npc.m_nCurManaReplenish;
    CopyAttribs(an, UPA_LIFE_REPLENISH_P, npc, {magic_lifereplenish_p, magic_manareplenish_p, magic_damage2addmana_p});
    const int nMembers = PartyMembers();
    // The team bonus counts once per member: luck 10 and a team bonus of 3 with 4 members give 10
    // + 3 * 4 = 22. Without a party it is left out.
    an[UPA_LUCKY] = npc.GetMagicAttribValue(magic_lucky_v) +
                    (nMembers > 0 ? npc.GetMagicAttribValue(magic_enhance_team_lucky_v) * nMembers : 0);
    CopyAttribs(an, UPA_LUCKY_P, npc, {magic_lucky_p, magic_lucky2_p});
    // Each member adds 2 on top of the team attribute: 20 with an attribute of 3 and 4 members
    // gives 20 + (3 + 2) * 4 = 40. A party therefore raises the figure even when the attribute is
    // 0.
    an[UPA_EXP_ENHANCE_P] = npc.GetMagicAttribValue(magic_expenhance_p) +
                            (nMembers > 0 ? (npc.GetMagicAttribValue(magic_enhance_team_exp_p) + 2) * nMembers : 0);
    CopyAttribs(an, UPA_EXP_ENHANCE_S, npc,
                {magic_expenhance_s, magic_returnskill_p, magic_ignoreskill_p, magic_meleedamagereturn_p,
                 magic_meleedamagereturn_v, magic_rangedamagereturn_p, magic_rangedamagereturn_v,
                 magic_poisondamagereturn_v, magic_poisondamagereturn_p, magic_returnres_p});
    an[UPA_FATALLY_STRIKE_RES_P] = npc.GetMagicAttribValue(magic_fatallystrikeres_p);
    an[UPA_DEADLY_STRIKE_RES_P] = npc.GetMagicAttribValue(magic_deadlystrike_res_p);
    CopyAttribs(an, UPA_DEADLY_STRIKE_V, npc, {magic_deadlystrike_v, magic_deadlystrike_res_v});
    CopyAttribs(an, UPA_HIT_AND_AVOID_8, npc,
                {magic_enhancehit_p, magic_anti_enhancehit_p, magic_avoid_physic_damage, magic_avoid_magic_damage,
                 magic_anti_avoid_physic_damage, magic_anti_avoid_magic_damage, magic_block_rate,
                 magic_anti_block_rate});
    CopyAttribs(an, UPA_MAGIC_SHIELD_4, npc,
                {magic_dynamicmagicshield_v, magic_manashield_p, magic_dynamicmagicshield_p,
                 magic_anti_dynamicmagicshield_p});
}

void FillTaskFields(int* an, const KNpc& npc)
{
    // The order here is the order of the fields, not of the task numbers. The same holds for the
    // other lists in this method.
    const int kTasks7[] = {210, 211, 220, 221, 212, 217, 215};
    for (int i = 0; i < 7; ++i)
        an[UPA_TASK_VALUES_7 + i] = Task(kTasks7[i]);
    an[UPA_PLAYER_VALUE_F] = Me().m_cPK.m_nPKValue;
    an[UPA_REBIRTH_COUNT] = npc.m_btTransLife;
    an[UPA_PLAYER_VALUE_G] = Me().m_nDataValue[1];
    an[UPA_FACTION] = Me().GetFaction();
    char* pszRank = reinterpret_cast<char*>(an + UPA_RANK_TITLE_32);
    // The rank title is text stored across int fields. Its size is taken from the distance to the
    // next field, so it follows the layout and can't run into the task groups.
    const int nRankSize = (UPA_TASK_22_GROUPS_4 - UPA_RANK_TITLE_32) * static_cast<int>(sizeof(int));
    std::memset(pszRank, 0, nRankSize);
    // Rank 0 has no title and leaves the cleared text. Any other rank is looked up by its number
    // as the section name, with an empty text as the default.
    if (npc.m_nRank != 0)
    {
        char szRow[16];
        std::snprintf(szRow, sizeof(szRow), "%d", npc.m_nRank);
        g_RankSetting.GetString(szRow, "RANKSTR", "", pszRank, nRankSize);
        pszRank[nRankSize - 1] = 0;
    }
    // The groups are stored in swapped pairs, second before first and fourth before third.
    // FillTaskValues stores the same four groups in plain order.
    const int kGroups22[] = {2, 1, 4, 3};
    for (int i = 0; i < 4; ++i)
        an[UPA_TASK_22_GROUPS_4 + i] = Group(2, 22, kGroups22[i]);
    an[UPA_TASK_128_GROUPS_2] = Group(2, 128, 2);
    an[UPA_TASK_128_GROUPS_2 + 1] = Group(2, 128, 1);
    const int kTasks10[] = {20, 87, 74, 19, 9, 137, 138, 72, 6, 7};
    for (int i = 0; i < 10; ++i)
        an[UPA_TASK_VALUES_10 + i] = Task(kTasks10[i]);
    an[UPA_TASK_PART_H] = Me().m_nSpecialValue513;
    an[UPA_TASK_PART_I] = Me().m_nSpecialValue514;
    an[UPA_TASK_130] = Task(130);
    // The time left, not the expiry itself, so it goes negative once the expiry has passed.
    an[UPA_EXTRA_BAG_SECONDS] = Me().m_nExtraBagExpiry - ZNT_GetCurSec();
    an[UPA_TASK_88] = Task(88);
    an[UPA_TASK_89] = Task(89);
}

// Field 169: the skill enhancement, with the mana share and, for a skill that uses attack rating,
// the share of the life that is missing.
int SkillEnhancement(const KNpc& npc, const KSkill* pSkill)
{
    // The sum is built in 64 bits because an attribute times a mana or life figure can pass the
    // int range: 50000 * 100000 is 5000000000. It is held to the int range at the end.
    std::int64_t n = npc.GetMagicAttribValue(magic_skill_enhance);
    // The mana share grows with the mana left: an attribute of 40 with 300 of 600 mana adds 20.
    // The test of the maximum prevents a division by zero.
    if (npc.m_nCurManaMax > 0)
        n += static_cast<std::int64_t>(npc.GetMagicAttribValue(magic_manatoskill_enhance)) * npc.m_nCurMana /
             npc.m_nCurManaMax;
    // The life share grows as life falls: an attribute of 30 with 250 of 1000 life left adds 30 *
    // 750 / 1000 = 22, rounded down.
    if (pSkill && pSkill->IsUseAR() && npc.m_nCurLifeMax > 0)
        n += static_cast<std::int64_t>(npc.GetMagicAttribValue(magic_lifetoskill_enhance)) *
             (npc.m_nCurLifeMax - npc.m_nCurLife) / npc.m_nCurLifeMax;
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

// Field 15: the mean damage of one hit of the damage skill times its hits.
int MeanHitDamage(KNpc& npc, KSkill* pSkill)
{
    KSkill* pBase = g_GetBaseSkill(pSkill);
    std::int64_t nMin = 0, nMax = 0;
    // Without a base skill or a damage range the field is 0 rather than a leftover value.
    if (!pBase || !pBase->CalcDamageRange(npc.m_nIndex, &nMin, &nMax, nullptr))
        return 0;
    const std::int64_t nMean = (nMin + nMax) / 2;
    const std::int64_t nHits = g_GetSkillHitCount(pSkill);
    if (nMean < 0)
        return 0;
    // The limit is tested by dividing, before the product is formed. A range of 100 to 201 has the
    // mean 150, and with 3 hits gives 450.
    return nMean > INT_MAX / nHits ? INT_MAX : static_cast<int>(nMean * nHits);
}

void FillSheet(KUiPlayerAttribute& sheet)
{
    KNpc* pNpc = MyNpc();
    // Without an NPC the sheet is not touched at all, so the caller sees whatever it held before.
    if (!pNpc)
        return;
    KNpc& npc = *pNpc;
    int* an = sheet.an;
    an[UPA_MONEY] = Me().m_ItemList.GetEquipmentMoney();
    an[UPA_LEVEL] = npc.m_nLevel;
    an[UPA_FREE_POINTS] = Me().m_nAttributePoint;
    an[UPA_STRENGTH] = Me().m_nCurStrength;
    an[UPA_DEXTERITY] = Me().m_nCurDexterity;
    an[UPA_VITALITY] = Me().m_nCurVitality;
    an[UPA_ENERGY] = Me().m_nCurEnergy;
    // Has to run before the skill is fetched, since the next line reads the id and level it leaves
    // in the sheet.
    FillDamageFigures(sheet);
    KSkill* pSkill = g_SkillManager.GetCachedSkill(an[UPA_DAMAGE_SKILL_ID], an[UPA_DAMAGE_SKILL_LEVEL]);
    an[UPA_ATTACK_RATING] = 0;
    // Skills that don't use attack rating keep the 0 set above.
    if (pSkill && pSkill->IsUseAR())
        Me().GetSkillAttackRating(&an[UPA_ATTACK_RATING], 0);
    an[UPA_NPC_VALUE_F] = npc.m_nCurDefense;
    // The speed that applies now: run or walk, depending on the player's run state. The fraction
    // is cut off.
    an[UPA_MOVEMENT] = static_cast<int>(Me().m_RunStatus ? npc.m_fRunSpeed : npc.m_fWalkSpeed);
    an[UPA_PHYSICS_ATTACK_SPEED] = npc.m_nAttackSpeed;
    an[UPA_MAGIC_ATTACK_SPEED] = npc.m_nCastSpeed;
    an[UPA_NPC_VALUE_K] = 0;   // the NPC record keeps no such value
    FillAttributeFields(an, npc);
    an[UPA_SKILL_ENHANCEMENT] = SkillEnhancement(npc, pSkill);
    FillTaskFields(an, npc);
    an[UPA_MEAN_HIT_DAMAGE] = MeanHitDamage(npc, pSkill);
    // The combat power reads what the steps before wrote, so it comes last.
    an[UPA_COMBAT_POWER] = g_CalcCombatPower(&sheet, &npc, pSkill);
}

void FillTaskValues(KUiTaskValueBlock& block)
{
    int* an = block.an;
    // Field numbers are fixed positions that the user interface reads, so the jumping order of
    // tasks and groups has to stay as it is. Most fields of the 44 family are single digits of one
    // task value.
    an[0] = Task(88);
    an[1] = Task(89);
    an[2] = Group(3, 31, 1);
    an[3] = Group(1, 44, 7);
    an[4] = Group(2, 29, 4);
    an[5] = Group(1, 44, 2);
    an[6] = Group(1, 44, 3);
    an[7] = Group(1, 44, 6);
    an[8] = Group(1, 44, 1);
    an[9] = Task(107);
    an[10] = Task(60);
    an[11] = Group(1, 44, 8);
    an[12] = Group(1, 44, 4);
    an[13] = Group(1, 44, 5);
    an[14] = Group(1, 83, 1);
    an[15] = 0;
    an[16] = Group(2, 29, 2);
    an[17] = Group(1, 83, 2);
    an[18] = Task(59);
    an[19] = Task(58);
    an[20] = Group(2, 29, 6);
    for (int k = 1; k <= 5; ++k)
        an[20 + k] = Group(1, 69, k);
    // Task value 8 was read here to no use; the field carries the first group of task 22.
    an[26] = Group(2, 22, 1);
    // Fills fields 27 to 30, so the first group of task 22 appears twice, in field 26 and in field
    // 27.
    for (int k = 1; k <= 4; ++k)
        an[26 + k] = Group(2, 22, k);
    an[31] = Group(2, 128, 2);
    an[32] = Group(2, 128, 1);
    const int nNpc = Me().m_nIndex;
    // Without a valid NPC the rebirth count reads 0, while the task fields are still filled,
    // because they belong to the player and not to the NPC.
    an[33] = nNpc > 0 && nNpc < MAX_NPC ? Npc[nNpc].m_btTransLife : 0;
    const int kGroups71[] = {2, 4, 7, 1, 5, 6, 3};
    // Seven single digits of task 71 go to fields 34 to 40 in the order of the list, so field 34
    // holds digit group 2 and field 37 group 1.
    for (int i = 0; i < 7; ++i)
        an[34 + i] = Group(1, 71, kGroups71[i]);
    an[42] = Group(1, 71, 8);
}

void FillCounters(KUiPlayerCounters& counters)
{
    int* an = counters.an;
    // Two counters share one task value, the upper one counted in steps of 10000: 123456 gives 12
    // and 3456. The lower counter can't show more than 9999.
    an[0] = Task(64) / 10000;
    an[1] = Task(64) % 10000;
    an[2] = Task(63) / 10000;
    an[3] = Task(63) % 10000;
    // This value is split at 10000000 instead, leaving seven digits for the lower counter:
    // 120000005 gives 12 and 5.
    an[4] = Task(66) / 10000000;
    an[5] = Task(66) % 10000000;
    // Task 65 is stored the other way round, lower part first, unlike the other pairs. Swapping it
    // to match would exchange the two counters for the reader.
    an[6] = Task(65) % 10000;
    an[7] = Task(65) / 10000;
    an[8] = Task(67) / 10000;
    an[9] = Task(67) % 10000;
    an[10] = Task(68) / 10000;
    an[11] = Task(68) % 10000;
}
}

// The result is in the record and the return value is 0 in every case, so it tells nothing about
// success. pOut must point to the record type that belongs to the code, as the casts below don't
// check it.
int g_QuerySheetData(unsigned uCode, void* pOut, intptr_t)
{
    if (!pOut)
        return 0;
    switch (uCode)
    {
    case GDC_PLAYER_ATTRIBUTE:
        FillSheet(*static_cast<KUiPlayerAttribute*>(pOut));
        return 0;
    case GDC_TASK_VALUES:
        FillTaskValues(*static_cast<KUiTaskValueBlock*>(pOut));
        return 0;
    case GDC_PLAYER_COUNTERS:
        FillCounters(*static_cast<KUiPlayerCounters*>(pOut));
        return 0;
    default:
        return 0;
    }
}
