#pragma once

// Sprite palettes as the renderers keep them.
struct SPRHEAD;

// Scrambles or restores (the same operation) nBytes of a palette stored scrambled under a seed
// byte: each byte is XORed with bits 16 to 23 of a 32-bit linear congruential generator that
// starts at the seed and advances once per byte.
void g_ScrambleSpritePalette(unsigned char* pBytes, unsigned long nBytes, unsigned char uSeed);

// Restores the nColours colours at pPalette (3 bytes each) of the sprite whose header the engine's
// loader handed out, when its file stored them scrambled: the seed is the low byte of the word at
// header offset 26. Both renderers read palettes through this one function. Packaged sprites
// carry the package's entry index there, so only sprites from files are ever unscrambled. The
// scrambling hides nothing: it only keeps the colours from being read as they are.
void g_UnscrambleSpritePalette(const SPRHEAD* pHeader, unsigned char* pPalette, int nColours);
