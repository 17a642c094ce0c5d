/*
 * Checks four functions that blank pixels of one bitmap by looking at another, and one that fills
 * the alpha byte of RGB pixels from their brightness. The mask functions share one signature, so
 * tables of function pointers run them over the same target and reference. Two of them compare
 * palette indices and the other two ask whether the reference pixel's palette colour is black.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BitmapMasks.h"
#include "KBitmap.h"

namespace
{
using Bytes = std::vector<unsigned char>;
// Takes the target to change, then the reference to read. Returns 1 when the mask was applied and
// 0 when the bitmaps were refused.
typedef int (*MaskFunc)(KBitmap*, KBitmap*);

// The pixel count must be a multiple of the width, because the height is their quotient. Pixels
// are written straight into the buffer, one byte each, row after row.
void MakeBitmap(KBitmap& bitmap, int width, const Bytes& pixels)
{
    ASSERT_EQ(bitmap.Init(width, static_cast<int>(pixels.size()) / width, 8), 1);
    for (size_t i = 0; i < pixels.size(); ++i)
        bitmap.GetBitmap()[i] = pixels[i];
}

Bytes Pixels(KBitmap& bitmap)
{
    return Bytes(bitmap.GetBitmap(), bitmap.GetBitmap() + bitmap.GetWidth() * bitmap.GetHeight());
}

// The reference: indices 0 and 3 are black (whatever their fourth byte), 1 and 5 are not.
void MakeReference(KBitmap& reference)
{
    MakeBitmap(reference, 2, {1, 5, 3, 0});
    reference.GetPal32()[0] = {0, 0, 0, 9};
    reference.GetPal32()[1] = {1, 0, 0, 0};
    reference.GetPal32()[3] = {0, 0, 0, 255};
    reference.GetPal32()[5] = {0, 0, 7, 0};
}
}

TEST(PixelMasks, BlankTargetPixelsByTheReference)
{
    // The target is {1, 2, 3, 4} and the reference {1, 5, 3, 0}. Positions 0 and 2 hold equal
    // indices, which decides the first two results. Positions 2 and 3 are black in the reference,
    // which decides the last two. A blanked pixel becomes index 0.
    struct Case
    {
        const char* name;
        MaskFunc    mask;
        Bytes       result;
    };
    const Case cases[] = {
        {"g_RemoveDiffPixel", g_RemoveDiffPixel, {1, 0, 3, 0}},
        {"g_RemoveSamePixel", g_RemoveSamePixel, {0, 2, 0, 4}},
        {"g_RemoveZeroPixel", g_RemoveZeroPixel, {1, 2, 0, 0}},
        {"g_RemoveNoneZeroPixel", g_RemoveNoneZeroPixel, {0, 0, 3, 4}},
    };
    for (const Case& c : cases)
    {
        KBitmap target, reference;
        MakeBitmap(target, 2, {1, 2, 3, 4});
        MakeReference(reference);
        EXPECT_EQ(c.mask(&target, &reference), 1) << c.name;
        EXPECT_EQ(Pixels(target), c.result) << c.name;
        EXPECT_EQ(Pixels(reference), (Bytes{1, 5, 3, 0})) << c.name;
    }
}

TEST(PixelMasks, RefuseBitmapsOfOtherSizes)
{
    const MaskFunc masks[] = {g_RemoveDiffPixel, g_RemoveSamePixel, g_RemoveZeroPixel, g_RemoveNoneZeroPixel};
    for (MaskFunc mask : masks)
    {
        // The reference is 2 x 2. The narrow bitmap differs in width only, while the flat one has
        // the same four pixels in another shape, so comparing pixel counts would not be enough.
        KBitmap reference, narrow, flat;
        MakeReference(reference);
        MakeBitmap(narrow, 1, {1, 2});
        MakeBitmap(flat, 4, {1, 2, 3, 4});
        EXPECT_EQ(mask(&narrow, &reference), 0);
        EXPECT_EQ(mask(&flat, &reference), 0);
        // A refused target keeps its pixels.
        EXPECT_EQ(Pixels(narrow), (Bytes{1, 2}));
        EXPECT_EQ(Pixels(flat), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(mask(nullptr, &reference), 0);
    }
}

TEST(AlphaFromRGB, AlphaIsTheBrightness)
{
    struct Case
    {
        unsigned char red, green, blue, alpha;
    };
    // The expected values fit weights of 30, 59 and 11 percent, rounded down: {100, 200, 50} gives
    // 30 + 118 + 5.5 = 153.5, so 153, and pure blue gives 28.05, so 28.
    const Case cases[] = {{100, 200, 50, 153}, {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 76}, {0, 0, 255, 28}, {1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        // The fourth byte starts at 77, which no case expects, so a pixel left untouched fails.
        unsigned char pixel[4] = {c.red, c.green, c.blue, 77};
        g_CreateAlphaFromRGB(pixel, 4);
        EXPECT_EQ(pixel[3], c.alpha) << int(c.red) << ", " << int(c.green) << ", " << int(c.blue);
    }
}

TEST(AlphaFromRGB, LengthCountsBytes)
{
    unsigned char pixels[8] = {100, 200, 50, 1, 100, 200, 50, 2};
    // Zero and negative lengths change nothing.
    g_CreateAlphaFromRGB(pixels, 0);
    g_CreateAlphaFromRGB(pixels, -4);
    EXPECT_EQ(pixels[3], 1);
    // Six bytes hold one whole pixel; the two bytes left over are not enough for the second, whose
    // alpha stays as it was.
    g_CreateAlphaFromRGB(pixels, 6);
    EXPECT_EQ(pixels[3], 153);
    EXPECT_EQ(pixels[7], 2);
    g_CreateAlphaFromRGB(pixels, 8);
    EXPECT_EQ(pixels[7], 153);
}
