/*
 * Drives KSubWorld through SubWorld[0], the global client world that keeps a 3 x 3 window of
 * loaded regions around a focus region. Most tests write a small map with AddMap, open it with
 * LoadMap and then move the focus, walk NPCs or query barriers, with ExpectWindowAround checking
 * slots, ids and neighbour links after a move. A slot is an index into m_Region and is valid only
 * while its region stays in the window, whereas a region id is fixed by the map. Other tests cover
 * coordinate conversion, direction and distance tables, the ini file cache and loads that fail.
 */
#include <map>

#include "AutoPlayQuery.h"
#include "CoreMath.h"
#include "CoreNotify.h"
#include "Start/CoreGlobals.h"
#include "OutputCapture.h"
#include "RecordingClientCallback.h"
#include "WorldTest.h"

namespace
{
// A map of 6 x 5 regions from region (10, 20), all cells free.
class SubWorldWindow : public WorldTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because AddMap writes into the world that it sets up.
        WorldTest::SetUp();
        // Columns run from 10 to 15 and rows from 20 to 24. A focus in columns 11 to 14 and rows
        // 21 to 23 therefore has all eight neighbours on the map, which ExpectWindowAround needs
        // to find nine regions.
        AddMap(1, "Plain", 10, 20, 6, 5);
    }

    // Slot by region id, for every slot that holds a region.
    static std::map<int, int> SlotsById()
    {
        // Keyed by id so that two snapshots, taken before and after a move, can be compared region
        // by region. Slots with id -1 are empty and are left out.
        std::map<int, int> slots;
        for (int slot = 0; slot < MAX_REGION; ++slot)
            if (SubWorld[0].m_Region[slot].m_RegionID != -1)
                slots[SubWorld[0].m_Region[slot].m_RegionID] = slot;
        return slots;
    }

    // The window holds exactly the 3 x 3 regions around the focus, and every link points at the
    // neighbour inside it.
    static void ExpectWindowAround(int column, int row)
    {
        const KSubWorld& world = SubWorld[0];
        const std::map<int, int> slots = SlotsById();
        // A failed ASSERT leaves only this helper, so the calling test carries on with its next
        // line. Nine different ids also mean that no region sits in two slots.
        ASSERT_EQ(slots.size(), 9u);
        EXPECT_EQ(world.m_Region[world.m_nFocusRegion].m_RegionID, RegionId(column, row));
        for (const auto& [id, slot] : slots)
        {
            // A region id carries the row in its upper bits and the column in the lower 16, so
            // region (12, 22) is 22 * 65536 + 12 = 1441804.
            const int c = id & 0xFFFF, r = id >> 16;
            EXPECT_LE(std::abs(c - column), 1);
            EXPECT_LE(std::abs(r - row), 1);
            const KRegion& region = world.m_Region[slot];
            EXPECT_EQ(region.m_nIndex, slot);
            // A region spans 512 map units across and 1024 down, that is 16 x 32 cells of 32 units
            // each.
            EXPECT_EQ(region.m_nLeft, c * 512);
            EXPECT_EQ(region.m_nTop, r * 1024);
            for (int k = 0; k < 8; ++k)
            {
                const int nc = c + g_RegionNeighbourDX[k], nr = r + g_RegionNeighbourDY[k];
                // The neighbour's id is filled in even where that neighbour is not loaded; only
                // the slot link tells whether it is. With the focus at (12, 22), region (13, 22)
                // names (14, 22) as a neighbour by id but links to slot -1.
                EXPECT_EQ(region.m_nConnectRegionID[k], RegionId(nc, nr));
                const bool inside = std::abs(nc - column) <= 1 && std::abs(nr - row) <= 1;
                EXPECT_EQ(region.m_nConnectRegion[k], inside ? slots.at(RegionId(nc, nr)) : -1)
                    << "region " << c << "," << r << " neighbour " << k;
            }
        }
        // The world keeps its own copy of the focus region's links, which has to follow each time
        // the focus moves.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(world.m_nFocusNeighbour[k], world.m_Region[world.m_nFocusRegion].m_nConnectRegion[k]);
    }
};

