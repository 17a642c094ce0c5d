/*
 * Hands out and takes back the slots of the global Missle array. An addition checks whether
 * missiles are allowed, looks up a free slot, resolves the place and only then moves the slot from
 * the free to the used list, so a refusal on the way leaves nothing to undo. Removal runs the
 * other way and also undoes the links and counts kept in the region. When slots keep running out,
 * all live missiles are told to end.
 */
#include "KMissleSet.h"

#include <cstdio>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "KMissle.h"
#include "World/KSubWorld.h"

KMissleSet MissleSet;

KMissleSet::KMissleSet() : m_nFailures(0) {}

void KMissleSet::Init()
{
    printf("Init KMissleSet\n");
    m_nFailures = 0;
    m_FreeList.Init(MAX_MISSLE);
    m_UsedList.Init(MAX_MISSLE);
    for (int i = MAX_MISSLE - 1; i >= 1; --i)
    {
        m_FreeList.Insert(i);
        Missle[i].m_Node.m_nIndex = i;
        // A negative index marks the slot as free; Remove and GetCount go by it.
        Missle[i].m_nIndex = -1;
    }
}

// Only looks: the slot stays in the free list until Use takes it.
int KMissleSet::FindFree() const
{
    const int nFirst = m_FreeList.GetNext(0);
    return nFirst > 0 ? nFirst : 0;
}

bool KMissleSet::Refused(int nSubWorld) const
{
    return g_GetDisplayOption(COPT_ONLY_OWN_PLAYER) || g_nFrameBalance == -1 || nSubWorld < 0 ||
           nSubWorld >= MAX_SUBWORLD;
}

int KMissleSet::TakeFree()
{
    const int nFree = FindFree();
    if (nFree >= 1 && nFree < MAX_MISSLE)
        return nFree;
    // While the clear runs, a failed addition returns at once, so the clear cannot start a second
    // time inside itself.
    if (m_nFailures < 0)
        return -1;
    // The 103rd counted failure starts the clear. This addition still fails.
    if (++m_nFailures > MAX_FAILURES)
    {
        m_nFailures = -1;
        ClearMissles();
        m_nFailures = 0;
    }
    return -1;
}

void KMissleSet::Use(int nIndex, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    KMissle& missle = Missle[nIndex];
    missle.m_nSubWorldId = nSubWorld;
    missle.m_nRegionId = nRegion;
    missle.m_nCellX = nCellX;
    missle.m_nCellY = nCellY;
    missle.m_nOffX = nOffX;
    missle.m_nOffY = nOffY;
    // Ids left by the slot's last missile would make a once-per-target missile pass over those
    // NPCs.
    missle.m_HitIds.clear();
    missle.m_nIndex = nIndex;
    missle.m_eState = KMissle::STATE_WAITING;
    missle.m_nCurrentLife = 0;
    // No previous position yet: the first collision test takes a point, not a sweep from where the
    // last missile stood.
    missle.m_nPrevX = missle.m_nPrevY = -1;
    missle.m_bRemovalAsked = 0;
    // The skill sets the step vector only for some move kinds: the others must not fly on the
    // vector of the slot's last missile.
    missle.m_nXFactor = missle.m_nYFactor = 0;
    missle.m_nNextCollisionLoop = 0;
    m_FreeList.Remove(nIndex);
    m_UsedList.Insert(nIndex);
}

int KMissleSet::Add(int nSubWorld, int nX, int nY)
{
    if (Refused(nSubWorld))
        return -1;
    const int nIndex = TakeFree();
    if (nIndex < 0)
        return -1;
    KSubWorld& world = SubWorld[nSubWorld];
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    world.MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    if (nRegion < 0)
        return -1;
    Use(nIndex, nSubWorld, nRegion, nCellX, nCellY, nOffX, nOffY);
    KRegion& region = world.m_Region[nRegion];
    region.AddMissle(nIndex);
    region.AddRef(nCellX, nCellY, 3);
    return nIndex;
}

int KMissleSet::Add(int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    // A negative region is passed on as sub-world -1, which Refused turns down.
    if (Refused(nRegion < 0 ? -1 : nSubWorld))
        return -1;
    const int nIndex = TakeFree();
    if (nIndex < 0)
        return -1;
    Use(nIndex, nSubWorld, nRegion, nCellX, nCellY, nOffX, nOffY);
    return nIndex;
}

void KMissleSet::Remove(int nIndex)
{
    if (nIndex < 1 || nIndex >= MAX_MISSLE || Missle[nIndex].m_nIndex < 0)
        return;
    KMissle& missle = Missle[nIndex];
    // The cell count the addition and the moves kept goes with the missile, or the region's grid
    // fills up with counts of missiles long gone.
    if (missle.m_nSubWorldId >= 0 && missle.m_nSubWorldId < MAX_SUBWORLD)
    {
        KSubWorld& world = SubWorld[missle.m_nSubWorldId];
        // A missile added by region position was never counted on a cell, hence the test of the
        // node. The region and cell must still be set here, so they are reset only further down.
        if (missle.m_nRegionId >= 0 && missle.m_nRegionId < MAX_REGION && missle.m_Node.m_Ref > 0)
            world.m_Region[missle.m_nRegionId].DecRef(missle.m_nCellX, missle.m_nCellY, 3);
        missle.m_Node.Unlink();
        world.m_WorldMessage.Forget(WORLDMSG_TARGET_MISSLE, nIndex);
    }
    missle.Release();
    missle.m_nRegionId = -1;
    m_FreeList.Insert(nIndex);
    m_UsedList.Remove(nIndex);
}

// Ends the missiles without freeing their slots; that is left to Remove.
void KMissleSet::ClearMissles()
{
    for (int i = m_UsedList.GetNext(0); i > 0; i = m_UsedList.GetNext(i))
        if (Missle[i].m_nIndex > 0)
            Missle[i].End();
}

int KMissleSet::GetCount() const
{
    int nCount = 0;
    for (const KMissle& missle : Missle)
        if (missle.m_nIndex > 0)
            ++nCount;
    return nCount;
}
