/*
 * Loads platina equipment: the shared equipment reader fills the first part of a row, then the
 * magic-attribute, spare and set columns follow here. Lookups test only that shared part.
 */
#include "KBPT_Equipment_Platina.h"

#include "KBPT_Equipment.h"

namespace
{
// Slot k takes column 46 + 2k up to slot 5 at 56; slots 6 and 7 resume at 62, after the set
// columns.
const int kMagicColumns[ITEM_ROW_MAGIC_ROWS] = {46, 48, 50, 52, 54, 56, 62, 63};
const int kSpareColumns[ITEM_ROW_PLATINA_SPARES] = {47, 49, 51, 53, 55, 57};
}

KBPT_Equipment_Platina::KBPT_Equipment_Platina()
    : KBasicPropertyTable("platinaequip.txt", sizeof(KPlatinaEquipRow))
{
}

KBPT_Equipment_Platina::~KBPT_Equipment_Platina() {}

bool KBPT_Equipment_Platina::ReadRow(KTabFile& file, int r, void* pRow)
{
    KPlatinaEquipRow* p = static_cast<KPlatinaEquipRow*>(pRow);
    if (!KBPT_Equipment::ReadEquipColumns(file, r, &p->Equip))
        return false;
    for (int k = 0; k < ITEM_ROW_MAGIC_ROWS; ++k)
        if (!ReadInteger(file, r, kMagicColumns[k], &p->anMagicRow[k]))
            return false;
    // The spares must still be readable for the row to load, although a blank cell is accepted and
    // stored as -1.
    for (int k = 0; k < ITEM_ROW_PLATINA_SPARES; ++k)
        if (!ReadInteger(file, r, kSpareColumns[k], &p->anSpare[k]))
            return false;
    return ReadInteger(file, r, 58, &p->nSetGroup) && ReadInteger(file, r, 61, &p->nSetIndex) &&
           ReadInteger(file, r, 59, &p->nSetDivisor) && ReadInteger(file, r, 60, &p->nSetSize);
}

const KPlatinaEquipRow* KBPT_Equipment_Platina::FindRecord(int nDetailType, int nParticularType, int nLevel) const
{
    return FindFirst<KPlatinaEquipRow>([&](const KPlatinaEquipRow& row) {
        return KBPT_Equipment::IsKind(row.Equip, nDetailType, nParticularType, nLevel);
    });
}
