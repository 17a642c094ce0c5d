#include "Item/KBPT_Event.h"


KBPT_Event::KBPT_Event() : KBasicPropertyTable("eventitem.txt", sizeof(KScriptItemRow)) {}

bool KBPT_Event::ReadRow(KTabFile& file, int nFileRow, void* pRow)
{
    return ReadScriptItemColumns(file, nFileRow, static_cast<KScriptItemRow*>(pRow));
}

bool KBPT_Event::ReadScriptItemColumns(KTabFile& file, int r, KScriptItemRow* p)
{
    return ReadText(file, r, 1, p->szName, sizeof p->szName) && ReadInteger(file, r, 2, &p->nGenre) &&
           ReadInteger(file, r, 3, &p->nDetailType) && ReadText(file, r, 4, p->szImage, sizeof p->szImage) &&
           ReadInteger(file, r, 5, &p->nObjImage) && ReadInteger(file, r, 6, &p->nWidth) &&
           ReadInteger(file, r, 7, &p->nHeight) && ReadText(file, r, 8, p->szIntro, sizeof p->szIntro) &&
           ReadText(file, r, 9, p->szScript, sizeof p->szScript) && ReadInteger(file, r, 10, &p->nPrice) &&
           ReadInteger(file, r, 11, &p->bImmediacy) && ReadInteger(file, r, 12, &p->nMaxStack);
}

const KScriptItemRow* KBPT_Event::GetRecord(int i) const
{
    return static_cast<const KScriptItemRow*>(GetRowOrRandom(i));
}

const KScriptItemRow* KBPT_Event::FindRecord(int nDetailType) const
{
    return FindFirst<KScriptItemRow>([&](const KScriptItemRow& row) { return row.nDetailType == nDetailType; });
}
