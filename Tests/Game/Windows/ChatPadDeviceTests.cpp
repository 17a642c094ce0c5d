// The chat pad painted by the software renderer on the test's display, as the player sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AppShells.h"
#include "ChatWindowHooks.h"
#include "FakeCoreShell.h"
#include "GameFolder.h"
#include "KRepresentShell2.h"
#include "KUiMsgCentrePad.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "UiClock.h"
#include "WndManager.h"

namespace
{
class ChatPadDevice : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        GeneratedGameFolder::SetUp();
        m_pShell = Prax_CreateRepresentShell2();
        ASSERT_TRUE(m_pShell->Create(1024, 768, false, 0));
        tq::MainWindow::Pump();
        ASSERT_TRUE(m_pShell->LoadFont("\\font\\12.asf", 0, 12));
        g_pRepresentShell = m_pShell;
        g_pCoreShell = &core;
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_SetScreenSize(1024, 768);
        g_ResetWindowManager();
        ASSERT_TRUE(g_UiSession.SelectTheme(""));
        g_UpdateUiTickCount();
        g_RegisterChatWindows();
    }
    void TearDown() override
    {
        KUiMsgCentrePad::CloseWindow(true);
        g_TickAllWindows();
        g_TickAllWindows();
        g_ReleaseChatWindows();
        g_ResetWindowManager();
        g_pCoreShell = nullptr;
        g_pRepresentShell = nullptr;
        if (m_pShell)
            m_pShell->Release();
        GeneratedGameFolder::TearDown();
    }
    void PaintFrames(int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            g_UpdateUiTickCount();
            g_TickAllWindows();
            ASSERT_TRUE(m_pShell->BeginFrame(true, 0));
            g_PaintAllWindows();
            m_pShell->EndFrame();
            tq::MainWindow::Pump();
            Sleep(20);
        }
    }

    tq::MainWindow    window;
    tq::FakeCoreShell core;
    iRepresentShell*  m_pShell = nullptr;
};

// The pixels of the rectangle near the colour.
int CountNear(const std::string& shot, int width, int x1, int y1, int x2, int y2, int r, int g, int b)
{
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            n += std::abs(static_cast<unsigned char>(shot[at]) - r) <= 16 &&
                 std::abs(static_cast<unsigned char>(shot[at + 1]) - g) <= 16 &&
                 std::abs(static_cast<unsigned char>(shot[at + 2]) - b) <= 16;
        }
    return n;
}

// A nearby line and a line of the game masters in the pane, a notice in the system lines; the
// screenshot stays in the build folder's shots/chat-pad.bmp.
TEST_F(ChatPadDevice, LinesShowInTheirColours)
{
    ASSERT_NE(nullptr, KUiMsgCentrePad::OpenWindow());
    KUiMsgCentrePad::AddJoinedChannel("GM", 1, 0);
    KUiMsgCentrePad::AddJoinedChannel("\\S", 2, 0);
    KUiMsgCentrePad::AddChannelMessage(2, "Anna", "hello there", 11, nullptr, 0);
    KUiMsgCentrePad::AddChannelMessage(1, "GM", "server notice", 13, nullptr, 0);
    KUiMsgCentrePad::ShowSystemMessage("welcome", 7);
    PaintFrames(3);
    RECT client;
    GetClientRect(window.Handle(), &client);
    const std::string shown = tq::Screenshot(window.Handle(), client.right, client.bottom);
    ASSERT_EQ(shown.size(), static_cast<size_t>(client.right) * client.bottom * 3);
    ASSERT_TRUE(m_pShell->SaveScreenshot(TQ_SHOTS_DIR "\\chat-pad.bmp", 0, 0));
    // The list of the first tab at (15, 428), 326 x 180; the nearby kind's text is white, the
    // game masters' yellow and the names light yellow.
    EXPECT_GT(CountNear(shown, client.right, 15, 428, 15 + 326, 428 + 180, 255, 255, 255), 20);
    EXPECT_GT(CountNear(shown, client.right, 15, 428, 15 + 326, 428 + 180, 255, 255, 0), 20);
    EXPECT_GT(CountNear(shown, client.right, 15, 428, 15 + 326, 428 + 180, 255, 255, 160), 10);
    // The system lines at (620 + 14, 540), in the game masters' yellow.
    EXPECT_GT(CountNear(shown, client.right, 634, 540, 634 + 270, 640, 255, 255, 0), 10);
}
}
