#pragma once

#include <cstddef>
#include <cstdint>

// The binary interface of mp4lib.dll, the outside video decoder that KMp4Video loads from the game
// folder, shared by the engine and the stand-in: one entry point, "decore" (handle, operation,
// record, reserved), 0 on success. Each handle has its own decoder, made by the start operation for
// one picture size and output format and released by the end operation.
typedef int (*Mp4Decore)(unsigned long handle, unsigned long operation, void* record, void* reserved);

constexpr char kMp4Decore[] = "decore";

enum Mp4Operation : unsigned long
{
    MP4_FRAME = 0,
    MP4_START = 0x8000,
    MP4_END   = 0x10000,
};

enum Mp4Result
{
    MP4_OK           = 0,
    MP4_BAD_ARGUMENT = 1,
    MP4_BAD_FORMAT   = 2,
};

enum Mp4OutputFormat
{
    MP4_OUTPUT_555 = 4,
    MP4_OUTPUT_565 = 5,
};

// The record of the start operation.
struct Mp4StartRecord
{
    int32_t width;
    int32_t height;
    int32_t reserved;
    int32_t format;   // MP4_OUTPUT_555 or MP4_OUTPUT_565
};
static_assert(sizeof(Mp4StartRecord) == 16, "start record layout");

// The record of the frame operation.
struct Mp4FrameRecord
{
    void*       output;   // width x height 16-bit pixels, top row first
    const void* input;
    int32_t     length;
    int32_t     render;   // 0: decode only, the output stays as it was
};
static_assert(offsetof(Mp4FrameRecord, length) == 2 * sizeof(void*), "frame record layout");
