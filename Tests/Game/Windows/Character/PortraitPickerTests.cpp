/*
 * Checks the portrait picker: which set it shows, how a choice is marked, and what confirming or
 * closing sends to the core. The kind passed to Open selects the set, 1 for female and 2 for male.
 * System messages are caught through a hook that stores them in the running test's vector, so the
 * refusal without a choice can be read as text.
 */
#include "CharacterFixture.h"

#include "Character/KUiChooseFace.h"
#include "Chat/KUiSysMsgCentre.h"
#include "TextBytes.h"

namespace
{
class PortraitPicker : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        // The hook captures nothing and finds the vector through this pointer, which must
        // therefore be set before the hook is installed.
        s_pSystemTexts = &systemTexts;
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* psz, int n) { s_pSystemTexts->push_back({psz, size_t(n)}); };
    }
    void TearDown() override
    {
        // Both windows close while the pointer is still valid, since a message arriving after it
        // is null would write through it.
        KUiChooseFace::CloseWindow();
        KUiSysMsgCentre::CloseWindow();
        s_pSystemTexts = nullptr;
        tq::CharacterTest::TearDown();
    }
    KUiChooseFace* Open(int nKind)
    {
        KUiChooseFace* pWnd = KUiChooseFace::OpenWindow(nKind);
        EXPECT_NE(nullptr, pWnd);
        core.Clear();
        return pWnd;
    }
    // Which portraits are shown, as 27 letters: F a shown female one, M a shown male one, - hidden.
    static std::string Shown(KUiChooseFace* pWnd)
    {
        // Portraits count from 1. The first 12 are female and 13 to 27 male, so kind 2 gives
        // twelve dashes and fifteen M.
        std::string shown;
        for (int n = 1; n <= CHOOSE_FACE_COUNT; ++n)
            shown += pWnd->GetPortrait(n).IsVisible() ? (n <= CHOOSE_FACE_FEMALE ? 'F' : 'M') : '-';
        return shown;
    }
    // The system messages' texts, which the centre hands to the chat pad.
    std::vector<std::string> systemTexts;
    static inline std::vector<std::string>* s_pSystemTexts = nullptr;
};
}

TEST_F(PortraitPicker, AConfirmedMalePortraitGoesToTheCoreAndClosesThePicker)
{
    KUiChooseFace* pWnd = Open(2);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(std::string(12, '-') + std::string(15, 'M'), Shown(pWnd));
    Click(pWnd, &pWnd->GetPortrait(25));
    EXPECT_EQ(25, pWnd->GetSelected());
    Click(pWnd, &pWnd->GetOkButton());
    EXPECT_EQ(std::vector<std::string>{"60 25 0 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiChooseFace::GetIfVisible());
}

TEST_F(PortraitPicker, OnlyKindsOneAndTwoChooseTheSetAndEveryOpenClearsTheChoice)
{
    KUiChooseFace* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    const std::string female = std::string(12, 'F') + std::string(15, '-');
    EXPECT_EQ(female, Shown(pWnd));
    Click(pWnd, &pWnd->GetPortrait(3));
    // Opening again returns the same window with its choice reset to 0, even for a kind that
    // changes neither set.
    EXPECT_EQ(pWnd, Open(3));
    EXPECT_EQ(female, Shown(pWnd)) << "kind 3 leaves both sets as they were";
    EXPECT_EQ(0, pWnd->GetSelected());
}

TEST_F(PortraitPicker, ConfirmingWithoutAChoiceSaysSoAndKeepsThePickerOpen)
{
    // The message centre has to be open before the picker is confirmed, because it passes the text
    // on to the hook.
    ASSERT_NE(nullptr, KUiSysMsgCentre::OpenWindow());
    KUiChooseFace* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, &pWnd->GetOkButton());
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_EQ(pWnd, KUiChooseFace::GetIfVisible());
    EXPECT_EQ(std::vector<std::string>{tq::Tcvn3(u8"Bạn chưa chọn chân dung!")}, systemTexts);
    Click(pWnd, &pWnd->GetCloseButton());
    EXPECT_TRUE(TakeOperations().empty()) << "closing asks nothing";
    EXPECT_EQ(nullptr, KUiChooseFace::GetIfVisible());
}

TEST_F(PortraitPicker, ThePlayersSexPlacesTheFemaleSetAndTheOutlineFollowsTheChoice)
{
    KUiChooseFace* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    int x = 0, y = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    pWnd->GetPortrait(7).GetPosition(&x, &y);
    EXPECT_EQ(95, x) << "the female buttons have their sections";
    EXPECT_EQ(152, y);
    // x and y are used again here, now for the width and height.
    pWnd->GetPortrait(20).GetSize(&x, &y);
    EXPECT_EQ(0, x) << "the male ones have none with query 16 at 0";
    pWnd->GetAbsolutePos(&wx, &wy);
    pWnd->GetSize(&ww, &wh);
    // The male set starts after 12 portraits, so 19 is its seventh and shares its place with
    // female portrait 7.
    for (int nNumber : {7, 19})
    {
        Click(pWnd, &pWnd->GetPortrait(nNumber));
        represent.Clear();
        g_PaintAllWindows();
        std::vector<KDrawLine> outlines;
        // Only frame rectangles count as outlines, and exactly one must be drawn, so the earlier
        // choice has lost its mark.
        for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_RECT_FRAME)
                outlines.push_back(call.As<KDrawLine>());
        ASSERT_EQ(1u, outlines.size()) << nNumber;
        // Portraits 7 and 19 both stand in the second column of the second row.
        EXPECT_EQ(wx + 95, outlines[0].x1) << nNumber;
        EXPECT_EQ(wy + 152, outlines[0].y1) << nNumber;
        // The right edge is measured from the window's width, not from the portrait, whose size is
        // 0 for the male set.
        EXPECT_EQ(wx + ww + 10 - 263, outlines[0].x2) << nNumber;
        EXPECT_EQ(wy + 152 + 71, outlines[0].y2) << nNumber;
    }
}
