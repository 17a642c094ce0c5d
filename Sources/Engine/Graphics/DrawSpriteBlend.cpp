/*
 * Draws a sprite's palette pixels tinted with the node's colour onto a 32-bit or 16-bit canvas.
 * The entry point picks a loop by canvas depth, and each loop gives WalkSpriteRuns a callback that
 * receives a stretch of canvas pixels, their palette indices and one run alpha. Per pixel, the
 * palette colour is widened to bytes, tinted as fractions, turned back to bytes, and then either
 * blended with the canvas or screened over it. Nothing is kept between calls.
 */
#include "DrawSpriteBlend.h"

#include <algorithm>
#include <cstdint>

#include "ColourFunctions.h"
#include "KRunCursor.h"
#include "PixelBlend.h"

namespace
{
// Channels as fractions 0..1 while tinting.
struct KColour
{
    double r;
    double g;
    double b;
};

// Channels as whole values 0..255.
struct KBytes
{
    uint32_t r;
    uint32_t g;
    uint32_t b;
};

KColour ToColour(const KBytes& c)
{
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

KBytes FromRGB(uint32_t rgb)
{
    return {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
}

// The integer part of value x 255; rounding in the luminosity fit may step a hair outside 0..1.
uint32_t ToByte(double value)
{
    // Written as a negation so that a NaN also gives 0; converting one to an integer would be
    // undefined.
    if (!(value > 0))
        return 0;
    return value >= 1 ? 255 : static_cast<uint32_t>(value * 255);
}

KBytes ToBytes(const KColour& c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
}

uint32_t ToPixel32(const KBytes& c)
{
    return 0xFF000000 | c.r << 16 | c.g << 8 | c.b;
}

double Lum(const KColour& c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// The tint with the luminosity of the picture's colour, brought back into range around that
// luminosity (the compositing "color" mode, the tint being the source).
KColour Luminosity(const KColour& picture, const KColour& tint)
{
    // The weights in Lum add up to 1, so adding the same shift to each channel moves the
    // luminosity by exactly that shift. Grey 0.5 with a pure red tint: shift 0.2, k = (1.2, 0.2,
    // 0.2), L = 0.5. The fit for x > 1 then gives about (1, 0.286, 0.286), whose luminosity is
    // still 0.5.
    const double shift = Lum(picture) - Lum(tint);
    KColour k = {tint.r + shift, tint.g + shift, tint.b + shift};
    const double L = Lum(k);
    const double n = std::min({k.r, k.g, k.b});
    const double x = std::max({k.r, k.g, k.b});
    double* channels[] = {&k.r, &k.g, &k.b};
    // The shift keeps the tint's spread, which is at most 1, so rounding aside only one of the two
    // fits applies and x is not stale after the first.
    if (n < 0)
        for (double* c : channels)
            *c = L + (*c - L) * L / (L - n);
    if (x > 1)
        for (double* c : channels)
            *c = L + (*c - L) * (1 - L) / (x - L);
    return k;
}

double Screen(double a, double b)
{
    return a + b - a * b;
}

KBytes Tint(const KBytes& pictureBytes, const KBytes& tintBytes, int type)
{
    const KColour picture = ToColour(pictureBytes);
    const KColour tint    = ToColour(tintBytes);
    switch (type)
    {
    case TINT_LUMINOSITY:
        return ToBytes(Luminosity(picture, tint));
    case TINT_SCREEN:
        return ToBytes({Screen(tint.r, picture.r), Screen(tint.g, picture.g), Screen(tint.b, picture.b)});
    default:
        return ToBytes({tint.r * picture.r, tint.g * picture.g, tint.b * picture.b});
    }
}

// (1 - v) d + v screen(d, q) per channel, v the coverage 0..255.
KBytes ScreenOver(const KBytes& destBytes, const KBytes& tinted, uint32_t v)
{
    // Per channel this works out to d + w q (1 - d): d = 0.5, q = 0.5 at full coverage gives 0.75.
    const KColour d = ToColour(destBytes);
    const KColour q = ToColour(tinted);
    const double  w = v / 255.0;
    return ToBytes({(1 - w) * d.r + w * Screen(d.r, q.r), (1 - w) * d.g + w * Screen(d.g, q.g),
                    (1 - w) * d.b + w * Screen(d.b, q.b)});
}

bool NearBlack(const KBytes& c)
{
    // For widened 16-bit colours, 8 is level 1 of a five-bit channel, so levels 0 and 1 both count
    // as near black.
    return c.r <= 8 && c.g <= 8 && c.b <= 8;
}

// 16-bit colours widen to 8-bit channels with zero low bits and pack back the same way, in the
// canvas's own 16-bit format.
struct KFormat16
{
    bool is555;

    // White comes out as 248, 248, 248 in 555 and as 248, 252, 248 in 565, not as 255.
    KBytes Widen(uint32_t p) const
    {
        if (is555)
            return {(p >> 7) & 0xF8, (p >> 2) & 0xF8, (p & 0x1F) << 3};
        return {(p >> 8) & 0xF8, (p >> 3) & 0xFC, (p & 0x1F) << 3};
    }
    // Low bits are masked off before shifting so they cannot spill into the neighbouring field. In
    // 565, (255, 128, 8) packs to 0xFC01.
    uint16_t Pack(const KBytes& c) const
    {
        if (is555)
            return static_cast<uint16_t>((c.r & 0xF8) << 7 | (c.g & 0xF8) << 2 | c.b >> 3);
        return static_cast<uint16_t>((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
    }
};

void BlendColor32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int type, int screen)
{
    const unsigned char* palette = static_cast<const unsigned char*>(node.m_pPalette);
    const KBytes   tint    = FromRGB(static_cast<uint32_t>(node.m_nColor));
    // Colour 0 means "no tint" only when screening; the plain blend still tints with black.
    const bool     tinted  = (static_cast<uint32_t>(node.m_nColor) & 0xFFFFFF) != 0;
    const uint32_t amount  = static_cast<uint32_t>(node.m_nAlpha);
    WalkSpriteRuns<uint32_t>(target, node, clip, 255, [&](uint32_t* d, const unsigned char* index, int n, uint32_t a) {
        // Amount 128 with run alpha 200 gives coverage 100. Only 255 with 255 reaches 255, which
        // is written below without blending.
        const uint32_t v = amount * a / 255;
        if (screen && v == 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            // The 32-bit canvas uses a palette of three bytes per entry, in red, green, blue
            // order.
            const unsigned char* entry = palette + 3 * index[i];
            const KBytes picture = {entry[0], entry[1], entry[2]};
            if (!screen)
            {
                const uint32_t q = ToPixel32(Tint(picture, tint, type));
                d[i] = v > 254 ? q : Blend32(d[i], q, v);
            }
            else if (!NearBlack(picture))
                d[i] = ToPixel32(ScreenOver(FromRGB(d[i]), tinted ? Tint(picture, tint, type) : picture, v));
        }
    });
}

void BlendColor16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int type, int screen)
{
    // Here the palette holds 16-bit colours in the canvas's own format, so one KFormat16 widens
    // both palette and canvas pixels.
    const uint16_t* palette = static_cast<const uint16_t*>(node.m_pPalette);
    const KFormat16 format  = {target.uBlendMask == KBLEND_MASK_555};
    const uint32_t  M       = target.uBlendMask;
    const KBytes    tint    = FromRGB(static_cast<uint32_t>(node.m_nColor));
    const bool      tinted  = (static_cast<uint32_t>(node.m_nColor) & 0xFFFFFF) != 0;
    const uint32_t  amount  = static_cast<uint32_t>(node.m_nAlpha);
    WalkSpriteRuns<uint16_t>(target, node, clip, 255, [&](uint16_t* d, const unsigned char* index, int n, uint32_t a) {
        const uint32_t v = amount * a / 255;
        if (screen && v == 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            const KBytes picture = format.Widen(palette[index[i]]);
            if (!screen)
            {
                const uint16_t q = format.Pack(Tint(picture, tint, type));
                // 2040 is 255 x 8, which brings the product down to a level of 0..31: 128 x 200
                // gives 12. Full strength would also stop at 31, hence the direct write above 254.
                d[i] = v > 254 ? q : Lerp16(d[i], q, amount * a / 2040, M);
            }
            // The 16-bit screen form always tints by luminosity.
            else if (!NearBlack(picture))
                d[i] = format.Pack(
                    ScreenOver(format.Widen(d[i]), tinted ? Tint(picture, tint, TINT_LUMINOSITY) : picture, v));
        }
    });
}
}

void g_DrawSpriteBlendColor(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int blendType,
                            int screen)
{
    // An amount below 0 has to stop here, since the loops cast it to unsigned and it would become
    // huge.
    if (!node.m_pPalette || node.m_nAlpha <= 0)
        return;
    if (target.nBitCount == 32)
        BlendColor32(target, node, clip, blendType, screen);
    else
        BlendColor16(target, node, clip, blendType, screen);
}
