#pragma once

#include <cstddef>
#include <cstdint>

// The binary interface of mpglib.dll, the outside MPEG audio decoder that KMpgMusic loads from the
// game folder, shared by the engine and the stand-in: three entry points over a context of the
// caller's, at whose head the decoder leaves the facts of the frame it found.
typedef int (*MpgDecodeInit)(void* context);
typedef int (*MpgDecodeHead)(void* context, const unsigned char* p);
typedef int (*MpgDecodeData)(void* context, const unsigned char* frame, unsigned char* out);

constexpr char kMpgDecodeInit[] = "mp3_decode_init";
constexpr char kMpgDecodeHead[] = "mp3_decode_head";
constexpr char kMpgDecodeData[] = "mp3_decode_data";

// Bytes of the context the caller hands over.
constexpr size_t MPGLIB_CONTEXT_BYTES = 18264;
// One frame's output at the most: 1152 samples of two 16-bit channels.
constexpr size_t MPGLIB_MAX_FRAME_OUTPUT = 4608;

// The head of the context after mp3_decode_head found a frame, 32-bit integers.
struct MpgFrameFacts
{
    int32_t frameBytes;   // the frame's length without its 4-byte header
    int32_t unused[16];
    int32_t sampleRate;
    int32_t channels;
    int32_t unused2[3];
};
static_assert(offsetof(MpgFrameFacts, frameBytes) == 0, "frame length at offset 0");
static_assert(offsetof(MpgFrameFacts, sampleRate) == 68, "sample rate at offset 68");
static_assert(offsetof(MpgFrameFacts, channels) == 72, "channel count at offset 72");
