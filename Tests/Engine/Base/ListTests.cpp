/*
 * Exercises the linked containers of the engine: node lists, named nodes, message nodes, the list
 * shared between threads, the index-based link array and the sorted key list. Small helpers turn a
 * walk over a container into a vector or a string, so that order and content are compared at once.
 * The threaded test passes nodes from the test's thread to a consumer through a locked list and an
 * event, and reads the result only after the consumer has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "KLinkArray.h"
#include "KMsgNode.h"
#include "KNodeList.h"
#include "KSafeList.h"
#include "KSortList.h"
#include "KStrList.h"
#include "KThread.h"

namespace
{
// Index 0 stands for the list itself: the walk starts from it and ends on coming back to it, so it
// cannot be an element.
std::vector<int> WalkForward(const KLinkArray& links)
{
    std::vector<int> order;
    for (int i = links.GetNext(0); i; i = links.GetNext(i))
        order.push_back(i);
    return order;
}

// Follows the other set of links; a sound list gives the reverse of WalkForward.
std::vector<int> WalkBackward(const KLinkArray& links)
{
    std::vector<int> order;
    for (int i = links.GetPrev(0); i; i = links.GetPrev(i))
        order.push_back(i);
    return order;
}

struct Named : KStrNode
{
    explicit Named(const char* name) { SetName(name); }
};

// The cast holds only for lists whose nodes are KStrNode objects, as Named is.
std::string Names(KNodeList& list)
{
    std::string names;
    for (KNode* node = list.GetHead(); node; node = node->GetNext())
        names += static_cast<KStrNode*>(node)->GetName();
    return names;
}
}

TEST(NodeList, HeadTailAndRemoval)
{
    KStrList list;
    Named a("a"), b("b"), c("c");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    list.AddTail(&b);
    list.AddHead(&a);
    list.AddTail(&c);
    EXPECT_EQ(Names(list), "abc");
    EXPECT_EQ(list.GetNodeCount(), 3);
    EXPECT_EQ(list.GetTail(), &c);
    EXPECT_EQ(c.GetNext(), nullptr);
    EXPECT_EQ(a.GetPrev(), nullptr);

    // A node takes itself out without being given its list. The second Remove below finds it
    // unlinked and must leave a and c joined.
    b.Remove();
    EXPECT_FALSE(b.IsLinked());
    EXPECT_EQ(b.m_pNext, nullptr);
    b.Remove();
    EXPECT_EQ(Names(list), "ac");
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &c);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(StrList, FindMatchesWholeNamesAndNamesAreCut)
{
    KStrList list;
    Named abc("abc"), ab2("ab");
    list.AddTail(&abc);
    // The list holds only "abc" here, so a comparison by prefix would wrongly find it.
    EXPECT_EQ(list.Find("ab"), nullptr);
    list.AddTail(&ab2);
    EXPECT_EQ(list.Find("ab"), &ab2);
    EXPECT_EQ(list.Find("abc"), &abc);

    Named longName(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(longName.GetName()), std::string(79, 'n'));
    // The nodes are locals declared after the list and are destroyed before it, so both are taken
    // out first.
    list.RemoveHead();
    list.RemoveHead();
}

TEST(MsgNode, KeepsACopyOfTheMessage)
{
    KMsgNode node;
    char message[] = "hello";
    node.SetMsg(message, 5);
    // Changes the source after SetMsg; the node must still hold "hello".
    message[0] = 'j';
    ASSERT_EQ(node.GetMsgLen(), 5u);
    EXPECT_EQ(std::string(static_cast<char*>(node.GetMsgBuf()), 5), "hello");
    node.SetMsg("bye", 3);
    EXPECT_EQ(std::string(static_cast<char*>(node.GetMsgBuf()), 3), "bye");
    int owner = 0;
    node.SetPtr(&owner);
    EXPECT_EQ(node.GetPtr(), &owner);
}

namespace
{
// The list is used by both threads under its lock. The vector has no lock: only the consumer
// touches it until the test has waited for that thread to exit.
struct Feed
{
    KSafeList list;
    std::atomic<int> received{0};
    std::vector<KNode*> taken;   // freed by the test's thread: the message heap is single-threaded
};

void Consume(void* argument)
{
    Feed* feed = static_cast<Feed*>(argument);
    // The limit must match the number of nodes sent. With fewer, the consumer would wait for good
    // and the test would hang in WaitForExit.
    while (feed->received < 100)
    {
        feed->list.WaitEvent();
        // Empties the list after each wake instead of taking one node, so several nodes added
        // before a wake are not left behind. A wake that finds nothing just leads back to waiting.
        for (;;)
        {
            feed->list.Lock();
            KNode* node = feed->list.RemoveHead();
            feed->list.Unlock();
            if (!node)
                break;
            feed->taken.push_back(node);
            ++feed->received;
        }
    }
}
}

TEST(SafeList, PassesNodesBetweenThreads)
{
    Feed feed;
    KThread consumer;
    ASSERT_EQ(consumer.Create(&Consume, &feed), 1);
    for (int i = 0; i < 100; ++i)
    {
        KMsgNode* node = new KMsgNode;
        node->SetMsg(&i, sizeof(i));
        feed.list.Lock();
        feed.list.AddTail(node);
        feed.list.Unlock();
        // Signalled after Unlock, so the woken consumer does not run straight into a lock still
        // held here.
        feed.list.SignalEvent();
    }
    consumer.WaitForExit();
    EXPECT_EQ(feed.received.load(), 100);
    EXPECT_TRUE(feed.list.IsEmpty());
    for (size_t i = 0; i < feed.taken.size(); ++i)
    {
        KMsgNode* node = static_cast<KMsgNode*>(feed.taken[i]);
        // Node i carries the number i, so this proves that nodes arrive in the order they were
        // added.
        EXPECT_EQ(*static_cast<int*>(node->GetMsgBuf()), static_cast<int>(i));
        delete node;
    }
}

TEST(LinkArray, NewestFirstAndEdgeCases)
{
    KLinkArray links;
    EXPECT_EQ(links.GetNext(0), 0);
    // Before Init there is no table, so the insert must be ignored; the count is still 0 after
    // Init.
    links.Insert(1);
    // A table of 5 offers the elements 1 to 4, as 0 is the list itself.
    links.Init(5);
    EXPECT_EQ(links.GetCount(), 0);
    EXPECT_EQ(links.GetNext(0), 0);

    links.Insert(3);
    links.Insert(3);   // the sole element is linked already
    EXPECT_EQ(links.GetCount(), 1);
    links.Insert(1);
    links.Insert(4);
    // Each insert goes to the front: 3, then 1, then 4 gives 4, 1, 3.
    EXPECT_EQ(WalkForward(links), (std::vector<int>{4, 1, 3}));
    EXPECT_EQ(WalkBackward(links), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(links.GetPrev(0), 3);
    links.Insert(1);
    links.Insert(0);
    links.Insert(5);   // beyond the table
    EXPECT_EQ(links.GetCount(), 3);

    links.Remove(1);
    EXPECT_EQ(WalkForward(links), (std::vector<int>{4, 3}));
    // Already removed, never inserted, and the list itself: none of these may change the count of
    // 2.
    links.Remove(1);
    links.Remove(2);
    links.Remove(0);
    EXPECT_EQ(links.GetCount(), 2);
    links.Remove(4);
    links.Remove(3);
    EXPECT_EQ(links.GetCount(), 0);
    EXPECT_EQ(links.GetNext(0), 0);
    EXPECT_EQ(links.GetPrev(0), 0);
}

TEST(LinkArray, RemovingTheVisitedElementDuringAWalk)
{
    KLinkArray links;
    links.Init(8);
    for (int i = 1; i < 8; ++i)
        links.Insert(i);
    for (int i = links.GetNext(0); i;)
    {
        // The next index is read before the removal, because a removed element can no longer be
        // relied on to lead onwards. The walk visits 7 down to 1 and drops the odd ones.
        int next = links.GetNext(i);
        if (i % 2)
            links.Remove(i);
        i = next;
    }
    EXPECT_EQ(WalkForward(links), (std::vector<int>{6, 4, 2}));
}

TEST(SortList, SortedUniqueUnsignedKeys)
{
    KSortList list;
    ASSERT_EQ(list.Init(sizeof(int), 3), 1);
    int seven = 70, three = 30, big = 99;
    EXPECT_EQ(list.Insert(7, &seven), 1);
    EXPECT_EQ(list.Insert(3, &three), 1);
    // A key that is present is refused and its value kept: the search for 7 below still gives 70,
    // not 99.
    EXPECT_EQ(list.Insert(7, &big), 0);
    EXPECT_EQ(list.GetCount(), 2);
    // As a signed number this key would be -16 and sort before 3; the search must find it as the
    // largest. It also fills the third and last place.
    EXPECT_EQ(list.Insert(0xFFFFFFF0, &big), 1);
    EXPECT_EQ(list.Insert(5, &big), 0);   // full

    int out = 0;
    EXPECT_EQ(list.Search(3, &out), 1);
    EXPECT_EQ(out, 30);
    EXPECT_EQ(list.Search(0xFFFFFFF0, &out), 1);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(list.Search(7, &out), 1);
    EXPECT_EQ(out, 70);
    EXPECT_EQ(list.Search(4, &out), 0);

    KSortList empty;
    EXPECT_EQ(empty.Insert(1, &out), 0);
    EXPECT_EQ(empty.Search(1, &out), 0);
}
