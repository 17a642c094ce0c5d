// The core shell's skill, attack and selection slots on a small world of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreNotify.h"
#include "Start/CoreSettings.h"
#include "Shell/KCoreShell.h"
#include "Start/KFactionTable.h"
#include "Npc/KNpcSet.h"
#include "KUiSystemMessage.h"
#include "MessageBuilder.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "Scene/KScenePlaceC.h"
#include "ShellWorld.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"

namespace
{
using tq::MessageBuilder;

// The first four ids match the rows that SetUp loads; SKILL_UNKNOWN has no row and is never
// learned.
enum
{
    SKILL_STRIKE = 1,   // enemies only, reach 300
    SKILL_BLAST = 2,    // at the ground, costs 10 mana
    SKILL_AURA = 3,
    SKILL_HEAL = 4,     // allies, reach 300, may be cast at the ground
    SKILL_UNKNOWN = 9,
};

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The player in fight mode at the view's centre (5888, 22016), the screen point (400, 300), with
// four skills learned and 100 mana.
class ShellSkills : public ShellWorld
{
protected:
    void SetUp() override
    {
        ShellWorld::SetUp();
        KNpc& me = Npc[m_nPlayer];
        me.m_nAction = NPC_ACTION_STAND;
        me.m_nCurCamp = camp_justice;
        me.m_nFightMode = 1;
        me.m_fWalkSpeed = 5;
        me.m_fRunSpeed = 10;
        me.m_nCurManaMax = me.m_nCurMana = 100;
        Me().m_nSelectedNpc = 0;
        // The flag columns drive the answers expected below. Strike sets both TargetEnemy and
        // TargetOnly, so it needs an enemy under the point. Heal sets TargetAlly without
        // TargetOnly. Blast sets no target flag and is the only one with a cost.
        LoadSkills("SkillId\tSkillName\tSkillStyle\tTargetEnemy\tTargetAlly\tTargetOnly\tIsAura\tSkillCostType\tCostValue\tAttackRadius\r\n"
                   "1\tStrike\t0\t1\t0\t1\t0\t0\t0\t300\r\n"
                   "2\tBlast\t0\t0\t0\t0\t0\t0\t10\t300\r\n"
                   "3\tAura\t0\t0\t0\t0\t1\t0\t0\t300\r\n"
                   "4\tHeal\t0\t0\t1\t0\t0\t0\t0\t300\r\n");
        for (int skill : {SKILL_STRIKE, SKILL_BLAST, SKILL_AURA, SKILL_HEAL})
            ASSERT_TRUE(me.m_SkillList.Add(skill, 1, 0, 0));
        // Hooked up last, so m_Callback starts with no notices from the preparation above.
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        // The skill list, the settings and the manager are global state, so what SetUp loaded is
        // undone by hand before the base class tears down.
        Npc[m_nPlayer].m_SkillList.Clear();
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        Me().m_nSelectedNpc = 0;
        ShellWorld::TearDown();
    }

    // The server id comes from x alone: 5890 % 97 is 70, which gives 570, and 5990 gives 573. Two
    // figures with the same x, or an x that differs by a multiple of 97, would share an id.
    int AddFigure(int x, int y, int kind, int camp)
    {
        const int n = AddServerNpc(x, y, static_cast<std::uint32_t>(500 + x % 97), kind);
        Npc[n].m_nCurCamp = camp;
        Npc[n].m_nCurLifeMax = Npc[n].m_nCurLife = 100;
        return n;
    }
    // The packet expected for a cast at the ground: the skill, the map point, two unused -1
    // values, then the player's own position. A cast at an NPC has -1 in place of x and the server
    // id in place of y.
    static std::string Cast(int skill, int x, int y)
    {
        return MessageBuilder(c2s_npcskill).I32(skill).I32(x).I32(y).I32(-1).I32(-1).I32(5888).I32(22016).Bytes();
    }
    // Converts in place: screen coordinates go in and map coordinates come out.
    static void MapPoint(int* x, int* y) { g_ScenePlace.ScreenToMap(x, y, 0); }
    // Gathers every system message since the last m_Callback.Clear(), so a test that counts
    // messages in two steps must clear in between.
    std::vector<std::string> SystemTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& note : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(note.As<KUiSystemMessage>(0).szText);
        return texts;
    }
    KNpc& Own() { return Npc[m_nPlayer]; }

    tq::RecordingClientCallback m_Callback;
};
}

TEST_F(ShellSkills, AReadySkillAtTheGroundIsCastAtTheMapPoint)
{
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    // A target is set beforehand so that the check for 0 below proves the cast cleared it.
    Own().SetSelectedNpc(enemy, true);
    int x = 700, y = 100;
    MapPoint(&x, &y);
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(700, 100, SKILL_BLAST), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], Cast(SKILL_BLAST, x, y));
    EXPECT_EQ(Own().m_nActiveSkill, SKILL_BLAST);
    EXPECT_EQ(Own().m_nCommand, NPC_CMD_SKILL);
    EXPECT_EQ(Own().m_nTargetIndex, 0) << "the cast clears the target";
    EXPECT_TRUE(SystemTexts().empty());
}

