#include "Item/KBPT_Quest.h"

KBPT_Quest::KBPT_Quest() : KBasicPropertyTable("questkey.txt", sizeof(KQuestRow)) {}

bool KBPT_Quest::ReadRow(KTabFile& file, int r, void* pRow)
{
    KQuestRow* p = static_cast<KQuestRow*>(pRow);
    return ReadText(file, r, 1, p->szName, sizeof p->szName) && ReadInteger(file, r, 2, &p->nGenre) &&
           ReadInteger(file, r, 3, &p->nDetailType) && ReadText(file, r, 4, p->szImage, sizeof p->szImage) &&
           ReadInteger(file, r, 5, &p->nObjImage) && ReadInteger(file, r, 6, &p->nWidth) &&
           ReadInteger(file, r, 7, &p->nHeight) && ReadText(file, r, 8, p->szIntro, sizeof p->szIntro) &&
           ReadInteger(file, r, 9, &p->nPrice) && ReadInteger(file, r, 10, &p->bImmediacy) &&
           ReadInteger(file, r, 11, &p->nMaxStack);
}

const KQuestRow* KBPT_Quest::FindRecord(int nDetailType) const
{
    return FindFirst<KQuestRow>([&](const KQuestRow& row) { return row.nDetailType == nDetailType; });
}
