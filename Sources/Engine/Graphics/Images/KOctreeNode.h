#pragma once

#include "EngineApi.h"

// One cube of colour space in the quantiser's tree. Only nodes at the bottom level (and nodes whose
// children were merged into them) carry a pixel count and component sums.
class ENGINE_API KOctreeNode
{
public:
    KOctreeNode();
    virtual ~KOctreeNode();

    // 1 when a new bottom-level node was made for the colour.
    int  Insert(int c1, int c2, int c3, int depth, int maxDepth);
    int  IsLeaf();
    int  IsFather();
    int  RefenceSum();
    // Folds the children into this node; the number of children merged minus one.
    int  Merge();
    // The palette index of the leaf on the colour's path, or -1 when the path was never inserted.
    int  QueryIndex(int c1, int c2, int c3, int depth);
    void Free();

    int          m_nPixelCount;
    int          m_nSum1;
    int          m_nSum2;
    int          m_nSum3;
    int          m_nIndex;   // -1 until the leaf has a palette entry
    KOctreeNode* m_pChild[8];

private:
    KOctreeNode(const KOctreeNode&) = delete;
    KOctreeNode& operator=(const KOctreeNode&) = delete;
};
