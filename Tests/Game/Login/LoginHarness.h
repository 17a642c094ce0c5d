#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KLogin.h"
#include "LaunchGlobals.h"
#include "MessageBuilder.h"
#include "NetConnectAgent.h"
#include "ProtocolIds.h"
#include "RecordingNetHooks.h"
#include "ScriptedServers.h"

namespace tq
{
// The MD5 hex text of the password "a", as the login window hands it over.
inline const char kPassword[] = "0cc175b9c0f1b6a831c399e269772661";
inline const unsigned char kLoopback[4] = {127, 0, 0, 1};
using NetClock = FakeClock<&g_pfnNetClock>;

// Space-separated hex of the bytes, as the demo servers' "send" lines take them.
std::string Hex(const std::string& bytes);

struct TestRole
{
    std::string name;
    unsigned sex = 0, series = 0, faction = 255, level = 1;
};

// Gateway messages as the test reads their layout (the demo servers build their own).
std::string AccountResponse(unsigned code, const std::string& account, const std::string& password,
                            unsigned value = 0);
// The role list; appearance: version and bytes per role of the block, none for version 0; the
// length field is the true one plus lengthLie.
std::string RoleList(const std::vector<TestRole>& roles, unsigned appearanceVersion = 0,
                     size_t appearanceSize = 0, int lengthLie = 0);
std::string Permit(const std::string& ticket, const std::string& role, unsigned granted, unsigned port);

// A login with the agent, a fake core and recording hooks, against demo servers of its own on the
// generated game folder (its server list names 127.0.0.1).
class LoginTest : public GeneratedGameFolder
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop's part of the agent until done() holds; false when the time ran out.
    bool Pump(const std::function<bool()>& done, unsigned timeoutMs = 5000);
    // Script lines for the demo servers; a refused one fails the test.
    void Script(const std::string& lines);
    // Connects the gateway and sends the account request; true when the gateway logged it.
    bool SendAccount(const char* account = "alice", const char* password = kPassword);
    // The whole login of an account with the role list and permit the script gives, up to the status.
    bool LogInUntil(int status, const char* account = "alice");
    // Hands the message to the login from memory that ends where the message ends: a read past it
    // stops the program.
    void Deliver(const std::string& message);
    // Leaves the role in the login object as the one to select next: a role made and refused.
    void RememberRole(const std::string& role);

    ScriptedServers servers;
    FakeCoreShell core;
    RecordingNetHooks hooks;
    KLogin login;
};
}
