/*
 * Draws an object, missile or NPC given by kind and index, and reports the light of a missile or
 * of the local player. Index 0 and indexes past the array are ignored.
 */
#include "CoreDrawGameObject.h"

#include "KMissle.h"
#include "KNpc.h"
#include "KNpcSet.h"
#include "KObj.h"

// Callers can go through these pointers, which start out on the functions below.
void (*g_pfnDrawGameObject)(int, int, int, int, int, int, int) = &g_DrawGameObject;
int (*g_pfnGetObjectLightInfo)(int, int, KLightInfo*) = &g_GetObjectLightInfo;

namespace
{
const int kKindObject = 2;
const int kKindNpc = 5;
const int kKindMissle = 7;
const int kFlagBody = 2;
const int kFlagHead = 4;
const int kNoDrawCamp = 7;
const int kNameFont = 12;
}

void g_DrawGameObject(int nKind, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags)
{
    (void)x;
    (void)y;
    (void)nWidth;
    (void)nHeight;
    if (nKind == kKindObject && nIndex > 0 && nIndex < MAX_OBJECT)
    {
        // The head pass draws only the name, and only while names are switched on.
        if (!(nFlags & kFlagHead))
            Object[nIndex].Paint();
        else if (NpcSet.GetShowObjNameFlag())
            Object[nIndex].PaintName(kNameFont);
        return;
    }
    if (nKind == kKindMissle)
    {
        if (nIndex > 0 && nIndex < MAX_MISSLE)
            Missle[nIndex].Paint();
        return;
    }
    if (nKind != kKindNpc || nIndex <= 0 || nIndex >= MAX_NPC || Npc[nIndex].m_nCurCamp == kNoDrawCamp)
        return;
    // With both flags set, only the head is drawn.
    if (nFlags & kFlagHead)
        Npc[nIndex].PaintHead();
    else if (nFlags & kFlagBody)
        Npc[nIndex].Paint();
}

// Returns 0 when pInfo was filled and 1 when there is no light, in which case pInfo is left
// untouched.
int g_GetObjectLightInfo(int nKind, int nIndex, KLightInfo* pInfo)
{
    if (nKind == kKindMissle)
    {
        if (nIndex <= 0 || nIndex >= MAX_MISSLE || Missle[nIndex].m_nIndex <= 0)
            return 1;
        Missle[nIndex].GetLightInfo(pInfo);
        return 0;
    }
    if (nKind != kKindNpc || nIndex <= 0 || nIndex >= MAX_NPC || !Npc[nIndex].IsLocalPlayer())
        return 1;
    const KNpc& npc = Npc[nIndex];
    npc.GetMapPos(&pInfo->nX, &pInfo->nY);
    pInfo->nZ = npc.m_nHeight;
    return 0;
}
