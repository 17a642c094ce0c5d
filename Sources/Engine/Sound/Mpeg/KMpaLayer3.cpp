/*
 * Turns one Layer III frame into PCM. DecodeFrame reads the side information, appends the frame's
 * main data to a byte reservoir kept between frames, and then handles each granule in a fixed
 * order: scale factors, Huffman values, requantising, joint stereo, hybrid synthesis. The Channel
 * records carry the side information and scale factors from step to step, while m_nNonZero tells
 * the later steps how many lines of each spectrum can be non-zero. The reservoir and the overlap
 * buffers outlive a frame, so frames must be decoded in stream order and Reset called before an
 * unrelated stream.
 */
#include "KMpaLayer3.h"

#include <cmath>
#include <cstring>

#include "KMpaHuffman.h"

namespace
{
const double kPi = 3.14159265358979323846;

// Scale factor band boundaries by sample rate (44.1, 48, 32, 22.05, 24, 16, 11.025, 12, 8 kHz).
const short kBandsLong[9][23] = {
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
};
// Boundaries here count the lines of one window, so a band starts at three times its entry in the
// 576-line spectrum; the last entry, 192, gives 576. The rows follow the same order as kBandsLong.
const short kBandsShort[9][14] = {
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192},
};

// MPEG-1 scale factor lengths by scalefac_compress.
const unsigned char kSlen[2][16] = {
    {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
    {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3},
};

// Added to the long-block scale factors when preflag is set.
const unsigned char kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

// Lower sampling rates: scale factors per group by slen table, block kind (long, short, mixed).
const unsigned char kGroupSizes[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// Constants that depend on no stream, worked out in double and stored as float.
struct KLayer3Tables
{
    // The largest value is the escape 15 plus 13 extra bits, 15 + 8191 = 8206, hence 8207 entries.
    // The sign is applied by the caller.
    float pow43[8207];           // |v|^(4/3) for every value the Huffman codes can give
    float window[4][36];         // by block type; type 2 uses its first 12 for each short block
    float dct9[9][9];            // [k][m]: cos(pi k (m + 1/2) / 9), input k's share of output m
    float oddScale[9];           // 1 / (2 cos(pi (m + 1/2) / 18))
    float outScale[18];          // 1 / (2 cos(pi (m + 1/2) / 36))
    float dct6[6][6];
    // Butterfly weights with cs² + ca² = 1, so the alias step in Hybrid is a rotation that keeps
    // the energy of each pair of lines.
    float aliasCs[8], aliasCa[8];
    // The two shares add up to 1: position 0 puts everything in the right channel, 3 splits evenly
    // and 6 puts everything in the left.
    float isLeft[7], isRight[7];               // MPEG-1 intensity positions 0..6
    // The first index is the lowest bit of the right channel's sfCompress: 0 steps by the fourth
    // root of 1/2, 1 by its square root.
    float isLow[2][32];                        // lower rates: io^k by intensity scale

    KLayer3Tables()
    {
        for (int i = 0; i < 8207; ++i)
            pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
        for (int i = 0; i < 36; ++i)
        {
            const float longWin = float(std::sin(kPi / 36 * (i + 0.5)));
            window[0][i] = longWin;
            // Start window: long rise, six ones, a short block's fall over samples 24 to 29, then
            // six zeros. It hands over from long to short blocks, and window 3 is its mirror
            // image.
            window[1][i] = i < 18 ? longWin : i < 24 ? 1.0f : i < 30 ? float(std::sin(kPi / 12 * (i - 18 + 0.5))) : 0.0f;
            window[3][i] = i < 6 ? 0.0f : i < 12 ? float(std::sin(kPi / 12 * (i - 6 + 0.5))) : i < 18 ? 1.0f : longWin;
            window[2][i] = i < 12 ? float(std::sin(kPi / 12 * (i + 0.5))) : 0.0f;
        }
        for (int k = 0; k < 9; ++k)
            for (int m = 0; m < 9; ++m)
                dct9[k][m] = float(std::cos(kPi / 9 * k * (m + 0.5)));
        for (int m = 0; m < 9; ++m)
            oddScale[m] = float(0.5 / std::cos(kPi / 18 * (m + 0.5)));
        for (int m = 0; m < 18; ++m)
            outScale[m] = float(0.5 / std::cos(kPi / 36 * (m + 0.5)));
        for (int m = 0; m < 6; ++m)
            for (int k = 0; k < 6; ++k)
                dct6[k][m] = float(std::cos(kPi / 6 * (m + 0.5) * (k + 0.5)));
        const double c[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i)
        {
            const double root = std::sqrt(1.0 + c[i] * c[i]);
            aliasCs[i] = float(1.0 / root);
            aliasCa[i] = float(c[i] / root);
        }
        for (int p = 0; p < 7; ++p)
        {
            // Sine and cosine are used instead of the tangent of the angle because position 6 is
            // 90 degrees, where the tangent has no finite value.
            const double s = std::sin(p * kPi / 12), co = std::cos(p * kPi / 12);
            isLeft[p] = float(s / (s + co));
            isRight[p] = float(co / (s + co));
        }
        for (int scale = 0; scale < 2; ++scale)
            for (int k = 0; k < 32; ++k)
                isLow[scale][k] = float(std::pow(scale ? std::sqrt(0.5) : std::pow(0.5, 0.25), k));
    }
};

// The tables are built on the first call and shared by every decoder; nothing writes to them
// afterwards.
const KLayer3Tables& Tables()
{
    static const KLayer3Tables tables;
    return tables;
}

// y[m] = sum over k of x[k] cos(pi (m + 1/2) (k + 1/2) / 18), the core of the long-block IMDCT.
// Pairing neighbouring inputs turns it into a DCT-III of 18 points, whose even and odd inputs
// make two of 9 points.
void Dct4Of18(const float* x, float* y, const KLayer3Tables& t)
{
    float v[18];
    v[0] = x[0];
    // Multiplying the sum by 2 cos(pi (m + 1/2) / 36) splits each cosine into two neighbouring
    // ones, so each input adds to two terms. The term for k = 18 would be cos(pi (m + 1/2)) = 0,
    // which is why v needs no nineteenth entry.
    for (int k = 1; k < 18; ++k)
        v[k] = x[k] + x[k - 1];
    float even[9] = {}, odd[9] = {};
    for (int j = 0; j < 9; ++j)
    {
        const float e = v[2 * j];
        // The odd inputs get the same pairing again, so both halves use the one dct9 table.
        // oddScale later divides out the factor this brings in.
        const float o = v[2 * j + 1] + (j ? v[2 * j - 1] : 0.0f);
        const float* c = t.dct9[j];
        for (int m = 0; m < 9; ++m)
        {
            even[m] += e * c[m];
            odd[m] += o * c[m];
        }
    }
    for (int m = 0; m < 9; ++m)
    {
        const float o = odd[m] * t.oddScale[m];
        y[m] = (even[m] + o) * t.outScale[m];
        // Output 17 - m has the mirrored angle, where the even terms are equal and the odd ones
        // change sign. Nine sums of each kind therefore give all 18 outputs.
        y[17 - m] = (even[m] - o) * t.outScale[17 - m];
    }
}

// Row of the band tables, three rates per version: version 1 with rate index 2 gives row 5, the 16
// kHz row.
int RateIndex(const KMpaHeader& header)
{
    return header.m_nVersion * 3 + header.m_nRateIndex;
}
}

// Side information of one channel in one granule, filled by ReadSideInfo. The scale factors are
// added later from the main data, because they are not part of the side information.
struct KMpaLayer3::Channel
{
    // Length in bits of the scale factors and Huffman data together; DecodeFrame uses it to find
    // where the next channel starts.
    unsigned part23;
    // Counts pairs of lines, so the region it covers is twice as long.
    unsigned bigValues;
    unsigned globalGain;
    unsigned sfCompress;
    unsigned blockType;      // 0 normal, 1 start, 2 short, 3 stop
    unsigned mixed;
    unsigned table[3];
    unsigned subblockGain[3];
    unsigned region1Start;   // in lines
    unsigned region2Start;
    // Read from the side information for MPEG-1; at lower rates ReadScaleFactorsLowRate sets it
    // from sfCompress.
    unsigned preflag;
    unsigned sfScale;
    unsigned count1Table;
    unsigned scfsi;          // MPEG-1: four bits, band group 0 in the highest
    int      rate;           // scale factor band table
    // Band 21 has no transmitted factor and stays 0, as does row 12 of the short factors.
    unsigned char scaleLong[22];
    unsigned char scaleShort[13][3];
};

// For a mono stream the second entry is left unset.
struct KMpaLayer3::Granule
{
    Channel ch[2];
};

// Afterwards the reservoir is empty, so a frame that points back to earlier main data gives no new
// sound until enough bytes have been collected. The synthesis filter banks belong to the caller
// and are not touched here.
void KMpaLayer3::Reset()
{
    std::memset(m_MainData, 0, sizeof(m_MainData));
    m_ulReservoirBytes = 0;
    std::memset(m_fOverlap, 0, sizeof(m_fOverlap));
    std::memset(m_ScaleLong, 0, sizeof(m_ScaleLong));
    std::memset(m_ScaleShort, 0, sizeof(m_ScaleShort));
    std::memset(m_IsMaxLong, 0, sizeof(m_IsMaxLong));
    std::memset(m_IsMaxShort, 0, sizeof(m_IsMaxShort));
    m_nNonZero[0] = m_nNonZero[1] = 0;
}

// Returns 0 when a field has a value that cannot be decoded; the granules are then only partly
// filled and must not be used. Only the side information is read here, so the reservoir is
// unchanged either way.
int KMpaLayer3::ReadSideInfo(const KMpaHeader& header, KMpaBitReader& reader, Granule* granules, int channels,
                             unsigned* mainDataBegin)
{
    const int lowRate = header.IsLowRate();
    const int granuleCount = lowRate ? 1 : 2;
    *mainDataBegin = reader.Read(lowRate ? 8 : 9);
    // Skips the private bits. Their number differs by mode so that the whole block ends on a byte
    // boundary.
    reader.Skip(lowRate ? (channels == 1 ? 1 : 2) : (channels == 1 ? 5 : 3));
    unsigned scfsi[2] = {0, 0};
    if (!lowRate)
        for (int ch = 0; ch < channels; ++ch)
            scfsi[ch] = reader.Read(4);

    const short* bandsLong = kBandsLong[RateIndex(header)];
    const short* bandsShort = kBandsShort[RateIndex(header)];
    for (int gr = 0; gr < granuleCount; ++gr)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            Channel& c = granules[gr].ch[ch];
            c.rate = RateIndex(header);
            c.scfsi = scfsi[ch];
            c.part23 = reader.Read(12);
            c.bigValues = reader.Read(9);
            c.globalGain = reader.Read(8);
            c.sfCompress = reader.Read(lowRate ? 9 : 4);
            // 288 pairs fill all 576 lines; a larger count would make ReadSpectrum write past the
            // end of its array.
            if (c.bigValues > 288)
                return 0;
            // Both branches read 22 bits, so the fields after them stand at the same place whether
            // or not window switching is on.
            if (reader.Read(1))
            {
                c.blockType = reader.Read(2);
                c.mixed = reader.Read(1);
                c.table[0] = reader.Read(5);
                c.table[1] = reader.Read(5);
                c.table[2] = 0;
                for (int w = 0; w < 3; ++w)
                    c.subblockGain[w] = reader.Read(3);
                // Switched windows need a block type other than normal.
                if (c.blockType == 0)
                    return 0;
                c.region1Start = c.blockType == 2 && !c.mixed ? bandsShort[3] * 3 : bandsLong[8];
                // Leaves the third region empty, so the table[2] set above is not used.
                c.region2Start = 576;
            }
            else
            {
                c.blockType = 0;
                c.mixed = 0;
                for (int i = 0; i < 3; ++i)
                    c.table[i] = reader.Read(5);
                c.subblockGain[0] = c.subblockGain[1] = c.subblockGain[2] = 0;
                const unsigned region0 = reader.Read(4);
                const unsigned region1 = reader.Read(3);
                // Both counts are stored less one. The sum can reach 15 + 7 + 2 = 24, past the
                // last boundary in the table, so anything from 22 up means the end of the
                // spectrum.
                const unsigned second = region0 + region1 + 2;
                c.region1Start = bandsLong[region0 + 1];
                c.region2Start = second < 22 ? bandsLong[second] : 576;
            }
            c.preflag = lowRate ? 0 : reader.Read(1);
            c.sfScale = reader.Read(1);
            c.count1Table = reader.Read(1);
        }
    }
    return 1;
}

