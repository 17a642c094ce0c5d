#include <cstring>
#include <thread>

#include "GameFolder.h"
#include "SceneFixture.h"

namespace
{
// The scene of the game folder the build generates, with a place of the test's own.
class GeneratedScene : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        m_pPlace = std::make_unique<KScenePlaceC>();
        ASSERT_TRUE(m_pPlace->Init());
    }
    void TearDown() override
    {
        m_pPlace.reset();
        g_pRepresent = nullptr;
        tq::GeneratedGameFolder::TearDown();
    }

    // The visible region at (x, y).
    KSceneRegion* Visible(int x, int y)
    {
        for (const std::atomic<KSceneRegion*>& entry : m_pPlace->m_pVisible)
        {
            KSceneRegion* region = entry;
            if (region && region->m_nRegionX == x && region->m_nRegionY == y)
                return region;
        }
        return nullptr;
    }

    tq::RecordingRepresentShell m_Represent;
    std::unique_ptr<KScenePlaceC> m_pPlace;
};

// Vân Khê spans regions 100..102 x 200..202. Region (101, 201) holds the pond with the shrine: its
// own stepping stones, the square's paving that reaches in from the north, the shrine's roof drawn
// over everything, a lantern and the pond's trapped edge.
TEST_F(GeneratedScene, TheLoaderLoadsTheTownsRegions)
{
    g_pRepresent = &m_Represent;
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    m_pPlace->SetFocusPosition(51968, 206000, 0);
    m_pPlace->Breathe();
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    EXPECT_EQ(m_pPlace->m_bLoading, 0);

    KSceneRegion* pond = Visible(101, 201);
    ASSERT_NE(pond, nullptr);
    ASSERT_EQ(pond->m_Ground.size(), 256u);
    EXPECT_STREQ(pond->m_Ground[0].szName, "\\spr\\scene\\ground\\datnen.spr");
    ASSERT_EQ(pond->m_GroundObjects.size(), 2u);
    int own = 0, fromNorth = 0;
    for (const KSceneGroundObject& object : pond->m_GroundObjects)
    {
        own += object.btOrigin == KSceneRegion::ORIGIN_OWN && std::strstr(object.szName, "loiSoi");
        fromNorth += object.btOrigin == 3 && std::strstr(object.szName, "gachsan");
    }
    EXPECT_EQ(own, 1);
    EXPECT_EQ(fromNorth, 1) << "merged from (101, 200), code 0 * 3 - 1 + 4";
    int top;
    const KSceneBuildinObject* roof = pond->GetTopObjects(&top);
    ASSERT_EQ(top, 1);
    EXPECT_STREQ(roof->szName, "\\spr\\scene\\obj\\maidinh.spr");
    int lights;
    const KSceneLight* lantern = pond->GetLights(&lights);
    ASSERT_EQ(lights, 1);
    EXPECT_EQ(lantern->dwColour, 0xFFFFC080u);
    EXPECT_EQ(pond->m_Trap[9 * 32 + 18], 1u);
    EXPECT_EQ(pond->m_Trap[12 * 32 + 18], 1u);

    // The pond's water stops walkers; its north-west corner is half blocked.
    EXPECT_EQ(m_pPlace->GetObstacle(51712 + 6 * 32 + 5, 205824 + 2 * 32 + 5), 2);
    EXPECT_EQ(m_pPlace->GetObstacle(51712 + 4 * 32 + 5, 205824 + 5), 1);
    EXPECT_EQ(m_pPlace->GetObstacle(51712 + 4 * 32 + 25, 205824 + 25), 0);

    KSceneRegion* house = Visible(100, 200);
    ASSERT_NE(house, nullptr);
    int a, b, c;
    ASSERT_NE(house->GetGroupEntries(&a, &b, &c), nullptr) << "a visible region's objects have entries";
    EXPECT_EQ(a, 1);
    EXPECT_NE(house->m_pImage, nullptr) << "and a ground image";
    int created = 0;
    for (const KSceneGroundImage& image : m_pPlace->m_GroundImages)
        created += image.bInUse;
    EXPECT_EQ(created, 9);
}

// While idle, the loader notes the sprites of the regions ahead of a one-region move; the main
// thread's per-frame step has the renderer read them, and the loader never calls the renderer.
TEST_F(GeneratedScene, TheSpritesAheadAreAskedForOnTheMainThread)
{
    g_pRepresent = &m_Represent;
    m_pPlace->m_uLoaderIdleMs = 5;
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    m_pPlace->SetFocusPosition(99 * 512 + 100, 206000, 0);   // west of the town
    m_pPlace->Breathe();
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    m_pPlace->SetFocusPosition(100 * 512 + 100, 206000, 0);   // (102, 200..202) lie ahead: a tree
    ASSERT_EQ(m_pPlace->m_nPrefetchCount, 3);
    std::vector<tq::RecordedCall> asked;
    for (int i = 0; i < 2000 && asked.empty(); ++i)
    {
        Sleep(1);
        m_pPlace->Breathe();
        asked = m_Represent.Log().OfSlot(16);
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].s[0], "\\spr\\scene\\obj\\cayda.spr");
    EXPECT_EQ(asked[0].n[1], IMAGE_TYPE_SPRITE);
    for (const std::thread::id& thread : m_Represent.Log().Threads())
        EXPECT_EQ(thread, std::this_thread::get_id()) << "the renderer was called off the main thread";
}
}
