/*
 * Drives the player's mouse handling and the pending target it leads to, and compares the messages
 * sent to the server. ProcessMouse turns a screen point into a map point, picks the NPC or object
 * there and sets the cursor; clicks then walk, drop, cast or set a target. g_NpcAI.ResumeTarget
 * works on the stored target: it walks closer, casts, talks or gives the target up. The fixture
 * supplies the scene, two skills and a box template. Sent() collects messages until ClearSent, so
 * tests with several steps clear it or check the last entry.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "Start/CoreKeyState.h"
#include "FakeKeyState.h"
#include "Object/KObjSet.h"
#include "Npc/KNpcAI.h"
#include "ObjectTemplates.h"
#include "PlayerWorldFixture.h"
#include "Skill/KSkillManager.h"
#include "Start/CoreSettings.h"

namespace
{
using tq::MessageBuilder;

enum
{
    // These are the values of the Windows mouse messages for move, left down, left up and right
    // down. windows.h already defines WM_MOVE as a different message, so the trailing underscore
    // is needed.
    WM_MOVE_ = 0x200,
    WM_LDOWN = 0x201,
    WM_LUP = 0x202,
    WM_RDOWN = 0x204,
    SKILL_STRIKE = 1,      // an enemy-target skill of radius 300
    SKILL_THROW = 2,       // a skill that may target objects, radius 600
    T_BOX = 2,
};

int Point(int x, int y)
{
    // Packs a mouse position as in the lParam of a mouse message: x in the low 16 bits, y above.
    // Point(400, 300) is 300 * 65536 + 400 = 19661200. A negative x would overwrite the y half.
    return x | y << 16;
}

// The mouse and the pending target over the small map's scene, with the player in fight mode,
// two skills learned and a box template for world objects.
class PlayerMouse : public PlayerWorldTest
{
protected:
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        OpenScene();
        KNpc& me = Npc[m_nNpc];
        // The player's camp decides who is an enemy in these tests: a figure of camp_evil is one,
        // a figure of camp_justice is an ally.
        me.m_nCurCamp = camp_justice;
        me.m_nFightMode = 1;
        me.m_bActionDone = 1;
        me.m_fWalkSpeed = 5;
        me.m_fRunSpeed = 10;
        me.m_nAction = NPC_ACTION_STAND;
        WriteGameFile("\\settings\\Skills.txt", "SkillId\tSkillName\tSkillStyle\tTargetEnemy\tTargetObj\tAttackRadius\r\n"
                                               "1\tStrike\t0\t1\t0\t300\r\n2\tThrow\t0\t0\t1\t600\r\n");
        // The order is table, manager, learned skills, so that ids 1 and 2 are known by the time
        // they are learned.
        ASSERT_TRUE(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"));
        g_SkillManager.Init();
        ASSERT_TRUE(me.m_SkillList.Add(SKILL_STRIKE, 1, 0, 0));
        ASSERT_TRUE(me.m_SkillList.Add(SKILL_THROW, 1, 0, 0));
        std::map<int, ObjRow> templates;
        templates[T_BOX] = Template("Box", "Box", "", 1, 1, 1);
        templates[T_BOX][9] = "60";
        WriteGameFile("\\settings\\obj\\ObjData.txt", ObjTable(templates));
        WriteGameFile("\\settings\\obj\\MoneyObj.txt", "Money\tObject\r\n1\t4\r\n");
        ASSERT_EQ(g_ObjSet.Init(), 1);
    }
    void TearDown() override
    {
        // Undoes the loading in SetUp. The table and the manager are global and would otherwise
        // carry the two skills into later tests.
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        PlayerWorldTest::TearDown();
    }

    int AddFigure(int x, int y, int kind, int camp)
    {
        // The server id comes from x alone: 5890 % 97 is 70, which gives 570. Two figures with the
        // same x would share an id, so a test has to remove the first before it adds another
        // there.
        const int n = AddServerNpc(x, y, static_cast<std::uint32_t>(500 + x % 97), kind);
        Npc[n].m_nCurCamp = camp;
        Npc[n].m_nCurLifeMax = Npc[n].m_nCurLife = 100;
        return n;
    }
    static std::string Walk(int x, int y) { return MessageBuilder(75).I32(x).I32(y).Bytes(); }

    // Stands behind g_pfnAsyncKeyState, so Ctrl is down when a test presses it and not when
    // someone holds the real key.
    tq::FakeKeyState<&g_pfnAsyncKeyState> m_Keys;
};

TEST_F(PlayerMouse, TheCursorFollowsWhatLiesUnderTheMouse)
{
    // Screen (400, 300) is the map point (5888, 22016).
    struct Case
    {
        const char* what;
        int kind, camp, stall;
        bool ctrl;
        int cursor;
    } cases[] = {
        {"nothing", -1, 0, 0, false, 0},
        {"a dialog NPC", kind_dialoger, camp_justice, 0, false, 2},
        {"an enemy", kind_normal, camp_evil, 0, false, 1},
        {"an ally", kind_normal, camp_justice, 0, false, 0},
        {"a stall keeper", kind_player, camp_justice, 1, false, 0},
        {"a stall keeper with Ctrl", kind_player, camp_justice, 1, true, 11},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so Cursors() holds just the cursor of this move.
        m_Callback.Clear();
        // A kind of -1 means no figure, and n = 0 is then also the expected selection. The
        // figure's point is 34 map units below the mouse point, which still counts as under the
        // mouse.
        const int n = c.kind < 0 ? 0 : AddFigure(5890, 22050, c.kind, c.camp);
        if (n)
            Npc[n].m_bStall = c.stall;
        if (c.ctrl)
            m_Keys.Press(VK_CONTROL);
        Me().ProcessMouse(WM_MOVE_, 0, Point(400, 300));
        EXPECT_EQ(Cursors(), std::vector<int>{c.cursor}) << c.what;
        EXPECT_EQ(Me().m_nSelectedNpc, n) << c.what;
        // Key and figure are taken back before the next case; a figure left behind would lie under
        // the mouse for the cases after it.
        m_Keys.Lift(VK_CONTROL);
        if (n)
            NpcSet.Remove(n);
    }
}

TEST_F(PlayerMouse, AnObjectUnderTheMouseSetsItsCursor)
{
    const int box = g_ObjSet.AddClientObject(1500, T_BOX, -1, -1, 0, 5890, 22030, KClientObjInfo{});
    ASSERT_GT(box, 0);
    Me().ProcessMouse(WM_MOVE_, 0, Point(400, 300));
    EXPECT_EQ(Me().m_nSelectedObj, box);
    EXPECT_TRUE(Cursors().empty()) << "a box keeps the cursor it has";
    // Same object, same mouse point: the kind alone makes the difference between no cursor change
    // and cursor 3.
    Object[box].m_nKind = Obj_Kind_Item;
    Me().ProcessMouse(WM_MOVE_, 0, Point(400, 300));
    EXPECT_EQ(Cursors(), std::vector<int>{3});
}

TEST_F(PlayerMouse, ALeftClickOnTheGroundWalksThereOncePerFiveFrames)
{
    Me().ProcessMouse(WM_LDOWN, MK_LBUTTON, Point(400, 250));
    // One pixel across is one map unit and one pixel down is two: 50 pixels above (400, 300) gives
    // 22016 - 100 = 21916, and x stays 5888.
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk(5888, 21916)});
    EXPECT_EQ(Me().m_bLeftHeld, 1);
    Me().ProcessMouse(WM_LUP, 0, Point(400, 250));
    // The clock moves on by 500 but a single frame passes, and the next click is still refused:
    // the limit counts calls of Activate, not time.
    m_Clock.Advance(500);
    Me().Activate();
    Me().ProcessMouse(WM_LDOWN, MK_LBUTTON, Point(410, 250));
    EXPECT_EQ(Sent().size(), 1u) << "a second click within five frames gives no second move";
    // Four more frames make five, and the next move is let through. The drag ends 20 pixels to the
    // right of 400, which gives 5888 + 20 = 5908.
    for (int i = 0; i < 4; ++i)
        Me().Activate();
    Me().ProcessMouse(WM_MOVE_, MK_LBUTTON, Point(420, 250));
    EXPECT_EQ(Sent().back(), Walk(5908, 21916)) << "dragging with the button held walks on";
}

TEST_F(PlayerMouse, AClickWithAnItemInTheHandDropsIt)
{
    const int junk = MakeItem(item_equip, 0);
    // The hand comes before the ground: the same click that walks with an empty hand now sends
    // message 95, without a body, and no walk.
    ASSERT_TRUE(List().Add(junk, IP_HAND, 0, 0));
    Me().ProcessMouse(WM_LDOWN, MK_LBUTTON, Point(400, 250));
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(95).Bytes()});
}

TEST_F(PlayerMouse, ALeftClickOnAnEnemyMakesItTheTargetAndLettingGoHandsItToAutomaticPlay)
{
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    // Button down stores the enemy as the NPC's target; button up passes it on as the kept target
    // of automatic play and ends the hold.
    Me().ProcessMouse(WM_LDOWN, MK_LBUTTON, Point(400, 300));
    EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, enemy);
    Me().ProcessMouse(WM_LUP, 0, Point(400, 300));
    EXPECT_EQ(Me().m_cAutoPlay.m_Work.nKeptTarget, enemy);
    EXPECT_EQ(Me().m_bLeftHeld, 0);
}

TEST_F(PlayerMouse, TheRightButtonUsesItsSkillOnTheEnemyInReach)
{
    Me().m_nRightSkill = SKILL_STRIKE;
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    Me().ProcessMouse(WM_RDOWN, MK_RBUTTON, Point(400, 300));
    ASSERT_EQ(Sent().size(), 1u);
    // After the skill come -1 and the server id, which is how a cast at a figure differs from one
    // at a point. The last pair is the player's own position.
    EXPECT_EQ(Sent()[0], MessageBuilder(77)
                             .I32(SKILL_STRIKE)
                             .I32(-1)
                             .U32(Npc[enemy].m_dwServerId)
                             .I32(-1)
                             .I32(-1)
                             .I32(kPlayerX)
                             .I32(kPlayerY)
                             .Bytes());
    EXPECT_EQ(Npc[m_nNpc].m_nCommand, NPC_CMD_SKILL);
    EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, 0) << "the cast clears the target";
}

TEST_F(PlayerMouse, ASkillAimedAtAnObjectIsCastAtTheObjectsPoint)
{
    Me().m_nRightSkill = SKILL_THROW;
    const int box = g_ObjSet.AddClientObject(1500, T_BOX, -1, -1, 0, 5890, 22030, KClientObjInfo{});
    ASSERT_GT(box, 0);
    int x, y;
    // The skill is aimed at the object's own position and not at the mouse point, (5888, 22016).
    // Both numbers then go out as map coordinates, where a cast at a figure has -1 and a server
    // id.
    Object[box].GetMapPos(&x, &y);
    Me().ProcessMouse(WM_RDOWN, MK_RBUTTON, Point(400, 300));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0],
              MessageBuilder(77).I32(SKILL_THROW).I32(x).I32(y).I32(-1).I32(-1).I32(kPlayerX).I32(kPlayerY).Bytes());
    EXPECT_EQ(Me().m_nSelectedObj, box);
}

// ---- The pending target ----

using PendingTarget = PlayerMouse;

// PendingTarget is another name for the PlayerMouse fixture: the set-up is the same, but the tests
// are listed under a suite of their own.
TEST_F(PendingTarget, ADialogNpcOpensTheDialogOnceThePlayerStands)
{
    const int trader = AddFigure(kPlayerX, kPlayerY - 99, kind_dialoger, camp_justice);
    Npc[m_nNpc].m_nTargetIndex = trader;
    Npc[m_nNpc].m_nAction = NPC_ACTION_RUN;
    // A running player is first stopped by a walk to its own position, and the target is kept. The
    // second call finds the player standing, sends the trader's server id and clears the target,
    // so the dialog is not asked for again.
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk(kPlayerX, kPlayerY)}) << "stopped where it stands";
    EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, trader);
    m_Link.ClearSent();
    Npc[m_nNpc].m_nAction = NPC_ACTION_STAND;
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(103).U32(Npc[trader].m_dwServerId).Bytes()});
    EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, 0);
}

TEST_F(PendingTarget, AnEnemyOutOfReachIsWalkedToAndAttackedInReach)
{
    // Making Strike the active skill sets the attack radius to 300, the distance that splits this
    // test: 400 is out of reach and 250 is within.
    Npc[m_nNpc].SetActiveSkill(Npc[m_nNpc].m_SkillList.FindSkill(SKILL_STRIKE));
    ASSERT_EQ(Npc[m_nNpc].m_nAttackRadius, 300);
    const int enemy = AddFigure(kPlayerX, kPlayerY - 400, kind_normal, camp_evil);
    Npc[m_nNpc].m_nTargetIndex = enemy;
    KAutoPlay& autoPlay = Me().m_cAutoPlay;
    autoPlay.Setting(APS_SWITCH, 1, 0, 0);
    autoPlay.Setting(APS_ATTACK_TARGETS, 1, 0, 0);
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_TRUE(Sent().empty()) << "automatic play fights its own targets";
    autoPlay.Setting(APS_SWITCH, 0, 0, 0);
    EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, 0) << "switching clears the selection";
    // Switching automatic play has cleared the target, so it is set again; without this the next
    // call would have nothing to walk to.
    Npc[m_nNpc].m_nTargetIndex = enemy;
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk(kPlayerX, kPlayerY - 400)});

    // Both figures stand at kPlayerX and would get the same server id, so the far one is removed
    // first.
    NpcSet.Remove(enemy);
    const int nearOne = AddFigure(kPlayerX, kPlayerY - 250, kind_normal, camp_evil);
    Npc[m_nNpc].m_nTargetIndex = nearOne;
    const int now = SubWorld[0].m_nFrameCounter;
    // The test does not advance the frame counter. With the next cast at now + 20 the skill waits
    // and the target is kept; set to now, it may be cast at once, as an equal frame is late
    // enough.
    Npc[m_nNpc].m_SkillList.SetNextCastTime(SKILL_STRIKE, now, now + 20);
    m_Link.ClearSent();
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_TRUE(Sent().empty()) << "the skill is still in its cast delay";
    Npc[m_nNpc].m_SkillList.SetNextCastTime(SKILL_STRIKE, now, now);
    g_NpcAI.ResumeTarget(m_nNpc);
    // Unlike a cast from the mouse, the pair after the server id holds the player's position
    // instead of -1.
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(77)
                                                   .I32(SKILL_STRIKE)
                                                   .I32(-1)
                                                   .U32(Npc[nearOne].m_dwServerId)
                                                   .I32(kPlayerX)
                                                   .I32(kPlayerY)
                                                   .I32(kPlayerX)
                                                   .I32(kPlayerY)
                                                   .Bytes()});
}

TEST_F(PendingTarget, AnInvalidTargetClearsTheSelection)
{
    const int enemy = AddFigure(kPlayerX, kPlayerY - 250, kind_normal, camp_evil);
    Npc[enemy].m_nAction = NPC_ACTION_DEATH;
    // One dead figure, and 512, an index that does not come from AddFigure. The target is set anew
    // for each, and giving it up sends nothing.
    for (int target : {enemy, 512})
    {
        Npc[m_nNpc].m_nTargetIndex = target;
        g_NpcAI.ResumeTarget(m_nNpc);
        EXPECT_EQ(Npc[m_nNpc].m_nTargetIndex, 0) << target;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PendingTarget, AFriendlyPlayerIsFollowedExceptOnMaps380And397)
{
    const int friendPlayer = AddFigure(kPlayerX, kPlayerY - 150, kind_player, camp_justice);
    Npc[m_nNpc].m_nTargetIndex = friendPlayer;
    // On map 380 nothing is sent, but the target is kept: after the change to map 1 it is followed
    // without being chosen again.
    SubWorld[0].m_SubWorldID = 380;
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_TRUE(Sent().empty());
    SubWorld[0].m_SubWorldID = 1;
    g_NpcAI.ResumeTarget(m_nNpc);
    EXPECT_EQ(Sent(), std::vector<std::string>{Walk(kPlayerX, kPlayerY - 150)});
}

TEST_F(PendingTarget, TheNpcsFrameResumesTheTargetAndAReachedObjectIsActedOn)
{
    const int box = g_ObjSet.AddClientObject(1500, T_BOX, -1, -1, 0, kPlayerX + 100, kPlayerY, KClientObjInfo{});
    ASSERT_GT(box, 0);
    Npc[m_nNpc].m_nTargetObj = box;
    // One frame of the NPC is enough; the test does not call ResumeTarget itself. The object lies
    // 100 units away and is acted on without a walk, by message 109 with its region and id.
    Npc[m_nNpc].Activate();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], MessageBuilder(109).I32(Object[box].m_nRegionId).I32(1500).Bytes());
    EXPECT_EQ(Npc[m_nNpc].m_nTargetObj, 0);
}

TEST(RandomRange, AClosedRangeOfOneGivesItsValue)
{
    // Both ends belong to the range, so 5 to 5 has a single value. -2 to 3 has six, and the 50
    // draws check the bounds, not that each value turns up.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g_RandomRange(5, 5), 5);
    for (int i = 0; i < 50; ++i)
    {
        const int v = g_RandomRange(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
    }
}
}
