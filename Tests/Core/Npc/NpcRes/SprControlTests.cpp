/*
 * Checks how a sprite controller turns a direction and the passing of game loops into a frame
 * number. SetSprFile sets frames, directions and interval, the direction calls pick a block of
 * frames, and NextFrameByTime or PrevFrame moves within that block by comparing m_dwTimer with the
 * global loop counter. The fixture owns that counter during a test, so time passes only through
 * Advance.
 */
#include <gtest/gtest.h>

#include "FileNameId.h"
#include "World/KSubWorldSet.h"
#include "Npc/KSprControl.h"
#include "TestSupport.h"

namespace
{
// The game loop is the controller's clock; each test starts it at 100 and puts it back.
class SprControl : public ::testing::Test
{
protected:
    // Member initialisers run before the body, so m_Loop takes the old counter before it is
    // overwritten with 100.
    SprControl() : m_Loop(g_SubWorldSet.m_nLoop) { g_SubWorldSet.m_nLoop = 100; }

    void Advance(int nLoops) { g_SubWorldSet.m_nLoop += nLoops; }

    tq::Restore<int> m_Loop;
    KSprControl m_Spr;
};

TEST_F(SprControl, StartsEmptyAndResetsToIt)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10, 7);
    m_Spr.SetRefPoint(3, 4);
    // An empty name clears the controller, reference point and value included, until it matches a
    // newly built one.
    m_Spr.SetSprFile("", 16, 8, 10);
    KSprControl fresh;
    for (const KSprControl* spr : {&m_Spr, &fresh})
    {
        EXPECT_EQ(spr->m_nTotalFrame, 1);
        EXPECT_EQ(spr->m_nCurFrame, 0);
        EXPECT_EQ(spr->m_nTotalDir, 1);
        EXPECT_EQ(spr->m_dwInterval, 1u);
        EXPECT_EQ(spr->m_nRefX, 0);
        EXPECT_STREQ(spr->m_szName, "");
        EXPECT_EQ(spr->m_dwNameId, 0u);
        EXPECT_EQ(spr->m_nValue, 0);
    }
}

TEST_F(SprControl, DirectionThenTimeSelectTheFrame)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10, 7);
    EXPECT_EQ(m_Spr.m_dwNameId, g_FileName2Id("\\spr\\a.spr"));
    EXPECT_EQ(m_Spr.m_nValue, 7);
    // Eight directions are 64 / 8 = 8 units wide, so 20 gives (20 + 4) / 8 = 3. With 16 / 8 = 2
    // frames each, direction 3 starts at frame 6.
    EXPECT_FALSE(m_Spr.SetDir64(20));
    EXPECT_EQ(m_Spr.m_nCurDir, 3);
    EXPECT_EQ(m_Spr.m_nCurFrame, 6);

    // The interval covers one whole pass through the direction, not one frame: after 5 of 10 loops
    // the second of two frames is due.
    Advance(5);
    EXPECT_TRUE(m_Spr.NextFrameByTime(true));
    EXPECT_EQ(m_Spr.m_nCurFrame, 7);
    Advance(5);
    EXPECT_TRUE(m_Spr.NextFrameByTime(true));
    EXPECT_EQ(m_Spr.m_nCurFrame, 6);
    EXPECT_EQ(m_Spr.m_dwTimer, 110u) << "the cycle starts again";
}

TEST_F(SprControl, WithoutLoopTheLastFrameStays)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10);
    m_Spr.SetCurDir(2);
    Advance(30);
    EXPECT_TRUE(m_Spr.NextFrameByTime(false));
    // Direction 2 owns frames 4 and 5. Three intervals have passed, but without looping the frame
    // stops at 5 and the timer keeps its start.
    EXPECT_EQ(m_Spr.m_nCurFrame, 5);
    EXPECT_TRUE(m_Spr.IsLastFrame());
    EXPECT_EQ(m_Spr.m_dwTimer, 100u);
}

TEST_F(SprControl, NoSpriteNoFrames)
{
    EXPECT_FALSE(m_Spr.NextFrameByTime(true));
    EXPECT_FALSE(m_Spr.PrevFrame(true));
    m_Spr.SetSprFile("\\spr\\a.spr", 4, 1, 0);
    EXPECT_TRUE(m_Spr.NextFrameByTime(true));
    EXPECT_EQ(m_Spr.m_dwInterval, 1u) << "an interval of 0 counts as 1";
}

TEST_F(SprControl, Dir64RoundsToTheNearestDirection)
{
    struct Case
    {
        int nDirections, nDir64, nExpected;
    };
    // Half a step is added before dividing, so the last half step wraps to direction 0: with 8
    // directions, 59 gives 63 / 8 = 7, while 60 gives 8, which becomes 0.
    const Case cases[] = {
        {8, 0, 0},   {8, 3, 0},   {8, 4, 1},   {8, 11, 1},  {8, 12, 2},  {8, 59, 7},
        {8, 60, 0},  {8, 63, 0},  {16, 1, 0},  {16, 2, 1},  {16, 62, 0}, {4, 8, 1},
        {1, 40, 0},  {64, 63, 63}, {2, 15, 0}, {2, 16, 1},  {2, 48, 0},
    };
    for (const Case& c : cases)
    {
        KSprControl spr;
        spr.SetSprFile("\\spr\\a.spr", c.nDirections * 2, c.nDirections, 1);
        // Starts on a different direction where there is one, since SetDir64 leaves the current
        // direction untouched and would then prove nothing.
        spr.SetCurDir(c.nDirections - 1 == 0 ? 0 : (c.nExpected + 1) % c.nDirections);
        spr.SetDir64(c.nDir64);
        EXPECT_EQ(spr.m_nCurDir, c.nExpected) << c.nDirections << " directions, 64-direction " << c.nDir64;
        EXPECT_EQ(spr.m_nCurFrame, c.nExpected * 2);
    }
}

