/*
 * Puts test objects behind the globals the login screens work through, and logs in over a loopback
 * connection to the scripted servers. A test calls LogIn, opens a window, sends it messages with
 * Click and Key, and reads the outcome from the servers, the recorded hooks, the core or the
 * renderer. Network replies are handled only while Pump runs the agent. SetUp saves the renderer,
 * the shell's window table and the login hooks before it changes them, and TearDown puts them back
 * once the windows are closed.
 */
#pragma once

// The login screens' tests: the build's game folder with its first scheme, a 1024 x 768 screen,
// the recording renderer, a fake core, the recorded network hooks, the login screens' hooks, and the
// login g_Login against demo servers of the test's own.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CChatFilter.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KLogin.h"
#include "Login/KUiNewPlayer.h"
#include "Login/KUiSelNativePlace.h"
#include "Login/KUiSelPlayer.h"
#include "KUiSession.h"
#include "KWndEdit.h"
#include "LaunchGlobals.h"
#include "Login/LoginScreenHooks.h"
#include "Login/LoginWindowHooks.h"
#include "NetConnectAgent.h"
#include "RecordingNetHooks.h"
#include "ScriptedServers.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "WindowScreen.h"
#include "WndManager.h"

namespace tq
{
// The MD5 hex text of the password "a".
inline const char kLoginPassword[] = "0c9669ec677a29edba9daea8a68227df";

// The first child of the window whose picture is that sprite of \spr\Ui3\selrole; null when none.
template <class T = KWndImage>
T* ChildShowing(KWndWindow* pWnd, const std::string& sprite)
{
    // The whole path must match, and T narrows the search: a button and a plain image are told
    // apart by type. The first match in child order wins.
    for (KWndWindow* pChild = pWnd ? pWnd->GetFirstChild() : nullptr; pChild; pChild = pChild->GetNextSibling())
        if (auto* pImage = dynamic_cast<T*>(pChild))
            if (std::string(pImage->GetImageFile()) == "\\spr\\Ui3\\selrole\\" + sprite)
                return pImage;
    return nullptr;
}

// The first child in child order that is a T or derived from it; null when there is none or the
// window itself is null.
template <class T>
T* FirstChildOf(KWndWindow* pWnd)
{
    for (KWndWindow* pChild = pWnd ? pWnd->GetFirstChild() : nullptr; pChild; pChild = pChild->GetNextSibling())
        if (auto* pFound = dynamic_cast<T*>(pChild))
            return pFound;
    return nullptr;
}

// Globals and two static pointers lead into the running fixture, so only one can be set up at a
// time.
class LoginScreenTest : public GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        ASSERT_TRUE(servers.Started()) << "the demo servers did not start";
        m_pSavedRenderer = g_pRepresentShell;
        g_pRepresentShell = &represent;
        g_pCoreShell = &core;
        ASSERT_TRUE(UseScreen1024x768());
        ASSERT_TRUE(g_ChatFilter.Initialize());
        ASSERT_TRUE(g_NetConnectAgent.Initialize());
        // The port is asked for after the check that the servers started, and must be set before
        // LogIn connects.
        g_uGatewayPort = servers.GatewayPort();
        s_pLoginWindowOpened = &m_nLoginWindowOpened;
        s_pBackgrounds = &m_Backgrounds;
        // Copied before the role screens register and before the login entry is replaced, so that
        // TearDown undoes both.
        m_SavedWindows.assign(g_UiShellWindows, g_UiShellWindows + UIW_COUNT);
        g_RegisterRoleScreens();
        // The login window is only counted here, not opened; a test sees the return to it as
        // m_nLoginWindowOpened going from 0 to 1.
        g_UiShellWindows[UIW_LOGIN].pfnOpen = [](int) { ++*s_pLoginWindowOpened; };
        m_SavedLoginHooks = g_LoginWindowHooks;
        g_LoginWindowHooks.pfnSetLoginBackground = [](const char* psz) { s_pBackgrounds->push_back(psz); };
    }
    void TearDown() override
    {
        // The windows go first, while the core, the renderer and the hooks still point to live
        // test objects.
        KUiSelPlayer::CloseWindow();
        KUiSelNativePlace::CloseWindow(true);
        KUiNewPlayer::CloseWindow(true);
        g_TickAllWindows();   // deletes what the closes marked
        g_ResetWindowManager();
        g_LoginWindowHooks = m_SavedLoginHooks;
        std::copy(m_SavedWindows.begin(), m_SavedWindows.end(), g_UiShellWindows);
        g_NetHooks.pfnOpenRoleSelection = nullptr;
        g_Login.ReturnToIdle();
        g_NetConnectAgent.Uninitialize();
        g_ChatFilter.Uninitialize();
        g_uGatewayPort = 6622;
        g_pCoreShell = nullptr;
        g_pRepresentShell = m_pSavedRenderer;
        GeneratedGameFolder::TearDown();
    }

    // Logs alice in with these "role" lines and account options until the login has the status.
    bool LogIn(const std::string& roles, const std::string& options, int status)
    {
        // The account line comes before the role lines that name it. Run's answer must be empty,
        // or a line of the script was refused.
        const std::string refused =
            servers.Run(std::string("account alice ") + kLoginPassword + " " + options + "\n" + roles);
        EXPECT_EQ("", refused);
        static const unsigned char kLoopback[4] = {127, 0, 0, 1};
        // The request goes out only when the connection was made; either failure returns at once,
        // without the wait.
        if (!g_Login.ConnectAndLogin(kLoopback) || !g_Login.SendLoginRequest("alice", kLoginPassword, 1))
            return false;
        return Pump([&] { return g_Login.GetStatus() == status; });
    }
    bool Pump(const std::function<bool()>& done, unsigned timeoutMs = 5000)
    {
        // The unsigned difference holds across a wrap of the tick count: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        const unsigned start = GetTickCount();
        for (;;)
        {
            // The agent runs before the condition is tested, so even a timeout of 0 handles the
            // network once.
            g_NetConnectAgent.Activate();
            if (done())
                return true;
            if (GetTickCount() - start >= timeoutMs)
                return false;
            Sleep(1);
        }
    }
    std::vector<std::vector<long long>> ConnectDialogs() const
    {
        // One entry per dialog, in the order opened, each with the call's numeric arguments.
        std::vector<std::vector<long long>> opened;
        for (const RecordedCall& call : hooks.Calls(NetHook::OpenConnectInfo))
            opened.push_back(call.n);
        return opened;
    }
    static void Click(KWndWindow* pWnd, KWndWindow* pButton, unsigned uMsg = UIMSG_BUTTON_CLICK)
    {
        // A failed assertion leaves only this method; the test itself goes on without the click.
        ASSERT_NE(pButton, nullptr);
        // The message goes straight to the window with the button as its parameter, so the
        // button's own enabled state does not stop it.
        pWnd->WndProc(uMsg, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
    static void Key(KWndWindow* pWnd, unsigned uKey) { pWnd->WndProc(WM_KEYDOWN, uKey, 0); }

    ScriptedServers servers;
    RecordingRepresentShell represent;
    FakeCoreShell core;
    RecordingNetHooks hooks;
    int m_nLoginWindowOpened = 0;
    std::vector<std::string> m_Backgrounds;

private:
    iRepresentShell* m_pSavedRenderer = nullptr;
    std::vector<KUiShellWindow> m_SavedWindows;
    KLoginWindowHooks m_SavedLoginHooks = {};
    // The hook lambdas capture nothing, so they reach the running test's counter and list through
    // these; SetUp must set them before a hook can run.
    static inline int* s_pLoginWindowOpened = nullptr;
    static inline std::vector<std::string>* s_pBackgrounds = nullptr;
};
}
