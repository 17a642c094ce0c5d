#pragma once

#include "EngineApi.h"

// An intrusive doubly linked node; a node in no list has both links null.
// The operations are inline: the logic library compiles them into its own code.
class ENGINE_API KNode
{
public:
    KNode() : m_pNext(nullptr), m_pPrev(nullptr) {}
    virtual ~KNode() {}

    // Null at the ends: the sentinels of a list are never returned.
    KNode* GetNext() const { return m_pNext && m_pNext->m_pNext ? m_pNext : nullptr; }
    KNode* GetPrev() const { return m_pPrev && m_pPrev->m_pPrev ? m_pPrev : nullptr; }

    void InsertAfter(KNode* node)
    {
        node->m_pPrev = this;
        node->m_pNext = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrev = node;
        m_pNext = node;
    }

    void InsertBefore(KNode* node)
    {
        node->m_pNext = this;
        node->m_pPrev = m_pPrev;
        if (m_pPrev)
            m_pPrev->m_pNext = node;
        m_pPrev = node;
    }

    void Remove()
    {
        if (m_pPrev)
            m_pPrev->m_pNext = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrev = m_pPrev;
        m_pNext = nullptr;
        m_pPrev = nullptr;
    }

    bool IsLinked() const { return m_pNext && m_pPrev; }

    KNode* m_pNext;
    KNode* m_pPrev;
};
