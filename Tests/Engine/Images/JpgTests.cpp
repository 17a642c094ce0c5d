#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ImageFixtures.h"
#include "KBitmap16.h"
#include "KJpgFile.h"

using images::Fixture;
using images::Put16;
using images::ReadFixture;
using images::Save;

namespace
{
// The JPEG decoders round differently: each channel may be one step of its 16-bit width off.
void ExpectNear(KBitmap16& bitmap, const std::string& rgb, bool is555, const std::string& name)
{
    ASSERT_EQ(rgb.size(), static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 3) << name;
    const int greenShift = is555 ? 3 : 2;
    const int redAt = is555 ? 10 : 11;
    const int greenMask = is555 ? 31 : 63;
    int worst = 0;
    for (size_t i = 0; i < rgb.size() / 3; ++i)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data()) + i * 3;
        const unsigned pixel = bitmap.GetBitmap()[i];
        worst = std::max(worst, std::abs(static_cast<int>(pixel >> redAt & 31) - (p[0] >> 3)));
        worst = std::max(worst, std::abs(static_cast<int>(pixel >> 5 & greenMask) - (p[1] >> greenShift)));
        worst = std::max(worst, std::abs(static_cast<int>(pixel & 31) - (p[2] >> 3)));
    }
    EXPECT_LE(worst, 1) << name;
    if (is555)
    {
        unsigned topBits = 0;
        for (size_t i = 0; i < rgb.size() / 3; ++i)
            topBits |= bitmap.GetBitmap()[i] & 0x8000;
        EXPECT_EQ(topBits, 0u) << name << ": 5-5-5 pixels leave the top bit clear";
    }
}
}

TEST(JpgFile, ReadsImageMagicksFiles)
{
    for (const char* name : {"jpg-full", "jpg-halved", "jpg-progressive"})
    {
        const std::string rgb = ReadFixture(std::string(name) + ".rgb");
        KBitmap16 bitmap;
        KJpgFile jpg;
        ASSERT_TRUE(jpg.Load(Fixture(std::string(name) + ".jpg").c_str(), &bitmap, 0xFFFF)) << name;
        ExpectNear(bitmap, rgb, false, name);
        ASSERT_TRUE(jpg.Load(Fixture(std::string(name) + ".jpg").c_str(), &bitmap, 0x7FFF)) << name;
        ExpectNear(bitmap, rgb, true, name);
    }
}

TEST(JpgFile, TheDisplaysFormat)
{
    const std::string rgb = ReadFixture("jpg-progressive.rgb");
    KBitmap16 bitmap;
    {
        images::Display display(16, 0x7FFF);
        ASSERT_TRUE(KJpgFile().Load(Fixture("jpg-progressive.jpg").c_str(), &bitmap, KJPG_DISPLAY_FORMAT));
        ExpectNear(bitmap, rgb, true, "on a 5-5-5 display");
    }
    images::Display display(16, 0xFFFF);
    ASSERT_TRUE(KJpgFile().Load(Fixture("jpg-progressive.jpg").c_str(), &bitmap, KJPG_DISPLAY_FORMAT));
    ExpectNear(bitmap, rgb, false, "on a 5-6-5 display");
}

TEST(JpgFile, RefusesDamagedFiles)
{
    tq::ScratchDir dir;
    const std::string good = ReadFixture("jpg-full.jpg");
    ASSERT_GT(good.size(), 200u);
    const size_t frame = good.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    std::string wide = good;
    wide.replace(frame + 7, 2, std::string{'\x23', '\x28'});   // 9000 pixels, big-endian
    std::string tall = good;
    tall.replace(frame + 5, 2, std::string{'\xFF', '\xFF'});
    std::string noStart = good;
    noStart[1] = '\xD9';
    struct Case
    {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"3 bytes", good.substr(0, 3)},
        {"no start bytes", noStart},
        {"9000 pixels wide", wide},
        {"65535 rows", tall},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before its end marker", good.substr(0, good.size() - 2)},
        {"the start bytes alone, and more zeros", std::string("\xFF\xD8", 2) + std::string(100, '\0')},
    };
    for (const Case& c : cases)
    {
        KBitmap16 bitmap;
        EXPECT_EQ(KJpgFile().Load(Save(dir, "bad.jpg", c.file).c_str(), &bitmap, 0xFFFF), 0) << c.what;
    }
    KBitmap16 bitmap;
    const std::string path = Save(dir, "good.jpg", good);
    EXPECT_EQ(KJpgFile().Load(path.c_str(), nullptr, 0xFFFF), 0);
    EXPECT_EQ(KJpgFile().Load(nullptr, &bitmap, 0xFFFF), 0);
    EXPECT_EQ(KJpgFile().Load("", &bitmap, 0xFFFF), 0);
    EXPECT_EQ(KJpgFile().Load(dir.File("missing.jpg").c_str(), &bitmap, 0xFFFF), 0);
    EXPECT_TRUE(KJpgFile().Load(path.c_str(), &bitmap, 0xFFFF)) << "the undamaged file";
}

