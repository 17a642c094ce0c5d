/*
 * Checks how an NPC's orders become actions and how those actions end. SetCommand takes, changes
 * or refuses an order and keeps it pending; ProcCommand turns the pending order into an action;
 * stepping the world runs both the orders and the actions frame by frame. Further tests cover
 * statuses, death and revival, confusion, the stall, chat bubbles and the stamina rules. Tests
 * with a table of cases reset the world before a case, so they must open the map again and place a
 * new NPC.
 */
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "Start/CoreFrameTime.h"
#include "FakeClock.h"
#include "World/KWorldMsgNode.h"
#include "MessageBuilder.h"
#include "NpcActionFixture.h"
#include "OutputCapture.h"
#include "Skill/KSkillManager.h"

namespace
{
class NpcActions : public NpcActionTest
{
protected:
    void SetUp() override
    {
        NpcActionTest::SetUp();
        OpenSmallMap();
    }
};

// One order given to a newly placed NPC. The set-up function runs after the placement and before
// SetCommand, whose return value is compared with accepted.
struct CommandCase
{
    const char* name;
    // True places the local player, false another NPC. The rules differ: an unfinished attack
    // blocks the player's walk but not another NPC's.
    bool local;
    std::function<void(KNpc&)> setUp;
    int code;
    bool accepted;
    // This may differ from the code given: a run by a tired NPC is accepted and kept as a walk.
    int stored;   // the pending command afterwards
};

TEST_F(NpcActions, CommandsAreTakenOrRefusedByTheRules)
{
    auto attacking = [](KNpc& npc) { npc.m_nAction = NPC_ACTION_ATTACK; npc.m_bActionDone = 0; };
    // Makes a set-up function for a given stamina. The inner lambda captures the number by value
    // because it is called after this one has returned.
    auto killingFight = [](int stamina) {
        return [stamina](KNpc& npc) { npc.m_btPKFight = 2; npc.m_nCurStamina = stamina; };
    };
    // The two kinds of fight differ in the stamina a run needs: 18 in the first and 8 in this one,
    // so the cases try 17 and 18, then 7 and 8.
    auto guildWar = [](int stamina) {
        return [stamina](KNpc& npc) { npc.m_btPKFight = 3; npc.m_nCurStamina = stamina; };
    };
    auto confused = [](KNpc& npc) { npc.m_ConfuseState.nTime = 5; };
    // A refused order leaves nothing pending, while a changed one still returns true. The last
    // confused case combines two rules: confusion alone refuses a run, but the tired run has
    // already become a walk, which a confused NPC may do.
    const CommandCase cases[] = {
        {"the player walks while attacking", true, attacking, NPC_CMD_WALK, false, NPC_CMD_NONE},
        {"another NPC takes a walk while attacking", false, attacking, NPC_CMD_WALK, true, NPC_CMD_WALK},
        {"the player walks between actions", true, [](KNpc&) {}, NPC_CMD_WALK, true, NPC_CMD_WALK},
        {"a run with 17 stamina in a killing fight", false, killingFight(17), NPC_CMD_RUN, true, NPC_CMD_WALK},
        {"a run with 18 stamina in a killing fight", false, killingFight(18), NPC_CMD_RUN, true, NPC_CMD_RUN},
        {"a run with 7 stamina in a guild war", false, guildWar(7), NPC_CMD_RUN, true, NPC_CMD_WALK},
        {"a run with 8 stamina in a guild war", false, guildWar(8), NPC_CMD_RUN, true, NPC_CMD_RUN},
        {"a run with 0 stamina out of those fights", false, [](KNpc& npc) { npc.m_nCurStamina = 0; }, NPC_CMD_RUN,
         true, NPC_CMD_RUN},
        {"a paralysed run", false, [](KNpc& npc) { npc.m_PalsyState.nTime = 1; }, NPC_CMD_RUN, true, NPC_CMD_WALK},
        {"a confused run", false, confused, NPC_CMD_RUN, false, NPC_CMD_NONE},
        {"a confused jump", false, confused, NPC_CMD_GOTO, false, NPC_CMD_NONE},
        {"a confused skill", false, confused, NPC_CMD_SKILL, false, NPC_CMD_NONE},
        {"a confused attack-run", false, confused, 18, false, NPC_CMD_NONE},
        {"a confused walk", false, confused, NPC_CMD_WALK, true, NPC_CMD_WALK},
        {"a confused sit", false, confused, NPC_CMD_SIT, true, NPC_CMD_SIT},
        {"a confused tired run is a walk", false,
         [](KNpc& npc) { npc.m_ConfuseState.nTime = 5; npc.m_btPKFight = 2; npc.m_nCurStamina = 0; }, NPC_CMD_RUN,
         true, NPC_CMD_WALK},
        {"an unknown code is kept", false, [](KNpc&) {}, 13, true, 13},
    };
    for (const CommandCase& c : cases)
    {
        // Statuses, stamina and pending orders of the case before must not reach this one.
        ResetWorld();
        OpenSmallMap();
        const int index = c.local ? PlacePlayer(kX, kY) : AddNpcAt(kX, kY);
        KNpc& npc = Npc[index];
        c.setUp(npc);
        EXPECT_EQ(npc.SetCommand(c.code, kX + 100, kY, 0), c.accepted) << c.name;
        EXPECT_EQ(npc.m_nCommand, c.stored) << c.name;
    }
}

TEST_F(NpcActions, ARemoteNpcKeepsASkillAtAnNpcUntilAnotherCommand)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    // An x of -1 means that the last value is the id of a target NPC. The order is kept as code,
    // skill, -1 and id.
    ASSERT_TRUE(npc.SetCommand(NPC_CMD_SKILL, 7, -1, 42));
    EXPECT_EQ(npc.m_DeferredCmd[0], NPC_CMD_SKILL);
    EXPECT_EQ(npc.m_DeferredCmd[1], 7);
    EXPECT_EQ(npc.m_DeferredCmd[2], -1);
    EXPECT_EQ(npc.m_DeferredCmd[3], 42);
    ASSERT_TRUE(npc.SetCommand(NPC_CMD_SKILL, 7, 100, 200)) << "a skill at a point";
    // A zero code in the first element marks that no skill is kept.
    EXPECT_EQ(npc.m_DeferredCmd[0], 0);
    // Kept once more, so that the walk after it is what clears it.
    npc.SetCommand(NPC_CMD_SKILL, 7, -1, 42);
    npc.SetCommand(NPC_CMD_WALK, kX, kY, 0);
    EXPECT_EQ(npc.m_DeferredCmd[0], 0);
}

