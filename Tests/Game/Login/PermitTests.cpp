/*
 * Checks the last leg of a login: the gateway's permit names a game server and a ticket, the
 * client connects there, identifies with that ticket and drops the gateway. The servers' script
 * shapes the permit through the options given to Account, or holds it back so that a test delivers
 * its own. The outcome is read from the login's status and result, the servers' log and the
 * recorded hook calls. Two tests look at the trace file that an environment variable turns on.
 */
#include "LoginHarness.h"

#include <windows.h>

#include "OutputCapture.h"
#include "TestSupport.h"

namespace
{
using tq::NetHook;
using tq::ScriptedServers;

class PermitLogin : public tq::LoginTest
{
protected:
    void Account(const std::string& options = "")
    {
        Script(std::string("account alice ") + tq::kPassword + " " + options + "\nrole alice Aranel");
    }
};

TEST_F(PermitLogin, AValidPermitIdentifiesTheClientToTheGameServer)
{
    // The connect time checked below comes from this clock, which is why it can be compared with
    // exactly 5000.
    tq::NetClock clock(5000);
    Account();
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_GAME_CONNECTED));
    EXPECT_EQ(LOGIN_RESULT_NONE, login.TakeResult());
    const std::string permit = servers.WaitFor("sent 52 permit");
    const std::string identification = servers.WaitFor("game 1 recv 66 identification");
    ASSERT_NE("", identification);
    EXPECT_EQ("49", ScriptedServers::Field(identification, "size"));
    EXPECT_EQ(ScriptedServers::Field(permit, "ticket"), ScriptedServers::Field(identification, "ticket"));
    EXPECT_EQ("yes", ScriptedServers::Field(identification, "ticket-known"));
    EXPECT_EQ("clean", ScriptedServers::Field(identification, "name-field"));
    char computer[64] = {};
    DWORD size = sizeof computer;
    GetComputerNameA(computer, &size);
    const std::string name = ScriptedServers::Field(identification, "name");
    EXPECT_EQ(0u, name.find(computer)) << name;
    // The permit's work is done: the gateway goes, the game link is the core's.
    EXPECT_TRUE(servers.Saw("gateway 1 closed"));
    EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
    EXPECT_TRUE(g_NetConnectAgent.IsConnected());
    const auto links = core.Calls(tq::CoreShellSlot::SetNetClient);
    ASSERT_FALSE(links.empty());
    EXPECT_NE(0, links.back().n[0]);
    const KServerLinkWatch* watch = g_GetServerLinkWatch();
    EXPECT_EQ(1, watch->bActive);
    EXPECT_EQ(5000u, watch->uConnectTime);

    // Until here the status is only connected; this call, which the test makes itself, brings the
    // in-game status and the two hook calls.
    login.OnEnterGame();
    EXPECT_EQ(LOGIN_STATUS_IN_GAME, login.GetStatus());
    const auto users = hooks.Calls(NetHook::SetUserName);
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ("alice", users[0].s[0]);
    const auto entered = hooks.Calls(NetHook::EnterGame);
    ASSERT_EQ(1u, entered.size());
    EXPECT_EQ(0, entered[0].n[0]) << "a manual login";
}

TEST_F(PermitLogin, BadPermitsEndTheLogin)
{
    // The permit must name the selected role Aranel, be granted and carry a port other than 0.
    // Port 1 passes those checks and fails at the connect, hence the other result.
    struct Case
    {
        const char* options;
        int result;
    } cases[] = {
        {"permit-role=Belaris", LOGIN_RESULT_BAD_PERMIT},
        {"permit-granted=0", LOGIN_RESULT_BAD_PERMIT},
        {"permit-port=0", LOGIN_RESULT_BAD_PERMIT},
        {"permit-port=1", LOGIN_RESULT_FAILED},   // nobody listens there
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        Account(c.options);
        OutputCapture output(1);
        const bool sent = SendAccount();
        const bool ended = sent && Pump([&] { return login.GetStatus() == LOGIN_STATUS_IDLE; });
        // Taken before the first assertion, since a failure printed to standard output earlier
        // would land in the captured text.
        const std::string printed = output.Text();
        ASSERT_TRUE(sent);
        ASSERT_TRUE(ended);
        EXPECT_TRUE(servers.Saw("sent 52 permit"));
        EXPECT_EQ(c.result, login.TakeResult());
        EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
        EXPECT_FALSE(g_NetConnectAgent.IsConnected());
        if (std::string(c.options) == "permit-port=0")
        {
            EXPECT_NE(std::string::npos, printed.find("[ERROR!] ProcessToLogin INVALID _PORT: 0\n")) << printed;
        }
        if (c.result == LOGIN_RESULT_FAILED)
        {
            EXPECT_NE(std::string::npos, printed.find("[FAILED!] ConnectTo: 127.0.0.1:1\n")) << printed;
        }
    }
}

