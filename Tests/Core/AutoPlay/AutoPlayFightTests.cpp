/*
 * Checks how automatic play picks an enemy, attacks, debuffs or drops it, and supports the player
 * and the team. A small skill table and NPCs placed at known distances make each choice
 * predictable. Tests change settings with Set, then call one step such as CollectTargets or
 * Support, or run the loop for a frame. Results are read from the work record and the recorded
 * messages. PickTarget works on the list that CollectTargets filled, so collecting comes first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "Npc/KNpcSet.h"
#include "Player/KTeam.h"
#include "Skill/KSkillManager.h"

namespace
{
// A blow of radius 300 for the left hand, a second fight skill, a debuff that leaves state
// effect 7, an aura, the healing skill of faction 4, and three weapon skills: one for every weapon, one for weapon kind 5, one for
// bare hands.
const char kSkills[] =
    "SkillId\tSkillName\tSkillStyle\tMaxLevel\tAttrib\tReqLevel\tTargetEnemy\tAttackRadius\tStateSpecialId\t"
    "EqtLimit\tIsAura\r\n"
    "1\tblow\t0\t20\t10\t1\t1\t300\t0\t-2\t0\r\n"
    "4\tkick\t0\t20\t10\t1\t1\t300\t0\t-2\t0\r\n"
    "5\tcurse\t0\t20\t10\t1\t1\t500\t7\t-2\t0\r\n"
    "6\taura\t0\t20\t10\t1\t0\t0\t0\t-2\t1\r\n"
    "93\theal\t0\t20\t10\t1\t0\t400\t0\t-2\t0\r\n"
    "318\tany\t0\t60\t10\t1\t1\t300\t0\t-2\t0\r\n"
    "319\tkind5\t0\t60\t10\t1\t1\t300\t0\t5\t0\r\n"
    "321\tbare\t0\t60\t10\t1\t1\t300\t0\t-1\t0\r\n";
const int kBlow = 1;
const int kKick = 4;
const int kCurse = 5;
const int kCurseState = 7;
const int kAura = 6;

class AutoPlayFight : public AutoPlayTest
{
protected:
    // The order matters: the map supplies the player's NPC, and the skill table is loaded before
    // skills are learned from it. Sent messages are cleared last, so a test sees just what its own
    // steps send.
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        KNpc& npc = EnterMap(kField);
        LoadSkills(kSkills);
        for (int nSkill : {kBlow, kKick, kCurse, kAura})
            ASSERT_GT(npc.m_SkillList.Add(nSkill, 1, 0, 0), 0);
        npc.m_nFightMode = 1;
        npc.m_nCurCamp = camp_begin;
        Me().m_nLeftSkill = kBlow;
        npc.GetMapPos(&m_nX, &m_nY);
        // No series preferred or ignored: the start values name series 0 for both.
        for (int nSlot = 0; nSlot < 6; ++nSlot)
            Set(APS_SERIES, nSlot, 0);
        Work().m_nWaitFrames = Work().m_nSupportWaitFrames = 0;
        m_Link.ClearSent();
    }
    void TearDown() override
    {
        // Team, faction and skill tables are globals that outlive the fixture, so they are put
        // back before the next test.
        g_Team[0].Release();
        Me().m_cFaction.m_nCurFaction = -1;
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        AutoPlayTest::TearDown();
    }

    KNpc& Own() const { return Npc[m_nNpc]; }
    // An ordinary enemy nDx pixels to the player's right.
    int Enemy(int nDx, int nLife = 100, int nLifeMax = 100, int nColour = 0)
    {
        // Ids count up from 500, so the enemies of one test can be told apart in the sent
        // messages. Sharing the player's Y makes the distance equal a positive nDx.
        const int n = AddServerNpc(m_nX + nDx, m_nY, m_nNextId++);
        KNpc& npc = Npc[n];
        npc.m_nCurCamp = camp_animal;
        npc.m_nCurLife = nLife;
        npc.m_nCurLifeMax = nLifeMax;
        npc.m_btNameColor = static_cast<std::uint8_t>(nColour);
        EXPECT_EQ(NpcSet.GetRelation(m_nNpc, n), NPC_RELATION_ENEMY);
        EXPECT_EQ(NpcSet.GetDistance(m_nNpc, n), nDx);
        return n;
    }
    // The targets' server ids of the skill uses sent.
    std::vector<int> CastTargets() const { return SentField(77, 9); }
    std::vector<int> Enemies() const
    {
        std::vector<int> list;
        for (int n : Work().nEnemy)
            if (n)
                list.push_back(n);
        return list;
    }

    int m_nX = 0;
    int m_nY = 0;
    std::uint32_t m_nNextId = 500;
};

// Distance, life and life share disagree on purpose. Metrics 0 and 1 take the enemy at 100 pixels,
// 3 the one with 50 life, and 4 the one at 60 of 300, whose 20 % is below 90 % and 100 %.
TEST_F(AutoPlayFight, TheTargetIsChosenByTheSettingsMetric)
{
    const int nNear = Enemy(100, 90, 100);    // 90 %
    const int nWeak = Enemy(200, 60, 300);    // 20 %
    const int nLow = Enemy(250, 50, 50);      // the least life
    const std::pair<int, int> cases[] = {{0, nNear}, {1, nNear}, {3, nLow}, {4, nWeak}};
    for (const auto& [nMetric, nChosen] : cases)
    {
        Set(APS_TARGET_CHOICE, nMetric);
        ASSERT_EQ(AutoPlay().CollectTargets(NPC_RELATION_ENEMY), 1);
        EXPECT_EQ(AutoPlay().PickTarget(), nChosen) << "metric " << nMetric;
    }
    // 2: the player's own selection, attacked with the left-hand skill.
    Set(APS_TARGET_CHOICE, 2);
    Own().m_nTargetIndex = nLow;
    EXPECT_TRUE(AutoPlay().Fight());
    EXPECT_EQ(CastTargets(), std::vector<int>{static_cast<int>(Npc[nLow].m_dwServerId)});
}

// The first hit counts as a change of life, so the watch starts with the second call, at 200000.
// At 205000 the target is still attacked; at 205001 the call returns 0 and clears the selection.
TEST_F(AutoPlayFight, ATargetWhoseLifeStaysIsDroppedAndLeftOutFor20Seconds)
{
    const int nStill = Enemy(100);
    EXPECT_EQ(AutoPlay().AttackTarget(nStill), 1);   // its life is taken
    m_Clock.Set(200000);
    EXPECT_EQ(AutoPlay().AttackTarget(nStill), 1);   // the watch starts
    m_Clock.Advance(5000);
    EXPECT_EQ(AutoPlay().AttackTarget(nStill), 1) << "exactly 5000 ms";
    m_Clock.Advance(1);
    EXPECT_EQ(AutoPlay().AttackTarget(nStill), 0);
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    // The drop came at 205001, so 225000 is 19999 ms later and too early, while 225001 completes
    // the 20000 ms.
    for (const auto& [uAt, bListed] : {std::pair<unsigned, bool>{210000, false}, {225000, false}, {225001, true}})
    {
        m_Clock.Set(uAt);
        AutoPlay().CollectTargets(NPC_RELATION_ENEMY);
        EXPECT_EQ(Enemies() == std::vector<int>{nStill}, bListed) << uAt;
    }
}

// 150 pixels lie inside the blow's radius of 300 but beyond the close-in distance of 90, so one
// call both sends the skill and starts a move.
TEST_F(AutoPlayFight, ATargetInTheSkillsRadiusButNotCloseIsHitAndApproached)
{
    Set(APS_CLOSE_IN, 1);
    Set(APS_CLOSE_IN_DISTANCE, 90);
    const int nTarget = Enemy(150);
    EXPECT_EQ(AutoPlay().AttackTarget(nTarget), 1);
    EXPECT_EQ(CastTargets(), std::vector<int>{static_cast<int>(Npc[nTarget].m_dwServerId)});
    EXPECT_EQ(Moves(), 1u);
    EXPECT_EQ(Work().m_nTargetFrames, 36);
}

// The list is not collected again after the setting changes, so the rule acts while picking: name
// colour 1 at 700 pixels then beats colour 0 at 50.
TEST_F(AutoPlayFight, RankedNpcsWinOverNearerOrdinaryOnesWithRule2)
{
    const int nOrdinary = Enemy(50);
    const int nRanked = Enemy(700, 100, 100, 1);
    AutoPlay().CollectTargets(NPC_RELATION_ENEMY);
    EXPECT_EQ(AutoPlay().PickTarget(), nOrdinary);
    Set(APS_NAME_COLOUR_RULE, 2);
    EXPECT_EQ(AutoPlay().PickTarget(), nRanked);
}

TEST_F(AutoPlayFight, AnNpcAtExactly400PixelsIsInNeitherList)
{
    const int nNear = Enemy(399);
    Enemy(400);
    const int nFar = Enemy(401);
    Enemy(800);   // the fight radius
    AutoPlay().CollectTargets(NPC_RELATION_ENEMY);
    EXPECT_EQ(Enemies(), (std::vector<int>{nNear, nFar}));
}

// CastDebuff returns 1 while a set debuff is missing on the target, even if it cannot be cast yet,
// so 1 does not prove that a skill was sent.
TEST_F(AutoPlayFight, ADebuffIsCastOnATargetWithoutItsState)
{
    const int nTarget = Enemy(100);
    Set(APS_DEBUFF_TARGET, 3, 1);   // ordinary NPCs of name colour 0
    ASSERT_EQ(Set(APS_DEBUFF_SKILL, 0, kCurse), 1);
    EXPECT_EQ(AutoPlay().CastDebuff(nTarget), 1);
    EXPECT_EQ(CastTargets(), std::vector<int>{static_cast<int>(Npc[nTarget].m_dwServerId)});

    m_Link.ClearSent();
    Npc[nTarget].m_anStateEffect[0] = kCurseState;
    EXPECT_EQ(AutoPlay().CastDebuff(nTarget), 0) << "every debuff is on";

    Npc[nTarget].m_anStateEffect[0] = 0;
    const int nNow = SubWorld[0].m_nFrameCounter;
    Own().m_SkillList.SetNextCastTime(kCurse, nNow, nNow + 100);
    Own().m_bActionDone = 1;
    EXPECT_EQ(AutoPlay().CastDebuff(nTarget), 1) << "missing, but not castable yet";
    EXPECT_TRUE(CastTargets().empty());

    Set(APS_DEBUFF_TARGET, 3, 0);
    EXPECT_EQ(AutoPlay().CastDebuff(nTarget), 0) << "not a debuffed kind of target";
}

// Writing 0 is a command rather than a stored state: two writes switch twice, blow to kick and
// back. A switch also starts a wait of 4 frames.
TEST_F(AutoPlayFight, Setting98SwitchesTheLeftHandSkillUnless1)
{
    Set(APS_ALLOW_SKILL_SWITCH, 1);
    ASSERT_EQ(Set(APS_FIGHT_SKILL, 0, kBlow), 1);
    ASSERT_EQ(Set(APS_FIGHT_SKILL, 1, kKick), 1);
    Set(APS_SWITCH_FIGHT_SKILL, 1);
    EXPECT_EQ(Me().m_nLeftSkill, kBlow);
    EXPECT_EQ(Work().m_nWaitFrames, 0);
    Set(APS_SWITCH_FIGHT_SKILL, 0);
    EXPECT_EQ(Me().m_nLeftSkill, kKick);
    EXPECT_EQ(Work().m_nWaitFrames, 4);
    Set(APS_SWITCH_FIGHT_SKILL, 0);
    EXPECT_EQ(Me().m_nLeftSkill, kBlow);
    Set(APS_HOLD_SKILL_SWITCH, 1);
    Set(APS_SWITCH_FIGHT_SKILL, 0);
    EXPECT_EQ(Me().m_nLeftSkill, kBlow) << "held by setting 24";
}

// EqtLimit decides, with empty hands: 321 (-1) is preferred to 318 (-2), which fits every weapon,
// and 319 (5) does not fit. The left hand starts at 0, so a 0 afterwards means that nothing was
// chosen.
TEST_F(AutoPlayFight, AWeaponSkillForAnotherWeaponNeverTakesTheLeftHand)
{
    struct Case
    {
        std::vector<int> learned;
        int nLeft;
    };
    const Case cases[] = {
        {{318, 319, 321}, 321},   // bare hands fit 321
        {{318, 319}, 318},        // the one for every weapon stays
        {{319}, 0},
    };
    for (const Case& c : cases)
    {
        Own().m_SkillList.Clear();
        for (int nSkill : c.learned)
            ASSERT_GT(Own().m_SkillList.Add(nSkill, 20, 0, 0), 0);
        Me().m_nLeftSkill = 0;
        AutoPlay().ChooseWeaponSkill(0);
        EXPECT_EQ(Me().m_nLeftSkill, c.nLeft) << c.learned.size() << " skills";
    }
}
}   // namespace

namespace
{
// The kick becomes a self buff through the setting it is put in. Its use names the player's own
// server id, and the wait of 5 frames makes the next Support() return 0.
TEST_F(AutoPlayFight, ASelfBuffTheCharacterLacksIsCastOnIt)
{
    ASSERT_EQ(Set(APS_SELF_BUFF_SKILL, 0, kKick), 1);
    Set(APS_CAST_SELF_BUFFS, 1);
    EXPECT_EQ(AutoPlay().Support(), 1);
    EXPECT_EQ(CastTargets(), std::vector<int>{static_cast<int>(kServerId)});
    EXPECT_EQ(Work().m_nSupportWaitFrames, 5);
    EXPECT_EQ(AutoPlay().Support(), 0) << "it waits";
}

// The skip setting toggles: one write stores the selected NPC, which IsBadTarget then refuses, and
// the next write clears it. Without APS_ALLOW_SKIP nothing is stored.
TEST_F(AutoPlayFight, TheSelectedTargetIsSkippedAndTakenBackWithSetting99)
{
    const int nTarget = Enemy(100);
    Own().m_nTargetIndex = nTarget;
    Set(APS_SKIP_TARGET, 32);
    EXPECT_EQ(Work().nSkippedTarget, 0) << "not allowed";
    Set(APS_ALLOW_SKIP, 1);
    Set(APS_SKIP_TARGET, 32);
    EXPECT_EQ(Work().nSkippedTarget, nTarget);
    EXPECT_EQ(AutoPlay().IsBadTarget(nTarget), 1);
    Set(APS_SKIP_TARGET, 32);
    EXPECT_EQ(Work().nSkippedTarget, 0);
    EXPECT_EQ(AutoPlay().IsBadTarget(nTarget), 0);
}
}   // namespace

namespace
{
TEST_F(AutoPlayFight, AnAuraTakesTheRightHandFromASkillThatIsNone)
{
    ASSERT_EQ(Set(APS_AURA_SKILL, 1, kAura), 1);
    Me().SetRightSkill(kBlow);
    AutoPlay().AlternateAura();
    EXPECT_EQ(Me().m_nRightSkill, kAura);
    EXPECT_EQ(Own().m_nAuraSkill, kAura);
}
}   // namespace

namespace
{
// The farther enemy is added first, so a choice by order of creation would fail here.
TEST_F(AutoPlayFight, TheLoopAttacksTheNearestEnemyInFightMode)
{
    Enemy(250);
    const int nNearest = Enemy(120);
    RunFrames(1);
    EXPECT_EQ(CastTargets(), std::vector<int>{static_cast<int>(Npc[nNearest].m_dwServerId)});
    EXPECT_EQ(Own().m_nTargetIndex, nNearest);
}
}   // namespace

namespace
{
// With the threshold at 50, a life of 40 puts the player before the member, who has even less at
// 30 of 100. At 60 the player needs no healing and member 600 gets it.
TEST_F(AutoPlayFight, AHealerHealsItselfFirstThenAHurtMemberOfItsTeam)
{
    ASSERT_GT(Own().m_SkillList.Add(93, 1, 0, 0), 0);
    Me().m_cFaction.m_nCurFaction = 4;
    Set(APS_CAST_SELF_BUFFS, 1);
    Set(APS_HEAL_TEAM, 1);
    Set(APS_HEAL_BELOW_PCT, 50);
    const int nMember = AddServerNpc(m_nX + 300, m_nY, 600, kind_player);
    Npc[nMember].m_nCurLife = 30;
    Npc[nMember].m_nCurLifeMax = 100;
    g_Team[0].m_nMember[0] = 600;
    g_Team[0].m_nMemNum = 1;
    const std::pair<int, int> cases[] = {{40, static_cast<int>(kServerId)}, {60, 600}};
    for (const auto& [nOwnLife, nHealed] : cases)
    {
        Own().m_nCurLife = nOwnLife;
        // The first heal leaves a wait of 36 frames; the wait and the sent mark are reset so that
        // the second round can cast.
        Work().m_nSupportWaitFrames = 0;
        m_Link.ClearSent();
        g_bSkillSent = false;
        EXPECT_EQ(AutoPlay().Support(), 1) << nOwnLife;
        EXPECT_EQ(CastTargets(), std::vector<int>{nHealed}) << nOwnLife;
        EXPECT_EQ(Work().m_nSupportWaitFrames, 36);
    }
}
}   // namespace
