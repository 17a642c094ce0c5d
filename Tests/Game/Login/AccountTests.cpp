#include "LoginHarness.h"

namespace
{
using tq::ScriptedServers;

class AccountLogin : public tq::LoginTest
{
};

// The request's bytes as the gateway logged them (the password block shows as '*').
std::string RequestBytes(const std::string& line)
{
    return ScriptedServers::HexField(line, "bytes");
}

TEST_F(AccountLogin, RequestIs111BytesAndTwoDifferOnlyInTheirFiller)
{
    // Code 4 leaves the link up for another try with the same account.
    Script(std::string("account alice ") + tq::kPassword + " code=4");
    ASSERT_TRUE(login.ConnectAndLogin(tq::kLoopback));
    std::vector<std::string> requests;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(login.SendLoginRequest("alice", tq::kPassword, 1));
        requests.push_back(servers.WaitFor("recv 65 account-request"));
        ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_CONNECTED; }));
        EXPECT_EQ(LOGIN_RESULT_ACCOUNT_CODE_4, login.TakeResult());
    }
    for (const std::string& line : requests)
    {
        EXPECT_EQ("111", ScriptedServers::Field(line, "size")) << line;
        EXPECT_EQ("110", ScriptedServers::Field(line, "length"));
        EXPECT_EQ("0x00050000", ScriptedServers::Field(line, "action"));
        EXPECT_EQ("alice", ScriptedServers::Field(line, "account"));
        EXPECT_EQ("clean", ScriptedServers::Field(line, "account-field"));
        EXPECT_EQ("match", ScriptedServers::Field(line, "password"));
        EXPECT_EQ("20260505", ScriptedServers::Field(line, "version"));
    }
    std::string first = RequestBytes(requests[0]), second = RequestBytes(requests[1]);
    ASSERT_EQ(111u, first.size());
    ASSERT_EQ(111u, second.size());
    for (size_t i = 103; i < 107; ++i)
        EXPECT_NE(first[i], second[i]) << "filler byte " << i << " repeats";
    first.replace(103, 4, "....");
    second.replace(103, 4, "....");
    EXPECT_EQ(first, second) << "the requests differ outside their filler";
}
}

namespace
{
TEST_F(AccountLogin, LongAccountIsSentAsItsFirst31Characters)
{
    const std::string account(40, 'k');
    ASSERT_TRUE(login.ConnectAndLogin(tq::kLoopback));
    ASSERT_TRUE(login.SendLoginRequest(account.c_str(), tq::kPassword, 1));
    const std::string line = servers.WaitFor("recv 65 account-request");
    EXPECT_EQ(account.substr(0, 31), ScriptedServers::Field(line, "account")) << line;
    EXPECT_EQ("clean", ScriptedServers::Field(line, "account-field"));
}

TEST_F(AccountLogin, ResponseCodesGiveTheirResults)
{
    struct Case
    {
        unsigned code;
        int result;
        int status;          // after the response
        bool gatewayUp;
    } cases[] = {
        {1, LOGIN_RESULT_ACCOUNT_OK, LOGIN_STATUS_ACCOUNT_OK, true},
        {2, LOGIN_RESULT_ACCOUNT_CODE_2, LOGIN_STATUS_IDLE, false},
        {3, LOGIN_RESULT_ACCOUNT_CODE_3, LOGIN_STATUS_IDLE, false},
        {4, LOGIN_RESULT_ACCOUNT_CODE_4, LOGIN_STATUS_CONNECTED, true},
        {5, LOGIN_RESULT_ACCOUNT_CODE_5, LOGIN_STATUS_CONNECTED, true},
        {7, LOGIN_RESULT_FAILED, LOGIN_STATUS_IDLE, false},
        {10, LOGIN_RESULT_ACCOUNT_CODE_10, LOGIN_STATUS_IDLE, true},
        {11, LOGIN_RESULT_ACCOUNT_CODE_11, LOGIN_STATUS_CONNECTED, true},
        {12, LOGIN_RESULT_ACCOUNT_CODE_12, LOGIN_STATUS_CONNECTED, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const std::string account = "code" + std::to_string(c.code);
        Script("account " + account + " " + tq::kPassword + " roles=silent code=" + std::to_string(c.code) +
               " value=4321");
        ASSERT_TRUE(SendAccount(account.c_str()));
        EXPECT_TRUE(Pump([&] { return login.GetStatus() == c.status && login.TakeResult() == c.result; }));
        EXPECT_EQ(c.gatewayUp, g_NetConnectAgent.IsGatewayConnected() != 0);
        EXPECT_EQ(0, login.TakeResult()) << "a result is taken once";
        if (c.code == 1)
        {
            EXPECT_EQ(4321u, login.GetAccountValue());
        }
        login.ReturnToIdle();
    }
}

TEST_F(AccountLogin, RefusalsEndAnAutomaticLogin)
{
    // Without the user, a code that would allow another try ends the login.
    Script(std::string("account alice ") + tq::kPassword + " code=4");
    login.SetAccountPassword("alice", tq::kPassword);
    // An automatic login sends the stored account as soon as the gateway is up.
    login.StartAutoLogin();
    EXPECT_EQ(LOGIN_STATUS_IDLE, login.GetStatus()) << "no role and server yet: no automatic login";
    RememberRole("Aranel");
    login.SetAccountPassword("alice", tq::kPassword);
    const KLoginServer server = {"Demo", {127, 0, 0, 1}};
    login.SetGameServer(&server);
    login.StartAutoLogin();
    EXPECT_EQ(LOGIN_STATUS_AUTO_CONNECTING, login.GetStatus());
    EXPECT_EQ(LOGIN_RESULT_AUTO_LOGIN, login.TakeResult());
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_IDLE; }));
    EXPECT_EQ(LOGIN_RESULT_ACCOUNT_CODE_4, login.TakeResult());
    EXPECT_FALSE(g_NetConnectAgent.IsGatewayConnected());
    EXPECT_TRUE(servers.Saw("gateway 2 closed"));
}

