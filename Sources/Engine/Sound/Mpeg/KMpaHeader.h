#pragma once

#include "EngineApi.h"

// The 4-byte header in front of every MPEG audio frame.
class ENGINE_API KMpaHeader
{
public:
    enum { MPEG1 = 0, MPEG2 = 1, MPEG25 = 2 };
    enum { STEREO = 0, JOINT_STEREO = 1, DUAL_CHANNEL = 2, MONO = 3 };

    // 1 when the bytes hold a header this decoder can decode: the sync word, a version and layer
    // that exist (MPEG-2.5 only with Layer III), a bit-rate index other than 15 and a known sample rate.
    int Parse(const unsigned char* p);

    // Same version, layer, sample rate and both free-format or both not: frames of one stream.
    int Matches(const KMpaHeader& other) const;

    int IsFreeFormat() const { return m_nBitrateIndex == 0; }
    int SampleRate() const;
    int Channels() const { return m_nMode == MONO ? 1 : 2; }
    int BitRate() const;            // bits per second, 0 for free format
    int SamplesPerFrame() const;    // per channel
    int SlotBytes() const { return m_nLayer == 1 ? 4 : 1; }
    int IsLowRate() const { return m_nVersion != MPEG1; }

    // The whole frame's length with header and padding; free-format frames take the length
    // found for their stream without padding.
    unsigned long FrameBytes(unsigned long freeFormatBytes) const;

    int m_nVersion;
    int m_nLayer;           // 1..3
    int m_bCrc;             // a 16-bit check word follows the header
    int m_nBitrateIndex;
    int m_nRateIndex;       // 0..2
    int m_nPadding;
    int m_nMode;
    int m_nModeExt;
};
