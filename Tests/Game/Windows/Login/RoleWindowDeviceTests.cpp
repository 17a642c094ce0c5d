// The role window and the message centre's icon row painted by the software renderer on the
// test's display, as the player sees them.
#include "WindowDevice.h"

#include <cstring>
#include <string>

#include "CChatFilter.h"
#include "KLogin.h"
#include "KUiNpcRef.h"
#include "Login/KUiSelPlayer.h"
#include "Chat/KUiSysMsgCentre.h"
#include "NetConnectAgent.h"
#include "ScriptedServers.h"
#include "UiMessages.h"

namespace
{
const char kPassword[] = "0cc175b9c0f1b6a831c399e269772661";

class RoleWindowDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        ASSERT_TRUE(servers.Started());
        ASSERT_TRUE(g_NetConnectAgent.Initialize());
        g_uGatewayPort = servers.GatewayPort();
    }
    void TearDown() override
    {
        KUiSelPlayer::CloseWindow();
        KUiSysMsgCentre::CloseWindow();
        g_Login.ReturnToIdle();
        g_NetConnectAgent.Uninitialize();
        g_uGatewayPort = 6622;
        WindowDeviceTest::TearDown();
    }
    bool LogIn(const std::string& roles)
    {
        EXPECT_EQ("", servers.Run(std::string("account alice ") + kPassword + " permit=silent\n" + roles));
        static const unsigned char kLoopback[4] = {127, 0, 0, 1};
        if (!g_Login.ConnectAndLogin(kLoopback) || !g_Login.SendLoginRequest("alice", kPassword, 1))
            return false;
        const unsigned start = GetTickCount();
        while (g_Login.GetStatus() != LOGIN_STATUS_WAIT_PERMIT && GetTickCount() - start < 5000)
        {
            g_NetConnectAgent.Activate();
            Sleep(1);
        }
        return g_Login.GetStatus() == LOGIN_STATUS_WAIT_PERMIT;
    }
    tq::ScriptedServers servers;
};

using tq::At;
using tq::Rgb;
using tq::Near;

// Three roles on the panel; the screenshot stays in the build folder's shots/role-window.bmp.
TEST_F(RoleWindowDevice, ThreeRolesStandOnThePanel)
{
    ASSERT_TRUE(LogIn("role alice Aranel sex=1 series=3 level=20\nrole alice Belaris series=1 level=7\n"
                      "role alice Cerwyn sex=1 series=2 level=55"));
    ASSERT_NE(KUiSelPlayer::OpenWindow(), nullptr);
    PaintFrames(30);
    RECT client;
    GetClientRect(window.Handle(), &client);
    const int width = client.right, height = client.bottom;
    ASSERT_GE(width, 1024);
    ASSERT_GE(height, 700);
    const std::string shown = tq::Screenshot(window.Handle(), width, height);
    ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height * 3);
    ASSERT_TRUE(m_pShell->SaveScreenshot(TQ_SHOTS_DIR "\\role-window.bmp", 0, 0));

    // The panel's inside at Left 130, Top 200; the middle role's robe (wood, selected by none but
    // the first) and the first role's (fire) to its left.
    EXPECT_TRUE(Near(At(shown, width, 130 + 20, 200 + 250), 0x2a, 0x20, 0x18));
    const Rgb middle = At(shown, width, 130 + 224 + 32, 200 + 24 + 80);
    EXPECT_TRUE(Near(middle, 0x20, 0x50, 0x20)) << middle.r << "," << middle.g << "," << middle.b;
    const Rgb first = At(shown, width, 130 + 54 + 32, 200 + 24 + 80);
    EXPECT_TRUE(Near(first, 0xe0, 0x40, 0x20)) << first.r << "," << first.g << "," << first.b;
}

// Three messages land in the row one after another; the mouse over the first shows its text. The
// screenshot stays in shots/message-icons.bmp.
TEST_F(RoleWindowDevice, TheMessageIconsStandInTheirRow)
{
    KUiSysMsgCentre* pCentre = KUiSysMsgCentre::OpenWindow();
    ASSERT_NE(pCentre, nullptr);
    KUiNpcRef who = {};
    std::strcpy(who.szName, "Aranel");
    const struct { const char* text; int category, kind; } messages[] = {
        {"You have found a scroll.", 1, SMK_INFORMATION},
        {"Aranel invites you to a team.", 2, SMK_TEAM_INVITE},
        {"Aranel wants to trade.", 3, SMK_TRADE_INVITE},
    };
    for (const auto& m : messages)
    {
        KUiSystemMessage msg = {};
        std::strcpy(msg.szText, m.text);
        msg.btCategory = static_cast<unsigned char>(m.category);
        msg.btKind = static_cast<unsigned char>(m.kind);
        msg.btDataLen = m.kind == SMK_INFORMATION ? 0 : sizeof who;
        ASSERT_TRUE(KUiSysMsgCentre::AddSystemMessage(&msg, msg.btDataLen ? &who : nullptr));
    }
    for (int i = 0; i < 400 && pCentre->GetQueueSize(); ++i)
        PaintFrames(1);
    ASSERT_EQ(3, pCentre->GetGroupCount());
    g_DispatchWindowMessage(WM_MOUSEMOVE, 0, UiMouseParam(180 + 12, 140 + 12));
    PaintFrames(3);
    RECT client;
    GetClientRect(window.Handle(), &client);
    const std::string shown = tq::Screenshot(window.Handle(), client.right, client.bottom);
    ASSERT_EQ(shown.size(), static_cast<size_t>(client.right) * client.bottom * 3);
    ASSERT_TRUE(m_pShell->SaveScreenshot(TQ_SHOTS_DIR "\\message-icons.bmp", 0, 0));
    // The row stands at (180, 140), an icon each 28 pixels, in the colours of their categories.
    EXPECT_TRUE(Near(At(shown, client.right, 180 + 12, 140 + 19), 0xe0, 0xc0, 0x40));
    EXPECT_TRUE(Near(At(shown, client.right, 180 + 28 + 12, 140 + 19), 0x40, 0xa0, 0xe0));
    EXPECT_TRUE(Near(At(shown, client.right, 180 + 56 + 12, 140 + 19), 0xe0, 0x60, 0x40));
    const Rgb empty = At(shown, client.right, 180 + 84 + 12, 140 + 19);
    EXPECT_TRUE(Near(empty, 0, 0, 0)) << "an empty place shows nothing";
}
}
