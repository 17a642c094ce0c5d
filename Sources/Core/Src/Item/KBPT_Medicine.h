#pragma once

// "potion.txt": medicines, five levels per detail type.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Medicine : public KBasicPropertyTable
{
public:
    KBPT_Medicine();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    const KMedicineRow* GetRecord(int i) const { return static_cast<const KMedicineRow*>(GetRow(i)); }
    // The first row of the detail type and level; null for none.
    const KMedicineRow* FindRecord(int nDetailType, int nLevel) const;
};
