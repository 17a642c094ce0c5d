/*
 * Serves parsed settings files from a caller-owned array of slots, replacing the least recently
 * used one when none is free. The returned pointer belongs to its slot, so a later call that
 * reuses the slot changes what it points to.
 */
#include "KIniCache.h"

#include <cstring>

KIniFile* g_GetCachedIniFile(KIniCacheSlot* pSlots, int nSlots, int* pnClock, const char* pszPath)
{
    if (!pszPath || !pszPath[0])
        return nullptr;
    const int nClock = ++*pnClock;
    const bool bWorldSet = std::strcmp(pszPath, "\\settings\\WorldSet.ini") == 0;
    KIniCacheSlot* pFree = nullptr;
    KIniCacheSlot* pOldest = nullptr;
    // The scan goes on past a free slot because the path may be held further along.
    for (int i = 0; i < nSlots; ++i)
    {
        KIniCacheSlot& slot = pSlots[i];
        if (!slot.bUsed)
        {
            if (!pFree)
                pFree = &slot;
            continue;
        }
        if (std::strcmp(slot.szFileName, pszPath) == 0)
        {
            slot.nStamp = nClock;
            return &slot.Ini;
        }
        if (!slot.bPinned && (!pOldest || slot.nStamp < pOldest->nStamp))
            pOldest = &slot;
    }
    KIniCacheSlot* pSlot = pFree ? pFree : pOldest;
    if (!pSlot || std::strlen(pszPath) >= sizeof(pSlot->szFileName))
        return nullptr;
    // The slot is emptied before loading, so after a failed load it counts as unused and does not
    // answer to its old path.
    pSlot->bUsed = 0;
    pSlot->bPinned = 0;
    pSlot->nStamp = 0;
    pSlot->szFileName[0] = 0;
    pSlot->Ini.Clear();
    if (!pSlot->Ini.Load(pszPath))
        return nullptr;
    pSlot->bUsed = 1;
    pSlot->bPinned = bWorldSet ? 1 : 0;
    std::strcpy(pSlot->szFileName, pszPath);
    pSlot->nStamp = nClock;
    return &pSlot->Ini;
}
