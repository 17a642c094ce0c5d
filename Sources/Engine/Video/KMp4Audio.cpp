#include "KMp4Audio.h"

#include "KAutoMutex.h"

KMp4Audio::KMp4Audio() {}

KMp4Audio::~KMp4Audio()
{
    Close();
}

// From the track's start, with the input, the decoded samples and the decoder's memory emptied.
void KMp4Audio::Rewind()
{
    KAutoMutex hold(&m_Lock);
    m_AviFile.Rewind();
    KMp3Music::Rewind();
}

unsigned long KMp4Audio::ReadWaveData(unsigned char* buffer, unsigned long length)
{
    KAutoMutex hold(&m_Lock);
    return KMp3Music::ReadWaveData(buffer, length);
}

int KMp4Audio::Mp3FileOpen(const char* fileName)
{
    if (!m_AviFile.Open(fileName) || !m_AviFile.GetAudioIndex())
        return 0;
    m_AviFile.GetWaveFormat(&m_WaveFormat);
    return m_WaveFormat.wFormatTag == FORMAT_MPEG_LAYER3;
}

unsigned long KMp4Audio::Mp3FileRead(unsigned char* buffer, unsigned long length)
{
    const int got = m_AviFile.ReadAudio(buffer, length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length));
    return got > 0 ? static_cast<unsigned long>(got) : 0;
}

unsigned long KMp4Audio::Mp3FileSeek(long percent)
{
    const int frame = m_AviFile.AudioSeek(static_cast<int>(percent));
    return frame > 0 ? static_cast<unsigned long>(frame) : 0;
}

// The decoder finds its way back to the frame headers from wherever the seek lands.
void KMp4Audio::Seek(int percent)
{
    KAutoMutex hold(&m_Lock);
    KMp3Music::Rewind();
    m_AviFile.AudioSeek(percent);
}
