/*
 * Draws bitmaps and sprite frames onto a real canvas and reads single pixels back. The fixture
 * builds a window, a display on it and a canvas, in that order, and takes them down in reverse.
 * Pixel reads what the canvas holds and Drawn computes what it should hold, both in the display's
 * own format, so the tests suit 16-bit and 32-bit displays.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "KBitmap.h"
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KSpriteMaker.h"
#include "KWin32App.h"

namespace
{
// A windowed display on the test's X display and a small canvas on it, which becomes g_pCanvas.
class CanvasTest : public ::testing::Test
{
protected:
    // The window handles are set before the display is initialised, and the canvas comes after the
    // display. A failed ASSERT here makes gtest skip the test body but still run TearDown.
    void SetUp() override
    {
        m_window = CreateWindowExA(0, "STATIC", "bitmaps", WS_VISIBLE | WS_POPUP, 0, 0, 64, 32, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        g_SetMainHWnd(m_window);
        g_SetDrawHWnd(m_window);
        m_device.Mode(0, 320, 240);
        ASSERT_EQ(m_device.Init(0), 1);
        ASSERT_TRUE(m_canvas.Init(16, 8));
        m_canvas.FillCanvas(0);
    }
    void TearDown() override
    {
        m_canvas.Terminate();
        m_device.Exit();
        g_SetMainHWnd(nullptr);
        g_SetDrawHWnd(nullptr);
        DestroyWindow(m_window);
        // g_RGB is global, so it is put back to keep this display's choice of packer from reaching
        // later tests.
        g_RGB = &g_RGB565;
    }

    // The canvas pixel without the unused top byte of a 32-bit pixel.
    unsigned long Pixel(int x, int y)
    {
        int pitch = 0;
        const unsigned char* pixels = static_cast<const unsigned char*>(m_canvas.LockCanvas(pitch));
        // The failure value has bits above the 24 that a successful read can return, so it matches
        // no expected colour.
        if (!pixels)
            return ~0ul;
        const int bytes = static_cast<int>(m_device.GetRGBBitCount()) / 8;
        // Starts at zero because only 2 or 4 bytes are copied in. The pitch counts bytes, as the
        // pointer does.
        unsigned long value = 0;
        memcpy(&value, pixels + y * pitch + x * bytes, bytes);
        m_canvas.UnlockCanvas();
        return value & (bytes == 4 ? 0xFFFFFFul : 0xFFFFul);
    }

    // What the canvas holds after drawing an opaque 8-bit colour of the given channels.
    unsigned long Drawn(int red, int green, int blue)
    {
        // Red 248 is 0xF80000 on a 32-bit display and 0xF800 when g_RGB packs as 565.
        if (m_device.GetRGBBitCount() == 32)
            return static_cast<unsigned long>(red << 16 | green << 8 | blue);
        return g_RGB(red, green, blue);
    }

    HWND        m_window = nullptr;
    KDirectDraw m_device;
    KCanvas     m_canvas;
};

// Palette entries are in the order blue, green, red, alpha. The row is one black pixel followed by
// two red ones.
void MakeTwoColours(KBitmap& bitmap)
{
    ASSERT_EQ(bitmap.Init(3, 1, 2), 1);
    bitmap.GetPal32()[0] = {0, 0, 0, 0};
    bitmap.GetPal32()[1] = {0, 0, 255, 0};   // red
    bitmap.PutPixel(0, 0, 0);
    bitmap.PutPixel(1, 0, 1);
    bitmap.PutPixel(2, 0, 1);
}
}

TEST_F(CanvasTest, BitmapDrawsItsPaletteColours)
{
    KBitmap bitmap;
    MakeTwoColours(bitmap);
    bitmap.MakePalette();
    bitmap.Draw(4, 2);
    EXPECT_EQ(Pixel(4, 2), 0u);
    // The palette holds red 255 but 248 is expected: bitmap drawing keeps only the top five bits
    // of red, even on a 32-bit display.
    EXPECT_EQ(Pixel(5, 2), Drawn(248, 0, 0));
    EXPECT_EQ(Pixel(6, 2), Drawn(248, 0, 0));
    EXPECT_EQ(Pixel(7, 2), 0u);
    // A bitmap without pixels can be drawn; the call only has to return.
    KBitmap empty;
    empty.Draw(0, 0);
}

TEST_F(CanvasTest, SpriteMakerDrawsItsFramesAtTheirOffsets)
{
    KBitmap bitmap;
    MakeTwoColours(bitmap);
    KSpriteMaker maker;
    // The crop puts an x offset of 1 in the frame, so drawing at x 4 colours pixels 5 and 6.
    ASSERT_EQ(maker.AddFrame(&bitmap, 1), 1);   // cropped to columns 1 and 2
    maker.Draw(4, 2, 0);
    // Only frame 0 exists. Indices 1 and -1 must draw nothing, which the loop over row 4 confirms.
    maker.Draw(4, 4, 1);
    maker.Draw(4, 4, -1);
    EXPECT_EQ(Pixel(4, 2), 0u);
    EXPECT_EQ(Pixel(5, 2), Drawn(255, 0, 0));
    EXPECT_EQ(Pixel(6, 2), Drawn(255, 0, 0));
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Pixel(x, 4), 0u) << x;
}
