#pragma once

// The slots of the live missiles: slot 0 is never used, slots 1..1023 are free or live.
#include "KLinkArray.h"

class KMissleSet
{
public:
    enum
    {
        MAX_FAILURES = 102,   // failed additions in a row before every missile is ended
    };

    KMissleSet();

    // Every slot free, the most recent failures forgotten.
    void Init();
    // The slot the next addition takes; 0 when none is free.
    int  FindFree() const;
    // A missile at a map point of a sub-world's window, linked into its region and counted on its
    // cell; the caller fills it from its template and the skill. -1 when refused.
    int  Add(int nSubWorld, int nX, int nY);
    // The same at a region position, neither listed nor counted in a region.
    int  Add(int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);
    // Frees a live slot: out of its region's list and off its cell's count, its queued messages
    // dropped.
    void Remove(int nIndex);
    // Ends every live missile; their effects play out and they are removed as usual.
    void ClearMissles();
    int  GetCount() const;

    int  m_nFailures;   // -1 while a full clear runs

private:
    bool Refused(int nSubWorld) const;
    // The free slot the next addition takes, or -1 after counting the failure.
    int  TakeFree();
    // The slot becomes live at that place.
    void Use(int nIndex, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);

    KLinkArray m_FreeList;
    KLinkArray m_UsedList;
};

extern KMissleSet MissleSet;
