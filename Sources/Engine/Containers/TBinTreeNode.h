#pragma once

#include "EngineApi.h"

// An element of a KSortBinTree. The element class supplies the ordering; the three
// comparisons are the only virtual slots, in this order.
class ENGINE_API TBinTreeNode
{
public:
    TBinTreeNode() : m_pParent(nullptr), m_pLeft(nullptr), m_pRight(nullptr) {}

    virtual int IsGreater(TBinTreeNode* other) = 0;
    virtual int IsEqual(TBinTreeNode* other)   = 0;
    virtual int IsLess(TBinTreeNode* other)    = 0;

    TBinTreeNode* m_pParent;
    TBinTreeNode* m_pLeft;
    TBinTreeNode* m_pRight;

protected:
    // The tree never deletes its elements, so there is no virtual destructor to take a slot.
    ~TBinTreeNode() {}
};
