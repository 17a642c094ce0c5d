/*
 * Checks the player's trading: the bytes of requests, the states that server answers lead to, and
 * the money put back after a failure. Tests either set the trade state by hand or use
 * StartTrading, which goes through a server answer. Message 118 moves the state, 120 sets the
 * money in room_trade1, 123 carries locks and decisions, and 121 ends the trade. Two objects on
 * the player share the work: m_cTradeState holds the state and partner, m_cTrade the locks,
 * decisions and partner's name of the running trade.
 */
#include <gtest/gtest.h>

#include "Item/KItemList.h"
#include "KUiObject.h"
#include "SocialTest.h"

namespace
{
using tq::MessageBuilder;

class TradeTest : public SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
        // Carried 5000, stored 800 and nothing offered; a failed trade is later measured against
        // these amounts.
        Me().m_ItemList.SetMoney(5000, 800, 0);
        // Drops whatever the setup raised, so that tests count their own notices.
        m_Callback.Clear();
    }

    // Message 118: the server's answer to a trade.
    static std::string Answer(int nAnswer, int nPartner, int nValue)
    {
        return MessageBuilder(118).U8(nAnswer).I32(nPartner).I32(nValue).Bytes();
    }

    void StartTrading()
    {
        // The state before the answer matters: met in INVITING, the value 6 is kept in
        // m_nOpenValue, while the same answer met in NONE leaves that field at 0.
        Me().m_cTradeState.m_nState = TRADE_STATE_INVITING;
        Receive(Answer(2, kOtherId, 6));
        ASSERT_EQ(Me().m_cTradeState.m_nState, TRADE_STATE_TRADING);
    }
};

TEST_F(TradeTest, RequestsHaveTheirBytes)
{
    KPlayer& me = Me();
    EXPECT_EQ(me.ApplyTradeOpen("sell", 4), 1);
    // 6 is two length bytes plus the four characters; the message byte is not counted.
    EXPECT_EQ(Sent().at(0), MessageBuilder(98).U16(6).Raw("sell").Bytes());
    EXPECT_STREQ(me.m_cTradeState.m_szAdvert, "sell");
    EXPECT_EQ(me.ApplyTradeClose(), 1);
    EXPECT_EQ(Sent().at(1), MessageBuilder(99).Bytes());
    EXPECT_EQ(me.ApplyTradeInvite(m_nOther, 0), 1);
    EXPECT_EQ(Sent().at(2), MessageBuilder(100).U32(kOtherId).I32(0).Bytes());
    // With 3 in place of 0 the invitation is for a contest and not a trade, as the second text
    // shows.
    EXPECT_EQ(me.ApplyTradeInvite(m_nOther, 3), 1);
    EXPECT_EQ(Sent().at(3), MessageBuilder(100).U32(kOtherId).I32(3).Bytes());
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Gửi lời mời giao dịch với [Mira]!"),
                                                 tq::Tcvn3(u8"Bạn gửi lời mời đấu đố thuật đến [Mira]")}));
    EXPECT_EQ(me.ApplyTradeInvite(MAX_NPC, 0), 0);

    // Money, decisions and the lock only while trading (or keeping a stall).
    EXPECT_EQ(me.TradeSetMoney(10, 0), 0);
    EXPECT_EQ(me.TradeDecision(1, 0), 0);
    EXPECT_EQ(me.TradeLock(), 0);
    EXPECT_EQ(Sent().size(), 4u);
    me.m_cTradeState.m_nState = TRADE_STATE_TRADING;
    EXPECT_EQ(me.TradeSetMoney(300, 9), 1);
    EXPECT_EQ(Sent().at(4), MessageBuilder(101).I32(300).I32(9).Bytes());
    struct
    {
        // Decision 2 goes out as 3, because code 2 of message 102 is taken by the lock sent below.
        int decision, code;
    } decisions[] = {{0, 0}, {1, 1}, {2, 3}};
    for (const auto& d : decisions)
    {
        EXPECT_EQ(me.TradeDecision(d.decision, 4), 1);
        EXPECT_EQ(Sent().back(), MessageBuilder(102).U8(d.code).U8(4).Bytes());
    }
    EXPECT_EQ(me.TradeLock(), 1);
    EXPECT_EQ(Sent().back(), MessageBuilder(102).U8(2).U8(0).Bytes());
    // Opening an advert while trading sends nothing.
    EXPECT_EQ(me.ApplyTradeOpen("x", 1), 0);
}

