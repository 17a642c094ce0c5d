/*
 * Grades an item by its two luck halves added together; a missing item gets tier 0.
 */
#include "CoreQueryHelpers.h"

#include "Item/KItem.h"

int g_GetItemLuckTier(const KItem* pItem)
{
    if (!pItem)
        return 0;
    const int nSum = pItem->m_wLuck[0] + pItem->m_wLuck[1];
    if (nSum < 10)
        return 0;
    if (nSum < 14)
        return 6;
    return nSum < 20 ? 7 : 8;
}
