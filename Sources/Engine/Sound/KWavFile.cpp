/*
 * Reads wave files and delivers their sound as PCM. Open checks the header and records the format,
 * the start of the data and its size; Read then copies plain PCM or decodes stereo IMA-ADPCM a
 * block at a time. GetPcmSize and GetPcmWavFormat describe the data as Read delivers it, not as
 * the file stores it, so a caller can size a buffer from them. A data start of 0 means that no
 * file is open, and the reading methods go by that.
 */
#include "KWavFile.h"

#include <cstring>

#include "Diagnostics.h"
#include "ImaAdpcm.h"

namespace
{
const unsigned long kStoredFormatSize = sizeof(WAVEFORMATEX);
// The standard IMA-ADPCM format chunk: the 18 bytes and the samples per block, which the block size implies.
const unsigned long kImaFormatChunkSize = 20;
const unsigned short kImaExtraSize = 2;

// Average rates of the usual IMA-ADPCM files and the rate of their decoded 16-bit stereo data.
struct ImaRate
{
    unsigned long fileAverage;
    unsigned long pcmAverage;
};
const ImaRate kImaRates[] = {{8110, 32000}, {11177, 44100}, {22201, 88200}, {44251, 176400}};

bool IsId(const unsigned char* bytes, const char* id)
{
    return memcmp(bytes, id, 4) == 0;
}

unsigned long ReadU32(const unsigned char* bytes)
{
    // Little-endian. The top byte is widened to unsigned before the shift, as a value of 0x80 or
    // more would overflow a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned long>(bytes[3]) << 24);
}
}

KWavFile::KWavFile() : m_dwWaveSize(0), m_dwDataStart(0)
{
    memset(&m_WaveFormat, 0, sizeof(m_WaveFormat));
}

KWavFile::~KWavFile()
{
    Close();
}

int KWavFile::Open(const char* fileName)
{
    Close();
    if (!m_File.Open(fileName) || !ReadHeader())
    {
        // Clears what a rejected header has already stored, so that a failed open looks the same
        // as a closed file.
        Close();
        return 0;
    }
    return 1;
}

// "RIFF" size "WAVE", the format chunk, at most one 4-byte chunk (such as "fact"), then "data".
int KWavFile::ReadHeader()
{
    unsigned char riff[20];
    if (m_File.Read(riff, sizeof(riff)) != sizeof(riff) || !IsId(riff, "RIFF") || !IsId(riff + 8, "WAVE") ||
        !IsId(riff + 12, "fmt "))
        return 0;

    const unsigned long formatSize = ReadU32(riff + 16);
    if (formatSize > kStoredFormatSize && formatSize != kImaFormatChunkSize)
        return 0;
    // A 16-byte PCM chunk has no cbSize; the field keeps the zero that Close gave it.
    const unsigned long storedSize = formatSize < kStoredFormatSize ? formatSize : kStoredFormatSize;
    if (m_File.Read(&m_WaveFormat, storedSize) != storedSize)
        return 0;
    if (formatSize == kImaFormatChunkSize)
    {
        // The value is not used, but it has to be read to bring the file to the next chunk.
        unsigned char samplesPerBlock[2];
        if (m_WaveFormat.wFormatTag != FORMAT_IMA_ADPCM || m_WaveFormat.cbSize != kImaExtraSize ||
            m_File.Read(samplesPerBlock, sizeof(samplesPerBlock)) != sizeof(samplesPerBlock))
            return 0;
    }
    if (!IsFormatSupported())
        return 0;

    unsigned char chunk[8];
    if (m_File.Read(chunk, 4) != 4)
        return 0;
    if (!IsId(chunk, "data"))
    {
        // These eight bytes are the chunk's size field and its 4-byte body. The size is not looked
        // at, so after a longer chunk the next four bytes would normally not be "data" and the
        // open fails.
        if (m_File.Read(chunk, 8) != 8 || m_File.Read(chunk, 4) != 4 || !IsId(chunk, "data"))
            return 0;
    }
    if (m_File.Read(chunk, 4) != 4)
        return 0;

    m_dwDataStart = m_File.Tell();
    const unsigned long fileSize = m_File.Size();
    const unsigned long present = fileSize > m_dwDataStart ? fileSize - m_dwDataStart : 0;
    const unsigned long stored = ReadU32(chunk);
    // The header's size is limited to what the file holds: 100000 claimed with 60000 present gives
    // 60000.
    m_dwWaveSize = stored < present ? stored : present;
    return 1;
}

// PCM whose fields agree with each other (a device refuses any other), or stereo IMA-ADPCM in whole groups.
int KWavFile::IsFormatSupported()
{
    const WAVEFORMATEX& f = m_WaveFormat;
    // For 16-bit stereo at 44100 Hz the block must be 4 bytes and the average 176400. The product
    // is taken in 64 bits, so a huge sample rate can't wrap round to a matching value.
    if (f.wFormatTag == FORMAT_PCM)
        return f.nChannels > 0 && f.wBitsPerSample > 0 && f.wBitsPerSample % 8 == 0 && f.nSamplesPerSec > 0 &&
               f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8) &&
               f.nAvgBytesPerSec == static_cast<unsigned long long>(f.nSamplesPerSec) * f.nBlockAlign;
    if (f.wFormatTag == FORMAT_IMA_ADPCM)
    {
        if (f.nChannels == 1)
        {
            g_MessageBox("KWavFile: Unsuport one channel IMA-ADPCM file");
            return 0;
        }
        return f.nChannels == 2 && f.nSamplesPerSec > 0 && g_ImaAdpcmStereoBlockAlignValid(f.nBlockAlign);
    }
    return 0;
}

