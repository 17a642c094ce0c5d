#pragma once

// "platinaequip.txt": platina equipment, its set and the rows of "magicattrib_ge.txt" that give its
// magic attributes.
#include "ItemPropertyRows.h"
#include "KBasicPropertyTable.h"

class KBPT_Equipment_Platina : public KBasicPropertyTable
{
public:
    KBPT_Equipment_Platina();
    virtual ~KBPT_Equipment_Platina();

    bool ReadRow(KTabFile& file, int nFileRow, void* pRow) override;

    const KPlatinaEquipRow* GetRecord(int i) const { return static_cast<const KPlatinaEquipRow*>(GetRow(i)); }
    const KPlatinaEquipRow* FindRecord(int nDetailType, int nParticularType, int nLevel) const;
};
