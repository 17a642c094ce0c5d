// The login window with its saved-login cards painted by the software renderer on the test's
// display, as the player sees it.
#include "WindowDevice.h"

#include <string>

#include "KIniFile.h"
#include "Login/KUiLogin.h"
#include "NetHooks.h"

namespace
{
// The common settings file with two saved logins, in memory for the login object.
class LoginWindowDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        s_Common.Clear();
        for (int i = 0; i < 2; ++i)
        {
            const std::string section = "SavedLogin_" + std::to_string(i);
            s_Common.WriteString(section.c_str(), "Account", i ? "bert" : "anna");
            s_Common.WriteString(section.c_str(), "Role", "Hero");
            s_Common.WriteInteger(section.c_str(), "Faction", i ? -1 : 1);
            s_Common.WriteInteger(section.c_str(), "Level", 12);
            s_Common.WriteInteger(section.c_str(), "SecretSize", 1);
        }
        m_SavedHooks = g_NetHooks;
        g_NetHooks.pfnGetCommonFile = [] { return &s_Common; };
        g_NetHooks.pfnCloseCommonFile = [](int) { return 1; };
        g_NetHooks.pfnHasUserFolder = nullptr;
    }
    void TearDown() override
    {
        KUiLogin::CloseWindow(true);
        g_NetHooks = m_SavedHooks;
        WindowDeviceTest::TearDown();
    }

    KNetHooks m_SavedHooks;
    static inline KIniFile s_Common;
};
}

// Two saved logins below the form, the window centred across the screen; the screenshot stays in
// shots/login-window.bmp.
TEST_F(LoginWindowDevice, TheFormStandsCentredWithItsCardsBelow)
{
    KUiLogin* pLogin = KUiLogin::OpenWindow();
    ASSERT_NE(pLogin, nullptr);
    // It stands centred at once, without a slide (a slide would move it a step every 50 ms of
    // the UI clock).
    PaintFrames(1);
    ASSERT_FALSE(pLogin->IsSliding());
    int left = -1, top = -1, width = 0, height = 0;
    pLogin->GetAbsolutePos(&left, &top);
    pLogin->GetSize(&width, &height);
    ASSERT_EQ(2, pLogin->GetVisibleCards());
    ASSERT_EQ(360, width);
    ASSERT_EQ(LOGIN_CARDS_TOP + LOGIN_CARD_HEIGHT, height) << "one row of two cards";
    EXPECT_EQ((1024 - 360) / 2, left);
    int shotWidth = 0, shotHeight = 0;
    const std::string shown = Shoot("login-window.bmp", &shotWidth, &shotHeight);
    ASSERT_GE(shotHeight, top + height + 30);
    // The form's frame and inside, the frames of both cards below it, and nothing under the window.
    EXPECT_TRUE(tq::Near(tq::At(shown, shotWidth, left + 1, top + 1), 200, 170, 90));
    EXPECT_TRUE(tq::Near(tq::At(shown, shotWidth, left + 20, top + 20), 40, 30, 50));
    for (int card = 0; card < 2; ++card)
    {
        const tq::Rgb frame = tq::At(shown, shotWidth, left + 7 + card * LOGIN_CARD_WIDTH, top + LOGIN_CARDS_TOP + 30);
        EXPECT_TRUE(tq::Near(frame, 150, 130, 80)) << card << ": " << frame.r << "," << frame.g << "," << frame.b;
    }
    EXPECT_TRUE(tq::Near(tq::At(shown, shotWidth, left + 20, top + height + 20), 0, 0, 0));
}
