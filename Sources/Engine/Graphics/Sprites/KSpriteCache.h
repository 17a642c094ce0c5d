#pragma once

#include "KCache.h"

// Sprites by file name; each node's object is a KSprite that the node owns.
class ENGINE_API KSpriteCache : public KCache
{
public:
    KSpriteCache();
    ~KSpriteCache();

    int  LoadNode(KCacheNode* node) override;
    void FreeNode(KCacheNode* node) override;
};
