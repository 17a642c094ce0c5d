#include "RoleScreens.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiSession.h"

const char* const g_RoleSeriesSections[5] = {"Gold", "Wood", "Water", "Fire", "Earth"};

int g_LoadSchemeLayout(KIniFile* pIni, const char* pszFile)
{
    char szScheme[128], szPath[260];
    if (!g_UiSession.GetSchemePath(szScheme, sizeof szScheme) || !szScheme[0])
        return 0;
    const int nLength = std::snprintf(szPath, sizeof szPath, "%s\\%s", szScheme, pszFile);
    return nLength > 0 && nLength < static_cast<int>(sizeof szPath) && pIni->Load(szPath);
}
