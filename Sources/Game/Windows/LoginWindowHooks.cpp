/*
 * Connects the network's hook table to the connect dialog and the UI session through small
 * lambdas, so that code calling the hooks needs neither class.
 */
#include "LoginWindowHooks.h"

#include "KUiConnectInfo.h"
#include "KUiSession.h"
#include "NetHooks.h"

KLoginWindowHooks g_LoginWindowHooks;

void LoginWindowsStart()
{
    g_NetHooks.pfnOpenConnectInfo = [](int nText, int nWait, int nValue) { KUiConnectInfo::OpenWindow(nText, nWait, nValue); };
    g_NetHooks.pfnSetConnectWaitStatus = [](int nStatus) { KUiConnectInfo::SetWaitStatus(nStatus); };
    g_NetHooks.pfnCloseConnectInfo = [](int bDestroy) { KUiConnectInfo::CloseWindow(bDestroy != 0); };
    g_NetHooks.pfnGetCommonFile = [] { return g_UiSession.GetCommonFile(); };
    g_NetHooks.pfnCloseCommonFile = [](int bSave) { return g_UiSession.CloseCommonFile(bSave != 0); };
    // The folder path is written to a local buffer and dropped; callers get only the result.
    g_NetHooks.pfnHasUserFolder = [] {
        char szFolder[MAX_PATH];
        return g_UiSession.GetUserFolder(szFolder, sizeof szFolder);
    };
}
