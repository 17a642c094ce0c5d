/*
 * Drives the notebook window from its opening to its closing: the tree of missions and guide
 * entries, the history of a mission, the guide text with its reward icons, and the limits shown
 * for activities. Notes are stored in the file first and the window is opened after, since it
 * fills itself from there. Messages and notifications then change it, and a tick of the windows
 * lets it take up clock and counters. While it is open it holds the note list itself; closing
 * writes the list back.
 */
#include "NotebookFixture.h"

#include <cstdlib>
#include <ctime>

#include "Dialogs/DialogWindowHooks.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "PlayerSheetRecords.h"
#include "TextBytes.h"

namespace
{
// The notebook's times are local: these tests run at UTC+7, where 2026-05-30 20:00 UTC is
// 31/05/2026 03:00.
const std::int64_t kSunday0300 = 1780171200;
// 17 hours before Sunday 03:00 is Saturday, 30/05/2026 10:00 local time.
const std::int64_t kSaturday1000 = kSunday0300 - 17 * 3600;

class Notebook : public tq::NotebookTest
{
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        const char* pszZone = std::getenv("TZ");
        // The value is copied, since the _putenv below may change or free what getenv points to.
        // An unset TZ becomes an empty string, and setting that in TearDown removes the variable
        // again.
        m_SavedZone = pszZone ? pszZone : "";
        // The sign in TZ counts from local time to UTC, so -7 means UTC+7. _tzset makes the C
        // library take up the new value.
        _putenv("TZ=ICT-7");
        _tzset();
    }
    void TearDown() override
    {
        _putenv(("TZ=" + m_SavedZone).c_str());
        _tzset();
        NotebookTest::TearDown();
    }
    static std::vector<int> RowData(KUiTaskNote& note)
    {
        // The data tells the kinds of row apart: -3 and -4 are the activities and journal nodes,
        // -100 minus the id is a mission (-113 is mission 13), and values from 0 on are guide
        // entries.
        std::vector<int> data;
        for (int i = 0; i < note.GetTree()->GetCount(); ++i)
            data.push_back(note.GetTree()->GetItemData(i));
        return data;
    }
    static std::string Text(KWndText& text)
    {
        char sz[300] = {};
        const int n = text.GetText(sz, sizeof sz);
        return std::string(sz, size_t(n > 0 ? n : 0));
    }
    // The counters the core keeps: Dã Tẩu (12) joined at byte 8 and used at byte 136.
    void Counters(int nJoined12, int nUsed12)
    {
        KUiTaskValueBlock block = {};
        // The byte offsets are turned into indexes of 4-byte values: 8 / 4 = 2 and 136 / 4 = 34.
        block.an[8 / 4] = nJoined12;
        block.an[136 / 4] = nUsed12;
        core.AnswerGameData(GDC_TASK_VALUES, block);
    }
    static void ViewData(const char* pszData)
    {
        // The first parameter names the view function, the second is the text handed to it.
        g_DispatchCoreNotify(CORENOTIFY_VIEW_INFOHOATDONG, reinterpret_cast<intptr_t>("infohoatdong_LoadViewData"),
                             reinterpret_cast<intptr_t>(pszData));
    }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> requests;
        // Picks out operation 79, the request for the counters; the blank in the prefix keeps
        // longer numbers out.
        for (const std::string& op : Operations())
            if (op.compare(0, 3, "79 ") == 0)
                requests.push_back(op);
        return requests;
    }

private:
    std::string m_SavedZone;
};
}

