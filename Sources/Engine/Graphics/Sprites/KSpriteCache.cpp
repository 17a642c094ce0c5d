/*
 * Fills a cache node with a sprite loaded by the node's name and deletes it again; a failed load
 * leaves the node's pointer null.
 */
#include "KSpriteCache.h"

#include "KSprite.h"

KSpriteCache::KSpriteCache() {}

KSpriteCache::~KSpriteCache()
{
    // Called here because FreeNode no longer dispatches to this class once the base destructor
    // runs.
    Release();
}

int KSpriteCache::LoadNode(KCacheNode* node)
{
    if (!node)
        return 0;
    FreeNode(node);
    KSprite* sprite = new KSprite;
    if (sprite->Load(node->GetName()))
        node->m_lpData = sprite;
    else
        delete sprite;
    return node->m_lpData != nullptr;
}

void KSpriteCache::FreeNode(KCacheNode* node)
{
    if (!node)
        return;
    delete static_cast<KSprite*>(node->m_lpData);
    node->m_lpData = nullptr;
}
