/*
 * Drives the local player through whole casts, from the skill command to the frame the effect
 * lands, and checks the actions, waits, costs, target selection and damage records on the way. The
 * Combat fixture loads a small skill table, teaches the player its skills and makes the other NPC
 * an enemy; UseSkill then gives a command and runs its first frame, and Frames runs the rest. The
 * missile hook is replaced by one that only notes the skill's id in MissileCasts, so the tests see
 * which skill cast and how often without any missile being made. The hook and the client callback
 * are global, so TearDown has to put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CombatTest.h"
#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "FakeNetClient.h"
#include "MessageBuilder.h"
#include "Item/MagicAttribName.h"
#include "KUiSystemMessage.h"
#include "RecordingClientCallback.h"
#include "Skill/KSkill.h"
#include "TextBytes.h"

namespace
{
// A row's fields are matched to these 20 columns by position. Rows without a level script stop
// after Param1, the 17th column, and leave the last three out.
const char kColumns[] = "SkillId\tSkillName\tSkillStyle\tIsPhysical\tIsAura\tTargetEnemy\tTargetSelf\tCharAnimId\t"
                        "TimePerCast\tSkillCostType\tCostValue\tMisslesForm\tChildSkillId\tChildSkillNum\t"
                        "MslsGenerate\tMslsGenerateData\tParam1\tLvlSetScript\tLvlSetting1\tLvlData1\r\n";

// Skills of the tests: 20 a state on oneself, cast as magic; 21 the same at once (CharAnimId
// 14); 22 a physical strike at an enemy; 23 costs life; 1060 one of the special skills; 30 the
// missiles every child of the special actions casts; 31..35 special actions of forms 8, 12, 13,
// 11 and 14.
std::string SkillTable()
{
    // Fills the last three columns. The script that SetUp writes returns its data argument
    // unchanged, so the state gets 5,180,0 as it stands here at any level.
    const std::string state = "\t\\script\\skill\\state.lua\tarmordefense_v\t5,180,0";
    return std::string(kColumns) +
           "20\tGuard\t3\t0\t0\t0\t1\t6\t20\t0\t0\t0\t0\t0\t0\t0\t0" + state + "\r\n"
           "21\tQuick\t3\t0\t0\t0\t1\t14\t0\t0\t0\t0\t0\t0\t0\t0\t0" + state + "\r\n"
           "22\tStrike\t0\t1\t0\t1\t0\t9\t9\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
           "23\tBlood\t3\t0\t0\t0\t1\t6\t0\t2\t100\t0\t0\t0\t0\t0\t0" + state + "\r\n"
           "1060\tRite\t3\t0\t0\t0\t1\t6\t20\t0\t0\t0\t0\t0\t0\t0\t0" + state + "\r\n"
           "30\tShard\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
           "31\tWhirl\t1\t0\t0\t1\t0\t9\t0\t0\t0\t8\t30\t0\t0\t0\t0\r\n"
           "32\tVolley\t1\t0\t0\t1\t0\t9\t0\t0\t0\t12\t30\t3\t1\t4\t0\r\n"
           "33\tDash\t1\t0\t0\t1\t0\t9\t0\t0\t0\t13\t30\t0\t1\t2\t200\r\n"
           "34\tCharge\t1\t0\t0\t1\t0\t9\t0\t0\t0\t11\t30\t0\t1\t2\t0\r\n"
           "35\tRunCast\t1\t0\t0\t1\t0\t9\t0\t0\t0\t14\t30\t0\t1\t2\t0\r\n";
}

// The list lives outside the fixture because the hook is a lambda without captures and cannot
// reach a member. It outlasts each test, so SetUp empties it.
std::vector<int>& MissileCasts()
{
    static std::vector<int> casts;
    return casts;
}

class Combat : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // Saved before the hook is replaced, since TearDown restores from this copy.
        m_SavedHooks = g_SkillCastHooks;
        MissileCasts().clear();
        g_SkillCastHooks.pfnCastMissles = [](KSkill* pSkill, int, int, int, int, int) {
            MissileCasts().push_back(pSkill->GetSkillId());
        };
        g_pClientCallback = &m_Callback;
        WriteGameFile("\\script\\skill\\state.lua",
                      "function GetSkillLevelData(setting, data, level) return data end\n");
        LoadSkills(SkillTable());
        KNpc& npc = PlayerNpc();
        npc.m_nFightMode = 1;
        npc.m_nCurLife = 100;
        npc.m_nCurLifeMax = 200;
        npc.m_nCurMana = 50;
        npc.m_nCurManaMax = 100;
        npc.m_nCurStamina = 30;
        npc.m_nCurStaminaMax = 60;
        npc.m_nAttackFrames = 20;
        // Skill 30 is left out: it is cast only as a child and never by command.
        for (int nSkill : {20, 21, 22, 23, 1060, 31, 32, 33, 34, 35})
            Learn(npc, nSkill);
        // An animal is the enemy of a beginner in fight mode.
        npc.SetCamp(camp_begin);
        npc.SetCurrentCamp(camp_begin);
        OtherNpc().SetCamp(camp_animal);
        OtherNpc().SetCurrentCamp(camp_animal);
        // UseSkill raises the counter before it activates the player, so the first cast of a test
        // starts at frame 1001, the base of the expected wait times.
        SubWorld[0].m_nFrameCounter = 1000;
    }
    void TearDown() override
    {
        // The callback is a member of the fixture, so the global pointer must not outlive it.
        g_pClientCallback = nullptr;
        g_SkillCastHooks = m_SavedHooks;
        CombatTest::TearDown();
    }

    // Writes the entry straight into a free slot at level 1, without the checks or messages of
    // ordinary learning; the list must still have room.
    static void Learn(KNpc& npc, int nSkill)
    {
        const int nSlot = npc.m_SkillList.FindFreeSlot();
        KSkillListEntry& entry = npc.m_SkillList.m_Skills[nSlot];
        entry.nSkillId = nSkill;
        entry.btLevel = entry.btCurrentLevel = 1;
    }
    // Only the player is activated. The other NPC stands still, so distances to it change only by
    // the player's own movement.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            ++SubWorld[0].m_nFrameCounter;
            PlayerNpc().Activate();
        }
    }
    // Hides the base fixture's member of the same name with a static one, because the static
    // helpers Frames and NextCastTime call it.
    static KNpc& PlayerNpc() { return Npc[Player[CLIENT_PLAYER_INDEX].m_nIndex]; }
    // p2 and p3 are a map point, or -1 and the index of the target NPC. The last action is marked
    // as done first so that it does not hold the new command up. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    void UseSkill(int nSkill, int p2, int p3)
    {
        PlayerNpc().m_bActionDone = 1;
        ASSERT_TRUE(PlayerNpc().SetCommand(NPC_CMD_SKILL, nSkill, p2, p3));
        Frames(1);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(call.As<KUiSystemMessage>(0).szText);
        return texts;
    }
    static int NextCastTime(int nSkill)
    {
        const KSkillList& list = PlayerNpc().m_SkillList;
        return list.m_Skills[list.FindSkill(nSkill)].nNextCastTime;
    }

    tq::RecordingClientCallback m_Callback;
    KSkillCastHooks m_SavedHooks{};
};

TEST(AttackSpeed, FramesByThreshold)
{
    // The pairs sit on both sides of each step, and the limit itself belongs to the slower side:
    // 351 gives 5 frames but 350 gives 6. Zero and negative speeds all give 20.
    const int cases[][2] = {{502, 3}, {501, 4}, {500, 5}, {351, 5}, {350, 6}, {158, 8}, {101, 10}, {100, 11},
                            {6, 18},  {5, 19},  {1, 19},  {0, 20},  {-7, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(g_AttackSpeedToFrames(c[0]), c[1]) << "speed " << c[0];
}

TEST(AttackSpeed, SpecialSkillsAndDelayMaps)
{
    // 1054 and 1055, and 1131 and 1132, mark the two ends of a run of ids that also holds the
    // table's skill 1060; 1369 and 1985 stand apart from it.
    for (int nSkill : {1055, 1100, 1131, 1369, 1985})
        EXPECT_TRUE(g_IsSpecialCastSkill(nSkill)) << nSkill;
    for (int nSkill : {1054, 1132, 1370})
        EXPECT_FALSE(g_IsSpecialCastSkill(nSkill)) << nSkill;
    EXPECT_FALSE(g_IsFreeCastMap(1));
    EXPECT_FALSE(g_IsFreeCastMap(968));
    EXPECT_TRUE(g_IsFreeCastMap(2));
}

TEST_F(Combat, CostsByType)
{
    KNpc& npc = PlayerNpc();
    npc.m_anExtraValue[NPC_EXTRA_SPECIAL_POINTS] = 5;
    // Type 2 must leave some life, so with 100 life a cost of 99 passes and 100 does not, while
    // types 0 and 1 may use up all the mana or stamina. Types 3 to 5 fit percentages of the
    // maximum: 50 percent of 200 life is all 100 points, so type 5 refuses 50 and takes 49. Types
    // outside the known ones are refused even at cost 0.
    struct Case
    {
        int nType, nCost;
        bool bPaid;
    } cases[] = {
        {2, 100, false}, {2, 99, true},  {0, 50, true},  {0, 51, false}, {1, 30, true},   {1, 31, false},
        {3, 50, true},   {3, 51, false}, {5, 50, false}, {5, 49, true},  {4, 50, true},   {6, 5, true},
        {7, 6, false},   {8, 0, false},  {-1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(npc.CheckCost(c.nType, c.nCost, true, true), c.bPaid) << "type " << c.nType << " cost " << c.nCost;
    EXPECT_TRUE(Messages().empty()) << "silent";
    EXPECT_TRUE(OtherNpc().CheckCost(2, 100000, false, false)) << "only the local player pays";

    // A target is set first to show what a refused cost does to it: with the third argument true
    // it stays, with false it is dropped. Both refusals send their message, in the order of the
    // calls.
    Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget = m_nOther;
    EXPECT_FALSE(npc.CheckCost(2, 100, true, false));
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, m_nOther) << "the target is kept";
    EXPECT_FALSE(npc.CheckCost(7, 6, false, false));
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{tq::Tcvn3(u8" Sinh lực không đủ!"),
                                                    tq::Tcvn3(u8" <color=yellow>Âm Luật<color> không đủ!")}));
}

TEST_F(Combat, AMagicCastTakesEffectSixtyPercentIntoItsFrames)
{
    KNpc& npc = PlayerNpc();
    // Any direction will do as long as a turn would show; the cast below aims at the player's own
    // position.
    npc.m_nDir = 40;
    UseSkill(20, 5800, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_MAGIC);
    EXPECT_EQ(npc.m_nDir, 40) << "cast at its own feet, it keeps its direction";
    EXPECT_EQ(npc.m_nActionFrames, 20) << "cast speed 0";
    EXPECT_EQ(npc.m_nSprAction, 6);
    EXPECT_EQ(npc.m_bActionDone, 0);
    EXPECT_EQ(NextCastTime(20), 1001 + 25) << "a cast time of 20 waits 5 more";
    // Starts at 1 because UseSkill has already run the first frame. The limit of 30 ends the loop
    // if the state never comes.
    int nFrames = 1;
    while (!npc.HasStateSkill(20) && nFrames < 30)
    {
        Frames(1);
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 12) << "the frame the action started, then 11 more: frame 12 of 20";
    // 12 frames have run, and 8 more complete the action's 20.
    Frames(8);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);
}

TEST_F(Combat, ACastWithoutFramesTakesEffectAtOnceAndOnce)
{
    KNpc& npc = PlayerNpc();
    UseSkill(21, 5800, 21800);
    // One frame more than the cast needs, to show that it does not start again.
    Frames(1);
    EXPECT_TRUE(npc.HasStateSkill(21));
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "no frames: the cast is not repeated frame after frame";
    EXPECT_EQ(npc.m_bActionDone, 1);
}

TEST_F(Combat, AStrikeAtAnEnemyUsesTheAttackSpeed)
{
    KNpc& npc = PlayerNpc();
    // Speed 160 gives 8 frames, and sixty percent of 8 is reached within the 6 frames run by the
    // end of the test.
    npc.m_nAttackSpeed = 160;
    UseSkill(22, -1, m_nOther);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_ATTACK);
    EXPECT_EQ(npc.m_nActionFrames, 8);
    EXPECT_TRUE(npc.m_nSprAction == 9 || npc.m_nSprAction == 10);
    EXPECT_EQ(npc.m_nSkillParamX, -1);
    EXPECT_EQ(npc.m_nSkillParamY, m_nOther);
    EXPECT_EQ(NextCastTime(22), 1001 + 9) << "below 10 no extra wait";
    Frames(5);
    // The strike has no child skill, so the hook is called for the strike itself.
    EXPECT_EQ(MissileCasts(), std::vector<int>{22});
}

TEST_F(Combat, ASkillThatCannotStartLeavesThePlayerStanding)
{
    KNpc& npc = PlayerNpc();
    npc.m_nTargetObj = 9;
    UseSkill(23, 5800, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "a life cost of all the life";
    EXPECT_EQ(npc.m_nTargetObj, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{tq::Tcvn3(u8" Sinh lực không đủ!")});
    // One point above the cost of 100 is enough, as the player is left with 1.
    npc.m_nCurLife = 101;
    UseSkill(23, 5800, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_MAGIC);

    // Ends the cast just started, so that the standing action checked next comes from the refusal.
    // The wait is then set far beyond the current frame of about 1003.
    npc.DoStand();
    npc.m_SkillList.SetNextCastTime(20, 1000, 5000);
    UseSkill(20, 5800, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "still waiting";
    npc.m_nFightMode = 0;
    // The wait is taken away again, which leaves fight mode as the one reason for the refusal.
    npc.m_SkillList.SetNextCastTime(20, 1000, 0);
    UseSkill(20, 5800, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "out of fight mode";
}

TEST_F(Combat, SpecialSkillsWaitOnlyInTheDelayMaps)
{
    UseSkill(1060, 5800, 21800);
    EXPECT_EQ(NextCastTime(1060), 1001 + 25) << "map 1 is a delay map";
    PlayerNpc().DoStand();
    // Cleared to 0 so that the value checked below shows whether the second cast wrote a new wait.
    PlayerNpc().m_SkillList.SetNextCastTime(1060, 0, 0);
    SubWorld[0].m_SubWorldID = 2;
    UseSkill(1060, 5800, 21800);
    EXPECT_EQ(NextCastTime(1060), 0);
    // The world is global, so the map id is put back for the tests that follow.
    SubWorld[0].m_SubWorldID = 1;
}

TEST_F(Combat, CastingWithoutWaiting)
{
    KNpc& npc = PlayerNpc();
    EXPECT_EQ(npc.GetCastDelay(20, 1), 25);
    EXPECT_EQ(npc.GetCastDelay(22, 1), 9);
    EXPECT_EQ(npc.GetCastDelay(21, 1), 0) << "a cast time of 8 or less";
    EXPECT_EQ(OtherNpc().GetCastDelay(20, 1), 0);
    // Puts a wait in place that the attribute then cuts down to the current frame, 1000. Skill 22
    // has TargetEnemy set and skill 20 does not, which is why only the first loses its delay.
    npc.m_SkillList.SetNextCastTime(22, 1000, 3000);
    const KMagicAttrib noWait{magic_anti_wait_cast_time, {100, 0, 0}};
    npc.ModifyAttrib(&noWait, -1, -1);
    EXPECT_EQ(NextCastTime(22), 1000) << "the enemy skill may be cast now";
    EXPECT_EQ(npc.GetCastDelay(22, 1), 0);
    EXPECT_EQ(npc.GetCastDelay(20, 1), 25) << "not aimed at enemies";
}

TEST_F(Combat, TheSelectionFollowsTheLocalPlayersChoice)
{
    KNpc& npc = PlayerNpc();
    g_SetDisplayOption(7, 1);
    npc.SetSelectedNpc(m_nOther, true);
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, m_nOther);
    EXPECT_EQ(npc.m_nTargetIndex, m_nOther);
    ASSERT_EQ(m_Callback.Notices(CORENOTIFY_SELECTED_NPC).size(), 1u);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_SELECTED_NPC)[0].n[2], m_nOther);
    npc.SetSelectedNpc(m_nPlayer, false);
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, m_nOther) << "not itself";
    OtherNpc().ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, 0) << "the target died";
    EXPECT_EQ(npc.m_nTargetIndex, 0);
    // Another NPC's choice is stored in its own record and leaves the player's selected target
    // alone.
    OtherNpc().SetSelectedNpc(m_nPlayer, true);
    EXPECT_EQ(OtherNpc().m_nTargetIndex, m_nPlayer) << "any NPC remembers";
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, 0);
    OtherNpc().SetSelectedNpc(-1, true);
    EXPECT_EQ(OtherNpc().m_nTargetIndex, 0) << "an index outside 1..511 is remembered as none";
    npc.SetSelectedNpc(m_nOther, true);
    Player[CLIENT_PLAYER_INDEX].Release();
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget, 0) << "the player's reset clears it";
}

TEST_F(Combat, AWhirlCastsItsChildSixtyPercentIn)
{
    KNpc& npc = PlayerNpc();
    UseSkill(31, -1, m_nOther);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_SKILL14);
    EXPECT_EQ(npc.m_nActionFrames, 20) << "attack frames at speed 0";
    // With the frame run by UseSkill these make 11, one short of the 12 at which the child is
    // cast.
    Frames(10);
    EXPECT_TRUE(MissileCasts().empty());
    Frames(1);
    EXPECT_EQ(MissileCasts(), std::vector<int>{30}) << "frame 12 of 20";
    Frames(8);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(npc.m_bActionDone, 1);
}

TEST_F(Combat, AVolleyCastsItsChildOncePerStep)
{
    KNpc& npc = PlayerNpc();
    UseSkill(32, -1, m_nOther);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_MULTICAST);
    // More than the volley needs: its three children, 4 frames apart in the table, are cast and
    // the player stands again well before the end.
    Frames(30);
    EXPECT_EQ(MissileCasts(), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
}

TEST_F(Combat, ADashMovesAtOnceAfterItsWait)
{
    KNpc& npc = PlayerNpc();
    UseSkill(33, 5950, 21800);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_RUSH);
    Frames(3);
    int nX, nY;
    npc.GetMapPos(&nX, &nY);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_NEAR(nX, 5950, 10);
    // The way is 150 pixels straight along x, but the dash runs in one of 64 directions, so y gets
    // the wider tolerance.
    EXPECT_NEAR(nY, 21800, 20) << "along the nearest of the 64 directions";
    npc.m_bActionDone = 1;
    UseSkill(33, nX + 15, nY);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND) << "15 pixels is too near for a dash";
}

TEST_F(Combat, AChargeStrikesOnTheWayAndAtTheEnd)
{
    KNpc& npc = PlayerNpc();
    npc.m_nBaseRunSpeed = 10;
    // The speed lets the player cover the 100 pixels to the target within the frames run below.
    npc.m_fRunSpeed = 10.0f;
    UseSkill(34, -1, m_nOther);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_RUNATTACK);
    Frames(20);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    // At least one strike on the way and one at the end; the exact number depends on how the run
    // falls into frames, so only limits are checked.
    ASSERT_GE(MissileCasts().size(), 2u);
    EXPECT_LE(MissileCasts().size(), 5u) << "the missile delay 2 bounds the strikes on the way";
}

TEST_F(Combat, ARunCastCastsOnceAtTheEnd)
{
    KNpc& npc = PlayerNpc();
    npc.m_fRunSpeed = 10.0f;
    UseSkill(35, -1, m_nOther);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_RUNCAST);
    Frames(20);
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    EXPECT_EQ(MissileCasts(), std::vector<int>{30});
}

TEST_F(Combat, TheAuraCastsItsChildEveryEighteenFrames)
{
    // Replaces the fixture's table, so from here on only skills 40 and 41 are defined.
    LoadSkills(std::string(kColumns) + "40\tAura\t2\t0\t1\t0\t1\t0\t0\t0\t0\t0\t41\t0\t0\t0\t0\r\n"
                                       "41\tPulse\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    KNpc& npc = PlayerNpc();
    Learn(npc, 40);
    tq::FakeNetClient link;
    // The link is set only around this one call, so that it records nothing else and the global
    // pointer does not outlive the local object.
    g_pNetClient = &link;
    npc.SetAuraSkill(40);
    g_pNetClient = nullptr;
    EXPECT_EQ(npc.m_nAuraSkill, 40);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{tq::MessageBuilder(105).I32(40).Bytes()})
        << "the server is told";
    // Any 36 frames in a row hold two multiples of 18, so the result does not depend on the frame
    // the aura starts at.
    Frames(36);
    EXPECT_EQ(MissileCasts(), (std::vector<int>{41, 41}));
    // Refusing a skill that is no aura also switches off the one that was running.
    npc.SetAuraSkill(41);
    EXPECT_EQ(npc.m_nAuraSkill, 0) << "not an aura";
}

TEST_F(Combat, DamageOfASkillWithTheNpcsBonuses)
{
    KNpc& npc = PlayerNpc();
    npc.SetMagicAttribValue(magic_skill_enhance, 10);
    npc.m_nWeaponDamage[0] = 10;
    npc.m_nWeaponDamage[1] = 20;
    npc.m_nAddPhysicsDamage = 5;
    npc.m_nAddColdDamage[0] = 1;
    npc.m_nAddColdDamage[1] = 2;
    npc.m_nAddColdDamage[2] = 3;
    npc.m_nAddFireMagic[0] = 4;
    npc.m_nAddFireMagic[2] = 6;
    npc.m_nEnergyDamage = 7;
    npc.SetMagicAttribValue(magic_fireenhance_p, 20);
    npc.SetMagicAttribValue(magic_steallife_p, 3);
    npc.SetMagicAttribValue(magic_deadlystrikeenhance_magic_p, 4);
    npc.m_nCurAttackRating = 300;
    npc.m_nBaseAttackRating = 200;
    // Each slot has a fixed meaning, and a slot may change its type on the way out: the
    // percentages in slots 0 and 9 come back as plain values.
    KMagicAttrib in[KSkill::DAMAGE_SLOTS] = {};
    in[0] = {magic_attackrating_p, {50, 0, 0}};
    in[4] = {magic_deadlystrike_p, {10, 0, 0}};
    in[6] = {magic_steallife_p, {2, 0, 0}};
    in[9] = {magic_physicsenhance_p, {50, 0, 0}};
    in[11] = {magic_firedamage_v, {100, 9, 200}};
    KMagicAttrib out[KSkill::DAMAGE_SLOTS];
    npc.BuildSkillDamage(99, true, in, out);
    EXPECT_EQ(out[0].nAttribType, magic_attackrating_v);
    // The current rating of 300 plus 50 percent of the base rating of 200.
    EXPECT_EQ(out[0].nValue[0], 400);
    EXPECT_EQ(out[9].nAttribType, magic_physicsdamage_v);
    EXPECT_EQ(out[9].nValue[0], 24) << "(10 + 50 + 100) percent of 10 + 5";
    // The upper end is worked out the same way: 160 percent of 20 + 5.
    EXPECT_EQ(out[9].nValue[2], 40);
    EXPECT_EQ(out[10].nAttribType, magic_colddamage_v) << "the added cold damage of a physical skill";
    EXPECT_EQ(out[10].nValue[0], 1);
    EXPECT_EQ(out[10].nValue[2], 3);
    EXPECT_EQ(out[6].nValue[0], 5) << "a physical skill steals with the player's own steal";
    EXPECT_EQ(out[4].nValue[0], 10) << "no weapon, no deadly-strike bonus";
    EXPECT_EQ(out[11].nValue[0], 130) << "(110 + 20) percent of 100";
    EXPECT_EQ(out[11].nValue[1], 0);

    npc.BuildSkillDamage(99, false, in, out);
    EXPECT_EQ(out[10].nAttribType, 0) << "a magic skill without cold has none";
    // A magic skill also gets the energy damage 7 and the added fire magic, which takes the 20
    // percent fire bonus but not the skill bonus of 10: 4 * 120 / 100 is 4 after rounding down.
    EXPECT_EQ(out[11].nValue[0], 130 + 7 + 4);
    EXPECT_EQ(out[11].nValue[2], 260 + 7 + 120 * 6 / 100);
    EXPECT_EQ(out[4].nValue[0], 14);
    EXPECT_EQ(out[6].nValue[0], 2) << "no melee weapon in hand";

    // Both maxima at 0 would make a division by them fail, so sharing out mana has to be skipped;
    // the result stays at the 141 from before.
    npc.m_nCurManaMax = 0;
    npc.m_nCurLifeMax = 0;
    npc.SetMagicAttribValue(magic_manatoskill_enhance, 50);
    npc.BuildSkillDamage(99, false, in, out);
    EXPECT_EQ(out[11].nValue[0], 141) << "no maximum mana, nothing shared out";
}
}
