#pragma once

#include "ImageBytes.h"

// The two headers of an uncompressed BMP file: the 14-byte file header and the information header
// of at least 40 bytes, whose palette (if any) follows it.
struct KBmpHeader
{
    int           nWidth;
    int           nHeight;
    int           nColors;        // palette entries; 0 for 24-bit files
    int           nPitch;         // bytes per stored row, a multiple of 4
    unsigned long ulPalette;      // file offset of the palette
    unsigned long ulPixels;       // file offset of the bottom row

    // 1 for an uncompressed, bottom-up file of the given depth whose palette and pixels all lie in the
    // file and whose picture the memory manager can hold at bytesPerPixel in memory.
    int Read(const unsigned char* file, unsigned long size, int bitsPerPixel, int bytesPerPixel);
};

const unsigned long KBMP_HEADER_BYTES = 54;

// The 54 header bytes of a bottom-up file of colours palette entries (4 bytes each) and rows of
// pitch bytes; 0 when the file would be too large for its size fields.
int g_MakeBmpHeader(unsigned char* header, int width, int height, int bitsPerPixel, int colors, int pitch);
