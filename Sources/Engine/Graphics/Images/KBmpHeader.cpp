/*
 * Checks and reads the two headers at the front of a BMP file, and builds them for writing. Read
 * works in local variables and fills the members only after its checks have passed, so a refused
 * file leaves them alone, and callers can use the offsets and sizes without measuring the file
 * again. g_MakeBmpHeader lays out the matching order: file header, info header, palette, pixels.
 */
#include "KBmpHeader.h"

#include "MemoryFunctions.h"

namespace
{
const unsigned kBmpType = 0x4D42;   // "BM"
const unsigned long kFileHeaderBytes = 14;
const unsigned long kInfoHeaderBytes = 40;
const unsigned long kPixelsPerMetre = 2880;
}

int KBmpHeader::Read(const unsigned char* file, unsigned long size, int bitsPerPixel, int bytesPerPixel)
{
    if (!g_ImageHas(size, 0, kFileHeaderBytes + kInfoHeaderBytes) || g_ImageU16(file) != kBmpType)
        return 0;
    const unsigned char* info = file + kFileHeaderBytes;
    const unsigned long infoBytes = g_ImageU32(info);
    // Width and height are signed; a negative height (rows top-down) is not taken.
    const long width = static_cast<long>(g_ImageU32(info + 4));
    const long height = static_cast<long>(g_ImageU32(info + 8));
    const unsigned bits = g_ImageU16(info + 14);
    const unsigned long compression = g_ImageU32(info + 16);
    const unsigned long colorsUsed = g_ImageU32(info + 32);
    if (infoBytes < kInfoHeaderBytes || bits != static_cast<unsigned>(bitsPerPixel) || compression != 0)
        return 0;
    // bytesPerPixel is the size in the caller's bitmap, not in the file. Both sides fit 24 bits,
    // so the product stays within 64.
    if (width <= 0 || height <= 0 || width > 0xFFFFFF || height > 0xFFFFFF ||
        static_cast<unsigned long long>(width) * height * bytesPerPixel > KMEM_MAX_ALLOC)
        return 0;
    unsigned long colors = 0;
    if (bitsPerPixel == 8)
    {
        // A count of 0 stands for the full 256 entries; a 24-bit file keeps colors at 0 and needs
        // no palette.
        colors = colorsUsed ? colorsUsed : 256;
        if (colors > 256)
            return 0;
    }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15, so the pitch is 16.
    const unsigned long long pitch = (static_cast<unsigned long long>(width) * bitsPerPixel / 8 + 3) & ~3ull;
    const unsigned long long palette = kFileHeaderBytes + static_cast<unsigned long long>(infoBytes);
    const unsigned long long pixels = g_ImageU32(file + 10);
    if (palette + colors * 4 > size || pixels + pitch * height > size)
        return 0;
    nWidth = static_cast<int>(width);
    nHeight = static_cast<int>(height);
    nColors = static_cast<int>(colors);
    nPitch = static_cast<int>(pitch);
    ulPalette = static_cast<unsigned long>(palette);
    ulPixels = static_cast<unsigned long>(pixels);
    return 1;
}

int g_MakeBmpHeader(unsigned char* header, int width, int height, int bitsPerPixel, int colors, int pitch)
{
    const unsigned long long offset = KBMP_HEADER_BYTES + 4ull * colors;
    const unsigned long long fileSize = offset + static_cast<unsigned long long>(pitch) * height;
    // The header's file size field has 32 bits, so a larger picture is refused.
    if (fileSize > 0xFFFFFFFFull)
        return 0;
    // Fields not set below stay 0, among them compression, where 0 means uncompressed.
    g_MemZero(header, KBMP_HEADER_BYTES);
    g_ImagePut16(header, kBmpType);
    g_ImagePut32(header + 2, static_cast<unsigned long>(fileSize));
    g_ImagePut32(header + 10, static_cast<unsigned long>(offset));
    unsigned char* info = header + kFileHeaderBytes;
    g_ImagePut32(info, kInfoHeaderBytes);
    g_ImagePut32(info + 4, static_cast<unsigned long>(width));
    g_ImagePut32(info + 8, static_cast<unsigned long>(height));
    g_ImagePut16(info + 12, 1);
    g_ImagePut16(info + 14, static_cast<unsigned>(bitsPerPixel));
    g_ImagePut32(info + 24, kPixelsPerMetre);
    g_ImagePut32(info + 28, kPixelsPerMetre);
    g_ImagePut32(info + 32, static_cast<unsigned long>(colors));
    return 1;
}
