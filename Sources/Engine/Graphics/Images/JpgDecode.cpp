#include "JpgDecode.h"

#include "KDirectDraw.h"
#include "KPakFile.h"

// The decoder's functions stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace
{
const unsigned long kMinFileBytes = 4;
const unsigned long kMaxFileBytes = 0x4000000;
const unsigned long kFormat555    = 0x7FFF;
const unsigned long kDisplayMask  = 0xFFFFFFFF;
const int           kMaxSide      = 8192;
}

int g_ReadJpgFile(const char* name, KMemClass& buffer, unsigned long& size)
{
    KPakFile file;
    if (!name || !name[0] || !file.Open(name))
        return 0;
    size = file.Size();
    if (size < kMinFileBytes || size > kMaxFileBytes || !buffer.Alloc(size))
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer.GetMemPtr());
    return file.Read(buffer.GetMemPtr(), size) == size && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

unsigned char* g_DecodeJpgRgb(const unsigned char* data, unsigned long size, int& width, int& height)
{
    int components = 0;
    unsigned char* rgb = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &components, 3);
    if (rgb && (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide))
    {
        stbi_image_free(rgb);
        return nullptr;
    }
    return rgb;
}

void g_FreeJpgRgb(unsigned char* rgb)
{
    stbi_image_free(rgb);
}

bool g_JpgMaskIs555(unsigned long mask)
{
    if (mask == kDisplayMask)
        mask = g_pDirectDraw ? g_pDirectDraw->GetRGBBitMask16() : 0;
    return mask == kFormat555;
}

unsigned short g_JpgPixel(const unsigned char* rgb, bool is555)
{
    if (is555)
        return static_cast<unsigned short>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
    return static_cast<unsigned short>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
}
