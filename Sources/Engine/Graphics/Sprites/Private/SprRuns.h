#pragma once

#include <cstdint>

#include "WinRect.h"

// The 8-byte head of an SPR frame record made by the encoders: the rectangle's size and its place.
inline unsigned char* g_WriteFrameHead(unsigned char* out, const RECT& rect)
{
    const long values[4] = {rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top};
    for (long value : values)
    {
        *out++ = static_cast<unsigned char>(value & 0xFF);
        *out++ = static_cast<unsigned char>((value >> 8) & 0xFF);
    }
    return out;
}

// The longest record of a width x height frame: each pixel a run of its own costs at most 3 bytes.
inline uint64_t g_FrameRecordBound(int width, int height)
{
    return 8 + 3 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}
