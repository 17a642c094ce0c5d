#include <windows.h>

#include <vector>

#include "GameFolder.h"
#include "WndManager.h"

namespace
{
// The cursors of the build's game folder, which the generator draws from their text sources.
class CursorTest : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        g_ResetWindowManager();
        tq::GeneratedGameFolder::TearDown();
    }

    // The cursor a slot shows: a switch away first, since switching to the current slot does nothing.
    static HCURSOR SlotCursor(int nSlot)
    {
        g_SwitchCursor(15);
        g_SwitchCursor(nSlot);
        return GetCursor();
    }
    static HCURSOR Arrow() { return LoadCursor(nullptr, IDC_ARROW); }

    // The rows of the AND and XOR masks of a two-colour cursor, top row first.
    static std::vector<unsigned char> MaskBytes(HCURSOR cursor, POINT& hotSpot)
    {
        ICONINFO info = {};
        if (!GetIconInfo(cursor, &info))
            return {};
        hotSpot = {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
        BITMAP bitmap = {};
        GetObject(info.hbmMask, sizeof(bitmap), &bitmap);
        std::vector<unsigned char> bytes(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
        GetBitmapBits(info.hbmMask, static_cast<LONG>(bytes.size()), bytes.data());
        DeleteObject(info.hbmMask);
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        return bitmap.bmWidth == 32 && bitmap.bmHeight == 64 ? bytes : std::vector<unsigned char>();
    }
};

TEST_F(CursorTest, AGeneratedCursorLoadsIntoSlotThree)
{
    g_LoadCursor(3, "\\Ui\\Ui3\\cursor\\take.cur");
    const HCURSOR cursor = SlotCursor(3);
    ASSERT_NE(cursor, Arrow());
    POINT hotSpot = {};
    const std::vector<unsigned char> mask = MaskBytes(cursor, hotSpot);
    EXPECT_EQ(hotSpot.x, 5);
    EXPECT_EQ(hotSpot.y, 0);
    ASSERT_EQ(mask.size(), 64u * 4u) << "a 32 x 32 cursor of two masks";
    // "....##" and "...#oo#": '#' black, 'o' white, '.' clear; the XOR mask follows the AND mask.
    EXPECT_EQ(mask[0], 0xF3);
    EXPECT_EQ(mask[32 * 4], 0x00);
    EXPECT_EQ(mask[4], 0xE1);
    EXPECT_EQ(mask[33 * 4], 0x0C);
    EXPECT_EQ(mask[31 * 4], 0xFF) << "the rows the picture leaves out are clear";
}

TEST_F(CursorTest, ACursorReplacedInItsSlotIsDestroyed)
{
    g_LoadCursor(3, "\\Ui\\Ui3\\cursor\\normal.cur");
    const HCURSOR before = SlotCursor(3);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(before, &info));
    DeleteObject(info.hbmMask);
    g_LoadCursor(3, "\\Ui\\Ui3\\cursor\\take.cur");
    const HCURSOR after = GetCursor();
    EXPECT_NE(after, before) << "the current slot shows its new cursor at once";
    EXPECT_NE(after, Arrow());
    EXPECT_FALSE(GetIconInfo(before, &info)) << "the old cursor is gone";

    g_LoadCursor(3, "\\Ui\\Ui3\\cursor\\missing.cur");
    EXPECT_EQ(GetCursor(), Arrow()) << "a missing file leaves the slot empty";
    g_LoadCursor(2, "\\Ui\\Ui3\\cursor\\talk.cur");
    const HCURSOR talk = SlotCursor(2);
    SetCursor(Arrow());
    g_RefreshCursor();
    EXPECT_EQ(GetCursor(), talk);
    g_SwitchCursor(16);
    EXPECT_EQ(GetCursor(), Arrow()) << "no such slot: the arrow";
    g_RefreshCursor();
    EXPECT_EQ(GetCursor(), talk) << "and the current slot stays";
    g_ResetWindowManager();
    EXPECT_EQ(GetCursor(), Arrow());
    EXPECT_EQ(SlotCursor(2), Arrow()) << "the reset empties the slots";
}
}