// MPEG-1 scale factors. They are read into the member arrays and then copied to info, since
// granule 1 may reuse the long factors that granule 0 left in m_ScaleLong; granule 0 must
// therefore be read first.
void KMpaLayer3::ReadScaleFactors(KMpaBitReader& reader, Channel& info, int gr, int ch)
{
    const int slen1 = kSlen[0][info.sfCompress], slen2 = kSlen[1][info.sfCompress];
    unsigned char* sl = m_ScaleLong[ch];
    std::memset(m_ScaleShort[ch], 0, sizeof(m_ScaleShort[ch]));
    if (info.blockType == 2)
    {
        int sfb = 0;
        if (info.mixed)
        {
            for (; sfb < 8; ++sfb)
                sl[sfb] = static_cast<unsigned char>(reader.Read(slen1));
            sfb = 3;
        }
        // Bands 0 to 5 use the first length and 6 to 11 the second. Band 12 sends nothing and
        // keeps the 0 from the memset.
        for (; sfb < 12; ++sfb)
            for (int w = 0; w < 3; ++w)
                m_ScaleShort[ch][sfb][w] = static_cast<unsigned char>(reader.Read(sfb < 6 ? slen1 : slen2));
    }
    else
    {
        // Four band groups whose factors granule 1 may share with granule 0.
        const int groupStart[5] = {0, 6, 11, 16, 21};
        for (int g = 0; g < 4; ++g)
        {
            // Group 0 is tested in the highest bit: scfsi = 8 shares bands 0 to 5 only. A shared
            // group uses no bits of the main data, so reading it anyway would shift everything
            // after it.
            if (gr == 1 && (info.scfsi >> (3 - g)) & 1)
                continue;
            for (int sfb = groupStart[g]; sfb < groupStart[g + 1]; ++sfb)
                sl[sfb] = static_cast<unsigned char>(reader.Read(g < 2 ? slen1 : slen2));
        }
    }
    sl[21] = 0;
    std::memcpy(info.scaleLong, sl, sizeof(info.scaleLong));
    std::memcpy(info.scaleShort, m_ScaleShort[ch], sizeof(info.scaleShort));
}

