/*
 * Drives the UI shell from stopped to the front screens, into the game and back, and compares the
 * log of window actions it leaves behind. TakeHooks() returns the lines logged since it was last
 * called, so a test empties the log before the step it wants to examine. Later tests cover a lost
 * link, the closing of windows by Escape and by a tear-down, and script text arriving through
 * WM_COPYDATA. The shell state and g_UiSession are global, so the steps inside a test build on the
 * ones before them.
 */
#include <windows.h>

#include <algorithm>

#include "CoreOperations.h"
#include "NetConnectAgent.h"
#include "NetHooks.h"
#include "ShellFixture.h"
#include "TestSupport.h"

using shell::Destroy;
using shell::Hide;
using shell::Open;

namespace
{
// Matches a whole log line at any position, for checks where the order does not matter.
bool Has(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}
}

TEST_F(ShellTest, TheStateGoesFromStoppedToTheFrontScreensIntoTheGameAndBack)
{
    ASSERT_EQ(1, UiInit());
    EXPECT_EQ(UIS_STOPPED, UiGetState());
    EXPECT_EQ(0, UiActivate()) << "a stopped UI ends the main loop";
    EXPECT_TRUE(UiIsIdle());
    EXPECT_TRUE(g_NetHooks.pfnEnterGame && g_NetHooks.pfnServerSwitched && g_NetHooks.pfnEnableGameSpaceInput &&
                g_NetHooks.pfnSetUserName)
        << "the UI fills the connection agent's hooks it owns";
    EXPECT_EQ(std::vector<std::string>{Open(UIW_LOGIN_BACKGROUND, 1)}, TakeHooks());

    EXPECT_EQ(1, UiStart()) << "the start screen opened";
    EXPECT_EQ(std::vector<std::string>{Open(UIW_INIT, 3)}, TakeHooks()) << "with the title music and its sound";
    EXPECT_EQ(UIS_FRONT_SCREENS, UiGetState());
    EXPECT_EQ(1, UiActivate());
    EXPECT_FALSE(UiIsScriptEnabled());

    UiStartGame();
    EXPECT_EQ(UIS_IN_GAME, UiGetState());
    EXPECT_TRUE(UiIsScriptEnabled());
    // Kept in a variable, because a second TakeHooks() would find the log already emptied.
    const std::vector<std::string> entered = TakeHooks();
    const std::vector<std::string> bars = {Open(UIW_PLAYER_CONTROL_BAR, 1), Open(UIW_PLAYER_BAR, 1),
                                           Open(UIW_SYS_MSG_CENTRE, 1),     Open(UIW_HEADER_CONTROL_BAR, 1),
                                           Open(UIW_TOOLS_CONTROL_BAR, 1),  Open(UIW_NEWS_MESSAGE, 1),
                                           Open(UIW_NEWS_MESSAGE2, 1)};
    // Ends the test when fewer than seven lines were logged, since entered.end() - bars.size()
    // would then point before the first one.
    ASSERT_GE(entered.size(), bars.size());
    EXPECT_EQ(bars, std::vector<std::string>(entered.end() - bars.size(), entered.end()))
        << "the in-game bars open in order after the login windows closed";
    ASSERT_GE(entered.size(), 2u);
    EXPECT_EQ("stop title music", entered[0]) << "the title music ends with the front screens";
    EXPECT_EQ(Destroy(UIW_LOGIN), entered[1]);
    EXPECT_TRUE(Has(entered, Destroy(UIW_LOGIN_BACKGROUND)));

    // The -1 does not hold the shell back: the state still returns to the front screens and
    // scripts are switched off.
    EXPECT_EQ(-1, UiLeaveGame()) << "no event window answers ExitGame()";
    EXPECT_EQ(UIS_FRONT_SCREENS, UiGetState());
    EXPECT_FALSE(UiIsScriptEnabled());
    const std::vector<std::string> left = TakeHooks();
    EXPECT_TRUE(Has(left, Destroy(UIW_PLAYER_BAR)) && Has(left, Open(UIW_LOGIN_BACKGROUND, 1)));

    EXPECT_EQ(1, UiEndSession());
    EXPECT_EQ(UIS_STOPPED, UiGetState());
    EXPECT_EQ(0, UiActivate()) << "the application ends at the next logic frame";
}

