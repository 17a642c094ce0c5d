/*
 * Declares a sorted table that copies items in and out, so callers hold no pointers into it.
 */
#pragma once

#include "EngineApi.h"
#include "KMemClass.h"

// A fixed-capacity table of items kept sorted by unique unsigned keys.
class ENGINE_API KSortList
{
public:
    KSortList();
    ~KSortList();

    int  Init(int itemSize, int capacity);
    int  Insert(unsigned long key, const void* item);
    int  Search(unsigned long key, void* out);
    void Free();

    int  GetCount() const { return m_nCount; }

private:
    struct KSortEntry
    {
        unsigned long uKey;
        // Points into m_Items, so the index is meaningful just as long as that block lives.
        void*         pItem;
    };

    KMemClass m_Items;
    KMemClass m_Index;
    int       m_nCount;
    int       m_nItemSize;
    int       m_nCapacity;
};
