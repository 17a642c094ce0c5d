#pragma once

#include <cstdint>

#include "KMemBase.h"

// The 16-byte header that starts the "BM08" and "BM16" files; little-endian.
struct KBitmapFileHeader
{
    char    Id[4];    // "BM08" or "BM16"
    int32_t Width;
    int32_t Height;
    int32_t Extra;    // BM08: the colour count; BM16: the pixel-format mask of the writer's display
};
static_assert(sizeof(KBitmapFileHeader) == 16, "bitmap file header layout");

// Bytes of a width x height picture of bytesPerPixel-byte pixels, or 0 when no buffer of that size
// can exist: a zero or negative side, or more than the memory manager hands out.
inline unsigned long g_BitmapBytes(int width, int height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel;
    return bytes > KMEM_MAX_ALLOC ? 0 : static_cast<unsigned long>(bytes);
}