// Taking the log between the two calls shows that UiShutdown() logs its own stop line, not the one
// left by UiOnEnterGame().
TEST_F(ShellTest, TheTitleMusicStopsOnAnAutomaticEntryAndAtExit)
{
    UiOnEnterGame(1);
    EXPECT_TRUE(Has(TakeHooks(), "stop title music"));
    UiShutdown();
    EXPECT_TRUE(Has(TakeHooks(), "stop title music"));
}

TEST_F(ShellTest, WithoutAStartScreenUiStartReportsFailure)
{
    g_UiShellWindows[UIW_INIT] = {};
    EXPECT_EQ(0, UiStart());
    // The state moves on although the result is 0, so a failed start must not be read as a shell
    // that is still stopped.
    EXPECT_EQ(UIS_FRONT_SCREENS, UiGetState());
}

TEST_F(ShellTest, EndingTheSessionStopsEvenWhenTheSettingsCannotBeSaved)
{
    ASSERT_EQ(1, UiInit());
    UiStart();
    UiStartGame();
    // A user must be set first, because the configuration file lies in that user's folder.
    g_UiSession.SetUserName("bob");
    // A folder where the user configuration should be written makes the save fail.
    Write("UserData\\bob\\UiConfig.ini\\x", "");
    // Drops boxes shown earlier, so that the single box counted below belongs to UiEndSession().
    tq::TakeShownBoxes();
    EXPECT_EQ(0, UiEndSession());
    EXPECT_EQ(UIS_STOPPED, UiGetState()) << "Exit ends the program although the save failed";
    const auto boxes = tq::TakeShownBoxes();
    ASSERT_EQ(1u, boxes.size()) << "the player is told";
    EXPECT_NE(std::string::npos, boxes[0].text.find("could not be saved"));
}

TEST_F(ShellTest, ALostLinkInTheGameOpensTheReconnectCountdown)
{
    UiStart();
    UiStartGame();
    Show(UIW_ITEM);
    TakeHooks();
    core.Clear();
    // UiActivate() consumes this flag: it finds 1, handles the loss and sets it back to 0.
    g_bNetLinkLost = 1;
    EXPECT_EQ(1, UiActivate());
    EXPECT_EQ(0, g_bNetLinkLost.load());
    ASSERT_EQ(1u, Requests().size());
    EXPECT_EQ(COP_CLOSE_SUBWORLDS, Requests()[0].n[0]);
    const std::vector<std::string> log = TakeHooks();
    EXPECT_TRUE(Has(log, Hide(UIW_ITEM))) << "the game windows close";
    EXPECT_EQ(Open(UIW_RECONNECT, 1), log.back());

    g_bNetLinkLost = 1;
    EXPECT_EQ(1, UiActivate());
    EXPECT_TRUE(TakeHooks().empty()) << "a second loss while the countdown runs goes to the login";
}

TEST_F(ShellTest, EscapeWithNothingOpenChangesNothing)
{
    // Both modes leave Escape nothing to do even with the small map shown, so the result is false
    // and the mode stays. Mode 2, in the test of the large map, is set to 0 instead.
    for (int nMode : {0, -1})
    {
        shell::MapMode() = nMode;
        Show(UIW_MINI_MAP);
        EXPECT_FALSE(UiCloseAllWindows(false)) << "map mode " << nMode;
        EXPECT_TRUE(TakeHooks().empty());
        EXPECT_EQ(nMode, shell::MapMode());
    }
}

TEST_F(ShellTest, EscapeClosesTheExtraBagAloneFirstThenTheGameWindowsInOrder)
{
    Show(UIW_EXPAND_ITEM);
    Show(UIW_ITEM);
    EXPECT_TRUE(UiCloseAllWindows(false));
    EXPECT_EQ(std::vector<std::string>{Hide(UIW_EXPAND_ITEM)}, TakeHooks());
    EXPECT_TRUE(shell::Shown().count(UIW_ITEM));

    EXPECT_TRUE(UiCloseAllWindows(false));
    const std::vector<std::string> log = TakeHooks();
    // The sweep also logs windows that were not shown: the test left just the item window open,
    // yet 47 lines appear. A window added to the sweep or taken out of it changes this number. The
    // check also protects the reads of the first three lines.
    ASSERT_EQ(47u, log.size());
    EXPECT_EQ((std::vector<std::string>{Hide(UIW_FACE_SELECTOR), Hide(UIW_STATUS), Hide(UIW_ITEM)}),
              std::vector<std::string>(log.begin(), log.begin() + 3));
    EXPECT_TRUE(Has(log, Destroy(UIW_TEAM_MANAGE)) && Has(log, Destroy(UIW_TONG_MANAGER)) &&
                Has(log, Hide(UIW_RANK_DATA)))
        << "some windows are always destroyed, the battle scores always only hidden";
    EXPECT_EQ(Hide(UIW_TONG_SKILL), log.back());
    EXPECT_FALSE(UiCloseAllWindows(false)) << "nothing left open";
}

