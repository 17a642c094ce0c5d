/*
 * Forwards the role screens' calls to functions that other code has entered in two tables, and
 * does nothing while the entry concerned is null.
 */
#include "LoginScreenHooks.h"

#include "NetHooks.h"

KLoginScreenHooks g_LoginScreenHooks = {};

void g_OpenLoginWindow()
{
    if (g_LoginScreenHooks.pfnOpenLoginWindow)
        g_LoginScreenHooks.pfnOpenLoginWindow();
}

void g_SetLoginBackground(const char* pszSection)
{
    if (g_LoginScreenHooks.pfnSetLoginBackground)
        g_LoginScreenHooks.pfnSetLoginBackground(pszSection);
}

void g_OpenConnectInfo(int nText, int nWait, int nValue)
{
    if (g_NetHooks.pfnOpenConnectInfo)
        g_NetHooks.pfnOpenConnectInfo(nText, nWait, nValue);
}
