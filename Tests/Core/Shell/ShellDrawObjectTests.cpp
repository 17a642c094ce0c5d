// The drawing of single game objects that the user interface and the scene ask the core for.
#include <gtest/gtest.h>

// Before the Windows headers, whose DrawText macro would rename the renderer's slot.
#include "RecordingRepresentShell.h"

#include <vector>

#include "Scene/CoreDrawGameObject.h"
#include "Item/KItem.h"
#include "Shell/KCoreShell.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "ProtocolTest.h"

namespace
{
// Checks what is drawn for a single skill, item or NPC by reading back the calls that reach the
// renderer. The fixture puts a recording renderer in place of the global one, and the tests draw
// through the shell or g_DrawGameObject. Rectangles and Pictures then pick the records of one
// genre out of the log. The log grows with every draw, so a test clears it before a new case. Item
// slot 40 and the first skill entry are global and are reset in TearDown.
class ShellDrawObject : public ProtocolTest
{
protected:
    ShellDrawObject() : m_pKept(g_pRepresent) {}
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nPlayer = PlaceLocal(5888, 22016, 900);
        // The recorder is a member of the fixture, so TearDown must put the kept renderer back
        // before the fixture is destroyed.
        g_pRepresent = &m_Renderer;
    }
    void TearDown() override
    {
        g_pRepresent = m_pKept;
        new (&Item[kItem]) KItem();
        Npc[m_nPlayer].m_SkillList.m_Skills[1] = KSkillListEntry{};
        ProtocolTest::TearDown();
    }

    // The rectangles filled, as (top, bottom, colour) with left and right checked by the caller.
    std::vector<KDrawLine> Rectangles() const
    {
        std::vector<KDrawLine> rects;
        // Slot 20 is used for several genres, and the call's second number tells which record type
        // its data holds.
        for (const auto& call : m_Renderer.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_FILL_RECT)
                rects.push_back(call.As<KDrawLine>(0));
        return rects;
    }
    std::vector<KDrawPicture> Pictures() const
    {
        std::vector<KDrawPicture> pictures;
        for (const auto& call : m_Renderer.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_PICTURE)
                pictures.push_back(call.As<KDrawPicture>(0));
        return pictures;
    }
    KItem& MakeItem(int w, int h)
    {
        KItem& item = Item[kItem];
        new (&item) KItem();
        item.m_nGenre = 0;
        item.m_nWidth = w;
        item.m_nHeight = h;
        return item;
    }
    void Cooling(int nSkillId, int nLeft, int nTotal)
    {
        // The entry is written straight into the NPC's skill list, without the skill manager
        // having to know the skill.
        KSkillListEntry& entry = Npc[m_nPlayer].m_SkillList.m_Skills[1];
        entry = KSkillListEntry{};
        entry.nSkillId = nSkillId;
        entry.btLevel = entry.btCurrentLevel = 1;
        // The next cast time is a frame of the NPC's own sub-world, so the frames left are added
        // to that world's counter.
        const int nNow = SubWorld[Npc[m_nPlayer].m_nSubWorldIndex].m_nFrameCounter;
        entry.nNextCastTime = nNow + nLeft;
        entry.nCoolDown = nTotal;
    }

    static const int kItem = 40;
    iRepresentShell* m_pKept;
    tq::RecordingRepresentShell m_Renderer;
    int m_nPlayer = 0;
};

TEST_F(ShellDrawObject, ACoolingSkillIsShadedAndItsCoolingPartTinted)
{
    // With 9 of 36 frames left a quarter is still cooling: 6 of the 24 pixels, so the tint starts
    // at 18.
    Cooling(77, 9, 36);
    g_CoreShell.DrawGameObject(UOG_SKILL, 77, 0, 0, 24, 24, 0);
    auto rects = Rectangles();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::vector<int>{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}), (std::vector<int>{0, 0, 24, 24}));
    EXPECT_EQ(rects[0].colour, 0x16000000u);
    EXPECT_EQ((std::vector<int>{rects[1].x1, rects[1].y1, rects[1].x2, rects[1].y2}), (std::vector<int>{0, 18, 24, 24}));
    EXPECT_EQ(rects[1].colour, 0x16FFFF00u);

    m_Renderer.Clear();
    g_DrawGameObject(UOG_SKILL_HELD, 77, 10, 20, 24, 24, 0);
    rects = Rectangles();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ((std::vector<int>{rects[0].x1, rects[0].y1, rects[0].x2, rects[0].y2}),
              (std::vector<int>{10, 19, 39, 49}))
        << "the held skill's larger shade";
    // The tint still starts 18 below the given y, 20 + 18 = 38, and takes its other edges from the
    // larger shade.
    EXPECT_EQ((std::vector<int>{rects[1].x1, rects[1].y1, rects[1].x2, rects[1].y2}), (std::vector<int>{10, 38, 39, 49}));

    m_Renderer.Clear();
    Cooling(77, 0, 36);
    g_DrawGameObject(UOG_SKILL, 77, 0, 0, 24, 24, 0);
    // A total of 0 with 5 frames left must be handled too, as the cooling share cannot be worked
    // out from it.
    Cooling(77, 5, 0);
    g_DrawGameObject(UOG_SKILL_HAND, 77, 0, 0, 24, 24, 0);
    g_DrawGameObject(UOG_SKILL, 0, 0, 0, 24, 24, 0);
    EXPECT_TRUE(Rectangles().empty()) << "a skill that has cooled, one without a cool-down and skill 0";
}

