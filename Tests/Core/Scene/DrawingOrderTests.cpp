// The drawing order: walls split at crossings, things sorted behind and in front of walls and
// separators, the three passes, and the moving things' entries kept by their holders.
#include <memory>

#include "Start/CoreFrameTime.h"
#include "DrawingOrder.h"
#include "FakeClock.h"
#include "RecordingGameObjects.h"
#include "SceneFixture.h"

namespace
{
// Checks the order in which a scene tree paints its entries, and how the scene place keeps the
// entries of moving things. Tree tests insert walls, segments and points straight into m_pTree,
// paint one pass and compare the names the recording renderer logged. Scene place tests go through
// MoveObject, which writes the entry or null into a holder, and read the painted ids from the
// recorded game objects. Both fixtures put their renderer into the global g_pRepresent before they
// paint. m_Set is declared before the tree and is therefore destroyed after it.
class DrawingOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pRepresent = &m_Represent;
        m_pTree->SetRootLine(500, 500);
    }
    void TearDown() override
    {
        m_pTree->Clear();
        // The global would otherwise still point at m_Represent once the fixture is destroyed.
        g_pRepresent = nullptr;
    }
    // Clears the log first, so the names returned belong to this pass alone. The count from
    // PaintLayer stays in m_nMet until the next call.
    std::vector<std::string> Paint(int pass, KSceneObjTree::KArea area = {-5000, -5000, 5000, 5000})
    {
        m_Represent.Clear();
        m_nMet = m_pTree->PaintLayer(area, pass);
        return DrawnOrder(m_Represent);
    }

    DrawingSet m_Set;
    std::unique_ptr<KSceneObjTree> m_pTree = std::make_unique<KSceneObjTree>();
    tq::RecordingRepresentShell m_Represent;
    tq::RecordingGameObjects m_Objects;
    int m_nMet = 0;
};
}

// The slanted wall meets the line y = 500 at x = 500, halfway along, so its sprite of width 200 is
// cut at 100. One half lies behind the long wall and the other in front, and no single place in
// the order would suit both.
TEST_F(DrawingOrder, AWallCrossingAnotherWallsLineIsSplitAndBothHalvesShowTheirPartOfTheSprite)
{
    m_pTree->InsertWall(m_Set.Wall("long", 0, 500, 1000, 500, 400));
    m_pTree->InsertWall(m_Set.Wall("slanted", 400, 300, 600, 700, 200));
    m_pTree->InsertPoint(m_Set.Thing(1, 450, 450));   // behind the long wall, beside the slanted one
    EXPECT_EQ(Paint(LAYER_SORTED), (std::vector<std::string>{"wall slanted 0-100", "thing 1", "wall long 0-400",
                                                               "wall slanted 100-200"}));
    // Slot 20 has a record for each of the four entries drawn, the moving thing included, so index
    // 0 is the back half and index 3 the front half.
    const auto pictures = m_Represent.Log().OfSlot(20);
    const KDrawPictureEx back = pictures[0].As<KDrawPictureEx>(), front = pictures[3].As<KDrawPictureEx>();
    EXPECT_EQ(std::vector<int>({back.x, back.y, back.x3, back.y3, back.x2, back.y2, back.x4, back.y4}),
              std::vector<int>({400, 300, 500, 500, 500, 500, 400, 300}))
        << "the part behind runs from the first end to the crossing";
    EXPECT_EQ(std::vector<int>({front.x, front.y, front.x2, front.y2}), std::vector<int>({500, 500, 600, 700}));
    EXPECT_EQ(back.z, 200 * 1024 / 887) << "the top edge keeps its height";
    EXPECT_EQ(m_nMet, 1);
}

