/*
 * Checks that a missile's step updates its region, cell, offset and grid count together, or
 * changes nothing when it is refused. Move() takes distances in 1/1024 of a pixel and returns 1 or
 * 0. The grid count follows at once, but the region's missile list is only brought up to date when
 * MessageLoop() handles the posted message.
 */
#include "MissleFixture.h"

namespace
{
class MissleMove : public MissleTest
{
protected:
    static int Pos(int n, int* x, int* y)
    {
        Missle[n].GetMapPos(x, y);
        return *x;
    }
};
}

TEST_F(MissleMove, StepsCrossCellsAndRegionsAndTheCountMovesAlong)
{
    // A region is 512 by 1024 pixels. Moving from (500, 1000) by (20, 30) gives (520, 1030), which
    // is (8, 6) inside the diagonal neighbour and so its cell (0, 0).
    const int n = MissleSet.Add(0, kLeft + 500, kTop + 1000);
    const int nCentre = SubWorld[0].m_nFocusRegion;
    ASSERT_EQ(Missle[n].Move(20 << 10, 30 << 10), 1);
    int x, y;
    Pos(n, &x, &y);
    EXPECT_EQ(x, kLeft + 520);
    EXPECT_EQ(y, kTop + 1030);
    const int nNew = Missle[n].m_nRegionId;
    EXPECT_NE(nNew, nCentre);
    EXPECT_EQ(Missle[n].m_nCellX, 0);
    EXPECT_EQ(Missle[n].m_nCellY, 0);
    EXPECT_EQ(SubWorld[0].m_Region[nNew].GetRef(0, 0, 1), 1);
    EXPECT_EQ(GridCounts(), 1);
    KWorldMsgNode msg(0, 0, 0, 0);
    ASSERT_EQ(SubWorld[0].m_WorldMessage.Peek(&msg, 0), 1);
    EXPECT_EQ(msg.m_dwMsgType, static_cast<std::uint32_t>(WORLDMSG_MISSLE_CHANGE_REGION));
    EXPECT_EQ(msg.m_nParam[0], nCentre);
    EXPECT_EQ(msg.m_nParam[1], nNew);
    EXPECT_EQ(msg.m_nParam[2], n);
    EXPECT_EQ(Centre().m_MissleList.GetHead(), &Missle[n].m_Node) << "the list follows with the message";
    SubWorld[0].MessageLoop();
    EXPECT_EQ(SubWorld[0].m_Region[nNew].m_MissleList.GetHead(), &Missle[n].m_Node);
    EXPECT_TRUE(Centre().m_MissleList.IsEmpty());
    // 520 - 21 = 499 and 1030 - 31 = 999, back over both borders.
    ASSERT_EQ(Missle[n].Move(-(21 << 10), -(31 << 10)), 1);
    Pos(n, &x, &y);
    EXPECT_EQ(x, kLeft + 499);
    EXPECT_EQ(y, kTop + 999);
    EXPECT_EQ(Missle[n].m_nRegionId, nCentre);
}

TEST_F(MissleMove, StepsThatAreTooLargeOrLeaveTheWindowFail)
{
    const int n = MissleSet.Add(0, kCentreX, kCentreY);
    EXPECT_EQ(Missle[n].Move(0, 0), 1);
    EXPECT_EQ(Missle[n].Move(0x80000, 0), 0) << "512 pixels across";
    EXPECT_EQ(Missle[n].Move(0, 0x100000), 0) << "1024 pixels down";
    // One unit short of 512 pixels is still about sixteen cells of 32 pixels, while the 300 pixels
    // below are fewer than ten.
    EXPECT_EQ(Missle[n].Move(0x7FFFF, 0), 0) << "beyond ten cells";
    EXPECT_EQ(Missle[n].Move(300 << 10, 0), 1);
    EXPECT_EQ(Missle[n].Move(300 << 10, 0), 1);
    int x, y;
    Missle[n].GetMapPos(&x, &y);
    EXPECT_EQ(x, kCentreX + 600);
    // The map, and so the window, ends one region right of the centre.
    EXPECT_EQ(Missle[n].Move(300 << 10, 0), 0);
    Missle[n].GetMapPos(&x, &y);
    EXPECT_EQ(x, kCentreX + 600) << "a failed step leaves the missile where it was";
    EXPECT_EQ(GridCounts(), 1);
    // Without a region even a step of one pixel is refused.
    Missle[n].m_nRegionId = -1;
    EXPECT_EQ(Missle[n].Move(1024, 0), 0);
}
