// Options: the options window, the escape menu and the tools bar with its PK switches.
#include "OptionWindowHooks.h"

#include "KUiESCDlg.h"
#include "KUiOptions.h"
#include "KUiToolsControlBar.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"

// Each window entry is three functions in fixed order: visible, open, close. The lambdas capture
// nothing and reach the windows through their static calls, so registering creates no window.
void g_RegisterOptionWindows()
{
    g_UiShellWindows[UIW_OPTIONS] = {[] { return KUiOptions::GetIfVisible() ? 1 : 0; },
                                     [](int bShow) {
                                         // The window is opened first and hidden afterwards when
                                         // bShow is 0, which leaves it created but unseen. The
                                         // null test covers a window that could not be made.
                                         if (KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr); pWnd && !bShow)
                                             pWnd->Hide();
                                     },
                                     [](int) { KUiOptions::CloseWindow(); }};
    g_UiSchemeLoaders[USL_OPTIONS] = &KUiOptions::LoadScheme;
    // The escape menu is the one entry here that passes the close flag on; the other two ignore
    // it, as their CloseWindow takes no argument.
    g_UiShellWindows[UIW_ESC_DLG] = {[] { return KUiESCDlg::GetIfVisible() ? 1 : 0; },
                                     [](int bShow) {
                                         if (KUiESCDlg* pWnd = KUiESCDlg::OpenWindow(); pWnd && !bShow)
                                             pWnd->Hide();
                                     },
                                     [](int bDestroy) { KUiESCDlg::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_TOOLS_CONTROL_BAR] = {[] { return KUiToolsControlBar::GetIfVisible() ? 1 : 0; },
                                               [](int bShow) {
                                                   if (KUiToolsControlBar* pWnd = KUiToolsControlBar::OpenWindow(); pWnd && !bShow)
                                                       pWnd->Hide();
                                               },
                                               [](int) { KUiToolsControlBar::CloseWindow(); }};
    // GetInstance rather than GetIfVisible, so scripts also get a bar that exists but is hidden.
    g_UiScriptHooks.pfnGetToolsBar = []() -> KWndWindow* { return KUiToolsControlBar::GetInstance(); };
    g_UiScriptHooks.pfnShowPKModeMenu = &KUiToolsControlBar::ShowPKModeMenu;
    g_UiScriptHooks.pfnToggleFastPK = &KUiToolsControlBar::ToggleFastPK;
    g_UiOptionsHooks.pfnSyncSharedVolume = [](int bForce) { KUiOptions::SyncSharedVolume(bForce != 0); };
    g_UiOptionsHooks.pfnApplyExpandSettings = &KUiOptions::ApplyExpandSettings;
}
