/*
 * Checks how the quest guide is read from its ini files and how task values turn into statuses.
 * The loading case writes a small settings folder, while the status cases push hand-made entries
 * straight into the guide. Those set task values, run UpdateStatus and look at the statuses,
 * visibility and change flags it leaves. A parent is an index into the same entry list, so the
 * order in which a test pushes entries fixes who belongs to whom. The last case loads the
 * generated demo town through a fixture of its own.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Quests/KQuestGuide.h"
#include "GameFolder.h"
#include "QuestFixture.h"
#include "TextBytes.h"

namespace
{
const KQuestTaskCond kNone = kDefaultQuestTaskCond;

class QuestGuide : public tq::QuestTest
{
protected:
    // A quest with one step that classifies the quest's value by the same rule.
    static KQuestGuideEntry Quest(int nParent, const KQuestTaskCond& cond, int nEligibilityTaskId = -1)
    {
        KQuestGuideEntry quest = {};
        quest.Name = "q" + std::to_string(nParent);
        quest.nParent = nParent;
        quest.nEligibilityTaskId = nEligibilityTaskId;
        quest.bExpanded = 1;
        quest.Cond = cond;
        KQuestTaskCond stepCond = cond;
        // -1 means no task of its own, so the step falls back on the quest's value.
        stepCond.nTaskId = -1;
        quest.Steps.push_back(Step(stepCond));
        return quest;
    }
    static KQuestGuideStep Step(const KQuestTaskCond& cond)
    {
        KQuestGuideStep step = {};
        step.Cond = cond;
        // An all-ones mask hides the step at no value and genre -1 asks for no item, so a test
        // turns on just the rule it checks.
        step.nVisibleMask = -1;
        step.nItemGenre = -1;
        step.bVisible = 1;
        return step;
    }
    static KQuestGuideEntry Group(int nParent)
    {
        KQuestGuideEntry group = {};
        group.nParent = nParent;
        group.bExpanded = 1;
        group.Cond = kNone;
        return group;
    }
    static KQuestTaskCond OnTask(int nTaskId)
    {
        KQuestTaskCond cond = kNone;
        cond.nTaskId = nTaskId;
        return cond;
    }
    KQuestGuideUpdate Update()
    {
        KQuestGuideUpdate update = {};
        // EXPECT_TRUE, because ASSERT_TRUE can't be used in a function that returns a value.
        EXPECT_TRUE(guide.UpdateStatus(&update));
        return update;
    }

    KQuestGuide guide;
};

// One line for an entry, such as "Q second 1 2 1": a quest under entry 1, at depth 2, on map 1.
std::string Describe(const KQuestGuideEntry& entry)
{
    return (entry.IsQuest() ? "Q " + entry.Name : "G " + entry.Title) + " " + std::to_string(entry.nParent) + " " +
           std::to_string(entry.nDepth) + " " + std::to_string(entry.nMapId);
}
}

TEST_F(QuestGuide, TheLoaderSkipsBadNamesNestedGroupsTakenNamesAndQuestsWithoutTheirFile)
{
    const std::string longest(63, 'n');
    // What falls out and why: deep would sit below a subgroup, Bad has a capital, bad-name a
    // hyphen, and Group6 has 64 characters where 63 still pass. The second main and the second
    // first are taken names, orphan and third point to unknown groups, and lost goes with its
    // group deep. Quest4 has no file, and the file of Quest5 holds another quest_name.
    Write("settings\\QuestGuide.ini",
          "[RootIcons]\r\nhang_ngay=\\spr\\daily.spr\r\nnhat_ky=\\spr\\journal.spr\r\nmain=\\spr\\main.spr\r\n"
          "[GroupIcons]\r\nlegacy_12=\\spr\\m12.spr\r\nsub=\\spr\\sub.spr\r\nmain=\\spr\\not_this.spr\r\n"
          "[Guide]\r\nGroupCount=9\r\nQuestCount=8\r\n"
          "[Group1]\r\ngroup_name=main\r\nTitle=Main road\r\nMapId=1\r\n"
          "[Group2]\r\ngroup_name=sub\r\nparent=main\r\n"
          "[Group3]\r\ngroup_name=deep\r\nparent=sub\r\n"
          "[Group4]\r\ngroup_name=Bad\r\n"
          "[Group5]\r\ngroup_name=bad-name\r\n"
          "[Group6]\r\ngroup_name=" + std::string(64, 'n') + "\r\n"
          "[Group7]\r\ngroup_name=main\r\nMapId=9\r\n"
          "[Group8]\r\ngroup_name=orphan\r\nparent=nowhere\r\n"
          "[Group9]\r\ngroup_name=" + longest + "\r\nMapId=5\r\n"
          "[Quest1]\r\nquest_name=first\r\ngroup=main\r\n"
          "[Quest2]\r\nquest_name=second\r\ngroup=sub\r\n"
          "[Quest3]\r\nquest_name=lost\r\ngroup=deep\r\n"
          "[Quest4]\r\nquest_name=nofile\r\ngroup=main\r\n"
          "[Quest5]\r\nquest_name=other\r\ngroup=main\r\n"
          "[Quest6]\r\nquest_name=first\r\ngroup=sub\r\n"
          "[Quest7]\r\nquest_name=Upper\r\ngroup=main\r\n"
          "[Quest8]\r\nquest_name=third\r\ngroup=nogroup\r\n");
    // DoneMin stands without DoneMax, so both become 6. Step 1 gives its own TaskId but no digits
    // or position, which come out as 0 and 1.
    Write("settings\\QuestGuide\\first.ini",
          "[Quest]\r\nquest_name=first\r\nTitle=The first\r\nTaskId=20\r\nTaskDigits=3\r\nTaskPosition=2\r\n"
          "ActiveMin=1\r\nActiveMax=5\r\nDoneMin=6\r\nDoneMask=8\r\nEligibilityTaskId=7\r\n"
          "RewardSkillCount=20\r\nRewardSkill1=101\r\nRewardSkill2=0\r\nRewardSkill3=-3\r\nRewardSkill4=104\r\n"
          "RewardSkill17=117\r\nSteps=2\r\n"
          "Step1.Text=<npc>Ba Lao</npc> (204/403)\r\nStep1.TaskId=21\r\nStep1.ActiveMask=6\r\nStep1.VisibleMask=3\r\n"
          "Step1.ItemGenre=6\r\nStep1.ItemDetail=9\r\nStep1.ItemRequired=2\r\n"
          "Step2.Text=Done\r\nStep2.MapId=7\r\n");
    Write("settings\\QuestGuide\\second.ini", "[Quest]\r\nquest_name=second\r\n");
    Write("settings\\QuestGuide\\lost.ini", "[Quest]\r\nquest_name=lost\r\n");
    Write("settings\\QuestGuide\\other.ini", "[Quest]\r\nquest_name=someone\r\n");
    Write("settings\\QuestGuide\\third.ini", "[Quest]\r\nquest_name=third\r\n");
    ASSERT_TRUE(guide.Load());

    std::vector<std::string> entries;
    for (const KQuestGuideEntry& entry : guide.GetEntries())
        entries.push_back(Describe(entry));
    // Groups come first, then quests, so a parent index points to an earlier entry. Group sub and
    // the quests take map 1 from above them; the repeated main with MapId 9 leaves the first one
    // untouched.
    const std::vector<std::string> expected = {"G Main road -1 0 1", "G sub 0 1 1", "G " + longest + " -1 0 5",
                                               "Q first 0 1 1", "Q second 1 2 1"};
    EXPECT_EQ(expected, entries);

    const std::vector<KQuestGuideEntry>& loaded = guide.GetEntries();
    EXPECT_EQ("\\spr\\main.spr", loaded[0].Icon) << "a top-level group's icon is a root icon";
    EXPECT_EQ("\\spr\\sub.spr", loaded[1].Icon);
    EXPECT_EQ("\\spr\\daily.spr", guide.GetRootIcon(0));
    EXPECT_EQ("\\spr\\journal.spr", guide.GetRootIcon(1));
    // Number 12 is looked up as the key legacy_12; a number without a key gives an empty path.
    EXPECT_EQ("\\spr\\m12.spr", guide.GetMissionIcon(12));
    EXPECT_EQ("", guide.GetMissionIcon(13));

    const KQuestGuideEntry& first = loaded[3];
    EXPECT_EQ("The first", first.Title);
    EXPECT_EQ("second", loaded[4].Title) << "the title defaults to the name";
    // memcmp takes in every field, so rules the file leaves out are checked too: unset ranges stay
    // -1 and unset masks 0.
    const KQuestTaskCond cond = {20, 3, 2, 1, 5, 6, 6, -1, -1, 0, 8, 0};
    EXPECT_EQ(0, std::memcmp(&cond, &first.Cond, sizeof cond)) << "each Max defaults to its Min";
    EXPECT_EQ(7, first.nEligibilityTaskId);
    // Skills 2 and 3 are not positive and are left out without ending the list. Skill 17 is not
    // taken although the count says 20.
    EXPECT_EQ(std::vector<int>({101, 104}), first.RewardSkills);
    EXPECT_TRUE(first.bExpanded);
    ASSERT_EQ(2u, first.Steps.size());
    const KQuestGuideStep& step = first.Steps[0];
    EXPECT_EQ("<npc>Ba Lao</npc> (204/403)", step.Text);
    EXPECT_EQ(1, step.nMapId) << "the quest's map";
    const KQuestTaskCond stepCond = {21, 0, 1, -1, -1, -1, -1, -1, -1, 6, 0, 0};
    EXPECT_EQ(0, std::memcmp(&stepCond, &step.Cond, sizeof stepCond));
    EXPECT_EQ(3, step.nVisibleMask);
    EXPECT_EQ(6, step.nItemGenre);
    EXPECT_EQ(9, step.nItemDetail);
    EXPECT_EQ(2, step.nItemRequired);
    EXPECT_EQ(7, first.Steps[1].nMapId);
    EXPECT_EQ(0, std::memcmp(&kNone, &first.Steps[1].Cond, sizeof kNone));
    EXPECT_EQ(-1, first.Steps[1].nVisibleMask);

    // A failed load must leave no entries or icons of the earlier one behind.
    DeleteFileA(Path("settings\\QuestGuide.ini").c_str());
    EXPECT_FALSE(guide.Load());
    EXPECT_TRUE(guide.GetEntries().empty());
    EXPECT_EQ("", guide.GetRootIcon(0));
    EXPECT_EQ("", guide.GetMissionIcon(12));
}

TEST_F(QuestGuide, TheValueIsTheTaskValueOrOneOfItsDigitFields)
{
    // The value is cut as nine digits with leading zeros: its fields of three are 001, 234 and
    // 567, so position 4 lies outside and gives -1. Digits 0 means the whole value. A negative
    // value comes back uncut.
    tasks[3] = 1234567;   // 001234567
    tasks[4] = -5;
    const struct
    {
        int nTaskId, nDigits, nPosition, nValue;
    } cases[] = {
        {3, 3, 2, 234}, {3, 3, 3, 567}, {3, 3, 4, -1}, {3, 3, 1, 1}, {3, 0, 0, 1234567}, {3, 1, 9, 7},
        {3, 9, 1, 1234567}, {3, 10, 1, -1}, {3, 2, 0, -1}, {3, -1, 1, -1}, {-1, 0, 1, -1}, {4, 3, 2, -5},
    };
    for (const auto& c : cases)
    {
        KQuestTaskCond cond = kNone;
        cond.nTaskId = c.nTaskId;
        cond.nTaskDigits = c.nDigits;
        cond.nTaskPosition = c.nPosition;
        EXPECT_EQ(c.nValue, cond.GetValue()) << "task " << c.nTaskId << ", digits " << c.nDigits << ", position " << c.nPosition;
    }
    g_pCoreShell = nullptr;
    EXPECT_EQ(-1, OnTask(3).GetValue());
    KQuestGuideUpdate update = {};
    EXPECT_FALSE(guide.UpdateStatus(&update));
}

TEST_F(QuestGuide, MasksComeBeforeRangesAndAStepThatNothingMatchesIsNotYetOpen)
{
    // Some mask bits lie inside another rule's range: 3 is in the available range but has an
    // active bit, 7 is in the active range but has a done bit, and 11 is in the done range but has
    // an available bit. The mask wins each time. 15 meets no rule, so the quest is open while its
    // step is not yet open.
    KQuestTaskCond cond = OnTask(1);
    cond.nAvailableMin = 0;
    cond.nAvailableMax = 4;
    cond.nActiveMin = 5;
    cond.nActiveMax = 9;
    cond.nDoneMin = 10;
    cond.nDoneMax = 12;
    cond.nDoneMask = 1 << 7 | 1 << 20;
    cond.nActiveMask = 1 << 3 | 1 << 21;
    cond.nAvailableMask = 1 << 11 | 1 << 22;
    guide.GetEntries().push_back(Group(-1));
    guide.GetEntries().push_back(Quest(0, cond));
    const struct
    {
        int nValue, nQuest, nStep;
    } cases[] = {
        {-1, QS_OPEN, QS_OPEN},   {2, QS_OPEN, QS_OPEN},    {3, QS_ACTIVE, QS_ACTIVE}, {6, QS_ACTIVE, QS_ACTIVE},
        {7, QS_DONE, QS_DONE},    {11, QS_OPEN, QS_OPEN},   {12, QS_DONE, QS_DONE},    {20, QS_DONE, QS_DONE},
        {21, QS_ACTIVE, QS_ACTIVE}, {22, QS_OPEN, QS_OPEN}, {15, QS_OPEN, QS_NOT_YET_OPEN},
    };
    for (const auto& c : cases)
    {
        tasks[1] = c.nValue;
        Update();
        EXPECT_EQ(c.nQuest, guide.GetEntries()[1].nStatus) << "value " << c.nValue;
        EXPECT_EQ(c.nStep, guide.GetEntries()[1].Steps[0].nStatus) << "value " << c.nValue;
    }

    // From 31 on no bit of a mask matches.
    KQuestTaskCond wide = OnTask(1);
    // All 32 bits are set, yet 31 falls through to the active range 30 to 40; 30 is in that range
    // too but meets its done bit first.
    wide.nDoneMask = -1;
    wide.nActiveMin = 30;
    wide.nActiveMax = 40;
    guide.GetEntries()[1] = Quest(0, wide);
    tasks[1] = 31;
    Update();
    EXPECT_EQ(QS_ACTIVE, guide.GetEntries()[1].nStatus);
    tasks[1] = 30;
    Update();
    EXPECT_EQ(QS_DONE, guide.GetEntries()[1].nStatus);
}

TEST_F(QuestGuide, AQuestNotYetTakenNeedsItsEligibilityValue)
{
    KQuestTaskCond cond = OnTask(1);
    cond.nDoneMin = cond.nDoneMax = 9;
    guide.GetEntries().push_back(Group(-1));
    guide.GetEntries().push_back(Quest(0, cond, 7));
    // The reference holds because no entry is pushed after this; growing the vector could move the
    // entries.
    KQuestGuideEntry& quest = guide.GetEntries()[1];
    quest.Steps.push_back(Step(cond));
    quest.Steps[1].Cond.nTaskId = 2;
    // By its own value 9 the second step would be done, so the cases that are not eligible show
    // the quest's status overriding it.
    tasks[2] = 9;
    // At value 0 the eligibility task has to be exactly 1: 2 fails just as 0 does. A quest value
    // of -1 fails even with 1. At values 1 and 9 the quest is already taken and eligibility no
    // longer matters.
    const struct
    {
        int nValue, nEligibility, nStatus;
    } cases[] = {
        {0, 1, QS_OPEN}, {0, 0, QS_NOT_ELIGIBLE}, {0, 2, QS_NOT_ELIGIBLE}, {-1, 1, QS_NOT_ELIGIBLE},
        {1, 0, QS_OPEN}, {9, 0, QS_DONE},
    };
    for (const auto& c : cases)
    {
        tasks[1] = c.nValue;
        tasks[7] = c.nEligibility;
        Update();
        EXPECT_EQ(c.nStatus, quest.nStatus) << "value " << c.nValue << ", eligibility " << c.nEligibility;
        if (c.nStatus != QS_NOT_ELIGIBLE && c.nStatus != QS_DONE)
            continue;
        for (const KQuestGuideStep& step : quest.Steps)
            EXPECT_EQ(c.nStatus, step.nStatus) << "every step takes the quest's status";
    }
    tasks[1] = 1;
    Update();
    EXPECT_EQ(QS_DONE, quest.Steps[1].nStatus) << "a step with a task of its own classifies its own value";
}

TEST_F(QuestGuide, AnInProgressStepThatAsksForItemsIsDoneWhenTheyAreHeld)
{
    KQuestTaskCond cond = OnTask(1);
    cond.nActiveMin = cond.nActiveMax = 1;
    guide.GetEntries().push_back(Group(-1));
    guide.GetEntries().push_back(Quest(0, cond));
    KQuestGuideStep& step = guide.GetEntries()[1].Steps[0];
    step.nItemGenre = 6;
    step.nItemDetail = 9;
    step.nItemRequired = 2;
    tasks[1] = 1;
    // Detail 0 asks for nothing, so five held of it leave the step in progress. The quest follows
    // its own value and stays active even when its step is done.
    const struct
    {
        int nHeld, nDetail, nStatus;
    } cases[] = {{1, 9, QS_ACTIVE}, {2, 9, QS_DONE}, {5, 9, QS_DONE}, {5, 0, QS_ACTIVE}};
    for (const auto& c : cases)
    {
        items[{6, c.nDetail}] = c.nHeld;
        step.nItemDetail = c.nDetail;
        Update();
        EXPECT_EQ(c.nStatus, step.nStatus) << c.nHeld << " held of detail " << c.nDetail;
        EXPECT_EQ(QS_ACTIVE, guide.GetEntries()[1].nStatus);
    }
}

TEST_F(QuestGuide, AStepIsVisibleByTheBitOfItsValue)
{
    guide.GetEntries().push_back(Group(-1));
    guide.GetEntries().push_back(Quest(0, OnTask(1)));
    KQuestGuideStep& step = guide.GetEntries()[1].Steps[0];
    // Mask 5 has bits 0 and 2, so value 1 hides the step. Bit 31 counts here, unlike in the status
    // masks: -2 includes it and shows the step at 31, while 0 does not. Value -1 has no bit and
    // the step stays visible.
    const struct
    {
        int nMask, nValue;
        bool bVisible;
    } cases[] = {{5, 0, true}, {5, 1, false}, {5, 2, true}, {-1, 1, true}, {5, -1, true}, {0, 31, false}, {-2, 31, true}};
    for (const auto& c : cases)
    {
        step.nVisibleMask = c.nMask;
        tasks[1] = c.nValue;
        const KQuestGuideUpdate update = Update();
        EXPECT_EQ(c.bVisible, step.bVisible != 0) << "mask " << c.nMask << ", value " << c.nValue;
        EXPECT_EQ(1, update.nQuests);
    }
}

TEST_F(QuestGuide, AGroupWhoseChildrenAreAllDoneIsDoneAndClosesOnce)
{
    KQuestTaskCond cond = OnTask(1);
    cond.nDoneMin = cond.nDoneMax = 1;
    std::vector<KQuestGuideEntry>& entries = guide.GetEntries();
    entries.push_back(Group(-1));   // 0, holds group 1 and quest 3
    entries.push_back(Group(0));    // 1, holds quest 4
    entries.push_back(Group(-1));   // 2, empty
    entries.push_back(Quest(0, cond));
    cond.nTaskId = 2;
    entries.push_back(Quest(1, cond));

    tasks[1] = 1;
    KQuestGuideUpdate update = Update();
    EXPECT_EQ(1, update.nDoneQuests);
    EXPECT_EQ(2, update.nQuests);
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 1, 1}), update.Changed) << "quest 4 stays open, its step is not yet open";
    EXPECT_EQ(QS_OPEN, entries[0].nStatus);
    EXPECT_FALSE(update.bCollapsed);

    tasks[2] = 1;
    // Group 1 becomes done and, in the same update, lets group 0 follow: quest 3 was done already,
    // and group 1 was the last open child.
    update = Update();
    EXPECT_EQ(2, update.nDoneQuests);
    EXPECT_EQ(QS_DONE, entries[1].nStatus);
    EXPECT_EQ(QS_DONE, entries[0].nStatus) << "its child group was settled first";
    EXPECT_EQ(QS_OPEN, entries[2].nStatus) << "a group without children stays open";
    EXPECT_TRUE(update.bCollapsed);
    EXPECT_FALSE(entries[0].bExpanded);
    EXPECT_FALSE(entries[1].bExpanded);
    EXPECT_EQ(std::vector<unsigned char>({1, 1, 0, 0, 1}), update.Changed);

    entries[0].bExpanded = 1;   // opened again by hand
    // Closing goes with the change to done, not with being done, so a group the user opens again
    // is left open.
    update = Update();
    EXPECT_FALSE(update.bCollapsed);
    EXPECT_TRUE(entries[0].bExpanded);
    EXPECT_EQ(std::vector<unsigned char>({0, 0, 0, 0, 0}), update.Changed);

    // A done group is not final: one child going back reopens group 0, while group 1 keeps the
    // result of its own child.
    tasks[1] = 0;
    update = Update();
    EXPECT_EQ(QS_OPEN, entries[0].nStatus);
    EXPECT_EQ(QS_DONE, entries[1].nStatus);
}

namespace
{
class DemoQuestGuide : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        g_pCoreShell = &core;
        // Task 200 is the only one that can answer nonzero. nFirstQuest is read at each call, so a
        // test can change it after SetUp.
        core.AnswerGameData(GDC_TASK_VALUE, [this](void*, intptr_t nTask, int) { return nTask == 200 ? nFirstQuest : 0; });
    }
    void TearDown() override
    {
        g_pCoreShell = nullptr;
        GeneratedGameFolder::TearDown();
    }

    tq::FakeCoreShell core;
    int nFirstQuest = 0;
};
}

TEST_F(DemoQuestGuide, TheDemoTownHasTwoQuestsTheSecondForThoseOnTheFirst)
{
    KQuestGuide guide;
    ASSERT_TRUE(guide.Load());
    const std::vector<KQuestGuideEntry>& entries = guide.GetEntries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("G " + tq::Tcvn3(u8"Vân Khê") + " -1 0 1", Describe(entries[0]));
    EXPECT_EQ("Q hoi_duong 0 1 1", Describe(entries[1]));
    EXPECT_EQ("Q san_soi 0 1 1", Describe(entries[2]));
    ASSERT_EQ(2u, entries[1].Steps.size());
    EXPECT_NE(std::string::npos, entries[1].Steps[0].Text.find(tq::Tcvn3(u8"<npc>Bà Lão</npc> (204/403)")));

    KQuestGuideUpdate update = {};
    ASSERT_TRUE(guide.UpdateStatus(&update));
    EXPECT_EQ(QS_OPEN, entries[1].nStatus);
    EXPECT_EQ(QS_NOT_ELIGIBLE, entries[2].nStatus);
    // One value drives both quests: raising task 200 to 1 makes the first active and also meets
    // what the second needs to be open.
    nFirstQuest = 1;   // what the demo server sends on entering
    ASSERT_TRUE(guide.UpdateStatus(&update));
    EXPECT_EQ(QS_ACTIVE, entries[1].nStatus);
    EXPECT_EQ(QS_ACTIVE, entries[1].Steps[0].nStatus);
    EXPECT_EQ(QS_NOT_YET_OPEN, entries[1].Steps[1].nStatus);
    EXPECT_EQ(QS_OPEN, entries[2].nStatus);
    EXPECT_EQ(0, update.nDoneQuests);
    EXPECT_EQ(2, update.nQuests);
}
