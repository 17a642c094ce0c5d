/*
 * Checks the in-memory 24-bit BMP builder g_MakeBmp24 and the savers g_SaveJpeg24 and
 * g_SaveJpeg32. The BMP tests compare header fields and pixel rows byte by byte and release the
 * result with std::free. The JPEG tests share a fixture that puts g_JpegStartup and g_JpegShutdown
 * around each test. One saves known shades, decodes them with get_jpg_image and compares the
 * middle pixel, leaving the pictures, their raw pixels and a list in TQ_WRITTEN_DIR. The other
 * goes through saves that must fail, then a restart.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JpegWriter.h"
#include "JpgImage.h"
#include "KDirectDraw.h"
#include "TestSupport.h"

namespace
{
// Puts the value together from single bytes, low byte first as BMP stores it, so p needs no
// alignment: bytes 24, 0 give 24.
unsigned Read16(const unsigned char* p)
{
    return p[0] | p[1] << 8;
}

unsigned Read32(const unsigned char* p)
{
    // Read16 returns unsigned, so shifting a high half with its top bit set does not overflow a
    // signed int.
    return Read16(p) | Read16(p + 2) << 16;
}

std::string WrittenFile(const std::string& name)
{
    return std::string(TQ_WRITTEN_DIR) + "\\" + name;
}

// A picture of smooth shades in blue, green, red order, with pitch bytes a row.
std::vector<unsigned char> Shades(int width, int height, int bytesPerPixel, int pitch)
{
    // Bytes between the row's end and the pitch, and the fourth byte of a 4-byte pixel, stay 0xEE,
    // so a writer that took them for colour would spoil the picture.
    std::vector<unsigned char> pixels(std::size_t(pitch) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = &pixels[std::size_t(y) * pitch + x * bytesPerPixel];
            // No channel wraps at the sizes used: the last pixel of 37 x 23 gets blue 128, green
            // 20 and red 212. From x = 41 on green would wrap and leave a hard edge, which JPEG
            // keeps badly.
            p[0] = static_cast<unsigned char>(40 + 4 * y);
            p[1] = static_cast<unsigned char>(200 - 5 * x);
            p[2] = static_cast<unsigned char>(60 + 3 * x + 2 * y);
        }
    return pixels;
}

// The same picture as the build machine's raw files hold it: red, green, blue, top row first.
std::string RawRgb(const std::vector<unsigned char>& pixels, int width, int height, int bytesPerPixel, int pitch)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = &pixels[std::size_t(y) * pitch + x * bytesPerPixel];
            raw += char(p[2]);
            raw += char(p[1]);
            raw += char(p[0]);
        }
    return raw;
}

TEST(BmpStream, ThreeByTwoIs78Bytes)
{
    // Rows of 9 bytes of pixels padded to 12, the bottom row first; a pitch wider than the row.
    const unsigned char pixels[2][10] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0xAA}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 0xBB}};
    unsigned long size = 0;
    unsigned char* file = g_MakeBmp24(pixels, 10, 3, 2, 3, &size);
    ASSERT_NE(file, nullptr);
    // 54 bytes of headers plus 2 rows of 12.
    ASSERT_EQ(size, 78u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file), 2), "BM");
    // Header fields by file offset; wide picks a 4-byte read over a 2-byte one. The height at 22
    // is positive, which in BMP means the bottom row comes first.
    const struct
    {
        int at;
        unsigned value;
        bool wide;
    } fields[] = {{2, 78, true},   {6, 0, true},   {10, 54, true}, {14, 40, true}, {18, 3, true},
                  {22, 2, true},   {26, 1, false}, {28, 24, false}, {30, 0, true}, {34, 0, true},
                  {38, 2880, true}, {42, 2880, true}, {46, 0, true}, {50, 0, true}};
    for (const auto& f : fields)
        EXPECT_EQ(f.wide ? Read32(file + f.at) : Read16(file + f.at), f.value) << "offset " << f.at;
    // The padding must be zeros; 0xAA and 0xBB, which lie past the row in the source, must not
    // show up here.
    const unsigned char rows[24] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    EXPECT_EQ(std::memcmp(file + 54, rows, sizeof(rows)), 0);
    std::free(file);
}

TEST(BmpStream, FourBytePixelsLoseTheirFourthByte)
{
    const unsigned char pixels[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    unsigned long size = 0;
    unsigned char* file = g_MakeBmp24(pixels, 8, 2, 1, 4, &size);
    ASSERT_NE(file, nullptr);
    // Two pixels take 6 bytes, padded to 8, after the 54 of headers.
    ASSERT_EQ(size, 62u);
    const unsigned char row[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    EXPECT_EQ(std::memcmp(file + 54, row, sizeof(row)), 0);
    std::free(file);
}

TEST(BmpStream, NoFileForAnEmptyOrHugePicture)
{
    const unsigned char pixel[4] = {};
    // The last size needs rows of 196608 bytes, 6442450944 in all, which is past 32 bits. It has
    // to be refused before any pixel is read, as the source holds only 4 bytes.
    const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 1}, {65536, 32768}};
    for (const auto& size : sizes)
        EXPECT_EQ(g_MakeBmp24(pixel, 4, size[0], size[1], 3, nullptr), nullptr) << size[0] << " x " << size[1];
    EXPECT_EQ(g_MakeBmp24(nullptr, 4, 1, 1, 3, nullptr), nullptr);
}

class JpegWriter : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(g_JpegStartup()); }
    void TearDown() override { g_JpegShutdown(); }
};

TEST_F(JpegWriter, PicturesComeBackFromTheFile)
{
    // The engine's own decoder reads them here; ImageMagick reads the same files on the build
    // machine after the test program (GameRepresentJpegReadBack).
    KDirectDraw display;
    display.SetPixelFormat(32, 0xFFFFFF);
    // The first picture has 5 spare bytes after each row, and no width or height is a multiple of
    // 8, so the savers also meet wide pitches and partly filled JPEG blocks.
    const struct
    {
        const char* name;
        int bytesPerPixel, width, height, pitch;
    } pictures[] = {{"shades24", 3, 37, 23, 37 * 3 + 5}, {"shades32", 4, 30, 17, 30 * 4}};
    std::string list;
    for (const auto& p : pictures)
    {
        const std::vector<unsigned char> pixels = Shades(p.width, p.height, p.bytesPerPixel, p.pitch);
        const std::string file = WrittenFile(std::string(p.name) + ".jpg");
        // A file left by an earlier run could otherwise pass for the one saved now.
        DeleteFileA(file.c_str());
        const bool saved = p.bytesPerPixel == 3 ? g_SaveJpeg24(file.c_str(), pixels.data(), p.pitch, p.width, p.height, 95)
                                                : g_SaveJpeg32(file.c_str(), pixels.data(), p.pitch, p.width, p.height, 95);
        ASSERT_TRUE(saved) << p.name;
        const std::string bytes = tq::ReadWholeFile(file);
        ASSERT_GT(bytes.size(), 2u) << p.name;
        // FF D8 is the marker that starts a JPEG file.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << p.name;

        ZNTImageContent* image = get_jpg_image(file.c_str(), 0xFFFF);
        ASSERT_NE(image, nullptr) << p.name;
        EXPECT_EQ(image->nWidth, p.width) << p.name;
        EXPECT_EQ(image->nHeight, p.height) << p.name;
        // The middle pixel, 5-6-5, within a few levels of the shade written there.
        const int x = p.width / 2;
        const int y = p.height / 2;
        // Decoded rows follow each other without padding, so the step is the width, while the
        // source steps by its pitch.
        const unsigned short got = image->Data[y * p.width + x];
        const unsigned char* want = &pixels[std::size_t(y) * p.pitch + x * p.bytesPerPixel];
        // Shifting back leaves the low bits zero, so the tolerance covers that loss as well as
        // JPEG's own. In shades24 the middle pixel is (18, 11) with red 136, green 110 and blue
        // 84, which 5-6-5 alone turns into 136, 108 and 80.
        EXPECT_NEAR((got >> 11) << 3, want[2], 16) << p.name;
        EXPECT_NEAR(((got >> 5) & 0x3F) << 2, want[1], 16) << p.name;
        EXPECT_NEAR((got & 0x1F) << 3, want[0], 16) << p.name;
        release_image(image);

        tq::WriteWholeFile(WrittenFile(std::string(p.name) + ".rgb"),
                           RawRgb(pixels, p.width, p.height, p.bytesPerPixel, p.pitch));
        // The .rgb files have no header, so the list carries each size, as in "shades24 37 23".
        list += std::string(p.name) + " " + std::to_string(p.width) + " " + std::to_string(p.height) + "\n";
    }
    tq::WriteWholeFile(WrittenFile("written.txt"), list);
}

TEST_F(JpegWriter, FailuresAreReported)
{
    const std::vector<unsigned char> pixels = Shades(4, 4, 3, 12);
    tq::ScratchDir dir;
    EXPECT_FALSE(g_SaveJpeg24(dir.File("no such folder\\a.jpg").c_str(), pixels.data(), 12, 4, 4, 90));
    EXPECT_FALSE(g_SaveJpeg24(dir.File("empty.jpg").c_str(), pixels.data(), 12, 0, 4, 90));
    // 600 characters is well over MAX_PATH, which is 260.
    EXPECT_FALSE(g_SaveJpeg24(std::string(600, 'a').c_str(), pixels.data(), 12, 4, 4, 90));
    g_JpegShutdown();
    EXPECT_FALSE(g_SaveJpeg24(dir.File("stopped.jpg").c_str(), pixels.data(), 12, 4, 4, 90));
    // A refused save must not leave an empty file behind.
    EXPECT_EQ(GetFileAttributesA(dir.File("stopped.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
    // A later start works again.
    ASSERT_TRUE(g_JpegStartup());
    // Starting again while already started must also report success.
    EXPECT_TRUE(g_JpegStartup());
    EXPECT_TRUE(g_SaveJpeg24(dir.File("again.jpg").c_str(), pixels.data(), 12, 4, 4, 90));
}
}
