/*
 * Decodes one stereo block of IMA ADPCM into interleaved 16-bit samples. Each channel takes its
 * predictor and step index from its own 4-byte header; every 4-bit code then moves the predictor
 * and picks the next step. A channel's codes must therefore be decoded in order, but no state
 * passes between blocks.
 */
#include "ImaAdpcm.h"

#include <array>

namespace
{
constexpr int kMaxStepIndex = 88;

const short kStepTable[kMaxStepIndex + 1] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The step index after each nibble magnitude, for every index: the clamp is paid once, at compile time.
using NextIndexTable = std::array<std::array<unsigned char, 8>, kMaxStepIndex + 1>;

constexpr NextIndexTable MakeNextIndexTable()
{
    constexpr int kIndexMove[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    NextIndexTable table{};
    for (int index = 0; index <= kMaxStepIndex; ++index)
        for (int n = 0; n < 8; ++n)
        {
            // Both ends are clamped: index 0 with magnitude 0 stays 0, and 85 with magnitude 7
            // gives 93, cut to 88.
            int next = index + kIndexMove[n];
            table[index][n] = static_cast<unsigned char>(next < 0 ? 0 : next > kMaxStepIndex ? kMaxStepIndex : next);
        }
    return table;
}

constexpr NextIndexTable kNextIndex = MakeNextIndexTable();

struct ImaChannel
{
    int predictor;
    int index;

    // Bits 4, 2 and 1 add the step, its half and its quarter to a base of an eighth, each cut to a
    // whole number. At index 0 the step is 7, so nibble 7 adds 0 + 7 + 3 + 1 = 11 and nibble 15
    // subtracts 11; both move the index to 8.
    short Decode(unsigned nibble)
    {
        const int step = kStepTable[index];
        int difference = step >> 3;
        if (nibble & 4)
            difference += step;
        if (nibble & 2)
            difference += step >> 1;
        if (nibble & 1)
            difference += step >> 2;
        predictor += (nibble & 8) ? -difference : difference;
        predictor = predictor < -32768 ? -32768 : predictor > 32767 ? 32767 : predictor;
        index = kNextIndex[index][nibble & 7];
        return static_cast<short>(predictor);
    }
};

ImaChannel ReadHeader(const unsigned char* header)
{
    ImaChannel channel;
    channel.predictor = static_cast<short>(header[0] | (header[1] << 8));
    // An index past the table becomes 0, so that kStepTable and kNextIndex are read in range.
    channel.index = header[2] > kMaxStepIndex ? 0 : header[2];
    return channel;
}
}

// A blockAlign of 24 leaves two groups after the headers: 1 + 2 * 8 = 17 pairs, so out needs 34
// shorts. A remainder shorter than 8 bytes is skipped.
void g_ImaAdpcmDecodeStereoBlock(const unsigned char* block, unsigned long blockAlign, short* out)
{
    ImaChannel channels[2] = {ReadHeader(block), ReadHeader(block + 4)};
    out[0] = static_cast<short>(channels[0].predictor);
    out[1] = static_cast<short>(channels[1].predictor);
    out += 2;

    // Each pass takes one 4-byte group of each channel: 8 sample pairs.
    for (const unsigned char* group = block + 8; group + 8 <= block + blockAlign; group += 8)
    {
        for (int c = 0; c < 2; ++c)
        {
            const unsigned char* bytes = group + 4 * c;
            for (int i = 0; i < 4; ++i)
            {
                // The low nibble comes first; byte 1 of channel 1 fills out[5] and out[7].
                out[(2 * i) * 2 + c]     = channels[c].Decode(bytes[i] & 0x0F);
                out[(2 * i + 1) * 2 + c] = channels[c].Decode(bytes[i] >> 4);
            }
        }
        out += 16;
    }
}
