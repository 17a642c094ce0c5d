// What a missile shows: its flying sprite's frames, the effects of its hits and its vanish, its
// light, and its place in the scene's drawing order.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The renderer first: the Windows headers of the world rename DrawText.
#include "RecordingRepresentShell.h"

#include "Missile/CoreCollisionDebug.h"
#include "Scene/CoreDrawGameObject.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "FakeClock.h"
#include "MissleFlightFixture.h"
#include "RecordingGameObjects.h"

namespace
{
// Draws missiles into a recording renderer. Template 1 flies with a sprite, a vanish effect and a
// light; template 2 starts at height 0 and has only the vanish effect.
class MisslePaint : public MissleFlightTest
{
protected:
    void SetUp() override
    {
        MissleFlightTest::SetUp();
        g_pRepresent = &m_Renderer;
        LoadTemplates({
            {{"MissleId", "1"}, {"MoveKind", "1"}, {"Speed", "10"}, {"LifeTime", "2"}, {"MissleHeight", "10"},
             {"AnimFile2", "\\spr\\fly.spr"}, {"AnimFileInfo2", "16,16,1"}, {"AnimFile3", "\\spr\\vanish.spr"},
             {"AnimFileInfo3", "4,1,1"}, {"RedLum", "16"}, {"GreenLum", "32"}, {"BlueLum", "48"},
             {"LightRadius", "70"}},
            {{"MissleId", "2"}, {"MoveKind", "1"}, {"Speed", "10"}, {"LifeTime", "20"}, {"MissleHeight", "0"},
             {"AnimFile3", "\\spr\\vanish.spr"}, {"AnimFileInfo3", "4,1,1"}},
        });
    }
    void TearDown() override
    {
        // The renderer is a member of the fixture, so the global pointer must not outlive it.
        g_pRepresent = nullptr;
        MissleFlightTest::TearDown();
    }

    // The frames of the pictures drawn since the last call, with their files.
    std::vector<std::pair<std::string, int>> Drawn()
    {
        std::vector<std::pair<std::string, int>> pictures;
        // Slot 20 carries several kinds of primitives, told apart by n[1]; lines and the like are
        // skipped here.
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_PICTURE)
            {
                const KDrawPicture picture = call.As<KDrawPicture>();
                pictures.push_back({picture.name, picture.frame});
            }
        // Emptying the log makes the next call return only what is drawn after this one.
        m_Renderer.Clear();
        return pictures;
    }

    using Pictures = std::vector<std::pair<std::string, int>>;
    tq::RecordingRepresentShell m_Renderer;
};
}

