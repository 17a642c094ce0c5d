/*
 * Checks the path search of a sub-world on small drawn maps, from cutting cells into rectangles to
 * walking the result. The base fixture draws a map, loads it and reads the rectangles and edges
 * straight from SubWorld[0]; the cache and walking fixtures build on it. A search leaves its
 * rectangles in m_Path and its target in m_nAutoMoveX and m_nAutoMoveY, which the frame loop then
 * follows. World, player and clock are shared globals, so a map must be loaded and a player placed
 * before a search can succeed, and time moves only when a test advances it.
 */
#include <algorithm>

#include "Start/CoreFrameTime.h"
#include "CoreMath.h"
#include "Start/CoreGlobals.h"
#include "FakeClock.h"
#include "RecordingRepresentShell.h"
#include "WorldTest.h"

namespace
{
// Maps drawn cell by cell (16 characters a row, 32 rows a region), loaded with their path data.
class PathSearch : public WorldTest
{
protected:
    // A one-region map at region (10, 20): its picture, '.' free and '#' blocked.
    void LoadPicture(const std::vector<std::string>& rows, int width = 1, int height = 1)
    {
        // The assertions below end only this helper when they fail, not the test that called it.
        AddMap(1, "Drawn", 10, 20, width, height, rows);
        m_World.Remove("maps\\1.fp");   // a cache of an earlier drawing of the same size would be taken
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(10, 20), 0), 1);
        ASSERT_TRUE(SubWorld[0].m_bPathDataReady);
    }

    // Map pixels of the centre of a cell counted from the map's first cell.
    static int CellX(int column) { return 10 * 512 + column * 32 + 16; }
    // Rows and columns past the map are allowed and give pixels outside it: CellX(40) is 5120 +
    // 1280 + 16 = 6416, beyond a map one region wide.
    static int CellY(int row) { return 20 * 1024 + row * 32 + 16; }
    // The answer is the index of the rectangle's top-left cell, counted row by row over the whole
    // map, so % and / by the map's width in cells give its column and row.
    static int RectOf(int column, int row)
    {
        const KSubWorld& world = SubWorld[0];
        return world.m_PathCells[row * world.m_nMapWidth * 16 + column].nRect;
    }
    // Takes an index from RectOf. The edges of a rectangle lie side by side in the shared edge
    // list, from nFirstEdge on for nEdgeCount entries.
    static std::vector<int> EdgesOf(int rect)
    {
        const KSubWorld& world = SubWorld[0];
        const KPathCell& cell = world.m_PathCells[rect];
        std::vector<int> edges;
        for (int e = cell.nFirstEdge; e < cell.nFirstEdge + cell.nEdgeCount; ++e)
            edges.push_back(world.m_PathEdges[e].nRect);
        return edges;
    }

    static std::vector<std::string> Free(int regionsDown = 1)
    {
        return std::vector<std::string>(32 * regionsDown, std::string(16, '.'));
    }

    // Stands in for the frame clock, in milliseconds, so the three-second, two-second and waypoint
    // limits can be met exactly.
    tq::FakeClock<&g_pfnFrameClock> m_Clock{100000};
};

TEST_F(PathSearch, OpenGroundIsOneRectangleAndTwoRegionsAreTwoLinkedOnes)
{
    LoadPicture(Free(2), 1, 2);
    const KSubWorld& world = SubWorld[0];
    const int upper = RectOf(0, 0), lower = RectOf(0, 32);
    EXPECT_EQ(upper, 0);
    // Rectangles stop at region borders even on open ground: the second one begins at row 32,
    // which is cell 32 * 16 = 512.
    EXPECT_EQ(lower, 32 * 16);
    EXPECT_EQ(world.m_PathCells[upper].btWidth, 16);
    EXPECT_EQ(world.m_PathCells[upper].btHeight, 32);
    EXPECT_EQ(RectOf(15, 31), upper);
    EXPECT_EQ(EdgesOf(upper), std::vector<int>{lower});
    EXPECT_EQ(EdgesOf(lower), std::vector<int>{upper});
    // An edge costs the distance between the two centres, here one region height of 1024 pixels
    // straight down.
    EXPECT_EQ(world.m_PathEdges[0].nCost, g_GetDistance(0, 0, 0, 1024));
    // A cell's x and y count cells from the world's origin, not from the map's corner: 10 * 16 =
    // 160 across and 21 * 32 = 672 down.
    EXPECT_EQ(world.m_PathCells[lower].x, 10 * 16);
    EXPECT_EQ(world.m_PathCells[lower].y, 21 * 32);
    int x, y;
    world.RectCentre(lower, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10 * 512 + 256, 21 * 1024 + 512));
}

