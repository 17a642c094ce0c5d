/*
 * Checks what the login object writes to and reads from the ini files of a scratch game folder:
 * the last login, recent accounts, saved login slots and server lists. A test puts the global
 * login into an accepted state or writes a file by hand, calls a save or load, then looks at the
 * file afresh or at a reloaded login. The network hooks, the login and the automatic-login flag
 * are shared by the whole process, so the fixture sets them before a test and puts them back after
 * it. Passwords are handled as a 64-byte block whose text is an MD5 in hex.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EDOneTimePad.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "LoginAccess.h"
#include "NetHooks.h"
#include "OutputCapture.h"
#include "ScratchGameFolder.h"

namespace
{
// With its closing zero the array is 33 bytes, so comparing sizeof kMd5 bytes also checks that the
// password ends where it should.
const char kMd5[] = "0cc175b9c0f1b6a831c399e269772661";

// The login object on a scratch game folder, its common file through a UI session of the test.
class LoginSettingsTest : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        CreateDirectoryA(Path("UserData").c_str(), nullptr);
        // The hooks are plain function pointers, so their lambdas can capture nothing and reach
        // the test's session through this static pointer. It has to be set before a hook is
        // called.
        s_pSession = &m_Session;
        m_SavedHooks = g_NetHooks;
        g_NetHooks.pfnGetCommonFile = [] { return s_pSession->GetCommonFile(); };
        g_NetHooks.pfnCloseCommonFile = [](int bSave) { return s_pSession->CloseCommonFile(bSave != 0); };
        g_NetHooks.pfnHasUserFolder = [] { return 1; };
        g_Login = KLogin();
        g_bAutoLogin = 0;
        // Server 1 has 256 in its address, which does not fit a byte, so only One and Three are
        // usable.
        Write("Settings\\ServerLists.ini", "[List]\r\nRegionCount=1\r\nRegion_0=North\r\n[Region_0]\r\nCount=3\r\n"
                                          "0_Address=10.0.0.1\r\n0_Title=One\r\n1_Address=1.2.3.256\r\n1_Title=Bad\r\n"
                                          "2_Address=10.0.0.3\r\n2_Title=Three\r\n");
    }
    void TearDown() override
    {
        // The session is closed while its folder still exists, and the hooks go back before the
        // pointer is cleared, since a hook called in between would go through null.
        m_Session.CloseAll();
        g_NetHooks = m_SavedHooks;
        g_Login = KLogin();
        g_bAutoLogin = 0;
        s_pSession = nullptr;
        ScratchGameFolder::TearDown();
    }

    // The login as the gateway left it after accepting the account.
    static void Accepted(const char* pszAccount, int bRememberPassword)
    {
        // Starts from a new login so that nothing of an earlier account remains. For 0 the
        // password setter is not called at all, and the new login's own state stands.
        g_Login = KLogin();
        g_Login.SetAccountPassword(pszAccount, kMd5);
        KLoginTestAccess::Accept(g_Login);
        g_Login.SetRememberAccount(1);
        if (bRememberPassword)
            g_Login.SetRememberPassword(1);
    }
    // Reads the file again on every call, into one shared object that is cleared first. A
    // reference from an earlier call therefore shows the new content after the next one.
    KIniFile& Common()
    {
        m_File.Clear();
        m_File.Load("\\UserData\\UiCommon.ini");
        return m_File;
    }
    static std::string Value(KIniFile& ini, const char* section, const char* key)
    {
        char text[2048] = {};
        return ini.GetString(section, key, "<none>", text, sizeof text) ? text : "<none>";
    }
    // Only the text's own bytes are enciphered and the rest of the 32-byte field stays zero. The
    // result has 64 digits whatever the length: for "bob", 6 scrambled digits and 58 zeros. The
    // text must fit in 32 bytes.
    static std::string Scrambled(const char* pszText)
    {
        unsigned char field[32] = {};
        std::memcpy(field, pszText, std::strlen(pszText));
        EDOneTimePad_Encipher(field, static_cast<int>(std::strlen(pszText)));
        static const char kHex[] = "0123456789ABCDEF";
        std::string hex;
        for (unsigned char byte : field)
            hex += std::string(1, kHex[byte >> 4]) + kHex[byte & 15];
        return hex;
    }
    // A fresh process's login reading the file.
    static KLogin Reload()
    {
        // The global login stays loaded as well as being returned, so a test can inspect the copy
        // and then save from g_Login.
        g_Login = KLogin();
        g_Login.LoadLoginSettings();
        return g_Login;
    }

    static KUiSession* s_pSession;
    KUiSession m_Session;
    KNetHooks  m_SavedHooks;
    KIniFile   m_File;
};
KUiSession* LoginSettingsTest::s_pSession = nullptr;

TEST_F(LoginSettingsTest, TheRememberedLoginRoundTripsAndThePasswordIsNeverInTheClear)
{
    Accepted("alice", 1);
    // The address is that of Three in the list written by SetUp, and that title is expected back
    // after the reload.
    KLoginServer server = {"Three", {10, 0, 0, 3}};
    g_Login.SetGameServer(&server);
    g_Login.SaveLoginSettings();

    const std::string file = Read("UserData\\UiCommon.ini");
    EXPECT_EQ(std::string::npos, file.find(kMd5)) << file;
    EXPECT_EQ(std::string::npos, file.find("alice=")) << file;
    KIniFile& ini = Common();
    EXPECT_EQ("10.0.0.3", Value(ini, "Login", "LastServerIP"));
    EXPECT_EQ(Scrambled("alice"), Value(ini, "Login", "LastAccount"));
    EXPECT_EQ(Scrambled("alice"), Value(ini, "AccountList", "RecentAccount0"));
    // The plain block of 64 bytes would take 128 hex digits, so a longer value cannot be that
    // block written out.
    EXPECT_GT(Value(ini, "Login", "LastPassword").size(), 128u) << "a protected block is longer than the plain one";

    KLogin login = Reload();
    char account[32], password[64];
    EXPECT_EQ(1, login.GetAccountName(account));
    EXPECT_STREQ("alice", account);
    EXPECT_EQ(1, login.GetRememberPassword());
    KLoginTestAccess::Password(login, password);
    EXPECT_EQ(0, std::memcmp(password, kMd5, sizeof kMd5));
    char region[32], title[32];
    login.GetServerNames(region, title);
    EXPECT_STREQ("Three", title);
}

TEST_F(LoginSettingsTest, AnOldScrambledPasswordIsReadOnceAndRewrittenProtected)
{
    // The old form: the 32 digits of the MD5 enciphered, the other 32 bytes zero, all written as
    // 128 hex digits.
    unsigned char block[64] = {};
    std::memcpy(block, kMd5, 32);
    EDOneTimePad_Encipher(block, 32);
    std::string hex;
    for (unsigned char byte : block)
    {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", byte);
        hex += two;
    }
    Write("UserData\\UiCommon.ini", "[Login]\r\nLastAccount=" + Scrambled("bob") + "\r\nRememberPassword=1\r\nLastPassword=" + hex + "\r\n");
    KLogin login = Reload();
    char password[64];
    KLoginTestAccess::Password(login, password);
    EXPECT_EQ(0, std::memcmp(password, kMd5, sizeof kMd5));
    EXPECT_EQ(1, g_Login.GetRememberPassword());

    // Saves from the login that Reload left in place, with no new password set, so what is written
    // comes from the old form just read.
    g_Login.SaveLoginSettings();
    KIniFile& ini = Common();
    const std::string stored = Value(ini, "Login", "LastPassword");
    EXPECT_NE(hex, stored);
    EXPECT_GT(stored.size(), hex.size()) << "the next save writes the protected form";
    KLoginTestAccess::Password(Reload(), password);
    EXPECT_EQ(0, std::memcmp(password, kMd5, sizeof kMd5));
}

TEST_F(LoginSettingsTest, WithoutRememberPasswordAStoredPasswordIsNotReadAndTheNextSaveErasesIt)
{
    Accepted("carol", 1);
    g_Login.SaveLoginSettings();
    KIniFile& ini = Common();
    // Only the flag is changed in the file. The stored password stays beside it, and the reload
    // has to pass over it.
    ini.WriteInteger("Login", "RememberPassword", 0);
    ini.Save("\\UserData\\UiCommon.ini");
    KLogin login = Reload();
    EXPECT_EQ(0, login.GetRememberPassword());
    g_Login.SaveLoginSettings();
    KIniFile& after = Common();
    EXPECT_EQ("<none>", Value(after, "Login", "LastPassword"));
}

// Saving anna, bert, anna, cleo gives in turn: anna; bert, anna; anna, bert, blank; cleo, anna,
// bert, blank. A repeated account moves to the front and its old place is blanked, not closed up.
TEST_F(LoginSettingsTest, RecentAccountsPutTheNewestFirstAndASecondSaveChangesNothing)
{
    Accepted("anna", 0);
    g_Login.SaveLoginSettings();
    const std::string once = Read("UserData\\UiCommon.ini");
    g_Login.SaveLoginSettings();
    EXPECT_EQ(once, Read("UserData\\UiCommon.ini"));
    Accepted("bert", 0);
    g_Login.SaveLoginSettings();
    Accepted("anna", 0);
    g_Login.SaveLoginSettings();
    Accepted("cleo", 0);
    g_Login.SaveLoginSettings();
    KIniFile& ini = Common();
    EXPECT_EQ(Scrambled("cleo"), Value(ini, "AccountList", "RecentAccount0"));
    EXPECT_EQ(Scrambled("anna"), Value(ini, "AccountList", "RecentAccount1"));
    EXPECT_EQ(Scrambled("bert"), Value(ini, "AccountList", "RecentAccount2"));
    // A blank entry is an empty 32-byte field in hex, hence 64 zeros.
    EXPECT_EQ(std::string(64, '0'), Value(ini, "AccountList", "RecentAccount3")) << "anna's older entry is blanked";
}

TEST_F(LoginSettingsTest, TheProtectedSecretIsKeptInChunksOf128AndOpensTheSlotsLogin)
{
    // A real store: the protected block is longer than 128 bytes, so it takes two chunks at least,
    // every chunk but the last exactly 128 bytes.
    Accepted("dora", 1);
    g_Login.StoreSavedLogin();
    KIniFile& file = Common();
    int size = 0;
    file.GetInteger("SavedLogin_0", "SecretSize", 0, &size);
    ASSERT_GT(size, 128);
    std::string joined;
    for (int k = 0; k * 128 < size; ++k)
    {
        const std::string part = Value(file, "SavedLogin_0", ("Secret_" + std::to_string(k)).c_str());
        // A byte takes two hex digits, so a full chunk has 256. For a size of 300 the chunks have
        // 256, 256 and (300 - 256) * 2 = 88 digits.
        EXPECT_EQ(k * 128 + 128 <= size ? 256u : size_t(size - k * 128) * 2, part.size()) << "chunk " << k;
    }
    // The size divided by 128 and rounded up is the first number past the last chunk: for 300 it
    // is 3, so Secret_3 must not exist.
    EXPECT_EQ("<none>", Value(file, "SavedLogin_0", ("Secret_" + std::to_string((size + 127) / 128)).c_str()));
    EXPECT_EQ("dora", Value(file, "SavedLogin_0", "Account"));
    EXPECT_EQ(std::string::npos, Read("UserData\\UiCommon.ini").find(kMd5));

    KLoginServer server = {"One", {127, 0, 0, 1}};
    g_NetHooks.pfnOpenConnectInfo = nullptr;
    // A new login holds no password, so the one checked below can only have come from the slot.
    g_Login = KLogin();
    const unsigned short port = g_uGatewayPort;
    g_uGatewayPort = 1;   // nobody listens: the background connect fails at once
    // The result is 1 although no connection can come about: it tells that the secret opened and
    // the login was started.
    EXPECT_EQ(1, g_Login.LoginWithSavedLogin(0, &server, "North"));
    g_uGatewayPort = port;
    char password[64];
    KLoginTestAccess::Password(g_Login, password);
    EXPECT_EQ(0, std::memcmp(password, kMd5, sizeof kMd5)) << "the secret opens to the password block";
    // Ends the attempt before TearDown puts a new login in the place of this one.
    g_Login.ReturnToIdle();
}

// Slots 0 and 1 lie just outside the allowed sizes, slots 2 and 4 exactly on the limits, and slot
// 3 has no account, which leaves two. A record keeps the index of its slot, and a refused slot
// leaves an empty record there.
TEST_F(LoginSettingsTest, ValidSlotsNeedAnAccountAndASecretSizeOf1To4096)
{
    Write("UserData\\UiCommon.ini", "[SavedLogin_0]\r\nAccount=a\r\nSecretSize=0\r\n[SavedLogin_1]\r\nAccount=b\r\nSecretSize=4097\r\n"
                                    "[SavedLogin_2]\r\nAccount=c\r\nSecretSize=4096\r\nRole=Hero\r\nLevel=7\r\nRegion=old\r\n"
                                    "[SavedLogin_3]\r\nSecretSize=10\r\n[SavedLogin_4]\r\nAccount=e\r\nSecretSize=1\r\n");
    KLoginSavedLogin records[LOGIN_SAVED_SLOTS];
    EXPECT_EQ(2, g_Login.LoadSavedLogins(records));
    EXPECT_STREQ("", records[0].Account);
    EXPECT_STREQ("", records[1].Account);
    EXPECT_STREQ("c", records[2].Account);
    EXPECT_STREQ("Hero", records[2].Role);
    EXPECT_EQ(7, records[2].nLevel);
    // The slot has no faction key, and -1 stands for that.
    EXPECT_EQ(-1, records[2].nFaction);
    EXPECT_STREQ("", records[3].Account);
    EXPECT_STREQ("e", records[4].Account);
    KIniFile& ini = Common();
    EXPECT_EQ("<none>", Value(ini, "SavedLogin_2", "Region")) << "old keys are removed when the slots are listed";
    // Slot 2 gives a size but has no secret chunks, so it is listed and yet cannot be used to log
    // in.
    EXPECT_EQ(0, g_Login.LoginWithSavedLogin(2, nullptr, nullptr)) << "a secret that does not open";
    // The slots run from 0 to 34, so 35 is the first number out of range.
    EXPECT_EQ(0, g_Login.LoginWithSavedLogin(35, nullptr, nullptr));
}

TEST_F(LoginSettingsTest, A36thAccountOverwritesSlot34)
{
    // Every slot is filled, so the new account finds none free and has to replace one.
    std::string file;
    for (int n = 0; n < LOGIN_SAVED_SLOTS; ++n)
        file += "[SavedLogin_" + std::to_string(n) + "]\r\nAccount=user" + std::to_string(n) + "\r\nSecretSize=1\r\nSecret_0=00\r\n";
    Write("UserData\\UiCommon.ini", file);
    Accepted("newcomer", 1);
    g_Login.StoreSavedLogin();
    KLoginSavedLogin records[LOGIN_SAVED_SLOTS];
    EXPECT_EQ(LOGIN_SAVED_SLOTS, g_Login.LoadSavedLogins(records));
    // Slot 33 is checked too, to show that the last slot was overwritten and the others were not
    // shifted.
    EXPECT_STREQ("user33", records[33].Account);
    EXPECT_STREQ("newcomer", records[34].Account);

    // Forgetting it erases the slot and, for the current account, the remembered password.
    g_Login.DeleteSavedLogin(34, "newcomer");
    EXPECT_EQ(LOGIN_SAVED_SLOTS - 1, g_Login.LoadSavedLogins(records));
    EXPECT_EQ(0, g_Login.GetRememberPassword());
    KIniFile& ini = Common();
    // The flag is already 0 in the file without a call to SaveLoginSettings, so the deletion
    // writes it by itself.
    EXPECT_EQ("0", Value(ini, "Login", "RememberPassword"));
}

// The same call stores or erases, depending on the remember flag: with the flag off,
// StoreSavedLogin removes the slot this account had.
TEST_F(LoginSettingsTest, NotRememberingThePasswordErasesTheAccountsSlot)
{
    Accepted("erin", 1);
    g_Login.StoreSavedLogin();
    KLoginSavedLogin records[LOGIN_SAVED_SLOTS];
    EXPECT_EQ(1, g_Login.LoadSavedLogins(records));
    g_Login.SetRememberPassword(0);
    g_Login.StoreSavedLogin();
    EXPECT_EQ(0, g_Login.LoadSavedLogins(records));
}

TEST_F(LoginSettingsTest, ServerListsSkipBadAddressesAndFallBackToRegion0)
{
    int count = 0, selected = -1;
    // A region of -1 falls back to region 0. The caller owns the returned array and frees it with
    // delete[].
    KLoginServer* servers = g_Login.LoadServerList(-1, &count, &selected);
    ASSERT_EQ(2, count);
    EXPECT_STREQ("One", servers[0].Title);
    EXPECT_STREQ("Three", servers[1].Title);
    delete[] servers;
    KLoginRegion* regions = g_Login.LoadRegionList(&count, &selected);
    ASSERT_EQ(1, count);
    EXPECT_STREQ("North", regions[0].Title);
    delete[] regions;

    Write("Settings\\ServerLists.ini", "[List]\r\nRegionCount=1\r\n[Region_0]\r\nCount=1\r\n0_Address=1.2.3.256\r\n0_Title=Bad\r\n");
    // The only address is bad, so there is no list at all: null and a count of 0, with nothing to
    // free.
    EXPECT_EQ(nullptr, g_Login.LoadServerList(0, &count, &selected));
    EXPECT_EQ(0, count);
    regions = g_Login.LoadRegionList(&count, &selected);
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Elmsworn", regions[0].Title) << "a count without titles gives the game's title";
    delete[] regions;
}

TEST_F(LoginSettingsTest, AnAutomaticLoginTakesTheLaunchGlobalsAndRegion0sAddress)
{
    // The remembered address is all zeros and names no server, so the login has to take one from
    // region 0.
    Write("UserData\\UiCommon.ini", "[Login]\r\nLastServerIP=0.0.0.0\r\n");
    std::strcpy(g_AccountName, "frank");
    std::strcpy(g_PasswordMD5, kMd5);
    std::strcpy(g_RoleName, "Hero");
    g_bAutoLogin = 1;
    KLogin login = Reload();
    EXPECT_EQ(1, g_bAutoLogin);
    EXPECT_EQ(1, login.HasCompleteLogin());
    char account[32], role[32], region[32], title[32];
    login.GetAccountAndRole(account, role);
    EXPECT_STREQ("frank", account);
    EXPECT_STREQ("Hero", role);
    login.GetServerNames(region, title);
    // The names are the game's title and not the list's North and One, although the address comes
    // from that list.
    EXPECT_STREQ("Elmsworn", region);
    EXPECT_STREQ("Elmsworn", title);

    // Now region 0 has no servers either, so no address can be found and the automatic login is
    // called off.
    Write("Settings\\ServerLists.ini", "[List]\r\nRegionCount=1\r\n");
    g_bAutoLogin = 1;
    // The capture has to be in place before Reload, which is when the message is printed.
    OutputCapture output(1);
    Reload();
    EXPECT_EQ(0, g_bAutoLogin);
    EXPECT_NE(std::string::npos, output.Text().find("[ERROR!] not found valid login server IP")) << output.Text();
}

// The opposite way to the automatic login: the accepted account and its MD5 go from the login into
// the launch globals, and the flag is set so that a later load would take them.
TEST_F(LoginSettingsTest, TheReconnectInfoFillsTheLaunchGlobals)
{
    Accepted("gina", 0);
    g_Login.SaveReconnectInfo();
    EXPECT_STREQ("gina", g_AccountName);
    EXPECT_STREQ(kMd5, g_PasswordMD5);
    EXPECT_EQ(1, g_bAutoLogin);
}
}
