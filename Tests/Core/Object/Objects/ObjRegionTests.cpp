/*
 * Tests how objects sit in the region slots of sub-world 0: the object list and cell counts of a
 * region, the searches over them, and the world messages that remove or move objects. Messages are
 * queued and take effect in Frame, so the tests post, run a frame and then look. Some free an
 * object slot and take it again at once, to show that a late message does not reach the new
 * occupant.
 */
#include <array>

#include "ObjectFixture.h"

namespace
{
// Objects in their region slots and the world messages about them.
class ObjRegion : public ObjectTest
{
protected:
    static KRegion& Centre() { return SubWorld[0].m_Region[SubWorld[0].m_nFocusRegion]; }
    // Left edge of region column 11, with regions 512 wide. Cells are 32 wide, so an offset of 100
    // falls in cell 3 and one of 40 in cell 1.
    static constexpr int kLeft = 11 * 512;
    static constexpr int kTop = 21 * 1024;
};

TEST_F(ObjRegion, ObjectsAreCountedOnTheirCellsEvenAtColumnAndRowZero)
{
    const int corner = Add(T_TREE, kLeft + 5, kTop + 5);
    const int rock = Add(T_OBSTACLE, kLeft + 5, kTop + 5);
    EXPECT_EQ(Object[corner].m_nMapX, 0);
    EXPECT_EQ(Object[corner].m_nMapY, 0);
    EXPECT_EQ(Centre().GetRef(0, 0, 1), 2);
    EXPECT_EQ(Centre().GetRef(0, 0, 2), 1) << "an obstacle counts on grid 2 too";
    EXPECT_EQ(Centre().FindObject(0, 0, false), corner);
    EXPECT_EQ(Centre().FindObject(0, 0, true), 0) << "neither is an item";
    Centre().RemoveObj(rock);
    Centre().RemoveObj(corner);
    // Removing the same object twice must not take the counts below 0.
    Centre().RemoveObj(corner);
    EXPECT_EQ(Centre().GetRef(0, 0, 1), 0);
    EXPECT_EQ(Centre().GetRef(0, 0, 2), 0);
    EXPECT_TRUE(Centre().m_ObjList.IsEmpty());
}

TEST_F(ObjRegion, SearchesOfTheObjectList)
{
    const int tree = Add(T_TREE, kLeft + 100, kTop + 100, -1, KClientObjInfo{}, 5000);
    const int money = Add(T_MONEY, kLeft + 100, kTop + 100);
    // Both stand in one cell. The flag true passes over the tree and counts money as an item;
    // false gives the tree, which was added first.
    EXPECT_EQ(Centre().FindObject(3, 3, true), money);
    EXPECT_EQ(Centre().FindObject(3, 3, false), tree);
    EXPECT_EQ(Centre().FindObjectNear(kLeft + 100 + 511, kTop + 100), tree);
    EXPECT_EQ(Centre().FindObjectNear(kLeft + 100 + 512, kTop + 100), 0) << "512 pixels is not closer";
    EXPECT_EQ(Centre().FindObjectById(5000), tree);
    EXPECT_EQ(Centre().FindObjNode(money)->m_nIndex, money);
    EXPECT_EQ(Centre().FindObjNode(99), nullptr);
}

TEST_F(ObjRegion, ClearingARegionFreesItsObjectsAndForgetsTheirRemovals)
{
    const int item = Add(T_ITEM);
    Object[item].Remove(false);            // its removal is queued
    KRegion& region = Centre();
    // The index is kept here and written back after Load. The id holds the region's column in its
    // low 16 bits and the row above them.
    const int slot = region.m_nIndex;
    const int id = region.m_RegionID;
    region.Clear();                        // and the region goes before the next frame
    EXPECT_FALSE(Alive(item));
    EXPECT_EQ(Object[item].m_nRegionIdx, -1);
    EXPECT_TRUE(region.m_ObjList.IsEmpty());
    region.Load(id & 0xFFFF, id >> 16);
    region.m_nIndex = slot;

    // The slot is handed out again before the queued messages run: they must not reach the
    // new object.
    const int next = Add(T_ITEM);
    ASSERT_EQ(next, item);
    Frame();
    EXPECT_TRUE(Alive(next));
    EXPECT_EQ(SubWorld[0].m_WorldMessage.GetNodeCount(), 0);
}

TEST_F(ObjRegion, ARemovalInTheMessagesOfAFrameLeavesTheNextOccupantAlone)
{
    const int money = Add(T_MONEY);
    Object[money].Remove(false);
    Object[money].Remove(false);           // twice in one frame: one removal
    Frame();
    EXPECT_FALSE(Alive(money));
    const int next = Add(T_MONEY);
    // The freed slot has to come back at once, or the last check would not look at the slot that a
    // leftover removal would hit.
    ASSERT_EQ(next, money);
    Frame();
    EXPECT_TRUE(Alive(next));
}

TEST_F(ObjRegion, MessagesMoveObjectsBetweenSlots)
{
    KSubWorld& world = SubWorld[0];
    const int tree = Add(T_TREE, kLeft + 40, kTop + 40);
    const int from = Object[tree].m_nRegionIdx;
    const int to = world.m_nFocusNeighbour[0];
    ASSERT_GE(to, 0);
    // The arguments are the old slot, the new slot and the object. Further down, -1 as the new
    // slot takes the object out of its list and -1 as the old one adds it.
    world.PostMessage(WORLDMSG_OBJ_CHANGE_REGION, from, to, tree);
    Frame();
    EXPECT_EQ(world.m_Region[from].FindObjNode(tree), nullptr);
    EXPECT_NE(world.m_Region[to].FindObjNode(tree), nullptr);
    EXPECT_EQ(world.m_Region[from].GetRef(1, 1, 1), 1) << "a move leaves the counts";

    world.PostMessage(WORLDMSG_OBJ_CHANGE_REGION, to, -1, tree);
    Frame();
    EXPECT_TRUE(world.m_Region[to].m_ObjList.IsEmpty());
    world.PostMessage(WORLDMSG_OBJ_CHANGE_REGION, -1, from, tree);
    Frame();
    // The count from the first Add is still there, since neither the move nor the taking out
    // lowered it; adding makes it two.
    EXPECT_EQ(world.m_Region[from].GetRef(1, 1, 1), 2) << "adding counts again";
    EXPECT_NE(world.m_Region[from].FindObjNode(tree), nullptr);

    // Messages about slots and objects that do not exist change nothing.
    for (const auto& m : {std::array<int, 3>{from, 9, tree}, {-2, from, tree}, {from, to, 0}, {from, to, 256}})
        world.PostMessage(WORLDMSG_OBJ_CHANGE_REGION, m[0], m[1], m[2]);
    world.PostMessage(WORLDMSG_OBJ_REMOVE, -1, 0, 0);
    world.PostMessage(WORLDMSG_OBJ_REMOVE, 256, 0, 0);
    Frame();
    EXPECT_TRUE(Alive(tree));
    EXPECT_NE(world.m_Region[from].FindObjNode(tree), nullptr);
}

TEST_F(ObjRegion, AnObjectThatRemovesItselfDuringTheWalk)
{
    const int first = Add(T_BODY);
    const int second = Add(T_BODY);
    const int third = Add(T_BODY);
    // The middle one of three expires, so the walk has to get past a node that leaves the list
    // under it and still reach the third.
    Object[second].SetLife(1);
    Frame(2);
    EXPECT_TRUE(Alive(first));
    EXPECT_FALSE(Alive(second));
    EXPECT_TRUE(Alive(third));
    EXPECT_EQ(Centre().m_ObjList.GetNodeCount(), 2);
}
}
