#pragma once

// "magicscript.txt": magic-script items, whose script file names what they do.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_MagicScript : public KBasicPropertyTable
{
public:
    KBPT_MagicScript();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    // Row i; -1 picks a row at random (g_Random over the row count). Null for none.
    const KScriptItemRow* GetRecord(int i) const;
    // The first row of the detail type; null for none.
    const KScriptItemRow* FindRecord(int nDetailType) const;
};
