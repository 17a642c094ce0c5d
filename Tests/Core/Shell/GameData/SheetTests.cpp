// The character sheet and its combat power.
#include <climits>
#include <cstdint>

#include "Shell/CoreCombatPower.h"
#include "GameDataTest.h"
#include "Item/MagicAttribName.h"
#include "Player/KTeam.h"
#include "PlayerSheetRecords.h"
#include "AutoPlaySettingIds.h"
#include "OutputCapture.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "WorldTest.h"

namespace
{
class Sheet : public GameDataTest
{
protected:
    // The party is a global that the base fixture does not reset, so a member count left here
    // would raise the bonuses of later tests.
    void TearDown() override
    {
        g_Team[0].m_nMemNum = 0;
        GameDataTest::TearDown();
    }
    // The sheet starts zeroed, so a value the query does not write reads as 0.
    static KUiPlayerAttribute Fill()
    {
        KUiPlayerAttribute sheet = {};
        EXPECT_EQ(Query(GDC_PLAYER_ATTRIBUTE, &sheet), 0);
        return sheet;
    }
};
}

TEST_F(Sheet, ResistancesAreHeldAt75AndTheAttributesFollow)
{
    // Three sides of the limit: 90 is cut to 75, 75 stays, and -20 passes because there is no hold
    // at 0.
    MyNpc().m_nCurPhysicsResist = 90;
    MyNpc().m_nCurColdResist = -20;
    MyNpc().m_nCurPoisonResist = 75;
    // A group of four holds the current resistance, the anti-resistance, the resistance attribute
    // and its maximum bonus, in that order. The bonus of 5 does not lift the hold of 75.
    MyNpc().SetMagicAttribValue(magic_physicsres_p, 80);
    MyNpc().SetMagicAttribValue(magic_physicsresmax_p, 5);
    MyNpc().SetMagicAttribValue(magic_anti_coldres_p, 12);
    MyNpc().SetMagicAttribValue(magic_returnres_p, 4);
    MyNpc().SetMagicAttribValue(magic_state_delay_burn_v, 6);
    MyNpc().m_nLevel = 33;
    Me().m_nAttributePoint = 7;
    const KUiPlayerAttribute sheet = Fill();
    EXPECT_EQ(sheet.an[UPA_PHYSICS_RES_4], 75);
    EXPECT_EQ(sheet.an[UPA_PHYSICS_RES_4 + 2], 80) << "the resistance attribute itself is not held";
    EXPECT_EQ(sheet.an[UPA_PHYSICS_RES_4 + 3], 5);
    EXPECT_EQ(sheet.an[UPA_COLD_RES_4], -20);
    EXPECT_EQ(sheet.an[UPA_COLD_RES_4 + 1], 12);
    EXPECT_EQ(sheet.an[UPA_POISON_RES_4], 75);
    EXPECT_EQ(sheet.an[UPA_RETURN_RES_P], 4);
    EXPECT_EQ(sheet.an[UPA_STATE_DELAY_6 + 5], 6);
    EXPECT_EQ(sheet.an[UPA_LEVEL], 33);
    EXPECT_EQ(sheet.an[UPA_FREE_POINTS], 7);
    EXPECT_EQ(sheet.an[UPA_MEAN_HIT_DAMAGE], 0) << "no damage skill";
    // The power is computed from the sheet itself, so it has to come after the fields it reads;
    // computing it again from the finished sheet must give the same number.
    EXPECT_EQ(sheet.an[UPA_COMBAT_POWER], g_CalcCombatPower(&sheet, &MyNpc(), nullptr)) << "computed last";
}

