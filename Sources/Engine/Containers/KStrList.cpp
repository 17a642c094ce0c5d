/*
 * Searches from the head, so of two equal names the one nearer the head is found.
 */
#include "KStrList.h"

#include "StringFunctions.h"

KStrNode* KStrList::Find(const char* name)
{
    if (!name)
        return nullptr;
    for (KNode* node = GetHead(); node; node = node->GetNext())
    {
        KStrNode* named = static_cast<KStrNode*>(node);
        // Nonzero means equal here, unlike strcmp.
        if (g_StrCmp(named->GetName(), name))
            return named;
    }
    return nullptr;
}
