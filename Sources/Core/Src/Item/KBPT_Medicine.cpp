/*
 * Reads medicine rows, a common item head followed by stack size and attributes, and finds them by
 * detail type together with level.
 */
#include "KBPT_Medicine.h"

KBPT_Medicine::KBPT_Medicine() : KBasicPropertyTable("potion.txt", sizeof(KMedicineRow)) {}

bool KBPT_Medicine::ReadRow(KTabFile& file, int r, void* pRow)
{
    KMedicineRow* p = static_cast<KMedicineRow*>(pRow);
    if (!ReadItemHead(file, r, &p->Head) || !ReadInteger(file, r, 13, &p->nMaxStack))
        return false;
    // Each attribute takes three columns, its type and two values: 14..16 for the first, 17..19
    // for the second.
    int nColumn = 14;
    for (KMedicineAttrib& attrib : p->aAttrib)
    {
        if (!ReadInteger(file, r, nColumn, &attrib.nAttribType) || !ReadInteger(file, r, nColumn + 1, &attrib.nValue[0]) ||
            !ReadInteger(file, r, nColumn + 2, &attrib.nValue[1]))
            return false;
        nColumn += 3;
    }
    return true;
}

const KMedicineRow* KBPT_Medicine::FindRecord(int nDetailType, int nLevel) const
{
    return FindFirst<KMedicineRow>(
        [&](const KMedicineRow& row) { return row.Head.nDetailType == nDetailType && row.Head.nLevel == nLevel; });
}