TEST_F(Sheet, TheSkillEnhancementAndThePartyBonuses)
{
    MyNpc().SetMagicAttribValue(magic_skill_enhance, 10);
    MyNpc().SetMagicAttribValue(magic_manatoskill_enhance, 30);
    MyNpc().m_nCurMana = 50;
    MyNpc().m_nCurManaMax = 100;
    // The team attributes are set from the start but count only once the party has members, so the
    // first sheet shows the plain 4 and 9.
    MyNpc().SetMagicAttribValue(magic_expenhance_p, 4);
    MyNpc().SetMagicAttribValue(magic_enhance_team_exp_p, 5);
    MyNpc().SetMagicAttribValue(magic_lucky_v, 9);
    MyNpc().SetMagicAttribValue(magic_enhance_team_lucky_v, 2);
    KUiPlayerAttribute sheet = Fill();
    EXPECT_EQ(sheet.an[UPA_SKILL_ENHANCEMENT], 25) << "10 + 30 * 50 / 100";
    EXPECT_EQ(sheet.an[UPA_EXP_ENHANCE_P], 4) << "no party";
    EXPECT_EQ(sheet.an[UPA_LUCKY], 9);
    g_Team[0].m_nMemNum = 3;
    // The mana share divides by the maximum. At 0 the share must be left out, which leaves the
    // plain 10.
    MyNpc().m_nCurManaMax = 0;
    sheet = Fill();
    EXPECT_EQ(sheet.an[UPA_EXP_ENHANCE_P], 4 + 21) << "(5 + 2) for each of three members";
    EXPECT_EQ(sheet.an[UPA_LUCKY], 9 + 6);
    EXPECT_EQ(sheet.an[UPA_SKILL_ENHANCEMENT], 10) << "no mana share without a maximum";
}

TEST_F(Sheet, TaskValuesAndTheirGroups)
{
    // Padded to nine digits the value reads 01 02 03 04 0. The sheet swaps the groups within each
    // pair, giving 2, 1, 4, 3, and the last digit is in none of them.
    Me().m_cTask.SetTaskValue(22, 10203040);
    Me().m_cTask.SetTaskValue(215, 99);
    Me().m_cTask.SetTaskValue(7, -3);
    const KUiPlayerAttribute sheet = Fill();
    EXPECT_EQ(sheet.an[UPA_TASK_22_GROUPS_4], 2) << "groups 2, 1, 4, 3 of 010203040";
    EXPECT_EQ(sheet.an[UPA_TASK_22_GROUPS_4 + 1], 1);
    EXPECT_EQ(sheet.an[UPA_TASK_22_GROUPS_4 + 2], 4);
    EXPECT_EQ(sheet.an[UPA_TASK_22_GROUPS_4 + 3], 3);
    // Task 215 fills the last of seven places and task 7 the last of ten, so a list that is short
    // or shifted by one fails here. The -3 must keep its sign.
    EXPECT_EQ(sheet.an[UPA_TASK_VALUES_7 + 6], 99);
    EXPECT_EQ(sheet.an[UPA_TASK_VALUES_10 + 9], -3);
    // No end time is set, so the result is 0 - 5000000: the remaining seconds may be negative and
    // are not held at 0.
    EXPECT_EQ(sheet.an[UPA_EXTRA_BAG_SECONDS], -kNow);
}

