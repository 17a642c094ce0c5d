/*
 * Converts palettes between packed 24-bit, 32-bit and 16-bit entries, one entry at a time, in
 * plain, gray, tinted and darkened forms. The 16-bit results are packed either by g_RGB or by a
 * 565 or 555 packer picked from the display's colour mask. The tinted forms read three factors
 * shared by the whole process, so g_SetColorStyle has to run before them and does not alter
 * palettes already converted. A null source or destination leaves the output untouched.
 */
#include "Palette.h"

#include "KDirectDraw.h"

namespace
{
// At 255 the factors change nothing, so tinted conversions equal the plain ones until a style is
// set.
unsigned char s_StyleRed   = 255;
unsigned char s_StyleGreen = 255;
unsigned char s_StyleBlue  = 255;

const int kLumLevels = 32;

// Only a display whose colour mask is exactly 565 gets 565 palettes here; every other one, 32-bit
// displays included, gets 555.
bool DisplayIs565()
{
    // Without a display object this is false, so 555 is used.
    return g_pDirectDraw && g_pDirectDraw->GetRGBBitMask16() == 0xFFFF;
}

unsigned short Styled(int red, int green, int blue)
{
    // The products are computed as int and the division truncates: 200 with a factor of 128 gives
    // 25600 / 255 = 100.
    return g_RGB(red * s_StyleRed / 255, green * s_StyleGreen / 255, blue * s_StyleBlue / 255);
}

template <class Entry>
void ToLumTable(const Entry* source, unsigned short* table, int count)
{
    if (!source || !table)
        return;
    for (int k = 0; k < kLumLevels; ++k)
    {
        // Runs from 32 down to 1, so block 0 is the undimmed palette and the last block is not
        // fully black.
        const int level = kLumLevels - k;
        // With count 256, block 16 starts at entry 8192 and has level 16, turning a channel of 200
        // into 100.
        unsigned short* block = table + 2 * k * count;
        for (int i = 0; i < count; ++i)
            block[i] = g_RGB(level * source[i].Red / kLumLevels, level * source[i].Green / kLumLevels,
                             level * source[i].Blue / kLumLevels);
    }
}
}

void g_Pal24ToPal16(const KPAL24* source, unsigned short* dest, int count)
{
    if (!source || !dest)
        return;
    KRGBFunc pack = DisplayIs565() ? &g_RGB565 : &g_RGB555;
    for (int i = 0; i < count; ++i)
        dest[i] = pack(source[i].Red, source[i].Green, source[i].Blue);
}

void g_Pal16ToPal24(const unsigned short* source, KPAL24* dest, int count)
{
    if (!source || !dest)
        return;
    const bool is565 = DisplayIs565();
    for (int i = 0; i < count; ++i)
    {
        const unsigned p = source[i];
        // The channel's bits land at the top of the byte and the low bits stay 0, so 565 white
        // 0xFFFF becomes 248, 252, 248.
        dest[i].Red   = static_cast<unsigned char>(is565 ? (p & 0xF800) >> 8 : (p & 0x7C00) >> 7);
        dest[i].Green = static_cast<unsigned char>(is565 ? (p & 0x07E0) >> 3 : (p & 0x03E0) >> 2);
        dest[i].Blue  = static_cast<unsigned char>((p & 0x1F) << 3);
    }
}

void g_Pal24ToPal32(const KPAL24* source, KPAL32* dest, int count)
{
    if (!source || !dest)
        return;
    // The initialiser follows KPAL32's member order, blue first.
    for (int i = 0; i < count; ++i)
        dest[i] = {source[i].Blue, source[i].Green, source[i].Red, 0};
}

void g_Pal32ToPal24(const KPAL32* source, KPAL24* dest, int count)
{
    if (!source || !dest)
        return;
    for (int i = 0; i < count; ++i)
        dest[i] = {source[i].Red, source[i].Green, source[i].Blue};
}

void g_Pal32ToPal16(const KPAL32* source, unsigned short* dest, int count)
{
    if (!source || !dest)
        return;
    for (int i = 0; i < count; ++i)
        dest[i] = g_RGB(source[i].Red, source[i].Green, source[i].Blue);
}

void g_Pal32ToPal16Gray(const KPAL32* source, unsigned short* dest, int count)
{
    if (!source || !dest)
        return;
    for (int i = 0; i < count; ++i)
    {
        // The weights add up to 100, so white stays 255, while pure red gives 7650 / 100 = 76.
        const int level = (30 * source[i].Red + 59 * source[i].Green + 11 * source[i].Blue) / 100;
        dest[i] = g_RGB(level, level, level);
    }
}

void g_SetColorStyle(unsigned char red, unsigned char green, unsigned char blue)
{
    s_StyleRed   = red;
    s_StyleGreen = green;
    s_StyleBlue  = blue;
}

void g_Pal24ToPal16Style(const KPAL24* source, unsigned short* dest, int count)
{
    if (!source || !dest)
        return;
    for (int i = 0; i < count; ++i)
        dest[i] = Styled(source[i].Red, source[i].Green, source[i].Blue);
}

void g_Pal32ToPal16Style(const KPAL32* source, unsigned short* dest, int count)
{
    if (!source || !dest)
        return;
    for (int i = 0; i < count; ++i)
        dest[i] = Styled(source[i].Red, source[i].Green, source[i].Blue);
}

void g_Pal24ToPal16Lum(const KPAL24* source, unsigned short* table, int count)
{
    ToLumTable(source, table, count);
}

void g_Pal32ToPal16Lum(const KPAL32* source, unsigned short* table, int count)
{
    ToLumTable(source, table, count);
}
