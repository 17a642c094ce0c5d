/*
 * Loads town-portal rows with the event table's column reader, as both fill the same struct.
 */
#include "KBPT_TownPortal.h"

#include "KBPT_Event.h"

KBPT_TownPortal::KBPT_TownPortal() : KBasicPropertyTable("TownPortal.txt", sizeof(KScriptItemRow)) {}

bool KBPT_TownPortal::ReadRow(KTabFile& file, int nFileRow, void* pRow)
{
    return KBPT_Event::ReadScriptItemColumns(file, nFileRow, static_cast<KScriptItemRow*>(pRow));
}
