#pragma once

#include "EngineApi.h"

// IMA-ADPCM in the WAVE block layout: per channel a 4-byte header (first sample, step index, spare),
// then 4-byte groups of 8 samples per channel in turn, low nibble first. Plain C++ over memory.

// Bytes of 16-bit interleaved output that one stereo block of blockAlign bytes decodes to:
// (blockAlign - 7) samples per channel.
constexpr unsigned long g_ImaAdpcmStereoBlockOutput(unsigned long blockAlign)
{
    return blockAlign * 4 - 28;
}

// 1 when a stereo block of that size holds whole groups for both channels.
constexpr int g_ImaAdpcmStereoBlockAlignValid(unsigned long blockAlign)
{
    return blockAlign >= 8 && blockAlign % 8 == 0;
}

// Decodes one stereo block of blockAlign bytes (a valid size) into
// g_ImaAdpcmStereoBlockOutput(blockAlign) bytes of samples at out, left and right interleaved.
ENGINE_API void g_ImaAdpcmDecodeStereoBlock(const unsigned char* block, unsigned long blockAlign, short* out);
