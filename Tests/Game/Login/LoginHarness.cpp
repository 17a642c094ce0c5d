/*
 * Carries a login test from server start to the login status it wants, and builds gateway messages
 * byte by byte for tests that bring their own. Script tells the servers how to answer, SendAccount
 * opens the login, and Pump turns the agent until its condition holds. Deliver goes round the
 * agent and hands a message straight to the login. The agent, the core pointer and the port are
 * globals, so SetUp sets them for each test and TearDown puts them back once the login is idle.
 */
#include "LoginHarness.h"

#include <windows.h>

#include "FencedBuffer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tq
{
std::string Hex(const std::string& bytes)
{
    std::string text;
    char digits[4];
    for (unsigned char byte : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        text += digits;
    }
    return text;
}

std::string AccountResponse(unsigned code, const std::string& account, const std::string& password, unsigned value)
{
    // 110 counts the bytes after the id: 2 + 4 + 32 + 64 + 4 + 4.
    return MessageBuilder(LOGIN_C2S_ACCOUNT).U16(110).U32(0x50000 | code).Text(account, 32).Text(password, 64)
        .U32(value).Zeros(4).Bytes();
}

std::string RoleList(const std::vector<TestRole>& roles, unsigned appearanceVersion, size_t appearanceSize,
                     int lengthLie)
{
    MessageBuilder data;
    data.U8(static_cast<unsigned>(roles.size()));
    // An entry takes 32 + 1 + 1 + 4 + 2 + 2 = 42 bytes, so two roles make 1 + 84 = 85; the header
    // before them is 42 bytes as well, 127 in all.
    for (const TestRole& role : roles)
        data.Text(role.name, 32).U8(role.sex).U8(role.series).U32(role.faction).U16(role.level).Zeros(2);
    if (appearanceVersion)
    {
        data.U32(0x31504152).U32(appearanceVersion).U32(static_cast<unsigned>(roles.size()));
        for (size_t i = 0; i < roles.size(); ++i)
            data.Raw(std::string(appearanceSize, static_cast<char>(0x10 + i)));
    }
    const std::string bytes = data.Bytes();
    return MessageBuilder(LOGIN_S2C_ROLE_LIST).U32(static_cast<unsigned>(bytes.size() + lengthLie)).Zeros(37).Bytes() +
           bytes;
}

std::string Permit(const std::string& ticket, const std::string& role, unsigned granted, unsigned port)
{
    return MessageBuilder(LOGIN_S2C_PERMIT).Raw(ticket).Text(role, 64).U8(granted).U8(127).U8(0).U8(0).U8(1)
        .U16(port).Bytes();
}

void LoginTest::SetUp()
{
    GeneratedGameFolder::SetUp();
    ASSERT_TRUE(servers.Started()) << "the demo servers did not start";
    ASSERT_TRUE(g_NetConnectAgent.Initialize());
    g_pCoreShell = &core;
    g_uGatewayPort = servers.GatewayPort();
    g_bNetLinkLost = 0;
}

void LoginTest::TearDown()
{
    login.ReturnToIdle();
    g_NetConnectAgent.Uninitialize();
    g_pCoreShell = nullptr;
    g_uGatewayPort = 6622;
    g_bNetLinkLost = 0;
    GeneratedGameFolder::TearDown();
}

bool LoginTest::Pump(const std::function<bool()>& done, unsigned timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        g_NetConnectAgent.Activate();
        // Asked before the clock is, so even a timeout of 0 gives the agent one turn.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoginTest::Script(const std::string& lines)
{
    ASSERT_EQ("", servers.Run(lines));
}

bool LoginTest::SendAccount(const char* account, const char* password)
{
    return login.ConnectAndLogin(kLoopback) && login.SendLoginRequest(account, password, 1) &&
           !servers.WaitFor("recv 65 account-request").empty();
}

bool LoginTest::LogInUntil(int status, const char* account)
{
    // The status is looked at only between turns of the agent; one that is passed through within a
    // single turn is missed.
    return SendAccount(account) && Pump([&] { return login.GetStatus() == status; });
}

void LoginTest::Deliver(const std::string& message)
{
    FencedBuffer memory(message.size());
    std::memcpy(memory.Data(), message.data(), message.size());
    login.HandleNetMessage(reinterpret_cast<const char*>(memory.Data()), static_cast<unsigned>(message.size()));
}

void LoginTest::RememberRole(const std::string& role)
{
    Script("account keeper " + std::string(kPassword) + " new-role=refuse");
    ASSERT_TRUE(LogInUntil(LOGIN_STATUS_ROLE_LIST, "keeper"));
    KLoginRoleInfo made = {};
    std::snprintf(made.Name, sizeof made.Name, "%s", role.c_str());
    ASSERT_TRUE(login.SendCreateRole(&made));
    // Sending moved the status to creating, so the list status here means the refusal has arrived.
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_ROLE_LIST; }));
    login.ReturnToIdle();
    // The test's own counts of hook and core calls start from nothing.
    hooks.Clear();
    core.Clear();
}
}
