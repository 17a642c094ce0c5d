#pragma once

#include "EngineApi.h"

struct KLinkNode
{
    int nPrev;
    int nNext;
};

// Index-linked slots 1..n-1 of a fixed table; slot 0 is the head (next: first, prev: last).
// New elements go to the front, so a forward walk visits the newest first.
class ENGINE_API KLinkArray
{
public:
    KLinkArray();
    ~KLinkArray();

    void       Init(int n);
    void       Insert(int i);
    void       Remove(int i);
    int        GetNext(int i) const;
    int        GetPrev(int i) const;
    KLinkNode* GetNode(int i) { return m_pNode && i >= 0 && i < m_nSize ? &m_pNode[i] : nullptr; }
    int        GetCount() const { return m_nCount; }

private:
    bool IsElement(int i) const { return m_pNode && i > 0 && i < m_nSize; }
    bool IsLinked(int i) const;

    KLinkNode* m_pNode;
    int        m_nCount;
    int        m_nSize;

    KLinkArray(const KLinkArray&) = delete;
    KLinkArray& operator=(const KLinkArray&) = delete;
};