// At lower rates sfCompress packs up to four bit lengths as mixed-radix digits, and its range
// picks the row of kGroupSizes. The factors are then read group by group. There is no sharing
// between granules because a frame has only one.
void KMpaLayer3::ReadScaleFactorsLowRate(const KMpaHeader& header, KMpaBitReader& reader, Channel& info, int ch)
{
    unsigned slen[4] = {0, 0, 0, 0};
    int table;
    // In the right channel of an intensity frame the factors also serve as intensity positions,
    // and they are packed by a different set of ranges.
    const int intensity = ch == 1 && header.m_nMode == KMpaHeader::JOINT_STEREO && (header.m_nModeExt & 1);
    unsigned sfc = info.sfCompress;
    if (!intensity)
    {
        if (sfc < 400)
        {
            // For example 399 gives 399 >> 4 = 24, so lengths 4 and 4, and the low bits 15 give 3
            // and 3.
            slen[0] = (sfc >> 4) / 5;
            slen[1] = (sfc >> 4) % 5;
            slen[2] = (sfc & 15) >> 2;
            slen[3] = sfc & 3;
            table = 0;
        }
        else if (sfc < 500)
        {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5;
            slen[1] = (sfc >> 2) % 5;
            slen[2] = sfc & 3;
            table = 1;
        }
        else
        {
            sfc -= 500;
            slen[0] = sfc / 3;
            slen[1] = sfc % 3;
            // This range has no bit for preflag in the stream; choosing it switches the preset
            // boosts on.
            info.preflag = 1;
            table = 2;
        }
    }
    else
    {
        // The dropped bit selects the intensity step size and is read again in Stereo. The
        // remaining value is 0 to 255, split at 180 and 244.
        sfc >>= 1;
        if (sfc < 180)
        {
            // Digits of base 6 with the first on top: 179 gives lengths 4, 5 and 5.
            slen[0] = sfc / 36;
            slen[1] = (sfc % 36) / 6;
            slen[2] = (sfc % 36) % 6;
            table = 3;
        }
        else if (sfc < 244)
        {
            sfc -= 180;
            slen[0] = (sfc & 63) >> 4;
            slen[1] = (sfc & 15) >> 2;
            slen[2] = sfc & 3;
            table = 4;
        }
        else
        {
            sfc -= 244;
            slen[0] = sfc / 3;
            slen[1] = sfc % 3;
            table = 5;
        }
    }

    const int kind = info.blockType != 2 ? 0 : info.mixed ? 2 : 1;
    std::memset(info.scaleLong, 0, sizeof(info.scaleLong));
    std::memset(info.scaleShort, 0, sizeof(info.scaleShort));
    // Scale factors come long bands first (mixed blocks: six), then short bands window by window.
    int longCount = kind == 0 ? 21 : kind == 2 ? 6 : 0;
    // Runs over all groups. Their sizes add up to 21 for long blocks, 36 for short ones (12 bands
    // of 3 windows) and 33 for mixed ones (6 long bands and 9 short bands of 3 windows).
    int index = 0;
    for (int g = 0; g < 4; ++g)
    {
        // The largest value of a group's length means "no intensity position"; a group of length 0
        // sends position 0 only, which is a position.
        const unsigned char maxValue = slen[g] ? static_cast<unsigned char>((1u << slen[g]) - 1) : 0xFF;
        for (int n = 0; n < kGroupSizes[table][kind][g]; ++n, ++index)
        {
            const unsigned char value = static_cast<unsigned char>(reader.Read(slen[g]));
            if (index < longCount)
            {
                info.scaleLong[index] = value;
                // Both channels write these limits. Channel 1 is read last, so Stereo finds those
                // of the right channel, which holds the positions.
                m_IsMaxLong[index] = maxValue;
            }
            else
            {
                const int s = index - longCount;
                // In a mixed block index 10 gives s = 4, which is band 3 + 1 = 4, window 1.
                const int sfb = (kind == 2 ? 3 : 0) + s / 3;
                if (sfb < 13)
                {
                    info.scaleShort[sfb][s % 3] = value;
                    m_IsMaxShort[sfb] = maxValue;
                }
            }
        }
    }
    // The last bands have no factors of their own; intensity takes the position of the band below.
    m_IsMaxLong[21] = m_IsMaxLong[20];
    m_IsMaxShort[12] = m_IsMaxShort[11];
}

