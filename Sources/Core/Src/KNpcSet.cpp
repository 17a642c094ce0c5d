/*
 * Hands out and takes back the slots of the Npc table. Each slot from 1 up is linked in either the
 * free or the used list, and Add and Remove move it between them. Init must run first, since Add
 * finds nothing in an empty free list.
 */
#include "KNpcSet.h"

#include <cstdio>

#include "KNpc.h"
#include "KSubWorld.h"

KNpcSet NpcSet;

void KNpcSet::Init()
{
    printf("Init KNpcSet\n");
    m_FreeIdx.Init(MAX_NPC);
    m_UseIdx.Init(MAX_NPC);
    // Insert links right after the head, so filling from the top hands out slot 1 first.
    for (int i = MAX_NPC - 1; i > 0; --i)
    {
        Npc[i].m_nIndex = i;
        Npc[i].m_Node.m_nIndex = i;
        m_FreeIdx.Insert(i);
    }
}

// Returns the new slot, or 0 on failure. The template and level only appear in the error message,
// so KNpc::Load still has to fill the record.
int KNpcSet::Add(int nTemplateAndLevel, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    if (nSubWorld < 0 || nSubWorld >= MAX_SUBWORLD || nRegion < 0 || nRegion >= MAX_REGION)
        return 0;
    const int nIndex = m_FreeIdx.GetNext(0);
    if (nIndex <= 0)
    {
        printf("[ERROR!] KNpcSet::Add FindFree FAIL Maybe Full nSubWorld: %d, NpcId: %d\n", nSubWorld,
               nTemplateAndLevel);
        return 0;
    }
    KNpc& npc = Npc[nIndex];
    KRegion& region = SubWorld[nSubWorld].m_Region[nRegion];
    // Reset clears the index and position, so it must precede the assignments.
    npc.Reset();
    npc.m_nIndex = nIndex;
    npc.m_Node.m_nIndex = nIndex;
    npc.m_nSubWorldIndex = nSubWorld;
    npc.m_RegionIndex = nRegion;
    npc.m_nRegionId = region.m_RegionID;
    npc.m_nCellX = nCellX;
    npc.m_nCellY = nCellY;
    npc.m_nOffX = nOffX;
    npc.m_nOffY = nOffY;
    m_FreeIdx.Remove(nIndex);
    m_UseIdx.Insert(nIndex);
    region.AddNpc(nIndex);
    region.AddRef(nCellX, nCellY, 0);
    return nIndex;
}

void KNpcSet::Remove(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_NPC)
        return;
    // Read before Reset, which sets the map index to 0.
    const int nSubWorld = Npc[nIndex].m_nSubWorldIndex;
    Npc[nIndex].Reset();
    m_UseIdx.Remove(nIndex);
    m_FreeIdx.Insert(nIndex);
    // A message queued for this NPC must not reach whoever gets the slot next.
    if (nSubWorld >= 0 && nSubWorld < MAX_SUBWORLD)
        SubWorld[nSubWorld].m_WorldMessage.Forget(WORLDMSG_TARGET_NPC, nIndex);
}

void KNpcSet::RemoveAll(bool bIncludeLocalPlayer)
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0;)
    {
        // Remove unlinks the slot from the used list, so the next one is fetched beforehand.
        const int nNext = m_UseIdx.GetNext(nIndex);
        if (bIncludeLocalPlayer || !Npc[nIndex].IsLocalPlayer())
            Remove(nIndex);
        nIndex = nNext;
    }
}

// Start with 0; a result of 0 ends the walk.
int KNpcSet::GetNextIdx(int nIndex) const
{
    return m_UseIdx.GetNext(nIndex);
}

void KNpcSet::ClearActiveFlags()
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0; nIndex = m_UseIdx.GetNext(nIndex))
        Npc[nIndex].m_bSkipFrame = 0;
}
