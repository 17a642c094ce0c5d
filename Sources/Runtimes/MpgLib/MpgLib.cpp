// The decoder context is the caller's 18264 bytes: the current frame's facts at the offsets the
// caller reads, then the engine decoder itself, built in place by mp3_decode_init.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "KMpaDecoder.h"
#include "MpgLibRecords.h"

namespace
{
struct MpgContext
{
    MpgFrameFacts facts;
    KMpaDecoder   decoder;
};

static_assert(offsetof(MpgContext, facts) == 0, "the frame's facts head the context");
static_assert(sizeof(MpgContext) <= MPGLIB_CONTEXT_BYTES, "the decoder fits the caller's context");

// The frame that starts at p, when its header is one this decoder takes. A free-format frame's end
// cannot be found from one pointer, so those are refused.
int ReadHeader(MpgContext* ctx, const unsigned char* p, KMpaHeader* header)
{
    if (!ctx || !p || !header->Parse(p) || header->IsFreeFormat())
        return 0;
    ctx->facts.frameBytes = static_cast<int32_t>(header->FrameBytes(0) - 4);
    ctx->facts.sampleRate = header->SampleRate();
    ctx->facts.channels = header->Channels();
    return 1;
}
}

extern "C" __declspec(dllexport) int mp3_decode_init(void* context)
{
    if (!context)
        return 0;
    MpgContext* ctx = new (context) MpgContext();
    return ctx != nullptr;
}

extern "C" __declspec(dllexport) int mp3_decode_head(void* context, const unsigned char* p)
{
    KMpaHeader header;
    return ReadHeader(static_cast<MpgContext*>(context), p, &header);
}

// Decodes the whole frame at frame, header included, into out, which holds one frame's output
// (at most 4608 bytes); returns the bytes written, 0 when frame holds no frame.
extern "C" __declspec(dllexport) int mp3_decode_data(void* context, const unsigned char* frame, unsigned char* out)
{
    MpgContext* ctx = static_cast<MpgContext*>(context);
    KMpaHeader header;
    if (!out || !ReadHeader(ctx, frame, &header))
        return 0;
    KMpaFrameInfo info;
    ctx->decoder.Decode(frame, ctx->facts.frameBytes + 4, reinterpret_cast<short*>(out), KMpaDecoder::MAX_PCM_VALUES, &info);
    return info.samples * info.channels * 2;
}

static_assert(std::is_same<decltype(&mp3_decode_init), MpgDecodeInit>::value, "mp3_decode_init as the engine calls it");
static_assert(std::is_same<decltype(&mp3_decode_head), MpgDecodeHead>::value, "mp3_decode_head as the engine calls it");
static_assert(std::is_same<decltype(&mp3_decode_data), MpgDecodeData>::value, "mp3_decode_data as the engine calls it");
