#pragma once

#include <cstdint>
#include <cstring>

#include "KMemClass.h"
#include "MemoryFunctions.h"
#if defined(_WIN32)
#include "KPakFile.h"
#endif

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

// The buffer of a width x height picture; freed, and null, when no buffer of that size can exist.
inline void* g_AllocBitmap(KMemClass& buffer, int width, int height, int bytesPerPixel)
{
    const unsigned long bytes = g_BitmapBytes(width, height, bytesPerPixel);
    if (!bytes)
    {
        buffer.Free();
        return nullptr;
    }
    return buffer.Alloc(bytes);
}

#if defined(_WIN32)
// Opens the file and reads its header; 0 when it cannot, or the header is not of the given id.
inline int g_ReadBitmapHeader(KPakFile& file, const char* fileName, const char* id, KBitmapFileHeader& header)
{
    return fileName && file.Open(fileName) && file.Read(&header, sizeof(header)) == sizeof(header) &&
           memcmp(header.Id, id, sizeof(header.Id)) == 0;
}
#endif
