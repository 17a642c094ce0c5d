/*
 * Unpacks the 4-byte MPEG audio frame header into fields and derives sample rate, bit rate and
 * frame length from them. Parse must have returned 1 before the other methods are used, because
 * the fields index the tables without further checks.
 */
#include "KMpaHeader.h"

namespace
{
// Kilobits per second by version group (MPEG-1, lower rates) and layer, index 0 being free format.
const short kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

const int kSampleRates[3][3] = {
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
};
}

// The fields are filled in as the tests go on, so after a return of 0 they may be partly
// overwritten.
int KMpaHeader::Parse(const unsigned char* p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return 0;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    if (versionBits == 1 || layerBits == 0)
        return 0;
    m_nVersion = versionBits == 3 ? MPEG1 : versionBits == 2 ? MPEG2 : MPEG25;
    m_nLayer = 4 - layerBits;
    if (m_nVersion == MPEG25 && m_nLayer != 3)
        return 0;
    m_bCrc = (p[1] & 1) == 0;
    m_nBitrateIndex = p[2] >> 4;
    m_nRateIndex = (p[2] >> 2) & 3;
    if (m_nBitrateIndex == 15 || m_nRateIndex == 3)
        return 0;
    m_nPadding = (p[2] >> 1) & 1;
    m_nMode = p[3] >> 6;
    m_nModeExt = (p[3] >> 4) & 3;
    return 1;
}

int KMpaHeader::Matches(const KMpaHeader& other) const
{
    // Bit rate, padding and channel mode are left out, so they may vary from frame to frame.
    return m_nVersion == other.m_nVersion && m_nLayer == other.m_nLayer && m_nRateIndex == other.m_nRateIndex &&
           IsFreeFormat() == other.IsFreeFormat();
}

int KMpaHeader::SampleRate() const
{
    return kSampleRates[m_nVersion][m_nRateIndex];
}

int KMpaHeader::BitRate() const
{
    return kBitRates[IsLowRate()][m_nLayer - 1][m_nBitrateIndex] * 1000;
}

int KMpaHeader::SamplesPerFrame() const
{
    if (m_nLayer == 1)
        return 384;
    return m_nLayer == 3 && IsLowRate() ? 576 : 1152;
}

unsigned long KMpaHeader::FrameBytes(unsigned long freeFormatBytes) const
{
    const unsigned long padding = m_nPadding * SlotBytes();
    if (IsFreeFormat())
        return freeFormatBytes + padding;
    const unsigned long rate = SampleRate();
    const unsigned long bits = BitRate();
    if (m_nLayer == 1)
        return 12 * bits / rate * 4 + padding;
    // The factor is the samples per frame divided by 8. At 128000 bit/s and 44100 Hz, 144 gives
    // 417 bytes, or 418 with padding.
    const unsigned long factor = m_nLayer == 3 && IsLowRate() ? 72 : 144;
    return factor * bits / rate + padding;
}