TEST_F(SubWorldWindow, LoadingAMapOpensTheWindowAroundTheFocus)
{
    tq::RecordingClientCallback callback;
    g_pClientCallback = &callback;
    // EXPECT rather than ASSERT, because an early return here would leave the global pointer aimed
    // at a local callback that no longer exists.
    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    g_pClientCallback = nullptr;
    EXPECT_EQ(SubWorld[0].m_SubWorldID, 1);
    EXPECT_EQ(SubWorld[0].m_nIndex, 0);
    EXPECT_STREQ(SubWorld[0].m_szMapName, "Plain");
    EXPECT_EQ(SubWorld[0].m_nMapLeft, 10);
    EXPECT_EQ(SubWorld[0].m_nMapTop, 20);
    EXPECT_EQ(SubWorld[0].m_nMapWidth, 6);
    EXPECT_EQ(SubWorld[0].m_nMapHeight, 5);
    // 6 columns times 5 rows, counted over the whole map and not just the nine loaded regions.
    EXPECT_EQ(SubWorld[0].m_nMapRegionCount, 30);
    ExpectWindowAround(12, 22);
    const auto notices = callback.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].n, (std::vector<long long>{CORENOTIFY_BATTLE_PANEL, 1, 0}));
    EXPECT_EQ(notices[1].n, (std::vector<long long>{CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_CLOSE_DIALOGS}))
        << "automatic play has the windows closed";
}

TEST_F(SubWorldWindow, CrossingABorderReslotsExactlyTheRowLeftBehind)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    // Region (13, 22) lies in all four windows of this test, so the NPC's slot and its place in
    // the region's list must survive every step.
    const int npc = AddNpcAt(13 * 512 + 40, 22 * 1024 + 40);   // in a region that stays throughout
    const int npcSlot = Npc[npc].m_RegionIndex;

    // Right, down, then diagonally back: a straight step brings in one row of three, a diagonal five.
    const struct
    {
        // The number of regions in the new window that the old one lacked. From (13, 23) back to
        // (12, 22) the windows share columns 12 to 13 and rows 22 to 23, four regions, which
        // leaves 9 - 4 = 5 fresh ones.
        int column, row, fresh;
    } steps[] = {{13, 22, 3}, {13, 23, 3}, {12, 22, 5}};
    for (const auto& step : steps)
    {
        // Taken before the load, since the load reuses the slots of the regions left behind.
        const std::map<int, int> old = SlotsById();
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(step.column, step.row), 0), 1);
        ExpectWindowAround(step.column, step.row);
        int fresh = 0;
        for (const auto& [id, slot] : SlotsById())
        {
            const auto kept = old.find(id);
            if (kept == old.end())
                ++fresh;
            else
                EXPECT_EQ(kept->second, slot) << "a region that stays keeps its slot";
        }
        EXPECT_EQ(fresh, step.fresh) << "to " << step.column << "," << step.row;
    }
    EXPECT_EQ(Npc[npc].m_RegionIndex, npcSlot);
    EXPECT_EQ(SubWorld[0].m_Region[npcSlot].m_NpcList.GetHead(), &Npc[npc].m_Node);
}

TEST_F(SubWorldWindow, AJumpReloadsTheWholeWindowAndAnNpcLeftBehindLosesItsRegion)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 21), 0), 1);
    const int npc = AddNpcAt(11 * 512 + 40, 21 * 1024 + 40);
    // The old window covers columns 10 to 12 and the new one 13 to 15, so no region is shared and
    // nothing can keep its slot.
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(14, 23), 0), 1);
    ExpectWindowAround(14, 23);
    EXPECT_EQ(Npc[npc].m_RegionIndex, -1);
}

TEST_F(SubWorldWindow, TheSameMapWithoutForceOnlyRecentres)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    ASSERT_TRUE(SubWorld[0].m_bPathDataReady);
    // Loading the map produces this path data file. With it deleted, its return or absence tells a
    // real load from a mere move of the window.
    m_World.Remove("maps\\1.fp");
    const int npc = AddNpcAt(12 * 512 + 40, 22 * 1024 + 40);
    tq::RecordingClientCallback callback;
    g_pClientCallback = &callback;
    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(13, 22), 0), 1);
    g_pClientCallback = nullptr;
    EXPECT_TRUE(callback.Notices().empty()) << "no map change";
    // Region (12, 22) is still inside the window around (13, 22), so the NPC keeps a region.
    EXPECT_NE(Npc[npc].m_RegionIndex, -1);
    EXPECT_EQ(tq::ReadWholeFile(m_World.Root() + "\\maps\\1.fp"), "") << "the path data was not touched";

    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(13, 22), 1), 1) << "with force the map loads again";
    EXPECT_EQ(SubWorld[0].m_nIndex, 0) << "closing the old map does not leave the sub-world without its index";
    // The focus is the same as before, yet the NPC is dropped from its region, because a forced
    // load closes the old map first.
    EXPECT_EQ(Npc[npc].m_RegionIndex, -1);
    EXPECT_NE(tq::ReadWholeFile(m_World.Root() + "\\maps\\1.fp"), "");
}

