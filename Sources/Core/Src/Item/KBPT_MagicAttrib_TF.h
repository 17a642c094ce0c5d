#pragma once

// "magicattrib.txt": the magic attributes that normal equipment draws by slot family, detail type,
// series and level. The item generator marks rows taken while it fills one item.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_MagicAttrib_TF : public KBasicPropertyTable
{
public:
    KBPT_MagicAttrib_TF();

    // Reads the row with its taken flag clear.
    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    KMagicAttribRow* GetRecord(int i) const { return static_cast<KMagicAttribRow*>(GetRow(i)); }
};