TEST_F(AccountLogin, Code10KeepsTheLinkForTheNextTry)
{
    Script(std::string("account alice ") + tq::kPassword + " code=10");
    ASSERT_TRUE(SendAccount());
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_IDLE; }));
    EXPECT_EQ(LOGIN_RESULT_ACCOUNT_CODE_10, login.TakeResult());
    // A new try within the reply time-out reuses the gateway link.
    Script(std::string("account alice ") + tq::kPassword + " roles=silent");
    ASSERT_TRUE(SendAccount());
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_ACCOUNT_OK; }));
    EXPECT_EQ(0, servers.Count("gateway 2 connected")) << "the gateway was connected again";
}

TEST_F(AccountLogin, ResponsesForAnotherAccountOrPasswordAreIgnored)
{
    for (const char* echo : {"other-account", "other-password"})
    {
        SCOPED_TRACE(echo);
        Script(std::string("account alice ") + tq::kPassword + " roles=silent echo=" + echo);
        ASSERT_TRUE(SendAccount());
        ASSERT_NE("", servers.WaitFor("sent 65 account-response"));
        // The true answer behind it is the one taken.
        Script("gateway send " + tq::Hex(tq::AccountResponse(1, "alice", tq::kPassword)));
        ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_ACCOUNT_OK; }));
        EXPECT_EQ(LOGIN_RESULT_ACCOUNT_OK, login.TakeResult());
        login.ReturnToIdle();
    }
}

TEST_F(AccountLogin, ShortAndLyingResponsesChangeNothing)
{
    Script(std::string("account alice ") + tq::kPassword + " answer=silent");
    ASSERT_TRUE(SendAccount());
    const std::string good = tq::AccountResponse(1, "alice", tq::kPassword, 99);
    std::string wrongMark = good;
    wrongMark[5] = 4;
    std::string lyingLength = good;
    lyingLength[1] = lyingLength[2] = '\x7F';
    std::string shortLength = good;
    shortLength[1] = 109;
    // Through the gateway: cut to 109 bytes, another action mark, a length past the frame, a length below 110.
    for (const std::string& bad : {good.substr(0, 109), wrongMark, lyingLength, shortLength})
        Script("gateway send " + tq::Hex(bad));
    Script("gateway send " + tq::Hex(good));
    ASSERT_TRUE(Pump([&] { return login.GetStatus() != LOGIN_STATUS_ACCOUNT_SENT; }));
    EXPECT_EQ(LOGIN_STATUS_ACCOUNT_OK, login.GetStatus());
    EXPECT_EQ(LOGIN_RESULT_ACCOUNT_OK, login.TakeResult());
    EXPECT_EQ(99u, login.GetAccountValue());
}

TEST_F(AccountLogin, EveryCutOfAResponseIsRefusedWithoutAReadPastIt)
{
    Script(std::string("account alice ") + tq::kPassword + " answer=silent");
    ASSERT_TRUE(SendAccount());
    const std::string good = tq::AccountResponse(1, "alice", tq::kPassword);
    for (size_t cut = 1; cut < good.size(); ++cut)
    {
        Deliver(good.substr(0, cut));
        ASSERT_EQ(LOGIN_STATUS_ACCOUNT_SENT, login.GetStatus()) << cut << " bytes";
    }
    Deliver(good);
    EXPECT_EQ(LOGIN_STATUS_ACCOUNT_OK, login.GetStatus());
}
}
