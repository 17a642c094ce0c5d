/*
 * Checks how the login reads the role list, picks a role and asks for a new one. A test scripts an
 * account with role lines, runs the login to a status, then looks at the roles kept, the servers'
 * log and the hooks. A kept role leads to a selection and a wait for the permit, an empty list to
 * the role-list status, a refused list to idle. Options set to silent hold back an answer of the
 * gateway, so the login stays put and Deliver can bring a hand-made one. Tests that loop over
 * cases return the login to idle after each.
 */
#include "LoginHarness.h"

namespace
{
using tq::NetHook;
using tq::ScriptedServers;

// A list of two roles whose appearance block says it holds three.
std::string ThreeRoleBlock(const std::vector<tq::TestRole>& two)
{
    std::string list = tq::RoleList(two, 3, 144);
    // The low byte of the block's role count, at offset 135: 42 of header, 1 of count, 2 entries
    // of 42, then 4 of mark and 4 of version.
    list[42 + 1 + 2 * 42 + 8] = 3;
    return list;
}

class RoleLogin : public tq::LoginTest
{
protected:
    // The account with these role lines and options; the login taken up to the status.
    bool LogIn(const std::string& roles, const std::string& options, int status)
    {
        Script(std::string("account alice ") + tq::kPassword + " " + options + "\n" + roles);
        return LogInUntil(status);
    }
    // A new role of that name and no other choice.
    bool CreateRole(const char* name)
    {
        KLoginRoleInfo role = {};
        std::snprintf(role.Name, sizeof role.Name, "%s", name);
        return login.SendCreateRole(&role);
    }
    KLoginRoleInfo Role(int index)
    {
        // Zeroed, so bytes that the login does not write read as 0 in the appearance checks.
        KLoginRoleInfo role = {};
        EXPECT_TRUE(login.GetRoleInfo(index, &role)) << index;
        return role;
    }
};

TEST_F(RoleLogin, TwoRolesAreListedAndTheFirstIsSelected)
{
    ASSERT_TRUE(LogIn("role alice Aranel sex=1 series=3 faction=2 level=20\nrole alice Belaris faction=255 level=7",
                      "permit=silent", LOGIN_STATUS_WAIT_PERMIT));
    // -1 is no index, so the 0 expected below must have been written by the call.
    int selected = -1;
    ASSERT_EQ(2, login.GetRoleCount(&selected));
    EXPECT_EQ(0, selected);
    const KLoginRoleInfo first = Role(0), second = Role(1);
    EXPECT_STREQ("Aranel", first.Name);
    EXPECT_EQ(1, first.Sex);
    EXPECT_EQ(3, first.Series);
    EXPECT_EQ(2, first.nFaction);
    EXPECT_EQ(20, first.nLevel);
    EXPECT_STREQ("Belaris", second.Name);
    EXPECT_EQ(-1, second.nFaction) << "faction 255 is none";
    EXPECT_EQ(7, second.nLevel);
    EXPECT_FALSE(login.GetRoleInfo(2, nullptr));
    const std::string select = servers.WaitFor("recv 97 select-role");
    EXPECT_EQ("33", ScriptedServers::Field(select, "size")) << select;
    EXPECT_EQ("Aranel", ScriptedServers::Field(select, "role"));
    EXPECT_EQ("clean", ScriptedServers::Field(select, "role-field"));
    // A manual login tells the connect dialog to wait for the game.
    const auto opened = hooks.Calls(NetHook::OpenConnectInfo);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ((std::vector<long long>{11, LOGIN_STATUS_IN_GAME, 0}), opened[0].n);
}

TEST_F(RoleLogin, TheRememberedRoleIsSelected)
{
    // Comes before the script for alice, as it runs a whole login of its own and clears the hooks.
    // That login has no roles and selects none, so the first select-role line in the log is
    // alice's.
    RememberRole("Belaris");
    ASSERT_TRUE(LogIn("role alice Aranel\nrole alice Belaris", "permit=silent", LOGIN_STATUS_WAIT_PERMIT));
    int selected = -1;
    login.GetRoleCount(&selected);
    EXPECT_EQ(1, selected);
    EXPECT_EQ("Belaris", ScriptedServers::Field(servers.WaitFor("recv 97 select-role"), "role"));
}

TEST_F(RoleLogin, NoRolesWaitForTheRoleWindows)
{
    ASSERT_TRUE(LogIn("", "", LOGIN_STATUS_ROLE_LIST));
    EXPECT_EQ(0, login.GetRoleCount(nullptr));
    EXPECT_TRUE(hooks.Calls(NetHook::OpenRoleSelection).empty()) << "a manual login leaves it to the connect dialog";
    EXPECT_EQ(0, servers.Count("recv 97"));
}

TEST_F(RoleLogin, AnAutomaticLoginWithoutRolesOpensRoleSelection)
{
    RememberRole("Aranel");
    Script(std::string("account alice ") + tq::kPassword);
    login.SetAccountPassword("alice", tq::kPassword);
    const KLoginServer server = {"Demo", {127, 0, 0, 1}};
    login.SetGameServer(&server);
    // Set after RememberRole, whose login is a manual one; the login must clear it once it hands
    // over to the role windows.
    g_bAutoLogin = 1;
    login.StartAutoLogin();
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_ROLE_LIST; }));
    EXPECT_EQ(0, g_bAutoLogin);
    EXPECT_EQ(1u, hooks.Calls(NetHook::CloseConnectInfo).size());
    EXPECT_EQ(1u, hooks.Calls(NetHook::OpenRoleSelection).size());
    // The gateway connect was reported waiting for the game while the login ran by itself.
    const auto waits = hooks.Calls(NetHook::SetConnectWaitStatus);
    // RememberRole emptied the hooks, so this counts the automatic login alone.
    ASSERT_EQ(1u, waits.size());
    EXPECT_EQ(LOGIN_STATUS_IN_GAME, waits[0].n[0]);
}

