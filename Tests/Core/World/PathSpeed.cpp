// The path search over rectangles for 100 random start and goal cells of the generated maze,
// beside a plain breadth-first search over the same cells in the same run.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <random>

#include "GameFolder.h"
#include "WorldTest.h"

namespace
{
const int kPairs = 100;
const int kRounds = 3;

// The maze's cells: 256 x 640 from region (20, 30).
const int kMapLeft = 20, kMapTop = 30;

class PathSpeed : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        ResetWorld();
        // The path data is kept in a cache file beside the map. Removing it makes the first load
        // build the rectangles from the generated maze; a missing file only makes the call fail,
        // which does no harm here.
        char path[260];
        g_GetFullPath(path, "\\maps\\3.fp");
        DeleteFileA(path);
    }
    void TearDown() override
    {
        ResetWorld();
        tq::GeneratedGameFolder::TearDown();
    }
};

// The cells reached from start, eight ways, never cutting an obstacle's corner; true when goal is.
bool BreadthFirst(const std::vector<KPathCell>& cells, int width, int height, int start, int goal)
{
    std::vector<char> seen(cells.size(), 0);
    std::deque<int> open{start};
    // Cells are marked when queued, not when taken out, so none enters the queue twice and each is
    // expanded at most once.
    seen[start] = 1;
    while (!open.empty())
    {
        const int cell = open.front();
        open.pop_front();
        if (cell == goal)
            return true;
        const int x = cell % width, y = cell / width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int nx = x + dx, ny = y + dy;
                if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                const int next = ny * width + nx;
                if (seen[next] || cells[next].bBlocked)
                    continue;
                // From (3, 3) to (4, 4) both (4, 3) and (3, 4) must be free. The path search has
                // the same rule, and the two counts could differ without it.
                if (dx && dy && (cells[y * width + nx].bBlocked || cells[ny * width + x].bBlocked))
                    continue;
                seen[next] = 1;
                open.push_back(next);
            }
    }
    return false;
}

double Seconds(std::chrono::steady_clock::duration time)
{
    return std::chrono::duration<double>(time).count();
}

TEST_F(PathSpeed, RectanglesBesideCells)
{
    KSubWorld& world = SubWorld[0];
    ASSERT_EQ(world.LoadMap(3, kMapTop << 16 | kMapLeft, 0), 1);
    ASSERT_TRUE(world.m_bPathDataReady);
    const int width = world.m_nMapWidth * 16, height = world.m_nMapHeight * 32;
    // A copy, so that the baseline keeps its cells whatever the loads in the timed loop do to the
    // world's own.
    const std::vector<KPathCell> cells = world.m_PathCells;
    size_t rects = 0;
    std::vector<int> free;
    for (int i = 0; i < int(cells.size()); ++i)
    {
        // A rectangle goes by the index of its top-left cell, so only that cell names itself and
        // each rectangle counts once.
        rects += cells[i].nRect == i;
        if (!cells[i].bBlocked)
            free.push_back(i);
    }
    // The fixed seed gives the same pairs in every run, which keeps the printed ratios comparable.
    std::mt19937 random(26);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < kPairs; ++i)
        pairs.push_back({free[random() % free.size()], free[random() % free.size()]});
    const int player = NpcSet.Add(0, 0, world.m_nFocusRegion, 0, 0, 0, 0);
    Player[CLIENT_PLAYER_INDEX].m_nIndex = player;
    // Centre of a cell in map pixels: cell 0 lies at 20 * 512 + 16 = 10256 across and 30 * 1024 +
    // 16 = 30736 down.
    auto pixelX = [&](int cell) { return kMapLeft * 512 + (cell % width) * 32 + 16; };
    auto pixelY = [&](int cell) { return kMapTop * 1024 + (cell / width) * 32 + 16; };

    double best = 0, bestBaseline = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        std::chrono::steady_clock::duration search{}, baseline{};
        int found = 0, reached = 0;
        for (const auto& [start, goal] : pairs)
        {
            // The window goes with the player, as it would have walked there.
            const int x = pixelX(start), y = pixelY(start);
            // Loading stays outside the timed span. The region id holds the row in its high half
            // and the column in its low half.
            ASSERT_EQ(world.LoadMap(3, (y / 1024) << 16 | (x / 512), 0), 1);
            KNpc& npc = Npc[player];
            world.MapPosToRegionCell(x, y, &npc.m_RegionIndex, &npc.m_nCellX, &npc.m_nCellY, &npc.m_nOffX,
                                     &npc.m_nOffY);
            const auto t0 = std::chrono::steady_clock::now();
            // Only an answer of 1 counts; 2 means that the walk ends short of the goal.
            found += world.SearchPath(pixelX(goal), pixelY(goal), 0, 0) == 1;
            const auto t1 = std::chrono::steady_clock::now();
            reached += BreadthFirst(cells, width, height, start, goal);
            const auto t2 = std::chrono::steady_clock::now();
            search += t1 - t0;
            baseline += t2 - t1;
        }
        EXPECT_EQ(found, reached) << "both searches reach the same goals";
        // The round with the lowest ratio is kept, with both times from that same round. Round 0
        // is taken without comparing, as best / bestBaseline would be 0 / 0 there.
        if (round == 0 || Seconds(search) / Seconds(baseline) < best / bestBaseline)
        {
            best = Seconds(search);
            bestBaseline = Seconds(baseline);
        }
    }
    printf("maze of %d x %d cells in %zu rectangles with %zu edges; %d searches: %.1f ms, breadth-first %.1f ms\n",
           width, height, rects, world.m_PathEdges.size(), kPairs, best * 1000, bestBaseline * 1000);
    printf("ratio path search / breadth-first search: %.3f\n", best / bestBaseline);
}
}
