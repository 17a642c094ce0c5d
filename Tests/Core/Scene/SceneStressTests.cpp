#include <map>
#include <set>
#include <tuple>

#include "SceneFixture.h"

namespace
{
const int kLeft = 30, kTop = 40, kSize = 12;   // regions 30..41 x 40..51

// A map of 12 x 12 regions, each with ground tiles, ground objects reaching into the regions east
// and south of it, a wall, a point, a top object, a light and a trap, and walls scattered over the
// cells (one picture character for 4 x 4 cells).
regionfile::Map BusyMap()
{
    regionfile::Map map;
    map.left = kLeft;
    map.top = kTop;
    map.width = map.height = kSize;
    map.scale = 4;
    for (int y = 0; y < kSize * 8; ++y)
    {
        std::string row;
        for (int x = 0; x < kSize * 4; ++x)
            row += (x * 7 + y * 13) % 23 == 0 ? '#' : (x * 3 + y * 5) % 31 == 0 ? '~' : '.';
        map.rows.push_back(row);
    }
    map.groundSprite = "\\spr\\ground\\grass.spr";
    map.groundFrames = 4;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
        {
            const int x0 = (kLeft + c) * 512, y0 = (kTop + r) * 1024;
            map.groundObjects.push_back({x0 + 450, y0 + 300, 120, 40, 0, 0, 0, "\\spr\\ground\\east.spr"});
            map.groundObjects.push_back({x0 + 100, y0 + 990, 60, 30, 1, 1, 0, "\\spr\\ground\\south.spr"});
            map.buildings.push_back({'A', x0 + 100, y0 + 500, 200, 120, 0, 0, "\\spr\\house.spr"});
            map.buildings.push_back({'C', x0 + 300, y0 + 700, 40, 80, 0, 1, "\\spr\\tree.spr"});
            map.buildings.push_back({'T', x0 + 200, y0 + 200, 50, 50, 0, 1, "\\spr\\roof.spr"});
            map.lights.push_back({x0 + 256, y0 + 512, 0, 0xFFFFFFFF, 100, 80});
            map.traps.push_back({(kLeft + c) * 16 + 2, (kTop + r) * 32 + 5, 3, 1});
        }
    return map;
}

class SceneStress : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetScenePlace();
        m_Map = BusyMap();
        std::string error;
        ASSERT_TRUE(m_Map.Check(error)) << error;
        m_World.AddMap(1, "Busy", m_Map);
        g_pRepresent = &m_Represent;
        g_ScenePlace.SetRepresentArea(800, 600);
    }
    void TearDown() override
    {
        tq::RestartScenePlace();
        g_pRepresent = nullptr;
        WorldTest::TearDown();
    }

    // The obstacle value the map's picture gives a point.
    int Expected(int x, int y) const
    {
        const int column = x / 512 - kLeft, row = y / 1024 - kTop;
        const std::vector<std::uint32_t> cells = m_Map.RegionCells(column, row);
        return cells[(y % 1024 / 32) * 16 + x % 512 / 32] & 0xF;
    }

    // What the paint reads: the visible regions' ground, re-rendered into stale images under the list
    // lock and drawn under the scene lock, as the loader merges objects into them.
    void Paint()
    {
        {
            EnterCriticalSection(&g_ScenePlace.m_ListLock);
            for (const std::atomic<KSceneRegion*>& entry : g_ScenePlace.m_pVisible)
                if (KSceneRegion* region = entry)
                    region->RenderGround(false);
            LeaveCriticalSection(&g_ScenePlace.m_ListLock);
        }
        EnterCriticalSection(&g_ScenePlace.m_SceneLock);
        for (const std::atomic<KSceneRegion*>& entry : g_ScenePlace.m_pVisible)
            if (KSceneRegion* region = entry)
            {
                region->PaintGround(false);
                region->PaintGround(true);
            }
        LeaveCriticalSection(&g_ScenePlace.m_SceneLock);
        m_Represent.Clear();
    }

    regionfile::Map m_Map;
    tq::RecordingRepresentShell m_Represent;
};

