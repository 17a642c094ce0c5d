#include "KItemChangeRes.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Start/CoreSettings.h"

KItemChangeRes g_ItemChangeRes;

namespace
{
const char* const kTableFiles[] = {
    "\\settings\\item\\MeleeRes.txt",  "\\settings\\item\\RangeRes.txt",
    "\\settings\\item\\ArmorRes.txt",  "\\settings\\item\\HelmRes.txt",
    "\\settings\\item\\HorseRes.txt",  "\\settings\\item\\GoldEquipRes.txt",
    "\\settings\\item\\HoodsRes.txt",  "\\settings\\item\\CloakRes.txt",
};

// The gold-equipment table's part-number column, headed in GBK.
const char kPartNumberHeader[] = "\xB2\xBF\xBC\xFE\xB1\xE0\xBA\xC5";

// Pairs applied in order, each to the number the earlier ones left; the repeats are harmless.
const int kWeaponRemap[][2] = {
    {0, 45},  {6, 62},  {3, 63},  {6, 64},  {3, 65},  {12, 66}, {9, 67},  {18, 68},
    {15, 69}, {19, 45}, {19, 45}, {19, 46}, {22, 73}, {20, 74}, {22, 75}, {20, 76},
    {26, 77}, {24, 78}, {30, 79}, {28, 80}, {19, 45}, {19, 45}, {19, 46},
};

enum
{
    STORED_OFFSET = 2,    // every table stores the appearance number plus 2
    RES_COLUMN = 2,
    FIRST_DATA_ROW = 2,
    GOLD_CELL_SIZE = 6,   // a gold cell is read as at most 5 characters
};

// Level 0 has the first data row; then ten rows per particular type. Numbers no table can reach
// (the item's values come from the server) name no row.
int ItemRow(int nParticular, int nLevel, int nLevelOneRow)
{
    if (nLevel == 0)
        return FIRST_DATA_ROW;
    const long long nRow = nLevel + 10LL * nParticular + nLevelOneRow - 1;
    return nRow > 0 && nRow <= INT_MAX ? static_cast<int>(nRow) : -1;
}

// Hoods and cloaks: one row per index.
int IndexRow(int nIndex)
{
    return nIndex < INT_MAX - FIRST_DATA_ROW ? nIndex + FIRST_DATA_ROW : -1;
}

// A stored number as the appearance it stands for; a cell beyond the int range stays within it.
int Unstored(int nStored)
{
    return nStored < INT_MIN + STORED_OFFSET ? INT_MIN : nStored - STORED_OFFSET;
}

// The first data row whose first cell is exactly the text, or -1: a row named "30" is no row "3".
int FindRowExactly(KTabFile& table, const char* pszName)
{
    char szCell[64];
    for (int nRow = FIRST_DATA_ROW; nRow <= table.GetHeight(); ++nRow)
        if (table.GetString(nRow, 1, "", szCell, sizeof szCell) && strcmp(szCell, pszName) == 0)
            return nRow;
    return -1;
}
}

bool KItemChangeRes::Init()
{
    printf("Init KItemChangeRes\n");
    for (int nTable = 0; nTable < TABLE_COUNT; ++nTable)
        if (!m_Tables[nTable].Load(kTableFiles[nTable]))
            return false;
    return true;
}

int KItemChangeRes::ReadRes(int nTable, int nRow, int nDefault)
{
    int nValue = nDefault;
    m_Tables[nTable].GetInteger(nRow, RES_COLUMN, nDefault, &nValue);
    return Unstored(nValue);
}

int KItemChangeRes::RemapWeapon(int nRes)
{
    for (const auto& pair : kWeaponRemap)
        if (nRes == pair[0])
            nRes = pair[1];
    return nRes;
}

int KItemChangeRes::GetWeaponRes(int nKind, int nParticular, int nLevel, bool bRemap)
{
    int nRes;
    if (nLevel == 0)
        nRes = ReadRes(TABLE_MELEE, FIRST_DATA_ROW, 2);
    else if (nKind == WEAPON_MELEE)
        nRes = ReadRes(TABLE_MELEE, ItemRow(nParticular, nLevel, 3), 2);
    else if (nKind == WEAPON_RANGE)
        nRes = ReadRes(TABLE_RANGE, ItemRow(nParticular, nLevel, 2), 2);
    else
        nRes = Unstored(nLevel);
    return bRemap ? RemapWeapon(nRes) : nRes;
}

int KItemChangeRes::GetArmorRes(int nParticular, int nLevel)
{
    return ReadRes(TABLE_ARMOR, ItemRow(nParticular, nLevel, 3), 19);
}

int KItemChangeRes::GetHelmRes(int nParticular, int nLevel)
{
    return ReadRes(TABLE_HELM, ItemRow(nParticular, nLevel, 3), 19);
}

int KItemChangeRes::GetHorseRes(int nParticular, int nLevel)
{
    if (nLevel == 0)
        return -1;
    return ReadRes(TABLE_HORSE, ItemRow(nParticular, nLevel, 3), 2);
}

int KItemChangeRes::GetGoldEquipRes(int nDetailType, int nGoldRow, bool bRemap)
{
    KTabFile& table = m_Tables[TABLE_GOLD_EQUIP];
    char szName[16];
    snprintf(szName, sizeof szName, "%lld", nGoldRow + 1LL);
    char szCell[GOLD_CELL_SIZE] = "19";
    const int nRow = FindRowExactly(table, szName);
    const int nColumn = g_FindTabColumn(table, kPartNumberHeader);
    if (nRow > 0 && nColumn > 0)
        table.GetString(nRow, nColumn, "19", szCell, sizeof szCell);
    const int nRes = Unstored(atoi(szCell));
    return bRemap && (nDetailType == 0 || nDetailType == 1) ? RemapWeapon(nRes) : nRes;
}

int KItemChangeRes::GetHoodsRes(int nIndex)
{
    return ReadRes(TABLE_HOODS, IndexRow(nIndex), 2);
}

int KItemChangeRes::GetCloakRes(int nIndex)
{
    return ReadRes(TABLE_CLOAK, IndexRow(nIndex), 2);
}
