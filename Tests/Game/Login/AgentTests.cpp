#include "LoginHarness.h"

#include <chrono>

#include "ClientDiagnostics.h"
#include "LoopbackServer.h"
#include "NetworkTimeouts.h"
#include "OutputCapture.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
using tq::CoreShellSlot;
using tq::MessageBuilder;
using tq::NetHook;
using tq::ScriptedServers;

class Agent : public tq::LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // Sizes by the core's table: 65 has 5 bytes, 66 a length, 70 three bytes, 163 (other
        // sub-codes) nine; the rest none.
        core.SetAnswer(CoreShellSlot::GetProtocolSize, [](const tq::RecordedCall& call) {
            switch (call.n[0])
            {
            case 65: return 5;
            case 66: return -1;
            case 70: return 3;
            case S2C_TRANSACTION_RESULT: return 9;
            default: return 0;
            }
        });
    }

    // The game link made by the agent itself, identified with a ticket the server never issued.
    bool ConnectGame()
    {
        const unsigned char ticket[16] = {1, 2, 3};
        return g_NetConnectAgent.ConnectGameServer(tq::kLoopback, servers.GamePort(), ticket) &&
               !servers.WaitFor("recv 66 identification").empty();
    }
    // The messages the core was handed so far.
    std::vector<std::string> Handled()
    {
        std::vector<std::string> messages;
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::ProcessNetMsg))
            messages.push_back(call.s[0]);
        return messages;
    }
    void SendGameFrame(const std::string& payload) { Script("game send " + tq::Hex(payload)); }
    std::string Short(unsigned id, unsigned char fill) { return MessageBuilder(id).Raw(std::string(4, fill)).Bytes(); }
};