// The player walks the map in rows for 10,000 frames, and jumps every thousand, while the loader
// fills the cache and the ground is painted: the sub-world follows across region borders, the
// scene's answers match the map wherever its regions are loaded, and no region ever holds an
// object twice.
TEST_F(SceneStress, TenThousandFramesAcrossALargeMap)
{
    const int minX = kLeft * 512 + 40, maxX = (kLeft + kSize) * 512 - 40;
    const int minY = kTop * 1024 + 40, maxY = (kTop + kSize) * 1024 - 40;
    int x = minX, y = minY, dx = 11;
    unsigned seed = 12345;
    auto random = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(x / 512, y / 1024), 0), 1);
    int region = RegionId(x / 512, y / 1024);
    int loaded = 0, checked = 0;
    for (int frame = 0; frame < 10000; ++frame)
    {
        if (frame % 1000 == 999)
        {
            x = minX + random(maxX - minX);
            y = minY + random(maxY - minY);
        }
        else if (x + dx < minX || x + dx > maxX)
        {
            dx = -dx;
            y = y + 700 > maxY ? minY : y + 700;
        }
        else
            x += dx;
        const int now = RegionId(x / 512, y / 1024);
        if (now != region)
        {
            ASSERT_EQ(SubWorld[0].LoadMap(1, now, 0), 1) << "frame " << frame;
            region = now;
        }
        g_ScenePlace.SetFocusPosition(x, y, 0);
        SubWorld[0].Activate();
        g_ScenePlace.Breathe();
        if (frame % 8 == 0)
            Paint();

        for (int k = 0; k < 5; ++k)
        {
            const int px = std::min(std::max(x + (k - 2) * 97, minX), maxX);
            const int py = std::min(std::max(y + (k - 2) * 211, minY), maxY);
            const int rx = px / 512 - g_ScenePlace.m_nFocusRegionX, ry = py / 1024 - g_ScenePlace.m_nFocusRegionY;
            if (std::abs(rx) > 1 || std::abs(ry) > 1)
                continue;
            // The loader may bind the region meanwhile, never unbind it.
            const KSceneRegion* visible = g_ScenePlace.m_pVisible[(ry + 1) * 3 + rx + 1];
            const int answer = g_ScenePlace.GetObstacle(px, py);
            if (!visible)
            {
                ASSERT_TRUE(answer == 1 || answer == Expected(px, py)) << "frame " << frame;
                continue;
            }
            ++checked;
            ASSERT_EQ(answer, Expected(px, py)) << "frame " << frame;
            ASSERT_EQ(SubWorld[0].GetSceneBarrier(px, py), answer);
        }
        loaded += g_ScenePlace.m_pVisible[4].load() != nullptr;
    }
    // The frames run far faster than a player walks, so the loader often trails the focus; the
    // starts and the jumps wait for it.
    EXPECT_GT(checked, 1000);
    EXPECT_GT(loaded, 500);

    ASSERT_TRUE(WaitUntilLoaded(g_ScenePlace));
    ASSERT_TRUE(g_ScenePlace.m_pVisible[4].load());
    EnterCriticalSection(&g_ScenePlace.m_SceneLock);
    for (const KSceneRegion& scene : g_ScenePlace.m_Regions)
    {
        std::set<std::tuple<int, int, int>> seen;
        for (const KSceneGroundObject& object : scene.m_GroundObjects)
            EXPECT_TRUE(seen.insert({object.nX, object.nY, object.nWidth}).second)
                << "region " << scene.m_nRegionX << ", " << scene.m_nRegionY << " holds an object twice";
    }
    LeaveCriticalSection(&g_ScenePlace.m_SceneLock);
}

// A place of 16 x 16 regions from (20, 20) whose region files say which region they are: the word
// of cell (0, 0) holds x << 16 | y << 8 (kind 0, so walkers pass), and one ground object of each
// region reaches 40 units into its east neighbour.
class SceneLoaderStress : public SceneTest
{
protected:
    static constexpr int kFirst = 20, kCount = 16;

    void SetUp() override
    {
        SceneTest::SetUp();
        WritePlace("Marked");
        // A full ground of tiles makes each load take a while, so that the focus moves meanwhile.
        std::vector<regionfile::GroundTile> tiles;
        for (std::uint16_t y = 0; y < 16; ++y)
            for (std::uint16_t x = 0; x < 16; ++x)
                tiles.push_back({x, y, 0, "\\spr\\ground\\tile.spr"});
        for (int y = kFirst; y < kFirst + kCount; ++y)
            for (int x = kFirst; x < kFirst + kCount; ++x)
            {
                std::vector<std::uint32_t> cells(16 * 32, 0);
                cells[0] = Marker(x, y);
                std::vector<std::string> sections(regionfile::kSections);
                sections[0] = regionfile::ObstacleSection(cells);
                sections[4] = regionfile::GroundSection(
                    tiles, {{x * 512 + 472, y * 1024 + 300, 80, 20, 0, 0, 0, "\\spr\\east.spr"}});
                WriteRegion("Marked", x, y, sections);
            }
        m_pPlace->m_uLoadingWaitMs = 1;
    }

    static std::uint32_t Marker(int x, int y) { return static_cast<std::uint32_t>(x << 16 | y << 8); }
    static bool InMap(int x, int y) { return x >= kFirst && x < kFirst + kCount && y >= kFirst && y < kFirst + kCount; }

