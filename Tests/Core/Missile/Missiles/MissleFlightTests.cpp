/*
 * Launches single missiles from eight templates and checks their state, position and slot after an
 * exact number of world frames. A launch takes the slot FindFree names, and Frame() then moves the
 * missile from waiting through flying to ended; the slot comes free one frame after the end. The
 * frame counts follow from speed, lifetime and delay in the templates and in m_Skill, so changing
 * one of these values shifts the expected numbers. Loops over several cases share one world, so
 * they put back what the previous round changed.
 */
#include <string>
#include <vector>

#include "CoreMath.h"
#include "MissleFlightFixture.h"

namespace
{
class MissleFlight : public MissleFlightTest
{
protected:
    void SetUp() override
    {
        MissleFlightTest::SetUp();
        // The table gets a column for every name used in any row, and rows without that name leave
        // the cell blank. Templates 3 and 4 differ only in Param2.
        LoadTemplates({
            {{"MissleId", "1"}, {"MoveKind", "1"}, {"Speed", "0"}, {"LifeTime", "100"}, {"MissleHeight", "10"}},
            {{"MissleId", "2"}, {"MoveKind", "5"}, {"Speed", "4"}, {"LifeTime", "100"}, {"MissleHeight", "10"}},
            {{"MissleId", "3"}, {"MoveKind", "3"}, {"Speed", "10"}, {"LifeTime", "100"}, {"MissleHeight", "10"}},
            {{"MissleId", "4"}, {"MoveKind", "3"}, {"Speed", "10"}, {"LifeTime", "100"}, {"MissleHeight", "10"},
             {"Param2", "1"}},
            {{"MissleId", "5"}, {"MoveKind", "100"}, {"Speed", "10"}, {"LifeTime", "21"}, {"MissleHeight", "10"}},
            {{"MissleId", "6"}, {"MoveKind", "1"}, {"Speed", "10"}, {"LifeTime", "5"}, {"MissleHeight", "10"}},
            {{"MissleId", "7"}, {"MoveKind", "1"}, {"Speed", "10"}, {"LifeTime", "50"}, {"MissleHeight", "0"}},
            {{"MissleId", "8"}, {"MoveKind", "7"}, {"Speed", "10"}, {"LifeTime", "50"}, {"MissleHeight", "4"},
             {"Zspeed", "2048"}, {"Zacc", "1024"}},
        });
    }
};
}

TEST_F(MissleFlight, AStraightMissileAtSpeedZeroStillDrifts)
{
    const int n = Launch(1, 0);
    const int nOffX = Missle[n].m_nOffX, nOffY = Missle[n].m_nOffY;
    const auto start = Pos(n);
    Frame();
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_FLYING);
    EXPECT_EQ(Missle[n].m_nOffX - nOffX, 50) << "50/1024 of a pixel on each axis";
    EXPECT_EQ(Missle[n].m_nOffY - nOffY, 50);
    // With the frame above this makes 21 steps: 21 * 50 = 1050 passes the 1024 of a whole pixel,
    // while 20 steps would give only 1000.
    Frames(20);
    EXPECT_EQ(Pos(n), std::make_pair(start.first + 1, start.second + 1)) << "21 steps of 50/1024 make a pixel";
}

TEST_F(MissleFlight, AHomingMissileAimsAtItsTargetEveryNinthStepAndKeepsItsLastAimWithout)
{
    const int nTarget = AddNpc(kCentreX, kCentreY + 300);
    m_Skill.m_nChildSkillId = 2;
    const int n = MissleSet.FindFree();
    // The -1 makes the next argument the slot of a target NPC. Launch() passes -2 and a direction,
    // which would leave the missile without a target.
    ASSERT_EQ(m_Skill.CastMissles(m_nCaster, -1, nTarget, 0, 0, 0), 1);
    ASSERT_EQ(Missle[n].m_nTarget, nTarget);
    Frame();
    EXPECT_EQ(Missle[n].m_nXFactor, 0);
    EXPECT_EQ(Missle[n].m_nYFactor, 1024);
    // The target moves after the first aim, so an unchanged factor shows that the missile is not
    // looking in between.
    MoveNpc(nTarget, kCentreX + 200, kCentreY + 300);
    for (int step = 2; step <= 9; ++step)
    {
        Frame();
        EXPECT_EQ(Missle[n].m_nXFactor, 0) << "step " << step << " keeps the first aim";
    }
    Frame();
    // At speed 4 the missile is about 36 pixels down by now, leaving 200 across and 264 down, a
    // distance of about 331. The x factor should be near 1024 * 200 / 331 = 618, well above the
    // bound.
    EXPECT_GT(Missle[n].m_nXFactor, 300) << "the tenth step looks again";
    EXPECT_EQ(Missle[n].m_nDrawDir, Missle[n].m_nHitDir);
    const int nX = Missle[n].m_nXFactor, nY = Missle[n].m_nYFactor;
    NpcSet.Remove(nTarget);
    // These are steps 11 to 20. They include step 19, the next look, where the missing target is
    // noticed.
    Frames(10);
    EXPECT_EQ(Missle[n].m_nTarget, 0) << "a target that left is dropped";
    EXPECT_EQ(Missle[n].m_nXFactor, nX);
    EXPECT_EQ(Missle[n].m_nYFactor, nY);
}

