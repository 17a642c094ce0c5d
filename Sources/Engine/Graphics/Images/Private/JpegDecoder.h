#pragma once

// The engine's one JPEG decoder (libjpeg-turbo), behind KJpgFile, get_jpg_image and the video
// stand-in's Motion-JPEG frames. Portable: it only sees bytes in memory.

// Three bytes a pixel (red, green, blue), top row first, sides of 1 to 8192 pixels. Null for data the
// decoder refuses, and for damaged data: a picture cut before its end marker, lost or garbled scan
// data, a broken progression. Bytes after the end marker are not looked at. The result goes back
// through g_FreeJpgRgb.
unsigned char* g_DecodeJpgRgb(const unsigned char* data, unsigned long size, int& width, int& height);
void           g_FreeJpgRgb(unsigned char* rgb);

// A decoded pixel as 5-5-5 or 5-6-5.
unsigned short g_JpgPixel(const unsigned char* rgb, bool is555);
