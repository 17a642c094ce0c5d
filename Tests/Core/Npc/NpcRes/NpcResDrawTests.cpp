/*
 * Draws one figure on a recording renderer and reads the result back from the renderer's log:
 * which sprites, in what order, and with which frame, place, colour and style. Helpers turn the
 * raw records of each draw call into groups of short names, and the fixture clears the log before
 * a draw so that a result belongs to that draw alone. Time is the world's loop counter, which the
 * tests move by hand, so animation frames can be worked out exactly. The sound tests build on the
 * same fixture and put recorders into the sound cache, and the last test checks the volume curve
 * that their numbers rest on.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreAdjustColor.h"
#include "Start/CoreGlobals.h"
#include "Start/CoreSoundCache.h"
#include "Start/KOption.h"
#include "World/KSubWorldSet.h"
#include "Npc/KNpcRes.h"
#include "Npc/KNpcResList.h"
#include "PackagedGameFolder.h"
#include "PreviewRecords.h"
#include "RecordingRepresentShell.h"
#include "RecordingSound.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"
#include "TestSupport.h"

namespace
{
// One picture as a test reads it: the file's own name without folder and ending, and its frame.
struct Drawn
{
    std::string name;
    int frame;
    int x, y, z;
    int style;
    std::uint32_t colour;
};

// "\spr\tester\body0.spr" becomes "body0". A name without a folder stays whole, since the failed
// search plus 1 wraps to 0, and so does one without the ending.
std::string ShortName(const char* pszName)
{
    std::string name = pszName;
    name = name.substr(name.find_last_of('\\') + 1);
    return name.substr(0, name.rfind(".spr"));
}

// The picture groups of every DrawPrimitives call, in order.
std::vector<std::vector<Drawn>> Groups(const tq::RecordingRepresentShell& represent)
{
    std::vector<std::vector<Drawn>> groups;
    // In a recorded call, the first number is the count of pictures, the second their genre, and
    // the text holds the picture records as raw bytes.
    for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
    {
        EXPECT_EQ(call.n[1], DRAW_GENRE_PICTURE);
        std::vector<Drawn> group;
        for (long long i = 0; i < call.n[0]; ++i)
        {
            // Copied out byte by byte, because the recorded text need not be aligned for a picture
            // record.
            KDrawPicture picture;
            memcpy(&picture, call.s[0].data() + i * sizeof(picture), sizeof(picture));
            group.push_back({ShortName(picture.name), picture.frame, picture.x, picture.y, picture.z,
                             picture.renderStyle, picture.colour});
        }
        groups.push_back(group);
    }
    return groups;
}

std::vector<std::string> Names(const std::vector<Drawn>& group)
{
    std::vector<std::string> names;
    for (const Drawn& picture : group)
        names.push_back(picture.name);
    return names;
}

// The names of every group, joined: "shadow | | helm1 body0" for a shadow, no body effects and two parts.
std::string Scene(const tq::RecordingRepresentShell& represent)
{
    std::string text;
    for (const auto& group : Groups(represent))
    {
        // The separator depends on the text so far, so an empty group at the very start leaves no
        // trace.
        if (!text.empty())
            text += " | ";
        for (size_t i = 0; i < group.size(); ++i)
            text += (i ? " " : "") + group[i].name;
    }
    return text;
}

const KNpcResDrawInfo kPlain{};

// The tester type of the test's own game folder, bound on a recording renderer; the game loop
// starts at 100.
class NpcResDraw : public tq::PackagedGameFolder
{
protected:
    // The loop counter and the renderer are held before they change; a fixed start of 100 makes
    // each test begin at the same moment.
    NpcResDraw() : m_Loop(g_SubWorldSet.m_nLoop), m_Represent(g_pRepresent) { g_SubWorldSet.m_nLoop = 100; }

    void SetUp() override
    {
        tq::PackagedGameFolder::SetUp();
        ASSERT_TRUE(m_List.Init());
        g_pRepresent = &m_Renderer;
        ASSERT_TRUE(m_Res.Bind("Tester", m_List));
    }

    // One draw of the figure; the groups it drew.
    std::vector<std::vector<Drawn>> DrawOnce(int nDir = 0, int nFrames = 10, int nFrame = 0, bool bShadow = true,
                                             const KNpcResDrawInfo& info = kPlain)
    {
        m_Renderer.Clear();
        m_Res.Draw(nDir, nFrames, nFrame, bShadow, info);
        return Groups(m_Renderer);
    }

    // The short form for tests about order and visibility: always the first of ten action frames.
    std::string DrawnScene(int nDir = 0, bool bShadow = true, const KNpcResDrawInfo& info = kPlain)
    {
        m_Renderer.Clear();
        m_Res.Draw(nDir, 10, 0, bShadow, info);
        return Scene(m_Renderer);
    }

    // Moves the clock that state, status and instant effects run by. The afterimages count draws
    // instead and do not react to it.
    void Advance(int nLoops) { g_SubWorldSet.m_nLoop += nLoops; }

    tq::Restore<int> m_Loop;
    tq::Restore<iRepresentShell*> m_Represent;
    tq::RecordingRepresentShell m_Renderer;
    KNpcResList m_List;
    KNpcRes m_Res;
};

TEST_F(NpcResDraw, FreshFigureDrawsItsDefaultParts)
{
    // Action 0 is Stand; variant 0 of every part: the cape and the body, with the shadow.
    EXPECT_EQ(DrawnScene(), "shadow | cape0 body0");
}

TEST_F(NpcResDraw, FullBodyArmorHidesHelmWeaponsAndShadowOnFoot)
{
    ASSERT_TRUE(m_Res.SetHelmType(1));
    ASSERT_TRUE(m_Res.SetWeaponType(1));
    // The second number adds the mantle, the first chooses the body. The cape goes with the body:
    // variant 0 has one and the robe below has none.
    ASSERT_TRUE(m_Res.SetArmorType(0, 1));
    EXPECT_FALSE(m_Res.IsFullBodyArmor());
    EXPECT_EQ(DrawnScene(), "shadow | mantle cape0 body0 helm1 knife_l left_glow knife_r right_glow");

    ASSERT_TRUE(m_Res.SetArmorType(1, 1));   // the robe: its third number is 2
    // In these actions the robe hides everything else, the shadow included, although a shadow is
    // asked for in each draw.
    for (int nCode : {0, 1, 4, 6, 12})
    {
        ASSERT_TRUE(m_Res.SetAction(nCode));
        EXPECT_TRUE(m_Res.IsFullBodyArmor()) << "action " << nCode;
        EXPECT_EQ(DrawnScene(), "robe") << "action " << nCode;
    }
    // The robe no longer covers the rest. The shadow is still missing, because this action draws
    // none for the ordinary body either.
    ASSERT_TRUE(m_Res.SetAction(9));
    EXPECT_FALSE(m_Res.IsFullBodyArmor()) << "attacking is not covered";
    EXPECT_EQ(DrawnScene(), "mantle robe helm1 knife_l left_glow knife_r right_glow");

    // Riding shows them again, and the horse.
    ASSERT_TRUE(m_Res.SetAction(1));
    ASSERT_TRUE(m_Res.SetHorseType(0, -1));
    ASSERT_TRUE(m_Res.SetRideHorse(true));
    EXPECT_FALSE(m_Res.IsFullBodyArmor());
    EXPECT_EQ(DrawnScene(), "pony mantle robe helm1 knife_l left_glow knife_r right_glow");
}

TEST_F(NpcResDraw, WeaponKindZeroNeverShowsTheWeaponEffects)
{
    // Kind 0 has effect sprites in the tables, but no weapon to glow.
    EXPECT_STREQ(m_Res.GetNode()->GetSprFile(NPC_PART_LEFT_EFFECT, 0, 0), "\\spr\\tester\\left_spark.spr");
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");
    ASSERT_TRUE(m_Res.SetWeaponType(1));
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0 knife_l left_glow knife_r right_glow");
}

// A full turn has 64 directions, and the sprite with the fewest sets the step for the whole
// figure, so that all parts turn together. With the cape that is 64 / 8 = 8, and 5 rounds to 8.
// Each part then finds its own index: 8 / 8 = 1 in the cape and 8 / 4 = 2 in the body.
TEST_F(NpcResDraw, DirectionStepIsTheFinestSprites)
{
    // The cape has 8 directions, the body 16: the step is 8, and direction 5 is drawn as 8.
    auto groups = DrawOnce(5, 10, 0, false);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"cape0", "body0"}));
    EXPECT_EQ(groups[0][0].frame, 2) << "index 1 of 8, two frames each";
    EXPECT_EQ(groups[0][1].frame, 4) << "index 2 of 16";

    // The robe alone (attacking, without cape): 16 directions, a step of 4; 5 is drawn as 4.
    ASSERT_TRUE(m_Res.SetArmorType(1, 0));
    ASSERT_TRUE(m_Res.SetAction(9));
    struct Case
    {
        int nDir, nFrames, nFrame, nExpected;
    };
    // The expected frame is the direction index times 2, plus the frame within the direction. The
    // last row shows both: 8 x 2 + 1 = 17.
    const Case cases[] = {
        {5, 10, 0, 2},   // index 1
        {5, 10, 7, 3},   // 2 x 7 / 10 = 1 within the direction
        {5, 10, 30, 3},  // beyond the action: its last frame
        {62, 10, 0, 0},  // 62 rounds to 64, that is 0
        {33, 4, 3, 17},  // 32: index 8, frame 2 x 3 / 4 = 1
    };
    for (const Case& c : cases)
    {
        groups = DrawOnce(c.nDir, c.nFrames, c.nFrame, false);
        ASSERT_EQ(groups.size(), 1u);
        ASSERT_EQ(Names(groups[0]), std::vector<std::string>{"robe"});
        EXPECT_EQ(groups[0][0].frame, c.nExpected) << "direction " << c.nDir << ", frame " << c.nFrame;
    }
}

TEST_F(NpcResDraw, WithoutActionFramesEverySpriteRunsByTime)
{
    // A count of 0 frames is allowed, unlike a negative one: each sprite then takes its frame from
    // the loop counter. Index 6 with two frames each starts at frame 12.
    ASSERT_TRUE(m_Res.SetAction(9));
    // 20 rounds to 24 (a step of 8): index 6 of the body's 16 directions, frames 12 and 13.
    auto groups = DrawOnce(20, 0, 0, true);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"cape0", "body0"}));
    EXPECT_EQ(groups[0][1].frame, 12);
    Advance(1);
    groups = DrawOnce(20, 0, 0, true);
    EXPECT_EQ(groups[0][1].frame, 12) << "one loop a cycle: the cycle starts again";
}

TEST_F(NpcResDraw, NothingIsDrawnOutsideItsRange)
{
    // Directions run from 0 to 63, and neither the frame count nor the frame may be negative. Each
    // row breaks one of these limits.
    for (auto call : {std::vector<int>{64, 10, 0}, {-1, 10, 0}, {0, -1, 0}, {0, 10, -1}})
    {
        m_Renderer.Clear();
        m_Res.Draw(call[0], call[1], call[2], true, kPlain);
        EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty());
    }
    KNpcResDrawInfo hidden{};
    hidden.bHidden = true;
    EXPECT_EQ(DrawnScene(0, true, hidden), "");

    // Without a type the setters refuse and a draw does not reach the renderer at all, which is
    // why the whole log is checked and not just the draw calls.
    KNpcRes unbound;
    EXPECT_FALSE(unbound.Bind("Nobody", m_List));
    EXPECT_FALSE(unbound.SetAction(1));
    EXPECT_FALSE(unbound.SetHelmType(1));
    m_Renderer.Clear();
    unbound.Draw(0, 10, 0, true, kPlain);
    EXPECT_TRUE(m_Renderer.Log().All().empty());
    // A failed bind leaves an appearance unbound, not with its old type.
    EXPECT_FALSE(m_Res.Bind("", m_List));
    EXPECT_EQ(DrawnScene(), "");
}

TEST_F(NpcResDraw, SettersRefuseNegativeValues)
{
    EXPECT_FALSE(m_Res.SetAction(-1));
    EXPECT_FALSE(m_Res.SetHelmType(-1));
    EXPECT_FALSE(m_Res.SetArmorType(-1, 0));
    EXPECT_FALSE(m_Res.SetWeaponType(-2));
    // A negative horse is no horse; an effect below -1 is 0.
    ASSERT_TRUE(m_Res.SetRideHorse(true));
    ASSERT_TRUE(m_Res.SetHorseType(1, -1));
    EXPECT_EQ(DrawnScene(0, false), "mare breath cape0 body0");
    // Unlike the other setters this one succeeds with a negative number, since that is how a horse
    // is taken away.
    ASSERT_TRUE(m_Res.SetHorseType(-5, -7));
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");
}

TEST_F(NpcResDraw, RebindKeepsTheEquipment)
{
    ASSERT_TRUE(m_Res.SetHelmType(1));
    ASSERT_TRUE(m_Res.Rebind("Testress", m_List));
    m_Renderer.Clear();
    m_Res.Draw(0, 10, 0, false, kPlain);
    auto groups = Groups(m_Renderer);
    // Nothing can be drawn for this type, so the helm that was kept is looked up through the part
    // files instead: variant 1, now from the new type's folder.
    ASSERT_EQ(groups.size(), 0u) << "Testress has no drawing order";
    char aszFiles[4][NPC_PART_NAME_OUT];
    ASSERT_EQ(m_Res.GetPartSprFiles(1, aszFiles), 1);
    EXPECT_STREQ(aszFiles[0], "\\spr\\testress\\helm1.spr");
}

TEST_F(NpcResDraw, DrawingOrderFollowsTheLinesOfTheAction)
{
    ASSERT_TRUE(m_Res.SetHelmType(1));
    ASSERT_TRUE(m_Res.SetWeaponType(1));
    // Attacking on frame 1 of its direction: Line1 draws the weapons first.
    ASSERT_TRUE(m_Res.SetAction(9));
    m_Renderer.Clear();
    m_Res.Draw(0, 8, 4, false, kPlain);   // 2 x 4 / 8 = frame 1 of two
    EXPECT_EQ(Scene(m_Renderer), "knife_l left_glow knife_r right_glow cape0 body0 helm1");
    m_Renderer.Clear();
    // Frame 0 of the same action puts the weapons last again, so the order can change within an
    // action and not just between two.
    m_Res.Draw(0, 8, 0, false, kPlain);
    EXPECT_EQ(Scene(m_Renderer), "cape0 body0 helm1 knife_l left_glow knife_r right_glow");
}

TEST_F(NpcResDraw, PartsTakeTheAdjustColourOrTheHideState)
{
    ASSERT_TRUE(m_Res.SetWeaponType(1));
    KNpcResDrawInfo hiding{};
    hiding.bHideState = true;
    auto groups = DrawOnce(0, 10, 0, false, hiding);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"cape0", "body0", "knife_l", "left_glow", "knife_r", "right_glow"}));
    // Half transparent white: the hide state changes the opacity and the style, not the tint.
    EXPECT_EQ(groups[0][0].colour, 0x80FFFFFFu);
    EXPECT_EQ(groups[0][0].style, RENDER_STYLE_ALPHA);
    EXPECT_EQ(groups[0][3].colour, 0xFFFFFFFFu) << "the weapon effects are opaque";
    EXPECT_EQ(groups[0][3].style, RENDER_STYLE_COPY);

    std::uint32_t colours[2] = {0xFF112233u, 0xFF445566u};
    // Both guards stand below the colour array and so end before it, and the globals do not keep
    // pointing at an array that is gone.
    tq::Restore<std::uint32_t*> list(g_AdjustColorList);
    tq::Restore<int> count(g_AdjustColorCount);
    g_AdjustColorList = colours;
    g_AdjustColorCount = 2;
    // The index counts from 1: 2 takes the second colour of the list, and 3 is already past the
    // end.
    m_Res.m_nColorIndex = 2;
    groups = DrawOnce(0, 10, 0, false);
    EXPECT_EQ(groups[0][1].style, RENDER_STYLE_BLEND);
    EXPECT_EQ(groups[0][1].colour, 0xFF445566u);
    m_Res.m_nColorIndex = 3;
    groups = DrawOnce(0, 10, 0, false);
    EXPECT_EQ(groups[0][1].colour, 0xFFFFFFFFu) << "an index past the list tints nothing";
}

// Each position has six slots, filled in the order of the ids. Of the eight foot effects the first
// six are shown and 9 and 10 wait. Positions without a picture send no group, so the four groups
// here are feet, figure, body effect in front, and head.
TEST_F(NpcResDraw, StateEffectsFillSixSlotsPerPosition)
{
    // Ids 3..10 are foot effects, 11 a body effect, 1 and 2 head effects; 13 has no sprite.
    int anIds[NPC_STATE_EFFECTS] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 13, 2, 3};
    m_Res.SetStateEffects(anIds, m_List.StateEffects());
    auto groups = DrawOnce(0, 10, 0, false);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(Names(groups[0]), (std::vector<std::string>{"foot_3", "foot_4", "foot_5", "foot_6", "foot_7", "foot_8"}));
    EXPECT_EQ(groups[0][0].z, 0);
    EXPECT_EQ(Names(groups[2]), std::vector<std::string>{"shield"}) << "frame 0 lies before its range";
    EXPECT_EQ(Names(groups[3]), (std::vector<std::string>{"head_1", "head_2"}));

    // An id that leaves frees its slot for the next.
    anIds[0] = anIds[12] = 0;
    m_Res.SetStateEffects(anIds, m_List.StateEffects());
    groups = DrawOnce(0, 10, 0, false);
    EXPECT_EQ(Names(groups[0]), (std::vector<std::string>{"foot_9", "foot_4", "foot_5", "foot_6", "foot_7", "foot_8"}));

    // The body effect goes behind the body while its frame lies in [2, 5).
    Advance(3);
    groups = DrawOnce(0, 10, 0, false);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(Names(groups[1]), std::vector<std::string>{"shield"});
    // The effect advances one frame a loop, so three loops bring it to frame 3, inside the range.
    // Its group now comes before the figure's.
    EXPECT_EQ(groups[1][0].frame, 3);
    EXPECT_EQ(Names(groups[2]), (std::vector<std::string>{"cape0", "body0"}));
}

TEST_F(NpcResDraw, HeadEffectsRiseAboveTheFigure)
{
    // Naming one id leaves the other entries 0, which means no effect.
    int anIds[NPC_STATE_EFFECTS] = {1};
    m_Res.SetStateEffects(anIds, m_List.StateEffects());
    m_Res.UpdateScenePos(300, 400, 7, false);
    struct Case
    {
        bool bRide, bHeadText, bFeature;
        int nZ;
    };
    // The height is the figure's own 7 plus 30 on foot or 68 riding. Head text adds 12, and the
    // feature flag lowers the riding height to 50, so the last row is 7 + 50 + 12 = 69.
    const Case cases[] = {
        {false, false, false, 37}, {true, false, false, 75}, {false, true, false, 49},
        {true, false, true, 57},   {true, true, true, 69},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Res.SetRideHorse(c.bRide));
        KNpcResDrawInfo info{};
        info.bHeadText = c.bHeadText;
        info.bFeature = c.bFeature;
        auto groups = DrawOnce(0, 10, 0, false, info);
        ASSERT_FALSE(groups.empty());
        // Head effects are drawn after everything else, so the last picture of the last group is
        // the one to look at.
        const Drawn& head = groups.back().back();
        EXPECT_EQ(head.name, "head_1");
        EXPECT_EQ(head.z, c.nZ) << c.bRide << c.bHeadText << c.bFeature;
        EXPECT_EQ(head.x, 300);
        EXPECT_EQ(head.y, 400);
    }
}

TEST_F(NpcResDraw, StatusSpritesLoopAndKeepRunning)
{
    m_Renderer.AddSprite("\\spr\\state_effect\\forzen.spr", 8, 40, 40, 20, 20, 1, 100);   // 16 loops a cycle
    m_Res.SetStatusSpr(3, 0);
    Advance(5);
    auto groups = DrawOnce(0, 10, 0, false);
    ASSERT_EQ(Names(groups.back()), std::vector<std::string>{"forzen"});
    // 8 frames in 16 loops are two loops a frame, so 5 loops give frame 2.
    EXPECT_EQ(groups.back()[0].frame, 2);
    EXPECT_EQ(groups.back()[0].style, 5);
    m_Res.SetStatusSpr(3, 0);   // the same type again: the animation runs on
    Advance(3);
    groups = DrawOnce(0, 10, 0, false);
    // 5 + 3 = 8 loops give frame 4. A restart by the second call would give frame 1.
    EXPECT_EQ(groups.back()[0].frame, 4);
    Advance(16);
    groups = DrawOnce(0, 10, 0, false);
    EXPECT_EQ(Names(groups.back()), std::vector<std::string>{"forzen"}) << "it loops";
    m_Res.SetStatusSpr(0, 0);
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");
    // A type of 9, or a second number of 3, leaves nothing to draw.
    m_Res.SetStatusSpr(9, 0);
    m_Res.SetStatusSpr(3, 3);
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");
}

TEST_F(NpcResDraw, InstantEffectsPlayOnce)
{
    m_Renderer.AddSprite("\\spr\\flash.spr", 4, 40, 40, 20, 20, 1, 50);   // 4 loops a cycle
    // 3 frames cannot be shared out evenly between 2 directions, which makes the sprite unusable
    // for the effect further down.
    m_Renderer.AddSprite("\\spr\\uneven.spr", 3, 40, 40, 20, 20, 2, 50);
    m_Res.SetInstantSpr("\\spr\\flash.spr", 2);
    EXPECT_EQ(DrawnScene(0, false), "flash | cape0 body0") << "slot 2 is behind the body";
    Advance(4);
    // The draw at the end of the cycle still shows the effect and then gives up its slot. The next
    // draw finds it gone although no time has passed between the two.
    EXPECT_EQ(DrawnScene(0, false), "flash | cape0 body0") << "its last frame";
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");

    m_Res.SetInstantSpr("\\spr\\flash.spr", 1);
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0 | flash");
    // Slot 1 still holds the flash at this point, so an empty result shows that the old effect was
    // removed and not kept.
    m_Res.SetInstantSpr("\\spr\\uneven.spr", 1);
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0") << "an unusable sprite clears the slot";
    m_Res.SetInstantSpr("\\spr\\missing.spr", 0);
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0");
}

TEST_F(NpcResDraw, SpecialStateHeadSpriteAndItsForcedState)
{
    // Only these two sprites are made known here; that the sprite of state 1 is not matters at the
    // end of the test.
    for (const char* pszName : {"\\spr\\head_2.spr", "\\spr\\foot_4.spr"})
        m_Renderer.AddSprite(pszName, 4, 40, 40, 20, 20, 1, 50);
    m_Res.UpdateScenePos(10, 20, 0, false);
    m_Res.SetSpecialStateSpr(2);
    m_Renderer.Clear();
    // The sprite stands 10 above the height handed in, and the same height is returned. The return
    // value is raised by 10 also when no state is set, as the last check shows with 5 and 15.
    EXPECT_EQ(m_Res.DrawSpecialState(90), 100);
    auto groups = Groups(m_Renderer);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0][0].name, "head_2");
    EXPECT_EQ(groups[0][0].z, 100);

    m_Res.ForceSpecialState(true);
    EXPECT_TRUE(m_Res.IsSpecialStateForced());
    m_Res.SetSpecialStateSpr(1);   // remembered, but the forced state is shown
    m_Renderer.Clear();
    m_Res.DrawSpecialState(0);
    EXPECT_EQ(Scene(m_Renderer), "foot_4");
    // Ending the forced state goes back to state 1, the last one set, and not to state 2 from
    // before.
    m_Res.ForceSpecialState(false);
    m_Renderer.Clear();
    m_Res.DrawSpecialState(0);
    EXPECT_EQ(Scene(m_Renderer), "") << "state 1's sprite is unknown to the renderer";
    // Setting state 0 takes away whatever was set before it.
    m_Res.SetSpecialStateSpr(7);
    m_Res.SetSpecialStateSpr(0);
    m_Renderer.Clear();
    EXPECT_EQ(m_Res.DrawSpecialState(5), 15);
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty());
}

TEST_F(NpcResDraw, HorseEffectsFollowTheHorseWhileRiding)
{
    m_Renderer.AddSprite("\\spr\\tester\\breath.spr", 16, 30, 30, 15, 15, 16, 100);
    ASSERT_TRUE(m_Res.SetHorseType(1, -1));   // the effect takes the horse's variant
    EXPECT_EQ(DrawnScene(0, false), "cape0 body0") << "not riding";
    ASSERT_TRUE(m_Res.SetRideHorse(true));
    EXPECT_EQ(DrawnScene(0, false), "mare breath cape0 body0");
    char aszFiles[4][NPC_PART_NAME_OUT];
    ASSERT_EQ(m_Res.GetPartSprFiles(7, aszFiles), 1);
    EXPECT_STREQ(aszFiles[0], "\\spr\\tester\\breath.spr");
    // -1 lets the effect follow the horse's variant, while 0 asks for no effect. The part files
    // must agree with what is drawn.
    ASSERT_TRUE(m_Res.SetHorseType(1, 0));
    EXPECT_EQ(DrawnScene(0, false), "mare cape0 body0") << "effect variant 0 is none";
    EXPECT_EQ(m_Res.GetPartSprFiles(7, aszFiles), 0);
}

// Each group fills the array from the front and returns how many names it wrote, so nothing past
// that count is read here. The horse's group is empty on foot even though the type has a horse
// sprite.
TEST_F(NpcResDraw, PartSpritesOfAGroup)
{
    char aszFiles[4][NPC_PART_NAME_OUT];
    ASSERT_TRUE(m_Res.SetWeaponType(1));
    ASSERT_EQ(m_Res.GetPartSprFiles(0, aszFiles), 4);
    EXPECT_STREQ(aszFiles[0], "\\spr\\tester\\knife_l.spr");
    EXPECT_STREQ(aszFiles[3], "\\spr\\tester\\right_glow.spr");
    EXPECT_EQ(m_Res.GetPartSprFiles(3, aszFiles), 0) << "no horse on foot";
    ASSERT_TRUE(m_Res.SetRideHorse(true));
    ASSERT_EQ(m_Res.GetPartSprFiles(3, aszFiles), 1);
    EXPECT_STREQ(aszFiles[0], "\\spr\\tester\\pony.spr");
    EXPECT_EQ(m_Res.GetPartSprFiles(4, aszFiles), 0) << "fifth group 0 is none";
    ASSERT_TRUE(m_Res.SetArmorType(0, 1));
    ASSERT_EQ(m_Res.GetPartSprFiles(4, aszFiles), 1);
    EXPECT_STREQ(aszFiles[0], "\\spr\\tester\\mantle.spr");
    EXPECT_EQ(m_Res.GetPartSprFiles(5, aszFiles), 0);

    char szFirst[80];
    EXPECT_TRUE(m_Res.GetFirstPartSpr(0, szFirst, sizeof(szFirst)));
    EXPECT_STREQ(szFirst, "\\spr\\tester\\cape0.spr");
    // A number without sprites gives false instead of an empty name.
    EXPECT_FALSE(m_Res.GetFirstPartSpr(40, szFirst, sizeof(szFirst)));
}

// Every third draw ends a period: while the flag is set an image of the figure is stored, and the
// stored images lose 8 of their opacity. Fading depends on draws alone, so the tests count them
// exactly.
TEST_F(NpcResDraw, AfterimagesFadeInPeriodsOfThreeDraws)
{
    m_Res.SetTrailFlag(true);
    m_Res.UpdateScenePos(50, 60, 0, false);
    for (int i = 0; i < 3; ++i)
        DrawOnce(0, 10, 0, false);
    // No new images are made from here on, but the stored one goes on fading with each period. The
    // figure also moves away, to show that the image keeps its own place.
    m_Res.SetTrailFlag(false);
    m_Res.UpdateScenePos(500, 600, 0, false);
    m_Renderer.Clear();
    m_Res.DrawTrail(0);
    auto groups = Groups(m_Renderer);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"cape0", "body0"}));
    EXPECT_EQ(groups[0][0].colour, 0x78FFFFFFu) << "128 less 8 after one period";
    EXPECT_EQ(groups[0][0].x, 50) << "where the figure stood";
    m_Renderer.Clear();
    // Image 1 was not stored yet, and 7 is past the seven places numbered 0 to 6; both draw
    // nothing.
    m_Res.DrawTrail(1);
    m_Res.DrawTrail(7);
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty());

    // 120 fades to 16 in 13 periods, and to nothing in the 14th: values below 9 become 0.
    for (int i = 0; i < 3 * 13; ++i)
        DrawOnce(0, 10, 0, false);
    m_Renderer.Clear();
    m_Res.DrawTrail(0);
    ASSERT_EQ(Groups(m_Renderer).size(), 1u);
    // 120 - 13 x 8 = 16, which is 0x10.
    EXPECT_EQ(Groups(m_Renderer)[0][0].colour, 0x10FFFFFFu);
    for (int i = 0; i < 3; ++i)
        DrawOnce(0, 10, 0, false);
    m_Renderer.Clear();
    m_Res.DrawTrail(0);
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty());
}

TEST_F(NpcResDraw, RushLeavesImagesAlongItsWay)
{
    m_Res.UpdateScenePos(1000, 500, 0, false);
    // The images are copies of the pictures last drawn, so before the first draw there is nothing
    // to copy.
    m_Res.AddRushTrail(120, 48);
    m_Renderer.Clear();
    m_Res.DrawTrail(0);
    EXPECT_TRUE(m_Renderer.Log().OfSlot(20).empty()) << "nothing drawn yet, nothing to leave";

    DrawOnce(0, 10, 0, false);
    m_Res.AddRushTrail(120, 48);   // three images of a rush to the right that ended here
    struct Image
    {
        int nX;
        std::uint32_t uAlpha;
    };
    // 120 split into three steps gives images 120, 80 and 40 before the end point, each 8 more
    // opaque than the one before. No figure is drawn between these checks, so nothing has faded.
    const Image images[] = {{880, 128}, {920, 136}, {960, 144}};
    for (int n = 0; n < 3; ++n)
    {
        m_Renderer.Clear();
        m_Res.DrawTrail(n);
        auto groups = Groups(m_Renderer);
        ASSERT_EQ(groups.size(), 1u) << "image " << n;
        ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"cape0", "body0"}));
        EXPECT_EQ(groups[0][0].x, images[n].nX) << "image " << n;
        EXPECT_EQ(groups[0][0].y, 500);
        EXPECT_EQ(groups[0][0].colour >> 24, images[n].uAlpha) << "image " << n;
    }

    // A long rush up the screen has eight images; the store keeps seven, so the eighth (the
    // nearest and most opaque) takes the place of the first, written after the three above.
    m_Res.AddRushTrail(1000, 0);
    struct Written
    {
        int nSnapshot, nY;
        std::uint32_t uAlpha;
    };
    // The second rush starts at place 3, and its images lie 125 apart. The second image goes to
    // place 4 (1000 - 125 = 875 away, 128 + 8), the fifth to place 0 (500 away, 128 + 32), and the
    // eighth back to place 3 (125 away, 128 + 56).
    const Written written[] = {{4, 500 - 875, 136}, {0, 500 - 500, 160}, {3, 500 - 125, 184}};
    for (const Written& w : written)
    {
        m_Renderer.Clear();
        m_Res.DrawTrail(w.nSnapshot);
        ASSERT_EQ(Groups(m_Renderer).size(), 1u) << "snapshot " << w.nSnapshot;
        EXPECT_EQ(Groups(m_Renderer)[0][0].y, w.nY) << "snapshot " << w.nSnapshot;
        EXPECT_EQ(Groups(m_Renderer)[0][0].colour >> 24, w.uAlpha) << "snapshot " << w.nSnapshot;
    }
}

TEST_F(NpcResDraw, FocusFollowsTheLocalPlayer)
{
    // The scene's focus moves while a place is open: the fixture's field.
    ASSERT_TRUE(g_ScenePlace.Init());
    // The scene place is global, so it is restarted however the test ends.
    tq::AtScopeEnd restart([] { tq::RestartScenePlace(); });
    ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
    int x = -1, y = -1, z = -1;
    g_ScenePlace.GetFocusPosition(&x, &y, &z);
    m_Res.UpdateScenePos(700, 900, 5, false);
    int nFocusX, nFocusY;
    g_ScenePlace.GetFocusPosition(&nFocusX, &nFocusY, &z);
    EXPECT_EQ(nFocusX, x);
    // Only the last argument differs from the call before: true marks the figure that the scene
    // follows. The height of 5 is not passed on, and the focus stays at 0.
    m_Res.UpdateScenePos(700, 900, 5, true);
    g_ScenePlace.GetFocusPosition(&nFocusX, &nFocusY, &z);
    EXPECT_EQ(nFocusX, 700);
    EXPECT_EQ(nFocusY, 900);
    EXPECT_EQ(z, 0);
}

TEST_F(NpcResDraw, AvatarIsCentredInItsRectangle)
{
    // The cape has no centre and is 160 wide: it stands at (159, 193). The body's frame 5 is cut.
    m_Renderer.AddSprite("\\spr\\tester\\cape0.spr", 16, 160, 200, 0, 0, 8, 1);
    m_Renderer.AddSprite("\\spr\\tester\\body0.spr", 32, 40, 90, 20, 80, 16, 1);
    // Frame 5 is smaller than its sprite: it begins 2 right and 5 down and measures 36 x 80.
    // Centring has to use this cut frame and not the full 40 x 90.
    m_Renderer.SetFrame("\\spr\\tester\\body0.spr", 5, 2, 5, 36, 80);
    m_Renderer.AddSprite("\\spr\\halo.spr", 4, 20, 20, 10, 10, 1, 50);
    KUiAvatarPaint avatar{};
    avatar.nX = 100;
    avatar.nY = 200;
    avatar.nDirection = 5;                   // drawn as 8
    avatar.nTime = 30;                       // the second frame of a one-loop cycle of 55 ms
    avatar.nFootOverride = 7;                // a state effect by id
    strcpy(avatar.szHeadEffect, "\\spr\\halo.spr");
    m_Renderer.Clear();
    ASSERT_TRUE(m_Res.PaintToUi(&avatar));
    auto calls = m_Renderer.Log().OfSlot(20);
    // In the window all parts go out in a single call, unlike the separate groups of the world.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n[2], 1) << "screen coordinates";
    auto groups = Groups(m_Renderer);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"foot_7", "cape0", "body0", "halo"}));
    // 2 frames x 30 / 55 is frame 1 within the direction: 1 x 2 + 1 = 3 for the cape and 2 x 2 + 1
    // = 5 for the body.
    EXPECT_EQ(groups[0][1].frame, 3);
    EXPECT_EQ(groups[0][2].frame, 5);
    EXPECT_EQ(groups[0][2].x, 100);
    EXPECT_EQ(groups[0][2].y, 200);
    // A height shrinks by 887 / 1024 on the screen: 30 becomes 25 in whole numbers, which puts the
    // effect at 175.
    EXPECT_EQ(groups[0][3].y, 200 - 30 * 887 / 1024) << "the head effect 30 up";

    // Cape (-59, 7)-(101, 207) and body (82, 125)-(118, 205): the box's centre (29, 107) moves to
    // the rectangle's (100, 150).
    avatar.nRect[2] = 200;
    avatar.nRect[3] = 300;
    m_Renderer.Clear();
    ASSERT_TRUE(m_Res.PaintToUi(&avatar));
    groups = Groups(m_Renderer);
    ASSERT_EQ(groups[0].size(), 4u);
    // The box is taken from the figure's parts alone, but the foot effect moves with them: 100 +
    // 71 = 171 and 200 + 43 = 243.
    for (const Drawn& picture : {groups[0][0], groups[0][1], groups[0][2]})
    {
        EXPECT_EQ(picture.x, 171) << picture.name;
        EXPECT_EQ(picture.y, 243) << picture.name;
    }

    // Riding, the horse is drawn and the head effect sits 68 up.
    ASSERT_TRUE(m_Res.SetRideHorse(true));
    // A rectangle without size turns the centring off, and the figure stands at the given point
    // again.
    avatar.nRect[2] = avatar.nRect[3] = 0;
    m_Renderer.Clear();
    ASSERT_TRUE(m_Res.PaintToUi(&avatar));
    groups = Groups(m_Renderer);
    ASSERT_EQ(Names(groups[0]), (std::vector<std::string>{"foot_7", "pony", "cape0", "body0", "halo"}));
    EXPECT_EQ(groups[0][4].y, 200 - 68 * 887 / 1024);

    // The first direction past the valid range of 0 to 63.
    avatar.nDirection = 64;
    EXPECT_FALSE(m_Res.PaintToUi(&avatar));
    EXPECT_FALSE(m_Res.PaintToUi(nullptr));
    KNpcRes unbound;
    avatar.nDirection = 0;
    EXPECT_FALSE(unbound.PaintToUi(&avatar));
}

// The action sound plays through the core's sound cache, panned and levelled from the focus.
class NpcResSound : public NpcResDraw
{
protected:
    // The recorders enter the cache under the file names that the figure's actions ask for, so a
    // draw reaches them and not a real sound. The volume is raised for each test, as the pan and
    // level numbers assume a known slider.
    NpcResSound()
        : m_Swing(g_SoundCache, "\\sound\\swing.wav"), m_Step(g_SoundCache, "\\sound\\step.wav"),
          m_Volume([] { g_Option.SetSoundVolume(0); })
    {
        g_Option.SetSoundVolume(100);
    }

    tq::RecordingSound m_Swing;
    tq::RecordingSound m_Step;
    tq::AtScopeEnd m_Volume;   // back to the options' first state
};

TEST_F(NpcResSound, PanAndVolumeFromTheFocus)
{
    int x = 0, y = 0;
    // Positions are given as offsets from the current focus, so the test does not depend on where
    // the scene stands.
    g_ScenePlace.GetFocusPosition(&x, &y, nullptr);
    ASSERT_TRUE(m_Res.SetAction(9));   // attacking: "swing"
    struct Case
    {
        int dx, dy, nSlider;
        long nPan, nVolume;
    };
    // The pan is 5 for each unit sideways. The level falls by the sum of both offsets, so (-300,
    // 400) gives -700, and it stops at -10000. The slider then scales the distance from that
    // floor: 50 stands for 80 percent on the curve, and (10000 - 200) x 80 / 100 - 10000 = -2160.
    const Case cases[] = {
        {200, 0, 100, 1000, -200},   {-300, 400, 100, -1500, -700}, {200, 0, 50, 1000, -2160},
        {0, 0, 100, 0, 0},           {0, 12000, 100, 0, -10000},    {200, 0, 0, 1000, -10000},
    };
    for (const Case& c : cases)
    {
        g_Option.SetSoundVolume(c.nSlider);
        m_Res.UpdateScenePos(x + c.dx, y + c.dy, 0, false);
        // A sound that is still playing is not started again, so each row has to end the one
        // before.
        m_Swing.Finish();
        const size_t uBefore = m_Swing.Plays().size();
        DrawOnce(0, 8, 0, false);
        ASSERT_EQ(m_Swing.Plays().size(), uBefore + 1) << c.dx << ", " << c.dy;
        EXPECT_EQ(m_Swing.Plays().back().nPan, c.nPan) << c.dx << ", " << c.dy;
        EXPECT_EQ(m_Swing.Plays().back().nVolume, c.nVolume) << c.dx << ", " << c.dy << " at " << c.nSlider;
        EXPECT_FALSE(m_Swing.Plays().back().bLoop);
    }
}

TEST_F(NpcResSound, PlaysInTheFirstQuarterUnlessPlaying)
{
    ASSERT_TRUE(m_Res.SetAction(9));
    DrawOnce(0, 8, 0, false);
    DrawOnce(0, 8, 1, false);
    EXPECT_EQ(m_Swing.Plays().size(), 1u) << "still playing";
    m_Swing.Finish();
    DrawOnce(0, 8, 2, false);
    EXPECT_EQ(m_Swing.Plays().size(), 1u) << "frame 2 of 8 is past the first quarter";
    DrawOnce(0, 0, 0, false);
    EXPECT_EQ(m_Swing.Plays().size(), 1u) << "no action frames, no sound";
    // Frame 1 of 8 still lies in the first quarter, so with the earlier sound over, it starts
    // again; frame 2 reaches the quarter and is too late.
    DrawOnce(0, 8, 1, false);
    EXPECT_EQ(m_Swing.Plays().size(), 2u);

    // Another action takes its own sound; standing has none.
    ASSERT_TRUE(m_Res.SetAction(4));
    DrawOnce(0, 8, 0, false);
    EXPECT_EQ(m_Step.Plays().size(), 1u);
    m_Res.StopSound();
    EXPECT_EQ(m_Step.Stops(), 1);
    ASSERT_TRUE(m_Res.SetAction(1));
    DrawOnce(0, 8, 0, false);
    // Two swings and one step: the draw while standing added nothing.
    EXPECT_EQ(m_Swing.Plays().size() + m_Step.Plays().size(), 3u);
}

TEST(Option, SoundVolumeCurve)
{
    KOption option;
    // Below 4 the sound is off. The values from 4 to 39 lie 40 above the slider, 4 giving 44 and
    // 39 giving 79, then the curve drops to 76 at 40 and climbs to 100. It does not rise all the
    // way, so code that works back from a volume to a slider must not assume it does. Values above
    // 100 count as 100.
    const int cases[][2] = {{0, 0}, {3, 0}, {4, 44}, {39, 79}, {40, 76}, {41, 77}, {50, 80}, {99, 99}, {100, 100}, {150, 100}};
    for (const auto& c : cases)
    {
        option.SetSoundVolume(c[0]);
        EXPECT_EQ(option.GetSoundVolume(), c[1]) << "slider " << c[0];
    }
}
}