TEST_F(SubWorldWindow, AFailedLoadIsTriedAgainForTheSameMap)
{
    m_World.Remove("maps\\Plain.wor");
    OutputCapture out(1);
    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 0);
    EXPECT_EQ(out.Text(), "[ERROR!] KSubWorld::LoadMap: \\maps\\Plain.wor\n");
    // The id is stored although the load failed, so a matching id alone must not count as a loaded
    // map. The second LoadMap below passes no force and still has to do the full load.
    EXPECT_EQ(SubWorld[0].m_SubWorldID, 1);
    // 255 is the answer wherever no loaded region covers the point.
    EXPECT_EQ(SubWorld[0].GetBarrier(12 * 512, 22 * 1024), 255);

    AddMap(1, "Plain", 10, 20, 6, 5);
    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    ExpectWindowAround(12, 22);
    EXPECT_TRUE(SubWorld[0].m_bPathDataReady);
}

TEST_F(SubWorldWindow, MissingWorldSetOrListEntryFailsWithTheFileItWanted)
{
    {
        OutputCapture out(1);
        // Map 9 has no entry in the world set, so its name comes out empty and the path is built
        // without one. The failure then shows up at the .wor file and not at the list.
        EXPECT_EQ(SubWorld[0].LoadMap(9, RegionId(12, 22), 0), 0);
        EXPECT_EQ(out.Text(), "[ERROR!] KSubWorld::LoadMap: \\maps\\.wor\n");
    }
    // The load above has already read the world set into the ini cache. Deleting the file is not
    // enough; the slots are marked unused as well, so that the next load has to go to the disk.
    m_World.Remove("settings\\WorldSet.ini");
    for (KIniCacheSlot& slot : SubWorld[0].m_IniCache)
        slot.bUsed = 0;
    OutputCapture out(1);
    EXPECT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 0);
    EXPECT_EQ(out.Text(), "[ERROR!] KSubWorld::LoadMap: \\settings\\WorldSet.ini\n");
}

TEST_F(SubWorldWindow, MapPointsAndRegionCellsConvertBothWays)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    const KSubWorld& world = SubWorld[0];
    const struct
    {
        int x, y;
        // Offsets within a cell are map units shifted left by 10. For x = 12 * 512 + 511 the
        // remainder 511 is 15 * 32 + 31, which gives cell 15 and offset 31 << 10.
        int region, cellX, cellY, offX, offY;
    } cases[] = {
        {12 * 512 + 511, 22 * 1024 + 5, RegionId(12, 22), 15, 0, 31 << 10, 5 << 10},
        {13 * 512, 22 * 1024 + 5, RegionId(13, 22), 0, 0, 0, 5 << 10},
        {11 * 512 + 33, 23 * 1024 + 1023, RegionId(11, 23), 1, 31, 1 << 10, 31 << 10},
        {12 * 512 + 100, 21 * 1024, RegionId(12, 21), 3, 0, 4 << 10, 0},
    };
    for (const auto& c : cases)
    {
        int slot, cellX, cellY, offX, offY;
        world.MapPosToRegionCell(c.x, c.y, &slot, &cellX, &cellY, &offX, &offY);
        ASSERT_GE(slot, 0) << c.x << "," << c.y;
        EXPECT_EQ(world.m_Region[slot].m_RegionID, c.region) << c.x << "," << c.y;
        EXPECT_EQ(std::vector<int>({cellX, cellY, offX, offY}), std::vector<int>({c.cellX, c.cellY, c.offX, c.offY}))
            << c.x << "," << c.y;
        int x, y;
        // Converting back must give the exact starting point, since cell and offset together lose
        // nothing of a whole map unit.
        world.RegionCellToMapPos(slot, cellX, cellY, offX, offY, &x, &y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y));
    }
    int slot, cellX, cellY, offX, offY;
    // Column 15 is on the map, but the window around column 12 ends at 13. The slot is then -1 and
    // the other outputs are set to 0 rather than left untouched.
    world.MapPosToRegionCell(15 * 512, 22 * 1024, &slot, &cellX, &cellY, &offX, &offY);
    EXPECT_EQ(slot, -1) << "outside the window";
    EXPECT_EQ(std::vector<int>({cellX, cellY, offX, offY}), std::vector<int>(4, 0));
    int x = 1, y = 1;
    // The window's slots run from 0 to 8, so 9 is the first invalid one. Both outputs start at 1
    // to show that they are really overwritten with 0.
    world.RegionCellToMapPos(9, 1, 1, 0, 0, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    // This variant takes the region's column and row instead of a slot, so it needs no loaded
    // region. Here x is 195 * 32 + 5 = 6245 and y is 708 * 32 + 6 = 22662.
    KSubWorld::NewRegionCellToMapPos(12, 22, 3, 4, 5 << 10, 6 << 10, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair((12 * 16 + 3) * 32 + 5, (22 * 32 + 4) * 32 + 6));
}

