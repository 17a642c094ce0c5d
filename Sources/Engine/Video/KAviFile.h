#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "EngineApi.h"
#include "KMemClass.h"
#include "KPakFile.h"

// One entry of the "idx1" chunk as the file holds it.
struct KAviIndexEntry
{
    unsigned long uChunkId;
    unsigned long uFlags;
    unsigned long uOffset;
    unsigned long uSize;
};
static_assert(sizeof(KAviIndexEntry) == 16, "idx1 entries are 16 bytes");

struct KAviFrameEntry
{
    int nPosition;   // of the chunk's data in the file
    int nSize;
    int nFlags;      // KAviFile::KEY_FRAME
};

struct KAviAudioEntry
{
    int nPosition;
    int nSize;
    int nBytesBefore;   // audio bytes of all earlier chunks
};

// An AVI file read through KPakFile: the formats of its first video and first audio stream, and
// frame and audio chunk indexes built from its "idx1" chunk. Every index entry lies inside the
// "movi" list, or the index is refused.
class ENGINE_API KAviFile
{
public:
    KAviFile();
    ~KAviFile();

    int  Open(const char* fileName);
    void Close();
    int  GetVideoIndex();
    int  GetAudioIndex();
    // The next frame's bytes into the buffer; NO_INDEX, NO_FRAME, or FRAME_TOO_LARGE for a chunk
    // that does not fit (it is passed over, not read).
    int  NextFrame(void* buffer, unsigned long bufferSize);
    int  NextKeyFrame();
    int  PreviousKeyFrame();
    int  IsKeyframe(int frame);
    int  VideoSeek(int percent);
    int  AudioSeek(int percent);
    int  ReadAudio(void* buffer, int length);
    void Rewind();
    int  FrameRate();
    int  CurrentFrame() const { return m_nCurrentFrame; }
    int  TotalFrames() const { return m_nTotalFrames; }
    int  VideoStreams() const { return m_nVideoStream; }
    int  AudioStreams() const { return m_nAudioStream; }
    void GetBitmapInfoHeader(BITMAPINFOHEADER* header) const;
    void GetWaveFormat(WAVEFORMATEX* format) const;
    void GetCompressMethod(char* method) const;   // 5 characters with the terminator
    int  FillHeader();

    enum
    {
        KEY_FRAME       = 0x10,
        NO_AUDIO_STREAM = 99,
        OFFSET_FROM_FILE = 1,
        OFFSET_FROM_MOVI = 2,
        NO_INDEX        = -1,
        NO_FRAME        = -2,
        FRAME_TOO_LARGE = -3,
    };

private:
    void ResetHeader();
    void FreeIndexes();
    int  ReadAt(long long position, void* buffer, unsigned long size);
    // Both 1 when the video stream's format was found.
    int  ReadTopLevelChunks();
    int  ReadHeaderList(const unsigned char* list, unsigned long size);
    int  ReadHeaderAndIndex();
    int  FindOffsetMode();
    int  IsVideoChunk(const KAviIndexEntry& entry) const;
    // The data position of an entry when its chunk lies inside the movi list, else -1.
    long long DataPosition(const KAviIndexEntry& entry) const;

    BITMAPINFOHEADER m_VideoFormat;
    WAVEFORMATEX     m_AudioFormat;
    char             m_szCompressMethod[5];
    int              m_nFrameRate;
    int              m_nVideoStream;
    int              m_nTotalFrames;
    char             m_szVideoChunkId[5];
    int              m_nAudioStream;
    int              m_nTotalAudioBytes;
    char             m_szAudioChunkId[5];
    int              m_nAudioChunk;
    int              m_nAudioOffset;
    KMemClass        m_FrameIndex;   // KAviFrameEntry per video chunk
    KMemClass        m_AudioIndex;   // KAviAudioEntry per audio chunk
    int              m_nOffsetMode;
    int              m_nRawCount;
    KMemClass        m_RawIndex;     // KAviIndexEntry as read; freed once an index is built
    int              m_nAudioChunks;
    int              m_nCurrentFrame;
    int              m_nMoviPosition;   // just after the "movi" list type; 0 without one
    int              m_nMoviEnd;        // the list's end, cut to the file's
    int              m_nFrameEntries;   // of m_FrameIndex: the bound of every frame index
    KPakFile         m_File;

    KAviFile(const KAviFile&) = delete;
    KAviFile& operator=(const KAviFile&) = delete;
};
