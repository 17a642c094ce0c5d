#pragma once

// The login windows on the generated game folder: the theme of its setting file, the recording
// renderer, a fake core and UI clock, the login object reset, and every call of the windows into
// g_LoginWindowHooks logged as a line ("login", "start 0 0", "info <text>", ...), and the common
// settings file in memory.
#include "RecordingRepresentShell.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppShells.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KIniFile.h"
#include "Login/KReconnectWnd.h"
#include "Login/KUiConnectInfo.h"
#include "Login/KUiInit.h"
#include "Login/KUiLogin.h"
#include "Login/KUiLoginBackGround.h"
#include "Login/KUiProgressBarLoading.h"
#include "KLogin.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "LoginAccess.h"
#include "Login/LoginWindowHooks.h"
#include "NetHooks.h"
#include "UiClock.h"
#include "WndManager.h"

// The login windows are created once and kept: each test ends with all of them destroyed.
inline void DestroyLoginWindows()
{
    KUiConnectInfo::CloseWindow(true);
    KReconnectWnd::CloseWindow(false);
    KUiProgressBarLoading::CloseWindow();
    KUiLogin::CloseWindow(true);
    KUiInit::CloseWindow();
    KUiLoginBackGround::CloseWindow(true);
    g_ResetWindowManager();
}

class LoginWindowsTest : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        g_pRepresentShell = &m_Represent;
        g_pCoreShell = &m_Core;
        g_SetScreenSize(1024, 768);
        g_UiSession.SelectTheme("");
        g_Login = KLogin();
        s_pCalls = &m_Calls;
        m_SavedHooks = g_LoginWindowHooks;
        KLoginWindowHooks& h = g_LoginWindowHooks;
        h.pfnStartGame = [] { Log("start game"); };
        h.pfnEndSession = [] { Log("end session"); };
        h.pfnLeaveGame = [] { Log("leave game"); };
        h.pfnResumeAfterReconnect = [] { Log("resume"); };
        h.pfnOpenStartScreen = [](int m, int s) { Log("start " + std::to_string(m) + " " + std::to_string(s)); };
        h.pfnOpenLoginWindow = [] { Log("login"); };
        h.pfnOpenRoleSelection = [] { Log("roles"); };
        h.pfnOpenNewRole = [](int n) { Log("new role " + std::to_string(n)); };
        h.pfnSetLoginBackground = nullptr;
        h.pfnShowInformation = [](const char* t, int n, const char*, KWndWindow*) { Log("info " + std::string(t, n)); };
        h.pfnCloseInformation = [] { Log("close info"); };
        m_SavedNetHooks = g_NetHooks;
        s_pCommon = &m_Common;
        g_NetHooks.pfnGetCommonFile = [] { return s_pCommon; };
        g_NetHooks.pfnCloseCommonFile = [](int) { return 1; };
        g_NetHooks.pfnHasUserFolder = nullptr;
        Tick(0);
    }
    void TearDown() override
    {
        DestroyLoginWindows();
        g_LoginWindowHooks = m_SavedHooks;
        g_NetHooks = m_SavedNetHooks;
        s_pCommon = nullptr;
        g_bAutoLogin = 0;
        g_Login = KLogin();
        g_pCoreShell = nullptr;
        g_UiSession.CloseAll();
        s_pCalls = nullptr;
        GeneratedGameFolder::TearDown();
    }

    static void Log(const std::string& line) { s_pCalls->push_back(line); }
    // The UI clock moved on by uMs and one pass of the windows' ticks.
    void Tick(unsigned uMs)
    {
        m_Clock.Advance(uMs);
        g_UpdateUiTickCount();
        g_TickAllWindows();
    }
    static void Status(int nStatus) { KLoginTestAccess::SetStatus(g_Login, nStatus); }
    static void Result(int nResult) { KLoginTestAccess::SetResult(g_Login, nResult); }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(m_Calls);
        return calls;
    }

    tq::RecordingRepresentShell          m_Represent;
    tq::FakeCoreShell                    m_Core;
    tq::FakeClock<&g_pfnUiClock>         m_Clock{100000};
    std::vector<std::string>             m_Calls;
    KLoginWindowHooks                    m_SavedHooks;
    KNetHooks                            m_SavedNetHooks;
    // The common file "\UserData\UiCommon.ini", kept in memory for the test.
    KIniFile                             m_Common;
    static inline KIniFile*              s_pCommon = nullptr;
    static inline std::vector<std::string>* s_pCalls = nullptr;
};
