/*
 * Loads magic-script items through the event table's column reader, so a change to that layout
 * changes this table too. Rows are then found by index, at random or by detail type.
 */
#include "KBPT_MagicScript.h"

#include "KBPT_Event.h"

KBPT_MagicScript::KBPT_MagicScript() : KBasicPropertyTable("magicscript.txt", sizeof(KScriptItemRow)) {}

bool KBPT_MagicScript::ReadRow(KTabFile& file, int nFileRow, void* pRow)
{
    return KBPT_Event::ReadScriptItemColumns(file, nFileRow, static_cast<KScriptItemRow*>(pRow));
}

const KScriptItemRow* KBPT_MagicScript::GetRecord(int i) const
{
    return static_cast<const KScriptItemRow*>(GetRowOrRandom(i));
}

const KScriptItemRow* KBPT_MagicScript::FindRecord(int nDetailType) const
{
    return FindFirst<KScriptItemRow>([&](const KScriptItemRow& row) { return row.Head.nDetailType == nDetailType; });
}
