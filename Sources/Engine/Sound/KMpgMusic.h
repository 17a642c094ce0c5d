#pragma once

#include "EngineApi.h"
#include "KMemClass.h"
#include "KMusic.h"
#include "KPakFile.h"

struct MpgFrameFacts;

// Music streamed from an MPEG audio file through the outside decoder "mpglib.dll" in the game
// folder, loaded on first use and kept for the life of the process.
class ENGINE_API KMpgMusic : public KMusic
{
public:
    enum { INPUT_BUFFER_BYTES = 46080, REFILL_BELOW = 2500 };

    KMpgMusic();
    ~KMpgMusic() override;
    int           Open(const char* fileName) override;
    void          Rewind() override;
    void          InitSoundFormat() override;
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override;

    virtual void          Seek(int percent);
    virtual int           Mp3FileOpen(const char* fileName);
    virtual unsigned long Mp3FileRead(unsigned char* buffer, unsigned long length);
    virtual unsigned long Mp3FileSeek(long position);

protected:
    KPakFile       m_File;
    KMemClass      m_Context;
    KMemClass      m_InputBuffer;
    unsigned char* m_pBufferStart;
    unsigned char* m_pReadPtr;
    long           m_lAvailable;
    long           m_lDataStart;   // after an ID3v2 tag at the start of the file, else 0

private:
    long          Id3v2TagBytes();
    int           Mp3Init();
    void          Mp3FillBuffer();
    unsigned long Mp3Decode(unsigned char* buffer, unsigned long length);
    MpgFrameFacts FrameFacts() const;   // what the decoder left at the head of its context
};
