// The scene's paint: the ground, the three passes of the drawing order, the top objects and the
// weather in their order; the ambient colour of the time of day; and the map reload that a scene
// crowded with moving things asks for after its paint.
#include <algorithm>
#include <memory>

#include "Start/CoreDisplayOptions.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "DrawingOrder.h"
#include "RecordingGameObjects.h"
#include "SceneFixture.h"

namespace
{
// Runs scene places over small worlds and checks what a paint sends to the recording renderer, and
// in which order. The loader fills the regions, Breathe does the per-frame work, MoveObject puts
// moving things into the scene through holder pointers, and Paint draws the result. Most tests use
// the fixture's own place; the crowded scene runs on the global g_ScenePlace, which the map opened
// by the world fixture uses. Both fixtures take their things out again through the holders before
// the place is destroyed or restarted.
class ScenePaint : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        g_pRepresent = &m_Represent;
        // Has to follow SceneTest::SetUp, which creates the place.
        m_pPlace->SetRepresentArea(800, 600);
    }
    void TearDown() override
    {
        // Runs over all three holders even in tests that placed nothing, so null holders are
        // passed here too. It must come before SceneTest::TearDown, which destroys the place.
        for (KSceneTreeEntry*& holder : m_Holders)
            m_pPlace->RemoveObject(&holder);
        SceneTest::TearDown();
    }
    KSceneTreeEntry* m_Holders[3] = {};
    tq::RecordingGameObjects m_Objects;
};

bool IsGround(const std::string& drawn)
{
    // With a start position of 0, rfind can match only at the very beginning of the string, so
    // this is a prefix test.
    return drawn.rfind("picture _*PlaceGround*_", 0) == 0;
}
}

TEST_F(ScenePaint, GroundThenTheThreePassesWithTheTopObjectsAfterTheSortedOne)
{
    using regionfile::Building;
    WritePlace("Town");
    std::vector<std::string> sections(6);
    sections[4] = regionfile::GroundSection({{0, 0, 0, "\\spr\\ground.spr"}}, {});
    // Region (10, 10) begins at 10 * 512 = 5120 and 10 * 1024 = 10240, which puts the wall 100 and
    // 500 units inside it.
    sections[5] = regionfile::BuildinSection({Building{'A', 5220, 10740, 200, 150, 0, 0, "wall.spr"},
                                              Building{'T', 5250, 10600, 64, 64, 0, 0, "roof.spr"}},
                                             {});
    WriteRegion("Town", 10, 10, sections);
    OpenAt(10, 10);
    m_pPlace->Breathe();
    m_pPlace->MoveObject(2, 1, 5300, 10800, 0, &m_Holders[0], LAYER_UNDER);
    m_pPlace->MoveObject(2, 2, 5300, 10800, 0, &m_Holders[1], LAYER_SORTED);
    m_pPlace->MoveObject(2, 3, 5300, 10800, 0, &m_Holders[2], LAYER_OVER);
    // Drops the calls made while loading and placing, so that the log holds this one paint.
    m_Represent.Clear();
    m_pPlace->Paint();
    std::vector<std::string> drawn = DrawnOrder(m_Represent);
    // Must be an ASSERT: the next check steps nine elements past begin().
    ASSERT_GE(drawn.size(), 9u);
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.begin() + 9, IsGround)) << "one blit per visible region first";
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(), IsGround), drawn.end());
    // In the sorted pass the wall at y 10740 comes before thing 2 at y 10800, which stands further
    // south and so in front of it.
    EXPECT_EQ(drawn, (std::vector<std::string>{"light map", "thing 1", "wall wall.spr 0-200", "thing 2",
                                               "picture roof.spr", "thing 3"}));
    EXPECT_FALSE(m_Represent.Log().OfSlot(21).empty()) << "the stale ground images were drawn first";
}

// Halfway means per channel (10 + 22) / 2 = 16, (15 + 28) / 2 = 21 with the half dropped, and (35
// + 55) / 2 = 45, that is 0x10, 0x15 and 0x2D.
TEST_F(ScenePaint, TheAmbientColourFollowsTheTimeOfDay)
{
    WritePlace("Field");
    OpenAt(10, 10);
    m_pPlace->SetGameTime(120 * 100);
    m_pPlace->Breathe();
    // Halfway between the default MidNight (10, 15, 35) and Dawn (22, 28, 55).
    EXPECT_EQ(m_pPlace->m_Tree.m_uAmbient, 0xFF10152Du);
}

TEST_F(ScenePaint, WithARendererButNoOpenPlaceNothingIsDrawn)
{
    // The log is not cleared first, so the check also covers the fixture's set-up: neither it nor
    // the paint may call the renderer.
    m_pPlace->Paint();
    EXPECT_TRUE(m_Represent.Log().All().empty());
}

