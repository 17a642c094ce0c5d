/*
 * Fills in the login window, calls its login, card and key handlers, and reads the outcome from
 * the connection dialog, the status of g_Login and the logged hook lines. Saved logins have to be
 * in the common file before the window opens, since the cards are built from it. One test replaces
 * logging hooks with ones that open the real window, to follow a whole round of key presses. The
 * last test brings its own fixture, because it needs a game folder without servers.
 */
#include "LoginWindowsFixture.h"

#include "Login/KUiConnectInfo.h"
#include "Login/KUiInit.h"
#include "Login/KUiLogin.h"
#include "PopupMenu.h"
#include "ScratchGameFolder.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
using LoginWindowTest = LoginWindowsTest;

// Writes one section per account, counted from SavedLogin_0. No level is written, which is why a
// card shows level 1. SecretSize is 1 although no secret is stored: the slot still counts as a
// saved login, but its secret cannot be opened, and the card click test relies on that.
void SaveSlots(KIniFile& common, const std::vector<std::pair<std::string, int>>& accounts)
{
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const std::string section = "SavedLogin_" + std::to_string(i);
        common.WriteString(section.c_str(), "Account", accounts[i].first.c_str());
        common.WriteString(section.c_str(), "Role", "Hero");
        common.WriteInteger(section.c_str(), "Faction", accounts[i].second);
        common.WriteInteger(section.c_str(), "SecretSize", 1);
    }
}

TEST_F(LoginWindowTest, AnAccountWithACapitalIsRefusedWithoutAnyTraffic)
{
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    ASSERT_EQ(0, pLogin->GetSelectedServer()) << "the list's only server";
    pLogin->SetAccountText("Abc123");
    pLogin->SetPasswordText("secret");
    pLogin->OnLogin();
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(46, pDialog->GetTextNumber());
    EXPECT_EQ(CONNECT_END_BACK_TO_LOGIN, pDialog->GetWaitValue());
    // An idle status shows that the refusal came before the login object was put to work; the
    // dialog alone would not prove it.
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus()) << "no gateway connect was started";
}

TEST_F(LoginWindowTest, AnEmptyAccountOrPasswordAsksForBoth)
{
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    pLogin->SetAccountText("abc123");
    pLogin->SetPasswordText("");
    pLogin->OnLogin();
    ASSERT_NE(nullptr, KUiConnectInfo::GetIfVisible());
    EXPECT_EQ(15, KUiConnectInfo::GetIfVisible()->GetTextNumber());
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus());
}

// A key as the window's procedure hands it on: down, its character, up.
void Press(unsigned uKey, char cCharacter)
{
    g_DispatchWindowMessage(WM_KEYDOWN, uKey, 0);
    // Keys that produce no character pass 0 and skip WM_CHAR. The cast keeps a byte above 127 from
    // turning into a huge value through sign extension.
    if (cCharacter)
        g_DispatchWindowMessage(WM_CHAR, static_cast<unsigned char>(cCharacter), 0);
    g_DispatchWindowMessage(WM_KEYUP, uKey, 0);
}

// Follows one user from the start screen through a wrong password and back, then presses Return
// with the password field empty. The dialog asking for both fields must open and stay open.
TEST_F(LoginWindowTest, ReturnInAnEmptyPasswordAfterAWrongOneAsksForBoth)
{
    // The screens lead to each other as in the program, and the keys go through the window manager.
    g_LoginWindowHooks.pfnOpenLoginWindow = [] { KUiLogin::OpenWindow(); };
    g_LoginWindowHooks.pfnIsLoginWindowVisible = [] { return KUiLogin::GetIfVisible() ? 1 : 0; };
    KUiInit::OpenWindow(false, false);
    Tick(20);
    Press(VK_RETURN, '\r');
    KUiLogin* pLogin = KUiLogin::GetIfVisible();
    ASSERT_NE(nullptr, pLogin) << "the start screen's Enter opens the login window";
    pLogin->SetAccountText("abc123");
    pLogin->SetPasswordText("wrong");
    Status(LOGIN_STATUS_CONNECTED);   // the gateway link is up
    pLogin->OnLogin();
    ASSERT_NE(nullptr, KUiConnectInfo::GetIfVisible());
    Status(LOGIN_STATUS_IDLE);
    Result(LOGIN_RESULT_ACCOUNT_CODE_2);   // the gateway's answer to a wrong password
    Tick(20);
    // Text 3 belongs to an ending that calls the login hook. Here that hook opens the real window,
    // so the next Return leads back to it.
    ASSERT_EQ(3, KUiConnectInfo::GetIfVisible()->GetTextNumber());
    Press(VK_RETURN, '\r');
    ASSERT_EQ(nullptr, KUiConnectInfo::GetIfVisible());
    // The pointer is the same as before: the window was hidden and shown again, not created anew.
    ASSERT_EQ(pLogin, KUiLogin::GetIfVisible()) << "confirming leads back to the login window";
    Tick(20);

    // A click into the password field, emptied, brings the login window to the top of its layer.
    int x = 0, y = 0, width = 0, height = 0;
    // The absolute position plus half the size gives the middle of the field, so the click hits it
    // wherever the window was laid out.
    pLogin->GetPasswordEdit()->GetAbsolutePos(&x, &y);
    pLogin->GetPasswordEdit()->GetSize(&width, &height);
    g_DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + width / 2, y + height / 2));
    g_DispatchWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + width / 2, y + height / 2));
    // Return goes to whatever has the focus, so without this the next key press could test a
    // different path.
    ASSERT_EQ(pLogin->GetPasswordEdit(), g_GetFocusWindow());
    // Press sends three messages for one key. The dialog opened by one of them must outlast those
    // that follow, or it would vanish before the user could read it.
    Press(VK_RETURN, '\r');
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog) << "the dialog that asks for account and password stays";
    EXPECT_EQ(15, pDialog->GetTextNumber());
    EXPECT_EQ(nullptr, KUiLogin::GetIfVisible());
    g_Login.ReturnToIdle();
}

