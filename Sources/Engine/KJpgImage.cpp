/*
 * Decodes a JPEG file into one block that holds the picture's size and its 16-bit pixels.
 * get_jpg_image settles the pixel format, ReadJpegFile loads the file and checks its markers, and
 * Decode builds the image; the file data is freed whether or not decoding worked. The image
 * belongs to the caller, who returns it through release_image.
 */
#include "KJpgImage.h"

#include <cstring>

#include "KDirectDraw.h"
#include "KMemBase.h"
#include "KPakFile.h"

// Only this file decodes JPEG; its stb_image functions stay private to it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace
{
const unsigned long kMinFileSize = 4;
const unsigned long kMaxFileSize = 0x4000000;
const unsigned long kPadding     = 16;   // zeros behind the data, for a decoder that reads ahead
const int           kMaxSide     = 8192;
const unsigned long kMaxPixelBytes = 0xFFFFFF8;

enum KPixelFormat
{
    PIXEL_555,
    PIXEL_565,
};

KPixelFormat FormatOf(unsigned int mask)
{
    // This mask asks for the display's own format; without a display object the result is 565.
    if (mask == 0xFFFFFFFF)
        return g_pDirectDraw && g_pDirectDraw->GetRGBBitMask16() == 0x7FFF ? PIXEL_555 : PIXEL_565;
    return mask == 0x7FFF ? PIXEL_555 : PIXEL_565;
}

// Mid grey, 128,128,128, becomes 0x4210 in 555 and 0x8410 in 565, where green has a sixth bit.
uint16_t Pixel(const unsigned char* rgb, KPixelFormat format)
{
    if (format == PIXEL_555)
        return static_cast<uint16_t>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
    return static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
}

// The whole file with the padding, or null. It must start with the start-of-image marker and end
// with the end-of-image one: the decoder would fill a cut-off picture with grey instead of failing.
unsigned char* ReadJpegFile(const char* name, unsigned long& size)
{
    KPakFile file;
    if (!file.Open(name))
        return nullptr;
    size = file.Size();
    if (size < kMinFileSize || size > kMaxFileSize)
        return nullptr;
    unsigned char* data = static_cast<unsigned char*>(g_MemAlloc(size + kPadding));
    if (!data)
        return nullptr;
    memset(data + size, 0, kPadding);
    // At least four bytes are present, so the two markers cannot overlap. The end marker must be
    // the very last two bytes: a file with data after it is refused.
    if (file.Read(data, size) != size || data[0] != 0xFF || data[1] != 0xD8 || data[size - 2] != 0xFF ||
        data[size - 1] != 0xD9)
    {
        g_MemFree(data);
        return nullptr;
    }
    return data;
}

ZNTImageContent* Decode(const unsigned char* data, unsigned long size, KPixelFormat format)
{
    int width = 0;
    int height = 0;
    int components = 0;
    const int length = static_cast<int>(size);
    // Only the header is parsed here, so a picture with sides out of range is refused before the
    // cost of a full decode.
    if (!stbi_info_from_memory(data, length, &width, &height, &components) || width < 1 || width > kMaxSide ||
        height < 1 || height > kMaxSide)
        return nullptr;
    // The largest sides give 8192 x 8192 x 2 = 134217728 bytes, which fits in 32 bits. A 1 x 1
    // picture needs 2 bytes and is refused.
    const unsigned long pixelBytes = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 2;
    if (pixelBytes < 4 || pixelBytes > kMaxPixelBytes)
        return nullptr;

    int decodedWidth = 0;
    int decodedHeight = 0;
    unsigned char* rgb = stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &components, 3);
    ZNTImageContent* image = nullptr;
    // The block is sized from the header's dimensions, so the decoded picture must have the same
    // ones or the copy would run past a buffer.
    if (rgb && decodedWidth == width && decodedHeight == height)
        image = static_cast<ZNTImageContent*>(g_MemAlloc(offsetof(ZNTImageContent, Data) + pixelBytes));
    if (image)
    {
        image->nWidth = width;
        image->nHeight = height;
        const unsigned long count = pixelBytes / 2;
        for (unsigned long i = 0; i < count; ++i)
            image->Data[i] = Pixel(rgb + 3 * i, format);
    }
    // Also reached with null after a failed decode, which stb_image passes on to free.
    stbi_image_free(rgb);
    return image;
}
}

ZNTImageContent* get_jpg_image(const char* name, unsigned int mask)
{
    if (!name || !name[0])
        return nullptr;
    const KPixelFormat format = FormatOf(mask);
    unsigned long size = 0;
    unsigned char* data = ReadJpegFile(name, size);
    if (!data)
        return nullptr;
    ZNTImageContent* image = Decode(data, size, format);
    g_MemFree(data);
    return image;
}

void release_image(ZNTImageContent* image)
{
    if (image)
        g_MemFree(image);
}
