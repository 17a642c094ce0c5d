#pragma once

#include "EngineApi.h"

// Spread layouts of the two 16-bit formats: red and blue in the low half, green in the high half.
const unsigned long KBLEND_MASK_565 = 0x07E0F81F;
const unsigned long KBLEND_MASK_555 = 0x03E07C1F;

// Colour functions of 16-bit pixels; arguments are 8-bit channel values.
typedef unsigned short (*KRGBFunc)(int red, int green, int blue);
ENGINE_API unsigned short g_RGB565(int red, int green, int blue);
ENGINE_API unsigned short g_RGB555(int red, int green, int blue);
ENGINE_API extern KRGBFunc g_RGB;   // the packer of the display's 16-bit format

ENGINE_API void g_555To565(int width, int height, void* pixels);
ENGINE_API void g_565To555(int width, int height, void* pixels);

// One channel of a 16-bit colour of the display's format, scaled to 0..255.
ENGINE_API unsigned char g_Red(unsigned short colour);
ENGINE_API unsigned char g_Green(unsigned short colour);
ENGINE_API unsigned char g_Blue(unsigned short colour);
