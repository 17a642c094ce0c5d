/*
 * Formats and writes diagnostic lines once the cached switch allows it.
 */
#include "RenderLog.h"

#include <cstdarg>
#include <cstdio>

#include "RenderDiag.h"

bool g_IsRenderDiagEnabled()
{
    static const bool s_bEnabled = g_RenderDiagReadSwitch() != 0;
    return s_bEnabled;
}

void g_RenderDiagPrint(const char* pszFormat, ...)
{
    if (!g_IsRenderDiagEnabled())
        return;
    // Saved first, because formatting and writing may change it.
    const DWORD uLastError = GetLastError();
    char szText[1024] = "";
    if (pszFormat)
    {
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(szText, sizeof(szText), pszFormat, args);
        va_end(args);
    }
    // Passed as an argument so percent signs in the text are not interpreted again.
    g_RenderDiagWrite("%s", szText);
    SetLastError(uLastError);
}
