#pragma once

#include "KMemClass.h"

// The engine's one JPEG decoder, behind KJpgFile and get_jpg_image.

// The whole file, from the packages or the disk, into buffer; 0 when it cannot be opened, is under
// 4 bytes or over 64 MiB, comes short or does not start with the start-of-image marker.
int g_ReadJpgFile(const char* name, KMemClass& buffer, unsigned long& size);

// Three bytes a pixel (red, green, blue), top row first, sides of 1 to 8192 pixels; null for data
// the decoder refuses. The result goes back through g_FreeJpgRgb.
unsigned char* g_DecodeJpgRgb(const unsigned char* data, unsigned long size, int& width, int& height);
void           g_FreeJpgRgb(unsigned char* rgb);

// 16-bit pixels are 5-5-5 for the mask 0x7FFF, the display's format for 0xFFFFFFFF (5-6-5 without a
// display), and 5-6-5 for any other mask.
bool           g_JpgMaskIs555(unsigned long mask);
unsigned short g_JpgPixel(const unsigned char* rgb, bool is555);