TEST_F(PathSearch, BlocksAreCutLargestFirst)
{
    std::vector<std::string> rows = Free();
    for (int row = 0; row < 8; ++row)
        rows[row].replace(0, 4, "####");
    rows[31][15] = '#';
    LoadPicture(rows);
    const KSubWorld& world = SubWorld[0];
    const KPathCell& block = world.m_PathCells[RectOf(0, 0)];
    // Cell (3, 7) is the far corner of the 4 x 8 block, so its belonging to rectangle 0 shows that
    // the block was not split.
    EXPECT_EQ(RectOf(3, 7), 0);
    EXPECT_EQ(std::make_pair(int(block.btWidth), int(block.btHeight)), std::make_pair(4, 8));
    EXPECT_EQ(block.bBlocked, 1);
    EXPECT_TRUE(EdgesOf(0).empty()) << "blocked rectangles have no edges";
    EXPECT_EQ(world.m_PathCells[RectOf(15, 31)].btWidth, 1);
    EXPECT_EQ(world.m_PathCells[RectOf(15, 31)].bBlocked, 1);
    // Every cell belongs to a rectangle that covers it and shares its state.
    for (int i = 0; i < 512; ++i)
    {
        const KPathCell& cell = world.m_PathCells[i];
        const KPathCell& rect = world.m_PathCells[cell.nRect];
        EXPECT_EQ(cell.bBlocked, rect.bBlocked);
        // The cell must lie between its rectangle's top-left cell and that corner plus the size;
        // on a map 16 cells wide, % 16 is the column and / 16 the row.
        EXPECT_GE(i % 16, cell.nRect % 16);
        EXPECT_LT(i % 16, cell.nRect % 16 + rect.btWidth);
        EXPECT_GE(i / 16, cell.nRect / 16);
        EXPECT_LT(i / 16, cell.nRect / 16 + rect.btHeight);
    }
}

TEST_F(PathSearch, HalfBlockedCellsAreFreeForThePath)
{
    std::vector<std::string> rows = Free();
    // The digits 2 to 5 draw half-blocked cells, which stay free; '~' and '#' both count as
    // blocked.
    rows[5].replace(0, 6, "2345~#");
    LoadPicture(rows);
    const KSubWorld& world = SubWorld[0];
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(world.m_PathCells[5 * 16 + column].bBlocked, column < 4 ? 0 : 1) << "column " << column;
}

TEST_F(PathSearch, InsideOneRectangleThePathIsThatRectangle)
{
    LoadPicture(Free());
    PlacePlayer(CellX(1), CellY(1));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(14), CellY(30), 0, 0), 1);
    EXPECT_EQ(SubWorld[0].m_Path, std::vector<int>{0});
    // When the goal can be reached the walk ends on the very pixel asked for, not on the centre of
    // the last rectangle.
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, CellX(14));
    EXPECT_EQ(SubWorld[0].m_nAutoMoveY, CellY(30));
}