TEST_F(ShellDrawObject, AnItemIconIsCentredInItsBoxOrAroundThePoint)
{
    // An inventory cell is 26 pixels, so this icon is 52 by 78. In a 60 by 100 box it starts at
    // (60 - 52) / 2 = 4 and (100 - 78) / 2 = 11. Without a box it is centred on the point: 100 -
    // 26 = 74 and 100 - 39 = 61. The quick item lies 3 further in on both axes.
    MakeItem(2, 3);
    struct Case
    {
        int kind, x, y, w, h, wantX, wantY;
    };
    for (const Case& c : {Case{UOG_ITEM, 0, 0, 60, 100, 4, 11}, Case{UOG_ITEM, 100, 100, 0, 0, 74, 61},
                          Case{UOG_STALL_ITEM, 0, 0, 60, 100, 4, 11}, Case{UOG_VIEWED_EQUIP, 100, 100, 0, 0, 74, 61},
                          Case{UOG_QUICK_ITEM, 0, 0, 60, 100, 7, 14}})
    {
        m_Renderer.Clear();
        g_CoreShell.DrawGameObject(c.kind, kItem, c.x, c.y, c.w, c.h, 0);
        const auto pictures = Pictures();
        ASSERT_FALSE(pictures.empty()) << c.kind;
        EXPECT_EQ(pictures[0].x, c.wantX) << c.kind;
        EXPECT_EQ(pictures[0].y, c.wantY) << c.kind;
    }
    Item[kItem].m_nGenre = 1;
    m_Renderer.Clear();
    g_DrawGameObject(UOG_QUICK_ITEM, kItem, 0, 0, 60, 100, 0);
    ASSERT_FALSE(Pictures().empty());
    EXPECT_EQ(Pictures()[0].x, 4) << "an item of genre 1 is not inset";
}

TEST_F(ShellDrawObject, WhatDrawsNothing)
{
    MakeItem(1, 1);
    for (int kind : {0, 1, 8, 13, 14, 0x40003, 7 * UOG_NPC_LAYER_STEP + UOG_NPC_LAYER})
        g_DrawGameObject(kind, kItem, 0, 0, 26, 26, 0);
    // Indices 0 and MAX_ITEM are the first ones outside the usable item range on either side.
    g_DrawGameObject(UOG_ITEM, 0, 0, 0, 26, 26, 0);
    g_DrawGameObject(UOG_ITEM, MAX_ITEM, 0, 0, 26, 26, 0);
    const int nOther = AddNpcAt(5900, 22016, kind_normal);
    Npc[nOther].m_nCurCamp = 7;
    g_DrawGameObject(UOG_NPC, nOther, 0, 0, 0, 0, 2);
    g_DrawGameObject(UOG_NPC, nOther, 0, 0, 0, 0, 4);
    EXPECT_TRUE(m_Renderer.Log().All().empty());
    // Without a renderer the call must return before using the pointer; TearDown puts the kept one
    // back.
    g_pRepresent = nullptr;
    g_DrawGameObject(UOG_ITEM, kItem, 0, 0, 26, 26, 0);
    EXPECT_TRUE(m_Renderer.Log().All().empty());
}

TEST_F(ShellDrawObject, LightsOnlyOfThePlayersNpcAndLiveMissiles)
{
    const int nOther = AddNpcAt(5900, 22016, kind_normal);
    // The marked values show that a refusal, which answers nonzero, leaves the caller's record
    // alone.
    KLightInfo light = {1, 2, 3, 4, 5};
    EXPECT_NE(g_GetObjectLightInfo(UOG_MISSLE, 5, &light), 0);
    EXPECT_NE(g_GetObjectLightInfo(UOG_NPC, nOther, &light), 0);
    EXPECT_NE(g_GetObjectLightInfo(UOG_NPC, 0, &light), 0);
    EXPECT_EQ((std::vector<int>{light.nX, light.nY, light.nZ, int(light.uColour), light.nRadius}),
              (std::vector<int>{1, 2, 3, 4, 5}));
    // Success is 0 here, and the light stands where SetUp placed the player.
    EXPECT_EQ(g_GetObjectLightInfo(UOG_NPC, m_nPlayer, &light), 0);
    EXPECT_EQ(light.nX, 5888);
    EXPECT_EQ(light.nY, 22016);
}
}