TEST_F(Notebook, OpensOnDaTausHistoryNewestFirstWithItsDatesAndPictures)
{
    StoreNotes({Source(12, "<color=255,0,0>first", kSaturday1000), Source(15, "other", kSunday0300),
                Source(12, "<color=255,0,0>now", kSunday0300)});
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    EXPECT_EQ(12, pNote->GetSelectedMission());
    EXPECT_TRUE(pNote->GetHistory()->GetParent()->IsVisible());
    // A note gives two lines, its date and its time with the text. The note of id 15 is left out
    // of this history.
    EXPECT_EQ((std::vector<std::string>{"31/05/2026", " 03:00  now", "30/05/2026", " 10:00  first"}),
              Lines(pNote->GetHistory()));
    const std::vector<std::string> raw = Lines(pNote->GetHistory(), false);
    ASSERT_EQ(4u, raw.size());
    // The newest note is the current objective and keeps its colours; the older one is finished.
    const std::string hook = {char(TEC_INLINE_PIC), char(kFirstPicture & 0xFF), char(kFirstPicture >> 8),
                              char(TEC_COLOR), char(255), char(217), char(78), ' '};
    // The picture number follows its code low byte first, 512 as 0 and 2. The older note has the
    // next picture, 513, and the grey 150, 150, 150.
    EXPECT_EQ(hook, raw[1].substr(0, hook.size()));
    EXPECT_NE(std::string::npos, raw[1].find(char(TEC_COLOR), hook.size())) << "its own colour code stays";
    const std::string done = {char(TEC_INLINE_PIC), char((kFirstPicture + 1) & 0xFF), char((kFirstPicture + 1) >> 8),
                              char(TEC_COLOR), char(150), char(150), char(150), ' '};
    EXPECT_EQ(done + "10:00  first", raw[3]) << "an older note loses its colour codes";
    EXPECT_EQ(1u, Requests().size()) << "opening and showing Dã Tẩu ask for the counters once";
}

TEST_F(Notebook, WithoutADaTauNoteTheFirstGuideEntryIsShown)
{
    StoreNotes({Source(15, "other", kSunday0300)});
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    // Id 15 is an activity too, but the notebook opens on the history of 12 alone; -1 means that
    // no mission is selected.
    EXPECT_EQ(-1, pNote->GetSelectedMission());
    EXPECT_EQ(0, pNote->GetSelectedRow());
    EXPECT_TRUE(pNote->GetGuideText()->IsVisible());
    EXPECT_FALSE(pNote->GetHistory()->GetParent()->IsVisible()) << "the history pane";
}

TEST_F(Notebook, TreeRowsCarryTheNodesMissionsAndGuideEntries)
{
    // 13 is stored before 12 and once more later: its row comes first, and the second note adds no
    // row.
    StoreNotes({Source(13, "a", kSunday0300), Source(31, "journal", kSunday0300), Source(12, "b", kSunday0300),
                Source(13, "again", kSunday0300), Source(20, "-1", kSunday0300), Source(3, "none", kSunday0300)});
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    // The activities in the order of their first notes; id 20 has only "-1", id 3 belongs to no node.
    EXPECT_EQ((std::vector<int>{-3, -113, -112, -4, -131, 0, 1, 2}), RowData(*pNote));
    char sz[64] = {};
    pNote->GetTree()->GetItemText(5, sz, sizeof sz);
    EXPECT_EQ("[-] " + tq::Tcvn3(u8"Thế giới"), sz);
    pNote->GetTree()->GetItemText(0, sz, sizeof sz);
    EXPECT_EQ("[-] " + tq::Tcvn3(u8"Hoạt Động"), sz);

    // The message carries the tree as its sender and the row as its last parameter. Row 0 is the
    // activities node; once it is folded, row 1 is the journal node -4, which the next double
    // click folds.
    pNote->WndProc(UIMSG_LIST_ITEM_DBLCLK, reinterpret_cast<std::uintptr_t>(pNote->GetTree()), 0);
    Wait(1);
    EXPECT_EQ((std::vector<int>{-3, -4, -131, 0, 1, 2}), RowData(*pNote)) << "the activities node folds";
    EXPECT_EQ(tq::Tcvn3(u8"Hoạt Động"), Text(*pNote->GetHeading()));
    pNote->WndProc(UIMSG_LIST_ITEM_DBLCLK, reinterpret_cast<std::uintptr_t>(pNote->GetTree()), 1);
    Wait(1);
    EXPECT_EQ(tq::Tcvn3(u8"Sự Kiện"), Text(*pNote->GetHeading())) << "the journal's heading";
    pNote->GetTree()->GetItemText(1, sz, sizeof sz);
    EXPECT_EQ("[+] " + tq::Tcvn3(u8"Nhật Ký"), sz);
}

