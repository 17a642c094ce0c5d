#pragma once

#include "EngineApi.h"

// A node of a KFindBinTree: how many of the slots below it are in use, out of how many.
class ENGINE_API KFindBinTreeNode
{
public:
    KFindBinTreeNode() : m_pParent(nullptr), m_pLeft(nullptr), m_pRight(nullptr), m_nRef(0), m_nCapacity(1) {}

    int CanInsert() const { return m_nRef < m_nCapacity ? 1 : 0; }
    int GetRef() const { return m_nRef; }

    KFindBinTreeNode* m_pParent;
    KFindBinTreeNode* m_pLeft;
    KFindBinTreeNode* m_pRight;
    int               m_nRef;
    int               m_nCapacity;
};