namespace
{
// Where the n-th segment with the given marker starts (its 0xFF byte), in a file of whole segments.
size_t Segment(const std::string& jpeg, unsigned char marker, int n = 0)
{
    for (size_t at = 2; at + 4 <= jpeg.size();)
    {
        const unsigned char code = static_cast<unsigned char>(jpeg[at + 1]);
        if (code == marker && n-- == 0)
            return at;
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        at += 2 + length;
        // Scan data runs to the next marker that is not a stuffed zero or a restart.
        while (code == 0xDA && at + 1 < jpeg.size() &&
               !(jpeg[at] == '\xFF' && jpeg[at + 1] != '\0' && (jpeg[at + 1] & 0xF8) != 0xD0))
            ++at;
    }
    return std::string::npos;
}
}

// Damage of the kinds that hostile files carry: a Huffman table that counts more than 256 codes,
// scans cut short, scans whose progression is broken, and a marker in the middle of scan data.
TEST(JpgFile, RefusesDamagedTablesAndScans)
{
    tq::ScratchDir dir;
    const std::string baseline = ReadFixture("jpg-full.jpg");
    const std::string progressive = ReadFixture("jpg-progressive.jpg");
    const size_t table = Segment(baseline, 0xC4);
    const size_t second = Segment(progressive, 0xDA, 1);
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_EQ(progressive[second + 4], '\x01') << "one component in the second scan";
    const size_t spectrum = second + 7;   // start, end, then the approximation bits
    ASSERT_LT(spectrum + 3, progressive.size());

    std::string manyCodes = baseline;
    manyCodes.replace(table + 5, 16, std::string(16, '\x11'));   // 272 codes
    std::string backwards = progressive;
    std::swap(backwards[spectrum], backwards[spectrum + 1]);
    std::string badRefinement = progressive;
    badRefinement[spectrum + 2] = '\x33';
    std::string endInScan = progressive;
    endInScan.insert(spectrum + 8, "\xFF\xD9");
    struct Case
    {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"code-length counts over 256", manyCodes},
        {"a progressive scan cut short", progressive.substr(0, spectrum + 20)},
        {"a progressive picture cut before its end marker", progressive.substr(0, progressive.size() - 2)},
        {"a spectral band that ends before it starts", backwards},
        {"a refinement of bits no scan sent", badRefinement},
        {"the end marker inside a scan", endInScan},
    };
    for (const Case& c : cases)
    {
        KBitmap16 bitmap;
        EXPECT_EQ(KJpgFile().Load(Save(dir, "bad.jpg", c.file).c_str(), &bitmap, 0xFFFF), 0) << c.what;
    }
}

// Cameras and editors leave bytes after the end marker: the picture is whole, and read as it is.
TEST(JpgFile, BytesAfterTheEndMarkerAreLeftAlone)
{
    tq::ScratchDir dir;
    for (const char* name : {"jpg-full", "jpg-progressive"})
    {
        const std::string jpeg = ReadFixture(std::string(name) + ".jpg");
        for (const std::string& tail : {std::string(1, '\0'), std::string("\xFF\xD8\xFF\xE1 more", 9), std::string(5000, '\xFF')})
        {
            KBitmap16 bitmap;
            ASSERT_TRUE(KJpgFile().Load(Save(dir, "tail.jpg", jpeg + tail).c_str(), &bitmap, 0xFFFF)) << name;
            ExpectNear(bitmap, ReadFixture(std::string(name) + ".rgb"), false, name);
        }
    }
}

namespace
{
// An 8x8 grey picture whose one AC coefficient is the largest a scan can carry (15 bits, 32767),
// quantised by 255, the largest 8-bit step.
std::string LoudestCoefficient()
{
    std::string jpeg("\xFF\xD8", 2);
    jpeg += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\xFF');
    jpeg += std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    // DC: one code "0" for a difference of 0. AC: "0" for run 0 and 15 bits, "10" for the end of block.
    jpeg += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    jpeg += std::string("\xFF\xC4\x00\x15\x10\x01\x01", 7) + std::string(14, '\0') + std::string("\x0F\x00", 2);
    jpeg += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // 0, 0, fifteen 1 bits, 10, then 1 bits to the byte's end; the 0xFF byte is stuffed.
    jpeg += std::string("\x3F\xFF\x00\xDF", 4);
    jpeg += std::string("\xFF\xD9", 2);
    return jpeg;
}
}

// The integer transform's products then pass 32 bits, and a long has 32 bits on Windows: what the
// decoder makes of that is its own affair, and the picture comes out as any other.
TEST(JpgFile, CoefficientsBeyondTheTransformsRangeStillDecode)
{
    tq::ScratchDir dir;
    KBitmap16 bitmap;
    ASSERT_TRUE(KJpgFile().Load(Save(dir, "loud.jpg", LoudestCoefficient()).c_str(), &bitmap, 0xFFFF));
    EXPECT_EQ(8, bitmap.GetWidth());
    EXPECT_EQ(8, bitmap.GetHeight());
}
