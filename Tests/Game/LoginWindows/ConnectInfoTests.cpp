/*
 * Puts statuses and results straight into g_Login and checks how the connection dialog reacts. The
 * dialog takes them up on the next Tick, so a test sets the state, ticks, and then reads the text
 * number and the wait value. What happens when the dialog ends is read from the hook lines that
 * TakeCalls hands out and clears.
 */
#include "LoginWindowsFixture.h"

#include "Login/KUiConnectInfo.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
using ConnectInfoTest = LoginWindowsTest;

// Reads the expected text from the theme's own setting file, so the tests hold for whatever
// wording it has. A missing key gives an empty string.
std::string InfoText(int nText)
{
    KIniFile* pSetting = g_UiSession.GetSettingFile();
    char text[64] = {};
    pSetting->GetString("InfoString", std::to_string(nText).c_str(), "", text, sizeof text);
    return text;
}

// Hands Return straight to the dialog, past the window manager and its focus. A dialog must be
// visible, since the pointer is used unchecked.
void Confirm()
{
    KUiConnectInfo::GetIfVisible()->WndProc(WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(ConnectInfoTest, EachResultShowsItsTextAndConfirmingLeadsToItsEnding)
{
    // Each row gives the result, the text shown, the wait value and the hook line after Return.
    // Endings 1001 and 1002 both lead to "login", 1000 to the start screen and 1004 to the new
    // role window.
    const struct
    {
        int result, text, ending;
        const char* confirmed;
    } cases[] = {
        {1, 2, 1001, "login"},   {2, 3, 1001, "login"},  {3, 4, 1001, "login"},    {4, 5, 1002, "login"},
        {5, 30, 1002, "login"},  {6, 6, 1002, "login"},  {7, 7, 1004, "new role 5"}, {8, 12, 1001, "login"},
        {9, 14, 1000, "start 0 0"}, {14, 19, 1002, "login"}, {15, 45, 1002, "login"}, {16, 50, 1002, "login"},
        {17, 51, 1001, "login"},
    };
    for (const auto& c : cases)
    {
        // The last argument comes back in the row for result 7: the 5 given here is the 5 of "new
        // role 5".
        KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_ROLE_LIST, 5);
        Status(LOGIN_STATUS_ACCOUNT_SENT);
        Result(c.result);
        Tick(20);
        KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
        ASSERT_NE(nullptr, pDialog);
        EXPECT_EQ(c.text, pDialog->GetTextNumber()) << "result " << c.result;
        EXPECT_EQ(InfoText(c.text), pDialog->GetInfoText()) << "result " << c.result;
        EXPECT_EQ(c.ending, pDialog->GetWaitValue()) << "result " << c.result;
        // Drops the lines logged so far, so the comparison after Confirm sees just what confirming
        // caused.
        TakeCalls();
        Confirm();
        EXPECT_EQ(std::vector<std::string>{c.confirmed}, TakeCalls()) << "result " << c.result;
        EXPECT_EQ(nullptr, KUiConnectInfo::GetIfVisible()) << "result " << c.result;
    }
}

TEST_F(ConnectInfoTest, ResultsThatInformKeepTheDialogWaiting)
{
    KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_ROLE_LIST, 0);
    Status(LOGIN_STATUS_ACCOUNT_OK);
    Result(LOGIN_RESULT_ACCOUNT_OK);
    Tick(20);
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(10, pDialog->GetTextNumber());
    // The wait value is still the status given to OpenWindow and not an ending, so reaching that
    // status closes the dialog without a key press.
    EXPECT_EQ(LOGIN_STATUS_ROLE_LIST, pDialog->GetWaitValue());
    Status(LOGIN_STATUS_ROLE_LIST);
    Tick(20);
    EXPECT_EQ(std::vector<std::string>{"roles"}, TakeCalls());
    EXPECT_EQ(nullptr, KUiConnectInfo::GetIfVisible());
}

TEST_F(ConnectInfoTest, AStatusStalledFor120SecondsEndsTheLogin)
{
    KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_ROLE_LIST, 0);
    Status(LOGIN_STATUS_ACCOUNT_SENT);
    // The stall time runs from this tick, the first to see the new status. CONNECT_STALL_MS - 1
    // more is therefore one millisecond short, and the Tick(1) below completes it.
    Tick(20);
    Tick(CONNECT_STALL_MS - 1);
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(1, pDialog->GetTextNumber()) << "still waiting one millisecond before the watch";
    Tick(1);
    EXPECT_EQ(4, pDialog->GetTextNumber());
    EXPECT_EQ(CONNECT_END_LOGIN, pDialog->GetWaitValue());
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus()) << "the watch returned the login to idle";
}

TEST_F(ConnectInfoTest, ReachingTheGameStartsItOnceAndEnteringShowsNoButton)
{
    KUiConnectInfo::OpenWindow(11, LOGIN_STATUS_IN_GAME, 0);
    Status(LOGIN_STATUS_GAME_CONNECTED);
    Tick(20);
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    TakeCalls();
    Confirm();
    EXPECT_TRUE(TakeCalls().empty()) << "no button while entering the game";
    Status(LOGIN_STATUS_IN_GAME);
    Tick(20);
    // A second tick in the same status would log a second "start game" if the dialog started the
    // game on every tick.
    Tick(20);
    EXPECT_EQ(std::vector<std::string>{"start game"}, TakeCalls());
}

TEST_F(ConnectInfoTest, ConfirmIsIgnoredWhileAnAutomaticLoginConnects)
{
    KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_IN_GAME, 0);
    Status(LOGIN_STATUS_AUTO_CONNECTING);
    // No Tick comes before the key, so the refusal has to hold as soon as the status is set.
    Confirm();
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_NE(nullptr, KUiConnectInfo::GetIfVisible());
}

TEST_F(ConnectInfoTest, TheTextIsCentredAndItsHighlightMoves)
{
    KUiConnectInfo::OpenWindow(15, CONNECT_END_BACK_TO_LOGIN, 0);
    m_Represent.Clear();
    g_PaintAllWindows();
    const std::string text = InfoText(15);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(2u, m_Represent.Log().OfSlot(4).size()) << "the highlighted first character, then the rest";
    // With the highlight on the first character the text is drawn in two pieces. One step later
    // there are three: the character before, the highlighted one and the rest.
    Tick(100);
    m_Represent.Clear();
    g_PaintAllWindows();
    EXPECT_EQ(3u, m_Represent.Log().OfSlot(4).size()) << "after one interval the highlight is on the second character";
}
}
