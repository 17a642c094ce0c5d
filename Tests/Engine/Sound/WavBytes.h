#pragma once

#include <cstdint>
#include <string>

// Small WAVE files made byte by byte, for the shapes that no tool writes: lying sizes, cut files,
// foreign chunks.
namespace wav
{
inline std::string U16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string U32(uint32_t value)
{
    return U16(value & 0xFFFF) + U16(value >> 16);
}

inline std::string Chunk(const std::string& id, const std::string& body)
{
    return id + U32(static_cast<uint32_t>(body.size())) + body;
}

// The 16 bytes every format chunk starts with.
inline std::string Format(unsigned tag, unsigned channels, uint32_t rate, uint32_t average, unsigned align,
                          unsigned bits)
{
    return U16(tag) + U16(channels) + U32(rate) + U32(average) + U16(align) + U16(bits);
}

inline std::string Pcm16Stereo(uint32_t rate = 22050)
{
    return Format(1, 2, rate, rate * 4, 4, 16);
}

// The standard stereo IMA-ADPCM format chunk body: 20 bytes with the samples per block.
inline std::string ImaStereo(uint32_t rate, uint32_t average, unsigned align)
{
    return Format(17, 2, rate, average, align, 4) + U16(2) + U16(align - 7);
}

inline std::string Riff(const std::string& chunks)
{
    return "RIFF" + U32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A whole file: the format chunk, the chunks between, and the data chunk.
inline std::string File(const std::string& format, const std::string& between, const std::string& data)
{
    return Riff(Chunk("fmt ", format) + between + Chunk("data", data));
}
}
