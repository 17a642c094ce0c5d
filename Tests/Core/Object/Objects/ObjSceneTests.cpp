// World objects in the scene's drawing order: each keeps an entry that its frame moves, in the
// first pass for what lies on the ground and in the sorted pass for the rest.
#include <string>
#include <vector>

#include "ObjectFixture.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"

namespace
{
class ObjScene : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
        g_ScenePlace.SetRepresentArea(800, 600);
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 21), 1), 1);
    }
    void TearDown() override
    {
        DropAll();
        tq::RestartScenePlace();
        ObjectTest::TearDown();
    }
    // The object sprites the scene's paint drew, in order.
    std::vector<std::string> Painted()
    {
        m_Renderer.Clear();
        g_ScenePlace.Paint();
        std::vector<std::string> names;
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_PICTURE)
            {
                const std::string name = call.As<KDrawPicture>().name;
                if (name.rfind("\\spr\\obj\\", 0) == 0)
                    names.push_back(name);
            }
        return names;
    }
};
}

TEST_F(ObjScene, ObjectsTakeTheirPlaceInTheDrawingOrderAndLeaveItWhenRemoved)
{
    const int tree = Add(T_TREE, kCentreX, kCentreY);
    const int money = Add(T_MONEY, kCentreX, kCentreY + 100);
    Frame();
    ASSERT_NE(Object[tree].m_pSceneEntry, nullptr);
    ASSERT_NE(Object[money].m_pSceneEntry, nullptr);
    EXPECT_EQ(Object[tree].m_pSceneEntry->uLayers, unsigned(LAYER_SORTED | LAYER_OVER));
    EXPECT_EQ(Object[money].m_pSceneEntry->uLayers, unsigned(LAYER_UNDER | LAYER_OVER));
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\\spr\\obj\\money.spr", "\\spr\\obj\\tree.spr"}))
        << "money lies under everything, though it is nearer";
    Drop(money);
    EXPECT_EQ(Object[money].m_pSceneEntry, nullptr);
    EXPECT_EQ(Painted(), (std::vector<std::string>{"\\spr\\obj\\tree.spr"}));
}
