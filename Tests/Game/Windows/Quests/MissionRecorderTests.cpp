/*
 * Sends server notes through the dispatcher while no notebook is open and checks what ends up in
 * the mission file. Such a note is handled in one go: the file is loaded, the note added, the list
 * saved and cleared again. The tests therefore read results back from the file, mostly through
 * Stored. On the way a note may be refused for its id or text, lose its target tags or be dropped
 * as a repeat.
 */
#include <cstring>
#include <ctime>
#include <string>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KClientCallback.h"
#include "QuestFixture.h"
#include "Quests/QuestWindowHooks.h"
#include "UiShellWindows.h"

namespace
{
// The game server's notes through the dispatcher, as the core hands them on.
class MissionRecorder : public tq::QuestTest
{
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        g_RegisterQuestWindows();
    }
    void TearDown() override
    {
        // Takes the handler out again, so that it doesn't outlive this test in the dispatcher.
        g_SetCoreNotifyHandler(CORENOTIFY_QUEST_TARGET, nullptr);
        QuestTest::TearDown();
    }
    static void Note(const std::string& key, const std::string& text, int nKind = 1, int nExtra = 0)
    {
        KUiTaskNoteData note = {};
        // Key and text are copied in full length and must fit the record's arrays; the longest
        // passed here are 32 and 2056 bytes.
        std::memcpy(note.szKey, key.data(), key.size());
        note.nKeyLength = static_cast<int>(key.size());
        note.nKind = nKind;
        std::memcpy(note.szData, text.data(), text.size());
        note.nDataLength = static_cast<int>(text.size());
        note.nExtra = nExtra;
        g_DispatchCoreNotify(CORENOTIFY_QUEST_TARGET, reinterpret_cast<intptr_t>(&note), 0);
    }
    // What the file holds, oldest first.
    static std::string Stored()
    {
        // Loads, reads and clears, which leaves the list empty as the recorder does. The file
        // stays, so later notes of the same test add to it.
        g_MissionMemoryLoad();
        const std::string notes = Notes();
        g_MissionMemoryClear();
        return notes;
    }
};
}

TEST_F(MissionRecorder, WhileNoNotebookExistsEachNoteIsLoadedAddedAndSaved)
{
    // The note takes its time from the clock when it arrives; the times before and after enclose
    // it.
    const std::int64_t nBefore = std::time(nullptr);
    Note("12", "first", 2, 77);
    EXPECT_EQ(0, g_MissionMemoryGetCount()) << "the list is cleared after the save";
    Note("15", "second");
    g_MissionMemoryLoad();
    ASSERT_EQ("12:first 15:second", Notes());
    const KMissionRecord* pFirst = g_MissionMemoryGetRecord(0);
    EXPECT_EQ(2, pFirst->nKind);
    EXPECT_EQ(77, pFirst->nExtra);
    EXPECT_GE(pFirst->nTime, nBefore);
    EXPECT_LE(pFirst->nTime, static_cast<std::int64_t>(std::time(nullptr)));
}

TEST_F(MissionRecorder, OnlyTheNotebooksMissionsWithATextAreStored)
{
    // Stored are ids such as 5, 7, 11 and 68, but not their neighbours 4, 8, 10 and 69. The key is
    // read as a number, with a leading blank and plus allowed; "x" gives no usable id. A text is
    // refused if it is empty or exactly "-1".
    const struct
    {
        std::string key;
        std::string text;
        bool bStored;
    } cases[] = {
        {"12", "-1", false},       {"12", "-1 more", true}, {"12", "", false},
        {"5", "five", true},       {"7", "seven", true},    {"11", "eleven", true},
        {"68", "last", true},      {"4", "four", false},    {"8", "eight", false},
        {"10", "ten", false},      {"69", "past", false},   {"-12", "negative", false},
        {" +13", "blank", true},   {"x", "zero", false},    {"", "no key", false},
        {std::string(32, '1'), "long key", false},
    };
    for (const auto& c : cases)
    {
        // Without the old file, Stored can show this case's note alone.
        DeleteFileA(Path(kMemoryFile).c_str());
        Note(c.key, c.text);
        EXPECT_EQ(c.bStored, Stored() != "") << "key \"" << c.key << "\", text \"" << c.text << "\"";
    }
    DeleteFileA(Path(kMemoryFile).c_str());
    // 2055 bytes is the longest text stored. One byte more is refused and leaves the first note in
    // the file as it was.
    Note("12", std::string(2055, 'w'));
    Note("12", std::string(2056, 'w'));
    EXPECT_EQ("12:" + std::string(2055, 'w'), Stored());
    // A notification without a record must simply return.
    g_DispatchCoreNotify(CORENOTIFY_QUEST_TARGET, 0, 0);
}

TEST_F(MissionRecorder, TargetTagsThatBeginALineAreDroppedForTheActivities5To7)
{
    // A tag is dropped if it starts a line, holds three numbers and is closed. One tag goes per
    // line start: a second right behind it stays, while one after a line feed goes too. If nothing
    // is left, no note is stored; id 12 keeps its tags.
    const struct
    {
        const char* pszKey;
        std::string text;
        std::string stored;
    } cases[] = {
        {"6", "<qtarget=12,340,5>Go there", "6:Go there"},
        {"6", "<qtarget=12,340>Go there", "6:<qtarget=12,340>Go there"},
        {"6", "Go <qtarget=1,2,3>there", "6:Go <qtarget=1,2,3>there"},
        {"6", "<qtarget=1,,3>x", "6:<qtarget=1,,3>x"},
        {"6", "<qtarget=1,2,3x", "6:<qtarget=1,2,3x"},
        {"5", "one\n<qtarget=1,2,3>two\n<qtarget=4,5,6>three", "5:one\ntwo\nthree"},
        {"7", "<qtarget=1,2,3><qtarget=4,5,6>x", "7:<qtarget=4,5,6>x"},
        {"7", "<qtarget=1,2,3>\n<qtarget=4,5,6>x", "7:\nx"},
        {"6", "<qtarget=1,2,3>", ""},
        {"12", "<qtarget=1,2,3>Kept", "12:<qtarget=1,2,3>Kept"},
    };
    for (const auto& c : cases)
    {
        DeleteFileA(Path(kMemoryFile).c_str());
        Note(c.pszKey, c.text);
        EXPECT_EQ(c.stored, Stored()) << c.text;
    }
}

TEST_F(MissionRecorder, ANoteEqualToTheOldestOfItsIdIsNotStoredAgain)
{
    Note("6", "A");
    Note("6", "B");
    // The tag is dropped before the comparison, so this equals the first "A".
    Note("6", "<qtarget=1,2,3>A");
    EXPECT_EQ("6:A 6:B", Stored()) << "equal to the oldest once its tag is dropped";
    Note("6", "B");
    EXPECT_EQ("6:A 6:B 6:B", Stored()) << "equal only to a newer note";
    // Kind and length are compared along with the text: kind 0 differs from the stored 1, and "AA"
    // is longer than "A".
    Note("6", "A", 0);
    Note("6", "AA");
    EXPECT_EQ("6:A 6:B 6:B 6:A 6:AA", Stored()) << "another kind or length";
    Note("20", "same");
    Note("20", "same");
    EXPECT_EQ("6:A 6:B 6:B 6:A 6:AA 20:same 20:same", Stored()) << "no comparison outside 5 to 7";
}