TEST_F(Agent, GameFramesReachTheCoreInOrder)
{
    tq::NetClock clock(100);
    ASSERT_TRUE(ConnectGame());
    const std::string first = Short(65, 'a');
    const std::string second = MessageBuilder::Variable(66).Raw("12345678").Bytes();   // L = 10
    ASSERT_EQ(11u, second.size());
    const std::string third = MessageBuilder(70).U16(0x0B0A).Bytes();
    SendGameFrame(first + second);
    SendGameFrame(third);
    clock.Set(700);
    ASSERT_TRUE(Pump([&] { return Handled().size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{first, second, third}), Handled());
    EXPECT_EQ(700u, g_GetServerLinkWatch()->uLastReceiveTime);
}

TEST_F(Agent, AMessageThatCannotBeSizedDropsTheRestOfItsFrame)
{
    ASSERT_TRUE(ConnectGame());
    const std::string good = Short(65, 'g');
    const std::string cases[] = {
        good + MessageBuilder::Variable(66).Length(50).Raw("x").Bytes() + good,   // a length past the frame
        MessageBuilder::Variable(66).Length(1).Bytes() + good,                    // a length below 2
        MessageBuilder(30).Raw("abcd").Bytes() + good,                            // an id the core never gets
        MessageBuilder(254).Raw("abcd").Bytes() + good,
        MessageBuilder(71).Raw("abcd").Bytes() + good,                            // a size of 0
        good.substr(0, 3),                                                        // cut short
        MessageBuilder(S2C_TRANSACTION_RESULT).Raw("1234567").Bytes(),             // a 163 below 9 bytes
    };
    for (const std::string& frame : cases)
        SendGameFrame(frame);
    const std::string last = Short(65, 'z');
    SendGameFrame(last);
    ASSERT_TRUE(Pump([&] { return !Handled().empty() && Handled().back() == last; }));
    EXPECT_EQ((std::vector<std::string>{good, last}), Handled());
}

TEST_F(Agent, TransactionRepliesGoToTheTracker)
{
    tq::NetClock clock(4242);
    ASSERT_TRUE(ConnectGame());
    const std::string reply = MessageBuilder(S2C_TRANSACTION_RESULT).U16(48).U16(S2C_TRANSACTION_SUBCODE)
                                  .Raw(std::string(44, 'r')).Bytes();
    ASSERT_EQ(49u, reply.size());
    std::string lying = reply;
    lying[1] = 47;
    const std::string other = MessageBuilder(S2C_TRANSACTION_RESULT).U16(8).U16(1).Raw("abcd").Bytes();
    const std::string good = Short(65, 'g');
    SendGameFrame(reply + good);
    SendGameFrame(lying + good);   // ends its frame: the tracker and the core get nothing of it
    SendGameFrame(other + good);
    ASSERT_TRUE(Pump([&] { return Handled().size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{good, other, good}), Handled());
    const auto replies = hooks.Calls(NetHook::TransactionReply);
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(reply, replies[0].s[0]);
    EXPECT_EQ((std::vector<long long>{49, 4242}), replies[0].n);
}

TEST_F(Agent, ServerChangeMovesTheGameLink)
{
    tq::NetClock clock(1000);
    Script(std::string("account alice ") + tq::kPassword + "\nrole alice Aranel");
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_GAME_CONNECTED));
    hooks.Clear();
    core.Clear();
    Script("game change");
    const std::string change = servers.WaitFor("sent 53 server-change");
    ASSERT_TRUE(Pump([&] { return servers.Count("game 2 recv 66") == 1; }));
    const std::string identification = servers.WaitFor("game 2 recv 66");
    EXPECT_EQ(ScriptedServers::Field(change, "ticket"), ScriptedServers::Field(identification, "ticket"));
    EXPECT_EQ("yes", ScriptedServers::Field(identification, "ticket-known"));
    EXPECT_TRUE(servers.Saw("game 1 closed"));
    const auto ops = core.Calls(CoreShellSlot::OperationRequest);
    ASSERT_EQ(1u, ops.size());
    EXPECT_EQ((std::vector<long long>{COP_CLOSE_WORLD_FOR_CHANGE, 0, 0, 0}), ops[0].n);
    const auto links = core.Calls(CoreShellSlot::SetNetClient);
    ASSERT_EQ(2u, links.size()) << "the old link taken back, the new one handed over";
    EXPECT_EQ(0, links[0].n[0]);
    EXPECT_NE(0, links[1].n[0]);
    EXPECT_EQ((std::vector<int>{int(NetHook::ResetTransactionTracker), int(NetHook::EnableGameSpaceInput),
                                int(NetHook::ServerSwitched)}),
              hooks.Log().Slots());
    EXPECT_EQ(0, hooks.Calls(NetHook::EnableGameSpaceInput)[0].n[0]);

    // The new server has ten seconds to answer.
    clock.Advance(9999);
    g_NetConnectAgent.Activate();
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
    clock.Advance(1);
    g_NetConnectAgent.Activate();
    EXPECT_FALSE(g_NetConnectAgent.IsConnected());
    EXPECT_EQ(1, g_bNetLinkLost);
    EXPECT_TRUE(servers.Saw("game 2 closed"));
}

TEST_F(Agent, EnteringTheNewWorldAnswersTheServerChange)
{
    tq::NetClock clock(1000);
    Script(std::string("account alice ") + tq::kPassword + "\nrole alice Aranel");
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_GAME_CONNECTED));
    login.OnEnterGame();
    ASSERT_EQ(LOGIN_STATUS_IN_GAME, login.GetStatus());
    Script("game change");
    ASSERT_TRUE(Pump([&] { return servers.Count("game 2 recv 66") == 1; }));
    // The core's entered-game notification of the new world.
    login.OnEnterGame();
    clock.Advance(60000);
    g_NetConnectAgent.Activate();
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
    EXPECT_EQ(0, g_bNetLinkLost);
}