TEST_F(MissleFlight, AnOrbitFollowsItsCasterUnlessParameter2KeepsItsCentre)
{
    struct Case
    {
        int nTemplate;
        bool bFollows;
    } cases[] = {{3, true}, {4, false}};
    for (const Case& c : cases)
    {
        // The previous round left the caster 200 pixels to the side.
        MoveNpc(m_nCaster, kCentreX, kCentreY);
        const int n = Launch(c.nTemplate, 0);
        Frames(10);
        MoveNpc(m_nCaster, kCentreX + 200, kCentreY);
        Frames(2);
        const auto pos = Pos(n);
        // The two possible centres are 200 pixels apart, so a missile less than 100 from one of
        // them cannot be that near the other.
        const int nFromCaster = g_GetDistanceF(pos.first, pos.second, kCentreX + 200, kCentreY);
        const int nFromStart = g_GetDistanceF(pos.first, pos.second, kCentreX, kCentreY);
        if (c.bFollows)
            EXPECT_LT(nFromCaster, 100) << "the circle's centre moved with the caster";
        else
            EXPECT_LT(nFromStart, 100) << "the circle keeps its first centre";
        MissleSet.Remove(n);
    }
}

TEST_F(MissleFlight, ABoomerangTurnsHalfwayAndComesBack)
{
    const int n = Launch(5, 0);
    const auto start = Pos(n);
    // Ten steps of 10 go out to +100 and the eleventh comes back to +90. Ten more steps back then
    // end at -10, past the start.
    Frames(11);
    EXPECT_EQ(Pos(n).second, start.second + 90);
    EXPECT_EQ(Missle[n].m_nYFactor, -1024) << "turned at frame 10 of 21";
    EXPECT_EQ(Missle[n].m_nDrawDir, 32);
    Frames(10);
    EXPECT_EQ(Pos(n).second, start.second - 10);
}

// The lifetime runs out, or the missile lands: it ends, and with nothing left to show it gives its
// slot and its cell count back in the next frame, painted or not.
TEST_F(MissleFlight, AMissileEndsWhenItsLifeRunsOutOrItLandsAndGivesItsSlotBack)
{
    struct Case
    {
        int nTemplate;
        int nFramesToEnd;
    } cases[] = {{6, 6}, {7, 1}, {8, 7}};
    // Template 6 with lifetime 5 ends in frame 6, and template 7 at height 0 lands at once.
    // Template 8 starts at height 4, rising by 2 with 1 less each frame: 6, 7, 7, 6, 4, 1, -3, so
    // it lands in frame 7.
    for (const Case& c : cases)
    {
        const int n = Launch(c.nTemplate, 0);
        Frames(c.nFramesToEnd - 1);
        EXPECT_NE(Missle[n].m_eState, KMissle::STATE_ENDED) << c.nTemplate;
        Frame();
        EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_ENDED) << c.nTemplate;
        EXPECT_TRUE(Live(n));
        Frame();
        EXPECT_FALSE(Live(n)) << c.nTemplate << ": world message 4001 removed it";
        EXPECT_EQ(GridCounts(), 0);
        EXPECT_EQ(Listed(), 0);
    }
}

