/*
 * Declares the town-portal table, whose rows are reached by index.
 */
#pragma once

// "TownPortal.txt": town-portal scrolls.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_TownPortal : public KBasicPropertyTable
{
public:
    KBPT_TownPortal();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    // Here -1 gives null, not a random row.
    const KScriptItemRow* GetRecord(int i) const { return static_cast<const KScriptItemRow*>(GetRow(i)); }
};
