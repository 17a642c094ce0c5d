#pragma once

// Sprite palettes as the renderers keep them.

// Scrambles or restores (the same operation) nBytes of a palette stored scrambled under a seed
// byte: each byte is XORed with bits 16 to 23 of a 32-bit linear congruential generator that
// starts at the seed and advances once per byte.
void g_ScrambleSpritePalette(unsigned char* pBytes, unsigned long nBytes, unsigned char uSeed);