// An upright wall has no extent in x, so the cut has to come from y: 500 lies halfway between 300
// and 700, which is 100 of 200.
TEST_F(DrawingOrder, AVerticalWallCrossingAWallsLineIsSplitByY)
{
    m_pTree->InsertWall(m_Set.Wall("long", 0, 500, 1000, 500, 400));
    m_pTree->InsertWall(m_Set.Wall("upright", 500, 300, 500, 700, 200));
    m_pTree->InsertPoint(m_Set.Thing(1, 450, 450));   // behind the long wall, in front of the upright one
    EXPECT_EQ(Paint(LAYER_SORTED), (std::vector<std::string>{"wall upright 0-100", "thing 1", "wall long 0-400",
                                                               "wall upright 100-200"}));
    const auto pictures = m_Represent.Log().OfSlot(20);
    ASSERT_EQ(pictures.size(), 4u);
    const KDrawPictureEx back = pictures[0].As<KDrawPictureEx>(), front = pictures[3].As<KDrawPictureEx>();
    EXPECT_EQ(std::vector<int>({back.x, back.y, back.x3, back.y3}), std::vector<int>({500, 300, 500, 500}))
        << "the part behind runs from the first end to the crossing";
    EXPECT_EQ(std::vector<int>({front.x, front.y, front.x3, front.y3}), std::vector<int>({500, 500, 500, 700}));
}

TEST_F(DrawingOrder, ThingsBehindAWallComeBeforeItAndThoseInFrontAfterEqualYsInTheirOrder)
{
    m_pTree->InsertWall(m_Set.Wall("wall", 0, 500, 1000, 500));
    // Thing 5 at 494 + 6 lands exactly on 500 and is the first of those in front. Things 2 and 3
    // share y 700 and keep their order of insertion.
    const int things[][3] = {{1, 300, 400}, {2, 300, 700}, {3, 600, 700}, {4, 500, 200}, {5, 900, 494}};
    for (const auto& t : things)
        m_pTree->InsertPoint(m_Set.Thing(t[0], t[1], t[2]));
    EXPECT_EQ(Paint(LAYER_SORTED), (std::vector<std::string>{"thing 4", "thing 1", "wall wall 0-200", "thing 5",
                                                               "thing 2", "thing 3"}))
        << "a thing whose point (y + 6) lies on the line counts as in front";
}

// With no wall inserted there is no root node, and a single list takes the points by y: 100, 600,
// the tree at 620, then 900.
TEST_F(DrawingOrder, WithoutWallsEverythingIsOneListSortedByY)
{
    m_pTree->InsertPoint(m_Set.Wall("tree", 300, 620, 300, 620, 64, 64, 0));
    const int things[][3] = {{1, 100, 900}, {2, 700, 100}, {3, 100, 600}};
    for (const auto& t : things)
        m_pTree->InsertPoint(m_Set.Thing(t[0], t[1], t[2]));
    EXPECT_EQ(Paint(LAYER_SORTED), (std::vector<std::string>{"thing 2", "thing 3", "picture tree", "thing 1"}));
    EXPECT_EQ(m_pTree->m_pRoot, nullptr);
}

// By y alone the bush at 620 would come before thing 1 at 650. Thing 1 stands within the fence's x
// range of 400 to 600, so it is painted with the fence, whose y of 600 puts both ahead of the
// bush.
TEST_F(DrawingOrder, AFenceStandingAloneTakesWhatStandsJustInFrontOfItIntoItsOwnList)
{
    m_pTree->InsertSegment(m_Set.Wall("fence", 400, 600, 600, 600, 200, 40, 0x100));
    m_pTree->InsertPoint(m_Set.Wall("bush", 300, 620, 300, 620, 64, 64, 0));
    m_pTree->InsertPoint(m_Set.Thing(1, 500, 650));   // in front of the fence, below the bush
    m_pTree->InsertPoint(m_Set.Thing(2, 800, 650));   // away from the fence
    EXPECT_EQ(Paint(LAYER_SORTED),
              (std::vector<std::string>{"wall fence 0-200", "thing 1", "picture bush", "thing 2"}));
}

