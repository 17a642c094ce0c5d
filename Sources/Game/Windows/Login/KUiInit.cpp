/*
 * Runs the start screen as a single window behind a file-wide pointer: opening it again shows the
 * same window, and closing or destroying it clears the pointer. Opening also sets the background
 * and can start a randomly picked title piece. Clicks, Enter and the arrow keys meet in the window
 * procedure, which reaches the login window, the options and the end of the session through hooks
 * that may be unset. The tick handles a requested automatic login, which gets a single attempt.
 */
#include "KUiInit.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "AppShells.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KMusic.h"
#include "KUiConnectInfo.h"
#include "KUiLoginBackGround.h"
#include "Options/KUiOptions.h"
#include "LaunchGlobals.h"
#include "LoginWindowHooks.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
KUiInit* s_pSelf = nullptr;

// In the order of the BTN_ values, because LoadScheme finds a button's section by its index. The
// sixth is not part of kCycle, so the arrow keys pass it by.
const char* const kButtonSections[] = {"EnterGame", "GameConfig", "OpenRep", "DesignerList", "ExitGame", "PraxXeOm"};
// The arrow keys' cycle of buttons.
const int kCycle[] = {0, 1, 3, 2, 4};
const int kCycleSize = 5;
}

KUiInit::KUiInit() : m_szLoginBg()
{
    for (KWndButton& button : m_Buttons)
        AddChild(&button);
}

KUiInit::~KUiInit()
{
    KUiOptions::ForgetReturnWindow(this);
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiInit* KUiInit::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiInit::PickTitleMusic(unsigned uRandom, char* pszFile, int nSize)
{
    // Emptied first, so that each early return leaves "no piece" for the caller.
    pszFile[0] = 0;
    KIniFile ini;
    int count = 0;
    if (!ini.Load("\\ui\\ui3\\LAUNCH_GAME.ini"))
        return;
    ini.GetInteger("JustLaunched", "TitleMusicCount", 0, &count);
    if (count <= 0)
        return;
    char key[32];
    // The keys count from 0: with a count of 3, the random number 7 gives 7 % 3 = 1 and so
    // "TitleMusic_1".
    std::snprintf(key, sizeof key, "TitleMusic_%d", static_cast<int>(uRandom % static_cast<unsigned>(count)));
    ini.GetString("JustLaunched", key, "", pszFile, nSize < 128 ? nSize : 128);
}

KUiInit* KUiInit::OpenWindow(bool bPlayTitleMusic, bool bPlaySound)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiInit;
        s_pSelf->LoadScheme();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    KUiOptions::SyncSharedVolume(true);
    if (bPlaySound)
        UiPlaySoundByIndex(1);
    KUiLoginBackGround::OpenWindow(s_pSelf->m_szLoginBg);
    if (bPlayTitleMusic && g_pAppMusic)
    {
        char file[128];
        PickTitleMusic(static_cast<unsigned>(std::rand()), file, sizeof file);
        if (file[0])
        {
            g_pAppMusic->Stop();
            g_pAppMusic->Open(file);
            g_pAppMusic->SetVolume(0);
            g_pAppMusic->Play(1);
        }
    }
    s_pSelf->Show();
    KUiOptions::ApplyOptions(bPlaySound, true);
    if (g_LoginWindowHooks.pfnHideTeamBar)
        g_LoginWindowHooks.pfnHideTeamBar();
    return s_pSelf;
}

void KUiInit::CloseWindow()
{
    if (!s_pSelf)
        return;
    g_ShowCursor(true);
    s_pSelf->Hide();
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

void KUiInit::StopTitleMusic()
{
    if (!g_pAppMusic)
        return;
    g_pAppMusic->Stop();
    g_pAppMusic->Close();
}

void KUiInit::LoadScheme()
{
    KIniFile ini;
    if (!ini.Load("\\ui\\ui3\\UiInit.ini"))
        return;
    int width = 0, height = 0;
    g_GetScreenSize(&width, &height);
    if (width == 1024 && height == 768)
    {
        // Written into the loaded layout before Init reads it, so at 1024 by 768 these values
        // replace the file's own.
        ini.WriteInteger("Main", "Left", 130);
        ini.WriteInteger("Main", "Top", 115);
    }
    Init(&ini, "Main");
    ini.GetString("Main", "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
    for (int i = 0; i < BTN_COUNT; ++i)
        m_Buttons[i].Init(&ini, kButtonSections[i]);
}

void KUiInit::OnAnimateEnd()
{
    m_Buttons[BTN_ENTER_GAME].MoveCursorToCenter();
}

void KUiInit::Tick()
{
    KWndShowAnimate::Tick();
    if (!g_bAutoLogin)
        return;
    g_Login.LoadLoginSettings();
    if (g_Login.HasCompleteLogin())
    {
        // CloseWindow destroys this window, so the steps after it must not touch a member. The
        // dialog is open and waiting before the login starts.
        CloseWindow();
        KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_IN_GAME, 0);
        g_Login.StartAutoLogin();
    }
    // An incomplete login is not tried again.
    g_bAutoLogin = 0;
}

void KUiInit::OpenLogin()
{
    if (!g_LoginWindowHooks.pfnOpenLoginWindow)
        return;
    g_LoginWindowHooks.pfnOpenLoginWindow();
    // The start screen gives way only once the login window is really visible; otherwise it stays.
    if (g_LoginWindowHooks.pfnIsLoginWindowVisible && g_LoginWindowHooks.pfnIsLoginWindowVisible())
        CloseWindow();
}

void KUiInit::MoveCursorToButton(int nStep)
{
    int x = 0, y = 0, at = -1;
    g_GetCursorPos(&x, &y);
    for (int i = 0; i < kCycleSize; ++i)
        if (m_Buttons[kCycle[i]].PtInWindow(x, y))
            at = i;
    // With no button under the cursor, Down goes to place 1 and Up to place 4. Otherwise the place
    // wraps round: Up from place 0 gives (0 - 1 + 5) % 5 = 4, and Down from place 1 gives 2, which
    // kCycle turns into button 3.
    const int next = at < 0 ? (nStep > 0 ? 1 : kCycleSize - 1) : (at + nStep + kCycleSize) % kCycleSize;
    m_Buttons[kCycle[next]].MoveCursorToCenter();
}

int KUiInit::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_ENTER_GAME]))
            OpenLogin();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_GAME_CONFIG]))
        {
            if (g_LoginWindowHooks.pfnOpenOptions && g_LoginWindowHooks.pfnOpenOptions())
                Hide();
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[BTN_EXIT_GAME]))
        {
            CloseWindow();
            if (g_LoginWindowHooks.pfnEndSession)
                g_LoginWindowHooks.pfnEndSession();
        }
        return 0;
    }
    if (uMsg == WM_KEYDOWN)
    {
        switch (wParam)
        {
        case VK_RETURN:
        {
            const bool wasOpen = s_pSelf == this;
            // Enter tries the login first, wherever the cursor is. Only if the window is still
            // open does it click the button under the cursor; s_pSelf is compared before the
            // buttons are read because OpenLogin may have closed the window.
            OpenLogin();
            if (wasOpen && s_pSelf == this)
            {
                int x = 0, y = 0;
                g_GetCursorPos(&x, &y);
                for (KWndButton& button : m_Buttons)
                    if (button.IsVisible() && button.PtInWindow(x, y))
                    {
                        WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&button), 0);
                        break;
                    }
            }
            return 1;
        }
        case VK_DOWN:
            MoveCursorToButton(1);
            return 1;
        case VK_UP:
            MoveCursorToButton(-1);
            return 1;
        default:
            break;
        }
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
