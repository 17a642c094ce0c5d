#pragma once

#include "EngineApi.h"
#include "KCacheNode.h"
#include "KNodeList.h"

// Loaded resources by name, most recently used first, with a soft capacity: when every node was handed
// out since the last Prepare, the cache grows instead of taking a resource that is in use.
// Subclasses say how a resource is loaded and freed, and call Release in their own destructor.
class ENGINE_API KCache
{
public:
    KCache();
    // Not virtual and frees nothing: the first slot of the table is Init.
    ~KCache();

    virtual void        Init(int capacity);
    virtual KCacheNode* NewNode(const char* name);
    virtual KCacheNode* GetNode(const char* name, KCacheNode* hint);
    virtual int         LoadNode(KCacheNode* node);
    virtual void        FreeNode(KCacheNode* node);
    virtual void        Release();

    void ClearNode(const char* name);
    void Prepare();

    enum { DEFAULT_CAPACITY = 256 };

protected:
    int       m_nMaxNode;    // capacity
    int       m_nLimitNode;  // Prepare frees nodes beyond this many
    KNodeList m_NodeList;

private:
    KCacheNode* FindNode(const char* name);

    KCache(const KCache&) = delete;
    KCache& operator=(const KCache&) = delete;
};
