#pragma once

#include "KFindBinTreeNode.h"

// Hands out the lowest free slot number of 0 .. 2^depth - 1. The slot's bits, most significant
// first, are its path from the root (0 left, 1 right).
class ENGINE_API KFindBinTree
{
public:
    // 2^20 slots (a tree of some 80 MB) is far beyond any table of the game.
    enum { MAX_DEPTH = 20 };

    KFindBinTree();
    ~KFindBinTree();

    int  Init(int depth);
    int  FindFree();
    void Remove(int slot);
    int  GetCount() const { return m_pRoot ? m_pRoot->GetRef() : 0; }

private:
    void Free();

    int               m_nDepth;
    KFindBinTreeNode* m_pRoot;

    KFindBinTree(const KFindBinTree&) = delete;
    KFindBinTree& operator=(const KFindBinTree&) = delete;
};
