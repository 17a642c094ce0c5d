/*
 * Sorts colours into a tree by the bits of their components, one bit of each per level. Insert
 * walks to the bottom level and adds to the sums there; IsFather and RefenceSum let the owner pick
 * a little-used group, and Merge turns that group into a leaf. QueryIndex retraces the path of
 * Insert, which works because both number the children through ChildIndex.
 */
#include "KOctreeNode.h"

namespace
{
// A node's count stays below this, so that its int sums of 8-bit components cannot overflow.
const long long kMaxPixelCount = 0x7FFFFFFF / 255;

int ChildIndex(int c1, int c2, int c3, int depth)
{
    // For the colour 200, 100, 50 the top bits give child 4 at depth 0, and the next bits give
    // child 6 at depth 1.
    const int mask = 128 >> depth;
    return (c1 & mask ? 4 : 0) | (c2 & mask ? 2 : 0) | (c3 & mask ? 1 : 0);
}
}

KOctreeNode::KOctreeNode() : m_nPixelCount(0), m_nSum1(0), m_nSum2(0), m_nSum3(0), m_nIndex(-1), m_pChild()
{
}

KOctreeNode::~KOctreeNode()
{
    Free();
}

int KOctreeNode::Insert(int c1, int c2, int c3, int depth, int maxDepth)
{
    if (depth >= maxDepth)
    {
        // Taken before the count rises: the owner adds the result to its leaf count, so a repeated
        // colour must give 0.
        const int isNew = m_nPixelCount == 0;
        // A leaf this full already knows its average.
        if (m_nPixelCount < kMaxPixelCount)
        {
            ++m_nPixelCount;
            m_nSum1 += c1 & 0xFF;
            m_nSum2 += c2 & 0xFF;
            m_nSum3 += c3 & 0xFF;
        }
        return isNew;
    }
    KOctreeNode*& child = m_pChild[ChildIndex(c1, c2, c3, depth)];
    if (!child)
        child = new KOctreeNode;
    return child->Insert(c1, c2, c3, depth + 1, maxDepth);
}

int KOctreeNode::IsLeaf()
{
    for (KOctreeNode* child : m_pChild)
        if (child)
            return 0;
    return 1;
}

// Needs at least one child and no grandchildren, so a node that passes can be merged without
// losing counts held deeper down.
int KOctreeNode::IsFather()
{
    int children = 0;
    for (KOctreeNode* child : m_pChild)
    {
        if (!child)
            continue;
        if (!child->IsLeaf())
            return 0;
        ++children;
    }
    return children > 0;
}

int KOctreeNode::RefenceSum()
{
    long long sum = 0;
    for (KOctreeNode* child : m_pChild)
        if (child)
            sum += child->m_nPixelCount;
    return sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(sum);
}

int KOctreeNode::Merge()
{
    long long count = m_nPixelCount;
    long long sums[3] = {m_nSum1, m_nSum2, m_nSum3};
    int merged = 0;
    for (KOctreeNode*& child : m_pChild)
    {
        if (!child)
            continue;
        count += child->m_nPixelCount;
        sums[0] += child->m_nSum1;
        sums[1] += child->m_nSum2;
        sums[2] += child->m_nSum3;
        delete child;
        child = nullptr;
        ++merged;
    }
    // Halving count and sums together keeps the average within the int fields.
    while (count > kMaxPixelCount)
    {
        count >>= 1;
        for (long long& sum : sums)
            sum >>= 1;
    }
    m_nPixelCount = static_cast<int>(count);
    m_nSum1 = static_cast<int>(sums[0]);
    m_nSum2 = static_cast<int>(sums[1]);
    m_nSum3 = static_cast<int>(sums[2]);
    return merged - 1;
}

int KOctreeNode::QueryIndex(int c1, int c2, int c3, int depth)
{
    if (IsLeaf())
        return m_nIndex;
    // At depth 8 the mask 128 >> 8 would be 0, leaving no component bit to choose a child by.
    if (depth > 7)
        return -1;
    KOctreeNode* child = m_pChild[ChildIndex(c1, c2, c3, depth)];
    return child ? child->QueryIndex(c1, c2, c3, depth + 1) : -1;
}

void KOctreeNode::Free()
{
    for (KOctreeNode*& child : m_pChild)
    {
        delete child;
        child = nullptr;
    }
}
