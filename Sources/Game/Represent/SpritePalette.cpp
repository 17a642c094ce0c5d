#include "SpritePalette.h"

#include <cstdint>

void g_ScrambleSpritePalette(unsigned char* pBytes, unsigned long nBytes, unsigned char uSeed)
{
    std::uint32_t uState = uSeed;
    for (unsigned long i = 0; i < nBytes; ++i)
    {
        uState = uState * 214013u + 2531011u;
        pBytes[i] ^= static_cast<unsigned char>(uState >> 16);
    }
}