TEST_F(NpcActions, APendingRightHandSkillOfThePlayerIsNotReplaced)
{
    // LRSkill tells the hands apart, 1 for left and 2 for right. Only the left-hand skill has an
    // attack radius, which is checked further down.
    WriteGameFile("\\settings\\Skills.txt", "SkillName\tSkillId\tSkillStyle\tAttrib\tLRSkill\tAttackRadius\r\n"
                                            "left\t1\t0\t0\t1\t80\r\n"
                                            "right\t2\t0\t0\t2\t\r\n");
    ASSERT_TRUE(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"));
    // Init has to follow the load, as it builds the skills from the table.
    ASSERT_EQ(g_SkillManager.Init(), 1);
    KNpc& player = Npc[PlacePlayer(kX, kY)];
    ASSERT_TRUE(player.SetCommand(NPC_CMD_SKILL, 1, kX, kY));
    EXPECT_TRUE(player.SetCommand(NPC_CMD_SKILL, 2, kX, kY)) << "a left-hand skill is replaced";
    // The right-hand skill is still pending because no frame has run, so the walk is refused and
    // skill 2 stays in the first parameter.
    EXPECT_FALSE(player.SetCommand(NPC_CMD_WALK, kX, kY, 0));
    EXPECT_EQ(player.m_nCommandParam[0], 2);

    player.m_SkillList.m_Skills[3] = KSkillListEntry{};
    player.m_SkillList.m_Skills[3].nSkillId = 1;
    player.m_SkillList.m_Skills[3].btLevel = player.m_SkillList.m_Skills[3].btCurrentLevel = 1;
    // The argument is a slot of the skill list, not a skill id: slot 3 holds skill 1, whose row
    // gives the radius 80.
    EXPECT_TRUE(player.SetActiveSkill(3));
    EXPECT_EQ(player.m_nActiveSkill, 1);
    EXPECT_EQ(player.m_nAttackRadius, 80);
    EXPECT_FALSE(player.SetActiveSkill(4)) << "an empty slot";
    EXPECT_FALSE(player.SetActiveSkill(80));
    // The table and the manager are global and outlive the test. Clearing the table and running
    // Init again keeps these two skills from later tests.
    g_OrdinSkillsSetting.Clear();
    g_SkillManager.Init();
}

// One pending order and what a single ProcCommand makes of it. The order is written straight into
// the NPC, so SetCommand's rules play no part.
struct ProcCase
{
    const char* name;
    bool local;
    std::function<void(KNpc&)> setUp;
    // The first parameter is the target's x for a move and the number of frames for a hurt. The
    // second is kY and the third 0 in the whole table.
    int code, p1;
    int action;    // afterwards
    int pending;   // the command left
};

TEST_F(NpcActions, PendingCommandsBecomeActionsAtTheNextStep)
{
    auto hurt = [](KNpc& npc) { npc.DoHurt(10, 0, 0); };
    // The server's place is 300 map units away here and 30 in the set-up below. From far off the
    // sit is not begun, and a run is left pending instead; from near by the NPC sits at once.
    auto farFromServer = [](KNpc& npc) {
        npc.m_nKind = kind_player;
        npc.m_nServerSubWorld = 1;
        npc.m_nServerX = kX + 300;
        npc.m_nServerY = kY;
    };
    auto nearServer = [](KNpc& npc) {
        npc.m_nKind = kind_player;
        npc.m_nServerSubWorld = 1;
        npc.m_nServerX = kX + 30;
        npc.m_nServerY = kY;
    };
    // A pending value of none means that the order was used up, even where it had no effect, as
    // with a walk while hurt. Only a paused NPC keeps the order it was given. The hurts of 71 and
    // 72 frames stand on either side of the longest one allowed.
    const ProcCase cases[] = {
        {"a walk between actions", false, [](KNpc&) {}, NPC_CMD_WALK, kX + 100, NPC_ACTION_WALK, NPC_CMD_NONE},
        {"a run between actions", false, [](KNpc&) {}, NPC_CMD_RUN, kX + 100, NPC_ACTION_RUN, NPC_CMD_NONE},
        {"a walk while hurt is dropped", false, hurt, NPC_CMD_WALK, kX + 100, NPC_ACTION_HURT, NPC_CMD_NONE},
        {"a confused NPC walks even while hurt", false,
         [](KNpc& npc) { npc.DoHurt(10, 0, 0); npc.m_ConfuseState.nTime = 9; }, NPC_CMD_RUN, kX + 100,
         NPC_ACTION_WALK, NPC_CMD_NONE},
        {"a hurt of 71 frames", false, [](KNpc&) {}, NPC_CMD_HURT, 71, NPC_ACTION_HURT, NPC_CMD_NONE},
        {"a hurt of 72 frames is a stand", false, [](KNpc& npc) { npc.m_nAction = NPC_ACTION_WALK; },
         NPC_CMD_HURT, 72, NPC_ACTION_STAND, NPC_CMD_NONE},
        {"a hurt while hurt", false, hurt, NPC_CMD_HURT, 20, NPC_ACTION_HURT, NPC_CMD_NONE},
        {"a revival while dying", false, [](KNpc& npc) { npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0); },
         NPC_CMD_REVIVE, 0, NPC_ACTION_STAND, NPC_CMD_NONE},
        {"a sit", false, [](KNpc&) {}, NPC_CMD_SIT, 0, NPC_ACTION_SIT, NPC_CMD_NONE},
        {"a sit while hurt is dropped", false, hurt, NPC_CMD_SIT, 0, NPC_ACTION_HURT, NPC_CMD_NONE},
        {"a remote player's sit far from its server place", false, farFromServer, NPC_CMD_SIT, 0,
         NPC_ACTION_STAND, NPC_CMD_RUN},
        {"a remote player's sit near its server place", false, nearServer, NPC_CMD_SIT, 0, NPC_ACTION_SIT,
         NPC_CMD_NONE},
        {"command 12", false, [](KNpc&) {}, NPC_CMD_SPECIAL12, 0, NPC_ACTION_SPECIAL12, NPC_CMD_NONE},
        {"command 6 does nothing", false, [](KNpc&) {}, 6, 0, NPC_ACTION_STAND, NPC_CMD_NONE},
        {"command 20 does nothing", false, [](KNpc&) {}, 20, 0, NPC_ACTION_STAND, NPC_CMD_NONE},
        {"a stand while walking", false, [](KNpc& npc) { npc.DoWalk(kX + 100, kY); }, NPC_CMD_STAND, 0,
         NPC_ACTION_STAND, NPC_CMD_NONE},
        {"a paused NPC keeps its command", false, [](KNpc& npc) { npc.m_bPaused = 1; }, NPC_CMD_WALK, kX + 100,
         NPC_ACTION_STAND, NPC_CMD_WALK},
    };
    for (const ProcCase& c : cases)
    {
        ResetWorld();
        OpenSmallMap();
        KNpc& npc = Npc[c.local ? PlacePlayer(kX, kY) : AddNpcAt(kX, kY)];
        c.setUp(npc);
        // Going through SetCommand would spoil some cases: it refuses a confused NPC's run, which
        // here has to arrive and turn into a walk.
        npc.m_nCommand = c.code;
        npc.m_nCommandParam[0] = c.p1;
        npc.m_nCommandParam[1] = kY;
        npc.m_nCommandParam[2] = 0;
        // The flag passed is the NPC's own, as the set-up left it, so a hurt begun there counts as
        // unfinished.
        npc.ProcCommand(npc.m_bActionDone);
        EXPECT_EQ(npc.m_nAction, c.action) << c.name;
        EXPECT_EQ(npc.m_nCommand, c.pending) << c.name;
    }
}

