/*
 * Draws small test patterns, saves them through the BMP writers and stores the pixels they should
 * hold beside them. One picture has a palette, one is a 16-bit bitmap saved with 24 bits, and two
 * are raw screenshot buffers with different row layouts. A pattern and its expected bytes are
 * built in the same loop, top row first, and the list of names is written last, when the saves
 * have succeeded.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "KBitmap16.h"
#include "KBmpFile.h"
#include "KBmpFile24.h"

// The BMP files written here are read by the build machine's ImageMagick in the test that follows
// this program (check-written-images.sh): each NAME.bmp beside the NAME.rgb of the pixels meant,
// and written.txt naming them with the class ImageMagick must find (PseudoClass for a palette).
namespace
{
// An odd width matters: BMP rows are filled up to a multiple of 4 bytes, so 13 one-byte pixels
// take 16 bytes and 13 three-byte pixels take 40 instead of 39.
const int kWidth = 13;
const int kHeight = 7;

std::string Written(const std::string& name)
{
    return std::string(TQ_WRITTEN_DIR) + "\\" + name;
}

std::string Rgb(int red, int green, int blue)
{
    return std::string{static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
}

// Despite its name it checks nothing: it stores the wanted pixels and adds a line to the list. It
// is called after the save was asserted, so a listed name has its BMP.
void Expect(const std::string& name, const std::string& rgb, std::string& list, const char* imageClass)
{
    tq::WriteWholeFile(Written(name + ".rgb"), rgb);
    list += name + " " + imageClass + "\n";
}
}

TEST(WrittenBmp, FilesForImageMagick)
{
    std::string list;
    // A failed ASSERT leaves the test before the list is written. Removing the old one first means
    // that no list from an earlier run is left to be taken for this one's.
    DeleteFileA(Written("written.txt").c_str());

    KBitmap paletted;
    ASSERT_TRUE(paletted.Init(kWidth, kHeight, 40));
    for (int i = 0; i < 40; ++i)
        paletted.GetPal32()[i] = {static_cast<unsigned char>(6 * i), static_cast<unsigned char>(255 - 5 * i),
                                  static_cast<unsigned char>(i * i % 256), 0};
    std::string rgb8;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // The remainder keeps the index within the 40 colours given to Init.
            const int index = (x * 3 + y * 5) % 40;
            paletted.PutPixel(x, y, static_cast<unsigned char>(index));
            rgb8 += Rgb(paletted.GetPal32()[index].Red, paletted.GetPal32()[index].Green,
                        paletted.GetPal32()[index].Blue);
        }
    ASSERT_TRUE(KBmpFile().Save(Written("engine-8.bmp").c_str(), &paletted));
    Expect("engine-8", rgb8, list, "PseudoClass");

    KBitmap16 display;
    ASSERT_TRUE(display.Init(kWidth, kHeight));
    std::string rgb16;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const unsigned short pixel = g_RGB(x * 19, y * 36, 255 - x * y);
            display.PutPixel(x, y, pixel);
            // The wanted colour is read back from the 16-bit pixel, not taken from the values
            // above, since 16 bits cannot hold 24 bits of colour.
            rgb16 += Rgb(g_Red(pixel), g_Green(pixel), g_Blue(pixel));
        }
    ASSERT_TRUE(KBmpFile24().Save(Written("engine-24.bmp").c_str(), &display));
    Expect("engine-24", rgb16, list, "DirectClass");

    // Screenshots: blue, green, red (and a fourth byte) a pixel.
    std::string packed;
    std::string spread;
    std::string rgbShot;
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const int red = 10 * x + y;
            const int green = 200 - 20 * y;
            const int blue = (x * 41 + y * 7) % 256;
            // Passing blue first gives the byte order of the buffer; the wanted pixels below stay
            // red first.
            packed += Rgb(blue, green, red);
            spread += Rgb(blue, green, red) + "\x5A";
            rgbShot += Rgb(red, green, blue);
        }
        // Four bytes after each row that must not show up in the picture.
        spread += "pad!";
    }
    // Here the row length is given as 0 and the rows follow each other without a gap, 39 bytes
    // each.
    ASSERT_TRUE(KBmpFile24::SaveBuffer24(Written("engine-shot24.bmp").c_str(), packed.data(), 0, kWidth, kHeight));
    Expect("engine-shot24", rgbShot, list, "DirectClass");
    // Rows are 13 * 4 + 4 = 56 bytes apart, counting the filling. The picture must match the
    // 24-bit one, so neither the fourth byte nor the filling may leak into it.
    ASSERT_TRUE(KBmpFile24::SaveBuffer32(Written("engine-shot32.bmp").c_str(), spread.data(), kWidth * 4 + 4, kWidth,
                                         kHeight));
    Expect("engine-shot32", rgbShot, list, "DirectClass");

    tq::WriteWholeFile(Written("written.txt"), list);
}
