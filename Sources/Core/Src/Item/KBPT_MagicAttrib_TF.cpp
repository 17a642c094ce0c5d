/*
 * Reads the magic-attribute rows, from name and conditions through value ranges and text to the
 * weights.
 */
#include "KBPT_MagicAttrib_TF.h"

KBPT_MagicAttrib_TF::KBPT_MagicAttrib_TF() : KBasicPropertyTable("magicattrib.txt", sizeof(KMagicAttribRow)) {}

bool KBPT_MagicAttrib_TF::ReadRow(KTabFile& file, int r, void* pRow)
{
    KMagicAttribRow* p = static_cast<KMagicAttribRow*>(pRow);
    if (!ReadText(file, r, 1, p->szName, sizeof p->szName) || !ReadInteger(file, r, 2, &p->nSlotFamily) ||
        !ReadInteger(file, r, 3, &p->nSeries) || !ReadInteger(file, r, 4, &p->nLevel) ||
        !ReadInteger(file, r, 5, &p->nAttribType))
        return false;
    // Three minimum and maximum pairs take columns 6..11, which puts the text at 12.
    int nColumn = 6;
    for (KValueRange& range : p->aValue)
    {
        if (!ReadInteger(file, r, nColumn, &range.nMin) || !ReadInteger(file, r, nColumn + 1, &range.nMax))
            return false;
        nColumn += 2;
    }
    if (!ReadText(file, r, 12, p->szText, sizeof p->szText))
        return false;
    // The weight for detail type d is in column 13 + d, so the last is column 23.
    for (int d = 0; d < MAGIC_ROW_WEIGHTS; ++d)
        if (!ReadInteger(file, r, 13 + d, &p->anWeight[d]))
            return false;
    // This field has no column in the file.
    p->bTaken = 0;
    return true;
}
