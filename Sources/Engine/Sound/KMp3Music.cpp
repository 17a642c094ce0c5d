/*
 * Streams MPEG audio as PCM through a sliding window of file bytes. Open reads up to the first
 * audible frame to learn the format, then Init builds the sound buffer and starts the playback
 * thread, which asks ReadWaveData for each refill. Mp3Decode hands out the rest of the last
 * decoded frame before decoding another, so a request may end in mid-frame. Everything after Open
 * therefore works on shared positions: the read pointer and byte count for input, the filled and
 * used counts for PCM.
 */
#include "KMp3Music.h"

#include <cstring>

#include "KMpaDecoder.h"

KMp3Music::KMp3Music()
    : m_pDecoder(std::make_unique<KMpaDecoder>()), m_ulPcmBytes(0), m_ulPcmUsed(0), m_nSampleRate(0), m_nChannels(0),
      m_pBufferStart(nullptr), m_pReadPtr(nullptr), m_lAvailable(0)
{
}

KMp3Music::~KMp3Music()
{
    Close();
}

int KMp3Music::Open(const char* fileName)
{
    // BeginOpen closes the previous music first, so no playback thread still reads m_File when it
    // is opened again. A failure further down leaves the open pending, and a retry within the
    // guard time is refused here.
    if (!BeginOpen(fileName))
        return 0;
    if (!Mp3FileOpen(fileName))
    {
        LogAudioError("Open music file", E_FAIL);
        return 0;
    }
    if (!Mp3Init())
    {
        LogAudioError("Decode MP3 header", E_FAIL);
        return 0;
    }
    return Init();
}

void KMp3Music::Rewind()
{
    // File position, input window and decoded PCM are dropped together; any one left over would be
    // heard after the jump.
    Mp3FileSeek(0);
    m_pReadPtr = m_pBufferStart;
    m_lAvailable = 0;
    m_ulPcmBytes = m_ulPcmUsed = 0;
    m_pDecoder->Reset();
}

void KMp3Music::MakePcmFormat(WAVEFORMATEX* format, int channels, int rate)
{
    *format = {};
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = static_cast<WORD>(channels);
    format->nSamplesPerSec = static_cast<DWORD>(rate);
    format->wBitsPerSample = 16;
    // Stereo at 44100 Hz gives 4 bytes per sample group and 176400 bytes per second.
    format->nBlockAlign = static_cast<WORD>(channels * 2);
    format->nAvgBytesPerSec = format->nBlockAlign * format->nSamplesPerSec;
}

unsigned long KMp3Music::StreamBufferBytes(unsigned long avgBytesPerSec)
{
    // Rounds a second up to whole frames and doubles it: 176400 bytes become 39 frames, 179712
    // bytes, and the buffer 359424.
    return (avgBytesPerSec + PCM_BUFFER_BYTES - 1) / PCM_BUFFER_BYTES * PCM_BUFFER_BYTES * 2;
}

void KMp3Music::InitSoundFormat()
{
    m_dwBufferSize = StreamBufferBytes(m_WaveFormat.nAvgBytesPerSec);
}

unsigned long KMp3Music::ReadWaveData(unsigned char* buffer, unsigned long length)
{
    return Mp3Decode(buffer, length);
}

int KMp3Music::Mp3Init()
{
    if (!m_InputBuffer.Alloc(INPUT_BUFFER_BYTES))
        return 0;
    m_pBufferStart = static_cast<unsigned char*>(m_InputBuffer.GetMemPtr());
    m_nSampleRate = m_nChannels = 0;
    // Comes after m_pBufferStart is set, because the read pointer is copied from it.
    Rewind();

    // Tags and stray bytes give frames of no samples; the first frame with samples sets the format
    // and is played first.
    KMpaFrameInfo info;
    // Each successful pass consumes at least one byte, so a file without audio ends the loop when
    // its data runs out.
    do
    {
        Mp3FillBuffer();
        if (!DecodePortableFrame(&info))
            return 0;
    } while (info.samples == 0);
    if (info.channels < 1 || info.channels > 2 || info.sampleRate <= 0)
        return 0;
    m_nSampleRate = info.sampleRate;
    m_nChannels = info.channels;

    MakePcmFormat(&m_WaveFormat, m_nChannels, m_nSampleRate);
    return 1;
}

int KMp3Music::Mp3FillBuffer()
{
    if (!m_pBufferStart)
        return 0;
    if (m_lAvailable < 0)
        m_lAvailable = 0;
    if (m_lAvailable >= REFILL_BELOW)
        return 1;
    // The unread tail, under 2500 bytes, slides to the front; it may overlap its destination,
    // hence memmove. At the end of the file the tail is all that remains, and it is still decoded.
    std::memmove(m_pBufferStart, m_pReadPtr, m_lAvailable);
    m_pReadPtr = m_pBufferStart;
    m_lAvailable += Mp3FileRead(m_pBufferStart + m_lAvailable, INPUT_BUFFER_BYTES - m_lAvailable);
    return m_lAvailable > 0;
}

int KMp3Music::DecodePortableFrame(KMpaFrameInfo* info)
{
    // Cleared first, so that a failed decode leaves no stale PCM to deliver.
    m_ulPcmBytes = m_ulPcmUsed = 0;
    if (m_lAvailable <= 0)
        return 0;
    const unsigned long used = m_pDecoder->Decode(m_pReadPtr, m_lAvailable, reinterpret_cast<short*>(m_PcmBuffer),
                                                PCM_BUFFER_BYTES / 2, info);
    // Consuming nothing would loop forever; consuming more than there was would push the read
    // pointer past the data.
    if (used == 0 || used > static_cast<unsigned long>(m_lAvailable))
        return 0;
    m_pReadPtr += used;
    m_lAvailable -= used;
    m_ulPcmBytes = info->samples * info->channels * 2;
    return 1;
}

unsigned long KMp3Music::Mp3Decode(unsigned char* buffer, unsigned long length)
{
    unsigned long delivered = 0;
    // Each pass either copies decoded PCM or decodes one more frame; a frame of no samples simply
    // leads to the next pass. A result below length tells KMusic that the music has ended.
    while (delivered < length)
    {
        if (m_ulPcmUsed < m_ulPcmBytes)
        {
            unsigned long part = m_ulPcmBytes - m_ulPcmUsed;
            part = part < length - delivered ? part : length - delivered;
            std::memcpy(buffer + delivered, m_PcmBuffer + m_ulPcmUsed, part);
            m_ulPcmUsed += part;
            delivered += part;
            continue;
        }
        Mp3FillBuffer();
        KMpaFrameInfo info;
        if (!DecodePortableFrame(&info))
            break;
        // The stream ends where its format would change.
        if (info.samples && (info.sampleRate != m_nSampleRate || info.channels != m_nChannels))
        {
            m_ulPcmBytes = 0;
            break;
        }
    }
    return delivered;
}

int KMp3Music::Mp3FileOpen(const char* fileName)
{
    return m_File.Open(fileName);
}

unsigned long KMp3Music::Mp3FileRead(unsigned char* buffer, unsigned long length)
{
    return m_File.Read(buffer, length);
}

unsigned long KMp3Music::Mp3FileSeek(long position)
{
    return m_File.Seek(position, SEEK_SET);
}

void KMp3Music::Seek(int)
{
}
