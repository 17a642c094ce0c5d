#pragma once

#include <cstddef>
#include <cstdint>

// The records of the SPR sprite file: header, palette (3 bytes a colour), frame table, frames;
// little-endian.
struct SPRHEAD
{
    unsigned char Comment[4];   // "SPR" and a NUL byte
    uint16_t      Width;
    uint16_t      Height;
    uint16_t      CenterX;
    uint16_t      CenterY;
    uint16_t      Frames;
    uint16_t      Colors;
    uint16_t      Directions;
    uint16_t      Interval;
    uint16_t      Reserved[6];  // loaders keep their bookkeeping here in the copies they hand out
};
static_assert(sizeof(SPRHEAD) == 32, "SPR header layout");

// One entry of the frame table; offsets count from the start of the frame data.
struct SPROFFS
{
    uint32_t Offset;
    uint32_t Length;
};
static_assert(sizeof(SPROFFS) == 8, "SPR frame table layout");

struct SPRFRAME
{
    uint16_t      Width;
    uint16_t      Height;
    uint16_t      OffsetX;
    uint16_t      OffsetY;
    unsigned char Sprite[1];    // the runs
};
static_assert(offsetof(SPRFRAME, Sprite) == 8, "SPR frame layout");
