/*
 * Runs the payment tracker through whole transactions on a clock that only the tests move. A
 * session starts the probes, a reply is handed over as raw bytes, and each pass first updates the
 * tracker and then lets it show a notice. The tests compare the packets sent and the notice texts.
 * The tracker's state is global, and some tests reset it and start a session for another role to
 * see what is kept. The last test also follows the page reloads that a success sets off.
 */
#include "Trade/PaymentFixture.h"

#include <string>
#include <vector>

#include "Activity/KUiMocNap.h"
#include "CoreOperations.h"
#include "Items/KUiItem.h"

namespace
{
using tq::TransactionReply;

// The tracker as the main loop drives it, on a clock of the test's own.
class TransactionTracker : public tq::PaymentTest
{
protected:
    void SetUp() override
    {
        PaymentTest::SetUp();
        // Forgets the calls made during set-up, so that the first TakeRequests sees only what the
        // tracker sent.
        core.Clear();
    }
    // One main-loop pass at the time now + ms: the requests, then the notice step.
    void Pass(unsigned uMs = 0)
    {
        m_uNow += uMs;
        // The update runs before the notice step, in the same order on every pass, so a result
        // that is ready can be shown in the pass that handles it.
        g_UpdateTransactionTracker(m_uNow);
        g_ShowTransactionNotice();
    }
    // Passes of 100 ms until ms have gone by.
    void Run(unsigned uMs)
    {
        // Time moves in whole steps, so a span that is not a multiple of 100 is rounded up:
        // Run(250) makes three passes and moves the clock by 300 ms.
        for (unsigned u = 0; u < uMs; u += 100)
            Pass(100);
    }
    void Reply(const TransactionReply& reply) { Reply(reply.Bytes()); }
    void Reply(const std::string& bytes)
    {
        // The reply is stamped with the current time and does not move the clock; what follows
        // from it in a later step needs a Pass.
        g_OnTransactionReply(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()), m_uNow);
    }
    static std::string Request(unsigned uSubCode, int nId)
    {
        return tq::MessageBuilder::Variable(C2S_TRANSACTION).U16(uSubCode).I32(nId).Bytes();
    }
    // The requests sent since the last call.
    std::vector<std::string> TakeRequests()
    {
        const std::vector<std::string> packets = Packets();
        // Clearing drops every recorded call and not only the packets, so feature commands have to
        // be read before this is called.
        core.Clear();
        return packets;
    }
    // The visible notice's text, taken off the screen so that the next one can show; "" for none.
    static std::string TakeNotice()
    {
        KUiNotiInfo* pNotice = KUiNotiInfo::GetIfVisible();
        if (!pNotice)
            return "";
        // The tracker's notices are expected to be pinned, so this helper does not suit a notice
        // from elsewhere.
        EXPECT_TRUE(pNotice->IsPinned());
        char sz[256] = {};
        pNotice->GetTitle()->GetText(sz, sizeof sz);
        KUiNotiInfo::CloseWindow(false);
        return sz;
    }
    // A session with its first probe out.
    void Enter(const char* pszRole = "Hero")
    {
        g_SetTransactionSession("demo", pszRole, 5000);
        // The first probe goes out on the first pass, with no time gone by. Taking it here leaves
        // the tests an empty record to start from.
        Pass();
        ASSERT_EQ(std::vector<std::string>{Request(TRANSACTION_PROBE, 0)}, TakeRequests());
    }

    unsigned m_uNow = 50000;
};

TEST_F(TransactionTracker, ThreeUnansweredProbesShowNothing)
{
    Enter();
    // Probes are sent 3000 ms apart, at 0, 3000 and 6000. Stopping 100 ms early shows that the
    // second one is not sent before its time.
    Run(2900);
    EXPECT_TRUE(TakeRequests().empty());
    Run(100);
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_PROBE, 0)}, TakeRequests());
    Run(3000);
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_PROBE, 0)}, TakeRequests());
    Run(20000);
    EXPECT_TRUE(TakeRequests().empty()) << "three probes and no more";
    EXPECT_EQ("", TakeNotice());
}