// Fills all 576 values and returns how many lines were decoded, with zeros above that, or -1 when
// a region names a table that does not exist. end is a bit position in the reader and limits only
// the quadruples.
int KMpaLayer3::ReadSpectrum(KMpaBitReader& reader, const Channel& info, unsigned long end, int* values)
{
    const unsigned bigEnd = info.bigValues * 2;
    unsigned i = 0;
    for (int region = 0; region < 3 && i < bigEnd; ++region)
    {
        const unsigned regionEnd = region == 0 ? info.region1Start : region == 1 ? info.region2Start : 576;
        // Region boundaries come from the band tables and may lie beyond the big values, so each
        // region is cut at bigEnd.
        const unsigned stop = regionEnd < bigEnd ? regionEnd : bigEnd;
        const KMpaHuffman::Table* table = KMpaHuffman::PairTable(info.table[region]);
        if (!table)
            return -1;
        // A table without entries stands for a region of zeros that takes no bits from the stream.
        if (!table->entries)
        {
            for (; i < stop; ++i)
                values[i] = 0;
            continue;
        }
        const int linBits = table->linBits;
        // Every region boundary and bigEnd are even, so a pair stays inside its region and
        // values[i + 1] stays inside the array.
        for (; i < stop; i += 2)
        {
            const unsigned symbol = KMpaHuffman::Decode(reader, *table);
            int x = symbol >> 4, y = symbol & 15;
            // With linBits, 15 is an escape and the extra bits are added: 4 extra bits holding 9
            // give 24. Without them 15 is an ordinary value. The order is extra bits and sign of
            // x, then those of y, and a zero has no sign bit.
            if (x == 15 && linBits)
                x += reader.Read(linBits);
            if (x && reader.Read(1))
                x = -x;
            if (y == 15 && linBits)
                y += reader.Read(linBits);
            if (y && reader.Read(1))
                y = -y;
            values[i] = x;
            values[i + 1] = y;
        }
    }
    i = i < bigEnd ? i : bigEnd;

    const KMpaHuffman::Table* quad = KMpaHuffman::QuadTable(info.count1Table);
    // The stream does not store the number of quadruples; they go on until the granule's bits run
    // out or fewer than four lines remain.
    while (i + 4 <= 576 && reader.Position() < end)
    {
        const unsigned symbol = KMpaHuffman::Decode(reader, *quad);
        int v[4];
        for (int k = 0; k < 4; ++k)
        {
            // The first line is in the highest bit: symbol 10 (binary 1010) makes the first and
            // third lines non-zero, each followed by its own sign bit.
            v[k] = (symbol >> (3 - k)) & 1;
            if (v[k] && reader.Read(1))
                v[k] = -1;
        }
        // A quadruple that runs past the granule's bits belongs to padding.
        if (reader.Position() > end)
            break;
        for (int k = 0; k < 4; ++k)
            values[i + k] = v[k];
        i += 4;
    }
    for (unsigned k = i; k < 576; ++k)
        values[k] = 0;
    return int(i);
}

