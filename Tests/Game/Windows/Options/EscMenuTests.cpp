/*
 * Checks the escape menu and the tools bar by sending their windows the messages of clicks, keys
 * and menu choices. The escape menu's tests are about order: a replaced answer of the core and
 * replaced entries of the shell's window table write into one list of events, and the tests
 * compare places in it. The tools bar's tests look at the requests the core recorded and at the
 * windows that opened or closed. The replaced functions are plain pointers without captures, so
 * what they share with a test lies in statics of this file.
 */
#include "OptionsFixture.h"

#include "GameDataCodes.h"
#include "Options/KUiESCDlg.h"
#include "Login/KUiInit.h"
#include "Login/KUiLoginBackGround.h"
#include "Options/KUiToolsControlBar.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
// What happens, in order: the core's requests (but the UI sounds) and the shell's windows closing.
std::vector<std::string>* s_pEvents = nullptr;

// UI sounds are left out so that a click's sound does not shift the places the tests compare. The
// code is matched either as the whole text or with a space behind it, as in "op 51 shown"; a bare
// prefix would also drop longer codes that begin with the same digits.
void Log(const std::string& event)
{
    if (s_pEvents && event.rfind("op " + std::to_string(COP_PLAY_UI_SOUND) + " ", 0) != 0 &&
        event != "op " + std::to_string(COP_PLAY_UI_SOUND))
        s_pEvents->push_back(event);
}

// A window of the shell's table that only says whether it is shown.
bool s_bNotebookShown = false;
}

// Adds the ordered event list to the options fixture, and helpers that put the cursor on a button
// or ask whether it is there.
class EscapeMenu : public tq::OptionsTest
{
protected:
    void SetUp() override
    {
        tq::OptionsTest::SetUp();
        s_pEvents = &events;
        // This is installed after the base set-up, so requests made while the fixture was being
        // prepared are not in the list.
        core.SetAnswer(CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
            Log("op " + std::to_string(call.n[0]));
            return 0;
        });
    }
    void TearDown() override
    {
        // The windows close while the list can still be written to. Only then is the pointer
        // cleared, after which Log ignores what the base class's clean-up causes.
        KUiInit::CloseWindow();
        KUiLoginBackGround::CloseWindow(true);
        s_pEvents = nullptr;
        tq::OptionsTest::TearDown();
    }
    KUiESCDlg* Open()
    {
        KUiESCDlg* pMenu = KUiESCDlg::OpenWindow();
        EXPECT_NE(nullptr, pMenu);
        return pMenu;
    }
    // Gives the first place of the event, or the size of the list when it is absent. An absent
    // event therefore counts as later than all the others, and a test that needs it to have
    // happened also compares the place with the size.
    size_t IndexOf(const std::string& event) const
    {
        return size_t(std::find(events.begin(), events.end(), event) - events.begin());
    }
    static void CursorOnCentreOf(KWndWindow* pWnd)
    {
        // The menu works with the cursor's screen position, so the absolute position is needed
        // here, not the one relative to the parent.
        int x = 0, y = 0, w = 0, h = 0;
        pWnd->GetAbsolutePos(&x, &y);
        pWnd->GetSize(&w, &h);
        g_SetCursorPos(x + w / 2, y + h / 2);
    }
    static bool CursorOn(KWndWindow* pWnd)
    {
        int x = 0, y = 0;
        g_GetCursorPos(&x, &y);
        return pWnd->PtInWindow(x, y) != 0;
    }

    std::vector<std::string> events;
};

