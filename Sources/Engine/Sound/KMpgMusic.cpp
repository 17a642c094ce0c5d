/*
 * Streams MPEG audio through functions bound from an outside library and shared by all instances,
 * while each instance has its own decoder context and input window. Open loads the library, finds
 * where the audio starts, takes the format from the first frame header and lets Init start the
 * playback thread. From then on that thread pulls PCM through ReadWaveData, where each frame's
 * header is examined before its data is decoded. No decoded PCM is kept between calls.
 */
#include "KMpgMusic.h"

#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "KMp3Music.h"
#include "KOutsideModule.h"
#include "MpgLibRecords.h"

namespace
{
// The outside decoder, process-wide, bound on the caller's thread before any playback thread runs.
MpgDecodeInit s_pDecodeInit = nullptr;
MpgDecodeHead s_pDecodeHead = nullptr;
MpgDecodeData s_pDecodeData = nullptr;

const KModuleEntry kMpgLibEntries[] = {
    g_ModuleEntry(kMpgDecodeInit, s_pDecodeInit),
    g_ModuleEntry(kMpgDecodeHead, s_pDecodeHead),
    g_ModuleEntry(kMpgDecodeData, s_pDecodeData),
};
KOutsideModule s_MpgLib("\\mpglib.dll", kMpgLibEntries, 3,
                        {"Can't load mpglib.dll!", "There are errors in Mpglib.dll!", "Mpglib.dll load Ok!"});
}

KMpgMusic::KMpgMusic() : m_pBufferStart(nullptr), m_pReadPtr(nullptr), m_lAvailable(0), m_lDataStart(0) {}

KMpgMusic::~KMpgMusic()
{
    Close();
}

int KMpgMusic::Open(const char* fileName)
{
    // Init either leaves a sound buffer behind or closes everything itself, so the buffer marks an
    // earlier music whose thread must end before m_File is reopened.
    if (m_pSoundBuffer)
        Close();
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", fileName ? fileName : "");
    if (!Mp3FileOpen(fileName) || !Mp3Init())
        return 0;
    return Init();
}

void KMpgMusic::Rewind()
{
    // Returns to the first byte after the tag, not to the start of the file, and empties the input
    // window so that no bytes from the old position are decoded.
    Mp3FileSeek(m_lDataStart);
    m_pReadPtr = m_pBufferStart;
    m_lAvailable = 0;
}

void KMpgMusic::InitSoundFormat()
{
    m_dwBufferSize = KMp3Music::StreamBufferBytes(m_WaveFormat.nAvgBytesPerSec);
}

unsigned long KMpgMusic::ReadWaveData(unsigned char* buffer, unsigned long length)
{
    return Mp3Decode(buffer, length);
}

void KMpgMusic::Seek(int)
{
}

int KMpgMusic::Mp3FileOpen(const char* fileName)
{
    return m_File.Open(fileName);
}

unsigned long KMpgMusic::Mp3FileRead(unsigned char* buffer, unsigned long length)
{
    return m_File.Read(buffer, length);
}

unsigned long KMpgMusic::Mp3FileSeek(long position)
{
    return m_File.Seek(position, SEEK_SET);
}

// Meaningful only after s_pDecodeHead has accepted a header, since the facts are copied from what
// that call wrote into the context.
MpgFrameFacts KMpgMusic::FrameFacts() const
{
    MpgFrameFacts facts;
    std::memcpy(&facts, const_cast<KMemClass&>(m_Context).GetMemPtr(), sizeof(facts));
    return facts;
}

int KMpgMusic::Mp3Init()
{
    if (!s_MpgLib.Load())
        return 0;
    if (!m_Context.Alloc(MPGLIB_CONTEXT_BYTES) || !m_InputBuffer.Alloc(INPUT_BUFFER_BYTES))
        return 0;
    m_pBufferStart = static_cast<unsigned char*>(m_InputBuffer.GetMemPtr());
    // The first Rewind, with a start of 0, lets Id3v2TagBytes read the file's first ten bytes. The
    // second goes to the start just found and so also takes back those ten bytes when there is no
    // tag.
    m_lDataStart = 0;
    Rewind();
    m_lDataStart = Id3v2TagBytes();
    Rewind();
    Mp3FillBuffer();
    s_pDecodeInit(m_Context.GetMemPtr());
    // A frame header takes four bytes; with fewer there is nothing to examine.
    if (m_lAvailable < 4 || !s_pDecodeHead(m_Context.GetMemPtr(), m_pReadPtr))
    {
        g_MessageBox("KMpgMusic: mp3 decode head fail");
        return 0;
    }
    const MpgFrameFacts facts = FrameFacts();
    const int channels = facts.channels;
    const int rate = facts.sampleRate;
    if (channels < 1 || channels > 2 || rate <= 0)
    {
        g_MessageBox("KMpgMusic: mp3 decode head fail");
        return 0;
    }
    // The decoder writes 16-bit samples whatever the channel count.
    KMp3Music::MakePcmFormat(&m_WaveFormat, channels, rate);
    return 1;
}

