#pragma once

#include "EngineApi.h"
#include "KAviFile.h"
#include "KMp3Music.h"
#include "KMutex.h"

// The MP3 sound track of an AVI file, played as music. Seek and Rewind may come from the caller's
// thread while the music thread decodes: both sides hold the track's lock.
class ENGINE_API KMp4Audio : public KMp3Music
{
public:
    KMp4Audio();
    ~KMp4Audio() override;
    void          Rewind() override;
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override;
    int           Mp3FileOpen(const char* fileName) override;
    unsigned long Mp3FileRead(unsigned char* buffer, unsigned long length) override;
    // The position is a percentage of the movie.
    unsigned long Mp3FileSeek(long percent) override;
    void          Seek(int percent) override;

    enum { FORMAT_MPEG_LAYER3 = 85 };

protected:
    KAviFile m_AviFile;

private:
    KMutex m_Lock;
};
