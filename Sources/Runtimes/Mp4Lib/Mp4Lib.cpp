// decore (handle, operation, record, reserved): 0 on success. Each handle has its own decoder, made
// by the start operation for one picture size and output format and released by the end operation.
// A frame is a baseline or progressive JPEG picture, or an uncompressed 16-bit bitmap of exactly the
// picture's size (5-5-5 pixels, the bottom row first, rows padded to four bytes, as in AVI files);
// anything else is refused. The output is width x height 16-bit pixels, top row first.
#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <type_traits>

#include "JpegDecoder.h"

#include "Mp4LibRecords.h"

namespace
{
const int32_t kMaxSide = 4096;

struct Decoder
{
    int width;
    int height;
    int format;
};

std::mutex                        s_Lock;
std::map<unsigned long, Decoder>  s_Decoders;

unsigned long RawStride(const Decoder& decoder)
{
    return (static_cast<unsigned long>(decoder.width) * 2 + 3) & ~3ul;
}

bool IsJpeg(const unsigned char* bytes, int32_t length)
{
    return length >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

bool IsRaw(const Decoder& decoder, int32_t length)
{
    return static_cast<unsigned long>(length) == RawStride(decoder) * decoder.height;
}

// Through the engine's own JPEG decoder, which refuses damaged pictures.
int DecodeJpeg(const Decoder& decoder, const unsigned char* bytes, int32_t length, uint16_t* out)
{
    int width = 0, height = 0;
    unsigned char* rgb = g_DecodeJpgRgb(bytes, static_cast<unsigned long>(length), width, height);
    if (!rgb)
        return MP4_BAD_FORMAT;
    int result = MP4_BAD_FORMAT;
    if (width == decoder.width && height == decoder.height)
    {
        const size_t count = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < count; ++i)
            out[i] = g_JpgPixel(rgb + i * 3, decoder.format == MP4_OUTPUT_555);
        result = MP4_OK;
    }
    g_FreeJpgRgb(rgb);
    return result;
}

void DecodeRaw(const Decoder& decoder, const unsigned char* bytes, uint16_t* out)
{
    const unsigned long stride = RawStride(decoder);
    for (int y = 0; y < decoder.height; ++y)
    {
        const unsigned char* row = bytes + stride * (decoder.height - 1 - y);
        uint16_t* line = out + static_cast<size_t>(y) * decoder.width;
        for (int x = 0; x < decoder.width; ++x)
        {
            const unsigned p = row[x * 2] | (row[x * 2 + 1] << 8);
            const unsigned green = (p >> 5) & 31;
            line[x] = decoder.format == MP4_OUTPUT_555
                          ? static_cast<uint16_t>(p & 0x7FFF)
                          : static_cast<uint16_t>((p & 0x7C00) << 1 | ((green << 1) | (green >> 4)) << 5 | (p & 31));
        }
    }
}

int Start(unsigned long handle, const Mp4StartRecord* record)
{
    if (!record || record->width <= 0 || record->height <= 0 || record->width > kMaxSide ||
        record->height > kMaxSide || (record->format != MP4_OUTPUT_555 && record->format != MP4_OUTPUT_565))
        return MP4_BAD_ARGUMENT;
    std::lock_guard<std::mutex> hold(s_Lock);
    s_Decoders[handle] = Decoder{record->width, record->height, record->format};
    return MP4_OK;
}

// A frame of no bytes repeats the picture: the output is left as it is.
int Frame(unsigned long handle, const Mp4FrameRecord* record)
{
    Decoder decoder;
    {
        std::lock_guard<std::mutex> hold(s_Lock);
        const auto found = s_Decoders.find(handle);
        if (found == s_Decoders.end())
            return MP4_BAD_ARGUMENT;
        decoder = found->second;
    }
    if (!record || record->length < 0 || (record->length > 0 && !record->input) || (record->render && !record->output))
        return MP4_BAD_ARGUMENT;
    if (record->length == 0)
        return MP4_OK;
    const unsigned char* bytes = static_cast<const unsigned char*>(record->input);
    uint16_t* out = static_cast<uint16_t*>(record->output);
    if (IsJpeg(bytes, record->length))
        return record->render ? DecodeJpeg(decoder, bytes, record->length, out) : MP4_OK;
    if (IsRaw(decoder, record->length))
    {
        if (record->render)
            DecodeRaw(decoder, bytes, out);
        return MP4_OK;
    }
    return MP4_BAD_FORMAT;
}

int End(unsigned long handle)
{
    std::lock_guard<std::mutex> hold(s_Lock);
    return s_Decoders.erase(handle) ? MP4_OK : MP4_BAD_ARGUMENT;
}
}

extern "C" __declspec(dllexport) int decore(unsigned long handle, unsigned long operation, void* record, void*)
{
    switch (operation)
    {
    case MP4_START:
        return Start(handle, static_cast<const Mp4StartRecord*>(record));
    case MP4_FRAME:
        return Frame(handle, static_cast<const Mp4FrameRecord*>(record));
    case MP4_END:
        return End(handle);
    default:
        return MP4_BAD_ARGUMENT;
    }
}
static_assert(std::is_same<decltype(&decore), Mp4Decore>::value, "decore as the engine calls it");