TEST_F(PathSearch, AGoalInsideAnObstacleLeadsToTheNearestReachableRectangle)
{
    std::vector<std::string> rows = Free();
    // An island of 6 x 11 cells, columns 5 to 10 and rows 10 to 20, with free ground all round it.
    for (int row = 10; row < 21; ++row)
        rows[row].replace(5, 6, "######");
    LoadPicture(rows);
    const KSubWorld& world = SubWorld[0];
    PlacePlayer(CellX(0), CellY(0));
    const int goal = RectOf(8, 15);
    ASSERT_EQ(world.m_PathCells[goal].bBlocked, 1);
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(8), CellY(15), 0, 0), 2);

    // The nearest free rectangle is found by trying them all. Several may be equally near, so the
    // distances are compared below and not the indexes.
    int nearest = -1;
    for (int i = 0; i < 512; ++i)
        if (world.m_PathCells[i].nRect == i && !world.m_PathCells[i].bBlocked &&
            (nearest < 0 || world.RectDistance(i, goal) < world.RectDistance(nearest, goal)))
            nearest = i;
    ASSERT_FALSE(world.m_Path.empty());
    EXPECT_EQ(world.RectDistance(world.m_Path.back(), goal), world.RectDistance(nearest, goal));
    EXPECT_EQ(world.m_Path.front(), RectOf(0, 0));
    int x, y;
    world.RectCentre(world.m_Path.back(), &x, &y);
    // With an answer of 2 the walk's target is the centre of the last rectangle, as the requested
    // pixel lies in the obstacle.
    EXPECT_EQ(std::make_pair(world.m_nAutoMoveX, world.m_nAutoMoveY), std::make_pair(x, y));
    for (int rect : world.m_Path)
        EXPECT_EQ(world.m_PathCells[rect].bBlocked, 0);
}

TEST_F(PathSearch, ADiagonalThatCutsAnObstaclesCornerIsNoLink)
{
    // Two open areas that meet only at the corner of cells (3, 3) and (4, 4).
    std::vector<std::string> rows(32);
    for (int row = 0; row < 32; ++row)
        rows[row] = row < 4 ? "....############" : "####............";
    LoadPicture(rows);
    PlacePlayer(CellX(0), CellY(0));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(10), CellY(20), 0, 0), 2) << "the far area cannot be reached";
    // The index modulo 16 is the column of the rectangle's left edge, and the near area covers
    // columns 0 to 3.
    for (int rect : SubWorld[0].m_Path)
        EXPECT_LT(rect % 16, 4) << "the path stays in the near area";

    // With one of the two cells beside the corner open, the way leads through that cell instead.
    ResetWorld();
    // Opens cell (4, 3) only. Cell (3, 4) stays blocked, so the direct diagonal from (3, 3) to (4,
    // 4) is still no link.
    rows[3] = ".....###########";
    LoadPicture(rows);
    const std::vector<int> edges = EdgesOf(RectOf(3, 3));
    // The step is now made of two straight ones, (3, 3) to (4, 3) and then down to (4, 4).
    EXPECT_NE(std::find(edges.begin(), edges.end(), RectOf(4, 3)), edges.end());
    EXPECT_EQ(std::find(edges.begin(), edges.end(), RectOf(4, 4)), edges.end());
    PlacePlayer(CellX(0), CellY(0));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(10), CellY(20), 0, 0), 1);
    EXPECT_NE(std::find(SubWorld[0].m_Path.begin(), SubWorld[0].m_Path.end(), RectOf(4, 3)),
              SubWorld[0].m_Path.end());
}

TEST_F(PathSearch, AGoalOffTheMapIsTakenToItsBorder)
{
    LoadPicture(Free(2), 1, 2);
    PlacePlayer(CellX(3), CellY(3));
    // The map has 16 x 64 cells, so cell (40, 70) is taken to (15, 63) for the search, while the
    // walk's target keeps the requested pixel.
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(40), CellY(70), 0, 0), 1);
    EXPECT_EQ(SubWorld[0].m_Path, (std::vector<int>{RectOf(0, 0), RectOf(15, 63)}));
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, CellX(40));
}

TEST_F(PathSearch, AStartInsideAnObstacleSetsOutFromTheNearestFreeRectangle)
{
    std::vector<std::string> rows = Free();
    for (int row = 0; row < 8; ++row)
        rows[row] = "########........";
    LoadPicture(rows);
    // Cell (6, 2) lies within the blocked 8 x 8 corner. The path must therefore begin with a free
    // rectangle and not with the one under the player.
    PlacePlayer(CellX(6), CellY(2));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(2), CellY(20), 0, 0), 1);
    ASSERT_FALSE(SubWorld[0].m_Path.empty());
    EXPECT_EQ(SubWorld[0].m_PathCells[SubWorld[0].m_Path.front()].bBlocked, 0);
}