TEST_F(RoleLogin, BadListsEndTheLogin)
{
    // Four roles refuse the whole list. An empty name ends the reading instead: roles before it
    // stay, and those behind it, such as Cerwyn, are dropped.
    struct Case
    {
        const char* what;
        std::string roles;
        int count;           // roles kept, or -1 for a refused list
    } cases[] = {
        {"four roles", "role alice A1aaaa\nrole alice A2aaaa\nrole alice A3aaaa\nrole alice A4aaaa", -1},
        {"an empty first name", "role alice \"\"\nrole alice Belaris", 0},
        {"an empty second name", "role alice Aranel\nrole alice \"\"\nrole alice Cerwyn", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A refused list ends idle, an empty one waits at the list, and a kept role goes on to the
        // permit. The counts rely on each account line starting alice's roles afresh, or the four
        // of the first case would still be there.
        ASSERT_TRUE(LogIn(c.roles, "permit=silent", c.count < 0 ? LOGIN_STATUS_IDLE : c.count ? LOGIN_STATUS_WAIT_PERMIT
                                                                                            : LOGIN_STATUS_ROLE_LIST));
        if (c.count < 0)
            EXPECT_EQ(LOGIN_RESULT_FAILED, login.TakeResult());
        else
            EXPECT_EQ(c.count, login.GetRoleCount(nullptr));
        login.ReturnToIdle();
    }
}

TEST_F(RoleLogin, AppearanceBlocksOfKnownVersionsAreCopied)
{
    // Version 4 plays the unknown one: its roles are kept, but their appearance stays zero.
    struct Case
    {
        unsigned version;
        size_t size;         // bytes copied per role
    } cases[] = {{1, 80}, {2, 140}, {3, 144}, {4, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version));
        ASSERT_TRUE(LogIn("role alice Aranel\nrole alice Belaris", "permit=silent appearance=" + std::to_string(c.version),
                          LOGIN_STATUS_WAIT_PERMIT));
        // The pattern peaks at 64 + 143 + 1 = 208 for the second role, so no copied byte wraps to
        // 0 and looks left out.
        for (int i = 0; i < 2; ++i)
        {
            const KLoginRoleInfo role = Role(i);
            // The demo gateway's pattern: byte k of role i is 64 i + k + 1.
            for (size_t k = 0; k < sizeof role.Appearance; ++k)
                ASSERT_EQ(k < c.size ? static_cast<unsigned char>(64 * i + k + 1) : 0, role.Appearance[k])
                    << "role " << i << " byte " << k;
        }
        login.ReturnToIdle();
    }
}

