/*
 * Opens the emote picker for a recording owner and follows a mouse press from the grid to the
 * message the owner receives. The number given on opening comes back as wParam, and lParam points
 * at the chosen table entry. A press in or outside the grid only hides the window, so the test
 * keeps using its first pointer.
 */
#include "ChatPadFixture.h"

#include "Chat/KUiFaceSelector.h"
#include "RecordingWindow.h"
#include "UiMessages.h"

namespace
{
class EmoteWindow : public tq::ChatPadTest
{
protected:
    void TearDown() override
    {
        // Closed before the base fixture ticks and resets the window manager.
        KUiFaceSelector::CloseWindow(true);
        ChatPadTest::TearDown();
    }
    std::vector<tq::WindowEvent> log;
    tq::RecordingWindow owner{"bar", log, 0, 0, 100, 20};
};

TEST_F(EmoteWindow, AClickHandsTheEmoteToTheOwner)
{
    ASSERT_EQ(8, KUiFaceSelector::GetFaceCount()) << "the generated emote table";
    KUiFaceSelector* pPicker = KUiFaceSelector::OpenWindow(&owner, 77);
    ASSERT_NE(nullptr, pPicker);
    EXPECT_EQ(pPicker, KUiFaceSelector::GetIfVisible());
    EXPECT_TRUE(UiIsWindowVisible(UIW_FACE_SELECTOR));
    // The generated grid: 4 x 3 cells of 24 pixels at (170, 520) on this screen, 10 emotes a page.
    EXPECT_EQ(10, pPicker->GetPerPage());
    EXPECT_EQ(0, pPicker->GetLastPage());
    int x = 0, y = 0;
    pPicker->GetAbsolutePos(&x, &y);
    EXPECT_EQ(170, x);
    EXPECT_EQ(520, y);
    EXPECT_EQ(-1, pPicker->HitTest(x - 1, y));
    EXPECT_EQ(0, pPicker->HitTest(x, y));
    // One cell right and one down is 1 * 4 + 1 = 5.
    EXPECT_EQ(5, pPicker->HitTest(x + 24, y + 24));
    EXPECT_EQ(-1, pPicker->HitTest(x + 0, y + 48)) << "cell 8 lies past the eight emotes";

    // 30 / 24 puts the press in column 1 of row 0, hence entry 1.
    pPicker->WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(x + 30, y + 5));
    EXPECT_EQ(nullptr, KUiFaceSelector::GetIfVisible()) << "hidden after the choice";
    const auto answers = tq::MessagesOf(log, {UIMSG_REQUEST_RESULT});
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(77u, answers[0].wParam);
    const KFaceEntry* pChosen = reinterpret_cast<const KFaceEntry*>(answers[0].lParam);
    EXPECT_EQ(KUiFaceSelector::GetFace(1), pChosen);
    EXPECT_STREQ(":(", reinterpret_cast<const char*>(answers[0].lParam)) << "the entry starts with its text";

    // A click outside any emote only hides the picker.
    KUiFaceSelector::OpenWindow(&owner, 78);
    pPicker->WndProc(WM_RBUTTONDOWN, 0, UiMouseParam(x - 50, y));
    EXPECT_EQ(nullptr, KUiFaceSelector::GetIfVisible());
    // The log is not cleared in between, so the count stays at the first answer.
    EXPECT_EQ(1u, tq::MessagesOf(log, {UIMSG_REQUEST_RESULT}).size());
    pPicker->PaintWindow();
}
}
