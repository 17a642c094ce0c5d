/*
 * Loads a table of colours into one heap array shared through two globals, the pointer and its
 * count. Loading frees the old list first, so a repeated load does not leak and a failed one
 * leaves the list empty. The count is set only after the array is filled.
 */
#include "CoreAdjustColor.h"

#include <cstdio>
#include <new>

#include "CoreSettings.h"
#include "KTabFile.h"

std::uint32_t* g_AdjustColorList = nullptr;
int g_AdjustColorCount = 0;

namespace
{
const char ADJUST_COLOR_FILE[] = "\\settings\\AdjustColor.txt";

std::uint32_t ReadByte(KTabFile& table, int nRow, int nColumn, int nDefault)
{
    int nValue = nDefault;
    table.GetInteger(nRow, nColumn, nDefault, &nValue);
    // Keeps the low 8 bits without clamping: 300 becomes 44 and -1 becomes 255. The unsigned
    // result lets alpha be shifted by 24 without overflowing a signed int.
    return static_cast<std::uint32_t>(nValue) & 0xFF;
}
}

bool g_LoadAdjustColorList()
{
    g_FreeAdjustColorList();
    KTabFile table;
    if (!table.Load(ADJUST_COLOR_FILE))
    {
        printf("Can't load %s", ADJUST_COLOR_FILE);
        return false;
    }
    const int nCount = table.GetHeight() - 1;
    if (nCount <= 0)
        return true;
    g_AdjustColorList = new (std::nothrow) std::uint32_t[nCount];
    // Running out of memory still counts as success, with an empty list.
    if (!g_AdjustColorList)
        return true;
    const int nAlpha = g_FindTabColumn(table, "ALPHA");
    const int nRed = g_FindTabColumn(table, "RED");
    const int nGreen = g_FindTabColumn(table, "GREEN");
    const int nBlue = g_FindTabColumn(table, "BLUE");
    // Row 1 holds the column names, so row 2 fills element 0. Values 255, 16, 32, 48 pack to
    // 0xFF102030.
    for (int nRow = 2; nRow <= nCount + 1; ++nRow)
        g_AdjustColorList[nRow - 2] = ReadByte(table, nRow, nAlpha, 255) << 24 | ReadByte(table, nRow, nRed, 0) << 16 |
                                      ReadByte(table, nRow, nGreen, 0) << 8 | ReadByte(table, nRow, nBlue, 0);
    g_AdjustColorCount = nCount;
    return true;
}

void g_FreeAdjustColorList()
{
    delete[] g_AdjustColorList;
    g_AdjustColorList = nullptr;
    g_AdjustColorCount = 0;
}