TEST_F(MisslePaint, TheFlyingSpritePicksItsFrameByDirectionAndAge)
{
    // Without a loop the frame is direction * 8 + 8 * age / life. Direction 9 is nearer to 16 than
    // to 0, so at age 4 of 16 it gives 1 * 8 + 8 * 4 / 16 = 10, while 63 rounds up to a full turn
    // and gives 0 + 2.
    struct Case
    {
        const char* what;
        // With a loop the age is divided by the interval and wraps at 8 frames: 20 / 2 = 10 wraps
        // to 2, plus 8 for direction 1 makes 10. A sub-loop from 3 to 6 repeats frames 3, 4 and 5,
        // so age 10 gives 3 + (10 - 3) % 3 = 4. An nFrame of -1 means that nothing may be drawn.
        int bLoop, bSubLoop, nSubStart, nSubStop, nInterval, nState, nDir, nLife, nAge, nFrame;
    } cases[] = {
        // 32 frames in 4 directions: 8 a direction, a direction every 16 steps.
        {"through its frames over its life", 0, 0, 0, 0, 1, 1, 0, 16, 4, 2},
        {"the nearer direction", 0, 0, 0, 0, 1, 1, 9, 16, 4, 10},
        {"the last direction rounds to the first", 0, 0, 0, 0, 1, 1, 63, 16, 4, 2},
        {"a life of 0 counts as the frames", 0, 0, 0, 0, 1, 1, 0, 0, 5, 5},
        {"looped by the interval, for ever with a life of 0", 1, 0, 0, 0, 2, 1, 16, 0, 20, 10},
        {"a sub-loop after its start", 1, 1, 3, 6, 1, 1, 0, 16, 10, 4},
        {"a sub-loop before its start", 1, 1, 3, 6, 1, 1, 0, 16, 2, 2},
        {"an empty sub-loop holds", 1, 1, 3, 3, 1, 1, 0, 16, 10, 3},
        {"a sub-loop past the frames", 1, 1, 3, 20, 1, 1, 0, 16, 10, -1},
        {"past its life", 0, 0, 0, 0, 1, 1, 0, 16, 17, -1},
        {"not yet flying", 0, 0, 0, 0, 1, 0, 0, 16, 4, -1},
        {"before its start", 0, 0, 0, 0, 1, 1, 0, 16, -1, -1},
    };
    for (const Case& c : cases)
    {
        // The animation is drawn on its own, without a missile, so state, direction, life and age
        // can be given freely.
        KMissleAnim anim;
        std::snprintf(anim.Slot[1].szFile, sizeof anim.Slot[1].szFile, "\\spr\\fly.spr");
        anim.Slot[1].nFrames = 32;
        anim.Slot[1].nDirections = 4;
        anim.Slot[1].nInterval = c.nInterval;
        anim.bLoopPlay = c.bLoop;
        anim.bSubLoop = c.bSubLoop;
        anim.nSubStart = c.nSubStart;
        anim.nSubStop = c.nSubStop;
        anim.Draw(c.nState, 100, 200, 10, c.nDir, c.nLife, c.nAge);
        const Pictures drawn = Drawn();
        if (c.nFrame < 0)
            EXPECT_TRUE(drawn.empty()) << c.what;
        else
            EXPECT_EQ(drawn, (Pictures{{"\\spr\\fly.spr", c.nFrame}})) << c.what;
    }
}

TEST_F(MisslePaint, HiddenMissilesDrawNothing)
{
    for (int option : {COPT_ONLY_OWN_PLAYER, COPT_MISSLES_WITHOUT_FLIGHT})
    {
        // The launch comes before the option is set, because MissleSet.Add() refuses new missiles
        // while COPT_ONLY_OWN_PLAYER is on.
        const int n = Launch(1, 0);
        g_SetDisplayOption(option, 1);
        Frame();
        g_DrawGameObject(7, n, 0, 0, 0, 0, 2);
        EXPECT_TRUE(Drawn().empty()) << option;
        // Switched off again so that the second option is tested alone.
        g_SetDisplayOption(option, 0);
        MissleSet.Remove(n);
    }
}

TEST_F(MisslePaint, AFlyingMissileDrawsItsSpriteInItsDirection)
{
    const int n = Launch(1, 16);
    Frame();
    g_DrawGameObject(7, n, 0, 0, 0, 0, 2);
    // Sixteen directions split the 64 steps into fours, so direction 16 is the fourth, and with
    // one frame a direction that is frame 4.
    EXPECT_EQ(Drawn(), (Pictures{{"\\spr\\fly.spr", 4}})) << "direction 16 of 16 frames in 16 directions";
}

// At height 0 it lands in its first step and vanishes with an effect of 4 loops, which it shows
// before it asks to be removed.
TEST_F(MisslePaint, AVanishedMissileShowsItsEffectBeforeItGoes)
{
    const int n = Launch(2, 16);
    Frame();
    ASSERT_EQ(Missle[n].m_eState, KMissle::STATE_ENDED);
    ASSERT_EQ(Missle[n].m_Anim.Effects.size(), 1u);
    // The effect has 4 frames, one direction and an interval of 1, so it shows one new frame in
    // each loop, from 0 to 3.
    for (int age = 0; age < 4; ++age)
    {
        g_DrawGameObject(7, n, 0, 0, 0, 0, 2);
        EXPECT_EQ(Drawn(), (Pictures{{"\\spr\\vanish.spr", age}}));
        EXPECT_TRUE(Live(n));
        Frame();
    }
    // At age 4 the effect is over: nothing is drawn and the effect list is empty. After one more
    // Frame() the slot and the grid count have been given back.
    g_DrawGameObject(7, n, 0, 0, 0, 0, 2);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(Missle[n].m_Anim.Effects.empty());
    Frame();
    EXPECT_FALSE(Live(n));
    EXPECT_EQ(GridCounts(), 0);
}

