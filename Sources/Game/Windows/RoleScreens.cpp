/*
 * Builds a file path inside the current scheme folder, loads the ini from it, and on a 1024 x 768
 * screen overwrites the window's position in the loaded ini.
 */
#include "RoleScreens.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiSession.h"
#include "UiLayout.h"

const char* const g_RoleSeriesSections[5] = {"Gold", "Wood", "Water", "Fire", "Earth"};

int g_LoadSchemeFile(KIniFile* pIni, const char* pszFile)
{
    char szScheme[128], szPath[260];
    if (!g_UiSession.GetSchemePath(szScheme, sizeof szScheme) || !szScheme[0])
        return 0;
    // snprintf returns the length it needed, so 260 or more means a cut path, which is refused.
    const int nLength = std::snprintf(szPath, sizeof szPath, "%s\\%s", szScheme, pszFile);
    return nLength > 0 && nLength < static_cast<int>(sizeof szPath) && pIni->Load(szPath);
}

int g_LoadSchemeLayout(KIniFile* pIni, const char* pszFile, const char* pszSection, int nLeft1024, int nTop1024)
{
    if (!g_LoadSchemeFile(pIni, pszFile))
        return 0;
    if (g_IsScreen1024x768())
    {
        pIni->WriteInteger(pszSection, "Left", nLeft1024);
        pIni->WriteInteger(pszSection, "Top", nTop1024);
    }
    return 1;
}