TEST_F(NpcActions, AHurtLastsItsFramesAndThenStands)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    // The hurt remembers the height at which it began, and a value other than zero makes that
    // visible.
    npc.m_nHeight = 40;
    // Zero frames are asked for, and the hurt still lasts one.
    ASSERT_TRUE(npc.SetCommand(NPC_CMD_HURT, 0, kX, kY));
    npc.ProcCommand(1);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_HURT);
    EXPECT_EQ(npc.m_nActionFrames, 1) << "at least one frame";
    EXPECT_EQ(npc.m_nSprAction, 7);
    EXPECT_EQ(npc.m_bActionDone, 0);
    EXPECT_EQ(npc.m_HurtFrom.nStartHeight, 40);
    // Called directly, without a world step, to run just the one frame of the hurt.
    npc.ProcessAction();
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "that one frame is over";
    EXPECT_EQ(npc.m_bActionDone, 1);

    npc.SetCommand(NPC_CMD_HURT, 3, kX, kY);
    // The step that takes the order also counts as the first of the three frames, so two more end
    // the hurt.
    Frames(1);
    EXPECT_EQ(npc.m_bActionDone, 0);
    Frames(2);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);
}

TEST_F(NpcActions, ThePlayersOrdersWaitWhileItActsAndAreDroppedWhileItStands)
{
    KNpc& player = Npc[PlacePlayer(kX, kY)];
    // Five frames in all: one step to begin, during which the refusal is tried, and four more
    // until the player stands.
    ASSERT_TRUE(player.SetCommand(NPC_CMD_HURT, 5, kX, kY));
    Frames(1);
    EXPECT_FALSE(player.SetCommand(NPC_CMD_WALK, kX + 100, kY, 0)) << "hurt";
    Frames(4);
    ASSERT_EQ(player.m_nAction, NPC_ACTION_STAND);
    EXPECT_TRUE(player.SetCommand(NPC_CMD_WALK, kX + 100, kY, 0));

    // A walk that reaches a standing player whose done flag was cleared sets it and goes.
    player.m_bActionDone = 0;
    // The walk accepted above is still pending. It is used up here to set the flag, and the player
    // stays standing.
    player.ProcCommand(0);
    EXPECT_EQ(player.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(player.m_bActionDone, 1);
    EXPECT_EQ(player.m_nCommand, NPC_CMD_NONE);
}

TEST_F(NpcActions, AFrozenNpcActsOnEveryOtherFrameAndAStunnedOneNotAtAll)
{
    struct Case
    {
        const char* name;
        // A pointer to member picks the status to set on the NPC, and null leaves it free of any.
        KNpcStatus KNpc::*status;
        int framesActed;   // of 10
    } cases[] = {{"free", nullptr, 10}, {"frozen", &KNpc::m_FrozenState, 5}, {"stunned", &KNpc::m_StunState, 0}};
    for (const Case& c : cases)
    {
        ResetWorld();
        OpenSmallMap();
        KNpc& npc = Npc[AddNpcAt(kX, kY)];
        // More frames than the test runs, so the frame number does not start over and equals the
        // number of frames acted.
        npc.m_nStandFrames = 100;
        npc.DoStand();
        // Long enough to outlast the ten frames.
        if (c.status)
            (npc.*c.status).nTime = 1000;
        const int loop = npc.m_nLoop;
        Frames(10);
        EXPECT_EQ(npc.m_nActionFrame, c.framesActed) << c.name;
        // The loop counter goes on even for a stunned NPC that does not act. It is compared by
        // difference, since its starting value is not fixed here.
        EXPECT_EQ(npc.m_nLoop - loop, 10) << c.name;
    }
}

TEST_F(NpcActions, StatusesShowOnTheAppearance)
{
    struct Case
    {
        const char* name;
        KNpcStatus KNpc::*status;
        int colour;
    } cases[] = {{"nothing", nullptr, 0},
                 {"poisoned", &KNpc::m_PoisonState, 1},
                 {"slowed", &KNpc::m_SlowState, 2},
                 {"tinted", &KNpc::m_TintState, 3},
                 {"hidden", &KNpc::m_HideState, 0}};
    for (const Case& c : cases)
    {
        ResetWorld();
        OpenSmallMap();
        KNpc& npc = Npc[AddNpcAt(kX, kY)];
        // The hidden NPC is poisoned as well, so its colour 0 shows that hiding wins over the
        // poison's 1.
        npc.m_PoisonState.nTime = c.status == &KNpc::m_HideState ? 5 : 0;
        if (c.status)
            (npc.*c.status).nTime = 5;
        // No case expects 9, so a frame that failed to write the colour would be noticed, also
        // where 0 is expected.
        npc.m_Res.m_nColorIndex = 9;
        Frames(1);
        EXPECT_EQ(npc.m_Res.m_nColorIndex, c.colour) << c.name;
    }
}

TEST_F(NpcActions, AnOrdinaryDeathEndsInOneRemovalMessage)
{
    // Ordinary and dialog NPCs end dead and ask for their removal. A partner stays in the death
    // action with its done flag set, and a player ends dead; neither sends a message.
    struct Case
    {
        const char* name;
        int kind;
        int action;   // when the death frames are over
        int done;
        int messages;
    } cases[] = {{"ordinary", kind_normal, NPC_ACTION_DEAD, 0, 1},
                 {"dialog", kind_dialoger, NPC_ACTION_DEAD, 0, 1},
                 {"partner", kind_partner, NPC_ACTION_DEATH, 1, 0},
                 {"player", kind_player, NPC_ACTION_DEAD, 0, 0}};
    for (const Case& c : cases)
    {
        ResetWorld();
        OpenSmallMap();
        const int index = AddNpcAt(kX, kY, c.kind);
        KNpc& npc = Npc[index];
        // The frames count from 0, so the last of the five is 4, and it must still be 4 long after
        // the death is over.
        npc.m_nDeathFrames = 5;
        npc.m_nHeight = 30;
        // Height and slowness are set beforehand so that the death can be seen to reset both.
        npc.m_SlowState.nTime = 9;
        npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
        EXPECT_EQ(npc.m_nAction, NPC_ACTION_DEATH) << c.name;
        EXPECT_EQ(npc.m_nSprAction, 8) << c.name;
        EXPECT_EQ(npc.m_nHeight, 0) << c.name;
        EXPECT_EQ(npc.m_SlowState.nTime, 0) << c.name;
        // Well beyond the five frames, so a removal message sent again on later frames would raise
        // the count.
        Frames(20);
        EXPECT_EQ(npc.m_nAction, c.action) << c.name;
        EXPECT_EQ(npc.m_bActionDone, c.done) << c.name;
        EXPECT_EQ(npc.m_nActionFrame, 4) << c.name << ": the last frame is held";
        EXPECT_EQ(SubWorld[0].m_WorldMessage.GetNodeCount(), unsigned(c.messages)) << c.name;
        KWorldMsgNode msg(0, 0, 0, 0);
        if (c.messages)
        {
            // Peek leaves the message in the queue, where the message loop below still has to find
            // it.
            ASSERT_TRUE(SubWorld[0].m_WorldMessage.Peek(&msg, 0));
            EXPECT_EQ(msg.m_dwMsgType, unsigned(WORLDMSG_NPC_REMOVE));
            EXPECT_EQ(msg.m_nParam[0], index);
        }
        // The frames only queue the removal; this call carries it out. The reference to the NPC
        // stays usable because it refers to a slot of the global array, whose index becomes 0.
        SubWorld[0].MessageLoop();
        EXPECT_EQ(npc.m_nIndex == 0, c.messages == 1) << c.name << ": the message frees the slot";
    }
}

TEST_F(NpcActions, TheServerRevivesAndStandsNpcs)
{
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    EXPECT_EQ(npc.m_nActionFrame, 0);
    // For an NPC that is dying, the server's DEAD action works as a revival: it stands again,
    // ready for orders.
    npc.ApplyServerAction(NPC_ACTION_DEAD, 0, 0, 0);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);
    npc.ApplyServerAction(NPC_ACTION_HURT, 4, kX, kY);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_HURT);
    npc.ApplyServerAction(NPC_ACTION_STAND, 0, 0, 0);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);

    // The player's own body out of a fight keeps one life point instead.
    KNpc& player = Npc[PlacePlayer(kX + 100, kY)];
    // A life other than 1 beforehand shows that the refused death sets it.
    player.m_nCurLife = 50;
    player.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    EXPECT_EQ(player.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(player.m_nCurLife, 1);
    player.m_nFightMode = 1;
    // The player selects itself, so its own death is enough to show that a selection of the dying
    // NPC is dropped.
    player.m_nTargetIndex = player.m_nIndex;
    player.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    EXPECT_EQ(player.m_nAction, NPC_ACTION_DEATH);
    EXPECT_EQ(player.m_nTargetIndex, 0) << "its selection of the dying NPC goes";
}

