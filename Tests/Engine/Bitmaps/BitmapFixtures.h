#pragma once

#include <cstdint>
#include <string>

#include "KDirectDraw.h"

// Little-endian bytes of the bitmap files, put together by the tests.
inline std::string Le32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string Le16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string BitmapHeader(const char* id, int32_t width, int32_t height, int32_t extra)
{
    return std::string(id, 4) + Le32(width) + Le32(height) + Le32(extra);
}

// A file that takes no bytes: Wine shows the build machine's root as drive Z:, and its /dev/full
// opens but refuses every write. Writes larger than the stream's buffer fail at once.
const char kFullDevice[] = "Z:\\dev\\full";

// A display object that was never initialised, given the pixel format of one kind of display.
struct Display
{
    Display(unsigned long bitCount, unsigned long colourMask) { device.SetPixelFormat(bitCount, colourMask); }
    ~Display() { g_RGB = &g_RGB565; }
    KDirectDraw device;
};
