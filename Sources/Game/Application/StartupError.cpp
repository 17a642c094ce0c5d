/*
 * Remembers the latest code and source in globals; each call overwrites the previous value, and a
 * null source counts as empty.
 */
#include "StartupError.h"

#include <cstring>

int  g_nErrorCode = 0;
char g_szErrorSource[32] = {};

void Error_SetCode(int nCode)
{
    g_nErrorCode = nCode;
}

void Error_SetSource(const char* pszSource)
{
    if (!pszSource)
        pszSource = "";
    std::strncpy(g_szErrorSource, pszSource, sizeof(g_szErrorSource) - 1);
    g_szErrorSource[sizeof(g_szErrorSource) - 1] = 0;
}