// An ID3v2 tag (its 10-byte header, a size of four 7-bit bytes, and a footer when the header says
// so) holds no audio: the outside decoder starts after it, as the engine's own decoder does.
long KMpgMusic::Id3v2TagBytes()
{
    unsigned char head[10];
    if (Mp3FileRead(head, sizeof(head)) != sizeof(head) || memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF ||
        head[4] == 0xFF || ((head[6] | head[7] | head[8] | head[9]) & 0x80))
        return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio starts at 267, or at 277 with a
    // footer.
    const long size = long(head[6]) << 21 | long(head[7]) << 14 | long(head[8]) << 7 | head[9];
    return sizeof(head) + size + ((head[5] & 0x10) ? 10 : 0);
}

void KMpgMusic::Mp3FillBuffer()
{
    if (m_lAvailable < 0)
        m_lAvailable = 0;
    if (m_lAvailable >= REFILL_BELOW)
        return;
    // Keeps the unread bytes, fewer than REFILL_BELOW, ahead of the new ones, so that a frame
    // split between two reads becomes contiguous.
    std::memmove(m_pBufferStart, m_pReadPtr, m_lAvailable);
    m_pReadPtr = m_pBufferStart;
    m_lAvailable += Mp3FileRead(m_pBufferStart + m_lAvailable, INPUT_BUFFER_BYTES - m_lAvailable);
}

unsigned long KMpgMusic::Mp3Decode(unsigned char* buffer, unsigned long length)
{
    if (!m_pBufferStart || !s_pDecodeData)
        return 0;
    void* context = m_Context.GetMemPtr();
    unsigned long produced = 0;
    while (produced < length)
    {
        Mp3FillBuffer();
        // The frame's own length is asked before it is handed over, so that the decoder only ever
        // sees a whole frame.
        if (m_lAvailable < 4 || !s_pDecodeHead(context, m_pReadPtr))
        {
            if (m_lAvailable >= 4)
                g_DebugLog("KMpgMusic: bad sync in mp3 file");
            break;
        }
        // The decoder's figure leaves out the four header bytes: 413 reported means 417 to
        // consume. A last frame cut short by the end of the file ends the music.
        const long frameBytes = FrameFacts().frameBytes + 4;
        if (m_lAvailable < frameBytes)
            break;
        // A frame whose output might not fit goes through a frame-sized buffer, and only what fits is kept.
        unsigned char spare[MPGLIB_MAX_FRAME_OUTPUT];
        // The decoder is given no output size, so it may write straight to the caller only while
        // the largest possible frame still fits.
        const bool direct = length - produced >= MPGLIB_MAX_FRAME_OUTPUT;
        const int bytes = s_pDecodeData(context, m_pReadPtr, direct ? buffer + produced : spare);
        if (bytes <= 0)
        {
            g_DebugLog("KMpgMusic: bad sync in mp3 file");
            break;
        }
        unsigned long got = static_cast<unsigned long>(bytes) < MPGLIB_MAX_FRAME_OUTPUT ? bytes : MPGLIB_MAX_FRAME_OUTPUT;
        if (!direct)
        {
            // The frame is consumed whole even if its output is cut here. Halves sized by
            // StreamBufferBytes avoid that for 4608-byte frames: 39 of them fill 179712 bytes
            // exactly.
            got = got < length - produced ? got : length - produced;
            std::memcpy(buffer + produced, spare, got);
        }
        produced += got;
        m_pReadPtr += frameBytes;
        m_lAvailable -= frameBytes;
    }
    // Fewer bytes than asked, whether from the end of the file or a bad frame, make KMusic pad
    // with silence and rewind.
    return produced;
}