TEST_F(Notebook, RewardSkillsTakeRowsOfEightUnderTheGuideText)
{
    // One group with one quest makes two guide entries: 0 is the group, 1 the quest with the
    // rewards.
    WriteGameFile("settings\\QuestGuide.ini",
                  "[Guide]\nGroupCount=1\nQuestCount=1\n[Group1]\ngroup_name=g\n[Quest1]\nquest_name=q\ngroup=g\n");
    // The colon and the two blanks behind the reward word are there to be dropped: the word
    // becomes a line of its own, and the rest starts the next line.
    std::string quest = "[Quest]\nquest_name=q\nTitle=Q\nSteps=1\nStep1.Text=" + tq::Tcvn3(u8"Phần thưởng:  một thanh kiếm") +
                        "\nRewardSkillCount=17\n";
    for (int i = 1; i <= 17; ++i)
        quest += "RewardSkill" + std::to_string(i) + "=" + std::to_string(100 + i) + "\n";
    WriteGameFile("settings\\QuestGuide\\q.ini", quest);
    core.SetText(tq::CoreShellSlot::GetSkillIcon, "\\spr\\skill.spr");
    core.SetText(tq::CoreShellSlot::GetSkillName, "Skill");
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    int nLeft = 0, nTop = 0, nWidth = 0, nHeight = 0;
    // Position and size are taken before the quest is shown, because its reward icons shrink the
    // guide text.
    pNote->GetGuideText()->GetPosition(&nLeft, &nTop);
    pNote->GetGuideText()->GetSize(&nWidth, &nHeight);

    pNote->ShowGuideEntry(1);
    std::vector<std::string> shown;
    for (int i = 0; i < TASK_NOTE_REWARD_ICONS; ++i)
        if (pNote->GetRewardIcon(i)->IsVisible())
        {
            int x = 0, y = 0;
            pNote->GetRewardIcon(i)->GetPosition(&x, &y);
            shown.push_back(std::to_string(x - nLeft) + "," + std::to_string(y - nTop));
        }
    ASSERT_EQ(16u, shown.size()) << "sixteen of the seventeen";
    // Icons stand 40 pixels apart, so 16 of them take two rows and 80 pixels. The last is in
    // column 7 of the second row: 7 * 40 = 280 across and 80 - 40 = 40 above the old bottom.
    EXPECT_EQ(std::to_string(0) + "," + std::to_string(nHeight - 80), shown[0]);
    EXPECT_EQ(std::to_string(280) + "," + std::to_string(nHeight - 40), shown[15]);
    int nShrunk = 0;
    pNote->GetGuideText()->GetSize(&nWidth, &nShrunk);
    EXPECT_EQ(nHeight - 80, nShrunk);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Phần thưởng"), tq::Tcvn3(u8"một thanh kiếm"), " "}),
              Lines(pNote->GetGuideText())) << "the reward word is a heading of its own";

    pNote->ShowGuideEntry(0);
    pNote->GetGuideText()->GetSize(&nWidth, &nShrunk);
    // An entry without rewards must give the text its full height back and hide the icons.
    EXPECT_EQ(nHeight, nShrunk);
    EXPECT_FALSE(pNote->GetRewardIcon(0)->IsVisible());
}

TEST_F(Notebook, ViewDataGivesTheLimitsAndTheResetDay)
{
    StoreNotes({Source(12, "b", kSunday0300)});
    Counters(3, 1);
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    // Until the view data arrives, the limits are unknown and shown as "--"; the counters 3 and 1
    // are there from the start.
    EXPECT_EQ(tq::Tcvn3(u8"Đã tham gia: 3/--   Đã dùng lb reset: 1/--"), Text(*pNote->GetStatus()));

    // Entries are parted by semicolons and hold the id, a 0, the two limits and, if there is a
    // reset day, year, month, day and weekday. Ids 10 and 69 are outside the activities, and the
    // negative limit of 15 discards its entry, the valid 2 included.
    ViewData("12 0 5 2 2026 5 31 1;13 0 5 2 2026 5 31 3;14 0 7 1 2026 13 31 1;10 0 1 1;69 0 1 1;15 0 -1 2");
    EXPECT_EQ(5, pNote->GetLimitA(13));
    EXPECT_EQ(2, pNote->GetLimitB(13));
    const struct
    {
        int nId, nA, nB;
        const char* pszReset;
    } cases[] = {
        {12, 5, 2, u8"Làm mới vào lúc: 00:00 Chủ Nhật 31/05/2026"},
        {13, 5, 2, u8"Làm mới vào lúc: 00:00 Thứ 3 31/05/2026"},
        {14, 7, 1, u8""},   // month 13: no reset day, the limits still hold
        {10, -1, -1, u8""},
        {15, -1, -1, u8""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.nA, pNote->GetLimitA(c.nId)) << c.nId;
        EXPECT_EQ(c.nB, pNote->GetLimitB(c.nId)) << c.nId;
        EXPECT_EQ(tq::Tcvn3(c.pszReset), pNote->GetResetText(c.nId)) << c.nId;
    }
    EXPECT_EQ(tq::Tcvn3(u8"Đã tham gia: 3/5   Đã dùng lb reset: 1/2"), Text(*pNote->GetStatus()));
    EXPECT_EQ(tq::Tcvn3(u8"Làm mới vào lúc: 00:00 Chủ Nhật 31/05/2026"), Text(*pNote->GetResetStatus()));
    EXPECT_TRUE(pNote->GetResetStatus()->IsVisible());
    EXPECT_EQ(tq::Tcvn3(u8"3/5 Dã Tẩu"), pNote->GetMissionName(12));

    // 1020 blanks and 8 characters make 1028 bytes. The entry itself is well formed, so the limit
    // stays 5 because of the length alone.
    ViewData((std::string(1020, ' ') + "12 0 9 9").c_str());
    EXPECT_EQ(5, pNote->GetLimitA(12)) << "a text of 1024 bytes is ignored";
    Counters(5, 1);
    // The tick makes the notebook read the changed counters; 5 joined of 5 is done.
    Wait(500);
    EXPECT_TRUE(pNote->IsMissionDone(12));
    EXPECT_EQ(tq::Tcvn3(u8"5/5 Dã Tẩu"), pNote->GetMissionName(12));
}