TEST_F(TransactionTracker, AProcessingTransactionIsPolledEverySecondForTwoMinutes)
{
    Enter();
    TransactionReply processing;
    processing.nRequestId = 5;
    processing.nStatus = 1;
    Reply(processing);
    Run(1000);
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_POLL, 5)}, TakeRequests());
    // The first poll came at 1000 ms. This run ends at 119900, so the polls at 2000 to 119000 make
    // 118. The next 100 ms reach the two minutes, where the notice comes and no further poll is
    // sent.
    Run(118900);
    EXPECT_EQ(118u, TakeRequests().size()) << "one poll a second";
    EXPECT_EQ("", TakeNotice());
    Run(100);
    EXPECT_EQ(tq::Tcvn3(u8"VIP Tháng: vẫn đang trong quá trình xử lý. Vui lòng đợi trong giây lác..."), TakeNotice());
    Run(5000);
    EXPECT_TRUE(TakeRequests().empty()) << "polling gave up";
    EXPECT_EQ("", TakeNotice()) << "one notice only";
}

TEST_F(TransactionTracker, ASuccessIsShownOnceAndAcknowledgedEachTime)
{
    Enter();
    TransactionReply vip;
    // A reply left at its defaults is a successful VIP month, so only the id is set.
    vip.nRequestId = 9;
    Reply(vip);
    Pass();
    EXPECT_EQ(tq::Tcvn3(u8"VIP Tháng: đã kích hoạt thành công +30 ngày hiệu lực"), TakeNotice());
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_ACKNOWLEDGE, 9)}, TakeRequests());

    // No pass is made between this reply and the check, so the acknowledgement has to come from
    // the handling of the reply itself.
    Reply(vip);
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_ACKNOWLEDGE, 9)}, TakeRequests())
        << "a repeat of a finished transaction is acknowledged at once";
    Run(1000);
    EXPECT_EQ("", TakeNotice()) << "and not shown again";
}

TEST_F(TransactionTracker, TheResultTextsByKindAndStatus)
{
    struct Case
    {
        int nKind, nStatus;
        const char* pszText;
    };
    const Case kCases[] = {
        {-6, 2, u8"Tiền Xu: đã xác nhận và cập nhật số dư tiền xu."},
        {-4, 2, u8"Skin: Thanh toán thành công"},
        {-9, 2, u8"Điểm Danh: đã hoàn tất yêu cầu"},
        {7, 3, u8"Battle Pass: yêu cầu đã bị từ chối hoặc không đủ điều kiện thực hiện."},
    };
    Enter();
    int nId = 20;
    for (const Case& c : kCases)
    {
        TransactionReply reply;
        // Each case needs an id and a transaction id of its own, because a finished transaction
        // that is repeated is acknowledged but not shown again.
        reply.nRequestId = ++nId;
        reply.transactionId = "tx-" + std::to_string(nId);
        reply.nKind = c.nKind;
        reply.nStatus = c.nStatus;
        Reply(reply);
        Pass();
        EXPECT_EQ(tq::Tcvn3(c.pszText), TakeNotice()) << c.nKind;
    }
}

TEST_F(TransactionTracker, RepliesThatBreakTheRulesAreIgnored)
{
    // Builds a reply that is valid but for the one change, so each case tests a single rule.
    auto with = [](auto change) {
        TransactionReply reply;
        change(reply);
        return reply.Bytes();
    };
    const std::string good = TransactionReply().Bytes();
    std::string longer = good + "x";
    longer[1] = char(49);
    const std::string cases[] = {
        with([](TransactionReply& r) { r.magic = "VNP2"; }),
        with([](TransactionReply& r) { r.nStatus = 6; }),
        with([](TransactionReply& r) { r.nKind = 31; }),
        with([](TransactionReply& r) { r.nEpoch = 0; }),
        with([](TransactionReply& r) { r.nValueA = -1; }),
        with([](TransactionReply& r) { r.nRequestId = 0; }),
        with([](TransactionReply& r) { r.transactionId = ""; }),
        with([](TransactionReply& r) { r.nStatus = 5; }),                        // cancelled needs kind -6
        with([](TransactionReply& r) { r.nStatus = 4; }),                        // unknown needs no transaction
        good.substr(0, 48),
        longer,
    };
    Enter();
    for (const std::string& bytes : cases)
    {
        Reply(bytes);
        // The pass adds no time, so no probe falls due and a request seen here could only come
        // from the bad reply.
        Pass();
        EXPECT_EQ("", TakeNotice());
        EXPECT_TRUE(TakeRequests().empty());
    }
    Reply(good);
    Pass();
    EXPECT_NE("", TakeNotice()) << "the tracker still listens";
}