TEST_F(SprControl, Dir64RefusesWhatHasNoDirection)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10);
    m_Spr.SetCurDir(2);
    EXPECT_FALSE(m_Spr.SetDir64(-1));
    EXPECT_FALSE(m_Spr.SetDir64(64));
    EXPECT_EQ(m_Spr.m_nCurDir, 2);
    // The current direction answers true and leaves the animation alone.
    Advance(3);
    m_Spr.NextFrameByTime(true);
    EXPECT_TRUE(m_Spr.SetDir64(16));
    EXPECT_EQ(m_Spr.m_dwTimer, 100u);
    // More directions than 64 have no step; nothing divides by zero.
    m_Spr.SetTotalDir(100);
    EXPECT_FALSE(m_Spr.SetDir64(10));
}

TEST_F(SprControl, FileRulesKeepTheFramesPerDirectionSound)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 3, 8, 10);
    EXPECT_EQ(m_Spr.m_nTotalFrame, 8) << "at least one frame per direction";
    m_Spr.SetSprFile("\\spr\\b.spr", 0, 0, 10);
    EXPECT_EQ(m_Spr.m_nTotalDir, 1);
    EXPECT_EQ(m_Spr.m_nTotalFrame, 1);

    // The same name again changes nothing, not even the interval.
    m_Spr.SetSprFile("\\spr\\c.spr", 16, 8, 10);
    m_Spr.SetCurDir(4);
    Advance(7);
    m_Spr.SetSprFile("\\spr\\c.spr", 32, 4, 99);
    EXPECT_EQ(m_Spr.m_nTotalFrame, 16);
    EXPECT_EQ(m_Spr.m_dwInterval, 10u);
    EXPECT_EQ(m_Spr.m_dwTimer, 100u);
    EXPECT_EQ(m_Spr.m_nCurFrame, 8);
    // A null name is ignored, unlike an empty one, which resets the controller.
    m_Spr.SetSprFile(nullptr, 1, 1, 1);
    EXPECT_STREQ(m_Spr.m_szName, "\\spr\\c.spr");
}

TEST_F(SprControl, CurrentDirectionIsNotRestarted)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10);
    // True means the direction was already current. False covers both a change and a refused
    // index, so the return value is no success flag.
    EXPECT_FALSE(m_Spr.SetCurDir(3));
    Advance(4);
    EXPECT_TRUE(m_Spr.SetCurDir(3));
    EXPECT_EQ(m_Spr.m_dwTimer, 100u);
    EXPECT_FALSE(m_Spr.SetCurDir(-1));
    EXPECT_FALSE(m_Spr.SetCurDir(8));
    EXPECT_EQ(m_Spr.m_nCurDir, 3);
}

TEST_F(SprControl, CurrentFrameSetsItsDirection)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 16, 8, 10);
    m_Spr.SetCurFrame(11);
    // With two frames per direction, 11 / 2 = 5, and frame 11 is the second and last of that
    // direction.
    EXPECT_EQ(m_Spr.m_nCurDir, 5);
    m_Spr.SetCurFrame(16);
    m_Spr.SetCurFrame(-1);
    EXPECT_EQ(m_Spr.m_nCurFrame, 11);
    EXPECT_TRUE(m_Spr.IsLastFrame());
    Advance(2);
    m_Spr.SetCurFrame(10);
    // The frame is already the first of its direction, so the restart shows in the timer, which
    // moves to the current loop.
    m_Spr.RestartDir();
    EXPECT_EQ(m_Spr.m_nCurFrame, 10);
    EXPECT_EQ(m_Spr.m_dwTimer, 102u);
}

TEST_F(SprControl, StepsBackOncePerInterval)
{
    m_Spr.SetSprFile("\\spr\\a.spr", 12, 3, 2);
    m_Spr.SetCurDir(1);   // frames 4..7
    // Here the interval of 2 loops is the wait for a single step back, while NextFrameByTime
    // spreads it over the whole direction.
    EXPECT_FALSE(m_Spr.PrevFrame(true)) << "no interval has passed";
    Advance(2);
    EXPECT_TRUE(m_Spr.PrevFrame(true));
    EXPECT_EQ(m_Spr.m_nCurFrame, 7) << "below the first frame it wraps to the last";
    Advance(2);
    EXPECT_TRUE(m_Spr.PrevFrame(true));
    EXPECT_EQ(m_Spr.m_nCurFrame, 6);
    m_Spr.SetCurFrame(4);
    Advance(2);
    EXPECT_TRUE(m_Spr.PrevFrame(false));
    EXPECT_EQ(m_Spr.m_nCurFrame, 4) << "without loop it stays on the first";
}
}
