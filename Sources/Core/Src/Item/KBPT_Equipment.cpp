/*
 * Reads equipment rows column by column and finds them by kind. The column reader and the kind
 * test are static because the gold and platina tables begin with the same columns and call them
 * too.
 */
#include "KBPT_Equipment.h"

KBPT_Equipment::KBPT_Equipment() : KBasicPropertyTable("", sizeof(KEquipRow)) {}

bool KBPT_Equipment::ReadRow(KTabFile& file, int nFileRow, void* pRow)
{
    return ReadEquipColumns(file, nFileRow, static_cast<KEquipRow*>(pRow));
}

bool KBPT_Equipment::ReadEquipColumns(KTabFile& file, int r, KEquipRow* p)
{
    if (!ReadItemHead(file, r, &p->Head))
        return false;
    // Seven attributes of three columns take 13..33, and six requirements of two columns take
    // 34..45. Changing either count moves every column after it.
    int nColumn = 13;
    for (KItemAttribRange& range : p->aBaseAttrib)
    {
        if (!ReadInteger(file, r, nColumn, &range.nAttribType) || !ReadInteger(file, r, nColumn + 1, &range.nMin) ||
            !ReadInteger(file, r, nColumn + 2, &range.nMax))
            return false;
        nColumn += 3;
    }
    for (KItemRequirement& require : p->aRequire)
    {
        if (!ReadInteger(file, r, nColumn, &require.nAttribType) || !ReadInteger(file, r, nColumn + 1, &require.nValue))
            return false;
        nColumn += 2;
    }
    return true;
}

const KEquipRow* KBPT_Equipment::FindRecord(int nDetailType, int nParticularType, int nLevel) const
{
    return FindFirst<KEquipRow>(
        [&](const KEquipRow& row) { return IsKind(row, nDetailType, nParticularType, nLevel); });
}
