/*
 * Sends attribute records through KMagicAttribModify and checks which fields of an NPC and which
 * of the player's sums by id they change. Apply passes a record to Dispatch with two more numbers,
 * the place it comes from and the series of its source, and several rows choose their target by
 * one of them. The rule behind the later tests is that an adding row is undone by the same record
 * with its values negated, given with the same two numbers. Values that stop at 0 must therefore
 * remember how far below they went, and rows that set a value are kept out of the round trip at
 * the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "CombatTest.h"
#include "Item/MagicAttribName.h"
#include "Npc/KMagicAttribModify.h"

namespace
{
class MagicAttribModify : public CombatTest
{
protected:
    // The default of -1 for both numbers means no place and no series.
    void Apply(KNpc& npc, const KMagicAttrib& attrib, int p1 = -1, int p2 = -1)
    {
        KMagicAttribModify::Dispatch(&npc, &attrib, p1, p2);
    }
};

TEST_F(MagicAttribModify, HasTheHandlersOfItsTable)
{
    int nCount = 0;
    for (int nId = 0; nId < KMagicAttribModify::HANDLER_COUNT; ++nId)
        nCount += KMagicAttribModify::GetHandler(nId) != nullptr;
    // The number is fixed on purpose: adding or removing a handler has to change it here too.
    EXPECT_EQ(nCount, 109);
    EXPECT_EQ(KMagicAttribModify::GetHandler(0), nullptr);
    EXPECT_EQ(KMagicAttribModify::GetHandler(magic_life_v), nullptr) << "life_v is the default handler's";
    EXPECT_NE(KMagicAttribModify::GetHandler(magic_series_state_delay_v), nullptr);
}

TEST_F(MagicAttribModify, IdsOutsideTheTableAndMissingArgumentsChangeNothing)
{
    // Comparing the whole record shows a write to any field, even one the test does not know
    // about.
    const std::vector<unsigned char> before = Bytes(PlayerNpc());
    for (int nId : {0, 431, -1, 100000})
        Apply(PlayerNpc(), Attrib(nId, 50, 50, 50));
    // Dispatch must accept a missing NPC and a missing record, together or with only the record
    // missing.
    KMagicAttribModify::Dispatch(nullptr, nullptr, -1, -1);
    KMagicAttribModify::Dispatch(&PlayerNpc(), nullptr, -1, -1);
    EXPECT_TRUE(Bytes(PlayerNpc()) == before);
}

TEST_F(MagicAttribModify, AnIdWithoutAHandlerChangesOnlyAPlayersSum)
{
    const std::vector<unsigned char> before = Bytes(OtherNpc());
    Apply(OtherNpc(), Attrib(magic_life_v, 40));
    EXPECT_TRUE(Bytes(OtherNpc()) == before) << "an ordinary NPC keeps no sums";
    // The sum goes up by 40 but the current life does not: an id without a row of its own is only
    // counted.
    const int nLife = PlayerNpc().m_nCurLife;
    Apply(PlayerNpc(), Attrib(magic_life_v, 40));
    EXPECT_EQ(PlayerNpc().GetMagicAttribValue(magic_life_v), 40);
    EXPECT_EQ(PlayerNpc().m_nCurLife, nLife);
}

TEST_F(MagicAttribModify, StealHpMpRaisesBothSteals)
{
    KNpc& npc = PlayerNpc();
    npc.SetMagicAttribValue(magic_steallife_p, 5);
    const KMagicAttrib record = Attrib(magic_steal_hp_mp_p, 3);
    Apply(npc, record, 2, 1);
    // 5 + 3 for life and 0 + 3 for mana. The combined id keeps no sum of its own, otherwise the
    // bonus would be counted twice by whoever adds up all three.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_steallife_p), 8);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_stealmana_p), 3);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_steal_hp_mp_p), 0);
    // The row works through other ids, and the caller's record must not come back with one of
    // them, since the same record is used again to take the bonus off.
    EXPECT_EQ(record.nAttribType, magic_steal_hp_mp_p);
}

TEST_F(MagicAttribModify, ResistancesOfTheHorseStayOutOfTheSums)
{
    KNpc& npc = PlayerNpc();
    KMagicAttrib record = Attrib(magic_poisonres_yan_p, 10);
    Apply(npc, record, 2, 0);
    EXPECT_EQ(npc.m_nCurPoisonResist, 10);
    // The yan id is counted under the ordinary poison resistance and not under its own.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_poisonres_p), 10);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_poisonres_yan_p), 0);
    EXPECT_EQ(record.nAttribType, magic_poisonres_yan_p);
    // Place 10 is the horse. The resistance itself still rises, from 10 to 20, and only the sum
    // stays where it was.
    Apply(npc, record, 10, 0);
    EXPECT_EQ(npc.m_nCurPoisonResist, 20);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_poisonres_p), 10) << "the horse's place";
    Apply(OtherNpc(), Attrib(magic_fireres_p, 7), 2, 0);
    EXPECT_EQ(OtherNpc().m_nCurFireResist, 7);
}

TEST_F(MagicAttribModify, MaximumResistancesAndTheirSums)
{
    KNpc& npc = PlayerNpc();
    Apply(npc, Attrib(magic_allresmax_p, 2));
    for (int nMax : {npc.m_nCurPhysicsResistMax, npc.m_nCurPoisonResistMax, npc.m_nCurColdResistMax,
                     npc.m_nCurFireResistMax, npc.m_nCurLightResistMax})
        EXPECT_EQ(nMax, 2);
    // The sums hold hundredths, so 2 is counted as 200 while the fields above hold 2. The loop
    // needs the five ids to follow one another in the enumeration.
    for (int nId = magic_physicsresmax_p; nId <= magic_poisonresmax_p; ++nId)
        EXPECT_EQ(npc.GetMagicAttribValue(nId), 200) << nId;

    // Only the sums are cleared. The fields keep their 2, so the last check of the test would show
    // 4 if the series row added to them as well.
    for (int nId = magic_physicsresmax_p; nId <= magic_poisonresmax_p; ++nId)
        npc.SetMagicAttribValue(nId, 0);
    Apply(npc, Attrib(magic_series_max_res_p, 2), 3, 0);
    // The series row adds its 2 as it stands, without the factor of 100.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_fireresmax_p), 2);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_physicsresmax_p), 0);
    EXPECT_EQ(npc.m_nCurFireResistMax, 2) << "only the sums change";
}

TEST_F(MagicAttribModify, SumsStopAtZeroExceptTheReplenishes)
{
    KNpc& npc = PlayerNpc();
    const KMagicAttrib steal = Attrib(magic_steallife_p, -5);
    // Calls the default handler itself, so that the floor is tested apart from any row. The
    // replenish ids may fall below 0 because a drain is a valid state for them.
    KMagicAttribModify::Default(&npc, &steal, -1, -1);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_steallife_p), 0);
    const KMagicAttrib replenish = Attrib(magic_lifereplenish_v, -5);
    KMagicAttribModify::Default(&npc, &replenish, -1, -1);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_lifereplenish_v), -5);
}

// A negative bonus that a sum could not follow below 0 does not turn into a gain when it is taken
// off again.
TEST_F(MagicAttribModify, TakingOffANegativeBonusGivesBackTheSumItHad)
{
    KNpc& npc = PlayerNpc();
    npc.SetMagicAttribValue(magic_deadlystrike_p, 3);
    const KMagicAttrib curse = Attrib(magic_deadlystrike_p, -10);
    Apply(npc, curse);
    // 3 - 10 is -7: the sum shows 0 and the missing 7 is remembered.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_deadlystrike_p), 0);
    Apply(npc, Attrib(magic_deadlystrike_p, 4));
    EXPECT_EQ(npc.GetMagicAttribValue(magic_deadlystrike_p), 0) << "still 3 below zero";
    Apply(npc, Negated(curse));
    // The true value goes 3, -7, -3 and, with the 10 given back, 7, which is the 3 from the start
    // plus the 4 added in between. A plain floor would have ended at 14.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_deadlystrike_p), 7);
}

// The rows that keep a value at 0 give it back when their records come off, in any order, also
// where a row that does not floor shares the value.
TEST_F(MagicAttribModify, TakingOffARowThatStoppedAtZeroGivesBackTheValueItHad)
{
    KNpc& npc = PlayerNpc();
    npc.m_nAttackSpeed = 10;
    // Makes the one percent of magic_resume_life_p worth 10 points.
    npc.m_nBaseLifeMax = 1000;
    npc.m_nCurLifeReplenish = 5;
    const std::vector<KMagicAttrib> records = {Attrib(magic_attackspeed_v, -30), Attrib(magic_attackspeed_v, 5),
                                               Attrib(magic_lifereplenish_v, -20), Attrib(magic_resume_life_p, 1),
                                               Attrib(magic_avoid_damage, -4), Attrib(magic_avoid_damage, 3)};
    for (const KMagicAttrib& record : records)
        Apply(npc, record);
    // 10 - 30 + 5 is -15, so the speed shows 0 with 15 still owed.
    EXPECT_EQ(npc.m_nAttackSpeed, 0);
    EXPECT_EQ(npc.m_nCurLifeReplenish, 0) << "-15 and 10 more, floored";
    EXPECT_EQ(npc.GetExtraValue(NPC_EXTRA_AVOID_DAMAGE), 0);
    // Takes off records 0, 2 and 4 first and then 1, 3 and 5, an order that is neither the one
    // they were put on in nor its reverse. For the speed this gives -15 + 30 = 15 and then 15 - 5
    // = 10.
    for (size_t first : {0u, 1u})
        for (size_t i = first; i < records.size(); i += 2)
            Apply(npc, Negated(records[i]));
    EXPECT_EQ(npc.m_nAttackSpeed, 10);
    EXPECT_EQ(npc.m_nCurLifeReplenish, 5);
    EXPECT_EQ(npc.GetExtraValue(NPC_EXTRA_AVOID_DAMAGE), 0);
    // Nothing may stay owed once every record is off, or the next bonus would be swallowed by it.
    EXPECT_EQ(npc.m_nAttackSpeedShortfall, 0);
    EXPECT_EQ(npc.m_nLifeReplenishShortfall, 0);
}

TEST_F(MagicAttribModify, PotionsMergeIntoTheRunningOne)
{
    KNpc& npc = PlayerNpc();
    Apply(npc, Attrib(magic_lifepotion_v, 100, 90));
    EXPECT_EQ(npc.m_LifePotionState.nValue[0], 100);
    EXPECT_EQ(npc.m_LifePotionState.nTime, 90);
    // Stands for 30 frames having passed since the potion was taken.
    npc.m_LifePotionState.nTime = 60;
    Apply(npc, Attrib(magic_lifepotion_v, 50, 45));
    EXPECT_EQ(npc.m_LifePotionState.nTime, 60);
    // The longer time is kept and the totals are spread over it: (100 * 60 + 50 * 45) / 60 =
    // 137.5, rounded down.
    EXPECT_EQ(npc.m_LifePotionState.nValue[0], 137);

    // Starts from an empty state, so that the limits of 100 for the time and 5000 for the amount
    // are seen without a merge.
    npc.m_ManaPotionState = KNpcStatus{};
    Apply(npc, Attrib(magic_manapotion_v, 9000, 150));
    EXPECT_EQ(npc.m_ManaPotionState.nTime, 100);
    EXPECT_EQ(npc.m_ManaPotionState.nValue[0], 5000);
    npc.m_ManaPotionState.nTime = 37;
    Apply(npc, Attrib(magic_manapotion_v, 10, 20));
    EXPECT_EQ(npc.m_ManaPotionState.nTime, 44) << "the phase 7 is kept";
    Apply(npc, Attrib(magic_manapotion_v, 10, 0));
    EXPECT_EQ(npc.m_ManaPotionState.nTime, 44) << "no duration, no potion";
}

TEST_F(MagicAttribModify, HealingBlockAndReplenishBonusScaleALifePotion)
{
    KNpc& npc = PlayerNpc();
    npc.SetMagicAttribValue(magic_lifereplenish_p, 50);
    npc.m_AntiHealState.nValue[0] = 150;
    Apply(npc, Attrib(magic_lifepotion_v, 100, 90));
    // An amount of 0 must not start a potion, so the time stays 0 as well.
    EXPECT_EQ(npc.m_LifePotionState.nTime, 0) << "blocked: the amount is 0";
    npc.m_AntiHealState.nValue[0] = 0;
    Apply(npc, Attrib(magic_lifepotion_v, 100, 90));
    // The bonus of 50 percent raises the amount from 100 to 150.
    EXPECT_EQ(npc.m_LifePotionState.nValue[0], 150);
}

TEST_F(MagicAttribModify, AddSkillTakesLevelsAndSkillFromOneValue)
{
    KSkillListEntry& entry = PlayerNpc().m_SkillList.m_Skills[1];
    entry.nSkillId = 123;
    entry.btLevel = entry.btCurrentLevel = 1;
    // The value is levels * 10000 + skill: 30123 is 3 levels of skill 123, which lifts the entry
    // from level 1 to 4.
    Apply(PlayerNpc(), Attrib(magic_addskill_v, 30123));
    EXPECT_EQ(entry.btAddLevel, 3);
    EXPECT_EQ(entry.btCurrentLevel, 4);
    // 10000 names skill 0 and must not match an empty slot. A negative value is ignored too, so
    // this row cannot be undone by negating it and is listed among the setting rows.
    Apply(PlayerNpc(), Attrib(magic_addskill_v, 10000));
    Apply(PlayerNpc(), Attrib(magic_addskill_v, -30123));
    EXPECT_EQ(entry.btCurrentLevel, 4);
    EXPECT_EQ(PlayerNpc().m_SkillList.FindSkill(0), 0);
}

TEST_F(MagicAttribModify, WeaponTablesBySelector)
{
    struct Case
    {
        int nSelector;
        int nMelee[MAX_MELEE_WEAPON_KIND];
        int nRange[MAX_RANGE_WEAPON_KIND];
    };
    // The selector is the third value, read without its sign: 100 and up picks a ranged kind, 200
    // and up a melee kind, so 203 is melee kind 3 and -102 ranged kind 2. Both -1 and 0 mean every
    // kind. 104 and 211 are one past the ends of the tables and must write nothing, and 200
    // changes nothing either.
    const Case cases[] = {
        {203, {0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {-1, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5}},
        {0, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5}},
        {-102, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 5, 0}},
        {104, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {200, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {211, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Two ids read the selector the same way but write to different pairs of tables.
        for (int nId : {magic_addphysicsdamage_p, magic_deadlystrikeenhance_p})
        {
            KNpc& npc = OtherNpc();
            // The same NPC serves every case, so what the last one added is cleared first.
            std::memset(npc.m_nMeleeDamagePercent, 0, sizeof(npc.m_nMeleeDamagePercent));
            std::memset(npc.m_nRangeDamagePercent, 0, sizeof(npc.m_nRangeDamagePercent));
            std::memset(npc.m_nMeleeDeadlyStrike, 0, sizeof(npc.m_nMeleeDeadlyStrike));
            std::memset(npc.m_nRangeDeadlyStrike, 0, sizeof(npc.m_nRangeDeadlyStrike));
            Apply(npc, Attrib(nId, 5, 0, c.nSelector));
            const bool bDamage = nId == magic_addphysicsdamage_p;
            const int* pnMelee = bDamage ? npc.m_nMeleeDamagePercent : npc.m_nMeleeDeadlyStrike;
            const int* pnRange = bDamage ? npc.m_nRangeDamagePercent : npc.m_nRangeDeadlyStrike;
            for (int i = 0; i < MAX_MELEE_WEAPON_KIND; ++i)
                EXPECT_EQ(pnMelee[i], c.nMelee[i]) << "selector " << c.nSelector << " melee " << i;
            for (int i = 0; i < MAX_RANGE_WEAPON_KIND; ++i)
                EXPECT_EQ(pnRange[i], c.nRange[i]) << "selector " << c.nSelector << " range " << i;
        }
    }
}

TEST_F(MagicAttribModify, FastWalkRunCountsOneMorePercent)
{
    KNpc& npc = OtherNpc();
    npc.m_nBaseWalkSpeed = 6;
    npc.m_nBaseRunSpeed = 10;
    npc.m_fWalkSpeed = 6.0f;
    npc.m_fRunSpeed = 10.0f;
    // 10 counts as 11 percent of the base speed: 6 + 0.66 and 10 + 1.1.
    Apply(npc, Attrib(magic_fastwalkrun_p, 10));
    EXPECT_NEAR(npc.m_fWalkSpeed, 6.66f, 1e-4);
    EXPECT_NEAR(npc.m_fRunSpeed, 11.1f, 1e-4);
    // With one speed at 0 the record must change neither of them, so the walk speed keeps the
    // value of the first call.
    npc.m_fRunSpeed = 0.0f;
    Apply(npc, Attrib(magic_fastwalkrun_p, 10));
    EXPECT_NEAR(npc.m_fWalkSpeed, 6.66f, 1e-4) << "a standing NPC stays standing";
}

TEST_F(MagicAttribModify, SeriesDamageGoesToTheSourceSeriesElement)
{
    KNpc& npc = PlayerNpc();
    Apply(npc, Attrib(magic_series_dmgphysic_enhance_v, 10), 2, 0);
    // The physical form counts only in part, 10 giving 2, while the sum by id takes the full 10.
    EXPECT_EQ(npc.m_nAddPhysicsDamage, 2);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_series_dmgphysic_enhance_v), 10);
    Apply(npc, Attrib(magic_series_dmgmagic_enhance_v, 10), 2, 0);
    EXPECT_EQ(npc.m_nAddPhysicsMagic, 10) << "magic counts whole";
    Apply(npc, Attrib(magic_series_dmgphysic_enhance_v, 9), 2, 1);
    // Poison takes the bonus in its first two values.
    EXPECT_EQ(npc.m_nAddPoisonDamage[0], 2);
    EXPECT_EQ(npc.m_nAddPoisonDamage[1], 2);
    Apply(npc, Attrib(magic_series_dmgmagic_enhance_v, 6), 2, 4);
    EXPECT_EQ(npc.m_nAddLightMagic[2], 6);
    Apply(npc, Attrib(magic_series_dmgphysic_enhance_v, 6), 2, 7);
    // 10 + 9 + 6. The sum is kept even for series 7, which has no element to raise.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_series_dmgphysic_enhance_v), 25) << "no element, the sum still";
}

TEST_F(MagicAttribModify, SeriesRowsPickTheirIdBySeries)
{
    struct Case
    {
        int nId;
        int nSeries;
        bool bOwn;   // by the NPC's own series, not the source's
        int nTarget;
    };
    // Most of these ids are never summed themselves: the series decides which other id gets the
    // value. With a series outside the table, as 9 in the last case, the value stays with the
    // record's own id.
    const Case cases[] = {
        {magic_st_heky_tang, 0, true, magic_st_moc_tang},
        {magic_st_heky_giam, 4, true, magic_st_moc_giam},
        {magic_series_damage_reduce_v, 3, false, magic_physicsres_v},
        {magic_series_state_reduce_v, 1, false, magic_statereduce_lighting_v},
        {magic_series_state_enhance_v, 2, false, magic_hurttime_enhance_v},
        {magic_series_staterate_enhance_p, 4, false, magic_tyle_choang_tang},
        {magic_series_st_tang_p, 3, false, magic_st_kim_tang},
        {magic_series_st_giam_p, 1, false, magic_st_kim_giam},
        {magic_series_anti_res_p, 0, false, magic_anti_physicsres_p},
        {magic_series_staterate_recude_p, 4, false, magic_res_antimove_p},
        {magic_series_state_delay_v, 1, false, magic_state_delay_physics_v},
        {magic_series_state_delay_v, 9, false, magic_series_state_delay_v},
    };
    for (const Case& c : cases)
    {
        KNpc& npc = PlayerNpc();
        // Sums of the case before would spoil the total taken below.
        std::memset(npc.m_anAttrib, 0, sizeof(npc.m_anAttrib));
        // Rows that go by the source run with the NPC's own series at 2, and rows that go by the
        // NPC run with the source at 0, so a row that looks at the wrong one of the two shows up
        // wherever they differ.
        npc.m_nSeries = c.bOwn ? c.nSeries : 2;
        Apply(npc, Attrib(c.nId, 7), 2, c.bOwn ? 0 : c.nSeries);
        EXPECT_EQ(npc.GetMagicAttribValue(c.nTarget), 7) << c.nId << " series " << c.nSeries;
        // Adds up every sum, to catch a row that raises a second id besides the expected one.
        int nTotal = 0;
        for (int v : npc.m_anAttrib)
            nTotal += v;
        EXPECT_EQ(nTotal, 7) << c.nId << ": one sum only";
    }
}

TEST_F(MagicAttribModify, ListRowsRaiseEachOfTheirIds)
{
    KNpc& npc = PlayerNpc();
    Apply(npc, Attrib(magic_allres_v, 4));
    for (int nId = magic_physicsres_v; nId <= magic_lightingres_v; ++nId)
        EXPECT_EQ(npc.GetMagicAttribValue(nId), 4) << nId;
    Apply(npc, Attrib(magic_anti_fireres_p, 3));
    // Counted in hundredths, so 3 gives 300; the series row below adds a plain 3 to the same sum.
    EXPECT_EQ(npc.GetMagicAttribValue(magic_anti_fireres_p), 300);
    Apply(npc, Attrib(magic_series_anti_res_p, 3), 2, 3);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_anti_fireres_p), 303) << "the series row does not scale";
    // With a place the luck is counted under magic_lucky_p, and without one under its own id.
    Apply(npc, Attrib(magic_lucky_v, 5), 3, 0);
    Apply(npc, Attrib(magic_lucky_v, 2), -1, -1);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_lucky_p), 5);
    EXPECT_EQ(npc.GetMagicAttribValue(magic_lucky_v), 2);
}

TEST_F(MagicAttribModify, AutoSkillsFillTheFirstFreeEntryOfThree)
{
    KNpc& npc = OtherNpc();
    SubWorld[0].m_nFrameCounter = 77;
    for (int i = 0; i < 4; ++i)
        Apply(npc, Attrib(magic_autoattackskill, (300 + i) * 256 + 5, 0, 2 * 256 + 9));
    // A record without a skill must not use up or overwrite an entry.
    Apply(npc, Attrib(magic_autoattackskill, 0));
    for (int i = 0; i < NPC_AUTO_SKILLS; ++i)
    {
        const KNpcAutoSkill& entry = npc.m_AutoAttackSkill[i];
        EXPECT_EQ(entry.nSkillId, 300 + i);
        EXPECT_EQ(entry.nLevel, 5);
        EXPECT_EQ(entry.nParam2, 9);
        EXPECT_EQ(entry.nParam3, 2);
        // The entry notes the frame it was set at.
        EXPECT_EQ(entry.nSetLoop, 77);
    }
    EXPECT_EQ(npc.m_AutoReplySkill[0].nSkillId, 0);
}

TEST_F(MagicAttribModify, ManaDrainShorterThanAStepTakesItsShareAtOnce)
{
    KNpc& npc = OtherNpc();
    npc.m_nCurMana = 400;
    Apply(npc, Attrib(magic_poison2decmana_p, 50, 10));
    EXPECT_EQ(npc.m_ManaDrainState.nTime, 10);
    // 50 percent of 400 mana. The time of 10 is less than one step, so the whole 200 falls into a
    // single share.
    EXPECT_EQ(npc.m_ManaDrainState.nValue[0], 200);
    Apply(npc, Attrib(magic_poison2decmana_p, 50, 90));
    EXPECT_EQ(npc.m_ManaDrainState.nValue[0], 40) << "200 over five steps";
    Apply(npc, Attrib(magic_poison2decmana_p, 50, 0));
    // A duration of 0 leaves the running drain as it is.
    EXPECT_EQ(npc.m_ManaDrainState.nTime, 90);
}

TEST_F(MagicAttribModify, TimedStatusesAndShields)
{
    KNpc& npc = OtherNpc();
    Apply(npc, Attrib(magic_randmove, 0, 30));
    Apply(npc, Attrib(magic_randmove, 0, 20));
    // Times of the same status add up, 30 + 20.
    EXPECT_EQ(npc.m_ConfuseState.nTime, 50);
    Apply(npc, Attrib(magic_randmove, 0, -20));
    // A negative time ends the status altogether; it is not subtracted, which would have left 30.
    EXPECT_EQ(npc.m_ConfuseState.nTime, 0);
    Apply(npc, Attrib(magic_hide, 0, -5));
    EXPECT_EQ(npc.m_HideState.nTime, 0);
    Apply(npc, Attrib(magic_hide, 0, 40));
    EXPECT_EQ(npc.m_HideState.nTime, 40);
    npc.m_nCurManaMax = 300;
    Apply(npc, Attrib(magic_staticmagicshield_p, 2));
    // The value is a multiple of the maximum mana and not a percentage: 2 * 300.
    EXPECT_EQ(npc.m_nMagicShield, 600);
    EXPECT_EQ(npc.m_nMagicShieldMax, 600);
    Apply(npc, Attrib(magic_life_staticmagicshield_p, -2));
    // A negative value takes the shield away completely, whatever its size was.
    EXPECT_EQ(npc.m_nMagicShield, 0);
    npc.m_PoisonState = KNpcStatus{magic_poisondamage_v, {30, 0, 0}, 50};
    Apply(npc, Attrib(magic_poisondamagereduce_v, 10));
    EXPECT_EQ(npc.m_PoisonState.nValue[0], 20);
    // 20 - 25 falls below 0, which must clear the time too and not leave a poison with negative
    // damage running.
    Apply(npc, Attrib(magic_poisondamagereduce_v, 25));
    EXPECT_EQ(npc.m_PoisonState.nTime, 0) << "a poison reduced to nothing ends";
}

// The ids whose rows set a value instead of adding to it, and so do not undo themselves.
const std::set<int> kSettingRows = {
    magic_randmove,        magic_poisondamagereduce_v, magic_lifepotion_v,    magic_manapotion_v,
    magic_staticmagicshield_p, magic_life_staticmagicshield_p, magic_poison2decmana_p, magic_hide,
    magic_autoattackskill, magic_autorescueskill,       magic_autoreplyskill,  magic_anti_move,
    magic_walkrunshadow,   magic_addskill_v,
};
// Records of every adding row put on a player and an ordinary NPC, from random places and series,
// then taken off in the opposite order, leave both as they were to the last byte.
TEST_F(MagicAttribModify, ApplyingAndTakingOffEveryAddingRowRestoresTheNpc)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(20261227);
    for (KNpc* pNpc : {&PlayerNpc(), &OtherNpc()})
    {
        KNpc& npc = *pNpc;
        // Values the rows work from, so that every row has something to change.
        npc.m_nBaseWalkSpeed = 100;
        npc.m_nBaseRunSpeed = 200;
        npc.m_fWalkSpeed = 100.0f;
        npc.m_fRunSpeed = 200.0f;
        // With bases of 0 the percentage rows would add nothing and their undoing would go
        // untested.
        npc.m_nBaseLifeMax = npc.m_nBaseManaMax = npc.m_nBaseStaminaMax = 1000;
        npc.m_nBaseAttackRating = 300;
        npc.m_nAttackSpeed = npc.m_nCastSpeed = 10;
        for (int i = 1; i <= 3; ++i)
        {
            KSkillListEntry& entry = npc.m_SkillList.m_Skills[i];
            entry.nSkillId = 10 * i;
            entry.btLevel = 20;
            // Gives added levels room to move down as well as up.
            entry.btAddLevel = 20;
            entry.btCurrentLevel = 40;
        }
        KPlayer& player = Player[CLIENT_PLAYER_INDEX];
        // The four attributes are kept in the player's record and not in the NPC's, so the byte
        // comparison cannot see them and they are compared on their own.
        const int anAttributes[] = {player.m_nCurStrength, player.m_nCurDexterity, player.m_nCurVitality,
                                    player.m_nCurEnergy};
        const std::vector<unsigned char> before = Bytes(npc);

        struct Applied
        {
            KMagicAttrib attrib;
            int p1, p2;
        };
        std::vector<Applied> applied;
        for (int nRound = 0; nRound < 4; ++nRound)
        {
            for (int nId = 1; nId < KMagicAttribModify::HANDLER_COUNT; ++nId)
            {
                if (kSettingRows.count(nId))
                    continue;
                // These rows change skill levels, so their value is cut to -2 to 2; hundreds of
                // levels would run past the ends of what an entry can hold.
                const bool bSkillLevels =
                    nId == magic_allskill_v || (nId >= magic_metalskill_v && nId <= magic_earthskill_v);
                std::uniform_int_distribution<int> value(-500, 500);
                const int v0 = bSkillLevels ? value(random) % 3 : value(random);
                // For all skills the third value is 0 or the id of one of the three skills above.
                // For other ids it runs from -210 to 209, which covers the weapon selectors of
                // both signs.
                const int v2 = nId == magic_allskill_v ? 10 * static_cast<int>(random() % 4)
                                                       : static_cast<int>(random() % 420) - 210;
                // No place, an ordinary place and the horse, which is left out of some sums. The
                // series drawn below runs from -1 to 5, so it also falls outside the valid ones.
                const int anPlaces[] = {-1, 2, 10};
                applied.push_back({Attrib(nId, v0, value(random), v2), anPlaces[random() % 3],
                                   static_cast<int>(random() % 7) - 1});
            }
        }
        // Mixes the ids, so that rows sharing a value push it below 0 and back in turns.
        std::shuffle(applied.begin(), applied.end(), random);
        for (const Applied& a : applied)
            KMagicAttribModify::Dispatch(&npc, &a.attrib, a.p1, a.p2);
        // Makes sure the records did something; otherwise the comparison after taking them off
        // would prove nothing.
        EXPECT_FALSE(Bytes(npc) == before);
        for (auto it = applied.rbegin(); it != applied.rend(); ++it)
        {
            // Negating turns the third value round as well, so a selector of 203 comes back as
            // -203 and must still find melee kind 3. A row that read the sign would leave its
            // bonus behind. The place and series are passed unchanged.
            const KMagicAttrib negated = Negated(it->attrib);
            KMagicAttribModify::Dispatch(&npc, &negated, it->p1, it->p2);
        }
        const std::vector<unsigned char> after = Bytes(npc);
        // Looks for the first byte that differs, so that a failure names its offset in the record
        // and with it the field; equal records run through to the full size.
        size_t nFirst = 0;
        while (nFirst < after.size() && after[nFirst] == before[nFirst])
            ++nFirst;
        EXPECT_EQ(nFirst, after.size()) << "the NPC of kind " << npc.m_nKind << " differs from byte " << nFirst;
        EXPECT_EQ(player.m_nCurStrength, anAttributes[0]);
        EXPECT_EQ(player.m_nCurDexterity, anAttributes[1]);
        EXPECT_EQ(player.m_nCurVitality, anAttributes[2]);
        EXPECT_EQ(player.m_nCurEnergy, anAttributes[3]);
    }
}
}
