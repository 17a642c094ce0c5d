/*
 * Fills a cache node with the wave sound its name refers to; whatever the node held is deleted
 * first, and a failed load or empty name leaves it null.
 */
#include "KSoundCache.h"

#include "KWavSound.h"

KSoundCache::KSoundCache() {}

KSoundCache::~KSoundCache()
{
    // Called here because virtual calls from the base destructor would no longer reach this
    // class's FreeNode.
    Release();
}

int KSoundCache::LoadNode(KCacheNode* node)
{
    if (!node)
        return 0;
    FreeNode(node);
    if (node->GetName()[0])
    {
        KWavSound* sound = new KWavSound;
        if (sound->Load(node->GetName()))
            node->m_lpData = sound;
        else
            delete sound;
    }
    return node->m_lpData != nullptr;
}

void KSoundCache::FreeNode(KCacheNode* node)
{
    if (!node)
        return;
    delete static_cast<KWavSound*>(node->m_lpData);
    node->m_lpData = nullptr;
}
