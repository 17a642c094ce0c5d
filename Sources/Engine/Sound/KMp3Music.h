#pragma once

#include <memory>

#include "EngineApi.h"
#include "KMemClass.h"
#include "KMusic.h"
#include "KPakFile.h"

// The decoder is the engine's own, out of its interface.
class KMpaDecoder;
struct KMpaFrameInfo;

// Music streamed from an MPEG audio file (Layers I to III) through the engine's own decoder, read
// through the packages. The client's one music player; the movie sound derives from it.
class ENGINE_API KMp3Music : public KMusic
{
public:
    enum { PCM_BUFFER_BYTES = 4608, INPUT_BUFFER_BYTES = 60000, REFILL_BELOW = 2500 };

    KMp3Music();
    ~KMp3Music() override;
    int           Open(const char* fileName) override;
    void          Rewind() override;
    void          InitSoundFormat() override;
    unsigned long ReadWaveData(unsigned char* buffer, unsigned long length) override;

    virtual int           Mp3Init();
    virtual int           Mp3FillBuffer();
    virtual unsigned long Mp3Decode(unsigned char* buffer, unsigned long length);
    virtual int           Mp3FileOpen(const char* fileName);
    virtual unsigned long Mp3FileRead(unsigned char* buffer, unsigned long length);
    virtual unsigned long Mp3FileSeek(long position);
    virtual void          Seek(int percent);

    // Shared with KMpgMusic: the 16-bit PCM format of decoded frames, and the streaming buffer for
    // it, each half at least a second and a whole number of the largest frames.
    static void          MakePcmFormat(WAVEFORMATEX* format, int channels, int rate);
    static unsigned long StreamBufferBytes(unsigned long avgBytesPerSec);

protected:
    std::unique_ptr<KMpaDecoder> m_pDecoder;
    unsigned char  m_PcmBuffer[PCM_BUFFER_BYTES];
    unsigned long  m_ulPcmBytes;    // filled by the last frame
    unsigned long  m_ulPcmUsed;     // of those, already delivered
    int            m_nSampleRate;   // of the first frame decoded, 0 until then
    int            m_nChannels;
    KPakFile       m_File;
    KMemClass      m_InputBuffer;
    unsigned char* m_pBufferStart;
    unsigned char* m_pReadPtr;
    long           m_lAvailable;    // bytes from the read pointer to the end of the data read

private:
    // Decodes the next frame of the input into the PCM buffer: 0 when the decoder consumed nothing
    // or more than there was; 1 otherwise, *samples 0 for bytes passed over.
    int DecodePortableFrame(KMpaFrameInfo* info);
};
