/*
 * Runs the loading window on the fake clock and checks when it closes and what it reports to the
 * fake core. In mode 1 it counts steps up to the frame count of its effect sprite and then reports
 * once; in mode 2 it closes on the first tick and reports nothing.
 */
#include "LoginWindowsFixture.h"

#include <cstring>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "KClientCallback.h"
#include "UiShellWindows.h"
#include "Login/KUiProgressBarLoading.h"
#include "UiMessages.h"

namespace
{
using LoadingTest = LoginWindowsTest;

std::string Percent()
{
    char text[16] = {};
    KUiProgressBarLoading::GetIfVisible()->GetPercentText(text, sizeof text);
    return text;
}

// Returns a count and not a flag, so a report sent twice fails the tests too. The size check comes
// first because other operation requests may carry fewer numbers.
int LoadingFinished(const tq::FakeCoreShell& core)
{
    int n = 0;
    for (const auto& call : core.Calls(tq::CoreShellSlot::OperationRequest))
        n += call.n.size() > 1 && call.n[0] == COP_LOADING_FINISHED && call.n[1] == 1;
    return n;
}

TEST_F(LoadingTest, TheRunEndsWhenTheStepsReachTheEffectsFramesAndTellsTheCore)
{
    // With 130 frames the run has 130 steps, so step 65 is exactly the 50% checked below.
    m_Represent.AddSprite("\\spr\\Ui3\\loading\\loading.spr", 130, 32, 32);
    KUiProgressBarLoading::OpenWindow(1);
    while (KUiProgressBarLoading::GetIfVisible() && KUiProgressBarLoading::GetIfVisible()->GetStep() < 65)
        Tick(20);
    ASSERT_NE(nullptr, KUiProgressBarLoading::GetIfVisible());
    EXPECT_EQ("50%", Percent());
    // The limit of 400 ticks, 8 seconds of fake time, turns a run that does not end into a failed
    // check instead of an endless loop.
    for (int i = 0; i < 400 && KUiProgressBarLoading::GetIfVisible(); ++i)
        Tick(20);
    EXPECT_EQ(nullptr, KUiProgressBarLoading::GetIfVisible());
    EXPECT_EQ(1, LoadingFinished(m_Core));
}

TEST_F(LoadingTest, TheCoresLoadingNotificationOpensTheWindowInItsMode)
{
    // LoginWindowsStart changes the global window table, so a copy is kept and put back at the
    // end, where the notification handler is cleared as well. Without that, later tests would
    // start with these registrations.
    KUiShellWindow windows[UIW_COUNT];
    std::memcpy(windows, g_UiShellWindows, sizeof windows);
    LoginWindowsStart();
    g_DispatchCoreNotify(CORENOTIFY_LOADING, 1, 0);
    EXPECT_NE(nullptr, KUiProgressBarLoading::GetIfVisible());
    // Closed here so that the check after the mode 2 notification cannot be met by the window left
    // from mode 1.
    KUiProgressBarLoading::CloseWindow();
    g_DispatchCoreNotify(CORENOTIFY_LOADING, 2, 0);
    Tick(20);
    EXPECT_EQ(nullptr, KUiProgressBarLoading::GetIfVisible()) << "mode 2 closes at once";
    g_SetCoreNotifyHandler(CORENOTIFY_LOADING, nullptr);
    std::memcpy(g_UiShellWindows, windows, sizeof windows);
}

TEST_F(LoadingTest, Mode2ClosesAtOnceWithoutTellingTheCore)
{
    KUiProgressBarLoading::OpenWindow(2);
    Tick(20);
    EXPECT_EQ(nullptr, KUiProgressBarLoading::GetIfVisible());
    EXPECT_EQ(0, LoadingFinished(m_Core));
}

TEST_F(LoadingTest, AMissingEffectSpriteStillEndsTheRun)
{
    // The renderer knows no sprite: the effect has no frames.
    KUiProgressBarLoading::OpenWindow(1);
    for (int i = 0; i < 400 && KUiProgressBarLoading::GetIfVisible(); ++i)
        Tick(20);
    EXPECT_EQ(nullptr, KUiProgressBarLoading::GetIfVisible());
    EXPECT_EQ(1, LoadingFinished(m_Core));
}

TEST_F(LoadingTest, ClicksDoNotReachTheWindowsBelow)
{
    KUiProgressBarLoading* pWnd = KUiProgressBarLoading::OpenWindow(1);
    // A return of 1 marks the message as handled, which keeps it from being passed on to a window
    // underneath.
    EXPECT_EQ(1, pWnd->WndProc(WM_LBUTTONDOWN, 0, 0));
    EXPECT_EQ(1, pWnd->WndProc(WM_MOUSEMOVE, 0, 0));
    KUiProgressBarLoading::CloseWindow();
}
}
