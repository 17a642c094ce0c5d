/*
 * Restores palettes by XOR with a generated byte stream, so applying it twice with one seed gives
 * the input back.
 */
#include "SpritePalette.h"

#include <cstdint>
#include <cstring>

#include "SprFormat.h"

namespace
{
const int kPackIndexAt = 20;           // the sprite loader's package index in a header copy
const int kScrambleSeedAt = 26;
}

void g_ScrambleSpritePalette(unsigned char* pBytes, unsigned long nBytes, unsigned char uSeed)
{
    std::uint32_t uState = uSeed;
    for (unsigned long i = 0; i < nBytes; ++i)
    {
        // Wraps modulo 2^32. Seed 1 gives 2745024, whose bits 16 to 23 are 41, for the first byte.
        uState = uState * 214013u + 2531011u;
        pBytes[i] ^= static_cast<unsigned char>(uState >> 16);
    }
}

void g_UnscrambleSpritePalette(const SPRHEAD* pHeader, unsigned char* pPalette, int nColours)
{
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(pHeader);
    std::int16_t nPackIndex = 0;
    std::memcpy(&nPackIndex, pBytes + kPackIndexAt, sizeof(nPackIndex));
    const unsigned char uSeed = pBytes[kScrambleSeedAt];
    // Seed 0 leaves the palette as it is; 256 colours make 768 bytes.
    if (nPackIndex < 0 && uSeed && nColours > 0)
        g_ScrambleSpritePalette(pPalette, 3ul * static_cast<unsigned long>(nColours), uSeed);
}