    // With no load under way, every region the load order counts as loaded holds its own file's
    // data; the first that does not is noted.
    void Audit()
    {
        KScenePlaceC& place = *m_pPlace;
        EnterCriticalSection(&place.m_ListLock);
        EnterCriticalSection(&place.m_FileLock);
        const int loaded = place.m_nLoadCursor < 0 ? KScenePlaceC::REGION_COUNT : place.m_nLoadCursor;
        for (int k = 0; k < loaded; ++k)
        {
            const KSceneRegion& region = *place.m_pLoadOrder[k];
            const int x = region.m_nRegionX, y = region.m_nRegionY;
            if (x < 0 || y < 0)
                continue;   // a placeholder of the place's opening
            ++m_nAudited;
            if (m_Wrong.empty() && (region.GetState() != KSceneRegion::STATE_LOADED ||
                                    region.GetObstacleWord(0, 0) != (InMap(x, y) ? Marker(x, y) : 0u)))
                m_Wrong = "region " + std::to_string(x) + ", " + std::to_string(y) + " at position " +
                          std::to_string(k) + " holds another region's data";
        }
        LeaveCriticalSection(&place.m_FileLock);
        LeaveCriticalSection(&place.m_ListLock);
    }

    int m_nAudited = 0;
    std::string m_Wrong;
};

// Steps, short and long jumps and re-openings of the place follow each other without waiting for
// the loader, so that regions are re-requested while they load and loads finish for a closed place.
// When the loader is done, the block around the focus is loaded, each region with its own file's
// data, the visible table matches it, and every merged object came in once.
TEST_F(SceneLoaderStress, ChurnLeavesEveryRegionWithItsOwnData)
{
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    unsigned seed = 777;
    auto random = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    int rx = 27, ry = 27;
    for (int step = 0; step < 3000; ++step)
    {
        if (step % 500 == 499)
            ASSERT_TRUE(m_pPlace->OpenPlace(1, 0)) << "step " << step;
        // Mostly moves inside the region, often a walk into the next, sometimes a jump of up to 9.
        const int draw = random(20), reach = draw == 0 ? 9 : draw < 5 ? 1 : 0;
        rx = std::min(std::max(rx + random(2 * reach + 1) - reach, kFirst), kFirst + kCount - 1);
        ry = std::min(std::max(ry + random(2 * reach + 1) - reach, kFirst), kFirst + kCount - 1);
        m_pPlace->SetFocusPosition(rx * 512 + random(512), ry * 1024 + random(1024), 0);
        m_pPlace->Breathe();
        Audit();
    }
    EXPECT_EQ(m_Wrong, "");
    EXPECT_GT(m_nAudited, 10000);
    m_pPlace->m_uLoadingWaitMs = 30000;
    m_pPlace->Breathe();
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    m_pPlace->Breathe();
    EXPECT_EQ(m_pPlace->m_bLoading, 0);

    const std::vector<long long> notices = LoadingNotices();
    ASSERT_FALSE(notices.empty());
    for (size_t k = 0; k < notices.size(); ++k)
        ASSERT_EQ(notices[k], k % 2 == 0 ? 1 : 0) << "notice " << k << ": the state goes on and off in turn";
    EXPECT_EQ(notices.back(), 0);

    std::set<std::pair<int, int>> block;
    for (const KSceneRegion& region : m_pPlace->m_Regions)
    {
        const int x = region.m_nRegionX, y = region.m_nRegionY;
        SCOPED_TRACE(testing::Message() << "region " << x << ", " << y);
        ASSERT_EQ(region.GetState(), KSceneRegion::STATE_LOADED);
        ASSERT_LE(std::abs(x - m_pPlace->m_nFocusRegionX), 3);
        ASSERT_LE(std::abs(y - m_pPlace->m_nFocusRegionY), 3);
        block.insert({x, y});
        EXPECT_EQ(region.m_nOriginX, x * 512);
        EXPECT_EQ(region.GetObstacleWord(0, 0), InMap(x, y) ? Marker(x, y) : 0u);
        int own = 0, fromWest = 0;
        for (const KSceneGroundObject& object : region.m_GroundObjects)
        {
            own += object.btOrigin == KSceneRegion::ORIGIN_OWN && object.nX == x * 512 + 472;
            fromWest += object.btOrigin == 1 && object.nX == (x - 1) * 512 + 472;
        }
        EXPECT_EQ(own, InMap(x, y) ? 1 : 0);
        EXPECT_EQ(static_cast<int>(region.m_GroundObjects.size()), own + fromWest) << "nothing else, nothing twice";
        // The block's west column may or may not have met its west neighbour; the others have.
        if (InMap(x, y) && InMap(x - 1, y) && x - 1 >= m_pPlace->m_nFocusRegionX - 3)
            EXPECT_EQ(fromWest, 1);
        else
            EXPECT_LE(fromWest, 1);
    }
    EXPECT_EQ(block.size(), 49u) << "the 7 x 7 block, each region once";
    for (int k = 0; k < 9; ++k)
    {
        const KSceneRegion* visible = m_pPlace->m_pVisible[k];
        ASSERT_NE(visible, nullptr) << "visible " << k;
        EXPECT_EQ(visible->m_nRegionX, m_pPlace->m_nFocusRegionX + k % 3 - 1);
        EXPECT_EQ(visible->m_nRegionY, m_pPlace->m_nFocusRegionY + k / 3 - 1);
    }
}
}