TEST_F(NpcActions, AConfusedPlayerStaggersAndTakesNoOrdersUntilItEnds)
{
    tq::FakeClock<&g_pfnFrameClock> clock(777);
    KNpc& player = Npc[PlacePlayer(kX, kY)];
    player.m_ConfuseState.nTime = 3;
    // Divisible by 10, the loop value at which a confused player is sent off in a new direction.
    g_SubWorldSet.m_nLoop = 20;
    Frames(1);
    EXPECT_EQ(player.m_nAction, NPC_ACTION_WALK) << "a stagger at a loop divisible by 10";
    // The direction varies, so only its bounds are checked: at most 99 either way on both axes.
    const int dx = player.m_nDestX - kX, dy = player.m_nDestY - kY;
    EXPECT_LE(std::abs(dx), 99);
    EXPECT_LE(std::abs(dy), 99);
    EXPECT_EQ(player.m_bActionDone, 0);
    EXPECT_EQ(player.m_ConfuseState.nTime, 2);

    // Not divisible by 10. The frame takes the confusion from 2 to 1, so the order after it is
    // still refused.
    g_SubWorldSet.m_nLoop = 21;
    Frames(1);
    EXPECT_FALSE(player.SetCommand(NPC_CMD_WALK, kX, kY + 50, 0)) << "its own order";
    // The last point of confusion runs out here, and the done flag is set so that orders are taken
    // again.
    Frames(1);
    EXPECT_EQ(player.m_ConfuseState.nTime, 0);
    EXPECT_EQ(player.m_bActionDone, 1) << "the confusion is over";
    EXPECT_TRUE(player.SetCommand(NPC_CMD_STAND, 0, 0, 0));
}