// An effect keeps the hit's own direction and picks the nearer of its sprite's directions.
TEST_F(MisslePaint, AHitEffectFacesTheWayTheMissileHit)
{
    struct Case
    {
        // 32 frames in 16 directions are 2 a direction, and a direction covers 4 steps. Hit
        // direction 34 rounds to direction 9 and frame 18, 61 rounds to 15 and frame 30, and 63
        // rounds past the last one to 0.
        int nHitDir, nFrame;
    } cases[] = {{0, 0}, {32, 16}, {34, 18}, {61, 30}, {63, 0}};
    for (const Case& c : cases)
    {
        const int n = Launch(1, 0);
        KMissle& missle = Missle[n];
        // The missile itself flies in direction 0, so the frames can only follow from the hit
        // direction set here.
        missle.m_nHitDir = c.nHitDir;
        KMissleAnimSlot& hit = missle.m_Anim.Slot[3];
        std::snprintf(hit.szFile, sizeof hit.szFile, "\\spr\\hit.spr");
        hit.nFrames = 32;
        hit.nDirections = 16;
        hit.nInterval = 1;
        ASSERT_EQ(missle.AddHitEffect(3, kCentreX, kCentreY, 0, 0), 1);
        // Painted in the loop in which it was added, the effect has age 0 and shows the first of
        // its direction's two frames.
        missle.m_Anim.Effects.back().Paint(g_SubWorldSet.m_nLoop);
        EXPECT_EQ(Drawn(), (Pictures{{"\\spr\\hit.spr", c.nFrame}})) << c.nHitDir;
        MissleSet.Remove(n);
    }
}

TEST_F(MisslePaint, AHitEffectOnAnNpcFollowsItAndIsNotShownTwiceAtOnce)
{
    const int npc = AddNpc(kCentreX, kCentreY + 100);
    Npc[npc].m_nHeight = 7;
    const int n = Launch(1, 0);
    KMissle& missle = Missle[n];
    std::snprintf(missle.m_Anim.Slot[3].szFile, sizeof missle.m_Anim.Slot[3].szFile, "\\spr\\hit.spr");
    missle.m_Anim.Slot[3].nFrames = 32;   // 16 directions: it plays for 2 loops
    ASSERT_EQ(missle.AddHitEffect(3, kCentreX, kCentreY + 100, 0, npc), 1);
    // A second effect from the same slot on the same NPC is refused with 0 while the first still
    // plays.
    EXPECT_EQ(missle.AddHitEffect(3, kCentreX, kCentreY + 100, 0, npc), 0);
    MoveNpc(npc, kCentreX + 50, kCentreY + 120);
    missle.m_Anim.Effects.back().Paint(g_SubWorldSet.m_nLoop);
    // The raw calls are read because Drawn() would drop the position.
    const auto calls = m_Renderer.Log().OfSlot(20);
    ASSERT_EQ(calls.size(), 1u);
    const KDrawPicture picture = calls[0].As<KDrawPicture>();
    EXPECT_EQ(picture.x, kCentreX + 50);
    // The picture lies one pixel below the NPC's new point, while its z is the NPC's height.
    EXPECT_EQ(picture.y, kCentreY + 121);
    EXPECT_EQ(picture.z, 7);
}

