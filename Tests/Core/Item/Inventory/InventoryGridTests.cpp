/*
 * Tests KInventory by itself: a grid of cells that hold item indexes, with an amount of money
 * beside it. A test sizes the grid with Init, fills some cells and checks searching, placing,
 * picking up and the limits. A refused placement, pick-up or money change must answer 0 and leave
 * the contents as they were.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Item/KInventory.h"
#include "Item/KItem.h"
#include "OutputCapture.h"

namespace
{
struct KRoomCase
{
    const char* pszOrder;
    // A member function pointer lets one loop run the four searches that share this signature;
    // FindRoomOtp takes a further argument and is called separately.
    int (KInventory::*pFind)(int, int, POINT*) const;
    int nX;
    int nY;
};
}

TEST(InventoryGrid, TheFourScanOrdersFindTheirOwnFirstBlock)
{
    KInventory grid;
    ASSERT_EQ(grid.Init(7, 12), 1);
    Item[9].m_nWidth = 2;
    // Fills x 0 to 1 and y 0 to 2. A 2 x 3 block then first fits at (0, 3) going down the columns
    // and at (2, 0) going along the rows. From the far ends it starts at y = 12 - 3 = 9 and x = 7
    // - 2 = 5.
    ASSERT_EQ(grid.PlaceItem(0, 0, 9, 2, 3), 1);
    const KRoomCase cases[] = {
        {"column order", &KInventory::FindRoom, 0, 3},
        {"rows from the top", &KInventory::FindRoomTop2Bottom, 2, 0},
        {"rows from the bottom", &KInventory::FindRoomBottom2Top, 0, 9},
        {"columns from the right", &KInventory::FindRoomEnd, 5, 9},
    };
    for (const KRoomCase& c : cases)
    {
        POINT pos = {-1, -1};
        EXPECT_EQ((grid.*c.pFind)(2, 3, &pos), 1) << c.pszOrder;
        EXPECT_EQ(pos.x, c.nX) << c.pszOrder;
        EXPECT_EQ(pos.y, c.nY) << c.pszOrder;
    }
    POINT pos = {-1, -1};
    EXPECT_EQ(grid.FindRoomOtp(2, 3, &pos, true), 1);
    EXPECT_EQ(pos.y, 9);
    EXPECT_EQ(grid.FindEmptyPlace(2, 3, &pos), 1);
    EXPECT_EQ(pos.x, 2);
    EXPECT_EQ(pos.y, 0);
    // (0, 0) is also a valid position, so a caller has to go by the return value and not by the
    // point.
    pos = {4, 4};
    EXPECT_EQ(grid.FindRoom(8, 1, &pos), 0) << "wider than the grid";
    EXPECT_EQ(pos.x, 0);
    EXPECT_EQ(pos.y, 0) << "a failed search writes (0, 0)";
}

TEST(InventoryGrid, PlacingFindingAndPickingUp)
{
    KInventory grid;
    ASSERT_EQ(grid.Init(7, 12), 1);
    EXPECT_EQ(grid.PlaceItem(3, 4, 5, 2, 1), 1);
    EXPECT_EQ(grid.FindItem(3, 4), 5) << "the first cell names the item";
    EXPECT_EQ(grid.FindItem(4, 4), -1) << "the second cell of a 2 x 1 item";
    EXPECT_EQ(grid.FindItem(0, 0), 0);
    // -1 stands for a cell outside the grid as well as for a covered one; 0 is a free cell.
    EXPECT_EQ(grid.FindItem(7, 0), -1);
    EXPECT_EQ(grid.FindItem(-1, 0), -1);

    EXPECT_EQ(grid.PlaceItem(2, 4, 6, 2, 2), 0) << "one cell of the block is occupied";
    EXPECT_EQ(grid.FindItem(2, 4), 0);
    EXPECT_EQ(grid.FindItem(2, 5), 0) << "nothing written";
    EXPECT_EQ(grid.PlaceItem(6, 11, 6, 2, 1), 0) << "crosses the edge";
    EXPECT_EQ(grid.PlaceItem(0, 0, 0, 1, 1), 0) << "no item";
    EXPECT_EQ(grid.PlaceItem(0, 0, 6, 0, 1), 0) << "no width";

    int x = -1, y = -1;
    // The first argument names an item to pass over, and 0 passes over none.
    EXPECT_EQ(grid.GetNextItem(0, 0, 0, &x, &y), 5);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(grid.GetNextItem(5, 0, 0, &x, &y), 0) << "the skipped item";
    EXPECT_EQ(grid.GetNextItem(0, 0, 0, nullptr, &y), 0);

    {
        OutputCapture out(1);
        EXPECT_EQ(grid.PickUpItem(6, 3, 4, 2, 1), 0);
        EXPECT_EQ(out.Text(), "[ERROR!] PickUpItem Invalid nIdx: 6, m_nWidth: 7, ij [3,4]\n");
    }
    EXPECT_EQ(grid.FindItem(3, 4), 5) << "a refused pick-up changes nothing";
    // Both cells have to be released here, or HoldItem could not take the whole grid afterwards.
    EXPECT_EQ(grid.PickUpItem(5, 3, 4, 2, 1), 1);
    EXPECT_EQ(grid.CheckRoom(3, 4, 2, 1), 1);
    EXPECT_EQ(grid.HoldItem(8, 7, 12), 1) << "the whole grid";
    EXPECT_EQ(grid.HoldItem(9, 1, 1), 0);
}

TEST(InventoryGrid, MoneyStaysInsideItsRange)
{
    KInventory grid;
    EXPECT_EQ(grid.SetMoney(1), 1);
    // 1 + INT_MAX does not fit an int, so the sum is refused and the 1 stays. Likewise 3 - 5
    // further down would be negative.
    EXPECT_EQ(grid.AddMoney(INT_MAX), 0);
    EXPECT_EQ(grid.GetMoney(), 1);
    EXPECT_EQ(grid.SetMoney(3), 1);
    EXPECT_EQ(grid.AddMoney(-5), 0);
    EXPECT_EQ(grid.GetMoney(), 3);
    EXPECT_EQ(grid.AddMoney(-3), 1);
    EXPECT_EQ(grid.GetMoney(), 0);
    EXPECT_EQ(grid.SetMoney(-1), 0);
    EXPECT_EQ(grid.GetMoney(), 0);
    grid.SetMoney(40);
    ASSERT_EQ(grid.Init(2, 2), 1);
    EXPECT_EQ(grid.GetMoney(), 40) << "sizing the grid again keeps its money";
    grid.Clear();
    EXPECT_EQ(grid.GetMoney(), 0);
}

TEST(InventoryGrid, FreeBlocksOfAGreedyColumnPacking)
{
    KInventory grid;
    ASSERT_EQ(grid.Init(12, 1), 1);
    EXPECT_EQ(grid.FindFreeCell(1, 1), 12);
    EXPECT_EQ(grid.FindFreeCell(2, 1), 6);
    EXPECT_EQ(grid.FindFreeCell(13, 1), 0);
    EXPECT_EQ(grid.FindFreeCell(0, 1), 0);
    // Column 0 is left too narrow for a block of 2, and the ten columns from 2 on give 10 / 2 = 5.
    grid.PlaceItem(1, 0, 4, 1, 1);
    EXPECT_EQ(grid.FindFreeCell(2, 1), 5) << "columns 2..11 pack five";
}

TEST(InventoryGrid, SizesItCannotHaveAreRefused)
{
    KInventory grid;
    // 2^30 still fits an int, so the size has to be refused for itself and not because the product
    // overflows.
    EXPECT_EQ(grid.Init(1 << 15, 1 << 15), 0) << "2^30 cells";
    EXPECT_EQ(grid.Init(0, 5), 0);
    POINT pos;
    EXPECT_EQ(grid.FindRoom(1, 1, &pos), 0) << "no cells";
    EXPECT_EQ(grid.CheckRoom(0, 0, 1, 1), 0);
    EXPECT_EQ(grid.FindItem(0, 0), -1);
}
