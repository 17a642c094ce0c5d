#pragma once

#include "KLinkArray.h"

// Owns the NPC slots 1..511 of the table Npc: hands them out and takes them back.
class KNpcSet
{
public:
    // Builds the slot lists so that slot 1 is handed out first.
    void Init();

    // Places a new NPC in a region slot of a sub-world at a cell; its slot, or 0 when none is free
    // (with an error line) or the place is not in the window.
    int  Add(int nTemplateAndLevel, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);
    // Frees a slot. Callers take the NPC out of its region first.
    void Remove(int nIndex);
    void RemoveAll(bool bIncludeLocalPlayer);

    // The used slot after nIndex: 0 starts the walk, 0 ends it.
    int  GetNextIdx(int nIndex) const;
    // Clears every used NPC's skip-a-frame flag; the sub-world does it at the start of each frame.
    void ClearActiveFlags();

private:
    KLinkArray m_FreeIdx;
    KLinkArray m_UseIdx;
};

extern KNpcSet NpcSet;