// ---------------------------------------------------------------------------------------------
// More moving things than a scene should hold

namespace
{
class CrowdedScene : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
        g_pRepresent = &m_Represent;
        g_pClientCallback = &m_Callback;
        g_ScenePlace.SetRepresentArea(800, 600);
    }
    void TearDown() override
    {
        for (KSceneTreeEntry*& holder : m_Holders)
            g_ScenePlace.RemoveObject(&holder);
        // The place is restarted while renderer and callback are still set, so whatever it calls
        // on the way finds them.
        tq::RestartScenePlace();
        g_pRepresent = nullptr;
        g_pClientCallback = nullptr;
        WorldTest::TearDown();
    }
    // Reloads are counted by their minimap notices. Tests compare with an earlier count instead of
    // 0, as opening the map may have sent some already.
    size_t Reloads() const { return m_Callback.Notices(CORENOTIFY_MINIMAP).size(); }

    tq::RecordingRepresentShell m_Represent;
    tq::RecordingClientCallback m_Callback;
    tq::RecordingGameObjects m_Objects;
    std::vector<KSceneTreeEntry*> m_Holders = std::vector<KSceneTreeEntry*>(2001, nullptr);
};
}

TEST_F(CrowdedScene, AScenePaintsAllOf2001ThingsAndReloadsTheMapOnceAfterwards)
{
    OpenSmallMap();
    const int player = PlacePlayer(5800, 21700);
    // The region has to agree with the player's position: 5800 / 512 = 11 and 21700 / 1024 = 21.
    Npc[player].m_PendingPos.nRegionId = RegionId(11, 21);
    ASSERT_TRUE(WaitUntilLoaded(g_ScenePlace));
    g_ScenePlace.Breathe();
    // Lays the things out 50 to a row, 18 units apart, with 30 units between rows. The last one, i
    // = 2000, stands alone in the 41st row at (5200, 22000), so no two share a point.
    for (int i = 0; i < 2001; ++i)
        ASSERT_NE(g_ScenePlace.MoveObject(2, i, 5200 + (i % 50) * 18, 20800 + (i / 50) * 30, 0, &m_Holders[i],
                                          LAYER_SORTED),
                  nullptr);
    const size_t before = Reloads();
    g_ScenePlace.Paint();
    EXPECT_EQ(m_Objects.Indexes(LAYER_SORTED).size(), 2001u) << "the paint is not cut short";
    EXPECT_EQ(Reloads(), before) << "nothing is reloaded while the paint walks the scene";
    g_ScenePlace.Breathe();
    EXPECT_EQ(Reloads(), before + 1) << "the next frame reloads the map";
    EXPECT_EQ(g_ScenePlace.m_nPlaceId, 1);
    g_ScenePlace.Breathe();
    EXPECT_EQ(Reloads(), before + 1) << "once";
    // Forgets the draws of the first paint, so that the check below sees only the second.
    m_Objects.Clear();
    g_ScenePlace.Paint();
    EXPECT_TRUE(m_Objects.Draws().empty()) << "the reload emptied the scene; the things come back as they move";
}

TEST_F(ScenePaint, TheDebuggingSwitchesDrawRegionBordersAndTheCellGrid)
{
    WritePlace("Field");
    OpenAt(10, 10);
    // Each call clears the log, paints once and returns that paint's line calls, so results of
    // different switch settings do not mix.
    auto lines = [&] {
        m_Represent.Clear();
        m_pPlace->Paint();
        std::vector<tq::RecordedCall> calls;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_LINE)
                calls.push_back(call);
        return calls;
    };
    EXPECT_TRUE(lines().empty());
    g_SetDisplayOption(COPT_REGION_BORDERS, 1);
    auto borders = lines();
    ASSERT_EQ(borders.size(), 1u) << "the borders of the regions in one call";
    // Each region contributes its four sides: 6 * 4 = 24 lines.
    EXPECT_EQ(borders[0].n[0], 24) << "six of the nine regions meet the drawing area";
    EXPECT_EQ(borders[0].As<KDrawLine>().colour, 0xFF00FF80u);
    g_SetDisplayOption(COPT_REGION_BORDERS, 0);
    g_SetDisplayOption(COPT_CELL_GRID, 1);
    auto grid = lines();
    // Display options are global; switching this one off before the checks keeps it from leaking
    // into other tests when an ASSERT returns early.
    g_SetDisplayOption(COPT_CELL_GRID, 0);
    ASSERT_GT(grid.size(), 1u);
    // The region borders are the last call, after the cell lines, hence the same 24 as above.
    EXPECT_EQ(grid.back().n[0], 24);
    EXPECT_EQ(grid.back().As<KDrawLine>().colour, 0xFF507890u) << "the borders in the grid's colour";
    EXPECT_EQ(grid.front().As<KDrawLine>().colour, 0xFF507890u);
}
