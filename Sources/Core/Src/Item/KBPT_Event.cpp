/*
 * Reads event items and finds them by detail type or index. The column reader is static so that
 * the town-portal and magic-script tables can fill the same row struct with it.
 */
#include "KBPT_Event.h"


KBPT_Event::KBPT_Event() : KBasicPropertyTable("eventitem.txt", sizeof(KScriptItemRow)) {}

bool KBPT_Event::ReadRow(KTabFile& file, int nFileRow, void* pRow)
{
    return ReadScriptItemColumns(file, nFileRow, static_cast<KScriptItemRow*>(pRow));
}

bool KBPT_Event::ReadScriptItemColumns(KTabFile& file, int r, KScriptItemRow* p)
{
    // The chain stops at the first column that fails, leaving the later fields of the row
    // untouched.
    return ReadScriptHead(file, r, &p->Head) && ReadText(file, r, 9, p->szScript, sizeof p->szScript) &&
           ReadInteger(file, r, 10, &p->nPrice) && ReadInteger(file, r, 11, &p->bImmediacy) &&
           ReadInteger(file, r, 12, &p->nMaxStack);
}

const KScriptItemRow* KBPT_Event::GetRecord(int i) const
{
    return static_cast<const KScriptItemRow*>(GetRowOrRandom(i));
}

const KScriptItemRow* KBPT_Event::FindRecord(int nDetailType) const
{
    return FindFirst<KScriptItemRow>([&](const KScriptItemRow& row) { return row.Head.nDetailType == nDetailType; });
}
