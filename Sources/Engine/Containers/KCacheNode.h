#pragma once

#include "KStrNode.h"

// A named resource of a KCache: the name is the resource's, the object is owned by the cache's subclass.
class ENGINE_API KCacheNode : public KStrNode
{
public:
    KCacheNode() : m_lpData(nullptr), m_bUsed(0) {}

    void* m_lpData;  // null when loading failed or after the object was freed
    int   m_bUsed;   // 1 when handed out since the last Prepare
};
