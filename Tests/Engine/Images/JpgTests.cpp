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
