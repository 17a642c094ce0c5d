/*
 * Checks how a sub-world and the global scene place work together: loading a map opens the
 * matching place, barrier queries ask the scene before the NPCs, and a frame passes the time on.
 * The fixture sets up two maps, and Enter loads one around region (11, 21) and runs a scene frame,
 * after which the tests compare the answers of both sides.
 */
#include "SceneFixture.h"

namespace
{
// The sub-world with the logic's own scene place: maps of 3 x 3 regions from region (10, 20), whose
// region (11, 21) has a wall cell at its column 4, row 8 and a half-blocked cell of shape 2 at
// column 6, row 8.
class SceneWorld : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetScenePlace();
        std::vector<std::string> rows(96, std::string(48, '.'));
        // Region (11, 21) is the second in both directions, so its cells start at row 32 and
        // column 16 of the picture.
        rows[32 + 8][16 + 4] = '#';
        rows[32 + 8][16 + 6] = '2';
        AddMap(1, "Walled", 10, 20, 3, 3, rows);
        AddMap(2, "Open", 10, 20, 3, 3);
    }
    void TearDown() override
    {
        // m_Callback ends with the fixture, so the global pointer is cleared before the place
        // restarts.
        g_pClientCallback = nullptr;
        tq::RestartScenePlace();
        WorldTest::TearDown();
    }

    // Loads a map around region (11, 21) and lets the scene's loader finish.
    static void Enter(int map)
    {
        ASSERT_EQ(SubWorld[0].LoadMap(map, RegionId(11, 21), 0), 1);
        g_ScenePlace.Breathe();
    }

    static int CellX(int column) { return 11 * 512 + column * 32; }
    static int CellY(int row) { return 21 * 1024 + row * 32; }

    tq::RecordingClientCallback m_Callback;
};

TEST_F(SceneWorld, LoadingAMapOpensItsPlaceAtTheFocusRegion)
{
    g_pClientCallback = &m_Callback;
    Enter(1);
    EXPECT_EQ(g_ScenePlace.m_nPlaceId, 1);
    EXPECT_STREQ(g_ScenePlace.m_szPlacePath, "\\Maps\\Walled");
    EXPECT_EQ(g_ScenePlace.m_nFocusX, 11 * 512);
    EXPECT_EQ(g_ScenePlace.m_nFocusY, 21 * 1024);
    EXPECT_EQ(g_ScenePlace.m_bLoading, 0);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_SCENE_LOADING).size(), 2u) << "on, then off";

    Enter(2);
    EXPECT_EQ(g_ScenePlace.m_nPlaceId, 2) << "another map, another place";
    EXPECT_STREQ(g_ScenePlace.m_szPlacePath, "\\Maps\\Open");
}

TEST_F(SceneWorld, TheScenesObstaclesComeBeforeTheNpcsInTheCell)
{
    Enter(1);
    EXPECT_EQ(SubWorld[0].GetBarrier(CellX(4) + 5, CellY(8) + 5), 1) << "the wall";
    EXPECT_EQ(SubWorld[0].GetSceneBarrier(CellX(4) + 5, CellY(8) + 5), 1);
    EXPECT_EQ(SubWorld[0].GetBarrier(CellX(6) + 5, CellY(8) + 5), 1) << "the covered half";
    EXPECT_EQ(SubWorld[0].GetBarrier(CellX(6) + 25, CellY(8) + 25), 0) << "the free half";
    // The NPC stands at (5, 5) in the cell and the query asks at (20, 20): the answer goes by the
    // cell, not the exact point.
    AddNpcAt(CellX(2) + 5, CellY(8) + 5);
    EXPECT_EQ(SubWorld[0].GetBarrier(CellX(2) + 20, CellY(8) + 20), 4) << "an NPC, where the scene is free";
}

TEST_F(SceneWorld, WalkersAndMissilesAskTheSceneWhereTheyStep)
{
    Enter(1);
    const int slot = SubWorld[0].m_nFocusRegion;
    // From cell 7 two pixels left, into cell 6 at (31, oy): covered while 31 + oy <= 32.
    EXPECT_EQ(SubWorld[0].TestBarrierMove(slot, 7, 8, 1 << 10, 0, -(2 << 10), 0), 1);
    // Offsets carry ten fraction bits, so 1 << 10 is one pixel. Here oy is 2 and 31 + 2 = 33 lies
    // past the diagonal; 1.5 below gives 32.5, free as well.
    EXPECT_EQ(SubWorld[0].TestBarrierMove(slot, 7, 8, 1 << 10, 2 << 10, -(2 << 10), 0), 0);
    EXPECT_EQ(SubWorld[0].TestBarrierMove(slot, 7, 8, 1 << 10, (1 << 10) + 512, -(2 << 10), 0), 0)
        << "half a pixel past the diagonal";
    EXPECT_EQ(SubWorld[0].TestBarrierMove(slot, 7, 8, 1 << 10, (1 << 10), -(2 << 10), 0), 1) << "on it";
    EXPECT_EQ(SubWorld[0].TestBarrier(slot, 5, 8, 0, 0, -(1 << 10), 0), 1) << "a missile into the wall";
    EXPECT_EQ(SubWorld[0].TestBarrier(slot, 5, 9, 0, 0, -(1 << 10), 0), 0);
}

TEST_F(SceneWorld, EachFrameTellsTheSceneTheTime)
{
    Enter(2);
    // 12345 / 100 with the fraction dropped gives the 123 expected below.
    SubWorld[0].m_nFrameCounter = 12345;
    SubWorld[0].Activate();
    EXPECT_EQ(g_ScenePlace.m_nMinutes, 123);
}
}