TEST_F(PathSearch, InvalidRequestsAnswerMinusOneAndLeaveNoWalk)
{
    std::vector<std::string> rows(32, std::string(16, '#'));
    rows[31][15] = '.';
    LoadPicture(rows);
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(15), CellY(31), 0, 0), -1) << "no local player";
    PlacePlayer(CellX(0), CellY(0));
    EXPECT_EQ(SubWorld[0].SearchPath(0, CellY(31), 0, 0), -1);
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(15), -5, 0, 0), -1);
    // The only free cell, (15, 31), is 31 rows from the player at (0, 0), so the ring search for a
    // starting cell gives up before it gets there.
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(15), CellY(31), 0, 0), -1) << "no free cell within 20 rings";
    EXPECT_TRUE(SubWorld[0].m_Path.empty());
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, 0);
    SubWorld[0].m_bPathDataReady = 0;
    // One row from the free cell a start would be found, which leaves the missing path data as the
    // reason for the -1.
    MovePlayer(CellX(15), CellY(30));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(15), CellY(31), 0, 0), -1) << "no path data";
}

TEST_F(PathSearch, SmallRectanglesFullOfNpcsAreWalkedAroundNearTheGoal)
{
    // A wall with two gaps: a narrow one straight ahead and a wide one further away.
    std::vector<std::string> rows = Free();
    // Column 7 is the narrow gap and columns 11 to 15 the wide one.
    rows[12] = "#######.###.....";
    rows[13] = "#######.###.....";
    LoadPicture(rows);
    PlacePlayer(CellX(7), CellY(6));
    const int gap = RectOf(7, 12);
    // The narrow gap has to be a small rectangle, since only small ones are checked for a crowd.
    ASSERT_LT(SubWorld[0].m_PathCells[gap].btWidth, 4);
    auto throughGap = [&] {
        const std::vector<int>& path = SubWorld[0].m_Path;
        return std::find(path.begin(), path.end(), gap) != path.end();
    };
    // The third argument asks to avoid NPCs and the fourth to avoid players.
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(7), CellY(18), 1, 0), 1);
    EXPECT_TRUE(throughGap()) << "nobody in the gap";

    // Just over three seconds, so the next search may avoid a crowd again. Without this step the
    // NPCs would be passed over because of the time limit and not because of the arguments.
    m_Clock.Advance(3001);
    const int blocker = AddNpcAt(CellX(7), CellY(12));
    AddNpcAt(CellX(7), CellY(13));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(7), CellY(18), 0, 1), 1);
    EXPECT_TRUE(throughGap()) << "only players are avoided";
    m_Clock.Advance(3001);
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(7), CellY(18), 1, 0), 1);
    EXPECT_FALSE(throughGap()) << "the NPCs fill the gap";
    // Only one second after the last avoiding search the crowd is ignored, though it still stands
    // in the gap.
    m_Clock.Advance(1000);
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(7), CellY(18), 1, 0), 1);
    EXPECT_TRUE(throughGap()) << "one crowd-avoiding search every three seconds";
    m_Clock.Advance(3001);
    // Row 31 lies 19 rows past the gap, against 6 for the goal at row 18, so the crowd is left out
    // of account.
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(7), CellY(31), 1, 0), 1);
    EXPECT_TRUE(throughGap()) << "only near the goal";
    (void)blocker;
}

