#include "KMpgMusic.h"

#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "FilePath.h"
#include "KMp3Music.h"

namespace
{
typedef int (*DecodeInit)(void* context);
typedef int (*DecodeHead)(void* context, const unsigned char* p);
typedef int (*DecodeData)(void* context, const unsigned char* frame, unsigned char* out);

// The outside decoder, process-wide, bound on the caller's thread before any playback thread runs.
HMODULE    s_hMpgLib = nullptr;
DecodeInit s_pDecodeInit = nullptr;
DecodeHead s_pDecodeHead = nullptr;
DecodeData s_pDecodeData = nullptr;

// Offsets of the facts the decoder leaves in its context.
const int kFrameBytesField = 0;
const int kSampleRateField = 68;
const int kChannelsField = 72;

int LoadMpgLib()
{
    if (s_hMpgLib)
        return 1;
    char path[MAX_PATH];
    g_GetFullPath(path, "\\mpglib.dll");
    HMODULE module = LoadLibraryA(path);
    if (!module)
    {
        g_DebugLog("Can't load mpglib.dll!");
        return 0;
    }
    s_pDecodeInit = reinterpret_cast<DecodeInit>(GetProcAddress(module, "mp3_decode_init"));
    s_pDecodeHead = reinterpret_cast<DecodeHead>(GetProcAddress(module, "mp3_decode_head"));
    s_pDecodeData = reinterpret_cast<DecodeData>(GetProcAddress(module, "mp3_decode_data"));
    if (!s_pDecodeInit || !s_pDecodeHead || !s_pDecodeData)
    {
        g_DebugLog("There are errors in Mpglib.dll!");
        FreeLibrary(module);
        s_pDecodeInit = nullptr;
        s_pDecodeHead = nullptr;
        s_pDecodeData = nullptr;
        return 0;
    }
    g_DebugLog("Mpglib.dll load Ok!");
    s_hMpgLib = module;
    return 1;
}
}

KMpgMusic::KMpgMusic() : m_pBufferStart(nullptr), m_pReadPtr(nullptr), m_lAvailable(0), m_lDataStart(0) {}

KMpgMusic::~KMpgMusic()
{
    Close();
}

int KMpgMusic::Open(const char* fileName)
{
    if (m_pSoundBuffer)
        Close();
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", fileName ? fileName : "");
    if (!Mp3FileOpen(fileName) || !Mp3Init())
        return 0;
    return Init();
}

void KMpgMusic::Rewind()
{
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

int KMpgMusic::ContextField(int offset) const
{
    int value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(const_cast<KMemClass&>(m_Context).GetMemPtr()) + offset,
                sizeof(value));
    return value;
}

int KMpgMusic::Mp3Init()
{
    if (!LoadMpgLib())
        return 0;
    if (!m_Context.Alloc(CONTEXT_BYTES) || !m_InputBuffer.Alloc(INPUT_BUFFER_BYTES))
        return 0;
    m_pBufferStart = static_cast<unsigned char*>(m_InputBuffer.GetMemPtr());
    m_lDataStart = 0;
    Rewind();
    m_lDataStart = Id3v2TagBytes();
    Rewind();
    Mp3FillBuffer();
    s_pDecodeInit(m_Context.GetMemPtr());
    if (m_lAvailable < 4 || !s_pDecodeHead(m_Context.GetMemPtr(), m_pReadPtr))
    {
        g_MessageBox("KMpgMusic: mp3 decode head fail");
        return 0;
    }
    const int channels = ContextField(kChannelsField);
    const int rate = ContextField(kSampleRateField);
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
    const long size = long(head[6]) << 21 | long(head[7]) << 14 | long(head[8]) << 7 | head[9];
    return sizeof(head) + size + ((head[5] & 0x10) ? 10 : 0);
}

void KMpgMusic::Mp3FillBuffer()
{
    if (m_lAvailable < 0)
        m_lAvailable = 0;
    if (m_lAvailable >= REFILL_BELOW)
        return;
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
        const long frameBytes = ContextField(kFrameBytesField) + 4;
        if (m_lAvailable < frameBytes)
            break;
        // A frame whose output might not fit goes through a frame-sized buffer, and only what fits is kept.
        unsigned char spare[MAX_FRAME_OUTPUT];
        const bool direct = length - produced >= MAX_FRAME_OUTPUT;
        const int bytes = s_pDecodeData(context, m_pReadPtr, direct ? buffer + produced : spare);
        if (bytes <= 0)
        {
            g_DebugLog("KMpgMusic: bad sync in mp3 file");
            break;
        }
        unsigned long got = static_cast<unsigned long>(bytes) < MAX_FRAME_OUTPUT ? bytes : MAX_FRAME_OUTPUT;
        if (!direct)
        {
            got = got < length - produced ? got : length - produced;
            std::memcpy(buffer + produced, spare, got);
        }
        produced += got;
        m_pReadPtr += frameBytes;
        m_lAvailable -= frameBytes;
    }
    return produced;
}
