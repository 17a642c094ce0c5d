// NPCs in the scene's drawing order: each frame moves an NPC's entry to where it stands, in the
// sorted pass for its body and the last pass for its head; the local player's carries its light;
// a removed NPC leaves the drawing order.
#include "NpcActionFixture.h"
#include "Scene/KSceneObjTree.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"

namespace
{
class NpcScene : public NpcActionTest
{
protected:
    void SetUp() override
    {
        NpcActionTest::SetUp();
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
        g_ScenePlace.SetRepresentArea(800, 600);
        OpenSmallMap();
    }
    void TearDown() override
    {
        NpcSet.RemoveAll(true);
        tq::RestartScenePlace();
        NpcActionTest::TearDown();
    }
};
}

TEST_F(NpcScene, AnNpcFollowsItsPlaceInTheDrawingOrderAndLeavesItWhenRemoved)
{
    const int npc = AddNpcAt(kX + 64, kY + 32);
    const int player = PlacePlayer(kX, kY);
    Frames(1);
    const KSceneTreeEntry* entry = Npc[npc].m_Res.SceneEntry();
    ASSERT_NE(entry, nullptr) << "a standing NPC is drawn";
    EXPECT_EQ(entry->nObjKind, 5);
    EXPECT_EQ(entry->nObjId, npc);
    EXPECT_EQ(entry->uLayers, unsigned(LAYER_SORTED | LAYER_OVER)) << "body, then head over everything";
    ASSERT_NE(Npc[player].m_Res.SceneEntry(), nullptr);
    EXPECT_EQ(Npc[player].m_Res.SceneEntry()->uLayers, unsigned(LAYER_SORTED | LAYER_OVER | LAYER_LIGHT));

    NpcSet.Remove(npc);
    EXPECT_EQ(Npc[npc].m_Res.SceneEntry(), nullptr);
    EXPECT_NE(Npc[player].m_Res.SceneEntry(), nullptr);
}

TEST_F(NpcScene, AnNpcTakenOutOfItsRegionOrClearedWithItLeavesTheDrawingOrder)
{
    const int a = AddNpcAt(kX + 64, kY + 32), b = AddNpcAt(kX + 96, kY + 32);
    PlacePlayer(kX, kY);
    Frames(1);
    ASSERT_NE(Npc[a].m_Res.SceneEntry(), nullptr);
    ASSERT_NE(Npc[b].m_Res.SceneEntry(), nullptr);
    SubWorld[0].m_Region[Npc[a].m_RegionIndex].RemoveNpc(a);
    EXPECT_EQ(Npc[a].m_Res.SceneEntry(), nullptr);
    SubWorld[0].m_Region[Npc[b].m_RegionIndex].Clear();
    EXPECT_EQ(Npc[b].m_Res.SceneEntry(), nullptr) << "a region that leaves the window leaves no figure behind";
}
