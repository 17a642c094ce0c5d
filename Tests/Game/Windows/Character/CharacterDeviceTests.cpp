// The meridian and mount windows painted by the software renderer on the test's display, as the
// player would see them; no player reaches them yet, so these are the only pictures of them.
#include "WindowDevice.h"

#include <cstring>

#include "Character/CharacterWindowHooks.h"
#include "Character/KUiKinhMach.h"
#include "Character/KUiRise.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "UiShellWindows.h"

namespace
{
class CharacterDevice : public tq::WindowDeviceTest
{
protected:
    void SetUp() override
    {
        WindowDeviceTest::SetUp();
        g_pCoreShell = &core;
        g_RegisterCharacterWindows();
    }
    void TearDown() override
    {
        UiCloseWindow(UIW_KINH_MACH, true);
        UiCloseWindow(UIW_RISE, true);
        g_TickAllWindows();
        g_pCoreShell = nullptr;
        WindowDeviceTest::TearDown();
    }

    tq::FakeCoreShell core;
};

// Meridian 1 opened to its fourth point: the path is lit to there, dark after; the screenshot
// stays in the build folder's shots/meridians.bmp.
TEST_F(CharacterDevice, TheMeridianPathIsLitToTheOpenedPoint)
{
    core.AnswerGameData(GDC_EIGHT_SKILL_SET, [](void* pOut, intptr_t, int) {
        KUiSkillData* pRecords = static_cast<KUiSkillData*>(pOut);
        for (int m = 0; m < MERIDIAN_COUNT; ++m)
            pRecords[m] = {UOG_SKILL_LISTED, MERIDIAN_FIRST_SKILL + m, m == 0 ? 4 : 0, 0, 16, 0};
        return MERIDIAN_COUNT;
    });
    KUiKinhMach* pWnd = KUiKinhMach::OpenWindow();
    ASSERT_NE(nullptr, pWnd);
    PaintFrames(3);
    int width = 0, height = 0;
    const std::string shown = Shoot("meridians.bmp", &width, &height);
    ASSERT_GE(height, 768);
    int x = 0, y = 0;
    // An opened point in its bright cyan, a closed one dark.
    pWnd->GetPoint(2).GetAbsolutePos(&x, &y);
    EXPECT_TRUE(tq::Near(tq::At(shown, width, x + 5, y + 5), 0, 200, 255, 24));
    pWnd->GetPoint(9).GetAbsolutePos(&x, &y);
    EXPECT_TRUE(tq::Near(tq::At(shown, width, x + 5, y + 5), 40, 40, 36, 24));
    // The selected meridian's tab ring.
    pWnd->GetTabBackground(0).GetAbsolutePos(&x, &y);
    EXPECT_GT(tq::CountNear(shown, width, x, y, x + 44, y + 44, 0, 229, 255), 100);
    // The names in their light colour beside the path.
    pWnd->GetPointName(1).GetAbsolutePos(&x, &y);
    EXPECT_GT(tq::CountNear(shown, width, x, y, x + 60, y + 14, 230, 220, 200), 10);
}

// The mount window with its experience bar half full; shots/mount.bmp.
TEST_F(CharacterDevice, TheMountWindowShowsItsGradeAndExperience)
{
    KUiRise* pWnd = KUiRise::OpenWindow(4, 544380);
    ASSERT_NE(nullptr, pWnd);
    PaintFrames(3);
    int width = 0, height = 0;
    const std::string shown = Shoot("mount.bmp", &width, &height);
    ASSERT_GE(height, 768);
    int x = 0, y = 0;
    pWnd->GetAbsolutePos(&x, &y);
    EXPECT_TRUE(tq::Near(tq::At(shown, width, x + 20, y + 300), 0x1e, 0x18, 0x12));
    // The bar's fill to the middle of its 256 pixels, its background after.
    EXPECT_TRUE(tq::Near(tq::At(shown, width, x + 212 + 60, y + 93), 0xd0, 0xa0, 0x30, 24));
    EXPECT_TRUE(tq::Near(tq::At(shown, width, x + 212 + 200, y + 93), 0x14, 0x10, 0x08, 24));
    pWnd->GetUpgradeButton().GetAbsolutePos(&x, &y);
    EXPECT_GT(tq::CountNear(shown, width, x, y, x + 90, y + 24, 255, 255, 255), 10) << "the label";
}
}
