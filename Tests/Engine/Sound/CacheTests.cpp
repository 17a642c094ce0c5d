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
        listedWhileLoading.push_back(Names());
        if (std::string(node->GetName()) == failing)
            return 0;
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
    std::vector<std::vector<std::string>> listedWhileLoading;  // the list as each LoadNode saw it
    std::string failing;                                       // the name whose load fails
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

// Without a Prepare every lookup of a new name grows the cache by one, from any capacity.
TEST(Cache, KeepsGrowingWhileEveryNodeIsInUse)
{
    struct Case
    {
        int capacity;
        int lookups;
        int grownTo;
    };
    const Case cases[] = {{0, 1, 1}, {0, 3, 3}, {1, 1, 1}, {1, 4, 4}, {2, 5, 5}, {3, 2, 3}};
    for (const Case& c : cases)
    {
        RecordingCache cache;
        cache.Init(c.capacity);
        Names expected;
        for (int i = 0; i < c.lookups; ++i)
        {
            const std::string name(1, static_cast<char>('A' + i));
            cache.NewNode(name.c_str());
            expected.insert(expected.begin(), name);
        }
        EXPECT_EQ(cache.Capacity(), c.grownTo) << "capacity " << c.capacity << ", " << c.lookups << " lookups";
        EXPECT_EQ(cache.Names(), expected) << "capacity " << c.capacity;
        EXPECT_EQ(cache.events.size(), static_cast<size_t>(c.lookups)) << "one load per name, nothing freed";
    }
}

// Only the least recently used node decides: one in use at the back grows the cache even when
// nodes in front of it are free, and a free one at the back is reused even when others are in use.
TEST(Cache, GrowsOnlyWhenTheLeastRecentlyUsedNodeIsInUse)
{
    RecordingCache cache;
    cache.Init(2);
    KCacheNode* a = cache.NewNode("A");
    cache.NewNode("B");
    cache.Prepare();
    cache.GetNode("A", a);  // A B, only A in use
    cache.events.clear();

    cache.NewNode("C");
    EXPECT_EQ(cache.Capacity(), 2);
    EXPECT_EQ(cache.Names(), (Names{"C", "A"}));
    EXPECT_EQ(cache.events, (Names{"free B", "load C"}));

    cache.NewNode("D");
    EXPECT_EQ(cache.Capacity(), 3) << "A at the back is in use";
    EXPECT_EQ(cache.Names(), (Names{"D", "C", "A"}));

    cache.Prepare();
    EXPECT_EQ(cache.Capacity(), 3) << "Prepare does not lower the capacity";
    cache.events.clear();
    cache.NewNode("E");
    EXPECT_EQ(cache.Capacity(), 3);
    EXPECT_EQ(cache.Names(), (Names{"E", "D", "C"}));
    EXPECT_EQ(cache.events, (Names{"free A", "load E"}));
}

// A node whose load failed holds no object but counts as a node in use all the same.
TEST(Cache, AFailedLoadStillTakesANode)
{
    RecordingCache cache;
    cache.Init(1);
    cache.failing = "A";
    KCacheNode* a = cache.NewNode("A");
    EXPECT_EQ(a->m_lpData, nullptr);
    EXPECT_EQ(a->m_bUsed, 1);
    cache.NewNode("B");
    EXPECT_EQ(cache.Capacity(), 2);
    EXPECT_EQ(cache.NewNode("A"), a) << "the failed name is not loaded again";
    EXPECT_EQ(cache.events, (Names{"load A", "load B"}));
}

// A new node is already at the front when it loads; a reused one is out of the list until loaded.
TEST(Cache, LoadsANewNodeInTheListAndAReusedOneOutOfIt)
{
    RecordingCache cache;
    cache.Init(2);
    cache.NewNode("A");
    cache.NewNode("B");
    cache.Prepare();
    cache.NewNode("C");
    EXPECT_EQ(cache.listedWhileLoading, (std::vector<Names>{{"A"}, {"B", "A"}, {"B"}}));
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