TEST_F(PathSearch, TheDebugViewCrossesTheRectanglesOfBlockedCellsAndThePlayers)
{
    std::vector<std::string> rows = Free(2);
    rows[3].replace(2, 2, "##");
    rows[40][0] = '#';   // in the other region
    LoadPicture(rows, 1, 2);
    tq::RecordingRepresentShell represent;
    g_pRepresent = &represent;
    PlacePlayer(CellX(9), CellY(9));
    SubWorld[0].DrawPathDebug();
    EXPECT_TRUE(represent.Log().All().empty()) << "not in the first two seconds after the map was loaded";
    m_Clock.Advance(2000);
    SubWorld[0].DrawPathDebug();
    // The represent shell is a local, so the global pointer is cleared before a failing assertion
    // below can end the test and leave it dangling.
    g_pRepresent = nullptr;

    const std::vector<tq::RecordedCall> calls = represent.Log().OfSlot(20);
    ASSERT_EQ(calls.size(), 3u);
    const int left = 10 * 512, top = 20 * 1024;
    const KPathCell& wall = SubWorld[0].m_PathCells[RectOf(2, 3)];
    // The two wall cells form two rectangles of one cell each, which is why three lines are
    // expected and not two.
    ASSERT_EQ(std::make_pair(int(wall.btWidth), int(wall.btHeight)), std::make_pair(1, 1));
    const KPathCell& open = SubWorld[0].m_PathCells[RectOf(9, 9)];
    // Each line runs from a rectangle's top-left to its bottom-right corner. Cell (2, 3) starts at
    // 2 * 32 = 64 across and 3 * 32 = 96 down and ends 32 pixels further both ways.
    const struct
    {
        int x1, y1, x2, y2;
        std::uint32_t colour;
    } expected[] = {
        {left + 64, top + 96, left + 96, top + 128, 0xFF00FF00},
        {left + 96, top + 96, left + 128, top + 128, 0xFF00FF00},
        {open.x * 32, open.y * 32, (open.x + open.btWidth) * 32, (open.y + open.btHeight) * 32, 0xFFFF0000},
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].n, (std::vector<long long>{1, DRAW_GENRE_LINE, 0}));
        const KDrawLine line = calls[i].As<KDrawLine>();
        EXPECT_EQ(std::vector<long long>({line.x1, line.y1, line.x2, line.y2, line.colour}),
                  std::vector<long long>({expected[i].x1, expected[i].y1, expected[i].x2, expected[i].y2,
                                          expected[i].colour}))
            << "line " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The path cache

class PathCache : public PathSearch
{
protected:
    void SetUp() override
    {
        PathSearch::SetUp();
        // Three regions across with walls and islands, so that the cache has many rectangles.
        std::vector<std::string> rows(64, std::string(48, '.'));
        // Cell (1, 5) is blocked, as 7 + 15 = 22 divides by 11. The wall in column 20 is open at
        // row 40, where 140 + 120 = 260 leaves a remainder of 7.
        for (int row = 0; row < 64; ++row)
            for (int column = 0; column < 48; ++column)
                if ((column * 7 + row * 3) % 11 == 0 || (column == 20 && row != 40))
                    rows[row][column] = '#';
        AddMap(1, "Drawn", 10, 20, 3, 2, rows);
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 20), 0), 1);
        // The load has just written the cache. These bytes, and the cells and edges copied below,
        // are what later loads are compared with.
        m_Good = tq::ReadWholeFile(CacheFile());
        // The file holds a version, the byte count of the cells, the cells of 20 bytes, an edge
        // count and the edges of 8 bytes. The three numbers of 4 bytes make up the 12.
        ASSERT_EQ(m_Good.size(), 12 + 48 * 64 * 20 + 8 * SubWorld[0].m_PathEdges.size());
        m_Cells = SubWorld[0].m_PathCells;
        m_Edges = SubWorld[0].m_PathEdges;
    }

    std::string CacheFile() const { return m_World.Root() + "\\maps\\1.fp"; }

    // Loads the map anew, with whatever cache lies there.
    void Reload()
    {
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 20), 1), 1);
        ASSERT_TRUE(SubWorld[0].m_bPathDataReady);
    }

    // The sizes are compared first because std::equal is given no end for the second range and
    // would read past a shorter one. Entries are compared as raw bytes, as the cache stores them.
    bool SameData() const
    {
        const KSubWorld& world = SubWorld[0];
        return world.m_PathCells.size() == m_Cells.size() && world.m_PathEdges.size() == m_Edges.size() &&
               std::equal(m_Cells.begin(), m_Cells.end(), world.m_PathCells.begin(),
                          [](const KPathCell& a, const KPathCell& b) { return !memcmp(&a, &b, sizeof(a)); }) &&
               std::equal(m_Edges.begin(), m_Edges.end(), world.m_PathEdges.begin(),
                          [](const KPathEdge& a, const KPathEdge& b) { return !memcmp(&a, &b, sizeof(a)); });
    }

    // Returns a copy with four bytes replaced, lowest byte first: 0x00010203 is written as 03 02
    // 01 00. All four must lie inside the string.
    static std::string Patched(std::string bytes, size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (8 * i));
        return bytes;
    }

    std::string m_Good;
    std::vector<KPathCell> m_Cells;
    std::vector<KPathEdge> m_Edges;
};