TEST_F(DrawingOrder, EachPassDrawsTheThingsOfItsLayerInsideTheArea)
{
    m_pTree->InsertWall(m_Set.Wall("wall", 0, 500, 1000, 500));
    // Thing i + 1 gets layers[i]. Thing 4 has two layer bits and so appears in two passes; thing 5
    // stands at x 4000, outside the area, and is counted but not drawn.
    const unsigned layers[] = {LAYER_UNDER, LAYER_SORTED, LAYER_OVER, LAYER_UNDER | LAYER_OVER, LAYER_SORTED};
    for (int i = 0; i < 5; ++i)
        m_pTree->InsertPoint(m_Set.Thing(i + 1, i == 4 ? 4000 : 100 + 100 * i, 600, layers[i]));
    const KSceneObjTree::KArea area = {0, 0, 1000, 1000};
    EXPECT_EQ(Paint(LAYER_UNDER, area), (std::vector<std::string>{"light map", "thing 1", "thing 4"}));
    EXPECT_EQ(Paint(LAYER_SORTED, area), (std::vector<std::string>{"wall wall 0-200", "thing 2"}));
    EXPECT_EQ(m_nMet, 5) << "every moving thing met counts, drawn or not";
    EXPECT_EQ(Paint(LAYER_OVER, area), (std::vector<std::string>{"thing 3", "thing 4"}));
    EXPECT_EQ(m_Objects.Draws().back(), (tq::RecordingGameObjects::Draw{2, 4, 400, 600, LAYER_OVER}))
        << "drawn at its own point with the pass";
    m_pTree->m_bLightMap = 0;
    EXPECT_EQ(Paint(LAYER_UNDER, area), (std::vector<std::string>{"thing 1", "thing 4"}));
}

// ---------------------------------------------------------------------------------------------
// Moving things in the scene place

namespace
{
// Opens a place around region (10, 10) and moves things through it. MoveObject writes to a thing's
// holder when it makes or drops the entry, so the holders are fixture members that last until
// TearDown has handed them back.
class SceneThings : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        g_pRepresent = &m_Represent;
        m_pPlace->SetRepresentArea(800, 600);
        WritePlace("Field");
        OpenAt(10, 10);
        m_pPlace->Breathe();
    }
    void TearDown() override
    {
        for (KSceneTreeEntry*& holder : m_Holders)
            m_pPlace->RemoveObject(&holder);
        SceneTest::TearDown();
    }
    std::vector<int> SortedIds()
    {
        m_Objects.Clear();
        m_pPlace->Paint();
        return m_Objects.Indexes(LAYER_SORTED);
    }
    KSceneTreeEntry* m_Holders[3] = {};
    tq::RecordingGameObjects m_Objects;
};
}

TEST_F(SceneThings, AThingsEntryFollowsItsMovesAndLeavesWithLayersZeroOrFarFromTheFocus)
{
    const auto [x, y] = RegionPoint(10, 10, 200, 300);
    KSceneTreeEntry* e = m_pPlace->MoveObject(2, 7, x, y, 0, &m_Holders[0], LAYER_SORTED);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(m_Holders[0], e);
    EXPECT_EQ(std::make_pair(e->x1, e->y1), std::make_pair(x, y + 6));
    // Thing 8 has the smaller y, so it is painted before thing 7 although it was added later.
    m_pPlace->MoveObject(2, 8, x + 40, y - 100, 0, &m_Holders[1], LAYER_SORTED);
    EXPECT_EQ(SortedIds(), (std::vector<int>{8, 7}));

    EXPECT_EQ(m_pPlace->MoveObject(2, 7, x, y, 5, &m_Holders[0], LAYER_OVER), e) << "the same point keeps the entry";
    EXPECT_EQ(e->uLayers, unsigned(LAYER_OVER));
    EXPECT_EQ(e->nValue, 5);
    EXPECT_EQ(SortedIds(), (std::vector<int>{8}));

    m_pPlace->MoveObject(2, 7, x, y - 200, 0, &m_Holders[0], LAYER_SORTED);
    EXPECT_EQ(SortedIds(), (std::vector<int>{7, 8})) << "moved behind the other";

    // A move that is not kept, through distance or through layers 0, returns null and also clears
    // the holder, so no pointer to the dropped entry stays behind.
    EXPECT_EQ(m_pPlace->MoveObject(2, 7, x + 3 * 512, y, 0, &m_Holders[0], LAYER_SORTED), nullptr);
    EXPECT_EQ(m_Holders[0], nullptr) << "two regions from the focus";
    EXPECT_EQ(m_pPlace->MoveObject(2, 8, x, y, 0, &m_Holders[1], 0), nullptr);
    EXPECT_EQ(m_Holders[1], nullptr) << "layers 0";
    EXPECT_EQ(m_pPlace->MoveObject(2, 9, x + 3 * 512, y, 0, &m_Holders[2], LAYER_SORTED), nullptr);
    EXPECT_EQ(m_Holders[2], nullptr) << "nothing is made far from the focus";
    EXPECT_TRUE(SortedIds().empty());
}

