#pragma once

// One of the seventeen equipment tables ("MeleeWeapon.txt" ... "Cloak.txt"); the item generator
// gives each its file name by the detail type of its items.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Equipment : public KBasicPropertyTable
{
public:
    KBPT_Equipment();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    const KEquipRow* GetRecord(int i) const { return static_cast<const KEquipRow*>(GetRow(i)); }
    // The first row of the detail type, particular type and level; null for none.
    const KEquipRow* FindRecord(int nDetailType, int nParticularType, int nLevel) const;

    // Columns 1..45, which the gold and platina tables share.
    static bool ReadEquipColumns(KTabFile& file, int nFileRow, KEquipRow* pRow);
    static bool IsKind(const KEquipRow& row, int nDetailType, int nParticularType, int nLevel)
    {
        return row.Head.nDetailType == nDetailType && row.Head.nParticularType == nParticularType &&
               row.Head.nLevel == nLevel;
    }
};
