/*
 * Loads a JPEG file into a 16-bit bitmap. The whole file is read into m_Buffer, stb_image decodes
 * it to three bytes a pixel, and each pixel is then packed as 555 or 565. The bitmap is not
 * touched until decoding has succeeded, so an earlier failure leaves it as it was.
 */
#include "KJpgFile.h"

#include "KBitmap16.h"
#include "KDirectDraw.h"
#include "KPakFile.h"

// The decoder's functions stay private to this file, whatever else in the library uses it.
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
const unsigned long kFormat555 = 0x7FFF;
const int kMaxSide = 8192;

unsigned short Pack555(const unsigned char* rgb)
{
    // Each channel keeps its top five bits: pure red, 255,0,0, becomes 31 << 10 = 0x7C00.
    return static_cast<unsigned short>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
}

unsigned short Pack565(const unsigned char* rgb)
{
    // Green keeps six bits here: 255,128,0 becomes 0xF800 | 32 << 5 = 0xFC00.
    return static_cast<unsigned short>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
}
}

int KJpgFile::Load(const char* name, KBitmap16* bitmap, unsigned long pixelFormat)
{
    if (!name || !name[0] || !bitmap)
        return 0;
    KPakFile file;
    if (!file.Open(name))
        return 0;
    const unsigned long size = file.Size();
    if (size < kMinFileBytes || size > kMaxFileBytes || !m_Buffer.Alloc(size))
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(m_Buffer.GetMemPtr());
    // The read is tested first, as the buffer holds file data only after it succeeds. FF D8 is the
    // JPEG start-of-image marker.
    if (file.Read(m_Buffer.GetMemPtr(), size) != size || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;

    int width = 0;
    int height = 0;
    int components = 0;
    unsigned char* rgb = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &components, 3);
    if (!rgb)
        return 0;
    int loaded = 0;
    if (width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide && bitmap->Init(width, height))
    {
        // Without a display object the mask becomes 0, and every mask except 0x7FFF selects 565.
        if (pixelFormat == KJPG_DISPLAY_FORMAT)
            pixelFormat = g_pDirectDraw ? g_pDirectDraw->GetRGBBitMask16() : 0;
        unsigned short (*pack)(const unsigned char*) = pixelFormat == kFormat555 ? Pack555 : Pack565;
        unsigned short* out = static_cast<unsigned short*>(bitmap->GetBitmap());
        const unsigned long count = static_cast<unsigned long>(width) * height;
        for (unsigned long i = 0; i < count; ++i)
            out[i] = pack(rgb + i * 3);
        loaded = 1;
    }
    stbi_image_free(rgb);
    return loaded;
}
