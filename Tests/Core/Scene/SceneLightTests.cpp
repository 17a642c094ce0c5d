// The scene's lights: the local player's own light by the time of day, breathing map lights, and
// the light map with walls that cast shadows.
#include <memory>

#include "DrawingOrder.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "RecordingGameObjects.h"
#include "Scene/KLightBase.h"
#include "SceneFixture.h"

namespace
{
// Drives a KSceneObjTree directly, with no scene place or loader, and checks the lights it gathers
// and the light map it builds from them. Things and walls from the DrawingSet are inserted into
// the tree, the lights they carry are set in the recording game objects, and results are read back
// from the light list, m_Sums and the map's cells. A shadow test inserts wall and light first,
// then calls MarkOccluder, and only then has the map built.
const int kPlayerNpc = 9;

class SceneLights : public ::testing::Test
{
protected:
    void SetUp() override { g_pRepresent = &m_Represent; }
    void TearDown() override
    {
        m_pTree->Clear();
        // Npc and Player are globals that outlive the fixture, so the indexes set for the player's
        // light go back to 0 for the tests that follow.
        Npc[kPlayerNpc].m_nIndex = 0;
        Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
        g_pRepresent = nullptr;
    }
    // The map is stored row by row, 48 cells to a row: Cell(53, 13) reads element 53 * 48 + 13 =
    // 2557.
    std::uint32_t Cell(int row, int column) const { return m_pTree->GetLightMap()[row * 48 + column]; }

    // Declared ahead of m_pTree and so destroyed after it.
    DrawingSet m_Set;
    std::unique_ptr<KSceneObjTree> m_pTree = std::make_unique<KSceneObjTree>();
    tq::RecordingRepresentShell m_Represent;
    tq::RecordingGameObjects m_Objects;
};
}