TEST_F(SubWorldWindow, OffsetByDirectionStepsAlongTheDirectionTable)
{
    const struct
    {
        // The direction is scaled from count steps to the 64 entries of the table: 2 of 8 becomes
        // 16, and 3 of 4 becomes 48. The move is distance times the entry, shifted right by 10,
        // which rounds down, so the diagonal of length 100 gives -71 on one axis but 70 on the
        // other.
        int distance, dir, count;
        int dx, dy;
    } cases[] = {
        {10, 0, 64, 0, 10},  {10, 16, 64, -10, 0}, {10, 32, 64, 0, -10}, {10, 48, 64, 10, 0},
        {10, 2, 8, -10, 0},  {100, 8, 64, -71, 70}, {1024, 3, 4, 1024, 0},
        // Outside the table both coordinates move by -distance >> 10.
        {10, 8, 8, -1, -1},  {10, -1, 64, -1, -1},  {3000, 3, 0, -3, -3},
    };
    for (const auto& c : cases)
    {
        int x = 1000, y = 2000;
        KSubWorld::OffsetByDirection(&x, &y, c.distance, c.dir, c.count);
        EXPECT_EQ(std::make_pair(x - 1000, y - 2000), std::make_pair(c.dx, c.dy))
            << "direction " << c.dir << " of " << c.count;
    }
    EXPECT_EQ(g_DirY[0], 1024);
    EXPECT_EQ(g_DirX[16], -1024);
    EXPECT_EQ(g_DirY[32], -1024);
    EXPECT_EQ(g_DirX[48], 1024);
}

TEST_F(SubWorldWindow, DistancesByTableAndExactly)
{
    const struct
    {
        // The table version is approximate and the other exact: a distance of 1000 reads as 1001
        // and 10000 as 9994. Code that compares against a limit can get different answers from the
        // two.
        int dx, dy, table, exact;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 1}, {32, 0, 32, 32}, {1000, 0, 1001, 1000}, {10000, 0, 9994, 10000},
                 {3, 4, 5, 5}, {-600, 800, 1001, 1000}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(g_GetDistance(5, 7, 5 + c.dx, 7 + c.dy), c.table) << c.dx << "," << c.dy;
        EXPECT_EQ(g_GetDistanceF(5, 7, 5 + c.dx, 7 + c.dy), c.exact) << c.dx << "," << c.dy;
    }
}

