#pragma once

#include "KMusic.h"
#include "KWavFile.h"

// Music streamed from a WAV file (PCM or stereo IMA-ADPCM).
class ENGINE_API KWavMusic : public KMusic
{
public:
    KWavMusic();
    ~KWavMusic() override;
    int           Open(const char* fileName) override;
    void          Rewind() override;
    void          InitSoundFormat() override;
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override;

protected:
    KWavFile m_WavFile;
};
