/*
 * Joins a scheme folder and a file name and loads the ini from that path; a path that would need
 * 260 characters or more is refused unloaded.
 */
#include "SchemeLayout.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiSession.h"

bool g_LoadSchemeLayout(KIniFile& ini, const char* pszFile, const char* pszScheme)
{
    char szScheme[128], szPath[260];
    if (!pszScheme)
    {
        if (!g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
            return false;
        pszScheme = szScheme;
    }
    const int n = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme, pszFile);
    return n > 0 && n < int(sizeof szPath) && ini.Load(szPath);
}
