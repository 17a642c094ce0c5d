/*
 * Checks how the player's guild part turns calls into network messages and server messages into
 * state. In the first fixture a test sets player, NPC and guild fields directly, calls a request
 * method, then compares the return code, the texts and the exact bytes sent; the reverse path
 * feeds bytes in and reads the resulting fields and notices. Guild rules sit in the global
 * g_TongData and time comes from a replaceable clock, so the fixture swaps both in and puts them
 * back. Two further fixtures load those rules, from files the test writes and from the generated
 * game folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FileNameId.h"
#include "GameFolder.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Player/KTongData.h"
#include "KUiObject.h"
#include "OutputCapture.h"
#include "SocialTest.h"
#include "TongRecords.h"

namespace
{
using tq::MessageBuilder;

// ZNT_GetCurSec is Unix time less this.
const long long kEpoch = 1451581200;
// No SetUp resets this, so a test that moves it must move it back. The start value makes
// ZNT_GetCurSec return 5000.
long long s_llNow = kEpoch + 5000;
long long FixedClock()
{
    return s_llNow;
}

// Small round limits replace the loaded rules, so a test can stand exactly on a limit and one
// below it, such as 1000 and 999 for money.
class TongTest : public SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // Copied before the rules are overwritten; TearDown writes it back, since g_TongData
        // outlives the test.
        m_Saved = g_TongData.m_sTongParam;
        KUiTongSettingBlock& rules = g_TongData.m_sTongParam;
        // Filled by position, so a field added to or moved in the struct shifts these values. The
        // tests lean on level 60, leadership 10, money 1000, the item numbers, reputation 300,
        // fortune 500 and 200 for leaving; the last two are the 7000 a camp change costs and the
        // 90000 needed to save the settings.
        rules = KUiTongSettingBlock{60, 10, 1000, {1, 6, 195}, 300, 500, 200, 100, 86400, 7000, 90000};
        Tong().Bind(CLIENT_PLAYER_INDEX);
        // The setter hands back the clock it replaces, which TearDown needs to reinstall it.
        m_OldClock = g_SetCalendarClock(&FixedClock);
    }
    void TearDown() override
    {
        g_SetCalendarClock(m_OldClock);
        g_TongData.m_sTongParam = m_Saved;
        SocialTest::TearDown();
    }

    static KPlayerTong& Tong() { return Me().m_cTong; }

    // Everything founding asks: a free-camp level-70 NPC with leadership 10, money, the item, and
    // reputation and fortune.
    void MeetFoundingRules()
    {
        Npc[m_nOwn].m_nCurCamp = 4;
        Npc[m_nOwn].m_nLevel = 70;
        Me().m_nLeadLevel = 10;
        Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
        Me().m_ItemList.SetMoney(1000, 0, 0);
        Me().m_cTask.SetTaskValue(210, 300);
        Me().m_cTask.SetTaskValue(211, 500);
        g_ItemSet.Init();
        KItem item;
        // Genre 6 and detail 195 match the last two numbers of the item rule {1, 6, 195}. A
        // one-cell item fits the bag at 0, 0.
        item.m_nGenre = 6;
        item.m_nDetailType = 195;
        item.m_nWidth = item.m_nHeight = 1;
        item.m_nStackCount = item.m_nMaxStack = 1;
        item.m_nGoldRow = -1;
        item.m_nCurDurability = -1;
        const int nItem = g_ItemSet.AddCopy(&item);
        // A fatal assertion leaves just this helper while the calling test runs on, but it does
        // keep a zero or negative index from reaching Item[] below.
        ASSERT_GT(nItem, 0);
        Item[nItem].m_dwServerId = 5000;
        ASSERT_TRUE(Me().m_ItemList.Add(nItem, IP_BAG, 0, 0));
    }

    // In a guild of a name, at a rank.
    static void InTong(int nRank, int nMoney = 0)
    {
        // Writes the fields straight in, without a message, so a test can call it again to switch
        // rank midway. Rank 0 is a plain member, 2 an elder and 3 the master.
        KPlayerTong& tong = Tong();
        tong.m_nFlag = 1;
        tong.m_nFigure = nRank;
        std::strcpy(tong.m_szName, "Tharnel");
        // Requests carry this id, so it has to come from the same name that Head hashes, or the
        // byte comparisons fail.
        tong.m_dwTongNameID = g_FileName2Id("Tharnel");
        tong.m_nMoney = nMoney;
        tong.m_nCamp = 1;
    }

    // Message 253's head and the guild's name id.
    static MessageBuilder Head(unsigned uLength, int nSub, bool bId = true)
    {
        // uLength counts what follows the message byte, itself included: two length bytes, one
        // sub-code and four id bytes make 7, so four more bytes and a 32-byte name give 43.
        MessageBuilder m(253);
        m.U16(uLength).U8(nSub);
        if (bId)
            m.U32(g_FileName2Id("Tharnel"));
        return m;
    }

    KUiTongSettingBlock m_Saved{};
    KCalendarClock m_OldClock = nullptr;
};

// ApplyCreate returns the number of the first rule that fails, from 11 for fortune down to 2 for
// being in a guild already. Breaking them from last to first, without mending any, means each new
// break hides the ones made before it.
TEST_F(TongTest, FoundingCodesComeInOrder)
{
    MeetFoundingRules();
    KPlayer& me = Me();
    KNpc& npc = Npc[m_nOwn];
    // Each step breaks one more rule, from the last to the first: the code is always the first.
    const std::vector<std::function<void()>> breaks = {
        [&] { me.m_cTask.SetTaskValue(211, 499); },
        [&] { me.m_cTask.SetTaskValue(210, 299); },
        [&] { me.m_cTradeState.m_nState = TRADE_STATE_TRADING; },
        [&] { me.m_ItemList.RemoveAll(); },
        [&] { me.m_cTeam.m_nFlag = 1; },
        [&] { me.m_ItemList.SetMoney(999, 0, 0); },
        [&] { me.m_nLeadLevel = 9; },
        [&] { npc.m_nLevel = 59; },
        [&] { npc.m_nCurCamp = 1; },
        [&] { Tong().m_nFlag = 1; },
    };
    EXPECT_EQ(Tong().ApplyCreate(2, "Tharnel"), KPlayerTong::CREATE_SENT);
    ASSERT_EQ(Sent().size(), 1u);
    // 39 is two length bytes, four single bytes and the 33-byte name. The 2 after the sub-code is
    // the camp asked for.
    EXPECT_EQ(Sent()[0], MessageBuilder(253).U16(39).U8(1).U8(2).U8(0).U8(1).Text("Tharnel", 33).Bytes());
    // Counts down with the list: fortune 499 against 500 gives 11, reputation 299 gives 10, and
    // the tenth entry, the guild flag, gives 2. An added or reordered entry must keep this step of
    // one.
    int nCode = 11;
    for (const auto& breakRule : breaks)
    {
        breakRule();
        EXPECT_EQ(Tong().ApplyCreate(2, "Tharnel"), nCode) << nCode;
        --nCode;
    }
    // The player's ten rules are still broken here, yet camp 4 gives 1 and a bad name gives 0, so
    // the arguments are judged before the player.
    EXPECT_EQ(Tong().ApplyCreate(4, "Tharnel"), 1);
    EXPECT_EQ(Tong().ApplyCreate(2, "ThirteenBytes"), 0);
    EXPECT_EQ(Tong().ApplyCreate(2, ""), 0);
    // Still the one message from the successful call. The 14 texts below are that call, the ten
    // breaks and these three bad arguments.
    EXPECT_EQ(Sent().size(), 1u);
    // The founding text comes every time.
    EXPECT_EQ(Texts().size(), 14u);
    EXPECT_EQ(Texts()[0], tq::Tcvn3(u8"Bạn gửi yêu cầu thành lập bang hội"));
}

// Nothing but the team rule is broken here, whereas the countdown above reaches 7 with rules 8 to
// 11 broken as well.
TEST_F(TongTest, FoundingInATeamIsSeven)
{
    MeetFoundingRules();
    Me().m_cTeam.m_nFlag = 1;
    EXPECT_EQ(Tong().ApplyCreate(1, "Tharnel"), 7);
}

// ApplyInstate moves a member from rank r1, position p1 to rank r2, position p2, judged by the
// caller's own rank. The table pins the edges: rank 1 takes positions up to 55 and rank 2 up to 1,
// a master cannot move anyone into or out of rank 3, and a move to the same place is refused.
TEST_F(TongTest, PromotionsFollowTheRanks)
{
    // An elder (own 2) may fill rank 1 but not rank 2, which takes a master; callers of rank 0 or
    // 1 are refused. The rows with -1 and 4 cover values outside the ranges.
    const struct
    {
        int own, r1, p1, r2, p2;
        bool sent;
    } cases[] = {
        {2, 0, 0, 1, 55, true},  {2, 0, 0, 1, 56, false}, {2, 1, 56, 0, 0, false}, {2, 0, 0, 2, 0, false},
        {3, 0, 0, 2, 1, true},   {3, 0, 0, 2, 2, false},  {3, 0, 0, 3, 0, false},  {3, 3, 0, 0, 0, false},
        {3, 2, 1, 1, 55, true},  {3, 1, 4, 1, 4, false},  {1, 0, 0, 1, 0, false},  {0, 0, 0, 1, 0, false},
        {3, 0, -1, 1, 0, false}, {3, 4, 0, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        InTong(c.own);
        // Emptied each round so that the count below belongs to this row alone.
        m_Link.ClearSent();
        EXPECT_EQ(Tong().ApplyInstate(c.r1, c.p1, c.r2, c.p2, "Lan"), c.sent ? 1 : 0)
            << c.own << ' ' << c.r1 << ' ' << c.p1 << ' ' << c.r2 << ' ' << c.p2;
        EXPECT_EQ(Sent().size(), c.sent ? 1u : 0u);
    }
    InTong(2);
    m_Link.ClearSent();
    Tong().ApplyInstate(0, 3, 1, 55, "Lan");
    EXPECT_EQ(Sent().at(0), Head(43, 8).U8(0).U8(3).U8(1).U8(55).Text("Lan", 32).Bytes());
    EXPECT_EQ(Tong().ApplyInstate(0, 3, 1, 55, ""), 0);
    // Without a guild the arguments that were just accepted fail.
    Tong().Release();
    EXPECT_EQ(Tong().ApplyInstate(0, 3, 1, 55, "Lan"), 0);
}

// The order of refusals matters because the last text is compared: for a plain member short of
// money, the money text wins over the rank text. Once the money is there rank decides, and neither
// an elder nor the master may leave.
TEST_F(TongTest, KickingAndLeaving)
{
    Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
    Me().m_ItemList.SetMoney(150, 0, 0);   // below the 200 of LeavMn
    InTong(0);
    EXPECT_EQ(Tong().ApplyLeave(), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn không có đủ ngân lượng không thể tự ý rời khỏi"));
    EXPECT_EQ(Tong().ApplyKick(0, 0, "Lan"), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn không có đủ ngân lượng để sử dụng thao tác này"));
    // Exactly the limit is enough to leave, and with money out of the way the kick now fails on
    // rank.
    Me().m_ItemList.SetMoney(200, 0, 0);
    EXPECT_EQ(Tong().ApplyLeave(), 1);
    EXPECT_EQ(Sent().at(0), Head(41, 10).U8(0).U8(0).Text("Hero", 32).Bytes());
    EXPECT_EQ(Tong().ApplyKick(0, 0, "Lan"), 0);
    EXPECT_EQ(Texts().back(),
              tq::Tcvn3(u8"Thao tác thất bại, chưc Trưởng lão trở lên mới có thể trục xuất thành viên"));
    InTong(2);
    EXPECT_EQ(Tong().ApplyLeave(), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Trưởng lão không thể rời khỏi bang"));
    // Position 56 lies past the last one of rank 1, and rank 2 is out of an elder's reach; 1, 55
    // below is the highest place an elder can expel.
    EXPECT_EQ(Tong().ApplyKick(1, 56, "Lan"), 0);
    EXPECT_EQ(Tong().ApplyKick(2, 0, "Lan"), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Trưởng lão không thể trục xuất trực tiếp"));
    EXPECT_EQ(Tong().ApplyKick(1, 55, "Lan"), 1);
    EXPECT_EQ(Sent().back(), Head(41, 9).U8(1).U8(55).Text("Lan", 32).Bytes());
    InTong(3);
    EXPECT_EQ(Tong().ApplyLeave(), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bang Chủ không thể rời khỏi bang"));
    EXPECT_EQ(Tong().ApplyKick(0, 0, ""), 0);
    Tong().Release();
    EXPECT_EQ(Tong().ApplyKick(0, 0, "Lan"), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Thao tác phi pháp, bạn không thuộc bất kỳ bang hội nào"));
    // One leave and one kick got through; the refusals sent nothing.
    EXPECT_EQ(Sent().size(), 2u);
}

// m_nTongJoinTime is the second from which joining is allowed again. The clock reads 5000 and the
// field 5001, so the request fails; one second on, both are equal and it passes.
TEST_F(TongTest, JoiningWaitsForTheRejoinSecond)
{
    Npc[m_nOwn].m_nCurCamp = 4;
    Me().m_nTongJoinTime = ZNT_GetCurSec() + 1;
    EXPECT_EQ(Tong().ApplyJoin(77), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn vừa chủ động rời khỏi bang hội, đang trong thời gian thử thách không "
                                        u8"thể gửi yêu cầu"));
    s_llNow += 1;
    EXPECT_EQ(Tong().ApplyJoin(77), 1);
    EXPECT_EQ(Sent().at(0), MessageBuilder(253).U16(7).U8(3).U32(77).Bytes());
    s_llNow -= 1;
    // From here each block adds an obstacle and keeps the earlier ones, so the newest text shows
    // what is checked sooner: guild before team, and team before camp.
    Me().m_nTongJoinTime = 0;
    Npc[m_nOwn].m_nCurCamp = 1;
    EXPECT_EQ(Tong().ApplyJoin(77), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn phải là sát thủ mới có thể gia nhập bang hội"));
    Me().m_cTeam.m_nFlag = 1;
    EXPECT_EQ(Tong().ApplyJoin(77), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn phải rời khỏi tổ đội mới có thể gia nhập bang hội"));
    InTong(0);
    EXPECT_EQ(Tong().ApplyJoin(77), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Thành viên bang hội không thể gia nhập bang hội khác"));
    EXPECT_EQ(Sent().size(), 1u);
}

// Goes through ranks 0, 2 and 3, calling InTong again to raise the rank and set the treasury.
// Deposits are bounded by the money carried, withdrawals by rank and m_nMoney.
TEST_F(TongTest, TreasuryTitlesCampAndSettings)
{
    Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
    Me().m_ItemList.SetMoney(500, 0, 0);
    InTong(0, 8000);
    // 501 is one more than the player carries; the whole 500 may go in.
    EXPECT_EQ(Tong().ApplySaveMoney(501), 0);
    EXPECT_EQ(Tong().ApplySaveMoney(500), 1);
    EXPECT_EQ(Sent().back(), Head(43, 12).I32(500).Text("Hero", 32).Bytes());
    EXPECT_EQ(Tong().ApplyGetMoney(100), 0);   // members take nothing
    EXPECT_EQ(Tong().ApplyChangeTitle(0, 0, "Lan", "Hand"), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn không thể thay đổi danh hiệu cho Đệ Tử bổn bang"));
    EXPECT_EQ(Tong().ApplyChangeCamp(2), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Chỉ có bang chủ mới sử dụng được chức năng này"));

    InTong(2, 8000);
    // A withdrawal may empty the treasury, 8000 of 8000, but not exceed it.
    EXPECT_EQ(Tong().ApplyGetMoney(8001), 0);
    EXPECT_EQ(Tong().ApplyGetMoney(8000), 1);
    EXPECT_EQ(Sent().back(), Head(43, 13).I32(8000).Text("Hero", 32).Bytes());
    EXPECT_EQ(Tong().ApplyChangeTitle(2, 0, "Lan", "Hand"), 0);   // elders change rank-1 titles only
    EXPECT_EQ(Tong().ApplyChangeTitle(1, 56, "Lan", "Hand"), 0);
    EXPECT_EQ(Tong().ApplyChangeTitle(1, 5, "Lan", "Hand"), 1);
    EXPECT_EQ(Sent().back(), Head(73, 15).U8(1).U8(5).Text("Lan", 32).Text("Hand", 32).Bytes());
    EXPECT_EQ(Tong().ApplyChangeAgname("Lan", 3), 1);
    EXPECT_EQ(Sent().back(), Head(43, 16).I32(3).Text("Lan", 32).Bytes());
    EXPECT_EQ(Tong().ApplyChangeMaster(1, 2, "Lan"), 0);

    // 6999 is one short of the price of a camp change. It is short for the next three calls, yet
    // only the third complains of money, so the camp number and the present camp are looked at
    // first.
    InTong(3, 6999);
    EXPECT_EQ(Tong().ApplyChangeCamp(5), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Vui lòng chọn phe phái thay đổi đến"));
    // A change to the present camp is dropped silently, so the count of texts has to stay put.
    const size_t nTexts = Texts().size();
    EXPECT_EQ(Tong().ApplyChangeCamp(1), 0);   // the camp it has
    EXPECT_EQ(Texts().size(), nTexts);
    EXPECT_EQ(Tong().ApplyChangeCamp(2), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Ngân khố không đủ, không thể thay đổi phe phái"));
    Tong().m_nMoney = 90000;
    EXPECT_EQ(Tong().ApplyChangeCamp(2), 1);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Tiến hành thay đổi phe phái bổn bang"));
    // Seven head bytes, two single bytes and the four-byte price make 13.
    EXPECT_EQ(Sent().back(), Head(13, 17).U8(0).U8(2).I32(7000).Bytes());
    EXPECT_EQ(Tong().ApplyChangeMaster(1, 2, "Lan"), 1);
    EXPECT_EQ(Sent().back(), Head(41, 11).U8(1).U8(2).Text("Lan", 32).Bytes());
    EXPECT_EQ(Tong().ApplySetOption(6), 1);
    EXPECT_EQ(Sent().back(), Head(8, 19).U8(6).Bytes());
    // The length 303 is seven head bytes, 32 for the first text, two four-byte numbers and 256 for
    // the notice; the message byte makes it 304.
    EXPECT_EQ(Tong().ApplySaveSetting("abc", 12345, "notice"), 1);
    ASSERT_EQ(Sent().back().size(), 304u);
    EXPECT_EQ(Sent().back(), Head(303, 18).Text("abc", 32).I32(90000).I32(12345).Text("notice", 256).Bytes());
    // One below the limit for saving. The text writes that limit as 9 vạn, a vạn being 10000.
    Tong().m_nMoney = 89999;
    EXPECT_EQ(Tong().ApplySaveSetting("abc", 1, "n"), 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Ngân khố không đủ [9 vạn], không thể lưu thiết lập"));

    // Trading stops a camp change without a word.
    Tong().m_nMoney = 90000;
    // Rank and treasury would allow camp 3 here, so the trade is what stops it.
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    const size_t nSent = Sent().size();
    EXPECT_EQ(Tong().ApplyChangeCamp(3), 0);
    EXPECT_EQ(Sent().size(), nSent);
}

// ApplyInfo sends sub-code 7 with the kind and three numbers. The kinds have conditions of their
// own: 3 wants a guild, 5 a text, and 6 an NPC index that can be turned into an id.
TEST_F(TongTest, InformationKinds)
{
    EXPECT_EQ(Tong().ApplyInfo(7, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Tong().ApplyInfo(1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Tong().ApplyInfo(3, 0, 0, 0, nullptr), 0);   // in a guild only
    EXPECT_EQ(Tong().ApplyInfo(0, 4, 5, 6, nullptr), 1);
    EXPECT_EQ(Sent().at(0), MessageBuilder(253).U16(16).U8(7).U8(0).I32(4).I32(5).I32(6).Bytes());
    EXPECT_EQ(Tong().ApplyInfo(5, 1, 2, 3, "abc"), 1);
    ASSERT_EQ(Sent().at(1).size(), 20u);
    // The text follows as bare characters without a terminator: 16 for the fixed part plus 3 gives
    // 19.
    EXPECT_EQ(Sent()[1], MessageBuilder(253).U16(19).U8(7).U8(5).I32(1).I32(2).I32(3).Raw("abc").Bytes());
    EXPECT_EQ(Tong().ApplyInfo(5, 1, 2, 3, ""), 0);
    // Kind 6 names an NPC by its index: the player's own, or one with a guild.
    EXPECT_EQ(Tong().ApplyInfo(6, m_nOther, 0, 0, nullptr), 0);
    Npc[m_nOther].m_nTongId = 12;
    EXPECT_EQ(Tong().ApplyInfo(6, m_nOther, 0, 0, nullptr), 1);
    // The message carries the NPC's id in place of the index passed in.
    EXPECT_EQ(Sent().at(2), MessageBuilder(253).U16(16).U8(7).U8(6).U32(kOtherId).I32(0).I32(0).Bytes());
    EXPECT_EQ(Tong().ApplyInfo(6, m_nOwn, 0, 0, nullptr), 1);
    EXPECT_EQ(Tong().ApplyInfo(6, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(Tong().ApplyInfo(6, MAX_NPC, 0, 0, nullptr), 0);
}

// Covers both directions of joining: the answers this player gives and the prompts the server
// pushes in. Some received messages trigger a reply of their own, so Sent() grows without a
// request call.
TEST_F(TongTest, AnswersAndInvitations)
{
    EXPECT_EQ(Tong().ReplyJoinRequest(0, 1, 1), 0);
    // The answer 5 goes out as 1: the flag is reduced to 0 or 1 before sending.
    EXPECT_EQ(Tong().ReplyJoinRequest(21, 22, 5), 1);
    EXPECT_EQ(Sent().at(0), MessageBuilder(253).U16(12).U8(5).I32(21).I32(22).U8(1).Bytes());
    EXPECT_EQ(Tong().ReplyInviteRequest(21, 22, 0), 1);
    EXPECT_EQ(Sent().at(1), MessageBuilder(253).U16(12).U8(6).I32(21).I32(22).U8(0).Bytes());
    EXPECT_EQ(Tong().ApplyInvite(m_nOther), 1);
    EXPECT_EQ(Sent().at(2), MessageBuilder(132).U32(kOtherId).Bytes());
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn gửi lời mời gia nhập bang hội đến [Mira]"));
    EXPECT_EQ(Tong().ApplyInvite(MAX_NPC), 0);

    m_Callback.Clear();
    Receive(MessageBuilder(140).I32(66).U32(kOtherId).Bytes());
    // Id 4444 matches no NPC here, so this second invitation leaves no notice.
    Receive(MessageBuilder(140).I32(66).U32(4444).Bytes());
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(message.szText, tq::Tcvn3(u8"[Mira] gửi lời mời gia nhập bang hội đến bạn"));
    EXPECT_EQ(message.btCategory, 6);
    EXPECT_EQ(message.btKind, SMK_TONG_INVITE);
    EXPECT_EQ(message.btDataLen, 52);
    EXPECT_EQ(messages[0].As<KUiNpcRef>(1).uNpcId, 0u);
    // nNpcIndex carries the first number of message 140 and is not an index into Npc.
    EXPECT_EQ(messages[0].As<KUiNpcRef>(1).nNpcIndex, 66);

    // The server's name request is answered with the name.
    Receive(MessageBuilder(139).Text("Guild", 32).Bytes());
    EXPECT_EQ(Sent().back(), MessageBuilder(253).U16(35).U8(4).Text("Guild", 32).Bytes());
    // The founding prompt sends sub-code 2 only for a fitting camp and name.
    Receive(MessageBuilder(138).U8(3).Text("Tharnel", 33).Bytes());
    EXPECT_EQ(Sent().back(), MessageBuilder(253).U16(39).U8(2).U8(3).U8(0).U8(1).Text("Tharnel", 33).Bytes());
    const size_t nSent = Sent().size();
    // Camp 4 is outside 1 to 3, and a name that fills the 33-byte field is too long, so neither
    // prompt gets a reply.
    Receive(MessageBuilder(138).U8(4).Text("Tharnel", 33).Bytes());
    Receive(MessageBuilder(138).U8(1).Text(std::string(33, 'x'), 33).Bytes());
    EXPECT_EQ(Sent().size(), nSent);
}

// Runs one guild part through founding, leaving and joining anew, so each stage also shows what
// the last one must not leave behind: rank 3 becomes 0 and the master changes from Hero to Boss.
TEST_F(TongTest, FoundedJoinedAndLeft)
{
    // The message brings camp and name. Rank 3 and the player's own name as master are filled in
    // locally, as it carries neither.
    Receive(MessageBuilder(152).U8(2).Text("Tharnel", 32).U8(0).Bytes());
    KPlayerTong& tong = Tong();
    EXPECT_EQ(tong.m_nFlag, 1);
    EXPECT_EQ(tong.m_nFigure, 3);
    EXPECT_EQ(tong.m_nCamp, 2);
    EXPECT_STREQ(tong.m_szMasterName, "Hero");
    EXPECT_TRUE(tong.CheckTongNameId(g_FileName2Id("Tharnel")));
    EXPECT_TRUE(tong.CheckTongMember(g_FileName2Id("Tharnel")));
    EXPECT_EQ(Npc[m_nOwn].m_nCamp, 2);
    EXPECT_EQ(Npc[m_nOwn].m_nCurCamp, 2);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Thành lập bang hội thành công"));
    EXPECT_EQ(Notices(CORENOTIFY_PLAYER_BASE_INFO).size(), 1u);
    char szName[32];
    tong.GetTongName(szName);
    EXPECT_STREQ(szName, "Tharnel");

    // The guild data without a guild: the player leaves it.
    m_Callback.Clear();
    // The guild relay hands its data block over.
    const std::string leave = MessageBuilder(253).U16(385).U8(0).U8(0).Zeros(382).Bytes();
    // A cleared in-guild byte for a player who has a guild is taken as leaving: the camp goes back
    // to 4, the name is emptied and the interface gets a result notice.
    tong.SyncTongData(reinterpret_cast<const unsigned char*>(leave.data()), static_cast<unsigned>(leave.size()));
    EXPECT_EQ(tong.m_nFlag, 0);
    EXPECT_EQ(tong.m_nFurther[0], 1);
    EXPECT_EQ(Npc[m_nOwn].m_nCamp, 4);
    auto results = Notices(CORENOTIFY_TONG_RESULT);
    ASSERT_EQ(results.size(), 1u);
    const KUiTongResult result = results[0].As<KUiTongResult>(0);
    EXPECT_STREQ(result.szName, "Hero");
    EXPECT_EQ(result.nAction, 3);
    EXPECT_EQ(result.nOldListType, 3);
    EXPECT_EQ(results[0].n[2], 1);
    tong.GetTongName(szName);
    EXPECT_STREQ(szName, "");

    // Camp 4 and a 13-byte name are turned away, as they are for founding.
    EXPECT_EQ(tong.OnJoined(4, "Tharnel", "Boss", "T"), 0);
    EXPECT_EQ(tong.OnJoined(1, "ThirteenBytes", "Boss", "T"), 0);
    EXPECT_EQ(tong.OnJoined(1, "Tharnel", "Boss", "Hand"), 1);
    EXPECT_EQ(tong.m_nFigure, 0);
    EXPECT_STREQ(tong.m_szMasterName, "Boss");
    EXPECT_EQ(Npc[m_nOwn].m_nCurCamp, 1);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn đã gia nhập bang hội thành công"));
}

// The numbers in the block differ from one another, so a field read from the wrong offset shows
// up.
TEST_F(TongTest, GuildDataFillsThePart)
{
    std::string data = MessageBuilder(253)
                           .U16(385)
                           .U8(0)
                           .U8(1)       // in guild
                           .U8(2)       // rank
                           .U8(0)       // camp: none given
                           .U8(9)
                           .U8(10)
                           .U8(11)
                           .I32(12)
                           .Text("Tharnel", 32)
                           .Text("Hand", 32)
                           .Text("Boss", 32)
                           .I32(13)
                           .Text("text", 256)
                           .I32(4000)
                           .I32(5)
                           .I32(6)
                           .I32(7)
                           .Bytes();
    ASSERT_EQ(data.size(), 386u);
    KPlayerTong& tong = Tong();
    tong.SyncTongData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned>(data.size()));
    EXPECT_EQ(tong.m_nFlag, 1);
    EXPECT_EQ(tong.m_nFigure, 2);
    // A camp of 0 in the block is replaced by 4, and the NPC's current camp follows it.
    EXPECT_EQ(tong.m_nCamp, 4);
    EXPECT_EQ(tong.m_nTongByte, 9);
    EXPECT_EQ(tong.m_nWord, 12);
    EXPECT_STREQ(tong.m_szTitle, "Hand");
    EXPECT_STREQ(tong.m_szMasterName, "Boss");
    EXPECT_STREQ(tong.m_szText, "text");
    EXPECT_EQ(tong.m_nMoney, 4000);
    EXPECT_EQ(tong.m_nFurther[2], 7);
    EXPECT_EQ(tong.m_dwTongNameID, g_FileName2Id("Tharnel"));
    EXPECT_EQ(Npc[m_nOwn].m_nCurCamp, 4);
    // A block cut short leaves the rest empty and reads nothing beyond it.
    const std::string cut = data.substr(0, 60);
    // 60 bytes end inside the title, which runs from offset 46 to 77. The master's name at 78 and
    // the money at 370 lie past the end, so the values from the first block must give way to empty
    // ones.
    tong.SyncTongData(reinterpret_cast<const unsigned char*>(cut.data()), static_cast<unsigned>(cut.size()));
    EXPECT_STREQ(tong.m_szMasterName, "");
    EXPECT_EQ(tong.m_nMoney, 0);
}

// Init writes to the global g_TongData, so TearDown puts a fresh object there; otherwise later
// tests would see the rules loaded here.
class TongDataTest : public tq::LooseGameFolder
{
protected:
    void TearDown() override
    {
        g_TongData = KTongData();
        tq::LooseGameFolder::TearDown();
    }
};

TEST_F(TongDataTest, SettingsAndLevels)
{
    // Row 1 leaves its second value blank and there are rows for two levels only, to reach the
    // fallback values.
    const std::string levels = "Level\tA\tB\tC\r\n1\t10\t\t3\r\n2\t20\t30\t40\r\n";
    {
        // Kept in its own block so that capturing stops before the later calls. Init prints its
        // line even when it goes on to fail.
        OutputCapture output(1);
        EXPECT_EQ(g_TongData.Init(), 0);   // no level table: nothing read
        EXPECT_EQ(output.Text().rfind("Init KTongData\n", 0), 0u);
    }
    EXPECT_EQ(g_TongData.m_sTongParam.nRequireLv, 0);

    WriteGameFile("\\settings\\tong\\Tong_Level.txt", levels);
    ASSERT_EQ(g_TongData.Init(), 1);   // no settings file: the built-in values
    // Refers into the global and stays valid across the assignment below, which replaces the
    // contents and not the object.
    const KUiTongSettingBlock& p = g_TongData.m_sTongParam;
    EXPECT_EQ(p.nRequireMn, 20000000);
    EXPECT_EQ(p.nRequireItem[2], 195);
    EXPECT_EQ(p.nSaveJiyu, 10000000);
    EXPECT_EQ(g_TongData.GetLevelValue1(1), 10);
    EXPECT_EQ(g_TongData.GetLevelValue2(1), 1);   // empty cell
    EXPECT_EQ(g_TongData.GetLevelValue3(2), 40);
    // A level from 1 to 10 without a row gives 1, the same as a blank cell; 0 and 11 are outside
    // that range and give 0.
    EXPECT_EQ(g_TongData.GetLevelValue2(3), 1);   // rows past the table
    EXPECT_EQ(g_TongData.GetLevelValue1(0), 0);
    EXPECT_EQ(g_TongData.GetLevelValue1(11), 0);

    g_TongData = KTongData();
    g_TongData.m_sTongParam.nRequireItem[0] = 9;
    WriteGameFile("\\settings\\tong\\Tong_Setting.ini", "[Main]\r\nRequireLv=80\r\nLeavMn=5\r\n");
    ASSERT_EQ(g_TongData.Init(), 1);
    EXPECT_EQ(p.nRequireLv, 80);
    EXPECT_EQ(p.nLeavMn, 5);
    // There are two sets of defaults: without the file nRequireMn was 20000000, with a file that
    // lacks the key it is 50000000.
    EXPECT_EQ(p.nRequireMn, 50000000);   // a missing key's default
    EXPECT_EQ(p.nRequireItem[0], 9);     // a missing item is left as it was
    EXPECT_EQ(p.nCamp, 1000000);
}

class GeneratedTongData : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        g_TongData = KTongData();
        tq::GeneratedGameFolder::TearDown();
    }
};

// Reads the rules from the generated folder instead of written samples, so changing those rules
// means changing the numbers here.
TEST_F(GeneratedTongData, TheGameFolderHasTheGuildRules)
{
    OutputCapture output(1);
    ASSERT_EQ(g_TongData.Init(), 1);
    const KUiTongSettingBlock& p = g_TongData.m_sTongParam;
    EXPECT_EQ(p.nRequireLv, 60);
    EXPECT_EQ(p.nRequireMn, 50000000);
    EXPECT_EQ(p.nRequireItem[1], 4);
    EXPECT_EQ(p.nRequireItem[2], 195);
    EXPECT_EQ(p.nLeaveTm, 86400);
    EXPECT_GT(g_TongData.GetLevelValue1(10), 0);
}
}
