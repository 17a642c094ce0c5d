// A plain Layer I encoder for test files:
//   MpaLayer1Maker IN.raw OUT.mp1 RATE CHANNELS KBITS [BOUND]
// IN.raw holds signed 16-bit little-endian samples, interleaved when stereo. RATE 32000, 44100 or
// 48000 makes MPEG-1, 16000, 22050 or 24000 MPEG-2. BOUND 4, 8, 12 or 16 makes joint stereo, the
// subbands from BOUND up sharing one sample for both channels.
// Analysis filter bank, one scale factor per subband, bits handed out greedily to the loudest
// subbands; no psychoacoustic model: the files only have to be valid and sound like their input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KMpaSynthesis.h"

namespace
{
const double kPi = 3.14159265358979323846;

// Packs values most significant bit first. m_bit is the next free bit position in the last byte,
// and 0 means that byte is full or none exists yet, so Put appends a zero byte before writing.
class BitWriter
{
public:
    void Put(unsigned value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
        {
            if (m_bit == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1)
                m_bytes.back() |= static_cast<unsigned char>(0x80 >> m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    std::vector<unsigned char>& Bytes() { return m_bytes; }
    // Subtracts the unused bits of the last byte: after 12 bits there are two bytes and m_bit is
    // 4, so 16 - 4 = 12.
    size_t BitCount() const { return m_bytes.size() * 8 - (m_bit ? 8 - m_bit : 0); }

private:
    std::vector<unsigned char> m_bytes;
    int m_bit = 0;
};

// The analysis filter bank: 32 new samples in, one sample for each of the 32 subbands out.
class Analysis
{
public:
    Analysis()
    {
        // The standard's analysis window is its synthesis window divided by 32, so the decoder's
        // table serves here too.
        for (int i = 0; i < 512; ++i)
            m_c[i] = KMpaSynthesis::Window(i) / 32.0;
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 64; ++k)
                m_m[i][k] = std::cos((2 * i + 1) * (k - 16) * kPi / 64);
    }

    // Each call depends on the 480 samples kept from earlier calls, so a channel needs its own
    // Analysis and its blocks must arrive in time order.
    void Run(const double* in, double* subbands)
    {
        std::memmove(m_x + 32, m_x, 480 * sizeof(double));
        // The history runs newest first: in[31] lands in m_x[0] and in[0] in m_x[31].
        for (int i = 0; i < 32; ++i)
            m_x[31 - i] = in[i];
        double y[64];
        // Folds the 512 windowed samples into 64 sums, which the cosine matrix then turns into the
        // 32 subband values.
        for (int i = 0; i < 64; ++i)
        {
            y[i] = 0;
            for (int j = 0; j < 8; ++j)
                y[i] += m_c[i + 64 * j] * m_x[i + 64 * j];
        }
        for (int i = 0; i < 32; ++i)
        {
            subbands[i] = 0;
            for (int k = 0; k < 64; ++k)
                subbands[i] += m_m[i][k] * y[k];
        }
    }

private:
    double m_x[512] = {};
    double m_c[512];
    double m_m[32][64];
};

// Index 0 gives 2.0, 3 gives 1.0 and 6 gives 0.5: a higher index is a smaller factor, about 2 dB
// per step.
double ScaleValue(int index)
{
    return std::pow(2.0, 1.0 - index / 3.0);
}

// The smallest scale factor that still covers the peak.
int ChooseScale(double peak)
{
    // Starts at the smallest factor and moves up. A peak of 0.9 stops at index 3 (1.0), since
    // index 4 is only about 0.79; silence stays at 62.
    int index = 62;
    while (index > 0 && ScaleValue(index) < peak)
        --index;
    return index;
}

unsigned Quantise(double x, int bits)
{
    const int levels = (1 << bits) - 1;
    long code = std::lround((x * levels + (levels - 1)) / 2.0);
    if (code < 0)
        code = 0;
    if (code > levels - 1)
        code = levels - 1;
    return static_cast<unsigned>(code);
}

// The row is the MPEG version and the column is the index written into the frame header, so the
// order of the entries matters.
const int kRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};
const int kBitRates[2][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                              {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}};
}

int main(int argc, char** argv)
{
    if (argc < 6)
    {
        fprintf(stderr, "usage: MpaLayer1Maker IN.raw OUT.mp1 RATE CHANNELS KBITS [BOUND]\n");
        return 2;
    }
    const int rate = atoi(argv[3]), channels = atoi(argv[4]), kbits = atoi(argv[5]);
    // The default 32 lies past the last subband, so the tests for s >= bound then never hold.
    const int bound = argc > 6 ? atoi(argv[6]) : 32;
    int version = -1, rateIndex = -1, bitIndex = -1;
    for (int v = 0; v < 2; ++v)
        for (int r = 0; r < 3; ++r)
            if (kRates[v][r] == rate)
                version = v, rateIndex = r;
    if (version >= 0)
        for (int b = 1; b < 15; ++b)
            if (kBitRates[version][b] == kbits)
                bitIndex = b;
    const int joint = channels == 2 && bound < 32;
    // An unknown rate leaves version at -1, which skips the bit rate search, so the bitIndex test
    // catches both errors.
    if (bitIndex < 0 || (channels != 1 && channels != 2) || (joint && (bound < 4 || bound > 16 || bound % 4)))
    {
        fprintf(stderr, "MpaLayer1Maker: unsupported rate, channels, bit rate or bound\n");
        return 2;
    }

    FILE* in = fopen(argv[1], "rb");
    if (!in)
    {
        perror(argv[1]);
        return 1;
    }
    std::vector<short> pcm;
    short buffer[4096];
    size_t got;
    while ((got = fread(buffer, sizeof(short), 4096, in)) > 0)
        pcm.insert(pcm.end(), buffer, buffer + got);
    fclose(in);

    Analysis analysis[2];
    BitWriter out;
    // A frame takes 384 samples per channel (12 slots of 32); a remainder is dropped, so 1000 mono
    // samples give 2 frames.
    const size_t frames = pcm.size() / channels / 384;
    long padAccumulator = 0;
    for (size_t f = 0; f < frames; ++f)
    {
        // Subband samples of the frame: 12 slots of 32 subbands per channel.
        double sb[2][12][32];
        for (int ch = 0; ch < channels; ++ch)
            for (int slot = 0; slot < 12; ++slot)
            {
                double in32[32];
                for (int i = 0; i < 32; ++i)
                    in32[i] = pcm[((f * 384) + slot * 32 + i) * channels + ch] / 32768.0;
                analysis[ch].Run(in32, sb[ch][slot]);
            }
        int scale[2][32];
        for (int ch = 0; ch < channels; ++ch)
            for (int s = 0; s < 32; ++s)
            {
                double peak = 0;
                for (int slot = 0; slot < 12; ++slot)
                    peak = std::fmax(peak, std::fabs(sb[ch][slot][s]));
                scale[ch][s] = ChooseScale(peak);
            }

        // Shared subbands carry the mean of both channels; each channel keeps its own factor.
        if (joint)
            for (int slot = 0; slot < 12; ++slot)
                for (int s = bound; s < 32; ++s)
                    sb[0][slot][s] = (sb[0][slot][s] + sb[1][slot][s]) / 2;

        // Frame length in 4-byte slots, times the rate. At 44100 Hz and 128 kbit/s this is
        // 1536000, or 34 slots with 36600 left over. The remainder accumulates: the first frame
        // has 34 slots, the second reaches 73200 and gets a padding slot, keeping the average bit
        // rate exact.
        const long slotsTimes = 12L * kbits * 1000;
        int padding = 0;
        padAccumulator += slotsTimes % rate;
        if (padAccumulator >= rate)
        {
            padAccumulator -= rate;
            padding = 1;
        }
        const long frameBits = (slotsTimes / rate + padding) * 32;
        const int shared = joint ? 32 - bound : 0;
        // Takes off the 32-bit header and the 4-bit allocation fields, of which a shared subband
        // has only one. Unpadded stereo in the example above leaves 1088 - 32 - 256 = 800 bits.
        long budget = frameBits - 32 - 4 * (32 * channels - shared);

        // Greedy allocation: the subband whose quantisation noise would be loudest gets the next bits.
        int bits[2][32] = {};
        for (;;)
        {
            int bestCh = -1, bestSb = -1;
            double bestLevel = -1e9;
            for (int ch = 0; ch < channels; ++ch)
                for (int s = 0; s < 32; ++s)
                {
                    // A shared subband is allocated once, through channel 0.
                    if (ch == 1 && s >= bound)
                        continue;
                    const int nb = bits[ch][s];
                    // 15 bits is the most a sample may have, and factors from index 60 on count as
                    // silence.
                    if (nb == 15 || scale[ch][s] >= 60)
                        continue;
                    const int users = s >= bound ? 2 : 1;
                    // There is no 1-bit allocation, so the first grant is 2 bits for each of 12
                    // samples plus a 6-bit scale factor per channel using it: 30 bits, or 36 when
                    // shared. Each later bit costs 12. The deduction below must use the same
                    // formula.
                    const long cost = nb == 0 ? 12 * 2 + 6 * users : 12;
                    if (cost > budget)
                        continue;
                    // Scale factor level in dB, less about 6 dB for each bit already granted.
                    const double level = (20 - scale[ch][s] * 2.0) - 6.02 * nb;
                    if (level > bestLevel)
                        bestLevel = level, bestCh = ch, bestSb = s;
                }
            if (bestCh < 0)
                break;
            int& nb = bits[bestCh][bestSb];
            budget -= nb == 0 ? 12 * 2 + 6 * (bestSb >= bound ? 2 : 1) : 12;
            nb = nb == 0 ? 2 : nb + 1;
        }
        // Copied so that the scale factor loop below also writes channel 1's factor for shared
        // subbands.
        if (joint)
            for (int s = bound; s < 32; ++s)
                bits[1][s] = bits[0][s];

        const size_t frameStart = out.BitCount();
        const int mode = channels == 1 ? 3 : joint ? 1 : 0;
        out.Put(0xFFF, 12);
        out.Put(version == 0 ? 1 : 0, 1);
        out.Put(3, 2);   // Layer I
        out.Put(1, 1);   // no check word
        out.Put(bitIndex, 4);
        out.Put(rateIndex, 2);
        out.Put(padding, 1);
        out.Put(0, 1);
        out.Put(mode, 2);
        // The bound is coded in steps of four: 4 gives 0 and 16 gives 3.
        out.Put(joint ? bound / 4 - 1 : 0, 2);
        out.Put(0, 4);
        // The field holds the bit count less one, with 0 for an empty subband, so 2 bits are
        // written as 1 and 15 as 14.
        for (int s = 0; s < 32; ++s)
            for (int ch = 0; ch < channels; ++ch)
                if (ch == 0 || s < bound)
                    out.Put(bits[ch][s] ? bits[ch][s] - 1 : 0, 4);
        for (int s = 0; s < 32; ++s)
            for (int ch = 0; ch < channels; ++ch)
                if (bits[ch][s])
                    out.Put(scale[ch][s], 6);
        for (int slot = 0; slot < 12; ++slot)
            for (int s = 0; s < 32; ++s)
                for (int ch = 0; ch < channels; ++ch)
                {
                    if (!bits[ch][s] || (ch == 1 && s >= bound))
                        continue;
                    out.Put(Quantise(sb[ch][slot][s] / ScaleValue(scale[ch][s]), bits[ch][s]), bits[ch][s]);
                }
        // Zero bits fill what the allocation could not spend, since a decoder finds the next
        // header from the computed frame length.
        while (out.BitCount() < frameStart + size_t(frameBits))
            out.Put(0, 1);
    }

    FILE* file = fopen(argv[2], "wb");
    if (!file || fwrite(out.Bytes().data(), 1, out.Bytes().size(), file) != out.Bytes().size())
    {
        perror(argv[2]);
        return 1;
    }
    fclose(file);
    return 0;
}
