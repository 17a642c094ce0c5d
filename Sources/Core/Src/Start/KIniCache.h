#pragma once

#include <cstdint>

#include "KIniFile.h"

// One slot of a small cache of parsed settings files, kept by the sub-world and by the scene place.
struct KIniCacheSlot
{
    KIniFile      Ini;
    std::uint8_t  bUsed = 0;
    std::uint8_t  bPinned = 0;   // the world-set file stays
    char          szFileName[262] = {};
    int           nStamp = 0;
};

// A settings file through a cache of slots: a slot holding the path is returned and stamped;
// otherwise the first unused slot, or else the unpinned one used longest ago, is loaded anew. The
// world-set file is pinned. Null for a null or empty path, a full cache or a file that cannot be
// loaded.
KIniFile* g_GetCachedIniFile(KIniCacheSlot* pSlots, int nSlots, int* pnClock, const char* pszPath);
