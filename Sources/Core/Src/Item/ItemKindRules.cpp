/*
 * Decides whether two items may be treated as one kind, and answers small questions about stacking
 * and locking.
 */
#include "ItemKindRules.h"

#include <cstdlib>

#include "KItem.h"

namespace
{
int Identity(const KItem& item, int i)
{
    // Both items have the same genre by now, so for quest keys only index 1 can differ.
    if (item.m_nGenre == item_quest && i != 1)
        return 1;
    return item.m_aryIdentity[i];
}
}

bool g_ItemsAlike(const KItem& a, const KItem& b)
{
    if (a.m_nNature != b.m_nNature || a.m_nGenre != b.m_nGenre || a.m_nDetailType != b.m_nDetailType ||
        a.m_nParticularType != b.m_nParticularType || a.m_nSeries != b.m_nSeries || a.m_nLevel != b.m_nLevel ||
        a.m_nParam != b.m_nParam || a.m_nMantle != b.m_nMantle)
        return false;
    for (int i = 0; i < ITEM_IDENTITY_VALUES; ++i)
        if (Identity(a, i) != Identity(b, i))
            return false;
    // Expiry times 1000 and 1599 are alike, 1000 and 1600 are not. Being alike does not chain: 0
    // matches 500 and 500 matches 1000, yet 0 does not match 1000.
    const long long llApart = static_cast<long long>(a.m_nExpireTime) - b.m_nExpireTime;
    return std::llabs(llApart) < STACK_EXPIRY_WINDOW;
}

bool g_ItemStacks(const KItem& item)
{
    return item.m_nMaxStack > 1;
}

bool g_ItemLocked(const KItem& item)
{
    return item.m_sLockState != 0;
}

bool g_StackFull(const KItem& item)
{
    return item.m_nStackCount >= item.m_nMaxStack;
}