// Each line becomes sign * |v|^(4/3) times a power of two from the gains and its band's scale
// factor. Returns a line number from which xr is all zero, for use as m_nNonZero.
int KMpaLayer3::Requantise(const Channel& info, const int* values, int count, float* xr)
{
    const KLayer3Tables& t = Tables();
    const short* bandsLong = kBandsLong[info.rate];
    const short* bandsShort = kBandsShort[info.rate];
    // One scale factor step lowers the level by a factor of 2 when sfScale is set, otherwise by
    // the square root of 2.
    const float multiplier = info.sfScale ? 1.0f : 0.5f;
    // Exponent in quarter steps around 210: a globalGain of 210 gives factor 1 and 214 gives 2.
    const float gain = 0.25f * (float(info.globalGain) - 210.0f);
    std::memset(xr, 0, 576 * sizeof(float));

    int longBands = 22, shortFrom = 13;
    if (info.blockType == 2)
    {
        longBands = 0;
        shortFrom = 0;
        if (info.mixed)
        {
            // Counts the long bands inside the first two subbands, 8 in row 0 and 6 in row 3.
            while (bandsLong[longBands + 1] <= 36)
                ++longBands;
            shortFrom = 3;
        }
    }
    for (int sfb = 0; sfb < longBands && bandsLong[sfb] < count; ++sfb)
    {
        const int sf = info.scaleLong[sfb] + (info.preflag ? kPretab[sfb] : 0);
        const float factor = std::exp2(gain - multiplier * float(sf));
        for (int i = bandsLong[sfb]; i < bandsLong[sfb + 1]; ++i)
        {
            const int v = values[i];
            xr[i] = v >= 0 ? t.pow43[v] * factor : -t.pow43[-v] * factor;
        }
    }
    // Short blocks come window by window within each band; they are stored interleaved by window
    // (line l of window w at 3 l + w), so that each subband holds its 6 lines of each window.
    int limit = count;
    for (int sfb = shortFrom; sfb < 13 && bandsShort[sfb] * 3 < count; ++sfb)
    {
        limit = 3 * bandsShort[sfb + 1];
        const int start = bandsShort[sfb], width = bandsShort[sfb + 1] - start;
        for (int w = 0; w < 3; ++w)
        {
            // Each step of subblockGain divides its window by 4.
            const float factor = std::exp2(gain - 2.0f * float(info.subblockGain[w]) -
                                           multiplier * float(info.scaleShort[sfb][w]));
            const int* src = values + 3 * start + w * width;
            for (int k = 0; k < width; ++k)
            {
                const int v = src[k];
                xr[3 * (start + k) + w] = v >= 0 ? t.pow43[v] * factor : -t.pow43[-v] * factor;
            }
        }
    }
    return limit;
}

