#pragma once

// The polyphase synthesis filter bank of MPEG audio for one channel: 32 subband samples in,
// 32 PCM samples out, with the history of the last 16 matrixed vectors.
class KMpaSynthesis
{
public:
    KMpaSynthesis() { Reset(); }

    void Reset();

    // Turns one time slot of 32 subband samples (full scale 1.0) into 32 16-bit samples, written
    // to out[0], out[stride], ... out[31 * stride].
    void Synthesize(const float* subbands, short* out, int stride);

    // Entry 0..511 of the synthesis window; an encoder's analysis window is the same divided by 32.
    static double Window(int i);

private:
    float m_fV[16][64];   // matrixed vectors, m_fV[m_nNewest] the latest
    int   m_nNewest;
};
