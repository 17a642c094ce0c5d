/*
 * Turns a named JPEG into one heap block of 16-bit pixels: the file is read and checked, decoded
 * to three bytes a pixel, then packed into the block, which the caller owns and gives back through
 * release_image.
 */
#include "JpgImage.h"

#include "JpgDecode.h"
#include "MemoryFunctions.h"

namespace
{
// A picture needs room for two pixels at least.
const unsigned long kMinPixelBytes = 4;

ZNTImageContent* Decode(const unsigned char* data, unsigned long size, bool is555)
{
    int width = 0;
    int height = 0;
    unsigned char* rgb = g_DecodeJpgRgb(data, size, width, height);
    if (!rgb)
        return nullptr;
    const unsigned long count = static_cast<unsigned long>(width) * static_cast<unsigned long>(height);
    ZNTImageContent* image = nullptr;
    // Data's offset, not sizeof, is the base: a 3 x 2 picture takes 8 + 12 = 20 bytes. A 1 x 1
    // picture fails the test and gives null.
    if (count * 2 >= kMinPixelBytes)
        image = static_cast<ZNTImageContent*>(g_MemAlloc(offsetof(ZNTImageContent, Data) + count * 2));
    if (image)
    {
        image->nWidth = width;
        image->nHeight = height;
        for (unsigned long i = 0; i < count; ++i)
            image->Data[i] = g_JpgPixel(rgb + 3 * i, is555);
    }
    // Reached with or without a block, so the decoder's buffer is freed either way.
    g_FreeJpgRgb(rgb);
    return image;
}
}

ZNTImageContent* get_jpg_image(const char* name, unsigned int mask)
{
    KMemClass file;
    unsigned long size = 0;
    if (!g_ReadJpgFile(name, file, size))
        return nullptr;
    return Decode(static_cast<const unsigned char*>(file.GetMemPtr()), size, g_JpgMaskIs555(mask));
}

void release_image(ZNTImageContent* image)
{
    if (image)
        g_MemFree(image);
}
