// Login: the screens before the world (start screen, login window and background, connect dialog,
// reconnect box, loading window); the role screens register in LoginScreenHooks.cpp.
#include "LoginWindowHooks.h"

#include "CoreNotify.h"
#include "KReconnectWnd.h"
#include "KUiConnectInfo.h"
#include "KUiInit.h"
#include "KUiLogin.h"
#include "KUiLoginBackGround.h"
#include "Options/KUiOptions.h"
#include "KUiProgressBarLoading.h"
#include "KUiSession.h"
#include "NetHooks.h"
#include "UiShell.h"
#include "UiShellWindows.h"

// Static storage makes all entries null before any code runs, which the null tests of the callers
// depend on.
KLoginWindowHooks g_LoginWindowHooks;

// Only pointers are assigned here, and none of these entries is also written by
// g_RegisterRoleScreens, so the two may run in either order. The start screen's opener receives
// two switches in one integer: bit 0 is the title music and bit 1 the sound, so 3 turns on both
// and 2 only the sound.
void LoginWindowsStart()
{
    // The tables carry flags as int, so the lambdas turn them into bool with a comparison against
    // zero where the window classes want one.
    g_NetHooks.pfnOpenConnectInfo = [](int nText, int nWait, int nValue) { KUiConnectInfo::OpenWindow(nText, nWait, nValue); };
    g_NetHooks.pfnSetConnectWaitStatus = [](int nStatus) { KUiConnectInfo::SetWaitStatus(nStatus); };
    g_NetHooks.pfnCloseConnectInfo = [](int bDestroy) { KUiConnectInfo::CloseWindow(bDestroy != 0); };
    g_NetHooks.pfnGetCommonFile = [] { return g_UiSession.GetCommonFile(); };
    g_NetHooks.pfnCloseCommonFile = [](int bSave) { return g_UiSession.CloseCommonFile(bSave != 0); };
    // Only the result of GetUserFolder matters here; the path it writes goes into a local buffer
    // that is dropped on return.
    g_NetHooks.pfnHasUserFolder = [] {
        char szFolder[MAX_PATH];
        return g_UiSession.GetUserFolder(szFolder, sizeof szFolder);
    };
    KLoginWindowHooks& h = g_LoginWindowHooks;
    h.pfnOpenStartScreen = [](int bMusic, int bSound) { KUiInit::OpenWindow(bMusic != 0, bSound != 0); };
    h.pfnIsStartScreenVisible = [] { return KUiInit::GetIfVisible() ? 1 : 0; };
    h.pfnOpenLoginWindow = [] { KUiLogin::OpenWindow(); };
    h.pfnIsLoginWindowVisible = [] { return KUiLogin::GetIfVisible() ? 1 : 0; };
    h.pfnSetLoginBackground = [](const char* pszSection) { KUiLoginBackGround::SetSection(pszSection); };
    h.pfnStartGame = &UiStartGame;
    h.pfnEndSession = [] { UiEndSession(); };
    h.pfnLeaveGame = [] { UiLeaveGame(); };
    h.pfnResumeAfterReconnect = &UiResumeAfterReconnect;
    // Role selection is closed by its id in the shell's table, so this code does not need the
    // window's class.
    h.pfnCloseRoleSelection = [] { UiCloseWindow(UIW_SEL_PLAYER, false); };
    // The start screen comes back when the options window closes.
    h.pfnOpenOptions = [] { return KUiOptions::OpenWindow(KUiInit::GetIfVisible()) ? 1 : 0; };
    g_pfnUiStopTitleMusic = &KUiInit::StopTitleMusic;

    // The UI shell's table: its start-up and leaving the game open these.
    g_UiShellWindows[UIW_INIT] = {[] { return KUiInit::GetIfVisible() ? 1 : 0; },
                                  [](int nFlags) { KUiInit::OpenWindow((nFlags & 1) != 0, (nFlags & 2) != 0); },
                                  [](int) { KUiInit::CloseWindow(); }};
    g_UiShellWindows[UIW_LOGIN] = {[] { return KUiLogin::GetIfVisible() ? 1 : 0; },
                                   [](int bShow) {
                                       // As in the other openers with a show flag, the window is
                                       // opened first and then closed without being destroyed when
                                       // bShow is zero.
                                       if (KUiLogin* pWnd = KUiLogin::OpenWindow(); pWnd && !bShow)
                                           KUiLogin::CloseWindow(false);
                                   },
                                   [](int bDestroy) { KUiLogin::CloseWindow(bDestroy != 0); }};
    // There is no opener because the dialog needs a text, a wait and a value, which one integer
    // cannot carry; it is opened through g_NetHooks.pfnOpenConnectInfo.
    g_UiShellWindows[UIW_CONNECT_INFO] = {[] { return KUiConnectInfo::GetIfVisible() ? 1 : 0; }, nullptr,
                                          [](int bDestroy) { KUiConnectInfo::CloseWindow(bDestroy != 0); }};
    // Opening through the shell starts with the section "Init" whatever the argument is; another
    // section is chosen afterwards with pfnSetLoginBackground.
    g_UiShellWindows[UIW_LOGIN_BACKGROUND] = {[] { return KUiLoginBackGround::GetInstance() && KUiLoginBackGround::GetInstance()->IsVisible() ? 1 : 0; },
                                              [](int) { KUiLoginBackGround::OpenWindow("Init"); },
                                              [](int bDestroy) { KUiLoginBackGround::CloseWindow(bDestroy != 0); }};
    // The arguments of the opener and the closer are ignored: opening passes 12 each time, and
    // closing never asks for destruction.
    g_UiShellWindows[UIW_RECONNECT] = {[] { return KReconnectWnd::IsOpen() ? 1 : 0; },
                                       [](int) { KReconnectWnd::OpenWindow(12); },
                                       [](int) { KReconnectWnd::CloseWindow(false); }};
    // The first notification parameter is narrowed to int for the loading window and the second is
    // not used.
    g_SetCoreNotifyHandler(CORENOTIFY_LOADING, [](intptr_t p1, intptr_t) { KUiProgressBarLoading::OpenWindow(static_cast<int>(p1)); });
}
