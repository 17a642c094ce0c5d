#include <gtest/gtest.h>

#include "KUiObject.h"

namespace
{
// Two places give the equipment slots: the slot-to-place table of the operations and the
// place-to-slot table of the notifications. Each must undo the other.
TEST(EquipmentSlots, TheTwoTablesUndoEachOther)
{
    for (int slot = 0; slot < 10; ++slot)
    {
        int place = g_UiSlotToEquipPlace[slot];
        ASSERT_GE(place, 0);
        ASSERT_LT(place, 10);
        EXPECT_EQ(g_EquipPlaceToUiSlot[place], slot) << "slot " << slot;
    }
}
}
