#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KRepresentShell2.h"
#include "MainWindow.h"
#include "TrayIcon.h"
#include "UiShell.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
// Adds nothing to the generated game folder; it gives the tests below their suite name.
class ShellDevice : public tq::GeneratedGameFolder
{
};
}

// The start of the client on the build's game folder: the 2D renderer on a window, the interface
// started, the start screen's turn, the game entered, and the world painted behind the interface.
TEST_F(ShellDevice, TheInterfaceStartsAndEntersTheGameOnTheSoftwareRenderer)
{
    tq::MainWindow window(800, 600);
    iRepresentShell* pShell = Prax_CreateRepresentShell2();
    ASSERT_NE(nullptr, pShell);
    ASSERT_TRUE(pShell->Create(800, 600, false, 0));
    g_pRepresentShell = pShell;
    UiSetScreenSize(800, 600);

    ASSERT_EQ(1, UiInit());
    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    UiPaint(0);
    UiStart();
    EXPECT_EQ(UIS_FRONT_SCREENS, UiGetState());
    EXPECT_EQ(1, UiActivate());

    UiStartGame();
    EXPECT_EQ(UIS_IN_GAME, UiGetState());
    UiPaint(1);
    // UiPaint ran twice with this core in place, but the call before the game was entered painted
    // no world, so the count is one.
    EXPECT_EQ(1u, core.Calls(tq::CoreShellSlot::PaintScene).size()) << "the world is painted behind the windows";

    UiPlaySoundByIndex(2);
    const auto sounds = core.Calls(tq::CoreShellSlot::OperationRequest);
    // Exactly one request also shows that starting up and entering the game sent none to this
    // core.
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ(COP_PLAY_UI_SOUND, sounds[0].n[0]);
    EXPECT_STREQ("\\sound\\ui\\over.wav", reinterpret_cast<const char*>(sounds[0].n[1]))
        << "the game folder's sound list was loaded";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(TQ_GAME_DIR "/sound/ui/over.wav"));

    // The shell shuts down while core and renderer are still set. The pointers are cleared before
    // Release, so no global is left pointing at a released renderer.
    UiShutdown();
    EXPECT_EQ(UIS_STOPPED, UiGetState());
    g_pCoreShell = nullptr;
    g_pRepresentShell = nullptr;
    pShell->Release();
}

namespace
{
NOTIFYICONDATAA s_LastIcon;
DWORD s_uLastIconMessage;
BOOL WINAPI RecordIcon(DWORD dwMessage, NOTIFYICONDATAA* pData)
{
    s_uLastIconMessage = dwMessage;
    // Copies the structure, because the caller's data need not outlive the call, and then passes
    // the request on to Windows. The checks read this copy, so they hold even where Windows
    // reports failure for lack of a tray.
    s_LastIcon = *pData;
    return Shell_NotifyIconA(dwMessage, pData);
}
}

// The controller's commands hide the window into the tray and bring it back, whether or not the
// desktop has a tray.
TEST_F(ShellDevice, TheTrayIconHidesAndShowsTheMainWindow)
{
    tq::MainWindow window(320, 200);
    ShowWindow(window.Handle(), SW_SHOW);
    g_pfnShellNotifyIcon = &RecordIcon;
    g_SetTrayIcon(true, "bob");
    // Lets the waiting window messages run before the window's state is read.
    tq::MainWindow::Pump();
    EXPECT_FALSE(IsWindowVisible(window.Handle()));
    EXPECT_TRUE(g_IsInTray());
    EXPECT_EQ(DWORD(NIM_ADD), s_uLastIconMessage);
    EXPECT_EQ(window.Handle(), s_LastIcon.hWnd);
    EXPECT_EQ(1092u, s_LastIcon.uID);
    EXPECT_EQ(1093u, s_LastIcon.uCallbackMessage);
    EXPECT_STREQ("bob", s_LastIcon.szTip);

    g_SetTrayIcon(false, "");
    tq::MainWindow::Pump();
    EXPECT_TRUE(IsWindowVisible(window.Handle()));
    EXPECT_FALSE(IsIconic(window.Handle()));
    EXPECT_EQ(DWORD(NIM_DELETE), s_uLastIconMessage);
    EXPECT_STREQ("Sarnoth", s_LastIcon.szTip) << "the default tip";
    // The pointer is process-wide, so the real function goes back in for later code.
    g_pfnShellNotifyIcon = &Shell_NotifyIconA;
}
