/*
 * Reduces a set of colours to a palette of at most 256. Colours go in through Insert, ReduceNode
 * then merges groups until the leaves fit, InitPalette prepares the table and restarts its count,
 * and MakePalette, started at the root, averages each leaf into an entry. QueryIndex finds an
 * entry only after that, since it returns the index MakePalette stored in the leaf.
 */
#include "KOctree.h"

#include "MemoryFunctions.h"

namespace
{
const int kMaxDepth = 5;
const int kMaxColors = 256;
const int kNoSum = 0x7FFFFFFF;
}

KOctree::KOctree()
    : m_nLeafCount(0), m_pPalette(nullptr), m_nMinSum(kNoSum), m_nPaletteCount(0), m_pMinSumNode(nullptr)
{
}

KOctree::~KOctree()
{
    g_MemFree(m_pPalette);
}

void KOctree::Insert(int c1, int c2, int c3)
{
    m_nLeafCount += m_Root.Insert(c1, c2, c3, 0, kMaxDepth);
}

void KOctree::ReduceNode()
{
    while (m_nLeafCount > kMaxColors)
    {
        // The search starts afresh each round, as a merge deletes nodes and can make their
        // parent's group the next candidate.
        m_nMinSum = kNoSum;
        m_pMinSumNode = nullptr;
        GetMinSumNode(&m_Root);
        if (!m_pMinSumNode)
            break;
        // Eight children folded into one leaf lower the count by seven. A lone child lowers it by
        // nothing, but the tree still shrinks, so the loop ends.
        m_nLeafCount -= m_pMinSumNode->Merge();
    }
    m_nMinSum = kNoSum;
    m_pMinSumNode = nullptr;
}

int KOctree::InitPalette()
{
    if (!m_pPalette)
    {
        m_pPalette = static_cast<unsigned char*>(g_MemAlloc(kMaxColors * 3));
        if (!m_pPalette)
            return 0;
        g_MemZero(m_pPalette, kMaxColors * 3);
    }
    m_nPaletteCount = 0;
    return 1;
}

void KOctree::MakePalette(KOctreeNode* node)
{
    if (!node || !m_pPalette)
        return;
    if (!node->IsLeaf())
    {
        for (KOctreeNode* child : node->m_pChild)
            MakePalette(child);
        return;
    }
    if (node->m_nPixelCount <= 0 || m_nPaletteCount >= kMaxColors)
        return;
    unsigned char* entry = m_pPalette + m_nPaletteCount * 3;
    entry[0] = static_cast<unsigned char>(node->m_nSum1 / node->m_nPixelCount);
    entry[1] = static_cast<unsigned char>(node->m_nSum2 / node->m_nPixelCount);
    entry[2] = static_cast<unsigned char>(node->m_nSum3 / node->m_nPixelCount);
    node->m_nIndex = m_nPaletteCount++;
}

int KOctree::QueryIndex(int c1, int c2, int c3)
{
    return m_Root.QueryIndex(c1, c2, c3, 0);
}

// Depth first, children in index order; the first of equal sums stays the best.
void KOctree::GetMinSumNode(KOctreeNode* node)
{
    if (!node)
        return;
    if (node->IsFather())
    {
        const int sum = node->RefenceSum();
        if (!m_pMinSumNode || sum < m_nMinSum)
        {
            m_nMinSum = sum;
            m_pMinSumNode = node;
        }
        return;
    }
    for (KOctreeNode* child : node->m_pChild)
        GetMinSumNode(child);
}
