#pragma once

#include <cstddef>
#include <cstdint>

#include "EngineApi.h"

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

inline constexpr unsigned char SPR_MAGIC[4] = {'S', 'P', 'R', 0};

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

// The limits of the format.
enum
{
    SPR_MAX_SIDE   = 4096,   // sprite box and frame width and height, 1 to this
    SPR_MAX_FRAMES = 4096,
    SPR_MAX_COLORS = 256,
};

// The format's validity rules, the one check of every reader that must not trust its file: a file
// that breaks a rule is refused as a whole.
// The header alone: the four magic bytes, and width, height, frame count and colour count in range.
ENGINE_API int g_SprCheckHead(const SPRHEAD* head);
// Where the frame data starts: after the header, the palette and the frame table.
ENGINE_API unsigned long g_SprFrameDataStart(const SPRHEAD* head);
// One frame record of length bytes: at least 8 bytes, width and height in range, and runs that cover
// exactly its width x height pixels with indices below colors and end at its last byte.
ENGINE_API int g_SprCheckFrame(const void* frame, unsigned long length, int colors);
// A whole file image of size bytes: the header, then every frame of the table inside the frame data
// and valid.
ENGINE_API int g_SprCheckFile(const void* data, unsigned long size);
