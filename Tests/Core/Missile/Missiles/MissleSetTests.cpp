/*
 * Checks how MissleSet hands out slots and takes them back, along with what a missile holds while
 * it has one: a count on its cell, a node in its region's list and messages waiting in the world's
 * queue. Removal must release all of these, since the next missile may reuse the slot at once.
 * Region changes reach the lists through messages, so tests that move missiles run MessageLoop()
 * before they count nodes.
 */
#include <random>

#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "MissleFixture.h"
#include "OutputCapture.h"

namespace
{
class MissleSetTest : public MissleTest
{
};
}

TEST_F(MissleSetTest, SlotsAreHandedOutInOrderAndAFreedSlotComesBackFirst)
{
    EXPECT_EQ(MissleSet.GetCount(), 0);
    // Asking for a free slot does not take it, so the first Add() still gets 1. Slot 0 is not
    // handed out, as FindFree() returns 0 for a full table.
    EXPECT_EQ(MissleSet.FindFree(), 1);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), 1);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), 2);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), 3);
    MissleSet.Remove(2);
    EXPECT_FALSE(Live(2));
    EXPECT_EQ(MissleSet.GetCount(), 2);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), 2);
    MissleSet.Remove(2);
    MissleSet.Remove(2);      // a free slot is ignored
    // Indexes outside the usable slots are ignored like a free slot, and the count stays at 2.
    MissleSet.Remove(0);
    MissleSet.Remove(1024);
    EXPECT_EQ(MissleSet.GetCount(), 2);
}

TEST_F(MissleSetTest, InitSaysSoAndFreesEverySlot)
{
    MissleSet.Add(0, kCentreX, kCentreY);
    // The capture has to be in place before Init() prints.
    OutputCapture output(1);
    MissleSet.Init();
    EXPECT_EQ(output.Text(), "Init KMissleSet\n");
    EXPECT_EQ(MissleSet.GetCount(), 0);
    EXPECT_EQ(MissleSet.FindFree(), 1);
}

TEST_F(MissleSetTest, AMissileIsListedAndCountedOnItsCellAndGivesTheCountBackWhenRemoved)
{
    const int n = MissleSet.Add(0, kLeft + 100, kTop + 100);
    ASSERT_EQ(n, 1);
    const KMissle& missle = Missle[n];
    EXPECT_EQ(missle.m_nRegionId, SubWorld[0].m_nFocusRegion);
    // 100 = 3 * 32 + 4, so the missile stands in cell 3 with an offset of 4 pixels, kept in 1/1024
    // of a pixel.
    EXPECT_EQ(missle.m_nCellX, 3);
    EXPECT_EQ(missle.m_nCellY, 3);
    EXPECT_EQ(missle.m_nOffX, 4 << 10);
    EXPECT_EQ(Centre().GetRef(3, 3, 1), 1) << "a missile counts on grid 1";
    EXPECT_EQ(Listed(), 1);
    MissleSet.Remove(n);
    EXPECT_EQ(Centre().GetRef(3, 3, 1), 0) << "the removal takes the count off again";
    EXPECT_EQ(Listed(), 0);
}

TEST_F(MissleSetTest, RefusedAdditionsTakeNoSlot)
{
    EXPECT_EQ(MissleSet.Add(0, 100, 100), -1) << "outside the window";
    EXPECT_EQ(MissleSet.Add(-1, kCentreX, kCentreY), -1);
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 1);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), -1);
    g_SetDisplayOption(COPT_ONLY_OWN_PLAYER, 0);
    // Puts the global balance back when the test ends, also after a failure.
    tq::Restore<int> balance(g_nFrameBalance);
    g_nFrameBalance = -1;
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), -1);
    g_nFrameBalance = 1;
    // These refusals leave the failure counter alone; additions to a full table raise it, as a
    // later test shows.
    EXPECT_EQ(MissleSet.m_nFailures, 0);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), 1);
}

TEST_F(MissleSetTest, TheRegionFormNeitherListsNorCounts)
{
    // This form takes a region, a cell and an offset instead of a map point: 2 * 32 + 7 = 71
    // pixels across and 5 * 32 + 9 = 169 down.
    const int n = MissleSet.Add(0, SubWorld[0].m_nFocusRegion, 2, 5, 7 << 10, 9 << 10);
    ASSERT_EQ(n, 1);
    int x, y;
    Missle[n].GetMapPos(&x, &y);
    EXPECT_EQ(x, kLeft + 2 * 32 + 7);
    EXPECT_EQ(y, kTop + 5 * 32 + 9);
    EXPECT_EQ(Listed(), 0);
    EXPECT_EQ(GridCounts(), 0);
    EXPECT_EQ(MissleSet.Add(0, -1, 0, 0, 0, 0), -1);
    // A missile that was not counted must not take a count off when it goes, or the cell would
    // fall below zero.
    MissleSet.Remove(n);
    EXPECT_EQ(GridCounts(), 0);
}

