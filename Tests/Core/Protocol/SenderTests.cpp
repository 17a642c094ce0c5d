/*
 * Checks the functions that put the player's requests on the link: the exact bytes, the refusal
 * when nothing can leave, and the rules that hold back repeats. One table of cases is run with a
 * link and again without one. Later tests move m_Clock by hand and watch two pieces of shared
 * state: g_LastMove, which remembers the last move sent, and the lock in the item list, which
 * stays set from an item request until a server message arrives. Neither may change when sending
 * fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Item/KItemList.h"
#include "KUiObject.h"
#include "ProtocolTest.h"

namespace
{
using tq::MessageBuilder;

class SenderTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nLocal = PlaceLocal(5700, 21600, 99);
    }

    static KItemList& Items() { return Player[CLIENT_PLAYER_INDEX].m_ItemList; }

    int m_nLocal = 0;
};

struct SenderCase
{
    const char* name;
    std::function<bool()> send;
    std::string bytes;
    bool locks;   // sets the pending item operation
};

// Some bytes differ from the arguments. Selling 250 pieces goes out as 100, the automatic sale
// writes 99999 and a count of 1, the object action writes its second argument first, and the skill
// message adds the player's position 5700, 21600 but leaves out 12345. A move out of the trade
// takes no lock, unlike the ordinary move.
std::vector<SenderCase> SenderCases()
{
    // Static, because the lambdas run after this function has returned and name these positions
    // without capturing them.
    static const ItemPos from{3, 2, 5}, to{2, 7, 255}, trade{IP_TRADE, 1, 1};
    return {
        {"data request", [] { return g_SendNpcDataRequest(0x01020304); }, MessageBuilder(73).U32(0x01020304).Bytes(),
         false},
        {"walk", [] { return g_SendWalkTo(5800, 21700); }, MessageBuilder(75).I32(5800).I32(21700).Bytes(), false},
        {"run", [] { return g_SendRunTo(5800, 21700, 1); }, MessageBuilder(76).I32(5800).I32(21700).U8(1).Bytes(),
         false},
        {"skill", [] { return g_SendSkillCast(53, -1, 777, -1, -1, 12345, false); },
         MessageBuilder(77).I32(53).I32(-1).I32(777).I32(-1).I32(-1).I32(5700).I32(21600).Bytes(), false},
        {"move item", [] { return g_SendMoveItem(&from, &to); },
         MessageBuilder(92).U8(3).U8(2).U8(5).U8(2).U8(7).U8(255).Bytes(), true},
        {"move into the trade", [] { return g_SendMoveItem(&trade, &to); },
         MessageBuilder(92).U8(11).U8(1).U8(1).U8(2).U8(7).U8(255).Bytes(), false},
        {"sell", [] { return g_SendSellItem(4567, 250); }, MessageBuilder(93).I32(0).I32(4567).U8(100).Bytes(), true},
        {"automatic sale", [] { return g_SendAutoSellItem(4567); },
         MessageBuilder(93).I32(99999).I32(4567).U8(1).Bytes(), true},
        {"buy", [] { return g_SendBuyItem(2, 17, 5); }, MessageBuilder(94).I32(2).U8(17).U8(5).Bytes(), true},
        {"sit", [] { return g_SendSit(true); }, MessageBuilder(108).U8(1).Bytes(), false},
        {"object action", [] { return g_SendObjectAction(31, 0x150B); },
         MessageBuilder(109).I32(0x150B).I32(31).Bytes(), false},
        {"exchange money", [] { return g_SendExchangeMoney(1, 5000); }, MessageBuilder(110).U8(1).I32(5000).Bytes(),
         false},
        {"withdraw money", [] { return g_SendWithdrawMoney(0, 700); }, MessageBuilder(111).U8(0).I32(700).Bytes(),
         false},
        {"notice answer", [] { return g_SendNoticeAnswer(); }, MessageBuilder(112).Bytes(), false},
        {"reply", [] { return g_SendReplyPlayerRequest(88, true, 1); }, MessageBuilder(113).U8(1).I32(88).I32(1).Bytes(),
         false},
        {"ranking", [] { return g_SendRankingRequest(41); }, MessageBuilder(117).I32(41).Bytes(), false},
        {"repair", [] { return g_SendRepairItem(321); }, MessageBuilder(118).I32(321).Bytes(), false},
        {"ride", [] { return g_SendRideHorse(); }, MessageBuilder(124).Bytes(), false},
        {"horse for a skill", [] { return g_SendHorseForSkill(2, 0) == 1; }, MessageBuilder(124).Bytes(), false},
        {"split", [] { return g_SendSplitItem(321, 4, 9); }, MessageBuilder(131).I32(321).I32(4).I32(9).Bytes(),
         false},
        {"task choice", [] { return g_SendDaTauTaskSelect(3); }, MessageBuilder(137).I32(3).Bytes(), false},
        {"script", [] { return g_SendExecuteScript(7, "OnTalk"); }, MessageBuilder(138).I32(7).Text("OnTalk", 32).Bytes(),
         false},
        {"item size", [] { return g_SendItemSize(321, 2, 3); }, MessageBuilder(139).I32(321).I32(2).I32(3).Bytes(),
         false},
        {"loading finished", [] { return g_SendLoadingFinished(1); }, MessageBuilder(141).I32(1).Bytes(), false},
        {"offline training", [] { return g_SendOfflineTraining(); }, MessageBuilder(142).Bytes(), false},
    };
}

TEST_F(SenderTest, EverySenderSendsItsWholeMessage)
{
    for (const SenderCase& c : SenderCases())
    {
        m_Link.ClearSent();
        // A lock left by one case would make the next item request refuse, so it is opened before
        // each send.
        Items().UnlockOperation();
        ResetProtocol();
        EXPECT_TRUE(c.send()) << c.name;
        ASSERT_EQ(Sent().size(), 1u) << c.name;
        EXPECT_EQ(Sent()[0], c.bytes) << c.name;
        EXPECT_EQ(Items().IsLockOperation(), c.locks) << c.name;
    }
}

// Refusal has to leave no trace: no lock, no remembered move, no skill mark. Otherwise the next
// real request could be held back for something the server did not receive.
TEST_F(SenderTest, WithoutALinkNothingIsSentAndEverySenderSaysSo)
{
    g_pNetClient = nullptr;
    for (const SenderCase& c : SenderCases())
    {
        Items().UnlockOperation();
        EXPECT_FALSE(c.send()) << c.name;
        EXPECT_FALSE(Items().IsLockOperation()) << c.name << ": nothing is pending when nothing was asked";
    }
    EXPECT_EQ(g_SendHorseForSkill(1, 1), 0) << "no toggle left, so there is nothing to wait for";
    EXPECT_EQ(g_LastMove.nKind, 0);
    EXPECT_FALSE(g_bSkillSent);
}

// Here the link exists but its send returns E_FAIL, which must count like no link at all. A lock
// set in spite of the failure would wait for an answer to a request that did not leave.
TEST_F(SenderTest, ALinkThatRefusesAMessageIsAFailure)
{
    m_Link.SetSendResult(E_FAIL);
    EXPECT_FALSE(g_SendSellItem(4567, 1));
    EXPECT_FALSE(Items().IsLockOperation());
    EXPECT_FALSE(g_SendWalkTo(5800, 21700));
    EXPECT_EQ(g_LastMove.nKind, 0) << "a walk that did not leave is not a repeat";
}

// The limits sit next to accepted values: ranking list 41 passes in the table, 0 and 42 do not. A
// script name of 32 letters would fill its 32-byte field and leave no room for a terminator.
TEST_F(SenderTest, RefusedRequestsSendNothing)
{
    const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
        {"ranking list 0", [] { return g_SendRankingRequest(0); }},
        {"ranking list 42", [] { return g_SendRankingRequest(42); }},
        {"reply to a negative id", [] { return g_SendReplyPlayerRequest(-1, true, 0); }},
        {"script name of 32 bytes", [] { return g_SendExecuteScript(1, std::string(32, 'a').c_str()); }},
        {"script without a name", [] { return g_SendExecuteScript(1, nullptr); }},
        {"move without a target", [] {
             const ItemPos from{3, 0, 0};
             return g_SendMoveItem(&from, nullptr);
         }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.second()) << c.first;
    EXPECT_TRUE(Sent().empty());
}

// Limit 1 toggles a rider and limit 2 a player on foot; 0 with a rider and 3 on foot send nothing.
// The result doubles as the number of messages expected, 1 or 0.
TEST_F(SenderTest, HorseForASkillTogglesOnlyWhenTheSkillNeedsIt)
{
    struct Case
    {
        int limit;
        int riding;
        int result;
    };
    for (const Case& c : std::vector<Case>{{1, 1, 1}, {1, 0, 0}, {2, 0, 1}, {2, 1, 0}, {0, 1, 0}, {3, 0, 0}})
    {
        m_Link.ClearSent();
        EXPECT_EQ(g_SendHorseForSkill(c.limit, c.riding), c.result) << c.limit << " " << c.riding;
        EXPECT_EQ(Sent().size(), size_t(c.result));
    }
}

TEST_F(SenderTest, AnItemRequestWaitsForTheServer)
{
    const ItemPos from{3, 0, 0}, to{3, 1, 0};
    ASSERT_TRUE(g_SendSellItem(10, 1));
    // The first sale is still unanswered, so a second sale, a purchase, a move and an automatic
    // sale are all refused; one lock covers the four kinds.
    EXPECT_FALSE(g_SendSellItem(11, 1));
    EXPECT_FALSE(g_SendBuyItem(0, 1, 1));
    EXPECT_FALSE(g_SendMoveItem(&from, &to));
    EXPECT_FALSE(g_SendAutoSellItem(12));
    EXPECT_EQ(Sent().size(), 1u);
    // Any handled server message answers it.
    Receive(MessageBuilder(136).U32(1).Bytes());
    EXPECT_TRUE(g_SendMoveItem(&from, &to));
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(SenderTest, AWalkToThePointItIsWalkingToIsNotRepeatedWithin100Ms)
{
    // Repeats are held back while the player is walking, so the action is set by hand; the last
    // step sets it to standing and the same walk goes out again.
    Npc[m_nLocal].m_nAction = NPC_ACTION_WALK;
    ASSERT_TRUE(g_SendWalkTo(5800, 21700));
    m_Clock.Advance(99);
    EXPECT_FALSE(g_SendWalkTo(5800, 21700)) << "the same walk 99 ms later";
    EXPECT_TRUE(g_SendWalkTo(5801, 21700)) << "another point";
    EXPECT_FALSE(g_SendWalkTo(5801, 21700));
    // The time runs from the last walk that was sent, at 99 ms, so the next call comes at 199 ms,
    // exactly 100 later, and passes.
    m_Clock.Advance(100);
    EXPECT_TRUE(g_SendWalkTo(5801, 21700)) << "100 ms later";
    EXPECT_TRUE(g_SendRunTo(5801, 21700, 0));
    EXPECT_TRUE(g_SendWalkTo(5801, 21700)) << "after a run to the point";
    Npc[m_nLocal].m_nAction = NPC_ACTION_STAND;
    EXPECT_TRUE(g_SendWalkTo(5801, 21700)) << "a player that stopped walks again";
    EXPECT_EQ(Sent().size(), 6u);
}

TEST_F(SenderTest, RunsOfMode0AreSuppressedLikeWalksAndOtherModesNever)
{
    Npc[m_nLocal].m_nAction = NPC_ACTION_RUN;
    ASSERT_TRUE(g_SendRunTo(5800, 21700, 0));
    EXPECT_FALSE(g_SendRunTo(5800, 21700, 0));
    EXPECT_TRUE(g_SendRunTo(5800, 21700, 1));
    EXPECT_TRUE(g_SendRunTo(5800, 21700, 1));
    EXPECT_EQ(g_LastMove.nKind, MOVE_KIND_RUN);
}

TEST_F(SenderTest, AStopReportIsSentWhenThePlayerCannotMoveAndIsNeverARepeat)
{
    KNpc& npc = Npc[m_nLocal];
    npc.m_nAction = NPC_ACTION_RUN;
    npc.m_fRunSpeed = 0.0f;
    EXPECT_FALSE(g_SendRunTo(5800, 21700, 0)) << "a player that cannot move does not run";
    // RUN_MODE_REPORT passes although the speed is 0. It is remembered as its own kind, so the run
    // that follows at the same moment is not taken for a repeat.
    EXPECT_TRUE(g_SendRunTo(5800, 21700, RUN_MODE_REPORT));
    EXPECT_EQ(g_LastMove.nKind, MOVE_KIND_REPORT);
    npc.m_fRunSpeed = 10.0f;
    EXPECT_TRUE(g_SendRunTo(5800, 21700, 0)) << "the report is no run to the point";
}

TEST_F(SenderTest, AWalkOfAPlayerThatCannotMoveStandsItInstead)
{
    KNpc& npc = Npc[m_nLocal];
    npc.m_nAction = NPC_ACTION_WALK;
    npc.m_fWalkSpeed = 0.0f;
    // False does not mean that nothing was sent: the walk is refused, but standing the player
    // sends message 76 with the present position 5700, 21600, not the target, and mode 2.
    EXPECT_FALSE(g_SendWalkTo(5800, 21700));
    EXPECT_EQ(npc.m_nAction, NPC_ACTION_STAND);
    // Stopping from a walk reports where the player stands.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], MessageBuilder(76).I32(5700).I32(21600).U8(2).Bytes());
}

// Uses go out at 0, 101 and 106 ms. The try at 206 is refused because the forced use at 106
// counts; measured from 101 it would be 105 ms later and pass.
TEST_F(SenderTest, SkillUsesAreAtLeast101MsApartUnlessForced)
{
    ASSERT_TRUE(g_SendSkillCast(1, 10, 10, -1, -1, 0, false));
    m_Clock.Advance(100);
    EXPECT_FALSE(g_SendSkillCast(1, 10, 10, -1, -1, 0, false)) << "100 ms later";
    m_Clock.Advance(1);
    EXPECT_TRUE(g_SendSkillCast(1, 10, 10, -1, -1, 0, false)) << "101 ms later";
    m_Clock.Advance(5);
    EXPECT_TRUE(g_SendSkillCast(1, 10, 10, -1, -1, 0, true)) << "forced";
    m_Clock.Advance(100);
    EXPECT_FALSE(g_SendSkillCast(1, 10, 10, -1, -1, 0, false)) << "a forced use restarts the 100 ms";
    EXPECT_EQ(Sent().size(), 3u);
}
}