TEST_F(MisslePaint, ALiveMissileLightsTheScene)
{
    const int n = Launch(1, 0);
    KLightInfo light{};
    // A return of 0 means that the light was filled in. A removed missile returns 1 and leaves the
    // caller's structure as it was, which the radius of 5 shows at the end.
    ASSERT_EQ(g_GetObjectLightInfo(7, n, &light), 0);
    EXPECT_EQ(light.nX, kCentreX);
    EXPECT_EQ(light.nY, kCentreY);
    EXPECT_EQ(light.nZ, 10);
    // The luminances 16, 32 and 48 are 0x10, 0x20 and 0x30, under a top byte of 0xFF.
    EXPECT_EQ(light.uColour, 0xFF102030u);
    EXPECT_EQ(light.nRadius, 70);
    MissleSet.Remove(n);
    KLightInfo untouched{1, 2, 3, 4, 5};
    EXPECT_EQ(g_GetObjectLightInfo(7, n, &untouched), 1);
    EXPECT_EQ(untouched.nRadius, 5);
}

TEST_F(MisslePaint, AFlyingMissileTakesItsPlaceInTheSceneAndLeavesItWhenRemoved)
{
    // The scene must be open before the missile flies, as it takes its entry in the drawing order
    // there.
    OpenScene();
    const int n = Launch(1, 0);
    Frame();
    ASSERT_NE(Missle[n].m_pSceneEntry, nullptr);
    EXPECT_EQ(Missle[n].m_pSceneEntry->uLayers, unsigned(LAYER_SORTED | LAYER_LIGHT)) << "it carries a light";
    {
        // The block ends the recording before the missile is removed.
        tq::RecordingGameObjects objects;
        g_ScenePlace.Paint();
        EXPECT_EQ(objects.Indexes(LAYER_SORTED, 7), (std::vector<int>{n})) << "beside its caster, drawn too";
    }
    MissleSet.Remove(n);
    EXPECT_EQ(Missle[n].m_pSceneEntry, nullptr);
}

// A step down and to the left sweeps a six-cornered hull; the NPC it hits gets a mark that lasts
// longer than the box.
TEST_F(MisslePaint, TheCollisionOutlinesShowTheTestedBoxesForAMoment)
{
    OpenScene();
    // The outlines expire by this clock, so the test moves time itself instead of waiting.
    tq::FakeClock<&g_pfnFrameClock> clock(5000);
    g_SetDisplayOption(COPT_COLLISION_OUTLINES, 1);
    g_SetDisplayOption(COPT_DEBUG_MARKS_2, 1);
    // The outlines are global, so any left by an earlier test would be counted too.
    for (KCollisionOutline& outline : g_CollisionOutlines)
        outline.nCount = 0;
    AddNpc(kCentreX - 7, kCentreY + 7);
    Launch(1, 8);
    Frame();
    // Repaints the scene into an empty log and counts the lines of one colour, so each call shows
    // what is visible at the clock's current time.
    const auto LinesOf = [this](std::uint32_t uColour) {
        m_Renderer.Clear();
        g_ScenePlace.Paint();
        int nLines = 0;
        // One call can carry several lines packed in s[0]. They are copied out one by one, because
        // the byte buffer need not be aligned for KDrawLine.
        for (const tq::RecordedCall& call : m_Renderer.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_LINE)
                for (size_t i = 0; i + sizeof(KDrawLine) <= call.s[0].size(); i += sizeof(KDrawLine))
                {
                    KDrawLine line;
                    std::memcpy(&line, call.s[0].data() + i, sizeof line);
                    nLines += line.colour == uColour;
                }
        return nLines;
    };
    EXPECT_EQ(LinesOf(COLLISION_BOX_COLOUR), 6);
    EXPECT_EQ(LinesOf(COLLISION_HIT_COLOUR), 4);
    clock.Advance(151);
    EXPECT_EQ(LinesOf(COLLISION_BOX_COLOUR), 0) << "a box shows for 150 ms";
    EXPECT_EQ(LinesOf(COLLISION_HIT_COLOUR), 4);
    // 151 + 250 = 401 ms since the frame, just past the end of the hit mark.
    clock.Advance(250);
    EXPECT_EQ(LinesOf(COLLISION_HIT_COLOUR), 0) << "a hit mark for 400 ms";
}
