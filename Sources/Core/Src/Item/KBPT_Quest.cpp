/*
 * Reads quest keys and finds them by detail type; with no script column, the price follows the
 * shared head directly at column 9.
 */
#include "KBPT_Quest.h"

KBPT_Quest::KBPT_Quest() : KBasicPropertyTable("questkey.txt", sizeof(KQuestRow)) {}

bool KBPT_Quest::ReadRow(KTabFile& file, int r, void* pRow)
{
    KQuestRow* p = static_cast<KQuestRow*>(pRow);
    return ReadScriptHead(file, r, &p->Head) && ReadInteger(file, r, 9, &p->nPrice) &&
           ReadInteger(file, r, 10, &p->bImmediacy) && ReadInteger(file, r, 11, &p->nMaxStack);
}

const KQuestRow* KBPT_Quest::FindRecord(int nDetailType) const
{
    return FindFirst<KQuestRow>([&](const KQuestRow& row) { return row.Head.nDetailType == nDetailType; });
}
