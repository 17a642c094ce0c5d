/*
 * Takes the reconnect window through its attempts on the fake clock. A test puts the outcome of an
 * attempt into g_Login, lets a short Tick show it to the window, and then ticks through the wait
 * until the next attempt. Failures are first silent, then counted and shown. A locked account, a
 * return to the game or a stall ends the attempt in its own way.
 */
#include "LoginWindowsFixture.h"

#include "Login/KReconnectWnd.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
using ReconnectTest = LoginWindowsTest;

// The reconnect window's attempt fails: the automatic login ended idle without a result of note.
void FailAttempt()
{
    // Both values are needed, and neither has an effect until the next Tick, when the window looks
    // at the login again.
    KLoginTestAccess::SetStatus(g_Login, LOGIN_STATUS_IDLE);
    KLoginTestAccess::SetResult(g_Login, LOGIN_RESULT_GATEWAY_FAILED);
}

// Searches for a part of the line, because the logged lines start with "info " and the box texts
// contain changing numbers.
bool Shows(const std::vector<std::string>& calls, const std::string& part)
{
    for (const std::string& call : calls)
        if (call.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(ReconnectTest, ThreeSilentAttemptsTenSecondsApartThenTheFailureText)
{
    ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
    KReconnectWnd* pWnd = KReconnectWnd::GetInstance();
    Tick(1000);   // the first attempt after one second
    for (int failure = 1; failure <= 3; ++failure)
    {
        EXPECT_FALSE(pWnd->IsWaiting()) << "attempt " << failure << " runs";
        FailAttempt();
        // This tick notices the failure and starts the wait at its full length, so ticking by
        // exactly that length afterwards starts the next attempt.
        Tick(20);
        ASSERT_TRUE(pWnd->IsWaiting());
        EXPECT_EQ(RECONNECT_SILENT_WAIT_MS, pWnd->GetCountdown()) << "failure " << failure;
        EXPECT_FALSE(Shows(TakeCalls(), "info")) << "failure " << failure << " is silent";
        Tick(RECONNECT_SILENT_WAIT_MS);
    }
    // The three silent attempts are not counted, so the fourth one is number 1. Its failure is the
    // first to show a message and to use the longer wait.
    EXPECT_EQ(1, pWnd->GetAttemptCount()) << "the first counted attempt";
    FailAttempt();
    Tick(20);
    EXPECT_EQ(RECONNECT_WAIT_MS, pWnd->GetCountdown());
    EXPECT_TRUE(Shows(TakeCalls(), tq::Tcvn3(u8"Kết nối thất bại")));
    Tick(1000);
    EXPECT_TRUE(Shows(TakeCalls(), tq::Tcvn3(u8"Tiến hành kết nối lại sau ")));
}

TEST_F(ReconnectTest, TheBoxComesAgainWithItsSoundOnlyWhenItsTextChanges)
{
    // With no hidden attempts the very first failure is counted and shown, which spares the tests
    // the silent phase.
    g_UiSession.GetSettingFile()->WriteInteger("Main", "AutoReconnectHideTimes", 0);
    ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
    Tick(1000);
    FailAttempt();
    Tick(20);
    TakeCalls();
    Tick(20);   // 29.98 seconds left: the box says 30
    std::vector<std::string> shown = TakeCalls();
    ASSERT_EQ(1u, shown.size());
    // Ten ticks take the countdown from 29.98 to 29.78 seconds. The box rounds up, so it still
    // says 30; a second later 28.78 gives 29.
    for (int tick = 0; tick < 10; ++tick)
        Tick(20);
    EXPECT_TRUE(TakeCalls().empty()) << "the same text is not shown again on every tick";
    Tick(1000);
    shown = TakeCalls();
    ASSERT_EQ(1u, shown.size()) << "a second later";
    EXPECT_NE(std::string::npos, shown[0].find("29"));
    KReconnectWnd::CloseWindow(false);
}

TEST_F(ReconnectTest, After12CountedAttemptsAMinutesPauseAndTheCountStartsAgain)
{
    g_UiSession.GetSettingFile()->WriteInteger("Main", "AutoReconnectHideTimes", 0);
    ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
    KReconnectWnd* pWnd = KReconnectWnd::GetInstance();
    Tick(1000);
    for (int attempt = 1; attempt <= 12; ++attempt)
    {
        EXPECT_EQ(attempt, pWnd->GetAttemptCount());
        FailAttempt();
        Tick(20);
        // After the twelfth failure the pause comes on top of this wait and does not replace it:
        // the countdown is at its full length once the loop ends.
        Tick(RECONNECT_WAIT_MS);
    }
    EXPECT_TRUE(pWnd->IsWaiting());
    EXPECT_EQ(RECONNECT_PAUSE_MS, pWnd->GetCountdown());
    // The count is already back to 0 during the pause, so the attempt after it is number 1 again.
    EXPECT_EQ(0, pWnd->GetAttemptCount());
    Tick(RECONNECT_PAUSE_MS);
    EXPECT_EQ(1, pWnd->GetAttemptCount());
    EXPECT_FALSE(pWnd->IsWaiting());
}

TEST_F(ReconnectTest, ALockedAccountStopsForGood)
{
    // Each pass opens a new window, which works because the previous pass closed its own through
    // the box result.
    for (int result : {LOGIN_RESULT_ACCOUNT_CODE_5, LOGIN_RESULT_ACCOUNT_CODE_11})
    {
        ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
        KReconnectWnd* pWnd = KReconnectWnd::GetInstance();
        Tick(1000);
        Status(LOGIN_STATUS_IDLE);
        Result(result);
        Tick(20);
        EXPECT_TRUE(pWnd->IsStopped());
        EXPECT_TRUE(Shows(TakeCalls(), tq::Tcvn3(u8"Tài khoản này đã bị khóa")));
        // Even the longest wait must bring neither a new attempt nor a new message once the window
        // has stopped.
        Tick(RECONNECT_PAUSE_MS);
        EXPECT_TRUE(TakeCalls().empty()) << "nothing more once stopped";
        pWnd->WndProc(UIMSG_REQUEST_RESULT, 0, 1);   // the box closed
        EXPECT_FALSE(KReconnectWnd::IsOpen());
        EXPECT_EQ((std::vector<std::string>{"leave game", "start 1 0"}), TakeCalls());
    }
}

TEST_F(ReconnectTest, EnteringTheGameAgainClosesTheWindow)
{
    ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
    Tick(1000);
    Status(LOGIN_STATUS_IN_GAME);
    Tick(20);
    EXPECT_FALSE(KReconnectWnd::IsOpen());
    // The order matters: the message box is closed before the game resumes.
    EXPECT_EQ((std::vector<std::string>{"close info", "resume"}), TakeCalls());
}

TEST_F(ReconnectTest, AnAttemptStalledFor120SecondsIsGivenUp)
{
    ASSERT_TRUE(KReconnectWnd::OpenWindow(12));
    Tick(1000);
    Status(LOGIN_STATUS_ACCOUNT_SENT);
    // One tick is enough here, so the stall time already runs from the start of the attempt, and
    // the status change first seen in this tick does not restart it.
    Tick(RECONNECT_STALL_MS);
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus());
    EXPECT_EQ(LOGIN_RESULT_TIMEOUT, g_Login.TakeResult());
    KReconnectWnd::CloseWindow(false);
}

TEST_F(ReconnectTest, RefusedWhileALoginScreenIsVisible)
{
    // The hook is changed for this test alone; the fixture's TearDown puts the saved hooks back.
    g_LoginWindowHooks.pfnIsStartScreenVisible = [] { return 1; };
    EXPECT_FALSE(KReconnectWnd::OpenWindow(12));
    EXPECT_FALSE(KReconnectWnd::IsOpen());
}
}
