/*
 * Threads nodes between two sentinels embedded in the list, so adding and removing need no special
 * case for an empty list. A node must be unlinked before it is added, as nothing here checks that.
 */
#pragma once

#include "KNode.h"

// A list of KNodes between a head and a tail sentinel. It does not own its nodes.
class ENGINE_API KNodeList
{
public:
    KNodeList()
    {
        // The outer links of the sentinels stay null, which is how GetNext and GetPrev recognise
        // them.
        m_ListHead.m_pNext = &m_ListTail;
        m_ListTail.m_pPrev = &m_ListHead;
    }
    virtual ~KNodeList() {}

    KNode* GetHead() const { return m_ListHead.GetNext(); }
    KNode* GetTail() const { return m_ListTail.GetPrev(); }

    void AddHead(KNode* node) { m_ListHead.InsertAfter(node); }
    void AddTail(KNode* node) { m_ListTail.InsertBefore(node); }

    KNode* RemoveHead()
    {
        KNode* node = GetHead();
        if (node)
            node->Remove();
        return node;
    }

    KNode* RemoveTail()
    {
        KNode* node = GetTail();
        if (node)
            node->Remove();
        return node;
    }

    bool IsEmpty() const { return m_ListHead.m_pNext == &m_ListTail; }

    long GetNodeCount() const
    {
        // Walks the whole list, so use IsEmpty for a mere emptiness test.
        long count = 0;
        for (KNode* node = GetHead(); node; node = node->GetNext())
            ++count;
        return count;
    }

    KNode m_ListHead;
    KNode m_ListTail;

private:
    // Copied links would still lead into the source list's sentinels.
    KNodeList(const KNodeList&) = delete;
    KNodeList& operator=(const KNodeList&) = delete;
};