// Works in place on both requantised spectra. Intensity comes first and marks its lines in isLine,
// because the mid/side step must leave those alone. The intensity search reads the right channel
// before any line is mixed, since its zero top part shows where the coding begins.
void KMpaLayer3::Stereo(const KMpaHeader& header, const Channel* info, float (*xr)[576])
{
    const KLayer3Tables& t = Tables();
    const int ms = header.m_nModeExt & 2;
    const int intensity = header.m_nModeExt & 1;
    const int lowRate = header.IsLowRate();
    float* left = xr[0];
    float* right = xr[1];
    // 1 where intensity coding holds, by line.
    unsigned char isLine[576];
    std::memset(isLine, 0, sizeof(isLine));

    if (intensity)
    {
        const Channel& r = info[1];
        const short* bandsLong = kBandsLong[r.rate];
        const short* bandsShort = kBandsShort[r.rate];
        const unsigned isScale = r.sfCompress & 1;
        auto apply = [&](int pos, int maxPos, int line) {
            if (lowRate)
            {
                // A line with the "no position" value is left unmarked and so still goes through
                // the mid/side step.
                if (pos == maxPos)
                    return;
                const float v = left[line];
                float kl = 1.0f, kr = 1.0f;
                // Odd positions lower the left channel and even ones the right: position 3 scales
                // the left by io², position 4 the right by io², and position 0 copies the left
                // channel unchanged.
                if (pos & 1)
                    kl = t.isLow[isScale][(pos + 1) >> 1];
                else
                    kr = t.isLow[isScale][pos >> 1];
                left[line] = v * kl;
                right[line] = v * kr;
            }
            else
            {
                // Only 0 to 6 are positions; this also keeps the index inside isLeft and isRight.
                if (pos >= 7)
                    return;
                const float v = left[line];
                left[line] = v * t.isLeft[pos];
                right[line] = v * t.isRight[pos];
            }
            isLine[line] = 1;
        };

        int shortFrom = 13;
        if (r.blockType == 2)
        {
            shortFrom = r.mixed ? 3 : 0;
            int anyShort = 0;
            for (int w = 0; w < 3; ++w)
            {
                // The band after the window's last non-zero line of the right channel starts the coding.
                int first = shortFrom;
                // Each window is searched from the top on its own, so the three windows may start
                // intensity at different bands. If band 12 is non-zero, first becomes 13 and the
                // window has none.
                for (int sfb = 12; sfb >= shortFrom; --sfb)
                {
                    int nonZero = 0;
                    for (int l = bandsShort[sfb]; l < bandsShort[sfb + 1] && !nonZero; ++l)
                        nonZero = right[3 * l + w] != 0.0f;
                    if (nonZero)
                    {
                        first = sfb + 1;
                        anyShort = 1;
                        break;
                    }
                }
                for (int sfb = first; sfb < 13; ++sfb)
                {
                    // Band 12 has no position of its own and takes that of band 11.
                    const int s = sfb < 12 ? sfb : 11;
                    const int pos = r.scaleShort[s][w];
                    const int maxPos = lowRate ? m_IsMaxShort[sfb] : 7;
                    for (int l = bandsShort[sfb]; l < bandsShort[sfb + 1]; ++l)
                        apply(pos, maxPos, 3 * l + w);
                }
            }
            // The long part of a mixed block can be intensity coded only when the right channel is
            // zero in all its short bands, since the coding covers the top of the spectrum without
            // gaps.
            if (r.mixed && !anyShort)
            {
                int longBands = 0;
                while (bandsLong[longBands + 1] <= 36)
                    ++longBands;
                int last = -1;
                for (int i = 0; i < 36; ++i)
                    if (right[i] != 0.0f)
                        last = i;
                for (int sfb = 0; sfb < longBands; ++sfb)
                    if (bandsLong[sfb] > last)
                        for (int l = bandsLong[sfb]; l < bandsLong[sfb + 1]; ++l)
                            apply(r.scaleLong[sfb], lowRate ? m_IsMaxLong[sfb] : 7, l);
            }
        }
        else
        {
            int last = -1;
            for (int i = m_nNonZero[1] - 1; i >= 0; --i)
                if (right[i] != 0.0f)
                {
                    last = i;
                    break;
                }
            for (int sfb = 0; sfb < 22; ++sfb)
            {
                // The band holding the last non-zero line is still ordinary stereo; coding starts
                // with the next one. An all-zero right channel leaves last at -1, so every band is
                // coded.
                if (bandsLong[sfb] <= last)
                    continue;
                const int s = sfb < 21 ? sfb : 20;
                const int maxPos = lowRate ? m_IsMaxLong[sfb] : 7;
                for (int l = bandsLong[sfb]; l < bandsLong[sfb + 1]; ++l)
                    apply(r.scaleLong[s], maxPos, l);
            }
        }
    }

    if (ms)
    {
        const float root = 0.70710678118654752f;
        // Sum and difference are zero only where both inputs are, so both channels must now count
        // up to the larger limit.
        const int limit = m_nNonZero[0] > m_nNonZero[1] ? m_nNonZero[0] : m_nNonZero[1];
        for (int i = 0; i < limit; ++i)
        {
            if (isLine[i])
                continue;
            const float m = left[i], s = right[i];
            left[i] = (m + s) * root;
            right[i] = (m - s) * root;
        }
        m_nNonZero[0] = m_nNonZero[1] = limit;
    }
    // Intensity may have filled right channel lines up to the top. With its old count Hybrid would
    // skip those subbands and the sound would be lost.
    if (intensity)
        m_nNonZero[0] = m_nNonZero[1] = 576;
}

