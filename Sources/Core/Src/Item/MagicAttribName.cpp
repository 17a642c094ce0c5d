/*
 * Expands the shared name list into a string table indexed by id, and searches it from the start
 * for the reverse lookup, which compares case and takes time in proportion to the list.
 */
#include "MagicAttribName.h"

#include <cstring>

const char* const g_MagicAttribName[MAGIC_ATTRIB_NAME_COUNT] = {
#define TQ_MAGIC_ATTRIB_TEXT(name) #name,
    TQ_MAGIC_ATTRIB_NAMES(TQ_MAGIC_ATTRIB_TEXT)
#undef TQ_MAGIC_ATTRIB_TEXT
};

const char* g_MagicAttribNameOf(int nId)
{
    if (nId < 0 || nId > magic_normal_end)
        nId = magic_normal_end;
    return g_MagicAttribName[nId];
}

int g_FindMagicAttribId(const char* pszName)
{
    if (!pszName || !pszName[0])
        return -1;
    for (int nId = 0; nId < MAGIC_ATTRIB_NAME_COUNT; ++nId)
        if (strcmp(g_MagicAttribName[nId], pszName) == 0)
            return nId;
    return -1;
}