TEST_F(Sheet, CombatPowerOfAFixedSheet)
{
    KUiPlayerAttribute sheet = {};
    int* an = sheet.an;
    // The raw index numbers tie this test to the layout of the sheet: moving a field changes the
    // result even though the code still compiles.
    an[UPA_NPC_VALUE_F] = 1000;   // defence: dv = 50
    an[204] = 500;                // dynamicmagicshield_v
    an[205] = 20;                 // manashield_p
    for (int i = 27; i <= 31; ++i)
        an[i] = 10;               // damage reductions
    an[143] = 100;
    an[144] = 50;
    an[161] = 3;
    an[168] = 2;
    an[147] = 4;
    an[57] = 7;
    an[75] = 5;
    // The 3 goes into K and the 4 beside it does not: K is 7 + 5 + 3 + 2 = 17.
    an[89] = 3;
    an[90] = 4;
    an[100] = 2;
    KNpc& npc = MyNpc();
    // The life of 5700 used below is 5000 + the shield's 500 + 20 percent of 1000 mana, which is
    // 200.
    npc.m_nCurLifeMax = 5000;
    npc.m_nCurManaMax = 1000;
    // Resistances of 50 halve the base of 10000 to 5000, and the reductions of 10 then take it to
    // 4500. The defence value of 50 gives the factor 1.5.
    npc.m_nCurPhysicsResist = npc.m_nCurPoisonResist = npc.m_nCurColdResist = npc.m_nCurFireResist =
        npc.m_nCurLightResist = 50;
    // Life 5700; D = 5000 * 90 / 100 = 4500; V = 57000000 / 4500 = 12666, * 1.5 = 18999. Without
    // skills the offence is 1: P = 10 * sqrt(18999) = 1378. U = 750 + 60 + 20 + 60; K = 7 + 5 + 3 + 2.
    EXPECT_EQ(g_CalcCombatPower(&sheet, &npc, nullptr), 1378 + 3 * 17 + 890);
    EXPECT_EQ(g_CalcCombatPower(nullptr, &npc, nullptr), 0);
    EXPECT_EQ(g_CalcCombatPower(&sheet, nullptr, nullptr), 0);
    // This input takes the sum past the int range, so it must be added up in a wider type and cut
    // at the end; otherwise it would wrap.
    an[143] = INT_MAX;
    EXPECT_EQ(g_CalcCombatPower(&sheet, &npc, nullptr), INT_MAX) << "held at the int range";
}

TEST_F(Sheet, TheDamageTakenNeverFallsBelowATenth)
{
    KUiPlayerAttribute sheet = {};
    int* an = sheet.an;
    // Values this large would take the damage to 0 or below, and the life is divided by that
    // damage. The floor of 1000, a tenth of 10000, keeps the division valid.
    for (int i = 22; i <= 31; ++i)
        an[i] = 100;
    for (int i = 95; i <= 99; ++i)
        an[i] = 1000000;
    an[206] = 100;
    an[172] = an[173] = 100;
    an[163] = an[165] = an[171] = 100;
    KNpc& npc = MyNpc();
    // With 1000 life the numbers come out even: V is 10000, its root is 100, and ten times that is
    // 1000.
    npc.m_nCurLifeMax = 1000;
    npc.m_nCurPhysicsResist = npc.m_nCurPoisonResist = npc.m_nCurColdResist = npc.m_nCurFireResist =
        npc.m_nCurLightResist = 100;
    // Every reduction at its cap: D = 1000, so V = 1000 * 10000 / 1000 and P = 10 * sqrt(10000).
    EXPECT_EQ(g_CalcCombatPower(&sheet, &npc, nullptr), 1000);
}

TEST_F(Sheet, SkillHelpersWithoutSkills)
{
    EXPECT_EQ(g_GetBaseSkill(nullptr), nullptr);
    // The hit count multiplies the damage, so the neutral answer without a skill is 1, not 0.
    EXPECT_EQ(g_GetSkillHitCount(nullptr), 1);
    EXPECT_EQ(g_CalcSkillStateScore(nullptr, &MyNpc()), 0);
}