TEST_F(Notebook, TheActivitiesAreAskedForAtMostOnceASecond)
{
    StoreNotes({Source(12, "b", kSunday0300), Source(13, "c", kSunday0300), Source(68, "d", kSunday0300)});
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    pNote->ShowMission(13);
    // Opening on mission 12 has asked already, and no time has passed since, so showing 13 adds no
    // second request.
    EXPECT_EQ((std::vector<std::string>{"79 4 1 0"}), Requests());
    Step(1000);
    pNote->ShowMission(68);
    EXPECT_EQ(1u, Requests().size()) << "the journal's mission asks for nothing";
    pNote->ShowMission(13);
    EXPECT_EQ(2u, Requests().size());
    // 59 ticks of 500 ms are 29.5 s since the last request; the next tick completes the 30 s.
    for (int i = 0; i < 59; ++i)
        Wait(500);
    EXPECT_EQ(2u, Requests().size());
    Wait(500);
    EXPECT_EQ(3u, Requests().size()) << "the tick asks again after 30 s";
}

TEST_F(Notebook, NotesGoToTheOpenNotebookAndClosingSavesThem)
{
    KUiTaskNote* pNote = KUiTaskNote::OpenWindow();
    ASSERT_NE(nullptr, pNote);
    Notify(CORENOTIFY_QUEST_TARGET, Note("13", "new"));
    EXPECT_EQ(1, g_MissionMemoryGetCount());
    // The row of mission 13 appears at once, without a tick or a new opening.
    EXPECT_EQ((std::vector<int>{-3, -113, -4, 0, 1, 2}), RowData(*pNote));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(File("UserData\\demo\\MissionMemory.dat").c_str())) << "the notebook holds the note";
    UiCloseWindow(UIW_TASK_NOTE, true);
    EXPECT_EQ(nullptr, KUiTaskNote::GetIfVisible());
    EXPECT_EQ(0, g_MissionMemoryGetCount());
    // Closing has saved and emptied the list, so the note can come back from the file alone.
    g_MissionMemoryLoad();
    EXPECT_EQ(1, g_MissionMemoryCountById(13));
}

TEST_F(Notebook, AnotherMapClosesTheNotebookAndHidesTheMissionNote)
{
    // The fixture registers the quest windows; the dialog windows are added here before the battle
    // panel notification is sent.
    g_RegisterDialogWindows();
    StoreNotes({Source(12, "b", kSunday0300)});
    ASSERT_NE(nullptr, KUiTaskNote::OpenWindow());
    Notify(CORENOTIFY_TASK_NOTE, Note("title", "text"));
    ASSERT_NE(nullptr, KUiMissionNote::GetIfVisible());
    g_DispatchCoreNotify(CORENOTIFY_BATTLE_PANEL, 2, 0);
    EXPECT_EQ(nullptr, KUiTaskNote::GetIfVisible());
    EXPECT_EQ(nullptr, KUiMissionNote::GetIfVisible());
    // The list is loaded anew, so the count shows what the file holds after the notebook was
    // closed.
    g_MissionMemoryLoad();
    EXPECT_EQ(1, g_MissionMemoryGetCount()) << "the file keeps the notes";
}
