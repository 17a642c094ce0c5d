/*
 * Fills cache nodes with Lua scripts loaded from the file each node names, and shuts down and
 * deletes those scripts when a node is freed.
 */
#include "KScriptCache.h"

#include "KLuaScript.h"

KScriptCache::KScriptCache() {}

KScriptCache::~KScriptCache()
{
    Release();
}

int KScriptCache::LoadNode(KCacheNode* node)
{
    if (!node)
        return 0;
    // A failed reload therefore leaves the node empty, not holding the old script.
    FreeNode(node);
    KLuaScript* script = new KLuaScript;
    if (!script->Init() || !script->Load(node->GetName()))
    {
        delete script;
        return 0;
    }
    node->m_lpData = script;
    return 1;
}

void KScriptCache::FreeNode(KCacheNode* node)
{
    if (!node || !node->m_lpData)
        return;
    KLuaScript* script = static_cast<KLuaScript*>(node->m_lpData);
    script->Exit();
    delete script;
    node->m_lpData = nullptr;
}