// The cut applies to the message and to the stored copy alike. 511 characters plus two length
// bytes give 513, and the message byte makes 514.
TEST_F(TradeTest, AnAdvertIsCutTo511Bytes)
{
    const std::string advert(600, 'a');
    ASSERT_EQ(Me().ApplyTradeOpen(advert.c_str(), 600), 1);
    ASSERT_EQ(Sent().at(0).size(), 514u);
    EXPECT_EQ(Sent()[0], MessageBuilder(98).U16(513).Raw(std::string(511, 'a')).Bytes());
    EXPECT_EQ(std::string(Me().m_cTradeState.m_szAdvert), std::string(511, 'a'));
    // No text: an empty advert.
    EXPECT_EQ(Me().ApplyTradeOpen(nullptr, 20), 1);
    EXPECT_EQ(Sent()[1], MessageBuilder(98).U16(2).Bytes());
}

TEST_F(TradeTest, MoneyStaysWithinWhatThePlayerHas)
{
    KPlayer& me = Me();
    me.m_cTradeState.m_nState = TRADE_STATE_TRADING;
    // 5000 carried and 700 already offered set the limit at 5700; the 800 stored does not count.
    me.m_ItemList.SetMoney(5000, 800, 700);
    EXPECT_EQ(me.TradeSetMoney(5700, 0), 1);   // carried plus what is offered already
    EXPECT_EQ(me.TradeSetMoney(5701, 0), 0);
    EXPECT_EQ(me.TradeSetMoney(-1, 0), 0);
    // The player's own lock freezes the offer, even for an amount that would otherwise fit.
    me.m_cTrade.m_nOwnLock = 1;
    EXPECT_EQ(me.TradeSetMoney(10, 0), 0);
    EXPECT_EQ(Sent().size(), 1u);
}

// Answer 1 leads to READY, 0 to NONE and 2 to TRADING, while an unknown answer such as 9 leaves
// the state as it was.
TEST_F(TradeTest, AnswersMoveTheState)
{
    KPlayer& me = Me();
    g_Team[0].m_nOpen = 1;
    me.m_cTradeState.m_nState = TRADE_STATE_INVITING;
    Receive(Answer(1, kOtherId, 0));
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_READY);
    EXPECT_EQ(g_Team[0].m_nOpen, 0);   // an answered invitation closes the team
    EXPECT_EQ(Notices(CORENOTIFY_TRADE_STATE).size(), 1u);
    Receive(Answer(0, kOtherId, 0));
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_NONE);
    Receive(Answer(9, kOtherId, 0));
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_NONE);

    // A seated player is given the stand command when trading begins.
    Npc[m_nOwn].m_nAction = NPC_ACTION_SIT;
    Npc[m_nOwn].m_bActionDone = 1;
    Receive(Answer(2, kOtherId, 6));
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_TRADING);
    EXPECT_EQ(me.m_cTradeState.m_nPartner, static_cast<int>(kOtherId));
    EXPECT_EQ(me.m_cTrade.m_nTrading, 1);
    EXPECT_STREQ(me.m_cTrade.m_szPartnerName, "Mira");
    EXPECT_EQ(me.m_cTrade.m_nOpenValue, 0);
    auto starts = Notices(CORENOTIFY_TRADE_START);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_STREQ(starts[0].As<KUiNpcRef>(0).szName, "Mira");
    EXPECT_EQ(starts[0].n[2], 6);
    EXPECT_EQ(Npc[m_nOwn].m_nCommand, NPC_CMD_STAND);
    EXPECT_TRUE(me.CheckTrading(true));

    // States above 3 are left alone.
    me.m_cTradeState.SetState(5);
    Receive(Answer(0, kOtherId, 0));
    EXPECT_EQ(me.m_cTradeState.m_nState, 5);
    // SetState takes 5 but refuses 7, so the 5 stays.
    me.m_cTradeState.SetState(7);
    EXPECT_EQ(me.m_cTradeState.m_nState, 5);
}