TEST_F(NpcActions, ThePlayerWithAStallSitsAndSaysSo)
{
    KNpc& player = Npc[PlacePlayer(kX, kY)];
    player.m_bStall = 1;
    Frames(1);
    EXPECT_EQ(player.m_nAction, NPC_ACTION_SIT);
    EXPECT_EQ(player.m_nSprAction, 12);
    ASSERT_EQ(m_Link.Sent().size(), 1u);
    // Sitting down by itself, the player reports it to the server with a single byte of 1.
    EXPECT_EQ(m_Link.Sent()[0], tq::MessageBuilder(c2s_npcsit).U8(1).Bytes());
    // The stall flag is still set, but a player that already sits must not report it again.
    Frames(1);
    EXPECT_EQ(m_Link.Sent().size(), 1u) << "once";
}

TEST_F(NpcActions, AnOldChatBubbleIsCleared)
{
    tq::FakeClock<&g_pfnFrameClock> clock(100000);
    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    std::strcpy(npc.m_szChat, "xin chao");
    // The length is kept beside the text and must agree with it: "xin chao" has 8 characters. Both
    // are emptied together.
    npc.m_nChatLen = 8;
    npc.m_dwChatTime = 100000 - 15000;
    // The frame works with a stored time, so this is needed after the clock is set and again after
    // it moves.
    g_UpdateFrameTime();
    Frames(1);
    EXPECT_EQ(npc.m_nChatLen, 8) << "15000 ms old";
    // One millisecond more makes the bubble 15001 ms old, just past the limit.
    clock.Advance(1);
    g_UpdateFrameTime();
    Frames(1);
    EXPECT_EQ(npc.m_nChatLen, 0);
    EXPECT_STREQ(npc.m_szChat, "");
}

