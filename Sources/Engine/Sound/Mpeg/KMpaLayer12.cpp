#include "KMpaLayer12.h"

#include <cmath>
#include <cstring>

namespace
{
const int kSubbands = 32;

// Scale factor index i stands for 2^(1 - i/3); 63 marks no valid factor.
struct KScaleTable
{
    float value[64];
    KScaleTable()
    {
        // Three steps halve the value: index 0 gives 2, index 3 gives 1 and index 6 gives 0.5.
        for (int i = 0; i < 63; ++i)
            value[i] = float(std::pow(2.0, 1.0 - i / 3.0));
        value[63] = 0.0f;
    }
};

const float* ScaleFactors()
{
    // Built on the first call and shared by both layers from then on.
    static const KScaleTable table;
    return table.value;
}

// A code c of a quantiser with L levels (L odd) stands for (2c - (L - 1)) / L.
float Requantise(unsigned code, unsigned levels)
{
    // With 3 levels the codes 0, 1 and 2 become -2/3, 0 and 2/3. The conversion to int comes
    // before the subtraction, as unsigned values would wrap for codes below the middle.
    return float(int(2 * code) - int(levels - 1)) / float(levels);
}

// The subband where intensity coding starts in joint stereo, by mode extension.
int JointBound(const KMpaHeader& header, int subbandLimit)
{
    if (header.m_nMode != KMpaHeader::JOINT_STEREO)
        return subbandLimit;
    // The extension 0..3 gives 4, 8, 12 or 16. The cap keeps the bound inside short tables: with a
    // limit of 8, extension 3 gives 8 and nothing is shared.
    const int bound = 4 * (header.m_nModeExt + 1);
    return bound < subbandLimit ? bound : subbandLimit;
}

void Synthesize(KMpaSynthesis* synthesis, float (*samples)[kSubbands], int channels, short* out)
{
    // Channel ch starts at out[ch] and advances by the channel count, which interleaves the
    // output.
    for (int ch = 0; ch < channels; ++ch)
        synthesis[ch].Synthesize(samples[ch], out + ch, channels);
}

// Layer II quantisation classes: levels, and bits per sample or, for grouped classes, per three.
struct KQuantClass
{
    unsigned levels;
    unsigned char bits;
    unsigned char grouped;
};

// Grouping packs three samples into one code: 3 levels have 27 combinations, which fit in 5 bits
// instead of the 6 that three separate samples take. The entries must keep the order of the enum
// below, whose values are indices into this array.
const KQuantClass kClasses[] = {
    {3, 5, 1},      {5, 7, 1},      {7, 3, 0},      {9, 10, 1},     {15, 4, 0},     {31, 5, 0},
    {63, 6, 0},     {127, 7, 0},    {255, 8, 0},    {511, 9, 0},    {1023, 10, 0},  {2047, 11, 0},
    {4095, 12, 0},  {8191, 13, 0},  {16383, 14, 0}, {32767, 15, 0}, {65535, 16, 0},
};
enum { Q3, Q5, Q7, Q9, Q15, Q31, Q63, Q127, Q255, Q511, Q1023, Q2047, Q4095, Q8191, Q16383, Q32767, Q65535 };

// A row of an allocation table: the bits of the allocation field and the class of each
// allocation value (from 1; value 0 sends nothing).
struct KAllocRow
{
    unsigned char bits;
    unsigned char classes[15];
};

// A row lists 2^bits - 1 classes, so a field value cannot reach past the listed ones; in the
// shorter rows the remaining entries stay zero and unused.
const KAllocRow kRowA = {4, {Q3, Q7, Q15, Q31, Q63, Q127, Q255, Q511, Q1023, Q2047, Q4095, Q8191, Q16383, Q32767, Q65535}};
const KAllocRow kRowB = {4, {Q3, Q5, Q7, Q9, Q15, Q31, Q63, Q127, Q255, Q511, Q1023, Q2047, Q4095, Q8191, Q65535}};
const KAllocRow kRowC = {3, {Q3, Q5, Q7, Q9, Q15, Q31, Q65535}};
const KAllocRow kRowD = {2, {Q3, Q5, Q65535}};
const KAllocRow kRowE = {4, {Q3, Q5, Q9, Q15, Q31, Q63, Q127, Q255, Q511, Q1023, Q2047, Q4095, Q8191, Q16383, Q32767}};
const KAllocRow kRowF = {3, {Q3, Q5, Q9, Q15, Q31, Q63, Q127}};
const KAllocRow kRowG = {4, {Q3, Q5, Q7, Q9, Q15, Q31, Q63, Q127, Q255, Q511, Q1023, Q2047, Q4095, Q8191, Q16383}};
const KAllocRow kRowH = {2, {Q3, Q5, Q9}};

// The allocation tables: rows by subband up to the table's subband limit.
struct KAllocTable
{
    int limit;
    const KAllocRow* rows[30];
};

// The number in a macro's name is its count of rows. The rows of a table must add up to its limit,
// as in 3 + 8 + 12 + 4 = 27; a missing one would be a null pointer that DecodeLayer2 follows.
#define A3 &kRowA, &kRowA, &kRowA
#define B8 &kRowB, &kRowB, &kRowB, &kRowB, &kRowB, &kRowB, &kRowB, &kRowB
#define C12 &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC, &kRowC
#define D4 &kRowD, &kRowD, &kRowD, &kRowD
#define F6 &kRowF, &kRowF, &kRowF, &kRowF, &kRowF, &kRowF
#define H19 &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, \
            &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH, &kRowH

const KAllocTable kTableHigh27 = {27, {A3, B8, C12, D4}};
const KAllocTable kTableHigh30 = {30, {A3, B8, C12, D4, &kRowD, &kRowD, &kRowD}};
const KAllocTable kTableLow8 = {8, {&kRowE, &kRowE, F6}};
const KAllocTable kTableLow12 = {12, {&kRowE, &kRowE, F6, &kRowF, &kRowF, &kRowF, &kRowF}};
const KAllocTable kTableLowRate = {30, {&kRowG, &kRowG, &kRowG, &kRowG, &kRowF, &kRowF, &kRowF, &kRowF, &kRowF,
                                        &kRowF, &kRowF, H19}};

#undef A3
#undef B8
#undef C12
#undef D4
#undef F6
#undef H19

// Three consecutive samples of one subband; zeros when the subband sends nothing.
void ReadTriple(KMpaBitReader& reader, int quant, float* values)
{
    if (quant < 0)
    {
        values[0] = values[1] = values[2] = 0.0f;
        return;
    }
    const KQuantClass& c = kClasses[quant];
    if (c.grouped)
    {
        // The code is a number in base c.levels with the first sample as its lowest digit. With 3
        // levels, code 14 splits into 2, 1 and 1, which stand for 2/3, 0 and 0.
        unsigned code = reader.Read(c.bits);
        for (int i = 0; i < 3; ++i)
        {
            values[i] = Requantise(code % c.levels, c.levels);
            code /= c.levels;
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
        values[i] = Requantise(reader.Read(c.bits), c.levels);
}

// The table follows from the bit rate per channel and the sample rate; a free-format frame's bit
// rate follows from its length.
const KAllocTable& ChooseTable(const KMpaHeader& header, unsigned long frameBytes)
{
    if (header.IsLowRate())
        return kTableLowRate;
    // The free-format case inverts the length formula of KMpaHeader::FrameBytes; a Layer II
    // padding slot is one byte, so m_nPadding can be subtracted directly.
    const unsigned long bitRate = header.IsFreeFormat()
                                      ? (frameBytes - header.m_nPadding) * header.SampleRate() / 144
                                      : static_cast<unsigned long>(header.BitRate());
    const unsigned long perChannel = bitRate / 1000 / header.Channels();
    if (perChannel <= 48)
        return header.SampleRate() == 32000 ? kTableLow12 : kTableLow8;
    // Example: 192 kbit/s in stereo is 96 per channel, which takes 30 subbands at 44100 Hz but 27
    // at 48000 Hz.
    if (perChannel <= 80 || header.SampleRate() == 48000)
        return kTableHigh27;
    return kTableHigh30;
}
}

void KMpaLayer12::DecodeLayer1(const KMpaHeader& header, KMpaBitReader& reader, KMpaSynthesis* synthesis, short* pcm)
{
    const int channels = header.Channels();
    const int bound = JointBound(header, kSubbands);
    unsigned char bits[2][kSubbands];   // bits per sample, 0 when nothing is sent
    float scale[2][kSubbands];

    for (int sb = 0; sb < kSubbands; ++sb)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            if (ch == 0 || sb < bound)
            {
                const unsigned allocation = reader.Read(4);
                // Allocation 1 means 2 bits per sample and 14 means 15 bits; 15 is treated like 0,
                // as sending nothing.
                bits[ch][sb] = static_cast<unsigned char>(allocation == 0 || allocation == 15 ? 0 : allocation + 1);
            }
            else
                bits[ch][sb] = bits[0][sb];
        }
    }
    const float* factors = ScaleFactors();
    // From the bound on, the second channel has copied its allocation but still has a scale factor
    // of its own. A subband that sends nothing has no factor in the stream, so none may be read
    // for it.
    for (int sb = 0; sb < kSubbands; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            scale[ch][sb] = bits[ch][sb] ? factors[reader.Read(6)] : 0.0f;

    float samples[2][kSubbands];
    for (int slot = 0; slot < 12; ++slot)
    {
        for (int sb = 0; sb < kSubbands; ++sb)
        {
            // Above the bound both channels share one sample, each with its own factor.
            const int shared = sb >= bound ? 1 : channels;
            float value = 0.0f;
            for (int ch = 0; ch < shared; ++ch)
            {
                const int nb = bits[ch][sb];
                // Samples of nb bits have 2^nb - 1 levels, for example 3 levels for 2 bits. The
                // value outlives the loop, so that the second channel can reuse it when the sample
                // is shared.
                value = nb ? Requantise(reader.Read(nb), (1u << nb) - 1) : 0.0f;
                samples[ch][sb] = value * scale[ch][sb];
            }
            for (int ch = shared; ch < channels; ++ch)
                samples[ch][sb] = value * scale[ch][sb];
        }
        Synthesize(synthesis, samples, channels, pcm + slot * kSubbands * channels);
    }
}

void KMpaLayer12::DecodeLayer2(const KMpaHeader& header, unsigned long frameBytes, KMpaBitReader& reader,
                               KMpaSynthesis* synthesis, short* pcm)
{
    const int channels = header.Channels();
    const KAllocTable& table = ChooseTable(header, frameBytes);
    const int limit = table.limit;
    const int bound = JointBound(header, limit);

    signed char quant[2][kSubbands];   // class index, -1 when nothing is sent
    for (int sb = 0; sb < kSubbands; ++sb)
        quant[0][sb] = quant[1][sb] = -1;
    for (int sb = 0; sb < limit; ++sb)
    {
        const KAllocRow& row = *table.rows[sb];
        for (int ch = 0; ch < channels; ++ch)
        {
            if (ch == 1 && sb >= bound)
            {
                // No allocation is sent here for the second channel; it takes over the class just
                // stored for the first.
                quant[1][sb] = quant[0][sb];
                continue;
            }
            const unsigned allocation = reader.Read(row.bits);
            quant[ch][sb] = static_cast<signed char>(allocation ? row.classes[allocation - 1] : -1);
        }
    }

    unsigned char select[2][kSubbands];
    // The selections of all subbands come before the first scale factor, so they need a pass of
    // their own.
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            select[ch][sb] = static_cast<unsigned char>(quant[ch][sb] >= 0 ? reader.Read(2) : 0);

    // Three factors per subband, one for each third of the frame, as the selection shares them.
    const float* factors = ScaleFactors();
    float scale[2][kSubbands][3];
    for (int sb = 0; sb < limit; ++sb)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            float* s = scale[ch][sb];
            if (quant[ch][sb] < 0)
            {
                s[0] = s[1] = s[2] = 0.0f;
                continue;
            }
            // The selection decides how many 6-bit factors follow: three for 0, two for 1 and 3,
            // one for 2.
            switch (select[ch][sb])
            {
            case 0:
                s[0] = factors[reader.Read(6)];
                s[1] = factors[reader.Read(6)];
                s[2] = factors[reader.Read(6)];
                break;
            case 1:
                s[0] = s[1] = factors[reader.Read(6)];
                s[2] = factors[reader.Read(6)];
                break;
            case 2:
                s[0] = s[1] = s[2] = factors[reader.Read(6)];
                break;
            default:
                s[0] = factors[reader.Read(6)];
                s[1] = s[2] = factors[reader.Read(6)];
                break;
            }
        }
    }

    float samples[3][2][kSubbands];
    // Clearing once is enough: subbands from the limit up are not written below and stay silent,
    // while those under it are overwritten in each granule.
    std::memset(samples, 0, sizeof(samples));
    for (int granule = 0; granule < 12; ++granule)
    {
        // Granules 0-3, 4-7 and 8-11 use the first, second and third scale factor.
        const int part = granule / 4;
        for (int sb = 0; sb < limit; ++sb)
        {
            // Above the bound the channels share the samples, each with its own factors.
            const int shared = sb >= bound ? 1 : channels;
            float values[3] = {0.0f, 0.0f, 0.0f};
            for (int ch = 0; ch < shared; ++ch)
            {
                ReadTriple(reader, quant[ch][sb], values);
                for (int i = 0; i < 3; ++i)
                    samples[i][ch][sb] = values[i] * scale[ch][sb][part];
            }
            for (int ch = shared; ch < channels; ++ch)
                for (int i = 0; i < 3; ++i)
                    samples[i][ch][sb] = values[i] * scale[ch][sb][part];
        }
        // A granule yields three blocks in time order. Granule 11 with i = 2 is block 35, the last
        // of 36, which completes 1152 samples per channel.
        for (int i = 0; i < 3; ++i)
            Synthesize(synthesis, samples[i], channels, pcm + (granule * 3 + i) * kSubbands * channels);
    }
}