TEST_F(MissleSetTest, The103rdFailedAdditionInARowEndsEveryMissile)
{
    for (int i = 1; i < MAX_MISSLE; ++i)
        ASSERT_EQ(MissleSet.Add(0, kCentreX, kCentreY), i);
    EXPECT_EQ(MissleSet.FindFree(), 0);
    // The table is full, so each addition fails and raises the counter. The 103rd still returns
    // -1, but it also ends all missiles and sets the counter back to 0.
    for (int i = 1; i <= 102; ++i)
        ASSERT_EQ(MissleSet.Add(0, kCentreX, kCentreY), -1);
    EXPECT_EQ(MissleSet.m_nFailures, 102);
    EXPECT_EQ(Missle[500].m_eState, KMissle::STATE_WAITING);
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), -1);
    EXPECT_EQ(MissleSet.m_nFailures, 0) << "the counter starts again";
    for (int i = 1; i < MAX_MISSLE; ++i)
        ASSERT_EQ(Missle[i].m_eState, KMissle::STATE_ENDED) << i;
    EXPECT_EQ(MissleSet.GetCount(), MAX_MISSLE - 1) << "ended missiles stay until their effects end";
}

TEST_F(MissleSetTest, RemovalMessagesAreCarriedOutAndForgottenWithTheSlot)
{
    const int a = MissleSet.Add(0, kCentreX, kCentreY);
    const int b = MissleSet.Add(0, kCentreX, kCentreY);
    // A message names only the slot. Unless Remove() also dropped those waiting for it, b's
    // message would remove whichever missile holds the slot by then.
    SubWorld[0].PostMessage(WORLDMSG_MISSLE_REMOVE, a, 0, 0);
    SubWorld[0].PostMessage(WORLDMSG_MISSLE_REMOVE, b, 0, 0);
    MissleSet.Remove(b);                                     // b goes before its message
    EXPECT_EQ(MissleSet.Add(0, kCentreX, kCentreY), b);    // and a new missile takes the slot
    SubWorld[0].MessageLoop();
    EXPECT_FALSE(Live(a));
    EXPECT_TRUE(Live(b)) << "the old occupant's message never reaches the new one";
    EXPECT_EQ(GridCounts(), 1);
}

TEST_F(MissleSetTest, ClearingARegionRemovesItsMissiles)
{
    const int n = MissleSet.Add(0, kCentreX, kCentreY);
    // 512 pixels to the right is the neighbouring region, which the clearing must leave alone.
    const int other = MissleSet.Add(0, kCentreX + 512, kCentreY);
    SubWorld[0].PostMessage(WORLDMSG_MISSLE_REMOVE, n, 0, 0);
    Centre().Clear();
    EXPECT_FALSE(Live(n));
    EXPECT_TRUE(Live(other));
    // The waiting removal went with its missile, so the queue is empty.
    EXPECT_EQ(SubWorld[0].m_WorldMessage.GetHead(), nullptr);
    EXPECT_EQ(Listed(), 1);
}

// Missiles added at random points, moved at random and removed at random leave no count and no list
// node behind.
TEST_F(MissleSetTest, RandomMissilesLeaveNoGridCountBehind)
{
    std::mt19937 random(33);
    std::vector<int> live;
    for (int round = 0; round < 10000; ++round)
    {
        // One action in four adds and one removes; the other two move. With no live missile the
        // round always adds.
        const int action = static_cast<int>(random() % 4);
        if (action == 0 || live.empty())
        {
            // The points cover three by three regions around the centre. Those outside the window
            // are refused with -1 and not recorded.
            const int x = kLeft - 512 + static_cast<int>(random() % 1536);
            const int y = kTop - 1024 + static_cast<int>(random() % 3072);
            const int n = MissleSet.Add(0, x, y);
            if (n > 0)
                live.push_back(n);
        }
        else if (action == 3)
        {
            const size_t k = random() % live.size();
            MissleSet.Remove(live[k]);
            live.erase(live.begin() + static_cast<long>(k));
        }
        else
        {
            const int n = live[random() % live.size()];
            const int dx = static_cast<int>(random() % 65536) - 32768;
            const int dy = static_cast<int>(random() % 65536) - 32768;
            // Up to 32768 * 4 units is 128 pixels, small enough to pass the size limit. Steps out
            // of the window may fail, which leaves the missile counted where it was.
            Missle[n].Move(dx * 4, dy * 4);
        }
        // Messages run only every 50 rounds, so missiles move on and are removed while their
        // region changes are still waiting.
        if (round % 50 == 0)
            SubWorld[0].MessageLoop();
    }
    SubWorld[0].MessageLoop();
    // After the queue is emptied each live missile has exactly one count and one node.
    EXPECT_EQ(GridCounts(), static_cast<int>(live.size()));
    EXPECT_EQ(Listed(), static_cast<int>(live.size()));
    for (int n : live)
        MissleSet.Remove(n);
    SubWorld[0].MessageLoop();
    EXPECT_EQ(GridCounts(), 0);
    EXPECT_EQ(Listed(), 0);
    EXPECT_EQ(MissleSet.GetCount(), 0);
}
