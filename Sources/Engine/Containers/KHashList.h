/*
 * Narrows the ends of a node list to hash nodes by an unchecked cast, so just KHashNodes may be
 * added.
 */
#pragma once

#include "KHashNode.h"
#include "KNodeList.h"

// A list of KHashNodes.
class ENGINE_API KHashList : public KNodeList
{
public:
    virtual ~KHashList();

    KHashNode* GetHead() const { return static_cast<KHashNode*>(KNodeList::GetHead()); }
    KHashNode* GetTail() const { return static_cast<KHashNode*>(KNodeList::GetTail()); }
};
