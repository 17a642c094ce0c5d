#pragma once

// "eventitem.txt": event items, whose script file names what they do.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Event : public KBasicPropertyTable
{
public:
    KBPT_Event();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    // Row i; -1 picks a row at random (g_Random over the row count). Null for none.
    const KScriptItemRow* GetRecord(int i) const;
    // The first row of the detail type; null for none.
    const KScriptItemRow* FindRecord(int nDetailType) const;

    // The layout the event, town-portal and magic-script tables share.
    static bool ReadScriptItemColumns(KTabFile& file, int nFileRow, KScriptItemRow* pRow);
};
