#pragma once

#include "JpegDecoder.h"
#include "KMemClass.h"

// Reading JPEG files for KJpgFile and get_jpg_image.

// The whole file, from the packages or the disk, into buffer; 0 when it cannot be opened, is under
// 4 bytes or over 64 MiB, comes short or does not start with the start-of-image marker.
int g_ReadJpgFile(const char* name, KMemClass& buffer, unsigned long& size);

// 16-bit pixels are 5-5-5 for the mask 0x7FFF, the display's format for 0xFFFFFFFF (5-6-5 without a
// display), and 5-6-5 for any other mask.
bool g_JpgMaskIs555(unsigned long mask);
