#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KCache.h"

namespace
{
// Records every load and free; a node's object is a copy of its name.
class RecordingCache : public KCache
{
public:
    ~RecordingCache() { Release(); }

    int LoadNode(KCacheNode* node) override
    {
        events.push_back(std::string("load ") + node->GetName());
        node->m_lpData = new std::string(node->GetName());
        return 1;
    }
    void FreeNode(KCacheNode* node) override
    {
        if (!node->m_lpData)
            return;
        events.push_back(std::string("free ") + node->GetName());
        delete static_cast<std::string*>(node->m_lpData);
        node->m_lpData = nullptr;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (KNode* node = m_NodeList.GetHead(); node; node = node->GetNext())
            names.push_back(static_cast<KCacheNode*>(node)->GetName());
        return names;
    }
    int Capacity() const { return m_nMaxNode; }
    void SetLimit(int limit) { m_nLimitNode = limit; }

    std::vector<std::string> events;
};

using Names = std::vector<std::string>;
}

TEST(Cache, GrowsWhenEveryNodeIsInUse)
{
    RecordingCache cache;
    cache.Init(2);
    cache.NewNode("A");
    cache.NewNode("B");
    KCacheNode* c = cache.NewNode("C");
    EXPECT_EQ(cache.Capacity(), 3);
    EXPECT_EQ(cache.Names(), (Names{"C", "B", "A"}));
    EXPECT_EQ(*static_cast<std::string*>(c->m_lpData), "C");
    EXPECT_EQ(cache.events, (Names{"load A", "load B", "load C"}));
}

TEST(Cache, AfterPrepareTheLeastRecentlyUsedNodeIsReused)
{
    RecordingCache cache;
    cache.Init(3);
    cache.NewNode("A");
    cache.NewNode("B");
    cache.NewNode("C");
    cache.Prepare();
    cache.events.clear();
    KCacheNode* d = cache.NewNode("D");
    EXPECT_EQ(cache.Capacity(), 3);
    EXPECT_EQ(cache.Names(), (Names{"D", "C", "B"}));
    EXPECT_EQ(cache.events, (Names{"free A", "load D"}));
    EXPECT_EQ(d->m_bUsed, 1);
}

TEST(Cache, OnlyAMatchingHintMovesANodeToTheFront)
{
    RecordingCache cache;
    KCacheNode* a = cache.NewNode("A");
    cache.NewNode("B");
    cache.Prepare();

    EXPECT_EQ(cache.NewNode("A"), a);
    EXPECT_EQ(cache.Names(), (Names{"B", "A"})) << "a search by name leaves the order";
    EXPECT_EQ(a->m_bUsed, 0) << "a search by name does not mark the node used";

    KCacheNode* b = cache.GetNode("B", a);
    EXPECT_EQ(std::string(b->GetName()), "B") << "a hint of another name falls back to the search";
    EXPECT_EQ(cache.Names(), (Names{"B", "A"}));

    EXPECT_EQ(cache.GetNode("A", a), a);
    EXPECT_EQ(cache.Names(), (Names{"A", "B"}));
    EXPECT_EQ(a->m_bUsed, 1);
}

TEST(Cache, PrepareFreesBeyondTheLimitUpToTheFirstNodeInUse)
{
    RecordingCache cache;
    cache.Init(2);
    cache.NewNode("A");
    cache.NewNode("B");
    cache.NewNode("C");
    cache.NewNode("D");  // capacity 4 now, limit still 2
    cache.Prepare();
    cache.events.clear();

    cache.GetNode("D", cache.NewNode("D"));  // D in use again, at the front
    cache.Prepare();
    EXPECT_EQ(cache.events, (Names{"free A", "free B"})) << "at most capacity - limit nodes, from the back";
    EXPECT_EQ(cache.Names(), (Names{"D", "C", "B", "A"})) << "freed nodes keep their names";

    KCacheNode* a = cache.NewNode("A");
    EXPECT_EQ(a->m_lpData, nullptr) << "a node freed by Prepare is found with an empty object";

    cache.events.clear();
    cache.SetLimit(0);
    cache.GetNode("C", cache.NewNode("C"));  // C D B A, only C in use
    cache.Prepare();
    EXPECT_EQ(cache.events, (Names{"free D"})) << "the walk stops at the first node in use";
}

TEST(Cache, ClearNodeAndReleaseDeleteNodes)
{
    RecordingCache cache;
    cache.NewNode("A");
    cache.NewNode("B");
    cache.ClearNode("");
    cache.ClearNode("unknown");
    cache.ClearNode(nullptr);
    EXPECT_EQ(cache.Names(), (Names{"B", "A"}));
    cache.events.clear();
    cache.ClearNode("A");
    EXPECT_EQ(cache.Names(), (Names{"B"}));
    EXPECT_EQ(cache.events, (Names{"free A"}));
    cache.Release();
    EXPECT_EQ(cache.Names(), (Names{}));
    cache.Release();
    EXPECT_EQ(cache.events, (Names{"free A", "free B"}));
}
