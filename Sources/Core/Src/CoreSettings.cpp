#include "CoreSettings.h"

#include <cstring>
#include <utility>

KTabFile g_OrdinSkillsSetting;
KTabFile g_NpcSetting;
KTabFile g_NpcKindSetting;
KIniFile g_GameSetting;

namespace
{
// The first of nCount cells (row r, column c of each) whose text is exactly the name, or -1.
template <typename Cell>
int FindExactCell(KITabFile& table, const char* pszName, int nCount, Cell cell)
{
    if (!pszName || !pszName[0])
        return -1;
    for (int i = 1; i <= nCount; ++i)
    {
        char szText[64];
        const auto [r, c] = cell(i);
        if (table.GetString(r, c, "", szText, sizeof(szText)) && std::strcmp(szText, pszName) == 0)
            return i;
    }
    return -1;
}
}

int g_FindTabColumn(KITabFile& table, const char* pszName)
{
    return FindExactCell(table, pszName, table.GetWidth(), [](int c) { return std::pair<int, int>(1, c); });
}

int g_FindTabRow(KITabFile& table, const char* pszName)
{
    return FindExactCell(table, pszName, table.GetHeight(), [](int r) { return std::pair<int, int>(r, 1); });
}
