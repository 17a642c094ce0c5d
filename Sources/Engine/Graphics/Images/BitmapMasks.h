#pragma once

#include "EngineApi.h"

class KBitmap;

// Pixel masks: set pixels of the target to index 0 by the reference pixel at the same place; 0 and
// nothing changed when the two differ in width or height. Colours are the reference's palette, and
// black is blue, green and red all 0.
ENGINE_API int g_RemoveDiffPixel(KBitmap* target, KBitmap* reference);       // the index differs
ENGINE_API int g_RemoveSamePixel(KBitmap* target, KBitmap* reference);       // the index is the same
ENGINE_API int g_RemoveZeroPixel(KBitmap* target, KBitmap* reference);       // the colour is black
ENGINE_API int g_RemoveNoneZeroPixel(KBitmap* target, KBitmap* reference);   // the colour is not black

// Pixels of four bytes (red, green, blue, alpha), length in bytes: each alpha becomes the pixel's
// brightness, (30 red + 59 green + 11 blue) / 100.
ENGINE_API void g_CreateAlphaFromRGB(void* pixels, int length);
