/*
 * Declares a search tree that uses links inside its elements, so inserting allocates nothing and
 * elements must stay alive while they are in it.
 */
#pragma once

#include "TBinTreeNode.h"

// An unbalanced binary search tree over elements it does not own.
class ENGINE_API KSortBinTree
{
public:
    KSortBinTree() : m_pRoot(nullptr), m_ulCount(0) {}

    TBinTreeNode* Insert(TBinTreeNode* element);
    TBinTreeNode* Search(TBinTreeNode* key, int* found);
    // Takes out whichever element compares equal to the key, while RemoveThisNode wants the very
    // object.
    int           RemoveKeyNode(TBinTreeNode* key);
    int           RemoveThisNode(TBinTreeNode* element);

    TBinTreeNode* GetRoot() const { return m_pRoot; }
    unsigned long GetCount();

private:
    bool Contains(TBinTreeNode* element) const;
    void Remove(TBinTreeNode* element);
    void Replace(TBinTreeNode* element, TBinTreeNode* by);

    TBinTreeNode* m_pRoot;
    // Refreshed by GetCount alone; insertions and removals do not touch it.
    unsigned long m_ulCount;

    KSortBinTree(const KSortBinTree&) = delete;
    KSortBinTree& operator=(const KSortBinTree&) = delete;
};
