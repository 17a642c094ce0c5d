// The chat pad painted by the software renderer on the test's display, as the player sees it.
#include "WindowDevice.h"

#include "Chat/ChatWindowHooks.h"
#include "FakeCoreShell.h"
#include "Chat/KUiMsgCentrePad.h"

namespace
{
class ChatPadDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        g_pCoreShell = &core;
        g_RegisterChatWindows();
    }
    void TearDown() override
    {
        KUiMsgCentrePad::CloseWindow(true);
        g_TickAllWindows();
        g_ReleaseChatWindows();
        g_pCoreShell = nullptr;
        WindowDeviceTest::TearDown();
    }

    tq::FakeCoreShell core;
};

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
    int width = 0, height = 0;
    const std::string shown = Shoot("chat-pad.bmp", &width, &height);
    ASSERT_GE(height, 640);
    // The list of the first tab at (15, 428), 326 x 180; the nearby kind's text is white, the
    // game masters' yellow and the names light yellow.
    EXPECT_GT(tq::CountNear(shown, width, 15, 428, 15 + 326, 428 + 180, 255, 255, 255), 20);
    EXPECT_GT(tq::CountNear(shown, width, 15, 428, 15 + 326, 428 + 180, 255, 255, 0), 20);
    EXPECT_GT(tq::CountNear(shown, width, 15, 428, 15 + 326, 428 + 180, 255, 255, 160), 10);
    // The system lines at (620 + 14, 540), in the game masters' yellow.
    EXPECT_GT(tq::CountNear(shown, width, 634, 540, 634 + 270, 640, 255, 255, 0), 10);
}
}
