/*
 * Checks the small window that shows one note of the server for a limited time. Notes arrive
 * through the dispatcher as in the game; GetIfVisible then tells whether the window stands, and
 * its title and text are read from it. A later note reuses the window, or builds it again after it
 * was closed.
 */
#include "NotebookFixture.h"

namespace
{
class MissionNote : public tq::NotebookTest
{
protected:
    static std::string Title()
    {
        char sz[64] = {};
        const int n = KUiMissionNote::GetIfVisible()->GetTitle()->GetText(sz, sizeof sz);
        return std::string(sz, size_t(n > 0 ? n : 0));
    }
    static std::vector<std::string> Text() { return Lines(KUiMissionNote::GetIfVisible()->GetText()); }
};
}

TEST_F(MissionNote, ANewNoteReplacesTheTextAndShowsForTwoMinutesMore)
{
    Notify(CORENOTIFY_TASK_NOTE, Note("Dã Tẩu", "first"));
    ASSERT_NE(nullptr, KUiMissionNote::GetIfVisible());
    EXPECT_EQ("Dã Tẩu", Title());
    // 100 s after each of the two notes makes 200 s since the first, past its two minutes, but 100
    // s since the second. Another 20.001 s passes the limit of the second.
    Wait(100000);
    Notify(CORENOTIFY_TASK_NOTE, Note("later", "second"));
    EXPECT_EQ("later", Title());
    EXPECT_EQ((std::vector<std::string>{"second"}), Text());
    Wait(100000);
    ASSERT_NE(nullptr, KUiMissionNote::GetIfVisible()) << "the second note restarted the two minutes";
    Wait(20001);
    EXPECT_EQ(nullptr, KUiMissionNote::GetIfVisible());
    EXPECT_EQ(0, g_MissionMemoryGetCount()) << "the note is not stored";
}

TEST_F(MissionNote, ATextTooLongShowsNothingUnderTheOldTitle)
{
    Notify(CORENOTIFY_TASK_NOTE, Note("title", "text"));
    // 2056 bytes are refused: the old text goes, but the title isn't touched.
    Notify(CORENOTIFY_TASK_NOTE, Note("other", std::string(2056, 'x')));
    EXPECT_EQ("title", Title());
    EXPECT_TRUE(Text().empty());
}

TEST_F(MissionNote, TheCloseButtonDestroysItAndTheNextNoteBuildsItAgain)
{
    Notify(CORENOTIFY_TASK_NOTE, Note("title", "text"));
    KUiMissionNote* pNote = KUiMissionNote::GetIfVisible();
    ASSERT_NE(nullptr, pNote);
    // The message names its sender by pointer. The click destroys the window, so pNote isn't used
    // after it.
    pNote->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pNote->GetCloseButton()), 0);
    EXPECT_EQ(nullptr, KUiMissionNote::GetIfVisible());
    g_TickAllWindows();
    Notify(CORENOTIFY_TASK_NOTE, Note("again", "text"));
    ASSERT_NE(nullptr, KUiMissionNote::GetIfVisible());
    EXPECT_EQ("again", Title());
}
