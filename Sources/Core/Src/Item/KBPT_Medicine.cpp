#include "Item/KBPT_Medicine.h"

KBPT_Medicine::KBPT_Medicine() : KBasicPropertyTable("potion.txt", sizeof(KMedicineRow)) {}

bool KBPT_Medicine::ReadRow(KTabFile& file, int r, void* pRow)
{
    KMedicineRow* p = static_cast<KMedicineRow*>(pRow);
    if (!ReadText(file, r, 1, p->szName, sizeof p->szName) || !ReadInteger(file, r, 2, &p->nGenre) ||
        !ReadInteger(file, r, 3, &p->nDetailType) || !ReadInteger(file, r, 4, &p->nParticularType) ||
        !ReadText(file, r, 5, p->szImage, sizeof p->szImage) || !ReadInteger(file, r, 6, &p->nObjImage) ||
        !ReadInteger(file, r, 7, &p->nWidth) || !ReadInteger(file, r, 8, &p->nHeight) ||
        !ReadText(file, r, 9, p->szIntro, sizeof p->szIntro) || !ReadInteger(file, r, 10, &p->nSeries) ||
        !ReadInteger(file, r, 11, &p->nPrice) || !ReadInteger(file, r, 12, &p->nLevel) ||
        !ReadInteger(file, r, 13, &p->nMaxStack))
        return false;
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
        [&](const KMedicineRow& row) { return row.nDetailType == nDetailType && row.nLevel == nLevel; });
}