TEST_F(TradeTest, AReopenedTradeRestoresTheBagFirst)
{
    StartTrading();
    KPlayer& me = Me();
    EXPECT_EQ(me.m_cTrade.m_nOpenValue, 6);
    // Stands for money left over from the first trade; the new start has to clear it before
    // partner 55 takes over.
    me.m_ItemList.SetRoomMoney(room_trade1, 40);
    m_Callback.Clear();
    Receive(Answer(2, 55, 8));
    EXPECT_EQ(me.m_cTradeState.m_nPartner, 55);
    EXPECT_EQ(me.m_ItemList.GetMoney(room_trade1), 0);
    auto starts = Notices(CORENOTIFY_TRADE_START);
    ASSERT_EQ(starts.size(), 1u);
    // With a trade already running the notice holds 0 and not the 8 of the message.
    EXPECT_EQ(starts[0].n[2], 0);
    EXPECT_STREQ(starts[0].As<KUiNpcRef>(0).szName, "");   // partner 55 is not in view
}

TEST_F(TradeTest, AFailedTradeGivesTheMoneyBack)
{
    StartTrading();
    KPlayer& me = Me();
    // The server's money while trading: what a failure restores.
    me.m_cTrade.OnMoneyChanged(4200, 800);
    // Carried 3000 and offered 1200 make up the 4200 recorded above. The failure has to put the
    // whole amount back as carried money and empty the offer.
    me.m_ItemList.SetMoney(3000, 800, 1200);
    Receive(MessageBuilder(120).I32(900).I32(15).Bytes());
    EXPECT_EQ(me.m_ItemList.GetMoney(room_trade1), 900);
    auto items = Notices(CORENOTIFY_TRADE_ITEM);
    // One message gives two notices: the money 900 under genre 1 and the 15 under genre 14.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].As<KUiItemLocation>(0).nGenre, 1);
    EXPECT_EQ(items[0].As<KUiItemLocation>(0).nId, 900);
    EXPECT_EQ(items[1].As<KUiItemLocation>(0).nGenre, 14);
    EXPECT_EQ(items[1].As<KUiItemLocation>(0).nId, 15);

    Receive(MessageBuilder(121).U8(0).Bytes());
    EXPECT_EQ(me.m_ItemList.GetEquipmentMoney(), 4200);
    EXPECT_EQ(me.m_ItemList.GetRepositoryMoney(), 800);
    EXPECT_EQ(me.m_ItemList.GetTradeMoney(), 0);
    EXPECT_EQ(me.m_ItemList.GetMoney(room_trade1), 0);
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_NONE);
    EXPECT_EQ(me.m_cTrade.m_nTrading, 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Giao dịch với [Mira] thất bại!"));
    auto ends = Notices(CORENOTIFY_TRADE_END);
    ASSERT_EQ(ends.size(), 1u);
    // The last number tells the outcome: 0 here, 1 after a success.
    EXPECT_EQ(ends[0].n, (std::vector<long long>{CORENOTIFY_TRADE_END, 0, 0}));
    EXPECT_EQ(Notices(CORENOTIFY_TRADE_FAILED).at(0).n[1], 5);

    // Not trading: a second failure changes nothing.
    m_Callback.Clear();
    me.m_ItemList.SetMoney(100, 100, 0);
    // Cleared again after SetMoney, so that the check for no notices concerns the failure message
    // alone.
    m_Callback.Clear();
    Receive(MessageBuilder(121).U8(0).Bytes());
    EXPECT_EQ(me.m_ItemList.GetEquipmentMoney(), 100);
    EXPECT_TRUE(m_Callback.Notices().empty());
}

