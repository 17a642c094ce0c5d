#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "KSprite.h"
#include "SprImage.h"
#include "TestSupport.h"
#include "VideoDesktop.h"

namespace
{
const int kCanvasWidth  = 64;
const int kCanvasHeight = 16;

// The sample sprite on a black canvas of a windowed display: 32 bits on the test command's
// display, 16 (565) on its second one.
class SpriteDraw : public ::testing::Test
{
protected:
    SpriteDraw() : m_Desktop(kCanvasWidth, kCanvasHeight) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Desktop.Started());
        if (const char* expected = getenv("TQ_EXPECT_BITS"))
        {
            ASSERT_EQ(g_pDirectDraw->GetRGBBitCount(), std::strtoul(expected, nullptr, 10));
        }
        const std::string path = m_Dir.File("sample.spr");
        tq::WriteWholeFile(path, MakeSpr(SampleShape()));
        ASSERT_EQ(m_Sprite.Load(path.c_str()), 1);
        m_Desktop.Canvas().FillCanvas(0);
    }

    bool Is32() const { return g_pDirectDraw->GetRGBBitCount() == 32; }

    // What the canvas shows of an RGB colour drawn opaque: 565 keeps 5, 6 and 5 bits.
    std::string Shown(uint32_t rgb) const
    {
        const uint32_t kept = Is32() ? rgb : rgb & 0xF8FCF8;
        char text[8];
        snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(kept));
        return text;
    }

    std::string At(int x, int y)
    {
        int rgb[3];
        video::CanvasRgb(m_Desktop.Canvas(), x, y, rgb);
        char text[8];
        snprintf(text, sizeof(text), "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
        return text;
    }

    // Each row of the picture, one character a pixel from (x, y): '.' black, '0' to '2' the
    // sample's colours, 'r' red as a 16-bit colour shows it.
    void ExpectPicture(int x, int y, std::initializer_list<const char*> rows)
    {
        const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x123456};
        int row = 0;
        for (const char* line : rows)
        {
            for (int column = 0; line[column]; ++column)
            {
                const char c = line[column];
                const std::string expected = c == '.' ? "000000" : c == 'r' ? "F80000" : Shown(colours[c - '0']);
                EXPECT_EQ(At(x + column, y + row), expected) << "pixel " << x + column << "," << y + row;
            }
            ++row;
        }
    }

    void ExpectBlack()
    {
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                ASSERT_EQ(At(x, y), "000000") << "pixel " << x << "," << y;
    }

    video::Desktop m_Desktop;
    tq::ScratchDir m_Dir;
    KSprite        m_Sprite;
};
}

// Plain drawing ignores the run alphas: every drawn pixel gets its palette colour.
TEST_F(SpriteDraw, FramesGoToTheirOffsetsInTheBox)
{
    m_Sprite.Draw(10, 5, 0);
    m_Sprite.Draw(20, 5, 1);
    ExpectPicture(10, 5, {"......", ".012..", "11....", "......"});
    ExpectPicture(20, 4, {"......", ".201..", ".2....", "......"});
}

TEST_F(SpriteDraw, CenteredDrawsPutTheCentreAtThePoint)
{
    m_Sprite.DrawCenter(10, 5, 0);   // box at (9, 3)
    ExpectPicture(9, 3, {".....", ".012.", "11...", "....."});
    m_Sprite.DrawAlphaCenter(30, 5, 1, 255);
    ExpectPicture(29, 3, {".201.", ".2...", "....."});
}

TEST_F(SpriteDraw, AlphaDrawsBlendTheHalfTransparentRun)
{
    m_Sprite.DrawAlpha(10, 5, 0, 255);
    ExpectPicture(10, 6, {".012"});
    ExpectPicture(12, 7, {"..", ".."});
    // Alpha 128 of full green over black: 127 of 255 on 32 bits, 31 of 63 on 565.
    const std::string half = Is32() ? "007F00" : "007C00";
    EXPECT_EQ(At(10, 7), half);
    EXPECT_EQ(At(11, 7), half);

    m_Sprite.DrawAlpha(30, 5, 0, 0);
    ExpectPicture(30, 5, {"....", "....", "...."});
}

TEST_F(SpriteDraw, ColourDrawsPaintTheDrawnPixels)
{
    const int red = g_RGB(255, 0, 0);
    m_Sprite.DrawWithColor(10, 5, 0, red, 0);    // not darkened: a red silhouette
    ExpectPicture(10, 5, {"......", ".rrr..", "rr....", "......"});
    m_Sprite.DrawMixColor(20, 5, 0, red, 0);     // none of the sprite: the colour
    ExpectPicture(20, 6, {".rrr", "rr.."});
    m_Sprite.DrawMixColor(30, 5, 0, red, 32);    // all of the sprite: its own colours
    ExpectPicture(30, 6, {".012", "11.."});
}

// The outline lies just outside the opaque pixels (the half-transparent row is not opaque).
TEST_F(SpriteDraw, BorderOutlinesTheOpaquePixels)
{
    m_Sprite.DrawBorder(10, 5, 0, Is32() ? 0xF80000 : g_RGB(255, 0, 0));
    ExpectPicture(10, 5, {".rrr.", "r....", ".rrr.", "....."});
}

TEST_F(SpriteDraw, InvalidFramesAndAFreedSpriteDrawNothing)
{
    for (int frame : {-1, 2, 1000})
    {
        m_Sprite.Draw(10, 5, frame);
        m_Sprite.DrawCenter(10, 5, frame);
        m_Sprite.DrawAlpha(10, 5, frame, 255);
        m_Sprite.DrawAlphaCenter(10, 5, frame, 255);
        m_Sprite.DrawMixColor(10, 5, frame, 0x1F, 16);
        m_Sprite.DrawWithColor(10, 5, frame, 0x1F, 16);
        m_Sprite.DrawBorder(10, 5, frame, 0x1F);
    }
    m_Sprite.DrawTrans(10, 5, 0);
    ExpectBlack();

    m_Sprite.Free();
    m_Sprite.Draw(10, 5, 0);
    m_Sprite.DrawAlpha(10, 5, 0, 255);
    m_Sprite.DrawMixColor(10, 5, 0, 0x1F, 16);
    m_Sprite.DrawWithColor(10, 5, 0, 0x1F, 16);
    m_Sprite.DrawBorder(10, 5, 0, 0x1F);
    ExpectBlack();
}

// Sprites loaded while the display is up get its 16-bit format for their palette.
TEST_F(SpriteDraw, PaletteFollowsTheDisplay)
{
    const unsigned short* palette = static_cast<const unsigned short*>(m_Sprite.GetPalette());
    ASSERT_NE(palette, nullptr);
    const bool is565 = g_pDirectDraw->GetRGBBitMask16() == 0xFFFF;
    EXPECT_EQ(palette[2], is565 ? g_RGB565(0x12, 0x34, 0x56) : g_RGB555(0x12, 0x34, 0x56));
}
