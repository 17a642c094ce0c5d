#pragma once

#include "KCache.h"

// Sound effects by file name; each node's object is a KWavSound that the node owns.
class ENGINE_API KSoundCache : public KCache
{
public:
    KSoundCache();
    ~KSoundCache();

    int  LoadNode(KCacheNode* node) override;
    void FreeNode(KCacheNode* node) override;
};
