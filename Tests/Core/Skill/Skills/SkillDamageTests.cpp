/*
 * Checks the damage figures the player sheet shows for a skill, the attack rating beside them and
 * the requests that spend points. Fill() asks the player for a record, and Range() picks one
 * figure out of its block of element ranges. The skills' level data comes straight from the table
 * rows, so expected figures can be read off the rows. Requests go to a fake link owned by the
 * fixture, whose sent messages are compared byte by byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeNetClient.h"
#include "Item/MagicAttribName.h"
#include "OutputCapture.h"
#include "PlayerSheetRecords.h"
#include "SkillsTest.h"
#include "TextBytes.h"

namespace
{
const char kColumns[] = "SkillId\tSkillName\tSkillStyle\tIsPhysical\tIsUseAR\tLvlSetScript\tLvlSetting1\tLvlData1\r\n";

// The ids matter as much as the cells: 1355 and 1360 bring in the figures of 1363 as their
// companion, and 29 is what the left skill 405 is shown as.
class SkillDamage : public SkillsTest
{
protected:
    void SetUp() override
    {
        SkillsTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(5800, 21800);
        WriteGameFile("\\script\\skill\\d.lua", "function GetSkillLevelData(setting, data, level) return data end\n");
        const std::string script = "\t\\script\\skill\\d.lua\t";
        OutputCapture quiet(1);
        // In the level data the first number is the minimum and the third the maximum. Skills 29
        // and 400 share the same cold damage, but 400 is of style 4; only 29 uses the attack
        // rating.
        LoadSkills(std::string(kColumns) +
                   "29\tA\t0\t1\t1" + script + "colddamage_v\t10,0,20\r\n" +
                   "1355\tB\t0\t0\t0" + script + "firedamage_v\t100,0,300\r\n" +
                   "1360\tC\t0\t0\t0" + script + "firedamage_v\t50,0,50\r\n" +
                   "1363\tD\t0\t0\t0" + script + "lightingdamage_v\t7,0,9\r\n" +
                   "400\tE\t4\t0\t0" + script + "colddamage_v\t10,0,20\r\n" +
                   "401\tF\t0\t0\t0" + script + "physicsdamage_v\t10,0,20\r\n");
        g_pNetClient = &m_Link;
    }
    // The link is a member of the fixture, so the global pointer to it must be dropped before the
    // fixture is gone.
    void TearDown() override
    {
        g_pNetClient = nullptr;
        Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = 0;
        Player[CLIENT_PLAYER_INDEX].m_nSkillPoint = 0;
        Player[CLIENT_PLAYER_INDEX].m_nRightSkill = 0;
        SkillsTest::TearDown();
    }

    // The record starts as zeros, so a figure the player does not write reads as 0. A skill of 0
    // asks for the left skill, and a level of 0 for the level the player has learned.
    KUiPlayerAttribute Fill(int nSkill, int nLevel = 0)
    {
        KUiPlayerAttribute record = {};
        record.an[UPA_DAMAGE_SKILL_ID] = nSkill;
        record.an[UPA_DAMAGE_SKILL_LEVEL] = nLevel;
        Player[CLIENT_PLAYER_INDEX].GetSkillDamageInfo(&record);
        return record;
    }
    // The block holds four columns for each of five elements: element 3, column 1 is entry 13.
    // Columns 0 and 1 are one minimum and maximum, 2 and 3 another.
    static int Range(const KUiPlayerAttribute& record, int nElement, int nColumn)
    {
        return record.an[USD_ELEMENT_RANGES_20 + 4 * nElement + nColumn];
    }

    int m_nPlayer = 0;
    tq::FakeNetClient m_Link;
};

TEST_F(SkillDamage, TheLeftSkillIsShownThroughItsMapping)
{
    struct Case
    {
        int nLeft, nShown;
    };
    for (const Case& c : {Case{405, 29}, Case{500, 500}, Case{1083, 1055}, Case{22, 20}})
    {
        Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = c.nLeft;
        EXPECT_EQ(Fill(0).an[UPA_DAMAGE_SKILL_ID], c.nShown) << "left skill " << c.nLeft;
    }
    EXPECT_EQ(g_MapDamageSkill(405), 29);
    EXPECT_EQ(g_MapDamageSkill(29), 29);
    // The mapping is applied only when the left skill is looked up, not to an id passed in the
    // record.
    EXPECT_EQ(Fill(405).an[UPA_DAMAGE_SKILL_ID], 405) << "a given id stays";
}

TEST_F(SkillDamage, CompanionFiguresAreAddedAtTheSkillsOwnLevel)
{
    // Only the two main skills are learned; 1363 is not in the player's list and its 7 to 9 still
    // count.
    Npc[m_nPlayer].m_SkillList.Add(1355, 2, 0, 0);
    Npc[m_nPlayer].m_SkillList.Add(1360, 3, 0, 0);
    for (int nSkill : {1355, 1360})
    {
        const KUiPlayerAttribute record = Fill(nSkill);
        EXPECT_EQ(record.an[UPA_DAMAGE_SKILL_LEVEL], nSkill == 1355 ? 2 : 3);
        EXPECT_EQ(Range(record, 4, 2), 7) << "the companion 1363's lightning minimum, skill " << nSkill;
        EXPECT_EQ(Range(record, 4, 3), 9);
        const int nFireMin = nSkill == 1355 ? 100 : 50, nFireMax = nSkill == 1355 ? 300 : 50;
        EXPECT_EQ(Range(record, 3, 0), nFireMin);
        EXPECT_EQ(Range(record, 3, 1), nFireMax);
        // For 1355 the totals are 100 + 7 = 107 and 300 + 9 = 309, for 1360 they are 57 and 59.
        EXPECT_EQ(record.an[USD_TOTAL_MIN], nFireMin + 7);
        EXPECT_EQ(record.an[USD_TOTAL_MAX], nFireMax + 9);
        EXPECT_EQ(record.an[USD_MAGIC_SET_5 + 3], nFireMax) << "the fire figure of the magic set";
        EXPECT_EQ(record.an[USD_COMPANION_SUMS_2], 0);
        EXPECT_EQ(record.an[USD_COUNTS_2], 1);
        EXPECT_EQ(record.an[USD_COUNTS_2 + 1], 1);
        EXPECT_EQ(record.an[USD_CRITICAL_DAMAGE], 150) << "200, less 50 without the attack rating";
    }
}

TEST_F(SkillDamage, ASkillOfStyleFourLeavesTheFiguresZero)
{
    // The row has cold damage of 10 to 20, so the zeros below come from the style and not from
    // empty data.
    Npc[m_nPlayer].m_SkillList.Add(400, 1, 0, 0);
    const KUiPlayerAttribute record = Fill(400, 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(record.an[USD_ELEMENT_RANGES_20 + i], 0);
    EXPECT_EQ(record.an[USD_TOTAL_MIN], 0);
    EXPECT_EQ(record.an[USD_COUNTS_2], 1);
}

TEST_F(SkillDamage, ManaTurnsIntoMagicDamageAndAPlayerWithoutManaDividesNothing)
{
    KNpc& npc = Npc[m_nPlayer];
    npc.m_SkillList.Add(401, 1, 0, 0);
    npc.SetMagicAttribValue(magic_mana2damage_magic_p, 100);
    npc.m_nCurMana = 0;
    npc.m_nCurManaMax = 20000;
    const KUiPlayerAttribute without = Fill(401);
    npc.m_nCurMana = 10000;
    const KUiPlayerAttribute with = Fill(401);
    // Going from 0 to 10000 current mana, with the attribute at 100, raises both ends of the range
    // by the same 100.
    EXPECT_EQ(Range(with, 0, 0), Range(without, 0, 0) + 100);
    EXPECT_EQ(Range(with, 0, 1), Range(without, 0, 1) + 100);

    // Mana to skill damage with a maximum mana of 0 adds nothing instead of dividing by it.
    npc.SetMagicAttribValue(magic_mana2damage_magic_p, 0);
    npc.SetMagicAttribValue(magic_manatoskill_enhance, 50);
    npc.m_nCurManaMax = 0;
    const KUiPlayerAttribute empty = Fill(401);
    // These are the row's own 10 and 20. The current mana is still 10000 here, so only the maximum
    // of 0 keeps the bonus out.
    EXPECT_EQ(Range(empty, 0, 0), 10);
    EXPECT_EQ(Range(empty, 0, 1), 20);
}

TEST_F(SkillDamage, AttackRatingOnlyForASkillThatUsesIt)
{
    KNpc& npc = Npc[m_nPlayer];
    npc.m_nCurAttackRating = 300;
    npc.m_SkillList.Add(29, 1, 0, 0);
    npc.m_SkillList.Add(1355, 1, 0, 0);
    Player[CLIENT_PLAYER_INDEX].m_nLeftSkill = 29;
    Player[CLIENT_PLAYER_INDEX].m_nRightSkill = 1355;
    // Starts at -1 so that a call which writes nothing would show. The second argument picks the
    // skill, 0 the left and 1 the right.
    int nRating = -1;
    Player[CLIENT_PLAYER_INDEX].GetSkillAttackRating(&nRating, 0);
    EXPECT_EQ(nRating, 300);
    Player[CLIENT_PLAYER_INDEX].GetSkillAttackRating(&nRating, 1);
    EXPECT_EQ(nRating, 0);
}

TEST_F(SkillDamage, PointRequestsAreSentOnlyWhenThePointsAndLevelsAllowThem)
{
    KPlayer& player = Player[CLIENT_PLAYER_INDEX];
    Npc[m_nPlayer].m_SkillList.Add(29, 59, 0, 0);
    Npc[m_nPlayer].m_SkillList.Add(1355, 3, 0, 0);
    player.m_nSkillPoint = 5;
    // Five points are at hand, so this refusal comes from the level limit alone; below, 3 + 6
    // stays under 60 and it is the points that fall short.
    EXPECT_FALSE(player.ApplyAddSkillLevel(29, 2)) << "59 + 2 is above 60";
    EXPECT_TRUE(player.ApplyAddSkillLevel(29, 1));
    EXPECT_FALSE(player.ApplyAddSkillLevel(1355, 6)) << "more points than the player has";
    EXPECT_FALSE(player.ApplyAddSkillLevel(777, 1)) << "not a skill of the player";
    EXPECT_TRUE(player.ApplyAddBaseAttribute(3, 4));
    EXPECT_FALSE(player.ApplyAddBaseAttribute(4, 1));
    // Only the two accepted requests reach the link; a refusal sends nothing.
    ASSERT_EQ(m_Link.Sent().size(), 2u);
    // The skill id 29 is 0x1d and takes four bytes, low byte first, as does the count of 1. In the
    // next message the attribute takes a single byte and the count four.
    EXPECT_EQ(m_Link.Sent()[0], tq::Bytes("\x59\x1d\0\0\0\x01\0\0\0"));
    EXPECT_EQ(m_Link.Sent()[1], tq::Bytes("\x58\x03\x04\0\0\0"));
}
}
