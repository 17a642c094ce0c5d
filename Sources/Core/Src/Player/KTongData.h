#pragma once

#include "TongRecords.h"

// The guild rules of "\settings\tong\Tong_Setting.ini" (what founding, leaving and the treasury
// cost) and the ten guild levels of "\settings\tong\Tong_Level.txt".
class KTongData
{
public:
    enum
    {
        LEVELS = 10,
    };

    struct KLevel
    {
        int nValue1;   // column 2
        int nValue2;   // column 3
        int nValue3;   // column 4
    };

    // Prints "Init KTongData\n"; 0 only when the level table cannot be read (the rules then keep
    // their zeros).
    int Init();

    // Columns 2, 3 and 4 of a guild level 1..10; 0 outside.
    int GetLevelValue1(int nLevel) const;
    int GetLevelValue2(int nLevel) const;
    int GetLevelValue3(int nLevel) const;

    KUiTongSettingBlock m_sTongParam = {};
    KLevel              m_Level[LEVELS] = {};
};

extern KTongData g_TongData;