TEST_F(PathCache, TheCacheIsReadBackAsWrittenAndRebuiltTheSame)
{
    const std::string layout = "version 0, then the cells' byte count";
    EXPECT_EQ(m_Good.substr(0, 8), Patched(std::string(8, '\0'), 4, 48 * 64 * 20)) << layout;

    // A cache the search can tell from a built one: one cost changed.
    const size_t firstEdge = 12 + 48 * 64 * 20;
    // An edge is its target rectangle followed by its cost, so the cost lies 4 bytes into the
    // edge. One more pixel is still accepted as plausible, and a rebuild would not produce it.
    const std::string marked = Patched(m_Good, firstEdge + 4, m_Edges[0].nCost + 1);
    m_World.Write("maps\\1.fp", marked);
    Reload();
    EXPECT_EQ(SubWorld[0].m_PathEdges[0].nCost, m_Edges[0].nCost + 1) << "the cache was read";
    EXPECT_EQ(tq::ReadWholeFile(CacheFile()), marked) << "and left as it was";

    // Without a file the load has to build the data again and write it. The Reload after that
    // reads this fresh file.
    m_World.Remove("maps\\1.fp");
    Reload();
    EXPECT_TRUE(SameData());
    EXPECT_EQ(tq::ReadWholeFile(CacheFile()), m_Good) << "built again byte for byte";
    Reload();
    EXPECT_TRUE(SameData());
}

TEST_F(PathCache, CachesThatDoNotFitTheMapAreBuiltAnew)
{
    const size_t cells = 48 * 64;
    const size_t edges = m_Edges.size();
    const size_t edgeStart = 12 + cells * 20;
    // Offset of a field in a cell's record, after the 8 bytes of version and byte count: cell(5,
    // 0) is 8 + 100 = 108. Field 0 is the rectangle, 4 the first edge, 8 the edge count, 12 the
    // position and 16 the size with the blocked state.
    auto cell = [&](size_t index, size_t field) { return 8 + index * 20 + field; };
    // A rectangle's top-left cell with edges, and the last edge.
    size_t corner = 0;
    // Most cells are neither a top-left cell nor the owner of edges, and damage to an edge range
    // has to hit one that is both.
    while (m_Cells[corner].nRect != int(corner) || m_Cells[corner].nEdgeCount == 0)
        ++corner;
    // Each case changes one thing in a good file, so each has to be caught by itself. The edge
    // count sits 4 bytes before edgeStart, and the last edge 8 bytes before the end.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another version", Patched(m_Good, 0, 1)},
        {"one cell fewer", Patched(m_Good, 4, (cells - 1) * 20)},
        {"one cell more", Patched(m_Good, 4, (cells + 1) * 20)},
        {"cut inside the cells", m_Good.substr(0, 8 + cells * 10)},
        {"cut before the edge count", m_Good.substr(0, edgeStart - 2)},
        {"cut inside the edges", m_Good.substr(0, m_Good.size() - 3)},
        {"more edges than the file holds", Patched(m_Good, edgeStart - 4, edges + 1)},
        {"an edge count that overflows", Patched(m_Good, edgeStart - 4, 0xFFFFFFFF)},
        {"a byte after the edges", m_Good + "x"},
        {"an edge to a cell past the map", Patched(m_Good, edgeStart + 8 * (edges - 1), cells)},
        {"an edge to cell -1", Patched(m_Good, edgeStart, 0xFFFFFFFF)},
        {"a negative cost", Patched(m_Good, edgeStart + 4, 0x80000000)},
        {"a cost no two touching rectangles have", Patched(m_Good, edgeStart + 4, 0x7FFFFFFF)},
        {"edges past the last", Patched(m_Good, cell(corner, 4), edges)},
        {"a negative first edge", Patched(m_Good, cell(corner, 4), 0xFFFFFFFF)},
        {"a negative edge count", Patched(m_Good, cell(corner, 8), 0xFFFFFFFF)},
        {"a rectangle past the map", Patched(m_Good, cell(5, 0), cells + 3)},
        {"a rectangle whose corner is not its own", Patched(m_Good, cell(corner, 0), corner + 1)},
        {"the cells of another place on the map", Patched(m_Good, cell(0, 12), 0x00010000 | (11 * 16))},
        {"a rectangle wider than the map", Patched(m_Good, cell(corner, 16), 0x30300000 | m_Cells[corner].bBlocked)},
        {"a blocked value of 2", Patched(m_Good, cell(0, 16), 0x01010002)},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        // Every case starts from its own complete file, so the order of the cases does not matter.
        m_World.Write("maps\\1.fp", c.bytes);
        Reload();
        EXPECT_TRUE(SameData()) << c.what;
        EXPECT_EQ(tq::ReadWholeFile(CacheFile()), m_Good) << c.what << ": the cache is written anew";
    }
}