// No OnMoneyChanged call comes here, so the failure goes back to the amounts held when the trade
// opened, 5000 and 800.
TEST_F(TradeTest, WithoutMoneyFromTheServerAFailureKeepsTheStartingMoney)
{
    StartTrading();
    KPlayer& me = Me();
    me.m_ItemList.SetMoney(4000, 800, 1000);
    Receive(MessageBuilder(121).U8(0).Bytes());
    EXPECT_EQ(me.m_ItemList.GetEquipmentMoney(), 5000);
    EXPECT_EQ(me.m_ItemList.GetRepositoryMoney(), 800);
}

TEST_F(TradeTest, ASuccessEndsTheTrade)
{
    StartTrading();
    KPlayer& me = Me();
    Receive(MessageBuilder(121).U8(7).Bytes());   // unknown: nothing
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_TRADING);
    Receive(MessageBuilder(121).U8(1).Bytes());
    EXPECT_EQ(me.m_cTradeState.m_nState, TRADE_STATE_NONE);
    EXPECT_EQ(me.m_cTrade.m_nPartner, -1);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Giao dịch với [Mira] thành công!"));
    EXPECT_EQ(Notices(CORENOTIFY_TRADE_END).at(0).n[2], 1);
}

TEST_F(TradeTest, LocksAndRequests)
{
    StartTrading();
    KPlayer& me = Me();
    Receive(MessageBuilder(123).I32(3).I32(4).U8(1).U8(0).U8(0).U8(0).Bytes());
    EXPECT_EQ(me.m_cTrade.m_nOwnLock, 1);
    // The own lock is 1 in both messages but its text appears once, so a repeated lock is not
    // announced again. The partner's lock arrives as 2 and is stored as 1.
    Receive(MessageBuilder(123).I32(3).I32(4).U8(1).U8(2).U8(1).U8(1).Bytes());
    EXPECT_EQ(me.m_cTrade.m_nPartnerLock, 1);
    EXPECT_EQ(me.m_cTrade.m_nOwnDecision, 1);
    EXPECT_EQ(me.m_cTrade.m_nPartnerDecision, 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           tq::Tcvn3(u8"Bạn đã khóa chức năng giao dịch vật phẩm, chờ đối phương trả lời"),
                           tq::Tcvn3(u8"Ngươi chơi [Mira] đã khóa chức năng giao dịch vật phẩm")}));
    auto states = Notices(CORENOTIFY_TRADE_STATE);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].n, (std::vector<long long>{CORENOTIFY_TRADE_STATE, 3, 4}));
    // Taking back the own lock releases the partner's as well.
    me.m_cTrade.SetOwnLock(0);
    EXPECT_EQ(me.m_cTrade.m_nOwnLock + me.m_cTrade.m_nPartnerLock, 0);

    m_Callback.Clear();
    // The last number picks the kind, 0 for a trade and 1 for a contest. The first one, 11, comes
    // back as nNpcIndex beside the NPC's id.
    Receive(MessageBuilder(137).I32(11).U32(kOtherId).I32(0).Bytes());
    Receive(MessageBuilder(137).I32(12).U32(kOtherId).I32(1).Bytes());
    Receive(MessageBuilder(137).I32(13).U32(4444).I32(0).Bytes());   // not in view
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 2u);
    const KUiSystemMessage trade = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(trade.szText, tq::Tcvn3(u8"[Mira] muốn giao dịch với bạn!"));
    EXPECT_EQ(trade.btCategory, 7);
    EXPECT_EQ(trade.btKind, SMK_TRADE_INVITE);
    EXPECT_EQ(trade.btPriority, 3);
    const KUiNpcRef data = messages[0].As<KUiNpcRef>(1);
    EXPECT_EQ(data.uNpcId, kOtherId);
    EXPECT_EQ(data.nNpcIndex, 11);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).btKind, SMK_CONTEST_INVITE);
    EXPECT_EQ(std::string(messages[1].As<KUiSystemMessage>(0).szText),
              tq::Tcvn3(u8"Người chơi [Mira] gửi lời mời đấu đố thuật đến với bạn"));
}
}