TEST_F(ShellSkills, AnEnemyInReachIsStruckAndOneOutOfReachIsOnlySelected)
{
    // The enemy is 2 and 34 units from the player, about 34 in all and well within the reach of
    // 300. It is also close enough to the screen point (400, 300) to be picked there.
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(400, 300, SKILL_STRIKE), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], MessageBuilder(c2s_npcskill)
                             .I32(SKILL_STRIKE)
                             .I32(-1)
                             .U32(Npc[enemy].m_dwServerId)
                             .I32(-1)
                             .I32(-1)
                             .I32(5888)
                             .I32(22016)
                             .Bytes());

    // 400 map units away: the player must come nearer, and nothing goes out.
    ResetProtocol();
    m_Link.ClearSent();
    // The first cast left its command on the NPC; it is cleared so the second attempt starts idle.
    Own().m_nCommand = 0;
    // 400 units along x exceed the reach of 300. The click moves by the same 400 pixels to land on
    // this NPC.
    const int distant = AddFigure(5888 + 400, 22016, kind_normal, camp_evil);
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(400 + 400, 300, SKILL_STRIKE), 0);
    EXPECT_TRUE(Sent().empty());
    // The refused cast still picks the NPC under the point, so an answer of 0 does not mean that
    // nothing changed.
    EXPECT_EQ(Me().m_nSelectedNpc, distant);
}

// Each row changes one condition and casts. The unknown skill answers 1 though nothing is sent, so
// the return value alone does not tell whether a cast went out.
TEST_F(ShellSkills, WhatRefusesACast)
{
    AddFigure(5890, 22050, kind_normal, camp_evil);
    struct Case
    {
        const char* what;
        int skill, x, y;
        // Plain function pointers suffice because the lambdas capture nothing: the NPC is passed
        // in, and the trade state is reached through Me().
        void (*prepare)(KNpc& own);
        int answer;
    };
    const Case cases[] = {
        {"a target-only skill at the empty ground", SKILL_STRIKE, 700, 100, [](KNpc&) {}, 0},
        {"an aura", SKILL_AURA, 700, 100, [](KNpc&) {}, 0},
        {"while trading", SKILL_BLAST, 700, 100, [](KNpc&) { Me().m_cTradeState.m_nState = TRADE_STATE_TRADING; }, 0},
        {"while the player takes no orders", SKILL_BLAST, 700, 100, [](KNpc& own) { own.m_bPaused = 1; }, 0},
        {"no skill at all", SKILL_UNKNOWN, 700, 100, [](KNpc&) {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes what the previous row prepared; otherwise the trade state or the pause would
        // refuse the later rows for the wrong reason.
        Own().m_nActiveSkill = 0;
        Own().m_bPaused = 0;
        Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
        c.prepare(Own());
        EXPECT_EQ(g_CoreShell.CastSkillAtPoint(c.x, c.y, c.skill), c.answer);
        EXPECT_TRUE(Sent().empty());
    }
    Own().m_bPaused = 0;
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
}

TEST_F(ShellSkills, ACoolingSkillAndAShortageClearTheTargetAndTellThePlayer)
{
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    const int now = SubWorld[0].m_nFrameCounter;
    // The next cast is allowed 20 frames from now and the frame counter does not move in this
    // test, so the skill is still cooling.
    Own().m_SkillList.SetNextCastTime(SKILL_STRIKE, now, now + 20);
    Own().SetSelectedNpc(enemy, true);
    // Both the NPC's target and the player's selection are set, since the refusal must clear the
    // two of them.
    Me().m_nSelectedNpc = enemy;
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(400, 300, SKILL_STRIKE), 0);
    ASSERT_EQ(SystemTexts().size(), 1u);
    // The expected text goes through KTcvn3Text because the message is compared byte for byte in
    // that encoding, not in UTF-8.
    EXPECT_EQ(SystemTexts()[0], std::string(KTcvn3Text(u8" Đang <color=yellow>đợi hồi chiêu<color>").c_str()));
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    EXPECT_EQ(Me().m_nSelectedNpc, 0);
    EXPECT_EQ(Me().m_nSelectedTarget, 0);

    // Drops the cooling message, so the count of 1 below belongs to the shortage alone.
    m_Callback.Clear();
    // 5 mana is less than the 10 that Blast costs.
    Own().m_nCurMana = 5;
    Own().SetSelectedNpc(enemy, true);
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(700, 100, SKILL_BLAST), 0);
    EXPECT_EQ(SystemTexts().size(), 1u) << "the shortage is told once";
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ShellSkills, AnAllySkillFindsAnAllyAndLeavesThePlayerItself)
{
    const int friendly = AddFigure(5890, 22050, kind_player, camp_justice);
    Npc[friendly].m_nFightMode = 0;
    // Stops the test here if the set-up does not make the two allies, as the cast below would then
    // prove nothing.
    ASSERT_NE(NpcSet.GetRelation(m_nPlayer, friendly) & NPC_RELATION_ALLY, 0);
    // The player stands at this very screen point too, so the friend's server id in the packet
    // shows that the player was passed over.
    EXPECT_EQ(g_CoreShell.CastSkillAtPoint(400, 300, SKILL_HEAL), 1);
    ASSERT_EQ(Sent().size(), 1u);
    // 13 bytes are the one-byte message code and three 32-bit values: the skill, -1 and the server
    // id. The rest of the packet is left unchecked.
    EXPECT_EQ(Sent()[0].substr(0, 13),
              MessageBuilder(c2s_npcskill).I32(SKILL_HEAL).I32(-1).U32(Npc[friendly].m_dwServerId).Bytes());
}