TEST_F(PathCache, AMapOfOneRectangleKeepsFindingPathsFromItsCache)
{
    // SetUp has loaded the larger map with the walls; it is dropped before a map of the same
    // number is drawn.
    ResetWorld();
    LoadPicture(Free());
    // One open region is one rectangle with nothing to link to, so its cache ends after an edge
    // count of 0.
    EXPECT_TRUE(SubWorld[0].m_PathEdges.empty());
    Reload();
    PlacePlayer(CellX(1), CellY(1));
    EXPECT_EQ(SubWorld[0].SearchPath(CellX(9), CellY(9), 0, 0), 1) << "a cache without edges is still path data";
}

// ---------------------------------------------------------------------------------------------
// Walking the path

class AutoMove : public PathSearch
{
protected:
    void SetUp() override
    {
        PathSearch::SetUp();
        // A wall across the region with a gap at the right end.
        std::vector<std::string> rows = Free();
        // Rows 14 to 17 are blocked but for columns 12 to 15, so a walk down the left side must go
        // round through the gap and has several waypoints.
        for (int row = 14; row < 18; ++row)
            rows[row] = "############....";
        LoadPicture(rows);
        m_Player = PlacePlayer(CellX(1), CellY(2));
        // Starting from 0 makes the first Frame loop 1, an odd one on which the auto-move steps.
        g_SubWorldSet.m_nLoop = 0;
    }

    // One frame of the world set: the auto-move steps on odd loops only.
    void Frame() { g_SubWorldSet.MainLoop(); }

    // The pixel the player was last sent to, read from the command's first two parameters.
    std::pair<int, int> Ordered() const
    {
        return {Npc[m_Player].m_nCommandParam[0], Npc[m_Player].m_nCommandParam[1]};
    }
    static std::pair<int, int> Centre(int rect)
    {
        int x, y;
        SubWorld[0].RectCentre(rect, &x, &y);
        return {x, y};
    }

    int m_Player = 0;
};