// Turns 576 lines into 18 time slots of 32 subband samples. xr is changed in place by the alias
// step, and m_fOverlap carries the second half of each block over to the next call, so each
// channel needs exactly one call per granule, in order.
void KMpaLayer3::Hybrid(const Channel& info, float* xr, int ch, float (*out)[32])
{
    const KLayer3Tables& t = Tables();
    // Alias reduction between neighbouring subbands of long blocks (mixed blocks: the first pair only).
    int nonZero = m_nNonZero[ch];
    if (info.blockType != 2 || info.mixed)
    {
        const int boundaries = info.blockType == 2 ? 1 : 31;
        for (int sb = 1; sb <= boundaries && 18 * sb - 8 < nonZero; ++sb)
        {
            float* x = xr + 18 * sb;
            for (int i = 0; i < 8; ++i)
            {
                const float up = x[-1 - i], down = x[i];
                x[-1 - i] = up * t.aliasCs[i] - down * t.aliasCa[i];
                x[i] = down * t.aliasCs[i] + up * t.aliasCa[i];
            }
        }
        // The butterflies spread energy into the subband above, which must then count as active:
        // 29 lines become 37, and so three bands instead of two.
        nonZero = nonZero + 8 < 576 ? nonZero + 8 : 576;
    }
    const int activeBands = (nonZero + 17) / 18;

    for (int sb = 0; sb < 32; ++sb)
    {
        float* overlap = m_fOverlap[ch][sb];
        float z[36];
        // A zero spectrum adds nothing, so the saved tail alone is the output. Clearing it keeps
        // the same tail from sounding again in the next granule.
        if (sb >= activeBands)
        {
            for (int i = 0; i < 18; ++i)
                out[i][sb] = overlap[i];
            std::memset(overlap, 0, 18 * sizeof(float));
        }
        else
        {
            const float* x = xr + 18 * sb;
            // The two lowest subbands of a mixed block are long and use the normal window.
            const unsigned type = info.mixed && sb < 2 ? 0 : info.blockType;
            if (type != 2)
            {
                float y[18];
                Dct4Of18(x, y, t);
                const float* win = t.window[type];
                // The 36 outputs of the IMDCT hold only 18 different values. These loops unfold
                // them by symmetry: n = 9 takes -y[17], n = 26 and n = 27 both take -y[0].
                for (int n = 0; n < 9; ++n)
                    z[n] = y[n + 9] * win[n];
                for (int n = 9; n < 27; ++n)
                    z[n] = -y[26 - n] * win[n];
                for (int n = 27; n < 36; ++n)
                    z[n] = -y[n - 27] * win[n];
            }
            else
            {
                std::memset(z, 0, sizeof(z));
                const float* win = t.window[2];
                for (int w = 0; w < 3; ++w)
                {
                    float y[6] = {};
                    for (int k = 0; k < 6; ++k)
                        for (int m = 0; m < 6; ++m)
                            y[m] += x[3 * k + w] * t.dct6[k][m];
                    // The three 12-sample blocks start at 6, 12 and 18 and overlap by six samples,
                    // so they are added up. Samples 0 to 5 and 30 to 35 stay zero.
                    float* zw = z + 6 + 6 * w;
                    for (int n = 0; n < 3; ++n)
                        zw[n] += y[n + 3] * win[n];
                    for (int n = 3; n < 9; ++n)
                        zw[n] += -y[8 - n] * win[n];
                    for (int n = 9; n < 12; ++n)
                        zw[n] += -y[n - 9] * win[n];
                }
            }
            for (int i = 0; i < 18; ++i)
            {
                // The old tail must be used before the next line replaces it with the second half
                // of this block.
                out[i][sb] = z[i] + overlap[i];
                overlap[i] = z[18 + i];
            }
        }
        // Odd subbands are inverted in frequency: every odd time sample changes sign.
        if (sb & 1)
            for (int i = 1; i < 18; i += 2)
                out[i][sb] = -out[i][sb];
    }
}

