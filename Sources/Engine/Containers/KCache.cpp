#include "KCache.h"

#include "StringFunctions.h"

KCache::KCache() : m_nMaxNode(DEFAULT_CAPACITY), m_nLimitNode(DEFAULT_CAPACITY) {}

KCache::~KCache() {}

void KCache::Init(int capacity)
{
    m_nMaxNode = capacity;
    m_nLimitNode = capacity;
}

KCacheNode* KCache::FindNode(const char* name)
{
    for (KNode* node = m_NodeList.GetHead(); node; node = node->GetNext())
    {
        KCacheNode* cached = static_cast<KCacheNode*>(node);
        if (g_StrCmp(cached->GetName(), name))
            return cached;
    }
    return nullptr;
}

KCacheNode* KCache::NewNode(const char* name)
{
    if (!name)
        name = "";
    if (KCacheNode* found = FindNode(name))
        return found;

    if (m_NodeList.GetNodeCount() >= m_nMaxNode)
    {
        KCacheNode* last = static_cast<KCacheNode*>(m_NodeList.GetTail());
        if (last && !last->m_bUsed)
        {
            // A reused node is loaded while out of the list, then becomes the most recent.
            last->Remove();
            FreeNode(last);
            last->SetName(name);
            LoadNode(last);
            m_NodeList.AddHead(last);
            last->m_bUsed = 1;
            return last;
        }
        // Everything was handed out since the last Prepare: grow rather than take a node in use.
        ++m_nMaxNode;
    }
    // A new node joins the front of the list before it loads.
    KCacheNode* node = new KCacheNode;
    node->SetName(name);
    m_NodeList.AddHead(node);
    LoadNode(node);
    node->m_bUsed = 1;
    return node;
}

KCacheNode* KCache::GetNode(const char* name, KCacheNode* hint)
{
    if (hint && name && g_StrCmp(hint->GetName(), name))
    {
        hint->Remove();
        m_NodeList.AddHead(hint);
        hint->m_bUsed = 1;
        return hint;
    }
    return NewNode(name);
}

int KCache::LoadNode(KCacheNode*)
{
    return 0;
}

void KCache::FreeNode(KCacheNode*) {}

void KCache::Release()
{
    while (KNode* node = m_NodeList.RemoveHead())
    {
        KCacheNode* cached = static_cast<KCacheNode*>(node);
        FreeNode(cached);
        delete cached;
    }
}

void KCache::ClearNode(const char* name)
{
    if (!name || !name[0])
        return;
    if (KCacheNode* node = FindNode(name))
    {
        node->Remove();
        FreeNode(node);
        delete node;
    }
}

// Frees the objects of the least recently used nodes beyond the limit (they keep their names), up to
// the first node in use, then starts a new round of use.
void KCache::Prepare()
{
    int toFree = m_nMaxNode - m_nLimitNode;
    for (KNode* node = m_NodeList.GetTail(); node && toFree > 0; node = node->GetPrev(), --toFree)
    {
        KCacheNode* cached = static_cast<KCacheNode*>(node);
        if (cached->m_bUsed)
            break;
        FreeNode(cached);
    }
    for (KNode* node = m_NodeList.GetHead(); node; node = node->GetNext())
        static_cast<KCacheNode*>(node)->m_bUsed = 0;
}
