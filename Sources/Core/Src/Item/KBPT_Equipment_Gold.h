#pragma once

// "GoldEquip.txt": gold equipment, its set and the rows of "magicattrib_ge.txt" that give its
// magic attributes.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Equipment_Gold : public KBasicPropertyTable
{
public:
    KBPT_Equipment_Gold();
    virtual ~KBPT_Equipment_Gold();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    const KGoldEquipRow* GetRecord(int i) const { return static_cast<const KGoldEquipRow*>(GetRow(i)); }
    const KGoldEquipRow* FindRecord(int nDetailType, int nParticularType, int nLevel) const;
};
