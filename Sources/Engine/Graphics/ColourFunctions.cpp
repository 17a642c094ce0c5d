/*
 * Packs 8-bit channels into 16-bit colours, converts pixel blocks between 555 and 565, and reads
 * channels back. g_RGB is the shared switch: g_Red and g_Green compare it with g_RGB555 and take
 * any other packer to mean 565.
 */
#include "ColourFunctions.h"

// The device sets the packer of its display's format; until then colours are packed as 565.
KRGBFunc g_RGB = &g_RGB565;

unsigned short g_RGB565(int red, int green, int blue)
{
    // Low bits are dropped, not rounded: (255, 128, 64) gives 31, 32 and 8, packed as 0xFC08.
    return static_cast<unsigned short>((red >> 3) << 11 | (((green >> 2) << 5) & 0x7FF) | ((blue >> 3) & 0x1F));
}

unsigned short g_RGB555(int red, int green, int blue)
{
    return static_cast<unsigned short>((((red >> 3) << 10) & 0x7FFF) | (((green >> 3) << 5) & 0x3FF) |
                                       ((blue >> 3) & 0x1F));
}

void g_555To565(int width, int height, void* pixels)
{
    if (width <= 0 || height <= 0 || !pixels)
        return;
    unsigned short* p = static_cast<unsigned short*>(pixels);
    // Red and green move up one bit and green's new lowest bit is 0, so white 0x7FFF becomes
    // 0xFFDF, not 0xFFFF. The count is 64-bit so that width x height cannot overflow an int.
    for (long long i = 0, n = static_cast<long long>(width) * height; i < n; ++i)
        p[i] = static_cast<unsigned short>(((p[i] & 0xFFE0) << 1) | (p[i] & 0x1F));
}

void g_565To555(int width, int height, void* pixels)
{
    if (width <= 0 || height <= 0 || !pixels)
        return;
    unsigned short* p = static_cast<unsigned short*>(pixels);
    // The mask removes green's lowest bit, which the shift would otherwise push into blue.
    for (long long i = 0, n = static_cast<long long>(width) * height; i < n; ++i)
        p[i] = static_cast<unsigned short>(((p[i] >> 1) & 0x7FE0) | (p[i] & 0x1F));
}

// Channels widen by repeating their top bits, so that full intensity reads back as 255.
unsigned char g_Red(unsigned short colour)
{
    // In 555 the mask strips the spare top bit; in 565 red already ends at the top bit.
    unsigned red = g_RGB == &g_RGB555 ? (colour >> 10) & 0x1F : colour >> 11;
    return static_cast<unsigned char>(red << 3 | red >> 2);
}

unsigned char g_Green(unsigned short colour)
{
    if (g_RGB == &g_RGB555)
    {
        unsigned green = (colour >> 5) & 0x1F;
        return static_cast<unsigned char>(green << 3 | green >> 2);
    }
    unsigned green = (colour >> 5) & 0x3F;
    // Six bits need a shift of 2 and a refill from the top two: 32 becomes 130 and 63 becomes 255.
    return static_cast<unsigned char>(green << 2 | green >> 4);
}

unsigned char g_Blue(unsigned short colour)
{
    unsigned blue = colour & 0x1F;
    return static_cast<unsigned char>(blue << 3 | blue >> 2);
}
