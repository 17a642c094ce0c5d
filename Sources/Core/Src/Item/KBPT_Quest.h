#pragma once

// "questkey.txt": quest keys.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Quest : public KBasicPropertyTable
{
public:
    KBPT_Quest();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    const KQuestRow* GetRecord(int i) const { return static_cast<const KQuestRow*>(GetRow(i)); }
    // The first row of the detail type; null for none.
    const KQuestRow* FindRecord(int nDetailType) const;
};