TEST_F(MissleFlight, AMissileWhoseCasterLeftEnds)
{
    const int n = Launch(1, 0);
    Frame();
    // The caster is told by its server id, which AddNpc set to 1000 plus the slot, and not by the
    // slot alone. Template 1 lives 100 frames, so its lifetime cannot be what ends it here.
    Npc[m_nCaster].m_dwServerId = 5;   // the slot now holds another NPC
    Frame();
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_ENDED);
    Frame();
    EXPECT_FALSE(Live(n));
}

TEST_F(MissleFlight, AMissileWaitsForItsStartDelay)
{
    m_Skill.m_nWaitTime = 3;
    const int n = Launch(6, 0);
    EXPECT_EQ(Missle[n].m_nStartLifeTime, 3);
    EXPECT_EQ(Missle[n].m_nLifeTime, 8) << "the delay adds to the lifetime";
    const auto start = Pos(n);
    // Frames 1 to 3 are spent waiting without a move; the fourth is the first flying step and
    // already covers the full 10 pixels.
    Frames(3);
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_WAITING);
    EXPECT_EQ(Pos(n), start);
    Frame();
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_FLYING);
    EXPECT_EQ(Pos(n).second, start.second + 10);
}

// The row of cells below the launch's: '#' is a wall, '~' water, which stops walkers only.
TEST_F(MissleFlight, WallsStopMissilesAndWaterDoesNot)
{
    struct Case
    {
        char cell;
        bool bStops;
    } cases[] = {{'#', true}, {'~', false}};
    for (const Case& c : cases)
    {
        // The small map's region files anew, which the scene then loads.
        std::vector<std::string> rows(96, std::string(48, '.'));
        // The launch is 512 / 32 = 16 rows into the centre region, which has 32 rows of another
        // region above it. That is row 48, and the row below it is 49.
        rows[(kCentreY - kTop) / 32 + 32 + 1] = std::string(48, c.cell);
        AddMap(1, "Plain", 10, 20, 3, 3, rows);
        OpenScene();
        const int n = Launch(6, 0);
        // Four steps bring the missile to +40, inside the changed row that begins at +32. The wall
        // takes effect in the fifth frame, before a move, so it ends at +40 where water lets it
        // reach +50. Lifetime 5 would end it only in frame 6.
        Frames(4);
        EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_FLYING) << c.cell;
        Frame();
        EXPECT_EQ(Missle[n].m_eState == KMissle::STATE_ENDED, c.bStops) << c.cell;
        EXPECT_EQ(Pos(n).second, kCentreY + (c.bStops ? 40 : 50)) << c.cell;
        MissleSet.Remove(n);
    }
}

TEST_F(MissleFlight, TheCasterMovingStopsOrCarriesItsMissiles)
{
    struct Case
    {
        const char* what;
        int nStopWhenMove, bHeel, nMoveAtFrame;
        bool bEnded;
        int nX;   // the missile's x after 4 frames, from the launch
    } cases[] = {
        // The flight starts in frame 3.
        {"moved before the start", 1, 0, 1, true, 0},
        {"moved in the flight", 1, 0, 4, false, 0},
        {"moved in the flight, mode 2", 2, 0, 4, true, 0},
        {"carried to the start", 0, 1, 1, false, 50},
    };
    for (const Case& c : cases)
    {
        // Position and skill settings carry over between rounds, so each round sets them all
        // before launching.
        MoveNpc(m_nCaster, kCentreX, kCentreY);
        m_Skill.m_bStopWhenMove = c.nStopWhenMove;
        m_Skill.m_bHeelAtParent = c.bHeel;
        m_Skill.m_nWaitTime = 2;
        // At speed 0 the missile drifts less than a pixel in its two flying frames, so any change
        // in x comes from being carried.
        const int n = Launch(1, 0);
        for (int frame = 1; frame <= 4; ++frame)
        {
            if (frame == c.nMoveAtFrame)
                MoveNpc(m_nCaster, kCentreX + 50, kCentreY);
            Frame();
        }
        // A missile ended in an early frame has already given its slot back by frame 4, while one
        // ended in frame 4 still holds it. Either counts as ended.
        EXPECT_EQ(!Live(n) || Missle[n].m_eState == KMissle::STATE_ENDED, c.bEnded) << c.what;
        if (Live(n))
        {
            EXPECT_EQ(Pos(n).first, kCentreX + c.nX) << c.what;
        }
        MissleSet.Remove(n);
    }
}