// Fills the whole output even when the frame cannot be decoded, so the caller gets the same number
// of samples each time. synthesis must have one filter bank per channel.
void KMpaLayer3::DecodeFrame(const KMpaHeader& header, const unsigned char* frame, unsigned long frameBytes,
                             KMpaSynthesis* synthesis, short* pcm)
{
    const int channels = header.Channels();
    const int granuleCount = header.IsLowRate() ? 1 : 2;
    // MPEG-1 stereo takes 9 + 3 + 8 bits and four times 59 for the channels of both granules, 256
    // bits or 32 bytes. Lower rate mono takes 8 + 1 + 63 = 72 bits or 9 bytes.
    const unsigned long sideBytes = header.IsLowRate() ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32);
    const unsigned long headBytes = 4 + (header.m_bCrc ? 2 : 0);

    Granule granules[2];
    unsigned mainDataBegin = 0;
    int valid = frameBytes >= headBytes + sideBytes;
    if (valid)
    {
        KMpaBitReader side;
        side.Init(frame + headBytes, sideBytes);
        valid = ReadSideInfo(header, side, granules, channels, &mainDataBegin);
    }

    // The frame's main data joins the reservoir; this frame's data starts mainDataBegin bytes before it.
    const unsigned long ownBytes = valid ? frameBytes - headBytes - sideBytes : 0;
    // Bounds the copy below: m_MainData must hold MAX_RESERVOIR + MAX_FRAME bytes and the four
    // zero bytes after them.
    if (ownBytes > MAX_FRAME)
        valid = 0;
    // After a reset the frame may point further back than the bytes at hand. It then cannot be
    // decoded, but its own data is still stored for the frames that follow.
    const int reachable = valid && mainDataBegin <= m_ulReservoirBytes;
    unsigned long dataStart = 0, dataBytes = 0;
    if (valid)
    {
        std::memcpy(m_MainData + m_ulReservoirBytes, frame + headBytes + sideBytes, ownBytes);
        // With 300 bytes in the reservoir, mainDataBegin 100 and 400 own bytes, the data starts at
        // 200 and is 500 bytes long.
        dataStart = m_ulReservoirBytes - (reachable ? mainDataBegin : 0);
        dataBytes = m_ulReservoirBytes + ownBytes - dataStart;
        std::memset(m_MainData + m_ulReservoirBytes + ownBytes, 0, 4);
    }

    KMpaBitReader reader;
    reader.Init(m_MainData + dataStart, dataBytes);
    for (int gr = 0; gr < granuleCount; ++gr)
    {
        float xr[2][576];
        for (int ch = 0; ch < channels; ++ch)
        {
            Channel& info = granules[gr].ch[ch];
            m_nNonZero[ch] = 0;
            if (!reachable)
            {
                std::memset(xr[ch], 0, sizeof(xr[ch]));
                continue;
            }
            const unsigned long start = reader.Position();
            // Positions are in bits. A length that runs past the data is cut at its end.
            const unsigned long end = start + info.part23 < reader.Limit() ? start + info.part23 : reader.Limit();
            if (header.IsLowRate())
                ReadScaleFactorsLowRate(header, reader, info, ch);
            else
                ReadScaleFactors(reader, info, gr, ch);
            int values[576];
            // Scale factors that already ran past the channel's end leave nothing usable for the
            // spectrum, so the channel is silent in this granule.
            const int count = reader.Position() <= end ? ReadSpectrum(reader, info, end, values) : -1;
            if (count < 0)
                std::memset(xr[ch], 0, sizeof(xr[ch]));
            else
                m_nNonZero[ch] = Requantise(info, values, count, xr[ch]);
            // Moves to the stated end however many bits were used, so padding or a failed channel
            // does not shift the next one.
            reader.SetPosition(end);
        }
        // Stereo needs both spectra complete and must come before Hybrid, which turns them into
        // time samples.
        if (channels == 2 && header.m_nMode == KMpaHeader::JOINT_STEREO && reachable)
            Stereo(header, granules[gr].ch, xr);

        for (int ch = 0; ch < channels; ++ch)
        {
            float out[18][32];
            const Channel& info = granules[gr].ch[ch];
            if (!reachable)
            {
                // A frame that cannot be decoded rings out the previous frame's tail.
                Channel silent = {};
                // The granule records may be unset after a rejected frame, so a zeroed Channel,
                // meaning a normal long block, is used in their place.
                Hybrid(silent, xr[ch], ch, out);
            }
            else
                Hybrid(info, xr[ch], ch, out);
            // Granule 1 of a stereo frame starts 1152 shorts in; adding ch selects the channel's
            // place in each interleaved pair.
            short* base = pcm + gr * 576 * channels + ch;
            for (int i = 0; i < 18; ++i)
                synthesis[ch].Synthesize(out[i], base + i * 32 * channels, channels);
        }
    }

    // Keep the newest bytes for the frames that reach back into them.
    if (valid)
    {
        const unsigned long total = m_ulReservoirBytes + ownBytes;
        const unsigned long keep = total < MAX_RESERVOIR ? total : MAX_RESERVOIR;
        // The two ranges can overlap, which memmove allows. Keeping at most MAX_RESERVOIR bytes
        // leaves room for the next frame's data.
        std::memmove(m_MainData, m_MainData + total - keep, keep);
        m_ulReservoirBytes = keep;
    }
}