TEST_F(Agent, AChangeToNowherePostsItsText)
{
    ASSERT_TRUE(ConnectGame());
    g_bNetLinkLost = 1;
    Script("game change 0.0.0.0 0");
    Script("game change 127.0.0.1 0");
    ASSERT_TRUE(Pump([&] { return hooks.Calls(NetHook::AddSystemMessage).size() == 2; }));
    for (const tq::RecordedCall& call : hooks.Calls(NetHook::AddSystemMessage))
    {
        const KUiSystemMessage message = call.As<KUiSystemMessage>(0);
        EXPECT_EQ(tq::Tcvn3(u8"Đường đi phía trước không thông"), message.szText);
        EXPECT_EQ(1, message.btCategory);
        EXPECT_EQ(1, message.btKind);
        EXPECT_EQ(0, message.btPriority);
        EXPECT_EQ(0, message.btDataLen);
        EXPECT_EQ(0, call.n[0]) << "no extra data";
    }
    EXPECT_EQ(0, g_bNetLinkLost);
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
    EXPECT_TRUE(core.Calls(CoreShellSlot::OperationRequest).empty());
}

TEST_F(Agent, AChangeToAnUnreachableServerTakesBothLinksDown)
{
    ASSERT_TRUE(g_NetConnectAgent.ConnectGateway(tq::kLoopback, servers.GatewayPort()));
    ASSERT_TRUE(ConnectGame());
    Script("game change 127.0.0.1 1");
    ASSERT_TRUE(Pump([&] { return !g_NetConnectAgent.IsConnected() && !g_NetConnectAgent.IsGatewayConnected(); }));
    EXPECT_EQ(1, g_bNetLinkLost);
    EXPECT_EQ(1u, core.Calls(CoreShellSlot::OperationRequest).size());
    EXPECT_TRUE(servers.Saw("gateway 1 closed"));
}

TEST_F(Agent, AnAddressOfTheLocalNetworkComesFromTheServerList)
{
    ASSERT_TRUE(ConnectGame());
    // 0.0.x.x names no server: the list's first server of region 0 (127.0.0.1) is taken.
    Script("game change 0.0.9.9 " + std::to_string(servers.GamePort()));
    ASSERT_TRUE(Pump([&] { return servers.Count("game 2 recv 66") == 1; }));
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
}

TEST_F(Agent, TheReplyTimeOutClosesBothLinks)
{
    tq::NetClock clock(1000);
    // Without a link the time-out is not armed.
    g_NetConnectAgent.SetResponseTimeout(0, 10);
    ASSERT_TRUE(g_NetConnectAgent.ConnectGateway(tq::kLoopback, servers.GatewayPort()));
    clock.Advance(20000);
    g_NetConnectAgent.Activate();
    ASSERT_TRUE(g_NetConnectAgent.IsGatewayConnected());

    ASSERT_TRUE(ConnectGame());
    g_NetConnectAgent.SetResponseTimeout(0, 10000);
    clock.Advance(9999);
    g_NetConnectAgent.Activate();
    EXPECT_TRUE(g_NetConnectAgent.IsGatewayConnected());
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
    EXPECT_EQ(0, g_bNetLinkLost);
    clock.Advance(1);
    {
        tq::Restore<bool> diagnostics(g_bDiagnostics);
        g_bDiagnostics = true;
        OutputCapture output(1);
        g_NetConnectAgent.Activate();
        EXPECT_NE(std::string::npos, output.Text().find("No reply within 10000 ms: the server links close"))
            << "the diagnostics name the time-out";
    }
    EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
    EXPECT_FALSE(g_NetConnectAgent.IsConnected());
    EXPECT_EQ(1, g_bNetLinkLost);
    EXPECT_TRUE(servers.Saw("gateway 1 closed"));
    EXPECT_TRUE(servers.Saw("game 1 closed"));
    EXPECT_EQ(0, g_GetServerLinkWatch()->bActive);
}

