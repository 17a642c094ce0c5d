/*
 * Keeps one effect entry per state id in a fixed array, filled from a tab table and read back by
 * id. The constructor makes every entry empty, so Get can answer before Load; Load overwrites
 * entries 1 to 356 in place, and entry 0 stays as the answer for other ids.
 */
#include "KStateEffectTable.h"

#include <cstring>

#include "KITabFile.h"
#include "NpcResTables.h"

KStateEffectEntry KStateEffectTable::Empty()
{
    KStateEffectEntry entry{};
    entry.nFrames = 1;
    entry.nDirections = 1;
    entry.nInterval = 1;
    return entry;
}

KStateEffectTable::KStateEffectTable()
{
    for (KStateEffectEntry& entry : m_Entry)
        entry = Empty();
}

void KStateEffectTable::Load(KITabFile& table)
{
    for (int nId = 1; nId <= MAX_STATE_EFFECT; ++nId)
    {
        KStateEffectEntry& entry = m_Entry[nId];
        const int nRow = nId + 1;
        g_ReadResCell(table, nRow, 2, entry.szSprFile, sizeof(entry.szSprFile));
        char szText[16];
        table.GetString(nRow, 3, "", szText, sizeof(szText));
        // The names must match exactly, case included; any other text, or none, means body.
        entry.nPosition = strcmp(szText, "Head") == 0   ? STATE_EFFECT_HEAD
                          : strcmp(szText, "Foot") == 0 ? STATE_EFFECT_FOOT
                                                        : STATE_EFFECT_BODY;
        table.GetString(nRow, 4, "", szText, sizeof(szText));
        // Only the exact text Loop repeats, so an empty cell plays once.
        entry.bPlayOnce = strcmp(szText, "Loop") != 0;
        table.GetInteger(nRow, 5, 0, &entry.nRangeStart);
        table.GetInteger(nRow, 6, 0, &entry.nRangeEnd);
        table.GetInteger(nRow, 7, 1, &entry.nFrames);
        table.GetInteger(nRow, 8, 1, &entry.nDirections);
        table.GetInteger(nRow, 9, 1, &entry.nInterval);
    }
}

const KStateEffectEntry& KStateEffectTable::Get(int nId) const
{
    return nId >= 1 && nId <= MAX_STATE_EFFECT ? m_Entry[nId] : m_Entry[0];
}