TEST_F(NpcActions, APlayerWithoutARegionSaysSoEachFrame)
{
    KNpc& player = Npc[PlacePlayer(kX, kY)];
    std::strcpy(player.m_szName, "Lan");
    player.m_RegionIndex = -1;
    OutputCapture out(1);
    // Called directly because the world steps the NPCs through their regions and would not reach
    // one that has none.
    EXPECT_FALSE(player.ProcessNpcState());
    EXPECT_EQ(out.Text(), "[ERROR!] ProcessNpcState invalid m_RegionIndex: -1 - Lan\n");
}
}

namespace
{
TEST_F(NpcActions, TheStaminaRulesComeFromTheirFile)
{
    // A mark that differs from the default, so a load that finds no file can be seen to leave the
    // rules untouched.
    g_PlayerSet.m_Stamina.nKillRunSub = 0;
    EXPECT_EQ(g_PlayerSet.LoadStaminaRules(), 0) << "no file";
    EXPECT_EQ(g_PlayerSet.m_Stamina.nKillRunSub, 0) << "nothing read";
    // Only two of the keys are given, so the others show what happens to a rule the file does not
    // name.
    WriteGameFile("\\settings\\npc\\player\\stamina.ini", "[stamina]\r\nKillRunSub=30\r\nSitAdd=4\r\n");
    ASSERT_EQ(g_PlayerSet.LoadStaminaRules(), 1);
    const KStaminaRules& rules = g_PlayerSet.m_Stamina;
    EXPECT_EQ(rules.nKillRunSub, 30);
    EXPECT_EQ(rules.nSitAdd, 4);
    EXPECT_EQ(rules.nTongWarRunSub, 8) << "a missing key keeps its default";
    EXPECT_EQ(rules.nNormalAdd, 1);

    KNpc& npc = Npc[AddNpcAt(kX, kY)];
    npc.m_btPKFight = 2;
    // Enough for a run under the default of 18 but not under the file's 30, so the walk proves
    // that SetCommand uses the loaded rule.
    npc.m_nCurStamina = 20;
    npc.SetCommand(NPC_CMD_RUN, kX, kY + 100, 0);
    EXPECT_EQ(npc.m_nCommand, NPC_CMD_WALK) << "below the file's 30";
}
}
