/*
 * Checks that two 16-bit values packed into one message parameter come back unchanged, as signed
 * drag steps or as a menu item with its owner's value.
 */
#include <gtest/gtest.h>

#include "UiMessages.h"

namespace
{
struct DragStep
{
    int dx, dy;
};

TEST(UiMessages, DragStepsKeepTheirSigns)
{
    for (const DragStep& step : {DragStep{-3, 2}, DragStep{3, -2}, DragStep{-32768, 32767}, DragStep{0, -1}})
    {
        const std::intptr_t lParam = UiDragStepParam(step.dx, step.dy);
        EXPECT_EQ(UiDragStepX(lParam), step.dx) << step.dx << ", " << step.dy;
        EXPECT_EQ(UiDragStepY(lParam), step.dy) << step.dx << ", " << step.dy;
    }
    // Three pixels left and two down: -3 in the low half, 2 in the high half.
    EXPECT_EQ(UiDragStepParam(-3, 2) & 0xFFFFFFFF, 0x0002FFFD);
}

TEST(UiMessages, MenuChoiceCarriesTheOwnerValueAbove)
{
    const std::intptr_t lParam = UiMenuSelectParam(7, UI_MENU_NO_ITEM);
    EXPECT_EQ(lParam & 0xFFFFFFFF, 0x0007FFFF);
    EXPECT_EQ(UiMenuSelectItem(lParam), UI_MENU_NO_ITEM);
    EXPECT_EQ(UiMenuSelectOwnerValue(lParam), 7);
    // 0x8001 has the top bit of its half set, so an owner value must be read back unsigned, unlike
    // a drag step.
    EXPECT_EQ(UiMenuSelectItem(UiMenuSelectParam(0x8001, 3)), 3);
    EXPECT_EQ(UiMenuSelectOwnerValue(UiMenuSelectParam(0x8001, 3)), 0x8001);
}
}