TEST_F(AutoMove, ThePlayerIsSentFromWaypointToWaypoint)
{
    ASSERT_EQ(SubWorld[0].SearchPath(CellX(1), CellY(30), 0, 0), 1);
    const std::vector<int> path = SubWorld[0].m_Path;
    ASSERT_GE(path.size(), 3u);

    Frame();   // loop 1
    // The player already stands in the path's first rectangle, so the first step goes on to
    // waypoint 1.
    EXPECT_EQ(SubWorld[0].m_nWaypointPos, 1);
    EXPECT_EQ(Npc[m_Player].m_nCommand, NPC_CMD_WALK);
    EXPECT_EQ(Ordered(), Centre(path[1]));
    // Cleared by hand, so that an order given on the even loop would show.
    Npc[m_Player].m_nCommand = NPC_CMD_NONE;
    Frame();   // loop 2: nothing
    EXPECT_EQ(Npc[m_Player].m_nCommand, NPC_CMD_NONE);

    Player[CLIENT_PLAYER_INDEX].m_RunStatus = 1;
    const std::pair<int, int> first = Centre(path[1]);
    // Standing 20 pixels from the waypoint's centre is near enough to count as arrived, and the
    // next step moves on to waypoint 2.
    MovePlayer(first.first + 20, first.second);
    Frame();
    EXPECT_EQ(SubWorld[0].m_nWaypointPos, 2);
    EXPECT_EQ(Npc[m_Player].m_nCommand, NPC_CMD_RUN);
    EXPECT_EQ(Ordered(), Centre(path[2]));

    // Close to the target the walk ends.
    SubWorld[0].m_nWaypointPos = int(path.size()) - 1;
    MovePlayer(CellX(1) + 30, CellY(30));
    // Two frames, because the first is loop 4, where the auto-move does nothing; loop 5 sees the
    // player 30 pixels from the goal and ends the walk.
    Frame();
    Frame();
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, 0);
    EXPECT_TRUE(SubWorld[0].m_Path.empty());
}

TEST_F(AutoMove, AStuckWalkIsPlannedAgainAfterItsSpeedsTime)
{
    ASSERT_EQ(SubWorld[0].SearchPath(CellX(1), CellY(30), 0, 0), 1);
    Npc[m_Player].m_fRunSpeed = 10.0f;   // eight seconds a waypoint
    Frame();
    const std::uint32_t deadline = SubWorld[0].m_dwWaypointDeadline;
    EXPECT_EQ(deadline, m_Clock.Now() + 8000);
    // Now the clock equals the deadline exactly, which does not yet count as late. One millisecond
    // more does.
    m_Clock.Advance(8000);
    Frame();
    Frame();
    EXPECT_EQ(SubWorld[0].m_nWaypointPos, 1) << "not yet past the deadline";
    // The player was pushed aside into the lower half; past the deadline the path starts there.
    MovePlayer(CellX(2), CellY(25));
    m_Clock.Advance(1);
    Frame();
    Frame();
    ASSERT_FALSE(SubWorld[0].m_Path.empty());
    EXPECT_EQ(SubWorld[0].m_Path.front(), RectOf(2, 25));
    // The new path has not been stepped along yet. Its goal is still the first one asked for, as
    // the next line checks.
    EXPECT_EQ(SubWorld[0].m_nWaypointPos, 0);
    EXPECT_EQ(std::make_pair(SubWorld[0].m_nAutoMoveX, SubWorld[0].m_nAutoMoveY), std::make_pair(CellX(1), CellY(30)));
}

TEST_F(AutoMove, DeadlinesFollowTheRunSpeed)
{
    const struct
    {
        // The pairs sit close to the limits: 6.0 still gets the longest time and 6.5 no longer
        // does, 20.0 still gets 5000 and 20.5 the shortest.
        float speed;
        std::uint32_t ms;
    } cases[] = {{6.0f, 13000}, {6.5f, 8000}, {10.0f, 8000}, {20.0f, 5000}, {20.5f, 3500}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(SubWorld[0].SearchPath(CellX(1), CellY(30), 0, 0), 1);
        Npc[m_Player].m_fRunSpeed = c.speed;
        // Puts the single Frame on an odd loop in each case, and the new search above makes it set
        // a new deadline.
        g_SubWorldSet.m_nLoop = 0;
        Frame();
        EXPECT_EQ(SubWorld[0].m_dwWaypointDeadline - m_Clock.Now(), c.ms) << "run speed " << c.speed;
    }
}

TEST_F(AutoMove, WithoutALocalPlayerTheWalkStops)
{
    ASSERT_EQ(SubWorld[0].SearchPath(CellX(1), CellY(30), 0, 0), 1);
    // Index 0 means that the local player has no NPC.
    Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
    Frame();
    EXPECT_TRUE(SubWorld[0].m_Path.empty());
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, 0);
}
}