TEST_F(Agent, AnUnansweredAccountRequestEndsTheLogin)
{
    tq::NetClock clock(1000);
    Script(std::string("account alice ") + tq::kPassword + " answer=silent");
    ASSERT_TRUE(SendAccount());
    clock.Advance(10000);
    ASSERT_TRUE(Pump([] { return g_bNetLinkLost == 1; }));
    // The user interface's tick hands the loss to the login.
    login.OnLinkLost();
    EXPECT_EQ(LOGIN_STATUS_IDLE, login.GetStatus());
    EXPECT_EQ(LOGIN_RESULT_FAILED, login.TakeResult());
}

TEST_F(Agent, ALinkClosedByTheServerIsALostLink)
{
    Script(std::string("account alice ") + tq::kPassword + " answer=silent");
    ASSERT_TRUE(SendAccount());
    Script("gateway close");
    ASSERT_TRUE(Pump([] { return g_bNetLinkLost == 1; }));
    g_NetConnectAgent.Activate();
    EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
    login.OnLinkLost();
    EXPECT_EQ(LOGIN_RESULT_FAILED, login.TakeResult());

    g_bNetLinkLost = 0;
    ASSERT_TRUE(ConnectGame());
    Script("game close");
    ASSERT_TRUE(Pump([] { return g_bNetLinkLost == 1; }));
    g_NetConnectAgent.Activate();
    EXPECT_FALSE(g_NetConnectAgent.IsConnected());
    EXPECT_EQ(0, core.Calls(CoreShellSlot::SetNetClient).back().n[0]) << "the core keeps no lost link";
}

TEST_F(Agent, AFailedBackgroundConnectIsReported)
{
    RememberRole("Aranel");
    login.SetAccountPassword("alice", tq::kPassword);
    const KLoginServer server = {"Demo", {127, 0, 0, 1}};
    login.SetGameServer(&server);
    g_uGatewayPort = 1;   // nobody listens there
    login.StartAutoLogin();
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_IDLE; }));
    EXPECT_EQ(LOGIN_RESULT_GATEWAY_FAILED, login.TakeResult());
    const auto waits = hooks.Calls(NetHook::SetConnectWaitStatus);
    ASSERT_EQ(1u, waits.size());
    EXPECT_EQ(LOGIN_STATUS_IDLE, waits[0].n[0]);
}

TEST_F(Agent, AnAbandonedBackgroundConnectIsStoppedBeforeItsLinkGoes)
{
    // A server that takes the connection and never greets: the connect waits for the hello.
    tq::ScratchDir folder;
    tq::WriteWholeFile(folder.File("NetworkTimeouts.ini"), "[Network]\r\nHandshakeTimeoutMs=60000\r\n");
    Tessnet::Win32::SetNetworkTimeoutsFile(folder.File("NetworkTimeouts.ini"));
    tq::AtScopeEnd timeouts([] { Tessnet::Win32::SetNetworkTimeoutsFile(""); });
    tq::LoopbackServer silent("");
    RememberRole("Aranel");
    login.SetAccountPassword("alice", tq::kPassword);
    const KLoginServer server = {"Demo", {127, 0, 0, 1}};
    login.SetGameServer(&server);
    g_uGatewayPort = silent.Port();
    login.StartAutoLogin();
    ASSERT_TRUE(silent.WaitForConnections(1));

    // The user gives up while the connect thread waits inside the link.
    const auto start = std::chrono::steady_clock::now();
    login.ReturnToIdle();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
        << "the connect was waited out instead of stopped";
    EXPECT_TRUE(silent.WaitForClientClose());
    for (int pass = 0; pass < 20; ++pass)
        g_NetConnectAgent.Activate();
    EXPECT_TRUE(hooks.Calls(NetHook::SetConnectWaitStatus).empty()) << "a result came for the abandoned connect";
    EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
    EXPECT_EQ(LOGIN_STATUS_IDLE, login.GetStatus());
    EXPECT_EQ(LOGIN_RESULT_NONE, login.TakeResult());
}
}
