// The player bar and a message box painted by the software renderer on the test's display, as
// the player sees them.
#include "WindowDevice.h"

#include "FakeCoreShell.h"
#include "Hud/HudWindowHooks.h"
#include "Dialogs/KUiInformation.h"
#include "Hud/KUiPlayerBar.h"
#include "UiShellWindows.h"

namespace
{
class HudDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        g_pCoreShell = &core;
        g_RegisterHudWindows();
    }
    void TearDown() override
    {
        KUiPlayerBar::CloseWindow(true);
        KUiInformation::Close();
        g_TickAllWindows();
        g_pCoreShell = nullptr;
        WindowDeviceTest::TearDown();
    }

    tq::FakeCoreShell core;
};

// The bar along the bottom and a message box over the middle; the screenshot stays in the build
// folder's shots/hud.bmp.
TEST_F(HudDevice, TheBarAndAMessageBoxShowInTheirColours)
{
    UiOpenWindow(UIW_PLAYER_BAR, true);
    g_ShowMessageBox("Hello", nullptr, "Ok", nullptr, 0, -1);
    PaintFrames(3);
    int width = 0, height = 0;
    const std::string shown = Shoot("hud.bmp", &width, &height);
    ASSERT_GE(height, 768);
    // The bar's left half (0, 704) in its brown, its top edge lighter; the quick-use boxes' dark
    // inside at (390 + 10, 720 + 10).
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 200, 712), 0x3a, 0x2c, 0x1c));
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 512, 712), 0x3a, 0x2c, 0x1c)) << "no seam between the halves";
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 200, 706), 0x6a, 0x52, 0x32));
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 400, 730), 0x1a, 0x14, 0x0c));
    // The message box at (310, 320): its frame and its dark inside.
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 311, 400), 0x8a, 0x6a, 0x3a));
    EXPECT_TRUE(tq::Near(tq::At(shown, width, 330, 440), 0x20, 0x18, 0x0e));
    EXPECT_GT(tq::CountNear(shown, width, 330, 334, 690, 430, 255, 255, 220), 10) << "the text in its light colour";
}
}
