#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "EngineApi.h"
#include "KMemClass.h"
#include "KPakFile.h"

// A RIFF WAVE reader for PCM and stereo IMA-ADPCM data; IMA-ADPCM is delivered decoded to 16-bit PCM.
class ENGINE_API KWavFile
{
public:
    KWavFile();
    ~KWavFile();

    int           Open(const char* fileName);
    unsigned long Read(void* buffer, unsigned long length);
    void          Rewind();
    void          Close();

    // The format of the data that Read delivers.
    void          GetPcmWavFormat(WAVEFORMATEX* format);
    int           GetFormatTag() const { return m_WaveFormat.wFormatTag; }
    int           GetBlockAlign() const { return m_WaveFormat.nBlockAlign; }
    unsigned long GetWaveSize() const { return m_dwWaveSize; }
    int           GetSilenceByte() const { return m_WaveFormat.wBitsPerSample == 8 ? 128 : 0; }
    // The bytes that Read delivers for the whole data: the decoded size for IMA-ADPCM.
    unsigned long GetPcmSize() const;

    enum
    {
        FORMAT_PCM       = 1,
        FORMAT_IMA_ADPCM = 17,
    };

private:
    int           ReadHeader();
    int           IsFormatSupported();
    unsigned long DataLeft();
    unsigned long ReadImaAdpcm(void* buffer, unsigned long length);

    KPakFile      m_File;
    WAVEFORMATEX  m_WaveFormat;   // as stored in the file (at most its first 18 bytes)
    unsigned long m_dwWaveSize;   // the data chunk's size, cut to the bytes the file really holds
    unsigned long m_dwDataStart;  // 0 while closed
    KMemClass     m_BlockBuffer;  // whole IMA-ADPCM blocks read for one call of Read

    KWavFile(const KWavFile&) = delete;
    KWavFile& operator=(const KWavFile&) = delete;
};

static_assert(sizeof(WAVEFORMATEX) == 18, "the format block is stored as the file holds it");