// Two cards share a row, so five need three rows: 224 + 3 * 68 = 428 pixels of height.
TEST_F(LoginWindowTest, FiveSavedLoginsMakeThreeRowsOfCards)
{
    SaveSlots(m_Common, {{"anna", 1}, {"bert", -1}, {"cleo", 7}, {"dora", 1}, {"emil", 1}});
    // Sprite 1 is the only faction icon the renderer knows. Faction 1 gets it, while -1 and 7 fall
    // back to the default picture for different reasons.
    m_Represent.AddSprite("\\spr\\Ui3\\UiTeamManageBar\\1.spr", 1, 32, 32);
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    int width = 0, height = 0;
    pLogin->GetSize(&width, &height);
    EXPECT_EQ(360, width);
    EXPECT_EQ(428, height);
    EXPECT_EQ(5, pLogin->GetVisibleCards());
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\1.spr", pLogin->GetCard(0).GetIconFile());
    EXPECT_STREQ("\\spr\\pxkw\\dialog\\saved-account-default.spr", pLogin->GetCard(1).GetIconFile()) << "faction -1";
    EXPECT_STREQ("\\spr\\pxkw\\dialog\\saved-account-default.spr", pLogin->GetCard(2).GetIconFile()) << "no such sprite";
    int x = 0, y = 0;
    // Index 4 is the fifth card, the first of the third row, hence the left column and two row
    // heights below 224.
    pLogin->GetCard(4).GetPosition(&x, &y);
    EXPECT_EQ(7, x);
    EXPECT_EQ(224 + 2 * 68, y);
    char line[32];
    pLogin->GetCard(0).GetRoleLine(line, sizeof line);
    EXPECT_STREQ("Hero lv.1", line) << "a level of 0 shows as 1";

    // Forgetting a card lays the others out again.
    pLogin->ClickForget(4);
    pLogin->GetSize(&width, &height);
    EXPECT_EQ(4, pLogin->GetVisibleCards());
    // Four cards fill two rows, so the window shrinks by one row height to 360.
    EXPECT_EQ(2 * 68 + 224, height);
}

TEST_F(LoginWindowTest, WithoutSavedLoginsTheWindowIs360x220AndCentred)
{
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    int width = 0, height = 0, x = 0, y = 0;
    pLogin->GetSize(&width, &height);
    pLogin->GetPosition(&x, &y);
    EXPECT_EQ(360, width);
    EXPECT_EQ(220, height);
    // The fixture sets the screen to 1024 by 768, which puts the window at 332, 274.
    EXPECT_EQ((1024 - 360) / 2, x);
    EXPECT_EQ((768 - 220) / 2, y);
}

TEST_F(LoginWindowTest, ACardWhoseSecretDoesNotOpenShowsTheWindowAgainWithAMessage)
{
    SaveSlots(m_Common, {{"anna", 1}});
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    // Drops the lines logged while opening, so the single line expected below is the message of
    // the card click.
    TakeCalls();
    pLogin->ClickCard(0);
    EXPECT_NE(nullptr, KUiLogin::GetIfVisible());
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("info " + tq::Tcvn3(u8"Không tìm thấy thông tin mật khẩu. Hãy đăng nhập thủ công"), calls[0]);
}

TEST_F(LoginWindowTest, EscapeGoesBackToTheStartScreen)
{
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    pLogin->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(std::vector<std::string>{"start 0 0"}, TakeCalls());
}

// A game folder without a server list.
class EmptyServerListTest : public tq::ScratchGameFolder
{
protected:
    // This fixture does not derive from LoginWindowsTest and has to clean up the global state
    // itself. The windows are created once and kept, so they must be destroyed here or the next
    // test would find them. The base class comes last.
    void TearDown() override
    {
        g_ClosePopupMenu();
        DestroyLoginWindows();
        g_Login = KLogin();
        g_UiSession.CloseAll();
        ScratchGameFolder::TearDown();
    }
};

TEST_F(EmptyServerListTest, TheLoginButtonAsksForAServerInsteadOfLoggingIn)
{
    tq::RecordingRepresentShell represent;
    g_pRepresentShell = &represent;
    g_Login = KLogin();
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    EXPECT_EQ(0, pLogin->GetServerCount());
    char text[80] = {};
    pLogin->GetServerNameText(text, sizeof text);
    // With no server to name, the field shows a message in place of a name.
    EXPECT_EQ(tq::Tcvn3(u8"Không tìm thấy thông tin máy chủ"), text);
    pLogin->SetAccountText("abc123");
    pLogin->SetPasswordText("secret");
    pLogin->OnLogin();
    // The server pop-up has no items, and the menu opens none without: the login just stays.
    EXPECT_NE(nullptr, KUiLogin::GetIfVisible());
    EXPECT_EQ(nullptr, KUiConnectInfo::GetIfVisible());
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus());
    // The renderer is a local object, so the global pointer has to be cleared before it goes out
    // of scope. The checks above are all EXPECT, which never leave the function early; a failing
    // ASSERT would skip this line.
    g_pRepresentShell = nullptr;
}
}
