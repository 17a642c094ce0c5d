/*
 * Checks the skill list of a player character: how entries are added, raised, lent and removed,
 * how cool-downs run, and which records the lists for the windows and the pickers for automatic
 * play return. The fixture places a player on a small map, loads an experience table and a skill
 * table, and the tests then work on that player's KSkillList. Slots are handed out from 1 in the
 * order of adding, and 0 means "not found" or "refused", so many expected values depend on the
 * order of the Add calls. The later tests go through the Player object, whose rebuild and
 * right-button skill act on the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Player/KPlayerSet.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "Skill/KSkillList.h"
#include "SkillsTest.h"

namespace
{
// Ordinary skills 10..14, a basic skill 12, an aura 20, self skills 21 and 22 (22 wants level 90),
// a state skill 23, an uncastable 24, the listed skills 781 and 901 and the set skill 1851.
const char kSkills[] =
    "SkillId\tSkillName\tSkillStyle\tMaxLevel\tAttrib\tReqLevel\tIsExpSkill\tSeries\tIsAura\tTargetEnemy\t"
    "TargetSelf\tTimePerCast\tLRSkill\tLvlSetScript\tLvlSetting1\tLvlData1\r\n"
    "10\tten\t0\t20\t10\t20\t0\t1\t0\t1\t0\t12\t0\r\n"
    "11\televen\t0\t20\t403\t10\t0\t1\t0\t1\t0\t12\t0\t\\script\\skill\\d.lua\taddskilldamage1\t10,15\r\n"
    "12\tbasic\t0\t1\t1\t1\t0\t1\t0\t1\t0\t0\t0\r\n"
    "13\tthirteen\t0\t20\t10\t10\t0\t2\t0\t1\t0\t0\t0\t\\script\\skill\\d.lua\tlifereplenish_v\t5,20,0\r\n"
    "14\tfourteen\t0\t20\t10\t5\t1\t2\t0\t1\t0\t0\t3\r\n"
    "20\taura\t3\t20\t10\t10\t0\t2\t1\t0\t0\t0\t0\r\n"
    "21\tself\t2\t20\t10\t10\t0\t2\t0\t0\t1\t0\t0\r\n"
    "22\thigh self\t0\t20\t10\t90\t0\t2\t0\t0\t1\t0\t0\r\n"
    "23\tstate\t3\t20\t12\t1\t0\t3\t0\t0\t1\t0\t0\t\\script\\skill\\d.lua\tfireres_p\t5,90,0\r\n"
    "24\tnever\t0\t20\t10\t1\t0\t-9\t0\t1\t0\t0\t0\r\n"
    "781\tlisted\t0\t5\t30\t1\t0\t1\t0\t1\t0\t0\t0\r\n"
    "901\tlisted too\t0\t6\t31\t1\t0\t1\t0\t1\t0\t0\t0\r\n"
    "1851\tset\t0\t7\t32\t1\t0\t1\t0\t1\t0\t0\t0\r\n";

// Holds the world that each test starts from. Tests that change the global Player object have to
// put it back themselves, as TearDown clears only the experience table before it calls the base
// class.
class SkillList : public SkillsTest
{
protected:
    void SetUp() override
    {
        SkillsTest::SetUp();
        OpenSmallMap();
        m_nPlayer = PlacePlayer(5800, 21800);
        // Returns the data unchanged, so the LvlData1 cells in the table above are the values the
        // skills end up with, whatever their level.
        WriteGameFile("\\script\\skill\\d.lua", "function GetSkillLevelData(setting, data, level) return data end\n");
        // Skill 10 needs 5 at level 1, which the list reports as 50, ten times the cell; the
        // 1000000 at level 3 is reported unchanged. A skill without a row here, such as 11,
        // reports 0.
        WriteGameFile("\\settings\\npc\\player\\magic_level_exp.txt",
                      "SkillId\tLEVEL1\tLEVEL2\tLEVEL3\tLEVEL10\r\n1\t1\t2\t3\t4\r\n10\t5\t999999\t1000000\t7\r\n");
        ASSERT_EQ(g_PlayerSet.LoadMagicLevelExp(), 1);
        LoadSkills(kSkills);
    }
    void TearDown() override
    {
        // The table belongs to the global player set and would otherwise still be there for the
        // next test.
        g_PlayerSet.m_MagicLevelExp.Clear();
        SkillsTest::TearDown();
    }

    KSkillList& List() { return Npc[m_nPlayer].m_SkillList; }
    // FindSkill returns 0 for a skill that is not on the list, and this then reads slot 0. Use it
    // only for skills known to be there.
    const KSkillListEntry& Entry(int nSkill) { return List().m_Skills[List().FindSkill(nSkill)]; }
    // The order is learned level, added level, level in effect, so {2, 3, 5} is a skill learned to
    // 2 with a bonus of 3.
    std::vector<int> Levels(int nSkill)
    {
        const KSkillListEntry& e = Entry(nSkill);
        return {e.btLevel, e.btAddLevel, e.btCurrentLevel};
    }

    int m_nPlayer = 0;
};

std::vector<int> IdsOf(const KUiSkillData* pData, int nCount)
{
    std::vector<int> ids;
    for (int i = 0; i < nCount; ++i)
        ids.push_back(pData[i].nSkillId);
    return ids;
}
}

// The slots follow from the calls: 10 takes slot 1, 11 slot 2, 13 slot 3, 1999 slot 4 and 23 slot
// 5.
TEST_F(SkillList, AddedSkillsAreRaisedButNeverLowered)
{
    // The arguments are skill, level, experience and server flag; the result is the slot.
    EXPECT_EQ(List().Add(10, 1, 3, 0), 1);
    EXPECT_EQ(List().GetExp(10), 3);
    EXPECT_EQ(List().GetNextLevelExp(10), 50);
    // Adding a skill that is already there keeps its slot, raises the level and replaces the
    // experience.
    EXPECT_EQ(List().Add(10, 3, 0, 0), 1);
    EXPECT_EQ(Levels(10), std::vector<int>({3, 0, 3}));
    EXPECT_EQ(List().GetExp(10), 0) << "a new level starts with no experience";
    EXPECT_EQ(List().GetNextLevelExp(10), 1000000) << "1000000 is taken as it is";
    // Neither 2, which is below the learned 3, nor 60, which is above the row's MaxLevel of 20,
    // changes the level.
    List().SetLevel(10, 2);
    EXPECT_EQ(List().GetLevel(10), 3);
    List().SetLevel(10, 60);
    EXPECT_EQ(List().GetLevel(10), 3);
    // Returns 1 although the level stays 3, so the result does not tell whether the level moved.
    EXPECT_EQ(List().SetLevelByIndex(1, 2), 1);
    EXPECT_EQ(List().GetLevel(10), 3);
    // Setting the level of a skill that is not on the list adds it.
    List().SetLevel(11, 2);
    EXPECT_EQ(List().GetLevel(11), 2);
    EXPECT_EQ(List().GetNextLevelExp(11), 0);

    EXPECT_EQ(List().Add(13, 1, 0, 7), 3);
    // The first argument is a slot: 3 is skill 13, added with the server flag 7.
    EXPECT_EQ(List().IncreaseLevel(3, 2), 0) << "the server holds it";
    EXPECT_EQ(List().GetServerFlag(13), 7);
    // Skill id 0 and a negative level are refused before a slot is taken, which is why 1999 lands
    // in slot 4 below.
    EXPECT_EQ(List().Add(0, 1, 0, 0), 0);
    EXPECT_EQ(List().Add(14, -1, 0, 0), 0);
    EXPECT_EQ(List().Add(1999, 1, 0, 0), 0) << "no skill object: refused, though the slot is taken";
    EXPECT_EQ(List().FindSkill(1999), 4);

    EXPECT_EQ(List().Add(23, 2, 0, 0), 5);
    EXPECT_EQ(SkillCastCalls(), std::vector<std::string>({"state " + std::to_string(m_nPlayer) + " 23 2 1 -1 0 1"}))
        << "a state skill puts its state on the owner";
}

TEST_F(SkillList, AFullListTakesNoMoreSkills)
{
    // Slot 0 is not handed out, so MAX_NPCSKILL - 1 skills fit. Level 0 entries occupy slots too,
    // and ids without a table row are accepted at that level.
    for (int i = 1; i < KSkillList::MAX_NPCSKILL; ++i)
        ASSERT_EQ(List().Add(100 + i, 0, 0, 0), i);
    EXPECT_EQ(List().Add(10, 1, 0, 0), 0);
    // Lending a skill needs a free slot as well; on a full list the call changes nothing.
    List().ModifyAddLevel(10, 2);
    EXPECT_EQ(List().FindSkill(10), 0);
}

TEST_F(SkillList, TheAllSkillsBonusComesAndGoesOnOrdinarySkillsOnly)
{
    List().Add(10, 2, 0, 0);
    List().Add(12, 1, 0, 0);
    List().Add(781, 1, 0, 0);
    List().Add(13, 0, 0, 0);
    // Skill id 0 addresses all skills at once. The bonus reaches only learned, ordinary ones: 10
    // goes from 2 to 2 + 2 = 4.
    List().ModifyAddLevel(0, 2);
    EXPECT_EQ(Levels(10), std::vector<int>({2, 2, 4}));
    EXPECT_EQ(Levels(12), std::vector<int>({1, 0, 1})) << "basic";
    EXPECT_EQ(Levels(781), std::vector<int>({1, 0, 1})) << "special";
    EXPECT_EQ(Levels(13), std::vector<int>({0, 0, 0})) << "not learned";
    List().Add(11, 1, 0, 0);
    EXPECT_EQ(Levels(11), std::vector<int>({1, 2, 3})) << "a new skill gets the bonus in force";
    EXPECT_EQ(List().GetAllSkillAddLevel(11), 2);
    EXPECT_EQ(List().GetAllSkillAddLevel(901), 0);
    // The running total goes 2, 3, 2, 0. Reaching 0 must also clear the added levels, or the
    // skills would keep a bonus that nothing takes back.
    List().ModifyAddLevel(0, 1);
    List().ModifyAddLevel(0, -1);
    List().ModifyAddLevel(0, -2);
    EXPECT_EQ(List().m_nAllSkillAddLevel, 0);
    EXPECT_EQ(Levels(10), std::vector<int>({2, 0, 2})) << "taking the last bonus off takes it off the skills";
    EXPECT_EQ(Levels(11), std::vector<int>({1, 0, 1}));
}

TEST_F(SkillList, OneSkillsBonusGoesToItsLevelsOrLendsTheSkill)
{
    List().Add(10, 2, 0, 0);
    List().ModifyAddLevel(10, 3);
    EXPECT_EQ(Levels(10), std::vector<int>({2, 3, 5}));
    // Skill 11 has a TimePerCast of 12, so lending it at frame 100 blocks it until frame 112.
    SubWorld[0].m_nFrameCounter = 100;
    List().ModifyAddLevel(11, 2);
    EXPECT_EQ(Levels(11), std::vector<int>({2, 0, 2}));
    EXPECT_EQ(List().GetServerFlag(11), 1) << "held by the item that lends it";
    EXPECT_EQ(Entry(11).nNextCastTime, 112) << "its cool-down starts";
    EXPECT_EQ(Entry(11).nCoolDown, 12);
    // While the server flag of a lent skill is set, a change goes to the learned level: 2 + 1 = 3,
    // with the added level still 0.
    List().ModifyAddLevel(11, 1);
    EXPECT_EQ(Levels(11), std::vector<int>({3, 0, 3})) << "a held skill's bonus is learned level";
    List().ModifyAddLevel(11, -3);
    EXPECT_EQ(List().FindSkill(11), 0) << "taken down to 0, the slot is emptied";
    // An id of -1 changes nothing. The series bonus then reaches skill 10, which is of series 1: 3
    // + 2 = 5 added, 7 in effect. No skill here has series 5.
    List().ModifyAddLevel(-1, 5);
    List().AddSeriesSkillLevel(1, 2);
    EXPECT_EQ(Levels(10), std::vector<int>({2, 5, 7}));
    List().AddSeriesSkillLevel(5, 2);
    EXPECT_EQ(Levels(10), std::vector<int>({2, 5, 7}));
}

TEST_F(SkillList, CoolDownsEndAtTheirFrame)
{
    List().Add(10, 1, 0, 0);
    List().Add(24, 1, 0, 0);
    List().Add(13, 0, 0, 0);
    // The numbers are the current frame and the first frame at which casting is allowed again, so
    // 136 - 100 = 36 is shown. Frame 135 is still blocked and 136 is free.
    List().SetNextCastTime(10, 100, 136);
    EXPECT_EQ(Entry(10).nCoolDownShown, 36);
    EXPECT_FALSE(List().CanCastNow(10, 135));
    EXPECT_TRUE(List().CanCastNow(10, 136));
    EXPECT_FALSE(List().CanCastNow(24, 1000)) << "series -9";
    EXPECT_FALSE(List().CanCastNow(13, 1000)) << "not learned";
    EXPECT_FALSE(List().CanCastNow(0, 1000));
}

TEST_F(SkillList, TheFightListIsOrderedByExperienceSkillAndRequiredLevel)
{
    // The order of adding fixes the slots: 14 in 1, 10 in 2, 12 in 3, 11 in 4, 781 in 5, 13 in 6
    // and 20 in 7.
    for (int nSkill : {14, 10, 12, 11, 781, 13, 20})
        List().Add(nSkill, 1, 0, 0);
    KUiSkillData data[KSkillList::MAX_FIGHT_SKILLS_UI];
    const int nCount = List().GetFightSkillsForUi(data);
    // Skill 14 comes last despite its required level of 5, because IsExpSkill is compared first.
    // The others follow by required level, 10 before 20. The basic 12 and the special 781 are left
    // out.
    EXPECT_EQ(IdsOf(data, nCount), std::vector<int>({11, 13, 20, 10, 14})) << "equal keys keep slot order";
    EXPECT_EQ(data[0].nGenre, UOG_SKILL_LISTED);
    EXPECT_EQ(data[0].nAttrib, 403);
    // The position counts the ordinary skills in the slots before this one and not its place in
    // the sorted list: only 14 comes before 10, giving 1, while the sorted list has 10 at index 3.
    EXPECT_EQ(List().GetSkillUiPosition(10), 1);
    EXPECT_EQ(List().GetSkillUiPosition(12), 5) << "not an ordinary skill: all of them";
    EXPECT_EQ(List().GetSkillUiPosition(0), -1);
}

TEST_F(SkillList, TheWindowsListsAndSets)
{
    // Added in the opposite order to the one expected, to show that the slots do not decide it.
    List().Add(901, 2, 0, 0);
    List().Add(781, 1, 0, 0);
    List().Add(1851, 3, 0, 0);
    KUiSkillData data[30];
    ASSERT_EQ(List().GetListedSkillsForUi(data), 2);
    EXPECT_EQ(IdsOf(data, 2), std::vector<int>({781, 901})) << "in the listed order";
    EXPECT_EQ(std::vector<int>({data[1].nLevel, data[1].nAttrib, data[1].nMaxLevel}), std::vector<int>({2, 31, 6}));
    // The sets have a fixed size and contain skills the player lacks, with level 0. Only 1851 was
    // added, so 1850 shows 0 and 1851 shows 3.
    ASSERT_EQ(List().GetEightSkillSetForUi(data), 8);
    EXPECT_EQ(data[0].nSkillId, 1850);
    EXPECT_EQ(data[0].nLevel, 0);
    EXPECT_EQ(std::vector<int>({data[1].nSkillId, data[1].nLevel, data[1].nAttrib, data[1].nMaxLevel}),
              std::vector<int>({1851, 3, 32, 7}));
    EXPECT_EQ(List().GetThirtySkillSetForUi(data), 30);
    EXPECT_EQ(data[29].nSkillId, 1829);
    EXPECT_EQ(List().GetThreeSkillSetForUi(data), 3);
    EXPECT_EQ(data[2].nSkillId, 1832);

    // Each entry gives a kind, the size of its list, and one index with the id and row expected
    // there. The ids come from the kind and not from the player's skills, and nLevel carries the
    // row of the window instead of a level.
    struct Layout
    {
        int kind, count, index, id, row;
    } layouts[] = {{2, 14, 13, 1400, 3}, {2, 14, 8, 1530, 1},  {8, 6, 5, 1400, 1},   {9, 16, 15, 1400, 2},
                   {10, 9, 4, 640, 1},   {11, 19, 18, 1400, 6}, {11, 19, 12, 1486, 4}, {12, 4, 3, 1401, 1}};
    for (const Layout& l : layouts)
    {
        ASSERT_EQ(List().GetSkillsByKindForUi(data, l.kind), l.count) << l.kind;
        EXPECT_EQ(data[l.index].nGenre, UOG_SKILL_HAND);
        EXPECT_EQ(std::vector<int>({data[l.index].nSkillId, data[l.index].nLevel}), std::vector<int>({l.id, l.row}))
            << l.kind;
    }
}

TEST_F(SkillList, KindListsLeadWithTheirSkillAndFilter)
{
    // Level 15 meets the required 10 of skill 21 but not the 90 of skill 22. Kind 6 has no such
    // filter: it lists skill 10, which requires 20.
    Npc[m_nPlayer].m_nLevel = 15;
    for (int nSkill : {21, 22, 20, 10, 11, 14})
        List().Add(nSkill, 1, 0, 0);
    KUiSkillData data[24];
    ASSERT_EQ(List().GetSkillsByKindForUi(data, 3), 2);
    EXPECT_EQ(IdsOf(data, 2), std::vector<int>({1401, 21})) << "22 wants level 90";
    Npc[m_nPlayer].m_btDecoration[0] = 1;
    ASSERT_EQ(List().GetSkillsByKindForUi(data, 3), 3) << "born again, the player takes it";
    EXPECT_EQ(IdsOf(data, 3), std::vector<int>({1401, 21, 22}));
    EXPECT_EQ(List().GetSkillsByKindForUi(data, 4), 2);
    EXPECT_EQ(data[1].nSkillId, 20);
    EXPECT_EQ(List().GetSkillsByKindForUi(data, 5), 2);
    EXPECT_EQ(data[1].nSkillId, 11);
    // Skill 14 has an LRSkill of 3, while 10 and 11 have 0. The aura and the self skills do not
    // appear either.
    ASSERT_EQ(List().GetSkillsByKindForUi(data, 6), 3) << "14 is for neither hand";
    EXPECT_EQ(IdsOf(data, 3), std::vector<int>({1401, 10, 11}));
    // A kind with no matching skills still returns its leading record.
    EXPECT_EQ(List().GetSkillsByKindForUi(data, 40), 1);
}

// The leading record takes one of the eight places, so seven of the twelve skills fit, 300 to 306.
// The buffer has exactly eight records, and a longer result would write past its end.
TEST_F(SkillList, KindThreeHoldsAtMostEightRecords)
{
    std::string table = "SkillId\tSkillName\tSkillStyle\tTargetSelf\tAttrib\r\n";
    for (int nSkill = 300; nSkill < 312; ++nSkill)
        table += std::to_string(nSkill) + "\tself\t0\t1\t10\r\n";
    LoadSkills(table);
    for (int nSkill = 300; nSkill < 312; ++nSkill)
        List().Add(nSkill, 1, 0, 0);
    KUiSkillData data[8];
    ASSERT_EQ(List().GetSkillsByKindForUi(data, 3), 8);
    EXPECT_EQ(data[7].nSkillId, 306);
    EXPECT_EQ(data[7].nLevel, 0) << "row 7 / 8";
    // The picker is not bound by the limit of the window: 0 asks for the number of skills, 1 to 12
    // for one of them, and anything beyond gives 0.
    EXPECT_EQ(List().GetSelfSkill(0), 12);
    EXPECT_EQ(List().GetSelfSkill(12), 311);
    EXPECT_EQ(List().GetSelfSkill(13), 0);
}

// The pickers called with 0 return a count, and with n from 1 the id of the n-th match in slot
// order.
TEST_F(SkillList, ThePickersOfAutomaticPlay)
{
    for (int nSkill : {10, 12, 20, 21, 22, 11, 13})
        List().Add(nSkill, 1, 0, 0);
    EXPECT_EQ(List().GetSelfSkill(0), 2);
    EXPECT_EQ(List().GetSelfSkillAlt(2), 22);
    // Skills 10, 11 and 13 remain, in that slot order, so the second is 11.
    EXPECT_EQ(List().GetEnemySkill(0), 3) << "the basic skill 12 is none";
    EXPECT_EQ(List().GetEnemySkill(2), 11);
    EXPECT_EQ(List().GetAuraSkill(1), 20);
    EXPECT_EQ(List().GetMarkedAttribSkill(1), 11);
    EXPECT_EQ(List().GetLifeReplenishSkill(), 13);
    // Of the self skills 21 and 22, only 22 counts, with its required level of 90 against 10.
    EXPECT_EQ(List().GetHighLevelSelfSkill(0), 1);
    EXPECT_EQ(List().GetHighLevelSelfSkill(1), 22);
    EXPECT_EQ(List().GetAddSkillDamage(10), 15) << "skill 11 adds to skill 10";
    EXPECT_EQ(List().GetAddSkillDamage(2000), 0);
    EXPECT_TRUE(KSkillList::IsBasicSkillId(12));
    EXPECT_FALSE(KSkillList::IsBasicSkillId(10));
    EXPECT_FALSE(KSkillList::IsBasicSkillId(2001));
}

// The player's rebuild takes every added level back and gives it again: rebirths raise each
// ordinary skill once however often it runs, and a state skill whose level moved is cast anew.
TEST_F(SkillList, ThePlayersRebuildRaisesSkillsByRebirthOnce)
{
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    List().SetLevel(10, 5);
    List().SetLevel(23, 1);
    Npc[m_nPlayer].m_btTransLife = 2;
    // Drops what was recorded so far, so that only casts made by the rebuilds are compared.
    SkillCastCalls().clear();
    for (int rebuild = 0; rebuild < 3; ++rebuild)
    {
        me.RecalcAllAttributes();
        // Two rebirths add 2 each time to a cleared bonus: 5 + 2 = 7 in every round. If the old
        // bonus were not taken back first, the second round would give 9.
        EXPECT_EQ(Levels(10), (std::vector<int>{5, 2, 7})) << "rebuild " << rebuild;
        EXPECT_EQ(List().m_nAllSkillAddLevel, 2);
    }
    // The cast for the previous level (from the second rebuild on) applies the state again.
    const std::string state = "state " + std::to_string(m_nPlayer) + " 23 3 1 -1 0 1";
    // Three rebuilds but only two casts, as the first one makes none. The 3 in the text is the
    // level in effect, 1 learned and 2 added.
    EXPECT_EQ(SkillCastCalls(), (std::vector<std::string>{state, state}));
    Npc[m_nPlayer].m_btTransLife = 0;
    me.RecalcAllAttributes();
    EXPECT_EQ(Levels(10), (std::vector<int>{5, 0, 5}));
}

TEST_F(SkillList, AnAuraOnTheRightButtonRunsByItself)
{
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    List().SetLevel(20, 1);
    List().SetLevel(10, 1);
    me.SetRightSkill(20);
    EXPECT_EQ(me.m_nRightSkill, 20);
    EXPECT_EQ(Npc[m_nPlayer].m_nAuraSkill, 20);
    // Skill 10 is no aura, so putting it on the button also stops the running one.
    me.SetRightSkill(10);
    EXPECT_EQ(Npc[m_nPlayer].m_nAuraSkill, 0);
    // Read before the refused call below, so there is one notice for each of the two changes.
    const auto notes = m_Callback.Notices(CORENOTIFY_SHORTCUT);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].n[2], -2) << "the right button";
    me.SetRightSkill(11);
    EXPECT_EQ(me.m_nRightSkill, 10) << "not learned";
    // Player is global and outlives the fixture, so the next test must not find skill 10 on the
    // button.
    me.m_nRightSkill = 0;
}

TEST_F(SkillList, ALentStateSkillStartsAndALentAuraHasNoCoolDown)
{
    // Skill 23 has a cast time of 0, so its next cast is at 50 + 0 = 50. The aura 20 gets no time
    // at all and keeps 0.
    SubWorld[0].m_nFrameCounter = 50;
    List().ModifyAddLevel(23, 1);
    List().ModifyAddLevel(20, 1);
    EXPECT_TRUE(SkillCastCalls().empty()) << "a lent state skill is cast without applying its state";
    EXPECT_EQ(Entry(20).nNextCastTime, 0);
    EXPECT_EQ(Entry(23).nNextCastTime, 50) << "no cast time: castable at once";
    List().ModifyAddLevel(24, 0);
    EXPECT_EQ(Levels(24), std::vector<int>({0, 0, 0})) << "a lent level of 0 takes a slot and stops there";
    // Slot 1 is skill 23, the first one lent.
    EXPECT_EQ(List().SetExpByIndex(1, 9), 1);
    EXPECT_EQ(List().GetExp(23), 9);
    EXPECT_EQ(List().SetServerValueByIndex(80, 1), 0);
    List().SetAddLevel(23, 4);
    List().SetCurrentLevel(23, 5);
    EXPECT_EQ(Levels(23), std::vector<int>({1, 4, 5}));
}