TEST_F(TransactionTracker, AResultForAnotherRoleWaitsUntilThatRolePlaysAgain)
{
    Enter("Hero");
    // An unrelated notice takes the screen first, which keeps the coin result waiting and unshown
    // when the session ends.
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>("busy"), 0);
    TransactionReply coins;
    coins.nRequestId = 3;
    coins.nKind = -6;
    Reply(coins);
    Pass();
    // The title is read by hand because TakeNotice would close the notice that has to stay up.
    ASSERT_EQ("busy", [] {
        char sz[64] = {};
        KUiNotiInfo::GetIfVisible()->GetTitle()->GetText(sz, sizeof sz);
        return std::string(sz);
    }()) << "a notice that is up keeps the result waiting";

    g_ResetTransactionTracker();
    // With the screen free again, only the change of role can hold the result back during Mai's
    // ten seconds.
    KUiNotiInfo::CloseWindow(false);
    Enter("Mai");
    Run(10000);
    EXPECT_EQ("", TakeNotice()) << "Hero's result is not Mai's";

    g_ResetTransactionTracker();
    // No reply is sent this time, so the text shown on the next pass can only be the result kept
    // for Hero across both resets.
    g_SetTransactionSession("demo", "Hero", 5000);
    Pass();
    EXPECT_EQ(tq::Tcvn3(u8"Tiền Xu: đã xác nhận và cập nhật số dư tiền xu."), TakeNotice());
    Run(10000);
    EXPECT_EQ("", TakeNotice());
}

TEST_F(TransactionTracker, NothingGoesOutWhileTheLinkIsDown)
{
    g_SetTransactionSession("demo", "Hero", 5000);
    // Ten seconds would cover all three probes at 0, 3000 and 6000 ms. One probe still goes out on
    // the first pass with the link up.
    s_bLinkUp = false;
    Run(10000);
    EXPECT_TRUE(TakeRequests().empty());
    s_bLinkUp = true;
    Pass();
    EXPECT_EQ(std::vector<std::string>{Request(TRANSACTION_PROBE, 0)}, TakeRequests());
}
}

namespace
{
// The feature commands the core was asked for since the last call, as "p1 p2 p3".
std::vector<std::string> FeatureCommands(tq::FakeCoreShell& core)
{
    // Picks the feature commands out of all operation requests. The clear at the end also drops
    // recorded packets, so requests a test wants must be taken first.
    std::vector<std::string> commands;
    for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::OperationRequest))
        if (call.n[0] == COP_FEATURE_COMMAND)
            commands.push_back(std::to_string(call.n[1]) + " " + std::to_string(call.n[2]) + " " +
                               std::to_string(call.n[3]));
    core.Clear();
    return commands;
}

TEST_F(TransactionTracker, ASuccessReloadsThePageOfWhatWasBought)
{
    // Opened before Enter, whose TakeRequests clears the record, so commands sent by the opening
    // do not mix with those checked below.
    KUiMocNap::OpenWindow(KUiMocNap::TAB_HOAT_DONG);
    Enter();
    TransactionReply vip;   // a VIP month: the attendance page, until it shows the 30 days
    vip.nRequestId = 9;
    Reply(vip);
    Pass();
    EXPECT_EQ(std::vector<std::string>{"1 10 0"}, FeatureCommands(core));
    TransactionReply pass;   // a battle pass: the activity points page, until it shows 12 days
    pass.nRequestId = 10;
    pass.transactionId = "tx-0002";
    pass.nKind = 7;
    pass.nValueB = 12;
    Reply(pass);
    // After another second the attendance page is asked for again, as it has not shown the 30 days
    // yet, and the activity points page is asked for beside it. The two refreshes run side by
    // side.
    Pass(1000);
    EXPECT_EQ((std::vector<std::string>{"1 10 0", "4 0 0"}), FeatureCommands(core));
    // Resetting the tracker must also end both pending refreshes, or they would go on asking after
    // the session is over.
    g_ResetTransactionTracker();
    EXPECT_FALSE(KUiHoatDong::IsRefreshPending());
    EXPECT_FALSE(KUiMocHoatDong::IsRefreshPending());
    KUiMocNap::CloseWindow(true);
    KUiItem::CloseWindow(true);
}
}
