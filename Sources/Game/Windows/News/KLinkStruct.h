#pragma once

// A doubly linked list that owns copies of its elements, with a cursor its users move through it.
// The ranking window keeps its kinds and its rows in two of these for the life of the program.
template <class T>
class KLinkStruct
{
public:
    struct KNode
    {
        T      Data;
        KNode* pPrev;
        KNode* pNext;
    };

    KLinkStruct() : m_pFirst(nullptr), m_pLast(nullptr), m_nCount(0), m_pCursor(nullptr) {}
    virtual ~KLinkStruct() { Clear(); }

    void Append(const T& data)
    {
        KNode* pNode = new KNode{data, m_pLast, nullptr};
        if (m_pLast)
            m_pLast->pNext = pNode;
        else
            m_pFirst = pNode;
        m_pLast = pNode;
        ++m_nCount;
    }
    void Clear()
    {
        while (KNode* pNode = m_pFirst)
        {
            m_pFirst = pNode->pNext;
            delete pNode;
        }
        m_pLast = m_pCursor = nullptr;
        m_nCount = 0;
    }
    int GetCount() const { return m_nCount; }
    // The cursor at the first element; the element, or null for an empty list.
    T* Reset()
    {
        m_pCursor = m_pFirst;
        return Current();
    }
    // The cursor one element on; the element, or null past the last.
    T* Next()
    {
        if (m_pCursor)
            m_pCursor = m_pCursor->pNext;
        return Current();
    }
    T* Current() { return m_pCursor ? &m_pCursor->Data : nullptr; }
    // The element at a position, the cursor left on it; null outside the list.
    T* At(int nIndex)
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        Reset();
        for (int i = 0; i < nIndex; ++i)
            Next();
        return Current();
    }

private:
    KNode* m_pFirst;
    KNode* m_pLast;
    int    m_nCount;
    KNode* m_pCursor;

    KLinkStruct(const KLinkStruct&) = delete;
    KLinkStruct& operator=(const KLinkStruct&) = delete;
};