namespace
{
// The sheet of a player who knows skills of the test's own skills table.
class SheetSkills : public WorldTest
{
protected:
    // The map is opened before the player is placed on it, and the level script is written before
    // the table that names it is loaded.
    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        m_nMe = PlacePlayer(5800, 21800);
        // The script hands the level data back unchanged, so the damage does not depend on the
        // level.
        WriteGameFile("\\script\\skill\\d.lua", "function GetSkillLevelData(setting, data, level) return data end\n");
        OutputCapture quiet(1);
        // Apart from id and name the two skills differ only in TimePerCast, 9 against 0, so a
        // different effect on the power comes from the casting time.
        LoadSkills("SkillId\tSkillName\tSkillStyle\tBaseSkill\tChildSkillId\tChildSkillNum\tTimePerCast\t"
                   "LvlSetScript\tLvlSetting1\tLvlData1\r\n"
                   "30\tBolt\t0\t1\t5\t3\t9\t\\script\\skill\\d.lua\tcolddamage_v\t10,0,20\r\n"
                   "31\tStill\t0\t1\t5\t3\t0\t\\script\\skill\\d.lua\tcolddamage_v\t10,0,20\r\n");
    }
    // The settings, the chosen skills and the skill table are globals, so they are cleared here to
    // keep skills 30 and 31 out of later tests.
    void TearDown() override
    {
        for (int nSlot = 0; nSlot < APS_PK_SKILL_SLOTS; ++nSlot)
            Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.Setting(APS_PK_SKILL, nSlot, 0, 0);
        Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = Player[CLIENT_PLAYER_INDEX].m_nRightSkill = 0;
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        WorldTest::TearDown();
    }
    // Unlike the helper of the other fixture, this one does not check what the query returns.
    static KUiPlayerAttribute Fill()
    {
        KUiPlayerAttribute sheet = {};
        g_CoreShell.GetGameData(GDC_PLAYER_ATTRIBUTE, &sheet, 0, 0);
        return sheet;
    }
    int m_nMe = 0;
};
}

TEST_F(SheetSkills, TheDamageSkillGivesTheMeanHitAndRaisesTheCombatPower)
{
    KNpc& npc = Npc[m_nMe];
    // The player must know both skills, or the test could not tell a skipped skill from an unknown
    // one.
    ASSERT_GT(npc.m_SkillList.Add(30, 1, 0, 0), 0);
    ASSERT_GT(npc.m_SkillList.Add(31, 1, 0, 0), 0);
    KSkill* pBolt = g_SkillManager.GetCachedSkill(30, 1);
    ASSERT_NE(pBolt, nullptr);
    EXPECT_EQ(g_GetBaseSkill(pBolt), pBolt);
    EXPECT_EQ(g_GetSkillHitCount(pBolt), 3) << "three missiles of one damage each";
    // The expected mean is worked out from the skill's own range, so the test does not fix the
    // damage numbers.
    std::int64_t nMin = 0, nMax = 0;
    ASSERT_TRUE(pBolt->CalcDamageRange(m_nMe, &nMin, &nMax, nullptr));
    ASSERT_GT(nMax, 0);

    // The sheet without a chosen skill is the base line for all the comparisons below.
    const KUiPlayerAttribute none = Fill();
    const int nWithout = none.an[UPA_COMBAT_POWER];
    EXPECT_EQ(nWithout, g_CalcCombatPower(&none, &npc, nullptr));
    Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = 30;
    const KUiPlayerAttribute sheet = Fill();
    EXPECT_EQ(sheet.an[UPA_DAMAGE_SKILL_ID], 30);
    // The halving comes before the multiplication and drops the fraction: a range of 10 to 21
    // would give 15 * 3 = 45, not 46.
    EXPECT_EQ(sheet.an[UPA_MEAN_HIT_DAMAGE], (nMin + nMax) / 2 * 3);
    EXPECT_GT(sheet.an[UPA_COMBAT_POWER], nWithout) << "the damage rate reaches the offence";

    // The automatic play's attack skills count by their casting time; one without is skipped.
    Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = 0;
    // The left skill is cleared first, so a higher power can come only from the automatic play.
    // Skill 31 has a casting time of 0, which gives no rate to divide by.
    ASSERT_EQ(Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.Setting(APS_PK_SKILL, 0, 31, 0), 1);
    EXPECT_EQ(Fill().an[UPA_COMBAT_POWER], nWithout);
    // Skill 31 stays in slot 0, so the rise also shows that a skipped slot does not end the
    // search.
    ASSERT_EQ(Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.Setting(APS_PK_SKILL, 1, 30, 0), 1);
    EXPECT_GT(Fill().an[UPA_COMBAT_POWER], nWithout);
}
