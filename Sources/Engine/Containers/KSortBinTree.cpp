/*
 * Descends from the root by the elements' own IsGreater and IsEqual, and relinks the pointers
 * inside the elements to insert or remove them. Equal elements are refused, so a search has at
 * most one match. Nothing rebalances the tree: elements arriving in sorted order form a chain, and
 * each descent then costs as much as a list walk. An element's key must not change while it is in
 * the tree.
 */
#include "KSortBinTree.h"

TBinTreeNode* KSortBinTree::Insert(TBinTreeNode* element)
{
    if (!element)
        return nullptr;
    TBinTreeNode* parent = nullptr;
    for (TBinTreeNode* node = m_pRoot; node; node = element->IsGreater(node) ? node->m_pRight : node->m_pLeft)
    {
        if (element->IsEqual(node))
            return nullptr;
        parent = node;
    }
    // The old links are overwritten, so an element must have left any other tree first.
    element->m_pParent = parent;
    element->m_pLeft   = nullptr;
    element->m_pRight  = nullptr;
    if (!parent)
        m_pRoot = element;
    else if (element->IsGreater(parent))
        parent->m_pRight = element;
    else
        parent->m_pLeft = element;
    return element;
}

// On a miss this returns the last node visited, the would-be parent, and null just for an empty
// tree or a null key. The pointer alone therefore does not prove a match; found does.
TBinTreeNode* KSortBinTree::Search(TBinTreeNode* key, int* found)
{
    if (found)
        *found = 0;
    if (!key)
        return nullptr;
    TBinTreeNode* last = nullptr;
    for (TBinTreeNode* node = m_pRoot; node; node = key->IsGreater(node) ? node->m_pRight : node->m_pLeft)
    {
        if (key->IsEqual(node))
        {
            if (found)
                *found = 1;
            return node;
        }
        last = node;
    }
    return last;
}

int KSortBinTree::RemoveKeyNode(TBinTreeNode* key)
{
    int found = 0;
    TBinTreeNode* element = Search(key, &found);
    if (!found)
        return 0;
    Remove(element);
    return 1;
}

int KSortBinTree::RemoveThisNode(TBinTreeNode* element)
{
    // Relinking an element that is not in this tree could replace m_pRoot, so membership is
    // checked first.
    if (!Contains(element))
        return 0;
    Remove(element);
    return 1;
}

unsigned long KSortBinTree::GetCount()
{
    // In-order walk without a stack: climb back up whenever a subtree is done.
    unsigned long count = 0;
    TBinTreeNode* node  = m_pRoot;
    TBinTreeNode* from  = nullptr;
    while (node)
    {
        // Coming from the parent means a first visit, so each node is counted once, on the way
        // down.
        if (from == node->m_pParent)
        {
            ++count;
            from = node;
            if (node->m_pLeft)
                node = node->m_pLeft;
            else if (node->m_pRight)
                node = node->m_pRight;
            else
                node = node->m_pParent;
        }
        else if (from == node->m_pLeft && node->m_pRight)
        {
            // The left subtree is done and the right one is still to come.
            from = node;
            node = node->m_pRight;
        }
        else
        {
            // Nothing is left below; climbing from the root makes node null and ends the walk.
            from = node;
            node = node->m_pParent;
        }
    }
    m_ulCount = count;
    return m_ulCount;
}

bool KSortBinTree::Contains(TBinTreeNode* element) const
{
    if (!element || !m_pRoot)
        return false;
    // Climbs to the top of whatever tree holds the element; an unlinked element is its own top and
    // fails the comparison.
    while (element->m_pParent)
        element = element->m_pParent;
    return element == m_pRoot;
}

// Puts `by` (or nothing) where `element` hangs from its parent.
void KSortBinTree::Replace(TBinTreeNode* element, TBinTreeNode* by)
{
    TBinTreeNode* parent = element->m_pParent;
    if (!parent)
        m_pRoot = by;
    else if (parent->m_pLeft == element)
        parent->m_pLeft = by;
    else
        parent->m_pRight = by;
    if (by)
        by->m_pParent = parent;
}

void KSortBinTree::Remove(TBinTreeNode* element)
{
    if (element->m_pLeft && element->m_pRight)
    {
        // The largest element on the left can take the place without breaking the order. Removing
        // 5 from a root 5 with children 3 (over 2 and 4) and 8 puts 4 at the root, above 3 and 8.
        TBinTreeNode* predecessor = element->m_pLeft;
        while (predecessor->m_pRight)
            predecessor = predecessor->m_pRight;
        // Must come before the links are taken over: if the predecessor is the element's own left
        // child, this updates element->m_pLeft, and the next line would otherwise link the
        // predecessor to itself.
        Replace(predecessor, predecessor->m_pLeft);
        predecessor->m_pLeft  = element->m_pLeft;
        predecessor->m_pRight = element->m_pRight;
        if (predecessor->m_pLeft)
            predecessor->m_pLeft->m_pParent = predecessor;
        predecessor->m_pRight->m_pParent = predecessor;
        Replace(element, predecessor);
    }
    else
    {
        Replace(element, element->m_pLeft ? element->m_pLeft : element->m_pRight);
    }
    // With its links cleared, a removed element is rejected by Contains and can be inserted again.
    element->m_pParent = nullptr;
    element->m_pLeft   = nullptr;
    element->m_pRight  = nullptr;
}
