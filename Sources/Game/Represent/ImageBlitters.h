#pragma once

// The software renderer's blitters into its 32-bit images (image type 2): a 16-bit bitmap or a
// run-length sprite frame put onto the image with clipping, per-run alpha, an overall alpha, a
// tint and "over" compositing, so that the image keeps a correct alpha channel for drawing it
// later. Each routine serves the three pixel layouts of such images (IMAGE_PIXEL_FORMAT).
#include <cstdint>

#include "DisplayFormat.h"

// A target image: width x height pixels, rows top to bottom, width pixels a row.
struct KBlitImage
{
    std::uint32_t* pPixels;
    int nWidth;
    int nHeight;
    int nFormat;                     // IMAGE_PIXEL_FORMAT
};

// A sprite frame as the sprite data holds it, nBytes long in all: width, height, offset x and
// offset y as 16-bit words, then the runs. Its palette has nColours entries: red, green and blue
// bytes for an 8-8-8-8 target, 16-bit colours in the target's layout otherwise.
struct KBlitSprite
{
    const void* pFrame;
    unsigned long nBytes;
    const void* pPalette;
    int nColours;
};

// (x, y) is where the source's top-left corner lands in the target. An overall alpha below 1 draws
// nothing; a run of a frame that is empty, covers pixels past the frame's last, reaches past its
// bytes or names a colour its palette lacks ends the drawing there.

// A bitmap of the display's 16-bit format (5-6-5 for an 8-8-8-8 target); at alpha 255 and above
// its pixels are copied opaque, below that they are composited.
void BlitBitmapToImage(const std::uint16_t* pBitmap, int nWidth, int nHeight, const KBlitImage& target, int x, int y,
                       int nAlpha);
// Every pixel of the frame's visible runs stored opaque.
void BlitSpritePlain(const KBlitSprite& sprite, const KBlitImage& target, int x, int y);
// Each run's alpha scaled by the overall alpha, composited over the target.
void BlitSpriteAlpha(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, int nAlpha);
// The palette colours scaled channel by channel by the colour word's red, green and blue, then as
// BlitSpriteAlpha with the colour word's top byte as the overall alpha.
void BlitSpriteTint(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, std::uint32_t uColour);