TEST_F(EscapeMenu, ExitClosesTheWorldReturnsTheLoginToIdleLeavesTheGameAndOpensTheStartScreen)
{
    // The table's third function closes a window, and its argument tells destroying from hiding.
    // Leaving the game has to destroy the status window, so the two are logged under different
    // names.
    g_UiShellWindows[UIW_STATUS] = {nullptr, nullptr, [](int bDestroy) { Log(bDestroy ? "status destroyed" : "status hidden"); }};
    // Leaving the game closes the reconnect window first.
    g_UiShellWindows[UIW_RECONNECT] = {nullptr, nullptr, [](int) { Log("leave game"); }};
    KUiESCDlg* pMenu = Open();
    ASSERT_NE(nullptr, pMenu);
    Click(pMenu, pMenu->GetButton(KUiESCDlg::BTN_EXIT));

    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible());
    ASSERT_LT(IndexOf("op 1"), events.size());
    EXPECT_EQ(0u, IndexOf("op 1")) << "the core closes the world first";
    EXPECT_LT(IndexOf("op 1"), IndexOf("status destroyed"));
    EXPECT_LT(IndexOf("status destroyed"), IndexOf("leave game"));
    ASSERT_LT(IndexOf("leave game"), events.size());
    EXPECT_NE(nullptr, KUiInit::GetIfVisible()) << "the start screen is open";
    EXPECT_LT(IndexOf("leave game"), size_t(std::find(events.begin() + IndexOf("leave game"), events.end(),
                                                      "op " + std::to_string(COP_SET_OPTION)) - events.begin()))
        << "the start screen applies the options after the game was left";
}

TEST_F(EscapeMenu, OfflineAsksTheCoreBeforeTheMenuHidesAndOptionsOpenWithoutBringingItBack)
{
    KUiESCDlg* pMenu = Open();
    ASSERT_NE(nullptr, pMenu);
    // Whether the menu is still visible is noted at the moment of the request. Looking after the
    // click would not show which of the two came first.
    core.SetAnswer(CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
        Log("op " + std::to_string(call.n[0]) + (KUiESCDlg::GetIfVisible() ? " shown" : " hidden"));
        return 0;
    });
    Click(pMenu, pMenu->GetButton(KUiESCDlg::BTN_OFFLINE));
    EXPECT_EQ((std::vector<std::string>{"op 51 shown"}), events);
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible());

    pMenu = Open();
    Click(pMenu, pMenu->GetButton(KUiESCDlg::BTN_OPTIONS));
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible());
    EXPECT_NE(nullptr, KUiOptions::GetIfVisible());
    KUiOptions::CloseWindow();
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible()) << "the options window has no window to return to";
}

