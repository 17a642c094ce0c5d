#pragma once

#include "KCache.h"

// Lua scripts by file name; each node's object is a loaded KLuaScript that the node owns.
class ENGINE_API KScriptCache : public KCache
{
public:
    KScriptCache();
    ~KScriptCache();

    int  LoadNode(KCacheNode* node) override;
    void FreeNode(KCacheNode* node) override;
};
