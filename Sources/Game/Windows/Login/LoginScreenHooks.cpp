// Login: the role screens of the login road (role selection, new role, home town) and the system
// message centre they open.
#include "LoginScreenHooks.h"

#include "KUiNewPlayer.h"
#include "KUiSelNativePlace.h"
#include "KUiSelPlayer.h"
#include "Chat/KUiSysMsgCentre.h"
#include "LoginWindowHooks.h"
#include "NetHooks.h"
#include "UiShellWindows.h"

// Every table entry is made of captureless lambdas, which convert to the plain function pointers
// the tables hold. Running this only assigns pointers; no window is opened until some caller goes
// through an entry.
void g_RegisterRoleScreens()
{
    // The three slots are, in order, a visibility query answering 1 or 0, an opener and a closer.
    g_UiShellWindows[UIW_SEL_PLAYER] = {
        [] { return KUiSelPlayer::GetIfVisible() ? 1 : 0; },
        [](int bShow) {
            // A request with bShow zero still goes through OpenWindow and hides the result
            // afterwards, so a null window has to be ruled out first.
            if (KUiSelPlayer* pWnd = KUiSelPlayer::OpenWindow(); pWnd && !bShow)
                pWnd->Hide();
        },
        [](int bDestroy) {
            // Zero hides a visible window and does nothing when none is visible; any other value
            // goes through CloseWindow.
            if (bDestroy)
                KUiSelPlayer::CloseWindow();
            else if (KUiSelPlayer* pWnd = KUiSelPlayer::GetIfVisible())
                pWnd->Hide();
        }};
    // The new-role and home-town windows open only with a home town, from the login screens.
    g_UiShellWindows[UIW_NEW_PLAYER] = {[] { return KUiNewPlayer::GetIfVisible() ? 1 : 0; }, nullptr,
                                        [](int bDestroy) { KUiNewPlayer::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_SEL_HOMETOWN] = {[] { return KUiSelNativePlace::GetIfVisible() ? 1 : 0; }, nullptr,
                                          [](int bDestroy) { KUiSelNativePlace::CloseWindow(bDestroy != 0); }};
    // The network and the login screens each call through a table of their own, so the same opener
    // is entered twice.
    g_NetHooks.pfnOpenRoleSelection = [] { KUiSelPlayer::OpenWindow(); };
    g_LoginWindowHooks.pfnOpenRoleSelection = [] { KUiSelPlayer::OpenWindow(); };
    g_LoginWindowHooks.pfnOpenNewRole = [](int nHomeTown) { KUiNewPlayer::OpenWindow(nHomeTown); };
    g_LoginWindowHooks.pfnIsRoleSelectionVisible = [] { return KUiSelPlayer::GetIfVisible() ? 1 : 0; };
    // An open centre may be hidden, so being open is tested first and visibility second; the order
    // also keeps a null pointer from being used.
    g_UiShellWindows[UIW_SYS_MSG_CENTRE] = {
        [] { return KUiSysMsgCentre::GetIfOpen() && KUiSysMsgCentre::GetIfOpen()->IsVisible() ? 1 : 0; },
        [](int bShow) {
            if (KUiSysMsgCentre* pCentre = KUiSysMsgCentre::OpenWindow(); pCentre && !bShow)
                pCentre->Hide();
        },
        [](int bDestroy) {
            if (bDestroy)
                KUiSysMsgCentre::CloseWindow();
            else if (KUiSysMsgCentre* pCentre = KUiSysMsgCentre::GetIfOpen())
                pCentre->Hide();
        }};
    g_UiSchemeLoaders[USL_SYS_MSG_CENTRE] = &KUiSysMsgCentre::LoadScheme;
}

void g_OpenLoginWindow()
{
    UiOpenWindow(UIW_LOGIN, true);
}

void g_SetLoginBackground(const char* pszSection)
{
    // The entry stays null until LoginWindowsStart has run, and a call before that has no effect.
    if (g_LoginWindowHooks.pfnSetLoginBackground)
        g_LoginWindowHooks.pfnSetLoginBackground(pszSection);
}

void g_OpenConnectInfo(int nText, int nWait, int nValue)
{
    if (g_NetHooks.pfnOpenConnectInfo)
        g_NetHooks.pfnOpenConnectInfo(nText, nWait, nValue);
}
