/*
 * Checks how NPCs move on a small loaded map: direction and distance arithmetic, walking and
 * running, following walls, jumping, knock-back, and taking positions sent by the server. A test
 * usually adds an NPC, gives it a command or calls a Do method directly, lets Frames run the
 * world, then compares position, action, region and cell occupancy with numbers worked out by
 * hand. The tests share the global Npc, NpcSet, SubWorld and Player, so the fixtures set them up
 * first and the loops remove their NPC before the next case. Regions are 512 by 1024 pixels, made
 * of 32-pixel cells, and y grows downward. The last tests add scene walls to the map.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "CoreMath.h"
#include "Npc/KNpcSet.h"
#include "MessageBuilder.h"
#include "NpcActionFixture.h"
#include "ScenePlaceRestart.h"

namespace
{
// The expected positions rest on the small map being open and on the fixture's default walk step
// of 5 pixels, which several tests count in.
class NpcMoves : public NpcActionTest
{
protected:
    void SetUp() override
    {
        NpcActionTest::SetUp();
        OpenSmallMap();
    }

    // A remote NPC at a point that walks (or runs) to another.
    static int Walker(int x, int y, int toX, int toY, int code = NPC_CMD_WALK)
    {
        // A refused command is reported with EXPECT_TRUE, because the ASSERT macros return without
        // a value and so cannot be used in a function returning int.
        const int index = AddNpcAt(x, y);
        EXPECT_TRUE(Npc[index].SetCommand(code, toX, toY, 0));
        return index;
    }
};

// The small map's regions with walls of the scene: the scene place runs and loads them.
class NpcWalls : public NpcActionTest
{
protected:
    void SetUp() override
    {
        NpcActionTest::SetUp();
        // The scene place is global, so it is restarted before Init to keep state from an earlier
        // test out of this one.
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the scene place goes first, then the world of the
        // base fixture.
        tq::RestartScenePlace();
        NpcActionTest::TearDown();
    }

    // Call it after AddMap and before adding NPCs. LoadMap makes region (11, 21) the focus, and
    // the Breathe that follows lets the scene place bring in the walls.
    static void Enter(int map)
    {
        ASSERT_EQ(SubWorld[0].LoadMap(map, RegionId(11, 21), 0), 1);
        g_ScenePlace.Breathe();
    }
};

// Directions run from 0 to 63, starting straight down and turning through left (16), up (31) and
// right (47). A point a little to the right of straight down therefore gives 63, just before the
// wrap to 0, and two equal points give -1.
TEST(NpcDirections, PointsGiveTheDirectionsOfTheTables)
{
    struct Case
    {
        int dx, dy, dir;
    } cases[] = {{0, 100, 0}, {-100, 0, 16}, {0, -100, 31}, {100, 0, 47}, {0, 0, -1},
                 {-100, 100, 8}, {100, -100, 40}, {3, 1000, 63}};
    for (const Case& c : cases)
        EXPECT_EQ(g_GetDirection64(500, 500, 500 + c.dx, 500 + c.dy), c.dir) << c.dx << ", " << c.dy;
    // The expected value is the function's own result, not the exact length: 1000 pixels come out
    // as 1001, while 32 is exact.
    EXPECT_EQ(g_GetDistance(0, 0, 1000, 0), 1001);
    EXPECT_EQ(g_GetDistance(0, 0, 32, 0), 32);
    EXPECT_EQ(g_GetDistance(0, 0, 0, 0), 0);
}

// The frame count shrinks as speed grows. The walk rows fit frames * base / speed + 1, so 12 * 6 /
// 3 + 1 = 25. The run rows fit the same without the 1, so 15 * 10 / 20 = 7 after truncation. A
// walk at speed 0 and runs at speed 1 or less keep the plain frame count.
TEST_F(NpcMoves, WalkAndRunFramesFollowTheSpeeds)
{
    struct Case
    {
        const char* name;
        int code;
        float speed;
        int frames;
    } cases[] = {
        {"walk at speed 0", NPC_CMD_WALK, 0.0f, 12},     {"walk at base speed 6", NPC_CMD_WALK, 6.0f, 13},
        {"walk at half speed", NPC_CMD_WALK, 3.0f, 25},  {"run at speed 1", NPC_CMD_RUN, 1.0f, 15},
        {"run at speed 0.5", NPC_CMD_RUN, 0.5f, 15},     {"run at double speed", NPC_CMD_RUN, 20.0f, 7},
        {"run at base speed 10", NPC_CMD_RUN, 10.0f, 15}};
    for (const Case& c : cases)
    {
        KNpc& npc = Npc[AddNpcAt(kX, kY)];
        // Frame counts and base speeds are set by hand so that the table does not depend on what
        // AddNpcAt fills in.
        npc.m_nWalkFrames = 12;
        npc.m_nRunFrames = 15;
        npc.m_nBaseWalkSpeed = 6;
        npc.m_nBaseRunSpeed = 10;
        (c.code == NPC_CMD_WALK ? npc.m_fWalkSpeed : npc.m_fRunSpeed) = c.speed;
        if (c.code == NPC_CMD_WALK)
            npc.DoWalk(kX + 300, kY);
        else
            npc.DoRun(kX + 300, kY);
        EXPECT_EQ(npc.m_nActionFrames, c.frames) << c.name;
        EXPECT_EQ(npc.m_nSprAction, c.code == NPC_CMD_WALK ? 4 : 6) << c.name;
        // Fight mode is read when the action starts, so the action is begun again for the sprite
        // to change.
        npc.m_nFightMode = 1;
        c.code == NPC_CMD_WALK ? npc.DoWalk(kX, kY) : npc.DoRun(kX, kY);
        EXPECT_EQ(npc.m_nSprAction, c.code == NPC_CMD_WALK ? 4 : 5)
            << c.name << ": a walk keeps its sprite, a run takes the fight's";
        // The next case adds its NPC at the same point, so this one has to leave the cell first.
        NpcSet.Remove(npc.m_nIndex);
    }
}

// The speed is cut to whole pixels, 5.9 giving 5, and capped at 31. With a step shorter than the
// 32-pixel cell, a straight walker cannot skip over a cell without its obstacle being seen.
TEST_F(NpcMoves, AStepIsTheSpeedButLessThanACell)
{
    struct Case
    {
        float speed;
        int step;
    } cases[] = {{5.0f, 5}, {5.9f, 5}, {31.0f, 31}, {32.0f, 31}, {40.0f, 31}};
    for (const Case& c : cases)
    {
        const int index = Walker(kX, kY, kX, kY + 400);
        Npc[index].m_fWalkSpeed = c.speed;
        Frames(1);
        EXPECT_EQ(Pos(index), std::make_pair(kX, kY + c.step)) << c.speed;
        EXPECT_EQ(Npc[index].m_nDir, 0) << "down";
        NpcSet.Remove(index);
    }
}

TEST_F(NpcMoves, ThePlayerStepsTenPixelsInSubWorld896)
{
    ResetWorld();   // the world set is read again, with the map
    AddMap(896, "Steady", 10, 20, 3, 3);
    ASSERT_EQ(SubWorld[0].LoadMap(896, RegionId(11, 21), 0), 1);
    const int player = PlacePlayer(kX, kY);
    const int other = Walker(kX + 100, kY, kX + 100, kY + 400);
    for (float speed : {3.0f, 25.0f})
    {
        // Both get the same speed, one below and one above 10, so a difference in their steps can
        // come only from being the player.
        Npc[player].m_fWalkSpeed = Npc[other].m_fWalkSpeed = speed;
        const auto from = Pos(player), otherFrom = Pos(other);
        ASSERT_TRUE(Npc[player].SetCommand(NPC_CMD_WALK, kX, kY + 400, 0));
        ASSERT_TRUE(Npc[other].SetCommand(NPC_CMD_WALK, kX + 100, kY + 400, 0));
        Frames(1);
        EXPECT_EQ(Pos(player).second - from.second, 10) << speed;
        EXPECT_EQ(Pos(other).second - otherFrom.second, int(speed)) << "only the player";
    }
}

// With steps of 5 toward a target 52 pixels away, the walker takes ten steps to 50. The remaining
// 2 pixels are less than a step, so it stands there and does not reach the exact target.
TEST_F(NpcMoves, AWalkEndsAtItsTargetAndThePlayerReportsWhereItStopped)
{
    const int player = PlacePlayer(kX, kY);
    // m_RunStatus chooses what MoveTo sends and does: 0 gives a walk, 1 a run.
    Player[CLIENT_PLAYER_INDEX].m_RunStatus = 0;
    ASSERT_TRUE(Npc[player].MoveTo(kX, kY + 52, 0));
    ASSERT_EQ(m_Link.Sent().size(), 1u);
    EXPECT_EQ(m_Link.Sent()[0], tq::MessageBuilder(c2s_npcwalk).I32(kX).I32(kY + 52).Bytes());
    Frames(20);
    EXPECT_EQ(Npc[player].m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(Pos(player), std::make_pair(kX, kY + 50)) << "within a step of the target";
    ASSERT_EQ(m_Link.Sent().size(), 2u);
    // The stop is reported with the run message and a last byte of 2, where the start of a run
    // carries 0. It holds the position reached, not the target asked for.
    EXPECT_EQ(m_Link.Sent()[1], tq::MessageBuilder(c2s_npcrun).I32(kX).I32(kY + 50).U8(2).Bytes());

    Player[CLIENT_PLAYER_INDEX].m_RunStatus = 1;
    ASSERT_TRUE(Npc[player].MoveTo(kX, kY, 0));
    EXPECT_EQ(m_Link.Sent().back(), tq::MessageBuilder(c2s_npcrun).I32(kX).I32(kY).U8(0).Bytes());
    EXPECT_EQ(Npc[player].m_nCommand, NPC_CMD_RUN);
    // A refused target or a frozen player makes MoveTo return false.
    EXPECT_FALSE(Npc[player].MoveTo(0, kY, 0));
    Npc[player].m_FrozenState.nTime = 3;
    EXPECT_FALSE(Npc[player].MoveTo(kX, kY, 0)) << "frozen";
}

TEST_F(NpcMoves, AWalkerFollowsAWallForThirtyStepsAndThenStands)
{
    // A wall of NPCs across 24 cells below the walker's cell; the target lies far beyond it.
    const int cellTop = 21504 + 12 * 32;
    Wall(5632 + 0 * 32 + 16, 5632 + 15 * 32 + 16, cellTop + 32 + 16);
    Wall(5632 + 512 + 16, 5632 + 512 + 8 * 32 + 16, cellTop + 32 + 16);
    const int startX = 5632 + 15 * 32 + 10, startY = cellTop + 10;
    const int walker = Walker(startX, startY, startX, startY + 600);
    Frames(60);
    EXPECT_EQ(Npc[walker].m_nAction, NPC_ACTION_STAND);
    const auto end = Pos(walker);
    // The start is 10 pixels into the cell, so four steps of 5 reach 30. A fifth would reach 35,
    // inside the occupied cell that starts at 32.
    EXPECT_EQ(end.second, cellTop + 30) << "up to the wall";
    EXPECT_EQ(end.first, startX - 31 * 5) << "one step to start along the wall and 30 following it";
    // Wall mode is cleared when the walk is given up, so the next walk starts without it.
    EXPECT_EQ(Npc[walker].m_Path.m_bWallMode, 0);
}

TEST_F(NpcMoves, AWalkerGoesRoundAShortWallAndStopsAtTheNextBlock)
{
    // Walled in below and, once round the wall's end, on the way back toward the target: the
    // second blocked start toward one target ends the walk.
    const int cellTop = 21504 + 12 * 32;
    Wall(5632 + 14 * 32 + 16, 5632 + 16 * 32 + 16, cellTop + 32 + 16);
    const int startX = 5632 + 15 * 32 + 10, startY = cellTop + 10;
    const int walker = Walker(startX, startY, startX, startY + 200);
    Frames(120);
    EXPECT_EQ(Npc[walker].m_nAction, NPC_ACTION_STAND);
    const auto end = Pos(walker);
    EXPECT_LT(end.first, 5632 + 14 * 32) << "beside the wall";
    EXPECT_GE(end.second, cellTop + 32) << "past its top";
    // The count of tries is back at 0 after the walk ends, which lets the next command start
    // afresh instead of stopping at once.
    EXPECT_EQ(Npc[walker].m_Path.m_nTries, 0);
    ASSERT_TRUE(Npc[walker].SetCommand(NPC_CMD_WALK, end.first, end.second + 100, 0));
    Frames(30);
    EXPECT_EQ(Pos(walker).second, end.second + 100) << "a new target straight down is walked to";
}

// The walker stops at 30 and the target is at 48, only 18 pixels on and inside the occupied cell,
// so following the wall could not bring it there.
TEST_F(NpcMoves, ATargetInsideAnObstacleCloseByEndsTheWalkAtTheFirstBlock)
{
    const int cellTop = 21504 + 12 * 32;
    AddNpcAt(kX, cellTop + 32 + 16);
    const int walker = Walker(kX, cellTop + 10, kX, cellTop + 32 + 16);
    Frames(10);
    EXPECT_EQ(Npc[walker].m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(Pos(walker), std::make_pair(kX, cellTop + 30)) << "no way round is looked for";
}

TEST_F(NpcMoves, CrossingARegionBorderMovesTheNpcToTheNeighbourOnce)
{
    const int middle = SubWorld[0].m_nFocusRegion;
    // The region is 1024 pixels high, so from 1021 a step of 5 lands at 1026, 2 pixels into cell
    // row 0 of the region below.
    const int y = 21504 + 1021;
    const int walker = Walker(kX, y, kX, y + 100);
    Frames(1);
    KNpc& npc = Npc[walker];
    // Slot 0 of m_nConnectRegion is the neighbour below.
    const int below = SubWorld[0].m_Region[middle].m_nConnectRegion[0];
    EXPECT_EQ(npc.m_RegionIndex, below);
    EXPECT_EQ(npc.m_nRegionId, RegionId(11, 22));
    EXPECT_EQ(npc.m_nCellY, 0);
    // The NPC joins the list of a region that is still to be run in the same frame. Were it run
    // again there, it would stand at y + 10.
    EXPECT_EQ(Pos(walker).second, y + 5) << "one step, though the region below has its turn after";
    EXPECT_EQ(npc.m_Node.m_Ref, 1) << "in one list";
    // The old cell must give up its count when the NPC leaves, or it would go on blocking others.
    EXPECT_EQ(Occupants(kX, y), 0);
    EXPECT_EQ(Occupants(kX, y + 5), 1);
    Frames(1);
    EXPECT_EQ(Pos(walker).second, y + 10);
}

TEST_F(NpcMoves, AStepOffTheMapTakesTheNpcOutOfItsRegion)
{
    // The map's last column of cells ends at x = 13 * 512.
    const int x = 13 * 512 - 3;
    const int walker = Walker(x, kY, x + 100, kY);
    Frames(1);
    EXPECT_EQ(Npc[walker].m_RegionIndex, -1);
    // Out of a region means out of its node list and its cell counts too; the slot in Npc still
    // exists and can be read.
    EXPECT_EQ(Npc[walker].m_Node.m_Ref, 0);
    EXPECT_EQ(Occupants(x, kY), 0);
    Frames(2);
    EXPECT_EQ(Npc[walker].m_RegionIndex, -1) << "and stays out";
}

TEST_F(NpcMoves, AJumpGoesStraightOverNpcsAndLandsAfterItsFrames)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    // Stands halfway along the path, where it would stop a walker.
    AddNpcAt(kX, kY + 100);
    ASSERT_TRUE(npc.SetCommand(NPC_CMD_GOTO, kX, kY + 200, 0));
    Frames(1);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_JUMP);
    // 200 / 12 gives 16 whole steps, so the landing is at 192 pixels and not at the full 200.
    EXPECT_EQ(npc.m_nActionFrames, 200 / 12);
    EXPECT_EQ(npc.m_nSprAction, 13);
    EXPECT_EQ(npc.m_bActionDone, 0);
    EXPECT_EQ(npc.m_nJumpArc, (16 * 10 - 10) / 2);
    int highest = 0;
    // One frame has already run, so 15 more make up the 16 of the jump.
    for (int i = 1; i < 16; ++i)
    {
        Frames(1);
        highest = std::max(highest, npc.m_nHeight);
    }
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);
    EXPECT_EQ(Pos(npc.m_nIndex), std::make_pair(kX, kY + 16 * 12));
    // (75 - 35) * 7 / 8 = 35 pixels.
    EXPECT_EQ(highest, (75 - 7 * 5) * 7 / 8) << "the top of the arc";
}

// A jump needs a distance of more than 32 pixels and a jump step above 0. Otherwise the goto falls
// back to a run toward the same target.
TEST_F(NpcMoves, AGotoTooCloseForAJumpIsARun)
{
    struct Case
    {
        const char* name;
        int dx, jumpStep;
        int action;
    } cases[] = {{"20 pixels", 20, 12, NPC_ACTION_RUN},
                 {"32 pixels", 32, 12, NPC_ACTION_RUN},
                 {"33 pixels", 33, 12, NPC_ACTION_JUMP},
                 {"no jump step", 200, 0, NPC_ACTION_RUN}};
    for (const Case& c : cases)
    {
        KNpc& npc = Npc[AddNpcAt(kX, kY)];
        npc.m_nJumpStep = c.jumpStep;
        npc.SetCommand(NPC_CMD_GOTO, kX + c.dx, kY, 0);
        // ProcCommand turns the command into an action without running a frame, so the NPC has not
        // moved when it is checked.
        npc.ProcCommand(1);
        EXPECT_EQ(npc.m_nAction, c.action) << c.name;
        EXPECT_EQ(npc.m_nDestX, kX + c.dx) << c.name;
        NpcSet.Remove(npc.m_nIndex);
    }
    KNpc& distant = Npc[AddNpcAt(kX, kY)];
    ASSERT_TRUE(distant.PlanJump(kX, kY + 1000));
    EXPECT_EQ(distant.m_nJumpFrames, 40) << "the reach is 40 steps of 12 pixels";
    EXPECT_EQ(distant.m_nDestY, kY + 480);
}

// The client's NPC covers a growing share of what is left of the 80 pixels: 1/4 of 80 is 20, 2/4
// of 60 is 30, and 3/4 of 30 is 22, giving 20, 50 and 72. A server NPC ignores these steps unless
// one crosses a region border: 500 + 20 passes 512, so it moves once and then stays.
TEST_F(NpcMoves, AKnockBackCarriesTheClientsNpcsAndTheServersOnlyOverABorder)
{
    struct Case
    {
        const char* name;
        int clientOnly;
        int x;
        std::vector<int> moved;   // pixels east of the start after each of the 4 frames
    } cases[] = {{"the client's NPC", 1, kX, {0, 20, 50, 72}},
                 {"the server's NPC", 0, kX, {0, 0, 0, 0}},
                 {"the server's NPC at a border", 0, 5632 + 500, {0, 20, 20, 20}}};
    for (const Case& c : cases)
    {
        KNpc& npc = Npc[AddNpcAt(c.x, kY)];
        npc.m_bClientOnly = c.clientOnly;
        // AddNpcAt counted the NPC as an occupant of its cell, but a client-only NPC is expected
        // to hold no count, so it is taken back by hand.
        if (c.clientOnly)
            SubWorld[0].m_Region[npc.m_RegionIndex].DecRef(npc.m_nCellX, npc.m_nCellY, 0);
        npc.m_nHeight = 40;
        npc.DoHurt(4, c.x + 80, kY);
        std::vector<int> moved, heights;
        for (int i = 0; i < 4; ++i)
        {
            Frames(1);
            moved.push_back(Pos(npc.m_nIndex).first - c.x);
            heights.push_back(npc.m_nHeight);
        }
        EXPECT_EQ(moved, c.moved) << c.name;
        // The starting height of 40 is brought down evenly over the 4 frames, 10 at a time,
        // whether or not the NPC moves sideways.
        EXPECT_EQ(heights, (std::vector<int>{30, 20, 10, 0})) << c.name;
        EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << c.name;
        EXPECT_EQ(Occupants(c.x + c.moved.back(), kY), 1 - c.clientOnly) << c.name;
        NpcSet.Remove(npc.m_nIndex);
    }
}

TEST_F(NpcMoves, APendingPositionIsTakenWhenItsRegionIsLoaded)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    const int middle = npc.m_RegionIndex;
    npc.m_nServerX = kX;
    npc.m_nServerY = kY;
    // The position is a region, a cell in it, and an offset inside the cell shifted left by 10
    // bits, so 5 << 10 means 5 pixels.
    npc.m_PendingPos = KNpcPendingPos{RegionId(12, 21), 3, 4, 5 << 10, 6 << 10, 0};
    npc.ApplyPendingPos();
    EXPECT_EQ(Pos(npc.m_nIndex), std::make_pair(12 * 512 + 3 * 32 + 5, 21 * 1024 + 4 * 32 + 6));
    // Slot 6 is the neighbour to the right.
    EXPECT_EQ(npc.m_RegionIndex, SubWorld[0].m_Region[middle].m_nConnectRegion[6]);
    EXPECT_EQ(npc.m_nRegionId, RegionId(12, 21));
    EXPECT_EQ(npc.m_PendingPos.nRegionId, 0) << "taken";
    EXPECT_EQ(npc.m_nServerX, 0) << "and the server's position with it";
    EXPECT_EQ(Occupants(kX, kY), 0);
    EXPECT_EQ(Occupants(12 * 512 + 3 * 32 + 5, 21 * 1024 + 4 * 32 + 6), 1);

    npc.m_PendingPos = KNpcPendingPos{RegionId(40, 40), 3, 4, 0, 0, 0};
    npc.ApplyPendingPos();
    // The pending position stays until its region can be found, so a later call can still take it.
    EXPECT_EQ(npc.m_PendingPos.nRegionId, RegionId(40, 40)) << "a region not loaded is kept";
    EXPECT_EQ(npc.m_nRegionId, RegionId(12, 21));

    // An NPC out of every region is put back by its pending position.
    SubWorld[0].m_Region[npc.m_RegionIndex].RemoveNpc(npc.m_nIndex);
    // RemoveNpc takes the NPC off the region's list and DecRef frees its cell. Both must be done
    // before the index is set to -1, since the index is what finds the region.
    SubWorld[0].m_Region[npc.m_RegionIndex].DecRef(npc.m_nCellX, npc.m_nCellY, 0);
    npc.m_RegionIndex = -1;
    npc.m_PendingPos = KNpcPendingPos{RegionId(11, 21), 2, 2, 0, 0, 0};
    npc.ApplyPendingPos();
    EXPECT_EQ(npc.m_RegionIndex, middle);
    EXPECT_EQ(npc.m_Node.m_Ref, 1);
    EXPECT_EQ(Occupants(5632 + 64, 21504 + 64), 1);
    npc.ApplyPendingPos();
    EXPECT_EQ(npc.m_RegionIndex, middle) << "without a pending position nothing moves";
    EXPECT_EQ(Occupants(5632 + 64, 21504 + 64), 1);
}

// The pending position is left alone for the first three frames of sitting and taken on the
// fourth. Of the 6 sit frames, numbered from 0, the last is 5, and the NPC stays on it.
TEST_F(NpcMoves, ASittingNpcTakesThePendingPositionBeforeItSits)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    npc.m_nSitFrames = 6;
    npc.m_PendingPos = KNpcPendingPos{RegionId(11, 21), 1, 1, 0, 0, 0};
    npc.DoSit();
    Frames(3);
    EXPECT_EQ(npc.m_PendingPos.nRegionId, RegionId(11, 21));
    Frames(1);
    EXPECT_EQ(npc.m_nActionFrame, 4);
    EXPECT_EQ(Pos(npc.m_nIndex), std::make_pair(5632 + 32, 21504 + 32));
    Frames(5);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_SIT);
    EXPECT_EQ(npc.m_nActionFrame, 5) << "the last frame is held";
}

TEST_F(NpcMoves, AHurtNpcGlidesToItsPendingPosition)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    npc.DoHurt(5, kX, kY);
    npc.m_PendingPos = KNpcPendingPos{RegionId(11, 21), 9, 12, 0, 0, 9};   // (kX + 88, kY)
    std::vector<int> xs;
    for (int i = 0; i < 5; ++i)
    {
        Frames(1);
        xs.push_back(Pos(npc.m_nIndex).first - kX);
    }
    // The 88 pixels are shared over the first four of the five frames, 22 each, so the NPC is in
    // place before the hurt ends and the pending position is cleared.
    EXPECT_EQ(xs, (std::vector<int>{22, 44, 66, 88, 88}));
    EXPECT_EQ(npc.m_PendingPos.nRegionId, 0);
}

TEST_F(NpcMoves, RemotePlayersRunToTheirServerPositionBeforeTheyStandOrSit)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY, kind_player)];
    // The server's position counts here while its sub-world is 1; the value 2 further down stands
    // for a different one.
    npc.m_nServerSubWorld = 1;
    npc.m_nServerX = kX + 40;
    npc.m_nServerY = kY;
    npc.DoWalk(kX + 100, kY);
    npc.DoStand();
    // DoStand does not stand yet: the walk goes on and a run command to the server's point, 40
    // pixels away, is left for later.
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_WALK);
    EXPECT_EQ(npc.m_nCommand, NPC_CMD_RUN);
    EXPECT_EQ(npc.m_nCommandParam[0], kX + 40);
    npc.m_nCommand = NPC_CMD_NONE;
    npc.DoSit();
    EXPECT_EQ(npc.m_nCommand, NPC_CMD_RUN);

    npc.m_nServerSubWorld = 2;
    npc.m_nCommand = NPC_CMD_NONE;
    npc.DoStand();
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "a position in another sub-world does not count";
    EXPECT_EQ(npc.GetServerPosDistance(), 0);
    int x, y;
    // Unlike GetServerPosDistance, this one gives the 40 pixels whatever the sub-world, and it
    // fills x and y with the NPC's own position, not the server's.
    EXPECT_EQ(npc.GetServerPosDistanceF(&x, &y), 40);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(kX, kY));
}

TEST_F(NpcMoves, DistancesBetweenNpcs)
{
    // The offsets 30 and 40 make a 3-4-5 triangle with a distance of 50. The third NPC, at 600, is
    // past the 512-pixel border, so its distance must be taken from map positions and not from
    // cells within a region.
    const int a = AddNpcAt(kX, kY), b = AddNpcAt(kX + 30, kY + 40), c = AddNpcAt(5632 + 600, kY);
    EXPECT_EQ(NpcSet.GetDistance(a, b), 50);
    EXPECT_EQ(g_GetDistanceSquared(a, b), 2500);
    EXPECT_EQ(NpcSet.GetDistance(a, c), 600 - 200) << "across a border";
    // -1 marks a distance that cannot be given, here for index 0 and below for NPCs in different
    // sub-worlds.
    EXPECT_EQ(NpcSet.GetDistance(a, 0), -1);
    Npc[c].m_nSubWorldIndex = 3;
    EXPECT_EQ(g_GetDistanceSquared(a, c), -1);
    Npc[c].m_nSubWorldIndex = 0;
    Npc[a].TurnToNpc(b);
    EXPECT_EQ(Npc[a].m_nDir, g_GetDirection64(kX, kY, kX + 30, kY + 40));
}

TEST_F(NpcMoves, ARandomWalkNeverEntersAnOccupiedCellNorLeavesTheMap)
{
    // The fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(28);
    for (int i = 0; i < 120; ++i)
        AddNpcAt(kMapX(random), kMapY(random));
    WalkAtRandom(random, 10000);
}

TEST_F(NpcWalls, AJumpLandsOnTheLastFreeStepBeforeAWall)
{
    // A wall across the middle region, 4 cells below the jumper's cell, and a second map whose wall
    // is right below it.
    const int wallRow = 32 + 12 + 4;
    // One character per cell: 3 regions of 32 cells make 96 rows and 3 of 16 make 48 columns. Row
    // 32 + 12 is the jumper's, in the middle region.
    std::vector<std::string> rows(96, std::string(48, '.')), close = rows;
    rows[wallRow] = std::string(48, '#');
    close[32 + 12 + 1] = std::string(48, '~');   // 28 pixels below the jumper
    AddMap(1, "Walled", 10, 20, 3, 3, rows);
    AddMap(2, "Close", 10, 20, 3, 3, close);
    Enter(1);
    const int x = kX, y = 21504 + 12 * 32 + 4;
    KNpc& npc = Npc[AddNpcAt(x, y)];
    ASSERT_TRUE(npc.PlanJump(x, y + 300));
    // Steps of 12 from y: the wall starts 4 * 32 - 4 = 124 pixels below, so step 10 (120) is the last free one.
    EXPECT_EQ(npc.m_nJumpFrames, 10);
    EXPECT_EQ(npc.m_nDestY, y + 120);
    npc.SetCommand(NPC_CMD_GOTO, x, y + 300, 0);
    // Ten frames for the jump's steps and one to spare.
    Frames(11);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(Pos(npc.m_nIndex), std::make_pair(x, y + 120));
    EXPECT_EQ(SubWorld[0].GetSceneBarrier(x, y + 120), 0);

    NpcSet.Remove(npc.m_nIndex);
    Enter(2);
    // Starting 16 pixels lower leaves 28 - 16 = 12 pixels to the wall, so the first jump step
    // already lands on it. PlanJump then has no free step to offer and the goto becomes a run.
    KNpc& blocked = Npc[AddNpcAt(x, y + 16)];
    EXPECT_FALSE(blocked.PlanJump(x, y + 300)) << "the wall is one step away";
    blocked.SetCommand(NPC_CMD_GOTO, x, y + 300, 0);
    blocked.ProcCommand(1);
    EXPECT_EQ(blocked.m_nAction, NPC_ACTION_RUN);
}

TEST_F(NpcWalls, ARandomWalkAmongWallsNeverEntersThem)
{
    std::mt19937 random(29);
    std::vector<std::string> rows(96, std::string(48, '.'));
    // Draws may hit the same cell twice, so there are at most 400 wall cells among the 4608.
    for (int i = 0; i < 400; ++i)
        rows[random() % 96][random() % 48] = random() % 2 ? '#' : '~';
    // Keeps the cell of (kX, kY) open: row (21888 - 20480) / 32 = 44, column (5832 - 5120) / 32 =
    // 22.
    rows[(kY - 20 * 1024) / 32][(kX - 10 * 512) / 32] = '.';
    AddMap(1, "Walled", 10, 20, 3, 3, rows);
    Enter(1);
    for (int i = 0; i < 40; ++i)
        AddNpcAt(kMapX(random), kMapY(random));
    WalkAtRandom(random, 10000);
}
}
