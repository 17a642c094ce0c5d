#pragma once

#include "KMpaBitReader.h"
#include "KMpaHeader.h"
#include "KMpaSynthesis.h"

// Layer III: side information, the bit reservoir, scale factors, Huffman-coded spectra,
// requantisation, mid/side and intensity stereo, alias reduction and the hybrid filter bank with
// its overlap from granule to granule.
class KMpaLayer3
{
public:
    enum { MAX_RESERVOIR = 511, MAX_FRAME = 2304 };

    KMpaLayer3() { Reset(); }

    // Forgets the reservoir and the overlap, as at the start of a stream.
    void Reset();

    // frame holds the whole frame (header first) with 4 readable bytes beyond frameBytes. Writes
    // header.SamplesPerFrame() samples per channel to pcm, interleaved when stereo; a frame whose
    // data cannot be had (damaged side information, a reservoir reaching before the stream) sounds
    // as silence after the previous frame's tail.
    void DecodeFrame(const KMpaHeader& header, const unsigned char* frame, unsigned long frameBytes,
                     KMpaSynthesis* synthesis, short* pcm);

private:
    struct Channel;
    struct Granule;

    int  ReadSideInfo(const KMpaHeader& header, KMpaBitReader& reader, Granule* granules, int channels,
                      unsigned* mainDataBegin);
    void ReadScaleFactors(KMpaBitReader& reader, Channel& info, int gr, int ch);
    void ReadScaleFactorsLowRate(const KMpaHeader& header, KMpaBitReader& reader, Channel& info, int ch);
    int  ReadSpectrum(KMpaBitReader& reader, const Channel& info, unsigned long end, int* values);
    // Returns the lines that may be non-zero after reordering.
    int  Requantise(const Channel& info, const int* values, int count, float* xr);
    void Stereo(const KMpaHeader& header, const Channel* info, float (*xr)[576]);
    void Hybrid(const Channel& info, float* xr, int ch, float (*out)[32]);

    unsigned char m_MainData[MAX_RESERVOIR + MAX_FRAME + 4];
    unsigned long m_ulReservoirBytes;
    float         m_fOverlap[2][32][18];
    unsigned char m_ScaleLong[2][22];        // kept from granule to granule for shared scale factors
    unsigned char m_ScaleShort[2][13][3];
    unsigned char m_IsMaxLong[22];           // lower sampling rates: the intensity position that means none (0xFF: every one counts)
    unsigned char m_IsMaxShort[13];
    int           m_nNonZero[2];             // lines of each channel that may be non-zero
};