TEST_F(SceneThings, ARebuildKeepsTheThingsNearTheNewFocusAndDropsTheOthersFromTheTree)
{
    const auto [x, y] = RegionPoint(10, 10, 200, 300);
    m_pPlace->MoveObject(2, 1, x, y, 0, &m_Holders[0], LAYER_SORTED);
    // 200 - 500 is -300 from the left edge of region 10, which is x 212 of region 9.
    m_pPlace->MoveObject(2, 2, x - 500, y, 0, &m_Holders[1], LAYER_SORTED);   // in region 9
    const auto [fx, fy] = RegionPoint(11, 10);
    m_pPlace->SetFocusPosition(fx, fy, 0);
    // The things wait in m_pPending while the regions round the new focus load; once they are
    // loaded, Breathe empties it.
    EXPECT_TRUE(m_pPlace->m_Tree.m_pPending) << "a focus region change keeps the things pending";
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    m_pPlace->Breathe();
    EXPECT_EQ(m_pPlace->m_Tree.m_pPending, nullptr);
    EXPECT_EQ(SortedIds(), (std::vector<int>{1})) << "region 9 is beyond the grown visible block of region 11";
    ASSERT_NE(m_Holders[1], nullptr) << "the holder keeps its entry until its next move";
    // Thing 2 is out of the tree but still reachable through its holder, and a move near the focus
    // brings it back. It follows thing 1 because its y is 100 larger.
    m_pPlace->MoveObject(2, 2, x, y + 100, 0, &m_Holders[1], LAYER_SORTED);
    EXPECT_EQ(SortedIds(), (std::vector<int>{1, 2}));
}

TEST_F(DrawingOrder, AnAnimatedObjectTakesItsSpritesTimingAndMovesOnAsItIsDrawn)
{
    tq::FakeClock<&g_pfnFrameClock> clock(1000);
    g_UpdateFrameTime();
    m_Represent.AddSprite("\\spr\\fire.spr", 4, 32, 32, 0, 0, 1, 5);
    m_Represent.AddSprite("\\spr\\stone.spr", 1, 32, 32);
    KSceneTreeEntry* fire = m_Set.Wall("\\spr\\fire.spr", 100, 600, 100, 600, 32, 32, 0);
    KSceneTreeEntry* stone = m_Set.Wall("\\spr\\stone.spr", 200, 600, 200, 600, 32, 32, 0);
    // The first drawing replaces this 1 with the sprite's own timing: the larger of 5 and 20 for
    // the four frames of the fire, 0 for the single frame of the stone.
    fire->pObject->nInterval = stone->pObject->nInterval = 1;
    m_pTree->InsertPoint(fire);
    m_pTree->InsertPoint(stone);
    EXPECT_EQ(Paint(LAYER_SORTED), (std::vector<std::string>{"picture \\spr\\fire.spr", "picture \\spr\\stone.spr"}));
    EXPECT_EQ(m_Represent.Log().OfSlot(20)[0].As<KDrawPicture>().flags, 1) << "on its anchor";
    EXPECT_EQ(fire->pObject->nInterval, 20) << "the sprite's 5 ms, at least 20";
    EXPECT_EQ(fire->pObject->nFrameCount, 4);
    EXPECT_EQ(stone->pObject->nInterval, 0) << "a single frame stands still";
    // 45 ms at 20 ms a frame make two whole steps, which leads to frame 2. The frame time is
    // refreshed after the clock moves and before the next Paint.
    clock.Advance(45);
    g_UpdateFrameTime();
    Paint(LAYER_SORTED);
    EXPECT_EQ(fire->pObject->nFrame, 2);
    EXPECT_NE(fire->nImageId, 0) << "the renderer's lookup values are kept";
}
