/*
 * Copies items into one block in order of arrival and keeps a second block of key and pointer
 * entries in key order. An insertion thus shifts the small entries while the items stay where they
 * are, and a search halves the index. Init has to come first: it fixes item size and capacity and
 * discards earlier content.
 */
#include "KSortList.h"

#include <cstring>

KSortList::KSortList() : m_nCount(0), m_nItemSize(0), m_nCapacity(0) {}

KSortList::~KSortList()
{
    Free();
}

int KSortList::Init(int itemSize, int capacity)
{
    Free();
    if (itemSize <= 0 || capacity <= 0)
        return 0;
    m_nItemSize = itemSize;
    m_nCapacity = capacity;
    void* items = m_Items.Alloc(static_cast<unsigned long>(itemSize) * capacity);
    void* index = m_Index.Alloc(static_cast<unsigned long>(sizeof(KSortEntry)) * capacity);
    return items && index ? 1 : 0;
}

int KSortList::Insert(unsigned long key, const void* item)
{
    KSortEntry* index = static_cast<KSortEntry*>(m_Index.GetMemPtr());
    char* items = static_cast<char*>(m_Items.GetMemPtr());
    if (!index || !items || !item || m_nCount >= m_nCapacity)
        return 0;
    // Stops at the first larger key: with 10, 20 and 30 present, 25 stops at 2. An equal key is
    // refused.
    int at = 0;
    for (; at < m_nCount && index[at].uKey <= key; ++at)
        if (index[at].uKey == key)
            return 0;
    // Single items cannot be removed, so the count is also the next free slot.
    char* slot = items + static_cast<size_t>(m_nCount) * m_nItemSize;
    memcpy(slot, item, m_nItemSize);
    // Source and target overlap, hence memmove; for a new largest key it moves nothing.
    memmove(index + at + 1, index + at, sizeof(KSortEntry) * (m_nCount - at));
    index[at].uKey  = key;
    index[at].pItem = slot;
    ++m_nCount;
    return 1;
}

int KSortList::Search(unsigned long key, void* out)
{
    KSortEntry* index = static_cast<KSortEntry*>(m_Index.GetMemPtr());
    if (!index)
        return 0;
    // An empty list starts with high at -1 and skips the loop.
    int low = 0, high = m_nCount - 1;
    while (low <= high)
    {
        int middle = (low + high) / 2;
        if (index[middle].uKey == key)
        {
            // A null out turns the search into a test for the key.
            if (out)
                memcpy(out, index[middle].pItem, m_nItemSize);
            return 1;
        }
        if (index[middle].uKey < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

void KSortList::Free()
{
    m_Items.Free();
    m_Index.Free();
    m_nCount    = 0;
    m_nItemSize = 0;
    m_nCapacity = 0;
}
