#pragma once

// The bytes of a two-colour 32 x 32 cursor file (.cur) or icon file (.ico), which the game-data generator writes and
// the tests make: a file header of one cursor picture with its hot spot, the picture's bitmap
// header, black and white, then the colour mask (1 white) and the clear mask (1 clear). Masks come
// as 32 rows of 4 bytes, top row first, the left pixel in the high bit; the file keeps bitmap rows
// bottom up. Header-only, for the build machine's tools and the Windows tests alike.
#include <cstdint>
#include <string>

#include "LittleEndian.h"

namespace tq
{
const int CURSOR_SIDE = 32;
const int CURSOR_MASK_BYTES = CURSOR_SIDE * CURSOR_SIDE / 8;

// Type 2 is a cursor, whose entry holds the hot spot; type 1 an icon (.ico), whose entry holds the
// planes (1) and the bits per pixel (1) there.
inline std::string PictureFileBytes(int nType, int nWordA, int nWordB, const std::uint8_t* pColour,
                                    const std::uint8_t* pClear)
{
    const int kRowBytes = CURSOR_SIDE / 8;
    std::string out;
    PutLe16(out, 0);
    PutLe16(out, static_cast<unsigned>(nType));
    PutLe16(out, 1);
    out += static_cast<char>(CURSOR_SIDE);
    out += static_cast<char>(CURSOR_SIDE);
    out += static_cast<char>(2);
    out += '\0';
    PutLe16(out, static_cast<unsigned>(nWordA));
    PutLe16(out, static_cast<unsigned>(nWordB));
    PutLe32(out, 40 + 8 + 2 * CURSOR_MASK_BYTES);
    PutLe32(out, 22);
    PutLe32(out, 40);   // the bitmap header: its height counts both masks
    PutLe32(out, CURSOR_SIDE);
    PutLe32(out, 2 * CURSOR_SIDE);
    PutLe16(out, 1);
    PutLe16(out, 1);
    PutLe32(out, 0);
    PutLe32(out, 2 * CURSOR_MASK_BYTES);
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, 2);
    PutLe32(out, 0);
    PutLe32(out, 0x00000000);
    PutLe32(out, 0x00FFFFFF);
    for (const std::uint8_t* pMask : {pColour, pClear})
        for (int row = CURSOR_SIDE - 1; row >= 0; --row)
            out.append(reinterpret_cast<const char*>(pMask + row * kRowBytes), kRowBytes);
    return out;
}

inline std::string CursorBytes(int nHotX, int nHotY, const std::uint8_t* pColour, const std::uint8_t* pClear)
{
    return PictureFileBytes(2, nHotX, nHotY, pColour, pClear);
}

// The same picture as a two-colour 32 x 32 icon file.
inline std::string IconBytes(const std::uint8_t* pColour, const std::uint8_t* pClear)
{
    return PictureFileBytes(1, 1, 1, pColour, pClear);
}
}
