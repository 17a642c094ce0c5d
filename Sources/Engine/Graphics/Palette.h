#pragma once

#include "EngineApi.h"

// A palette entry of the sprite files: red, green, blue.
struct KPAL24
{
    unsigned char Red;
    unsigned char Green;
    unsigned char Blue;
};
static_assert(sizeof(KPAL24) == 3, "sprite palettes are packed 3-byte entries");

// A palette entry of the bitmap files, laid out like a Windows bitmap palette entry.
struct KPAL32
{
    unsigned char Blue;
    unsigned char Green;
    unsigned char Red;
    unsigned char Alpha;   // written as 0
};
static_assert(sizeof(KPAL32) == 4, "bitmap palettes are 4-byte entries");

// Conversions between the palette forms; each converts count entries in order (none for a count of
// 0 or less). 16-bit colours are in the display's format.
ENGINE_API void g_Pal24ToPal16(const KPAL24* source, unsigned short* dest, int count);
ENGINE_API void g_Pal16ToPal24(const unsigned short* source, KPAL24* dest, int count);
ENGINE_API void g_Pal24ToPal32(const KPAL24* source, KPAL32* dest, int count);
ENGINE_API void g_Pal32ToPal24(const KPAL32* source, KPAL24* dest, int count);
ENGINE_API void g_Pal32ToPal16(const KPAL32* source, unsigned short* dest, int count);
ENGINE_API void g_Pal32ToPal16Gray(const KPAL32* source, unsigned short* dest, int count);

// Tinted palettes: each channel scaled by its factor of the colour style (255 keeps it).
ENGINE_API void g_SetColorStyle(unsigned char red, unsigned char green, unsigned char blue);
ENGINE_API void g_Pal24ToPal16Style(const KPAL24* source, unsigned short* dest, int count);
ENGINE_API void g_Pal32ToPal16Style(const KPAL32* source, unsigned short* dest, int count);

// Darkening tables: 32 blocks of 2 x count entries (64 x count in all); block k holds the palette at
// level 32 - k of 32 in its first count entries and leaves the second half alone.
ENGINE_API void g_Pal24ToPal16Lum(const KPAL24* source, unsigned short* table, int count);
ENGINE_API void g_Pal32ToPal16Lum(const KPAL32* source, unsigned short* table, int count);