TEST_F(PermitLogin, EveryCutOfAPermitIsIgnored)
{
    Account("permit=silent");
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_WAIT_PERMIT));
    // 1 + 16 + 64 + 1 + 4 + 2 = 88 bytes, so the cuts run from 1 to 87. The port is a real one,
    // because the whole permit at the end has to connect.
    const std::string permit = tq::Permit(std::string(16, '\x5A'), "Aranel", 1, servers.GamePort());
    for (size_t cut = 1; cut < permit.size(); ++cut)
    {
        Deliver(permit.substr(0, cut));
        ASSERT_EQ(LOGIN_STATUS_WAIT_PERMIT, login.GetStatus()) << cut << " bytes";
    }
    Deliver(permit);
    // No Pump in between: the game connection is made while the message is being handled.
    EXPECT_EQ(LOGIN_STATUS_GAME_CONNECTED, login.GetStatus());
    EXPECT_EQ("5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a 5a",
              ScriptedServers::Field(servers.WaitFor("recv 66 identification"), "ticket"));
}

// The trace file of this process for today.
std::string TraceFile()
{
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string folder = program;
    // Cuts off the program's name together with the backslash before it, which the log name brings
    // back.
    folder.erase(folder.rfind('\\'));
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    std::snprintf(name, sizeof name, "\\logs\\ClientLogin_%04u%02u%02u_%lu.log", now.wYear, now.wMonth, now.wDay,
                  GetCurrentProcessId());
    return folder + name;
}

TEST_F(PermitLogin, TheTraceFollowsTheLoginAndNeverHoldsThePassword)
{
    const std::string file = TraceFile();
    // The name holds only the day and the process id, so an earlier test of this run may have
    // written the same file.
    DeleteFileA(file.c_str());
    SetEnvironmentVariableA("TQ_LOGIN_TRACE", "1");
    // Runs when an ASSERT returns early too, so later tests are not traced.
    tq::AtScopeEnd off([&] {
        SetEnvironmentVariableA("TQ_LOGIN_TRACE", nullptr);
        DeleteFileA(file.c_str());
    });
    RememberRole("Aranel");
    Account();
    login.SetAccountPassword("alice", tq::kPassword);
    const KLoginServer server = {"Demo", {127, 0, 0, 1}};
    login.SetGameServer(&server);
    login.StartAutoLogin();
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_GAME_CONNECTED; }));
    const std::string trace = tq::ReadWholeFile(file);
    const std::string port = std::to_string(servers.GamePort());
    for (const std::string& line : std::vector<std::string>{
             "gateway connect result=1 auto=1", "account request account=alice action=327680 protocol_version=20260505",
          "account response result=1 size=111", "role list count=1 bytes=", "select role index=0 status=4 count=1",
          "select send role=Aranel bytes=33",
          "permit protocol=52 permit=1 ip=0100007F port=" + port + " role=Aranel expected=Aranel",
          "gameserver connect succeeded"})
        EXPECT_NE(std::string::npos, trace.find(" " + line)) << line;
    EXPECT_EQ(std::string::npos, trace.find(tq::kPassword)) << "the password's hash was traced";
    // Every line: local time with milliseconds, process, thread, the message.
    const std::string first = trace.substr(0, trace.find("\r\n"));
    // A ten-character date, a space and the hour fill 0 to 12; the milliseconds end at 22, so the
    // process field begins at 23.
    EXPECT_EQ(':', first[13]);
    EXPECT_EQ('.', first[19]);
    EXPECT_EQ(23u, first.find(" pid=" + std::to_string(GetCurrentProcessId()) + " tid=")) << first;
}

TEST_F(PermitLogin, NothingIsTracedWithoutTheVariable)
{
    const std::string file = TraceFile();
    DeleteFileA(file.c_str());
    // Set, but to something other than 1, which must leave the trace off.
    SetEnvironmentVariableA("TQ_LOGIN_TRACE", "yes");
    tq::AtScopeEnd off([] { SetEnvironmentVariableA("TQ_LOGIN_TRACE", nullptr); });
    Account();
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_GAME_CONNECTED));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(file.c_str()));
}
}