TEST_F(SceneLights, ThePlayersOwnLightGrowsGreyerTowardMidnightAndIsOffByDay)
{
    Npc[kPlayerNpc].m_nIndex = kPlayerNpc;
    Player[CLIENT_PLAYER_INDEX].m_nIndex = kPlayerNpc;
    // Minutes 240 and 1200 lie equally far from midnight (1440 - 1200 = 240) and give the same
    // grey. At minute 0 the formula exceeds 1 and the colour is held at white; at 479 it rounds
    // down to black, yet the light still exists. Indoors at minute 600, one step of ambient blue,
    // 0x40 to 0x41, decides between no light and a white one.
    struct Case
    {
        int minute;
        int indoor;
        std::uint32_t ambient;
        int radius;               // 0: no light
        std::uint32_t colour;
    } cases[] = {
        {240, 0, 0xFF000000, 320, 0xFF717171},    // ((480 - 240) / 360)^2 * 255 = 113
        {1200, 0, 0xFF000000, 320, 0xFF717171},
        {0, 0, 0xFF000000, 320, 0xFFFFFFFF},
        {479, 0, 0xFF000000, 320, 0xFF000000},
        {600, 0, 0xFF000000, 0, 0},
        {600, 1, 0xFF404040, 0, 0},
        {600, 1, 0xFF404041, 320, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        m_pTree->Clear();
        m_pTree->m_nTimeOfDay = c.minute;
        m_pTree->m_bIndoor = static_cast<std::uint8_t>(c.indoor);
        m_pTree->m_uAmbient = c.ambient;
        KSceneTreeEntry* e = m_Set.Thing(kPlayerNpc, 700, 900, LAYER_SORTED | LAYER_LIGHT, 5);
        // Inserting the entry of the player's NPC is what makes the light, so minute, indoor flag
        // and ambient colour must be set before this.
        m_pTree->InsertPoint(e);
        ASSERT_EQ(m_pTree->GetLightCount(), c.radius ? 1 : 0) << "minute " << c.minute;
        if (!c.radius)
            continue;
        const KLightBase& light = *m_pTree->GetLights()[0];
        EXPECT_EQ(light.m_nRadius, c.radius) << "minute " << c.minute;
        EXPECT_EQ(light.m_uColour, c.colour) << "minute " << c.minute;
        EXPECT_EQ(std::make_pair(light.m_nX, light.m_nY), std::make_pair(700, 900));
        EXPECT_EQ(light.m_pOwner, e);
        m_pTree->RemoveEntry(e);
        EXPECT_EQ(m_pTree->GetLightCount(), 0) << "the light goes with its entry";
    }
}

TEST_F(SceneLights, MapLightsBreatheBetweenTheirRadiiAndGoAtTheNextRebuild)
{
    m_pTree->AddMapLight({100, 100, 0, 0xFFFFFFFF, 10, -1, 0}, 0);
    EXPECT_EQ(m_pTree->GetLightCount(), 0) << "a negative radius makes no light";
    m_pTree->AddMapLight({100, 100, 0, 0xFFFFFFFF, 40, 12, 0}, 1000);
    // The pair (7, 3) matches the last and first arguments of the Thing below; that is how the
    // light finds its carrier.
    m_Objects.SetLight(7, 3, {200, 200, 0, 0xFFFF0000, 96});
    m_pTree->InsertPoint(m_Set.Thing(3, 200, 200, LAYER_LIGHT, 7));
    ASSERT_EQ(m_pTree->GetLightCount(), 2);
    // Refers to the light object itself, so it must not be read after ClearKeepDynamic has deleted
    // the map lights.
    KLightBase& lamp = *m_pTree->GetLights()[0];
    EXPECT_GE(lamp.m_nRadius, 32);
    EXPECT_LT(lamp.m_nRadius, 40);
    m_pTree->BreatheLights(2000);
    EXPECT_EQ(lamp.m_nRadius, 40) << "growing, held at the larger radius";
    m_pTree->BreatheLights(3000);
    EXPECT_EQ(lamp.m_nRadius, 32) << "shrinking, held at 8 below it";
    EXPECT_EQ(m_pTree->GetLights()[1]->m_nRadius, 96) << "a carried light does not breathe";
    m_pTree->ClearKeepDynamic();
    ASSERT_EQ(m_pTree->GetLightCount(), 1) << "the rebuild deletes the map lights only";
    EXPECT_EQ(m_pTree->GetLights()[0]->m_uColour, 0xFFFF0000u);
}

TEST_F(SceneLights, CellsBehindAWallStayAtTheBaseLevelAndAWallIsLitFromItsFrontOnly)
{
    // A cell is 32 map units wide and high: y 1600 / 32 = row 50, and x 320 to 1200 covers columns
    // 10 to 37.
    m_pTree->InsertWall(m_Set.Wall("wall", 320, 1600, 1200, 1600));   // row 50 of the map
    m_Objects.SetLight(7, 1, {420, 1800, 0, 0xFFFFFFFF, 480});         // row 56, column 13
    m_pTree->InsertPoint(m_Set.Thing(1, 420, 1800, LAYER_LIGHT, 7));
    m_pTree->MarkOccluder();
    m_pTree->PaintLayer({0, 0, 1536, 3072}, LAYER_UNDER);
    ASSERT_EQ(m_Represent.Log().OfSlot(28).size(), 1u);
    EXPECT_EQ(m_Represent.Log().OfSlot(28)[0].n, (std::vector<long long>{0, 0})) << "the origin";
    for (int row = 46; row <= 48; ++row)
        for (int column = 11; column <= 16; ++column)
            EXPECT_EQ(Cell(row, column), 0xFF101010u) << "behind the wall at row " << row << ", column " << column;
    EXPECT_GT(Cell(53, 13) & 0xFF, 0x10u) << "in front of the wall";
    // The straight line from column 5, row 47 to the light crosses row 50 near column 7, west of
    // the wall's first column 10.
    EXPECT_GT(Cell(47, 5) & 0xFF, 0x10u) << "beside the wall's end the light gets round";
    EXPECT_GT(m_pTree->m_Sums[50][13].r, 16) << "the wall is lit from the front";
    EXPECT_EQ(Cell(0, 10), 0xFF101010u) << "the border takes the ambient colour";

    m_pTree->Clear();
    m_pTree->InsertWall(m_Set.Wall("wall", 320, 1600, 1200, 1600));
    // Now 1400 / 32 = row 43, north of the wall. Row 50 is still well within the radius of 480, so
    // its base level of 16 comes from the side the light is on, not from distance.
    m_Objects.SetLight(7, 2, {420, 1400, 0, 0xFFFFFFFF, 480});
    m_pTree->InsertPoint(m_Set.Thing(2, 420, 1400, LAYER_LIGHT, 7));
    m_pTree->MarkOccluder();
    m_pTree->BuildLightMap();
    EXPECT_EQ(m_pTree->m_Sums[50][13].r, 16) << "not from behind";
    EXPECT_GT(m_pTree->m_Sums[48][13].r, 16);
}

// The radius is one unit short of a 32-unit cell: the light is counted in the list but leaves all
// 48 * 96 cells at the base level.
TEST_F(SceneLights, ALightOfRadius31LightsNoCell)
{
    m_Objects.SetLight(7, 1, {760, 1800, 0, 0xFFFFFFFF, 31});
    m_pTree->InsertPoint(m_Set.Thing(1, 760, 1800, LAYER_LIGHT, 7));
    ASSERT_EQ(m_pTree->GetLightCount(), 1);
    m_pTree->BuildLightMap();
    const std::uint32_t* map = m_pTree->GetLightMap();
    EXPECT_TRUE(std::all_of(map, map + 48 * 96, [](std::uint32_t c) { return c == 0xFF101010u; }));
}
