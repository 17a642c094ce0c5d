/*
 * Links table slots by index in a ring through slot 0, so index 0 ends a walk in either direction.
 */
#include "KLinkArray.h"

#include <new>

KLinkArray::KLinkArray() : m_pNode(nullptr), m_nCount(0), m_nSize(0) {}

KLinkArray::~KLinkArray()
{
    delete[] m_pNode;
}

void KLinkArray::Init(int n)
{
    delete[] m_pNode;
    m_pNode  = nullptr;
    m_nCount = 0;
    m_nSize  = 0;
    if (n <= 0)
        return;
    // The trailing parentheses zero the links, which makes slot 0 the head of an empty list.
    m_pNode = new (std::nothrow) KLinkNode[n]();
    if (m_pNode)
        m_nSize = n;
}

bool KLinkArray::IsLinked(int i) const
{
    const KLinkNode& node = m_pNode[i];
    // A sole element has 0 in both links, just like an unlinked slot; what tells them apart is
    // that the head points back at it.
    return (node.nNext != 0 || m_pNode[0].nPrev == i) && (node.nPrev != 0 || m_pNode[0].nNext == i);
}

void KLinkArray::Insert(int i)
{
    if (!IsElement(i) || IsLinked(i))
        return;
    int first = m_pNode[0].nNext;
    m_pNode[i].nNext = first;
    m_pNode[first].nPrev = i;   // for an empty list this is the head's last element
    m_pNode[0].nNext = i;
    m_pNode[i].nPrev = 0;
    ++m_nCount;
}

void KLinkArray::Remove(int i)
{
    if (!IsElement(i) || !IsLinked(i))
        return;
    KLinkNode& node = m_pNode[i];
    // At either end the neighbour is slot 0, so these two lines also update the first and last
    // element.
    m_pNode[node.nPrev].nNext = node.nNext;
    m_pNode[node.nNext].nPrev = node.nPrev;
    node.nPrev = 0;
    node.nNext = 0;
    --m_nCount;
}

int KLinkArray::GetNext(int i) const
{
    return m_pNode && i >= 0 && i < m_nSize ? m_pNode[i].nNext : 0;
}

int KLinkArray::GetPrev(int i) const
{
    return m_pNode && i >= 0 && i < m_nSize ? m_pNode[i].nPrev : 0;
}