TEST_F(ShellSkills, AttackingTakesOnlyAnEnemy)
{
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    const int townsman = AddFigure(5990, 22050, kind_dialoger, camp_justice);
    // Strike has to become active even though the townsman is refused; only the target stays
    // unset.
    EXPECT_EQ(g_CoreShell.AttackNpc(townsman, SKILL_STRIKE), 0);
    EXPECT_EQ(Own().m_nActiveSkill, SKILL_STRIKE) << "the skill is made active first";
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    EXPECT_EQ(g_CoreShell.AttackNpc(m_nPlayer, SKILL_STRIKE), 0);
    EXPECT_EQ(g_CoreShell.AttackNpc(0, SKILL_STRIKE), 0);
    EXPECT_EQ(g_CoreShell.AttackNpc(MAX_NPC, SKILL_STRIKE), 0);
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    EXPECT_EQ(g_CoreShell.AttackNpc(enemy, SKILL_BLAST), 0);
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
    Own().m_bPaused = 1;
    EXPECT_EQ(g_CoreShell.AttackNpc(enemy, SKILL_BLAST), 0);
    Own().m_bPaused = 0;
    // Checked after all the refusals, so none of them may have left a target behind.
    EXPECT_EQ(Own().m_nTargetIndex, 0);

    // Unlike CastSkillAtPoint, a successful attack only sets the active skill and the target.
    EXPECT_EQ(g_CoreShell.AttackNpc(enemy, SKILL_BLAST), 1);
    EXPECT_EQ(Own().m_nActiveSkill, SKILL_BLAST);
    EXPECT_EQ(Own().m_nTargetIndex, enemy);
    EXPECT_EQ(Me().m_nSelectedTarget, enemy);
    EXPECT_TRUE(Sent().empty()) << "the attack itself waits for the NPC's frames";
}

TEST_F(ShellSkills, SelectingWalksToADialogNpcAndNoneStopsThePursuit)
{
    const int enemy = AddFigure(5890, 22050, kind_normal, camp_evil);
    const int townsman = AddFigure(5990, 22100, kind_dialoger, camp_justice);
    EXPECT_EQ(g_CoreShell.SelectNpc(enemy), 0);
    EXPECT_EQ(g_CoreShell.SelectNpc(m_nPlayer), 0);
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    // 0 and -1 both mean no NPC. With no target set the call succeeds and sends nothing; the -1
    // further down finds a pursuit and must send a stop.
    EXPECT_EQ(g_CoreShell.SelectNpc(0), 1) << "nothing to stop";
    EXPECT_TRUE(Sent().empty());

    EXPECT_EQ(g_CoreShell.SelectNpc(townsman), 1);
    EXPECT_EQ(Own().m_nTargetIndex, townsman);
    int x = 0, y = 0;
    // The walk is compared with the position the NPC reports, not with the numbers given to
    // AddFigure.
    Npc[townsman].GetMapPos(&x, &y);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], MessageBuilder(c2s_npcwalk).I32(x).I32(y).Bytes()) << "the walk to it";

    // Clears the walk, so the single packet counted next is the stop.
    ResetProtocol();
    m_Link.ClearSent();
    EXPECT_EQ(g_CoreShell.SelectNpc(-1), 1);
    EXPECT_EQ(Own().m_nTargetIndex, 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0][0], char(c2s_npcrun)) << "a stop where the player stands";
    EXPECT_EQ(Sent()[0].back(), 2);

    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    // The trade alone causes this refusal, for the same townsman was accepted above.
    EXPECT_EQ(g_CoreShell.SelectNpc(townsman), 0);
}
