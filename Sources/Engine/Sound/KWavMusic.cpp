/*
 * Feeds a WAV file to the music base class: Open readies the base, opens the file and ends with
 * Init, and the overrides hand over format, buffer size and data from m_WavFile.
 */
#include "KWavMusic.h"

#include "ImaAdpcm.h"

KWavMusic::KWavMusic() {}

KWavMusic::~KWavMusic()
{
    Close();
}

int KWavMusic::Open(const char* fileName)
{
    if (!BeginOpen(fileName))
        return 0;
    if (!m_WavFile.Open(fileName))
    {
        LogAudioError("Open music file", E_FAIL);
        return 0;
    }
    return Init();
}

void KWavMusic::Rewind()
{
    m_WavFile.Rewind();
}

// Each half holds one second; for IMA-ADPCM a whole number of decoded blocks.
void KWavMusic::InitSoundFormat()
{
    m_WavFile.GetPcmWavFormat(&m_WaveFormat);
    unsigned long half = m_WaveFormat.nAvgBytesPerSec;
    if (m_WavFile.GetFormatTag() == KWavFile::FORMAT_IMA_ADPCM)
    {
        const unsigned long block = g_ImaAdpcmStereoBlockOutput(m_WavFile.GetBlockAlign());
        // Rounds up to whole blocks: 88200 bytes with blocks of 4000 become 23 blocks, 92000
        // bytes.
        half = (half + block - 1) / block * block;
    }
    m_dwBufferSize = half * 2;
}

unsigned long KWavMusic::ReadWaveData(unsigned char* buffer, unsigned long length)
{
    return m_WavFile.Read(buffer, length);
}