unsigned long KWavFile::DataLeft()
{
    const unsigned long position = m_File.Tell();
    const unsigned long end = m_dwDataStart + m_dwWaveSize;
    // Counts up to the end of the sound data, not of the file, so chunks that follow it are not
    // read as samples.
    return m_dwDataStart && position >= m_dwDataStart && position < end ? end - position : 0;
}

unsigned long KWavFile::Read(void* buffer, unsigned long length)
{
    if (!m_dwDataStart || !buffer)
        return 0;
    if (m_WaveFormat.wFormatTag == FORMAT_IMA_ADPCM)
        return ReadImaAdpcm(buffer, length);
    const unsigned long left = DataLeft();
    return m_File.Read(buffer, length < left ? length : left);
}

// Whole blocks only: as many as fit in length once decoded.
unsigned long KWavFile::ReadImaAdpcm(void* buffer, unsigned long length)
{
    const unsigned long blockAlign = m_WaveFormat.nBlockAlign;
    const unsigned long blockOutput = g_ImaAdpcmStereoBlockOutput(blockAlign);
    // Rounded down: if a block decoded to 8000 bytes, a length of 20000 would take two blocks and
    // return 16000. A length below one block returns 0 even with data left. The divisions rely on
    // the block size that IsFormatSupported accepted.
    unsigned long blocks = length / blockOutput;
    const unsigned long blocksLeft = DataLeft() / blockAlign;
    if (blocks > blocksLeft)
        blocks = blocksLeft;
    if (!blocks)
        return 0;

    const unsigned long bytes = blocks * blockAlign;
    // The buffer grows when needed and is otherwise reused from one call to the next.
    if (m_BlockBuffer.GetMemLen() < bytes && !m_BlockBuffer.Alloc(bytes))
        return 0;
    const unsigned char* blockData = static_cast<const unsigned char*>(m_BlockBuffer.GetMemPtr());
    // A short read is rounded down too, so an incomplete block is never decoded.
    const unsigned long blocksRead = m_File.Read(m_BlockBuffer.GetMemPtr(), bytes) / blockAlign;

    short* out = static_cast<short*>(buffer);
    // The output offset is halved because out counts 16-bit samples, not bytes.
    for (unsigned long i = 0; i < blocksRead; ++i)
        g_ImaAdpcmDecodeStereoBlock(blockData + i * blockAlign, blockAlign, out + i * (blockOutput / 2));
    return blocksRead * blockOutput;
}

void KWavFile::Rewind()
{
    if (m_dwDataStart)
        m_File.Seek(static_cast<long>(m_dwDataStart), SEEK_SET);
}

void KWavFile::Close()
{
    m_File.Close();
    m_BlockBuffer.Free();
    // ReadHeader depends on this zeroing, since a short format chunk fills only part of the
    // structure.
    memset(&m_WaveFormat, 0, sizeof(m_WaveFormat));
    m_dwWaveSize = 0;
    m_dwDataStart = 0;
}

unsigned long KWavFile::GetPcmSize() const
{
    if (m_WaveFormat.wFormatTag != FORMAT_IMA_ADPCM)
        return m_dwWaveSize;
    // Decoded data four times the size of the file's could pass 4 GB: whole blocks below it then.
    const unsigned long blockOutput = g_ImaAdpcmStereoBlockOutput(m_WaveFormat.nBlockAlign);
    // A trailing partial block is left out here just as ReadImaAdpcm leaves it out, so the size
    // matches what Read can deliver.
    unsigned long blocks = m_dwWaveSize / m_WaveFormat.nBlockAlign;
    if (blocks > 0xFFFFFFFFul / blockOutput)
        blocks = 0xFFFFFFFFul / blockOutput;
    return blocks * blockOutput;
}

void KWavFile::GetPcmWavFormat(WAVEFORMATEX* format)
{
    if (!format)
        return;
    if (m_WaveFormat.wFormatTag != FORMAT_IMA_ADPCM)
    {
        *format = m_WaveFormat;
        return;
    }
    format->wFormatTag = FORMAT_PCM;
    format->nChannels = 2;
    format->nSamplesPerSec = m_WaveFormat.nSamplesPerSec;
    // Four bytes for each stereo pair of 16-bit samples: 22050 Hz gives 88200. A file average
    // found in the table replaces this with the listed rate.
    format->nAvgBytesPerSec = m_WaveFormat.nSamplesPerSec * 4;
    for (const ImaRate& rate : kImaRates)
        if (rate.fileAverage == m_WaveFormat.nAvgBytesPerSec)
            format->nAvgBytesPerSec = rate.pcmAverage;
    format->nBlockAlign = 4;
    format->wBitsPerSample = 16;
    format->cbSize = 0;
}
