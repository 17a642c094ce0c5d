/*
 * Reads a JPEG file into the object's buffer, decodes it to three bytes a pixel and packs those
 * into the caller's bitmap as 16-bit pixels.
 */
#include "KJpgFile.h"

#include "JpgDecode.h"
#include "KBitmap16.h"

int KJpgFile::Load(const char* name, KBitmap16* bitmap, unsigned long pixelFormat)
{
    unsigned long size = 0;
    if (!bitmap || !g_ReadJpgFile(name, m_Buffer, size))
        return 0;
    int width = 0;
    int height = 0;
    unsigned char* rgb = g_DecodeJpgRgb(static_cast<const unsigned char*>(m_Buffer.GetMemPtr()), size, width, height);
    if (!rgb)
        return 0;
    int loaded = 0;
    if (bitmap->Init(width, height))
    {
        const bool is555 = g_JpgMaskIs555(pixelFormat);
        unsigned short* out = static_cast<unsigned short*>(bitmap->GetBitmap());
        const unsigned long count = static_cast<unsigned long>(width) * height;
        for (unsigned long i = 0; i < count; ++i)
            out[i] = g_JpgPixel(rgb + i * 3, is555);
        loaded = 1;
    }
    // Reached whether or not Init worked, so the decoded picture is released on both paths.
    g_FreeJpgRgb(rgb);
    return loaded;
}
