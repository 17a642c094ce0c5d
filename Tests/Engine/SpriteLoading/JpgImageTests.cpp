/*
 * Checks the JPEG loader's 16-bit pictures. A photo is compared with ImageMagick's decoding within
 * a small tolerance, and a plain red picture is compared exactly to show which pixel layout a mask
 * selects. PeerPicture reads the reference, ExpectNearPeer reduces it to the layout under test,
 * and ExpectAllPixels loads, checks and releases a picture in one go. The last test covers
 * refusals and the width limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "JpgImage.h"
#include "KDirectDraw.h"
#include "SpriteLoadingFixture.h"
#include "TestSupport.h"

namespace
{
// ImageMagick's decoding of pic\photo.jpg: a binary PPM.
struct PeerPicture
{
    int width = 0;
    int height = 0;
    std::string rgb;

    PeerPicture()
    {
        const std::string file = tq::ReadWholeFile(FixtureFile("pic\\photo.ppm"));
        std::istringstream head(file);
        std::string magic;
        int maximum = 0;
        // The maximum is read only to move the stream past it.
        head >> magic >> width >> height >> maximum;
        // A binary PPM has exactly one whitespace byte between the maximum and the pixels, hence
        // the + 1. If the file could not be read, tellg gives -1, the sum wraps to 0 and rgb is
        // empty, with width and height still 0.
        rgb = file.substr(static_cast<size_t>(head.tellg()) + 1);
    }
};

struct PixelFormat
{
    const char* name;
    unsigned int mask;
    // Red and blue have five bits in both layouts and blue starts at bit 0, so only these three
    // values differ.
    int redShift, greenBits, greenShift;
};

// The trailing-bytes test takes entry 0 together with mask 0x7FFF, so the order matters.
const PixelFormat kFormats[] = {
    {"555", 0x7FFF, 10, 5, 5},
    {"565", 0xF800, 11, 6, 5},
};

// The picture against the peer's, one level of the 16-bit format's channels apart at most: the two
// decoders round their transforms differently.
void ExpectNearPeer(const ZNTImageContent* image, const PeerPicture& peer, const PixelFormat& format)
{
    const unsigned greenMask = (1u << format.greenBits) - 1;
    int worst = 0;
    for (int i = 0; i < peer.width * peer.height; ++i)
    {
        const unsigned char* rgb = reinterpret_cast<const unsigned char*>(peer.rgb.data()) + 3 * i;
        const unsigned pixel = image->Data[i];
        // The peer's 8-bit channels lose their low bits to match: a green of 200 is compared as
        // 200 >> 3 = 25 in 555 and as 200 >> 2 = 50 in 565.
        const int diffs[] = {
            static_cast<int>(pixel >> format.redShift & 0x1F) - (rgb[0] >> 3),
            static_cast<int>(pixel >> format.greenShift & greenMask) - (rgb[1] >> (8 - format.greenBits)),
            static_cast<int>(pixel & 0x1F) - (rgb[2] >> 3),
        };
        for (int diff : diffs)
            worst = std::max(worst, std::abs(diff));
    }
    EXPECT_LE(worst, 1) << format.name;
}

void ExpectAllPixels(const char* name, unsigned int mask, unsigned expected)
{
    ZNTImageContent* image = get_jpg_image(name, mask);
    // A fatal failure leaves this helper only; the calling test goes on with its next picture.
    ASSERT_NE(image, nullptr) << name;
    int wrong = 0;
    for (int i = 0; i < image->nWidth * image->nHeight; ++i)
        wrong += image->Data[i] != expected;
    EXPECT_EQ(wrong, 0) << name << " with mask " << std::hex << mask << " should be all " << expected;
    release_image(image);
}
}

TEST_F(SpriteLoadingTest, JpegPicturesMatchThePeersDecoding)
{
    const PeerPicture peer;
    ASSERT_EQ(peer.width, 37);
    ASSERT_EQ(peer.height, 23);
    ASSERT_EQ(peer.rgb.size(), 37u * 23 * 3);
    for (const PixelFormat& format : kFormats)
    {
        ZNTImageContent* image = get_jpg_image("\\pic\\photo.jpg", format.mask);
        ASSERT_NE(image, nullptr) << format.name;
        EXPECT_EQ(image->nWidth, 37);
        EXPECT_EQ(image->nHeight, 23);
        ExpectNearPeer(image, peer, format);
        release_image(image);
    }
}

// Bytes after the end marker are not part of the picture: it reads as the copy without them.
TEST_F(SpriteLoadingTest, JpegBytesAfterTheEndMarkerAreLeftAlone)
{
    const PeerPicture peer;
    ZNTImageContent* image = get_jpg_image("\\pic\\trailing.jpg", 0x7FFF);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->nWidth, peer.width);
    ASSERT_EQ(image->nHeight, peer.height);
    ExpectNearPeer(image, peer, kFormats[0]);
    release_image(image);
}

TEST_F(SpriteLoadingTest, JpegPixelFormatFollowsTheMask)
{
    // Full red is 31 << 10 = 0x7C00 in 555 and 31 << 11 = 0xF800 in 565. Of the explicit masks
    // here only 0x7FFF selects 555; 0xF800 and 0xFFFF both give 565.
    ExpectAllPixels("\\pic\\red.jpg", 0x7FFF, 0x7C00);
    ExpectAllPixels("\\pic\\red.jpg", 0xF800, 0xF800);
    ExpectAllPixels("\\pic\\red.jpg", 0xFFFF, 0xF800);
    ExpectAllPixels("\\pic\\red.jpg", 0xFFFFFFFF, 0xF800);   // no display: 565

    // With a display present, the mask 0xFFFFFFFF takes the display's layout, so the same call now
    // follows SetPixelFormat.
    KDirectDraw display;
    display.SetPixelFormat(16, 0x7FFF);
    ExpectAllPixels("\\pic\\red.jpg", 0xFFFFFFFF, 0x7C00);
    display.SetPixelFormat(16, 0xFFFF);
    ExpectAllPixels("\\pic\\red.jpg", 0xFFFFFFFF, 0xF800);
}

TEST_F(SpriteLoadingTest, JpegPicturesThatAreRefused)
{
    const struct
    {
        const char* name;
        const char* why;
    } cases[] = {
        {"\\pic\\wide.jpg", "8193 pixels wide"},
        {"\\pic\\cut.jpg", "cut off"},
        {"\\pic\\notjpeg.jpg", "no start-of-image marker"},
        {"\\pic\\tiny.jpg", "3 bytes"},
        {"\\pic\\missing.jpg", "no such file"},
        {"", "empty name"},
        {nullptr, "no name"},
    };
    for (const auto& c : cases)
    {
        ZNTImageContent* image = get_jpg_image(c.name, 0x7FFF);
        EXPECT_EQ(image, nullptr) << c.why;
        // After a refusal this passes null, which release_image has to accept.
        release_image(image);
    }
    // Sits just inside the limit that wide.jpg exceeds by one pixel.
    ZNTImageContent* edge = get_jpg_image("\\pic\\edge.jpg", 0x7FFF);
    ASSERT_NE(edge, nullptr) << "8192 pixels wide is the largest";
    EXPECT_EQ(edge->nWidth, 8192);
    EXPECT_EQ(edge->nHeight, 1);
    release_image(edge);
    release_image(nullptr);
}
