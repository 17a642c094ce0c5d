/*
 * Loads gold equipment: the shared equipment reader fills the first part of a row, then the
 * magic-attribute and set columns follow here. Lookups test only that shared part.
 */
#include "KBPT_Equipment_Gold.h"

#include "KBPT_Equipment.h"

namespace
{
// The columns of the eight magic-attribute rows.
const int kMagicColumns[ITEM_ROW_MAGIC_ROWS] = {46, 47, 48, 49, 50, 51, 56, 57};
}

KBPT_Equipment_Gold::KBPT_Equipment_Gold() : KBasicPropertyTable("GoldEquip.txt", sizeof(KGoldEquipRow)) {}

KBPT_Equipment_Gold::~KBPT_Equipment_Gold() {}

bool KBPT_Equipment_Gold::ReadRow(KTabFile& file, int r, void* pRow)
{
    KGoldEquipRow* p = static_cast<KGoldEquipRow*>(pRow);
    if (!KBPT_Equipment::ReadEquipColumns(file, r, &p->Equip))
        return false;
    // Slots 0..5 come from columns 46..51, but slot 6 jumps to 56 because the set data lies
    // between. A table narrower than 57 columns fails here, as ReadInteger refuses a column beyond
    // the width.
    for (int k = 0; k < ITEM_ROW_MAGIC_ROWS; ++k)
        if (!ReadInteger(file, r, kMagicColumns[k], &p->anMagicRow[k]))
            return false;
    return ReadInteger(file, r, 52, &p->nSetGroup) && ReadInteger(file, r, 55, &p->nSetIndex) &&
           ReadInteger(file, r, 53, &p->nSetDivisor) && ReadInteger(file, r, 54, &p->nSetSize);
}

const KGoldEquipRow* KBPT_Equipment_Gold::FindRecord(int nDetailType, int nParticularType, int nLevel) const
{
    return FindFirst<KGoldEquipRow>([&](const KGoldEquipRow& row) {
        return KBPT_Equipment::IsKind(row.Equip, nDetailType, nParticularType, nLevel);
    });
}