TEST_F(SubWorldWindow, BarriersAnswerForNpcsAndOffTheWindow)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    KSubWorld& world = SubWorld[0];
    // Both remainders are 8 units into a cell: x is in cell column 15, y in cell row 1 because 40
    // = 32 + 8. The steps tested below count from there.
    const int x = 12 * 512 + 15 * 32 + 8, y = 22 * 1024 + 40;   // the last column of its region
    EXPECT_EQ(world.GetBarrier(x, y), 0);
    EXPECT_EQ(world.GetBarrier(15 * 512, y), 255);
    const int npc = AddNpcAt(13 * 512 + 8, y);   // first column of the region to the right
    // The NPC's own cell now answers 4, while 255 is kept for points outside the window.
    EXPECT_EQ(world.GetBarrier(13 * 512 + 8, y), 4);

    int slot, cellX, cellY, offX, offY;
    world.MapPosToRegionCell(x, y, &slot, &cellX, &cellY, &offX, &offY);
    EXPECT_EQ(world.TestBarrier(slot, cellX, cellY, offX, offY, 10 << 10, 0), 0) << "still its own cell";
    // 8 + 30 = 38 passes the cell's width of 32, so the step ends in column 0 of the region to the
    // right. The step of 10 before it reaches only 18.
    EXPECT_EQ(world.TestBarrier(slot, cellX, cellY, offX, offY, 30 << 10, 0), 4) << "into the NPC's cell";
    EXPECT_EQ(world.TestBarrierMove(slot, cellX, cellY, offX, offY, 30 << 10, 0), 4);
    EXPECT_EQ(world.TestBarrierMove(slot, cellX, cellY, offX, offY, 10 << 10, 0), 0);
    EXPECT_EQ(world.GetTrap(x, y), 0);

    world.MapPosToRegionCell(13 * 512 + 8, y, &slot, &cellX, &cellY, &offX, &offY);
    // The point is 40 units below the top of its region, so 48 units up lands 8 units above it, in
    // region (13, 21). The step starts on the NPC's own cell, which does not block it.
    EXPECT_EQ(world.TestBarrier(slot, cellX, cellY, offX, offY, 0, -(48 << 10)), 0) << "up into the next row";
    world.MapPosToRegionCell(13 * 512 + 500, y, &slot, &cellX, &cellY, &offX, &offY);
    // 500 is 15 * 32 + 20, and 20 more units cross into column 14, which is not loaded.
    EXPECT_EQ(world.TestBarrier(slot, cellX, cellY, offX, offY, 20 << 10, 0), 255) << "out of the window";
    EXPECT_EQ(world.TestBarrierMove(slot, cellX, cellY, offX, offY, 20 << 10, 0), 255);
    EXPECT_EQ(world.TestBarrier(-1, 0, 0, 0, 0, 0, 0), 255);
    (void)npc;
}

TEST_F(SubWorldWindow, TheLocalPlayerCrossingABorderTakesTheWindowAlong)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    const int player = PlacePlayer(12 * 512 + 500, 22 * 1024 + 40);
    const int other = AddNpcAt(12 * 512 + 400, 22 * 1024 + 40);
    KNpc& npc = Npc[player];
    const int oldSlot = npc.m_RegionIndex;
    // The window follows because this NPC belongs to the local player. Region (12, 22) stays
    // loaded in its old slot, which is why oldSlot can still be searched below.
    SubWorld[0].NpcChangeRegion(RegionId(12, 22), RegionId(13, 22), player);
    ExpectWindowAround(13, 22);
    EXPECT_EQ(npc.m_nRegionId, RegionId(13, 22));
    EXPECT_EQ(npc.m_RegionIndex, SubWorld[0].FindRegion(RegionId(13, 22)));
    EXPECT_EQ(SubWorld[0].m_Region[npc.m_RegionIndex].SearchPlayer(CLIENT_PLAYER_INDEX), player);
    EXPECT_EQ(SubWorld[0].m_Region[oldSlot].SearchPlayer(CLIENT_PLAYER_INDEX), 0);

    // Another NPC walking out of the window only leaves its region's list.
    Npc[other].m_nRegionId = RegionId(12, 22);
    // The window now covers columns 12 to 14, so region (11, 22) has no slot to take the NPC.
    SubWorld[0].NpcChangeRegion(RegionId(12, 22), RegionId(11, 22), other);
    EXPECT_EQ(SubWorld[0].m_Region[oldSlot].FindNpc(0), 0);
    // One coming in from nowhere is listed where it stands.
    SubWorld[0].NpcChangeRegion(-1, RegionId(14, 23), other);
    EXPECT_EQ(Npc[other].m_nRegionId, RegionId(14, 23));
    EXPECT_EQ(SubWorld[0].m_Region[Npc[other].m_RegionIndex].m_NpcList.GetHead(), &Npc[other].m_Node);
}

TEST_F(SubWorldWindow, ReloadingTakesTheServersPlaceForTheFocus)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    EXPECT_EQ(SubWorld[0].ReloadMap(), 0) << "no local player";
    const int player = PlacePlayer(12 * 512 + 8, 22 * 1024 + 8);
    // ReloadMap needs both a local player and a pending region for that player; either one missing
    // makes it return 0 without moving the window.
    EXPECT_EQ(SubWorld[0].ReloadMap(), 0) << "no pending position";
    Npc[player].m_PendingPos.nRegionId = RegionId(14, 21);
    EXPECT_EQ(SubWorld[0].ReloadMap(), 1);
    ExpectWindowAround(14, 21);
    EXPECT_EQ(Npc[player].m_RegionIndex, -1);
}

