#include "KFindBinTree.h"

#include <new>

KFindBinTree::KFindBinTree() : m_nDepth(0), m_pRoot(nullptr) {}

KFindBinTree::~KFindBinTree()
{
    Free();
}

void KFindBinTree::Free()
{
    delete[] m_pRoot;
    m_pRoot  = nullptr;
    m_nDepth = 0;
}

// The nodes live in one array in level order: node i has the children 2i + 1 and 2i + 2,
// so the leaf of slot s is node 2^depth - 1 + s.
int KFindBinTree::Init(int depth)
{
    Free();
    if (depth < 0 || depth > MAX_DEPTH)
        return 0;
    int count = (2 << depth) - 1;
    KFindBinTreeNode* nodes = new (std::nothrow) KFindBinTreeNode[count];
    if (!nodes)
        return 0;
    for (int level = 0, first = 0; level <= depth; ++level, first = 2 * first + 1)
    {
        for (int i = first; i < 2 * first + 1; ++i)
        {
            nodes[i].m_nCapacity = 1 << (depth - level);
            if (i > 0)
                nodes[i].m_pParent = &nodes[(i - 1) / 2];
            if (level < depth)
            {
                nodes[i].m_pLeft  = &nodes[2 * i + 1];
                nodes[i].m_pRight = &nodes[2 * i + 2];
            }
        }
    }
    m_pRoot  = nodes;
    m_nDepth = depth;
    return 1;
}

int KFindBinTree::FindFree()
{
    if (!m_pRoot || !m_pRoot->CanInsert())
        return 0;
    int slot = 0;
    KFindBinTreeNode* node = m_pRoot;
    ++node->m_nRef;
    while (node->m_pLeft)
    {
        bool left = node->m_pLeft->CanInsert() != 0;
        node      = left ? node->m_pLeft : node->m_pRight;
        slot      = slot * 2 + (left ? 0 : 1);
        ++node->m_nRef;
    }
    return slot;
}

void KFindBinTree::Remove(int slot)
{
    // A slot that is not in use would drive the counts below zero and hide free slots.
    if (!m_pRoot || slot < 0 || slot >= (1 << m_nDepth))
        return;
    KFindBinTreeNode* node = &m_pRoot[(1 << m_nDepth) - 1 + slot];
    if (node->m_nRef <= 0)
        return;
    for (; node; node = node->m_pParent)
        --node->m_nRef;
}