TEST_F(RoleLogin, LyingListsAreRefusedWithoutAReadPastThem)
{
    const std::vector<tq::TestRole> two = {{"Aranel"}, {"Belaris"}};
    // 42 of header, 1 of count and 2 entries of 42: 127 bytes, with 85 in the length field.
    const std::string good = tq::RoleList(two);
    // Cuts at 42, 60 and 126 leave no count, 17 bytes of the first entry, and a second entry one
    // byte short. A frame that ends before its length refuses the list: the cut block keeps 200 of
    // its 280 appearance bytes under a length of 377. When the frame is whole but the block
    // overruns the length (376 for 377 bytes) or counts other roles than the list, only the block
    // is dropped.
    struct Case
    {
        const char* what;
        std::string message;
        int count;           // roles kept, or -1 for a refused list
    } cases[] = {
        {"cut before the count", good.substr(0, 42), -1},
        {"cut in the first entry", good.substr(0, 60), -1},
        {"cut in the second entry", good.substr(0, good.size() - 1), -1},
        {"a length past the frame", tq::RoleList(two, 0, 0, 1), -1},
        {"a length of 0", tq::RoleList(two, 0, 0, -int(good.size() - 42)), -1},
        {"a length short of the entries", tq::RoleList(two, 0, 0, -1), -1},
        {"an appearance block cut short", tq::RoleList(two, 2, 140).substr(0, good.size() + 12 + 200), -1},
        {"an appearance block the length leaves out", tq::RoleList(two, 2, 140, -1), 2},
        {"an appearance block for three roles", ThreeRoleBlock(two), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The gateway stays silent after accepting the account, so the delivered list is the first
        // this login sees.
        ASSERT_TRUE(LogIn("role alice Aranel", "roles=silent permit=silent", LOGIN_STATUS_ACCOUNT_OK));
        Deliver(c.message);
        if (c.count < 0)
        {
            EXPECT_EQ(LOGIN_STATUS_IDLE, login.GetStatus());
            EXPECT_EQ(LOGIN_RESULT_FAILED, login.TakeResult());
        }
        else
        {
            EXPECT_EQ(c.count, login.GetRoleCount(nullptr));
            // RoleList fills role 0 with 0x10, so a 0 here means nothing was copied.
            EXPECT_EQ(0, Role(0).Appearance[0]) << "an appearance block the length does not cover is left out";
        }
        login.ReturnToIdle();
    }
}

TEST_F(RoleLogin, NewRoleRequestCarriesTheRole)
{
    ASSERT_TRUE(LogIn("", "permit=silent", LOGIN_STATUS_ROLE_LIST));
    KLoginRoleInfo role = {};
    role.Sex = 1;
    role.Series = 4;
    role.nLevel = 53;   // the home town
    // Too short a name and an unknown series send nothing.
    std::snprintf(role.Name, sizeof role.Name, "Abcde");
    EXPECT_FALSE(login.SendCreateRole(&role));
    std::snprintf(role.Name, sizeof role.Name, "Cerwyn");
    role.Series = 5;
    EXPECT_FALSE(login.SendCreateRole(&role));
    EXPECT_EQ(LOGIN_RESULT_FAILED, login.TakeResult());
    role.Series = 4;
    // A name that fills the field leaves no room for its terminator, and the role list would
    // give it back cut to 15: refused. The longest name is 15 characters.
    std::memcpy(role.Name, "Abcdefghijklmnop", 16);
    EXPECT_FALSE(login.SendCreateRole(&role));
    // Clears the sixteenth letter, as the copy of 15 below writes no terminator of its own.
    std::memset(role.Name, 0, sizeof role.Name);
    std::memcpy(role.Name, "Abcdefghijklmno", 15);
    ASSERT_TRUE(login.SendCreateRole(&role));
    EXPECT_EQ(LOGIN_STATUS_CREATING_ROLE, login.GetStatus());
    const std::string request = servers.WaitFor("recv 69 new-role");
    EXPECT_EQ("62", ScriptedServers::Field(request, "size")) << request;
    EXPECT_EQ("20", ScriptedServers::Field(request, "length"));
    EXPECT_EQ("clean", ScriptedServers::Field(request, "head"));
    EXPECT_EQ("1", ScriptedServers::Field(request, "sex"));
    EXPECT_EQ("4", ScriptedServers::Field(request, "series"));
    EXPECT_EQ("53", ScriptedServers::Field(request, "home"));
    EXPECT_EQ("Abcdefghijklmno", ScriptedServers::Field(request, "role"));
    EXPECT_EQ("yes", ScriptedServers::Field(request, "terminated"));
    EXPECT_EQ(1, servers.Count("recv 69")) << "the refused roles were sent";
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_WAIT_PERMIT; }));
    EXPECT_EQ(LOGIN_RESULT_ROLE_CREATED, login.TakeResult());
    EXPECT_TRUE(login.IsNewRoleCreated());
}

TEST_F(RoleLogin, RefusedNewRoleGoesBackToTheList)
{
    ASSERT_TRUE(LogIn("", "new-role=refuse", LOGIN_STATUS_ROLE_LIST));
    ASSERT_TRUE(CreateRole("Cerwyn"));
    // The creating status lies between, so the list status seen here comes from the gateway's
    // refusal.
    ASSERT_TRUE(Pump([&] { return login.GetStatus() == LOGIN_STATUS_ROLE_LIST; }));
    EXPECT_EQ(LOGIN_RESULT_ROLE_REFUSED, login.TakeResult());
    EXPECT_FALSE(login.IsNewRoleCreated());
}

TEST_F(RoleLogin, EveryCutOfANewRoleAnswerIsIgnored)
{
    ASSERT_TRUE(LogIn("", "new-role=silent", LOGIN_STATUS_ROLE_LIST));
    ASSERT_TRUE(CreateRole("Cerwyn"));
    // 1 + 32 + 1 = 34 bytes with the result last: the cuts of 1 to 33 change nothing, and the
    // whole message, reached at 34, moves the login on.
    const std::string answer = tq::MessageBuilder(LOGIN_S2C_NEW_ROLE_RESULT).Text("Cerwyn", 32).U8(1).Bytes();
    for (size_t cut = 1; cut <= answer.size(); ++cut)
    {
        Deliver(answer.substr(0, cut));
        ASSERT_EQ(cut < answer.size() ? LOGIN_STATUS_CREATING_ROLE : LOGIN_STATUS_WAIT_PERMIT, login.GetStatus())
            << cut << " bytes";
    }
}
}