TEST_F(ShellTest, EscapeWithALargeMapReturnsToTheSmallMap)
{
    Show(UIW_MINI_MAP);
    shell::MapMode() = 2;
    EXPECT_TRUE(UiCloseAllWindows(false));
    EXPECT_EQ(0, shell::MapMode());
}

TEST_F(ShellTest, TheTearDownClosesTheBarsAndEveryMapWindow)
{
    // Starts from the small map, so the 5 found at the end must come from the tear-down itself.
    shell::MapMode() = 0;
    EXPECT_TRUE(UiCloseAllWindows(true));
    const std::vector<std::string> log = TakeHooks();
    ASSERT_GT(log.size(), 12u);
    EXPECT_EQ((std::vector<std::string>{Destroy(UIW_MSG_SEL), Hide(UIW_TRADE), Destroy(UIW_PLAYER_BAR)}),
              std::vector<std::string>(log.begin(), log.begin() + 3));
    EXPECT_EQ("map 5", log[10]) << "after the message centre";
    EXPECT_EQ(5, shell::MapMode()) << "the closed map windows stay closed";
    // UIW_STATUS is destroyed here, while the Escape sweep merely hides it.
    EXPECT_TRUE(Has(log, Destroy(UIW_TEAM_MANAGE)) && Has(log, Destroy(UIW_STATUS)));
}

namespace
{
// Outlives a single test, so the test that uses it clears it first.
std::vector<std::string> s_RunScripts;
int RunScript(const char* pszLine)
{
    s_RunScripts.push_back(pszLine);
    return 1;
}

// A message-only window has a real handle without being visible, and the system class STATIC needs
// no registration.
HWND MessageWindow()
{
    return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Passes the sender and the data in the two parameters as WM_COPYDATA defines them. The receiver
// learns the length from uSize, whatever pData really holds, which lets a test leave out the
// terminating zero.
void Copy(HWND hSender, const char* pData, DWORD uSize)
{
    COPYDATASTRUCT data = {};
    data.cbData = uSize;
    data.lpData = const_cast<char*>(pData);
    UiProcessInput(WM_COPYDATA, reinterpret_cast<std::uintptr_t>(hSender), reinterpret_cast<std::intptr_t>(&data));
}
}

// Tries one line with a single condition broken at a time: scripts off, no terminating zero, a
// size of 0, an unregistered sender. The last call meets them all and runs the line once.
TEST_F(ShellTest, CopiedScriptRunsOnlyTerminatedFromARegisteredWindowWhileScriptsAreOn)
{
    s_RunScripts.clear();
    g_pfnExecuteUiScript = &RunScript;
    HWND hAddin = MessageWindow();
    HWND hStranger = MessageWindow();
    g_UiSession.RegisterEvent("addin", hAddin);
    const char line[] = "Say(\"hi\")";

    Copy(hAddin, line, sizeof line);
    EXPECT_TRUE(s_RunScripts.empty()) << "scripts are off at the front screens";

    UiStart();
    UiStartGame();
    // The array holds nine characters and a zero, so sizeof line is 10 and this call announces 9
    // bytes.
    Copy(hAddin, line, sizeof line - 1);
    EXPECT_TRUE(s_RunScripts.empty()) << "a text without its terminating zero is ignored";
    Copy(hAddin, line, 0);
    Copy(hStranger, line, sizeof line);
    EXPECT_TRUE(s_RunScripts.empty()) << "a window outside the event register cannot run script";
    Copy(hAddin, line, sizeof line);
    EXPECT_EQ(std::vector<std::string>{line}, s_RunScripts);

    // The register and the script hook are global, so the handle is taken out before its window is
    // destroyed.
    g_UiSession.UnregisterEvent("addin", hAddin);
    g_pfnExecuteUiScript = nullptr;
    DestroyWindow(hAddin);
    DestroyWindow(hStranger);
}
