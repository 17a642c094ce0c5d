/*
 * Loads the guild level table and the guild rules once through Init and then answers level lookups
 * from memory. The level table is required and read first; the rules file is optional, with
 * built-in values in its place. Before Init has run, lookups return 0 because both blocks start
 * zeroed.
 */
#include "KTongData.h"

#include <cstdio>

#include "KIniFile.h"
#include "KTabFile.h"

KTongData g_TongData;

namespace
{
const char kLevelFile[] = "\\settings\\tong\\Tong_Level.txt";
const char kSettingFile[] = "\\settings\\tong\\Tong_Setting.ini";
const char kMain[] = "Main";

int Cell(KTabFile& table, int nRow, int nColumn, int nDefault)
{
    // Preset so that the result is defined even if the table leaves the variable untouched.
    int nValue = nDefault;
    table.GetInteger(nRow, nColumn, nDefault, &nValue);
    return nValue;
}
}

int KTongData::Init()
{
    std::printf("Init KTongData\n");
    KTabFile levels;
    if (!levels.Load(kLevelFile))
        return 0;
    for (int i = 0; i < LEVELS; ++i)
    {
        // Level 1 (i = 0) is read from row 2 and level 10 from row 11. A missing cell gives 0 for
        // the first value and 1 for the other two.
        m_Level[i].nValue1 = Cell(levels, i + 2, 2, 0);
        m_Level[i].nValue2 = Cell(levels, i + 2, 3, 1);
        m_Level[i].nValue3 = Cell(levels, i + 2, 4, 1);
    }

    KUiTongSettingBlock& p = m_sTongParam;
    KIniFile ini;
    // A missing rules file is no failure: the fixed values apply and Init still returns 1.
    if (!ini.Load(kSettingFile))
    {
        p.nRequireLv = 60;
        p.nRequireLeadLv = 10;
        p.nRequireMn = 20000000;
        p.nRequireItem[0] = 1;
        p.nRequireItem[1] = 4;
        p.nRequireItem[2] = 195;
        p.nRequireRp = 300;
        p.nRequireFy = 500;
        p.nLeavMn = 100000;
        p.nLeaveRp = 100;
        p.nLeaveTm = 86400;
        p.nCamp = 1000000;
        p.nSaveJiyu = 10000000;
        return 1;
    }
    ini.GetInteger(kMain, "RequireLv", 60, &p.nRequireLv);
    ini.GetInteger(kMain, "RequireLeadLv", 10, &p.nRequireLeadLv);
    ini.GetInteger(kMain, "RequireMn", 50000000, &p.nRequireMn);
    int nItem[3];
    // The three numbers go through a local array, so they are taken over together or not at all.
    // There is no default here: if the read fails, nRequireItem keeps what it held before.
    if (ini.GetInteger3(kMain, "RequireItem", &nItem[0], &nItem[1], &nItem[2]))
        for (int i = 0; i < 3; ++i)
            p.nRequireItem[i] = nItem[i];
    ini.GetInteger(kMain, "RequireRp", 300, &p.nRequireRp);
    ini.GetInteger(kMain, "RequireFy", 500, &p.nRequireFy);
    ini.GetInteger(kMain, "LeavMn", 100000, &p.nLeavMn);
    ini.GetInteger(kMain, "LeaveRp", 100, &p.nLeaveRp);
    ini.GetInteger(kMain, "LeaveTm", 86400, &p.nLeaveTm);
    ini.GetInteger(kMain, "Camp", 1000000, &p.nCamp);
    ini.GetInteger(kMain, "SaveJiyu", 10000000, &p.nSaveJiyu);
    return 1;
}

int KTongData::GetLevelValue1(int nLevel) const
{
    return nLevel >= 1 && nLevel <= LEVELS ? m_Level[nLevel - 1].nValue1 : 0;
}

int KTongData::GetLevelValue2(int nLevel) const
{
    return nLevel >= 1 && nLevel <= LEVELS ? m_Level[nLevel - 1].nValue2 : 0;
}

int KTongData::GetLevelValue3(int nLevel) const
{
    return nLevel >= 1 && nLevel <= LEVELS ? m_Level[nLevel - 1].nValue3 : 0;
}