TEST_F(SubWorldWindow, PlayerCountsReachTheNeighbours)
{
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(12, 22), 0), 1);
    KSubWorld& world = SubWorld[0];
    const int focus = world.m_nFocusRegion;
    ASSERT_EQ(world.AddPlayer(focus, CLIENT_PLAYER_INDEX), 1);
    // The focus and its eight neighbours fill all nine slots, so one player added at the focus is
    // counted once in each of them.
    for (int slot = 0; slot < MAX_REGION; ++slot)
        EXPECT_EQ(world.m_Region[slot].m_nPlayerCount, 1) << "slot " << slot;
    OutputCapture out(1);
    EXPECT_EQ(world.AddPlayer(focus, CLIENT_PLAYER_INDEX), 0);
    EXPECT_EQ(out.Text(), "[ERROR!] AddPlayer: 1, m_Ref: 1\n[ERROR!] m_Region[nRegion: " + std::to_string(focus) +
                              "].AddPlayer(nIdx: 1)\n");
    // One removal is enough to bring the counts back to 0, so the refused second AddPlayer must
    // not have raised them.
    EXPECT_EQ(world.RemovePlayer(focus, CLIENT_PLAYER_INDEX), 1);
    EXPECT_EQ(world.RemovePlayer(focus, CLIENT_PLAYER_INDEX), 0);
    for (int slot = 0; slot < MAX_REGION; ++slot)
        EXPECT_EQ(world.m_Region[slot].m_nPlayerCount, 0) << "slot " << slot;
}

TEST_F(SubWorldWindow, TheIniCacheEvictsTheLeastRecentlyUsedButNeverTheWorldSet)
{
    KSubWorld& world = SubWorld[0];
    ASSERT_NE(world.GetIniFile("\\settings\\WorldSet.ini"), nullptr);
    for (int i = 0; i < 10; ++i)
        m_World.Write("f" + std::to_string(i) + ".ini", "[A]\r\nv=" + std::to_string(i) + "\r\n");
    // With the world set these nine files make ten entries, which fills the cache. f9 is written
    // but held back to force an eviction.
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(world.GetIniFile(("\\f" + std::to_string(i) + ".ini").c_str()), nullptr);
    KIniFile* first = world.GetIniFile("\\f0.ini");   // f1 is now the least recently used
    // The world set is older than f1 but pinned, and f0 has just been used again, so f1 is the one
    // to go. Reading 9 from the result shows that the slot holds the new file's content.
    KIniFile* eleventh = world.GetIniFile("\\f9.ini");
    ASSERT_NE(eleventh, nullptr);
    int value = 0;
    eleventh->GetInteger("A", "v", -1, &value);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(world.GetIniFile("\\f0.ini"), first);
    int cached = 0;
    for (const KIniCacheSlot& slot : world.m_IniCache)
        if (slot.bUsed)
        {
            ++cached;
            EXPECT_STRNE(slot.szFileName, "\\f1.ini");
            EXPECT_EQ(slot.bPinned, std::string(slot.szFileName) == "\\settings\\WorldSet.ini" ? 1 : 0);
        }
    EXPECT_EQ(cached, 10);
    EXPECT_EQ(world.GetIniFile(""), nullptr);
    EXPECT_EQ(world.GetIniFile(nullptr), nullptr);
    EXPECT_EQ(world.GetIniFile("\\missing.ini"), nullptr);
}
}

namespace
{
TEST_F(SubWorldWindow, AMapTooLargeForThePathSearchLoadsWithoutPathData)
{
    m_World.Write("maps\\Vast.wor", "[MAIN]\r\nrect=0,0,100,100\r\n");
    m_World.WriteWorldSet("Count=2\r\n2=Vast\r\n");
    OutputCapture out(1);
    ASSERT_EQ(SubWorld[0].LoadMap(2, RegionId(50, 50), 0), 1);
    // The rectangle's ends are inclusive, which gives 101 x 101 = 10201 regions of 16 * 32 = 512
    // cells, 5222912 in all. The load still succeeds; only path searching is lost, and SearchPath
    // answers -1.
    EXPECT_EQ(out.Text(), "[ERROR!] KSubWorld::LoadMap: map 2 has 5222912 cells, more than the path search takes\n");
    EXPECT_EQ(SubWorld[0].m_nMapRegionCount, 101 * 101);
    EXPECT_FALSE(SubWorld[0].m_bPathDataReady);
    PlacePlayer(50 * 512 + 10, 50 * 1024 + 10);
    EXPECT_EQ(SubWorld[0].SearchPath(50 * 512 + 300, 50 * 1024 + 10, 0, 0), -1);
}
}