TEST_F(EscapeMenu, TheArrowKeysMoveTheCursorRoundTheButtonsAndEnterTakesTheOneUnderIt)
{
    KUiESCDlg* pMenu = Open();
    ASSERT_NE(nullptr, pMenu);
    // The point (1, 1) lies on no button, which is the starting state for Enter and for the first
    // Down.
    g_SetCursorPos(1, 1);
    pMenu->WndProc(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_NE(nullptr, KUiESCDlg::GetIfVisible()) << "Enter over no button does nothing";
    EXPECT_TRUE(events.empty());

    pMenu->WndProc(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(CursorOn(pMenu->GetButton(KUiESCDlg::BTN_EXIT))) << "from no button Down goes to the exit";
    // Down goes round from the exit to help, options, continue and back to the exit, so the last
    // entry checks the wrap. Up from the exit then goes the other way, to continue.
    const KUiESCDlg::BUTTON down[] = {KUiESCDlg::BTN_HELP, KUiESCDlg::BTN_OPTIONS, KUiESCDlg::BTN_CONTINUE,
                                      KUiESCDlg::BTN_EXIT};
    for (KUiESCDlg::BUTTON eNext : down)
    {
        pMenu->WndProc(WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(CursorOn(pMenu->GetButton(eNext))) << "Down to button " << eNext;
    }
    pMenu->WndProc(WM_KEYDOWN, VK_UP, 0);
    EXPECT_TRUE(CursorOn(pMenu->GetButton(KUiESCDlg::BTN_CONTINUE))) << "Up from the exit";
    // Offline can be under the cursor but has no neighbours on the ring, so an arrow key from
    // there starts again at the exit, as it does from no button.
    CursorOnCentreOf(pMenu->GetButton(KUiESCDlg::BTN_OFFLINE));
    pMenu->WndProc(WM_KEYDOWN, VK_UP, 0);
    EXPECT_TRUE(CursorOn(pMenu->GetButton(KUiESCDlg::BTN_EXIT))) << "Offline is not on the ring";

    CursorOnCentreOf(pMenu->GetButton(KUiESCDlg::BTN_CONTINUE));
    pMenu->WndProc(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible()) << "Enter continues the game";
    pMenu = Open();
    // The result 1 is part of what is checked, besides the menu closing.
    EXPECT_EQ(1, pMenu->WndProc(WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible());
}

// Adds nothing to the options fixture: these tests read the core's own record of requests and need
// no event list.
class ToolsBar : public tq::OptionsTest
{
};

TEST_F(ToolsBar, FastPkSwitchesModeTwoToZeroAndZeroToOne)
{
    for (int nMode : {2, 0, 1})
    {
        // Each pass counts its own requests, so those of the mode before are dropped.
        core.Clear();
        core.AnswerGameData(GDC_PK_MODE, [nMode](void*, intptr_t, int) { return nMode; });
        g_UiScriptHooks.pfnToggleFastPK();
        // The second number is the mode asked for: 2 gives 0, 0 gives 1 and 1 gives 0, so any mode
        // but 0 is switched to 0.
        EXPECT_EQ((std::vector<std::vector<long long>>{{0, nMode == 0 ? 1 : 0, 0}}), Operations(COP_SET_PK_MODE))
            << "mode " << nMode;
    }
}

TEST_F(ToolsBar, ThePkMenuOffersTheThreeModesAndAMenuClosedWithoutAChoiceChangesNothing)
{
    UiOpenWindow(UIW_TOOLS_CONTROL_BAR, true);
    KUiToolsControlBar* pBar = KUiToolsControlBar::GetIfVisible();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(pBar, g_UiScriptHooks.pfnGetToolsBar());
    g_UiScriptHooks.pfnShowPKModeMenu();
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Luyện công"), tq::Tcvn3(u8"Chiến đấu"), tq::Tcvn3(u8"Đồ sát")}),
              MenuItems());
    g_ClosePopupMenu();
    // The choice is sent straight to the bar, first with the value for a menu closed without one.
    // The last step sends item 2, which becomes mode 2: the item's place in the menu is the mode.
    pBar->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(0, UI_MENU_NO_ITEM));
    EXPECT_TRUE(Operations(COP_SET_PK_MODE).empty());
    pBar->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(0, 2));
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 2, 0}}), Operations(COP_SET_PK_MODE));
}

TEST_F(ToolsBar, ItsButtonsOpenAWindowThatIsClosedAndCloseOneThatIsOpen)
{
    s_bNotebookShown = false;
    // The three functions tell whether the window is shown, show it and close it. Together they
    // keep one flag, so the second click finds the state the first one left.
    g_UiShellWindows[UIW_TASK_NOTE] = {[] { return s_bNotebookShown ? 1 : 0; },
                                       [](int bShow) { s_bNotebookShown = bShow != 0; },
                                       [](int) { s_bNotebookShown = false; }};
    KUiToolsControlBar* pBar = KUiToolsControlBar::OpenWindow();
    ASSERT_NE(nullptr, pBar);
    Click(pBar, pBar->GetButton(KUiToolsControlBar::BTN_SUPPORT));
    EXPECT_TRUE(s_bNotebookShown);
    Click(pBar, pBar->GetButton(KUiToolsControlBar::BTN_SUPPORT));
    EXPECT_FALSE(s_bNotebookShown);

    Click(pBar, pBar->GetButton(KUiToolsControlBar::BTN_OPTIONS));
    EXPECT_NE(nullptr, KUiESCDlg::GetIfVisible()) << "the tools bar's options button is the escape menu";
    Click(pBar, pBar->GetButton(KUiToolsControlBar::BTN_OPTIONS));
    EXPECT_EQ(nullptr, KUiESCDlg::GetIfVisible());
}
