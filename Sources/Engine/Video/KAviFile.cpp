/*
 * Parses an AVI container and serves its frames and audio bytes in order or from a sought place.
 * Open checks only the RIFF signature; GetVideoIndex and GetAudioIndex each reread the headers
 * through FillHeader, which also settles what the idx1 offsets are counted from, then turn the raw
 * entries into a table of checked file positions. NextFrame, ReadAudio and the percent seeks work
 * from those tables and give NO_INDEX without one. Video and audio keep separate cursors but share
 * one file position, so each read seeks first.
 */
#include "KAviFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
// The stream header's fields up to its length: type, handler, flags, priority and language,
// initial frames, scale, rate, start, length.
const unsigned long kStreamHeaderBytes = 36;
const unsigned long kHandlerAt = 4;
const unsigned long kScaleAt = 20;
const unsigned long kRateAt = 24;
const unsigned long kLengthAt = 32;
const unsigned long kPcmFormatBytes = 16;   // a WAVEFORMAT without its extra-size field
// Stream numbers are two digits in the chunk ids.
const int kMaxStreams = 100;
// Audio chunks this small are started from their beginning when seeking.
const int kSmallAudioChunk = 1000;

bool IsId(const void* bytes, const void* id)
{
    return memcmp(bytes, id, 4) == 0;
}

unsigned long ReadU32(const unsigned char* bytes)
{
    // The top byte is widened before its shift, because a set high bit would not fit a signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned long>(bytes[3]) << 24);
}

int ClampToInt(unsigned long value)
{
    return value > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

long long RoundUpToEven(unsigned long size)
{
    // RIFF chunks are padded to an even length. Widening first keeps a size of 0xFFFFFFFF from
    // wrapping to 0.
    return static_cast<long long>(size) + (size & 1);
}
}

KAviFile::KAviFile() : m_nAudioChunk(0), m_nAudioOffset(0), m_nRawCount(0), m_nCurrentFrame(0), m_nFrameEntries(0)
{
    ResetHeader();
}

KAviFile::~KAviFile()
{
    Close();
}

// Clears what the header parse fills in, along with the raw index. The frame and audio tables are
// left alone, so building one does not drop the other.
void KAviFile::ResetHeader()
{
    memset(&m_VideoFormat, 0, sizeof(m_VideoFormat));
    memset(&m_AudioFormat, 0, sizeof(m_AudioFormat));
    memset(m_szCompressMethod, 0, sizeof(m_szCompressMethod));
    memset(m_szVideoChunkId, 0, sizeof(m_szVideoChunkId));
    memset(m_szAudioChunkId, 0, sizeof(m_szAudioChunkId));
    m_nFrameRate = 0;
    m_nVideoStream = -1;
    m_nTotalFrames = 0;
    m_nAudioStream = NO_AUDIO_STREAM;
    m_nOffsetMode = 0;
    m_nMoviPosition = 0;
    m_nMoviEnd = 0;
    m_nRawCount = 0;
    m_RawIndex.Free();
}

void KAviFile::FreeIndexes()
{
    m_FrameIndex.Free();
    m_nFrameEntries = 0;
    m_AudioIndex.Free();
    m_nAudioChunks = 0;
    m_nTotalAudioBytes = 0;
}

int KAviFile::Open(const char* fileName)
{
    // Dropping the tables first means a failed open leaves no index of an earlier file behind.
    FreeIndexes();
    ResetHeader();
    unsigned char riff[12];
    if (!m_File.Open(fileName) || m_File.Read(riff, sizeof(riff)) != sizeof(riff) || !IsId(riff, "RIFF") ||
        !IsId(riff + 8, "AVI "))
    {
        m_File.Close();
        return 0;
    }
    m_nCurrentFrame = 0;
    m_nAudioChunk = 0;
    m_nAudioOffset = 0;
    return 1;
}

void KAviFile::Close()
{
    FreeIndexes();
    ResetHeader();
    m_File.Close();
    m_nCurrentFrame = 0;
    m_nAudioChunk = 0;
    m_nAudioOffset = 0;
}

// 1 when all the bytes lie in the file and were read.
int KAviFile::ReadAt(long long position, void* buffer, unsigned long size)
{
    // The sum is 64-bit, so a huge size cannot wrap past the check; the LONG_MAX test keeps the
    // cast for Seek exact.
    if (position < 0 || position + size > static_cast<long long>(m_File.Size()) || position > LONG_MAX)
        return 0;
    m_File.Seek(static_cast<long>(position), SEEK_SET);
    return m_File.Read(buffer, size) == size;
}

// Read again for the second index, the header would give back the stream header's frame count: an
// object that has a frame table keeps the table's.
int KAviFile::FillHeader()
{
    const int filled = ReadHeaderAndIndex();
    if (m_nFrameEntries > 0)
        m_nTotalFrames = m_nFrameEntries;
    return filled;
}

int KAviFile::ReadHeaderAndIndex()
{
    ResetHeader();
    const int haveVideoFormat = ReadTopLevelChunks();
    // A stream header that gives no frames refuses the file, even when idx1 lists some.
    if (m_nVideoStream < 0 || !haveVideoFormat || m_nTotalFrames == 0 || !m_nMoviPosition)
        return 0;
    snprintf(m_szVideoChunkId, sizeof(m_szVideoChunkId), "%02ddb", m_nVideoStream);
    // Zero channels also covers an audio stream whose format chunk was absent or too short, since
    // ResetHeader cleared the format. The chunk id then becomes "99wb".
    if (m_AudioFormat.nChannels == 0)
        m_nAudioStream = NO_AUDIO_STREAM;
    snprintf(m_szAudioChunkId, sizeof(m_szAudioChunkId), "%02dwb", m_nAudioStream);
    m_nOffsetMode = FindOffsetMode();
    return m_nOffsetMode != 0;
}

// The whole "hdrl" list, the place of the "movi" list and the "idx1" entries; the first of each counts.
int KAviFile::ReadTopLevelChunks()
{
    int haveVideoFormat = 0;
    const long long fileSize = m_File.Size();
    // The first chunk follows the 12 bytes of "RIFF", its size and "AVI ".
    long long position = 12;
    bool haveHeaderList = false;
    unsigned char header[12];
    while (ReadAt(position, header, 8))
    {
        const unsigned long size = ReadU32(header + 4);
        const long long body = position + 8;
        if (IsId(header, "LIST") && size >= 4 && ReadAt(body, header + 8, 4))
        {
            const long long listBody = body + 4;
            if (IsId(header + 8, "hdrl") && !haveHeaderList)
            {
                haveHeaderList = true;
                long long bytes = static_cast<long long>(size) - 4;
                // A header list cut short by the end of the file is still parsed as far as it
                // goes.
                if (bytes > fileSize - listBody)
                    bytes = fileSize - listBody;
                KMemClass list;
                unsigned char* data =
                    bytes > 0 ? static_cast<unsigned char*>(list.Alloc(static_cast<unsigned long>(bytes))) : nullptr;
                if (data && ReadAt(listBody, data, static_cast<unsigned long>(bytes)))
                    haveVideoFormat = ReadHeaderList(data, static_cast<unsigned long>(bytes));
            }
            else if (IsId(header + 8, "movi") && !m_nMoviPosition && listBody <= INT_MAX)
            {
                // The size counts from the list type, four bytes before the stored start. A list
                // at 1000 with size 5000 has its type at 1008, its contents from 1012 and its end
                // at 6008.
                long long end = body + size;
                if (end > fileSize)
                    end = fileSize;
                m_nMoviPosition = static_cast<int>(listBody);
                m_nMoviEnd = static_cast<int>(end);
            }
        }
        else if (IsId(header, "idx1") && !m_RawIndex.GetMemPtr())
        {
            // An index cut short by the end of the file keeps the entries that are there.
            long long count = size / sizeof(KAviIndexEntry);
            if (count > (fileSize - body) / static_cast<long long>(sizeof(KAviIndexEntry)))
                count = (fileSize - body) / sizeof(KAviIndexEntry);
            const unsigned long bytes = static_cast<unsigned long>(count * sizeof(KAviIndexEntry));
            void* entries = count > 0 ? m_RawIndex.Alloc(bytes) : nullptr;
            if (!entries || !ReadAt(body, entries, bytes))
            {
                // An empty or unreadable index ends the walk with m_nRawCount at 0; FindOffsetMode
                // then finds no entry and FillHeader fails.
                m_RawIndex.Free();
                break;
            }
            m_nRawCount = static_cast<int>(count);
        }
        // Lists are stepped over whole, so the movi chunks are not walked one by one. Each pass
        // moves at least 8 bytes, so even a size of 0 cannot stall the loop.
        position = body + RoundUpToEven(size);
    }
    return haveVideoFormat;
}

// Stream headers are counted from 0; a format chunk belongs to the stream header just before it.
int KAviFile::ReadHeaderList(const unsigned char* list, unsigned long size)
{
    enum { OTHER, VIDEO, AUDIO } previous = OTHER;
    int stream = -1;
    bool haveAudio = false;
    bool haveVideoFormat = false;
    unsigned long at = 0;
    while (size - at >= 8)
    {
        const unsigned char* chunk = list + at;
        const unsigned long chunkSize = ReadU32(chunk + 4);
        if (IsId(chunk, "LIST"))
        {
            if (size - at < 12)
                break;
            // Nested lists are entered, not skipped: passing only the id, size and type brings
            // their chunks into this same flat walk.
            at += 12;
            previous = OTHER;
            continue;
        }
        const unsigned long body = at + 8;
        if (chunkSize > size - body)
            break;
        const unsigned char* data = list + body;
        // A stream header too short to use still takes a number, so the streams after it keep the
        // numbers their chunk ids carry.
        if (IsId(chunk, "strh"))
            ++stream;
        const bool streamHeader = IsId(chunk, "strh") && chunkSize >= kStreamHeaderBytes && stream < kMaxStreams;
        if (streamHeader && IsId(data, "vids") && m_nVideoStream < 0)
        {
            m_nVideoStream = stream;
            memcpy(m_szCompressMethod, data + kHandlerAt, 4);
            const unsigned long scale = ReadU32(data + kScaleAt);
            // The division drops the fraction: rate 24000 with scale 1001 gives 23, which
            // FrameRate later turns into 25. A zero scale gives 0 instead of dividing by it.
            m_nFrameRate = scale ? ClampToInt(ReadU32(data + kRateAt) / scale) : 0;
            m_nTotalFrames = ClampToInt(ReadU32(data + kLengthAt));
            previous = VIDEO;
        }
        else if (streamHeader && IsId(data, "auds") && !haveAudio)
        {
            haveAudio = true;
            m_nAudioStream = stream;
            previous = AUDIO;
        }
        else
        {
            // A video format must be complete. An audio format may be shorter than WAVEFORMATEX,
            // its missing tail staying zero from ResetHeader, or longer, and then the excess is
            // dropped.
            if (IsId(chunk, "strf") && previous == VIDEO && chunkSize >= sizeof(m_VideoFormat))
            {
                memcpy(&m_VideoFormat, data, sizeof(m_VideoFormat));
                haveVideoFormat = true;
            }
            else if (IsId(chunk, "strf") && previous == AUDIO && chunkSize >= kPcmFormatBytes)
                memcpy(&m_AudioFormat, data, chunkSize < sizeof(m_AudioFormat) ? chunkSize : sizeof(m_AudioFormat));
            previous = OTHER;
        }
        at = body + chunkSize;
        if (chunkSize & 1)
            ++at;
        // The padding byte can put at one past size, where the unsigned size - at in the loop
        // condition would wrap to a huge value.
        if (at > size)
            break;
    }
    return haveVideoFormat;
}

int KAviFile::IsVideoChunk(const KAviIndexEntry& entry) const
{
    // Three characters are compared, so for stream 0 both "00db" and "00dc" match.
    return memcmp(&entry.uChunkId, m_szVideoChunkId, 3) == 0;
}

// The first video entry's chunk header is looked for at its offset from the file's start, then
// from the movi list's type.
int KAviFile::FindOffsetMode()
{
    const KAviIndexEntry* entries = static_cast<const KAviIndexEntry*>(m_RawIndex.GetMemPtr());
    for (int i = 0; i < m_nRawCount; ++i)
    {
        if (!IsVideoChunk(entries[i]))
            continue;
        unsigned char header[8];
        const long long offset = entries[i].uOffset;
        // The movi list's type lies four bytes before m_nMoviPosition. With that at 1012, an entry
        // offset of 4 is tried at 4 and then at 1012.
        const long long positions[2] = {offset, m_nMoviPosition + offset - 4};
        for (int mode = OFFSET_FROM_FILE; mode <= OFFSET_FROM_MOVI; ++mode)
            if (ReadAt(positions[mode - 1], header, sizeof(header)) && IsId(header, &entries[i].uChunkId) &&
                ReadU32(header + 4) == entries[i].uSize)
                return mode;
        // The first video entry alone decides; when its id and size are found at neither place,
        // the index is refused.
        return 0;
    }
    return 0;
}

long long KAviFile::DataPosition(const KAviIndexEntry& entry) const
{
    const long long offset = entry.uOffset;
    // FindOffsetMode must have succeeded before this, because a mode other than OFFSET_FROM_FILE
    // is taken as counted from the movi list.
    const long long header = m_nOffsetMode == OFFSET_FROM_FILE ? offset : m_nMoviPosition + offset - 4;
    const long long data = header + 8;
    // Passing this check also guarantees that position and size fit an int, since their sum is at
    // most m_nMoviEnd. Both index builders rely on that for their casts.
    if (header < m_nMoviPosition || data + static_cast<long long>(entry.uSize) > m_nMoviEnd)
        return -1;
    return data;
}

int KAviFile::GetVideoIndex()
{
    m_FrameIndex.Free();
    // With the count at 0, FillHeader keeps the stream header's frame total, not that of the table
    // just freed.
    m_nFrameEntries = 0;
    if (!FillHeader())
        return 0;
    const KAviIndexEntry* entries = static_cast<const KAviIndexEntry*>(m_RawIndex.GetMemPtr());
    int count = 0;
    for (int i = 0; i < m_nRawCount; ++i)
        count += IsVideoChunk(entries[i]);
    KAviFrameEntry* frames =
        count ? static_cast<KAviFrameEntry*>(m_FrameIndex.Alloc(count * sizeof(KAviFrameEntry))) : nullptr;
    // An index without video entries ends here too, as nothing was allocated for it.
    if (!frames)
    {
        m_RawIndex.Free();
        return 0;
    }
    int n = 0;
    for (int i = 0; i < m_nRawCount; ++i)
    {
        if (!IsVideoChunk(entries[i]))
            continue;
        const long long position = DataPosition(entries[i]);
        if (position < 0)
        {
            // One entry outside the movi list refuses the whole table, so NextFrame never meets a
            // position that was not checked.
            m_FrameIndex.Free();
            m_RawIndex.Free();
            return 0;
        }
        frames[n].nPosition = static_cast<int>(position);
        frames[n].nSize = static_cast<int>(entries[i].uSize);
        frames[n].nFlags = static_cast<int>(entries[i].uFlags);
        ++n;
    }
    // From here on the number of indexed frames replaces the stream header's count, and the other
    // methods use it as their end.
    m_nTotalFrames = count;
    m_nFrameEntries = count;
    m_nCurrentFrame = 0;
    m_RawIndex.Free();
    m_nRawCount = 0;
    return 1;
}

int KAviFile::GetAudioIndex()
{
    m_AudioIndex.Free();
    m_nAudioChunks = 0;
    m_nTotalAudioBytes = 0;
    if (!FillHeader())
        return 0;
    const KAviIndexEntry* entries = static_cast<const KAviIndexEntry*>(m_RawIndex.GetMemPtr());
    int count = 0;
    // All four characters must match here, unlike for video chunks.
    for (int i = 0; i < m_nRawCount; ++i)
        count += IsId(&entries[i].uChunkId, m_szAudioChunkId);
    KAviAudioEntry* chunks =
        count ? static_cast<KAviAudioEntry*>(m_AudioIndex.Alloc(count * sizeof(KAviAudioEntry))) : nullptr;
    long long total = 0;
    int n = 0;
    for (int i = 0; chunks && i < m_nRawCount; ++i)
    {
        if (!IsId(&entries[i].uChunkId, m_szAudioChunkId))
            continue;
        const long long position = DataPosition(entries[i]);
        // The limit on the total keeps every nBytesBefore and m_nTotalAudioBytes within an int.
        if (position < 0 || total + entries[i].uSize > INT_MAX)
        {
            // A null table sends this failure through the same clean-up as a failed allocation or
            // a file without audio chunks.
            chunks = nullptr;
            break;
        }
        chunks[n].nPosition = static_cast<int>(position);
        chunks[n].nSize = static_cast<int>(entries[i].uSize);
        chunks[n].nBytesBefore = static_cast<int>(total);
        total += entries[i].uSize;
        ++n;
    }
    m_RawIndex.Free();
    m_nRawCount = 0;
    if (!chunks)
    {
        m_AudioIndex.Free();
        return 0;
    }
    m_nAudioChunks = count;
    m_nTotalAudioBytes = static_cast<int>(total);
    // Only the audio cursor is rewound; the video one keeps its place.
    m_nAudioChunk = 0;
    m_nAudioOffset = 0;
    return 1;
}

int KAviFile::NextFrame(void* buffer, unsigned long bufferSize)
{
    const KAviFrameEntry* frames = static_cast<const KAviFrameEntry*>(m_FrameIndex.GetMemPtr());
    if (!frames)
        return NO_INDEX;
    if (m_nCurrentFrame < 0 || m_nCurrentFrame >= m_nTotalFrames || m_nCurrentFrame >= m_nFrameEntries)
        return NO_FRAME;
    // The cursor moves on even if the frame turns out empty or too large, so m_nCurrentFrame names
    // the next frame to read, not the last one delivered.
    const KAviFrameEntry& frame = frames[m_nCurrentFrame++];
    if (static_cast<unsigned long>(frame.nSize) > bufferSize)
        return FRAME_TOO_LARGE;
    // A frame without data is a valid result of 0 bytes, distinct from the negative codes.
    if (frame.nSize == 0)
        return 0;
    m_File.Seek(frame.nPosition, SEEK_SET);
    return static_cast<int>(m_File.Read(buffer, frame.nSize));
}

int KAviFile::IsKeyframe(int frame)
{
    const KAviFrameEntry* frames = static_cast<const KAviFrameEntry*>(m_FrameIndex.GetMemPtr());
    // Without a table every frame counts as a key frame, which stops the key frame searches at
    // their first step.
    if (!frames)
        return 1;
    if (frame < 0)
        frame = 0;
    if (frame >= m_nTotalFrames || frame >= m_nFrameEntries)
        return 0;
    return (frames[frame].nFlags & KEY_FRAME) ? 1 : 0;
}

int KAviFile::NextKeyFrame()
{
    // The frame due next is passed over even if it is a key frame: at 5, with key frames 5 and 12,
    // this goes to 12. When none is left, the cursor stops at the total and NextFrame gives
    // NO_FRAME.
    int frame = m_nCurrentFrame + 1;
    while (frame < m_nTotalFrames && !IsKeyframe(frame))
        ++frame;
    m_nCurrentFrame = frame < m_nTotalFrames ? frame : m_nTotalFrames;
    return 1;
}

int KAviFile::PreviousKeyFrame()
{
    // The frame last read is m_nCurrentFrame - 1, so the search begins one before it: after
    // reading frame 10 the cursor is 11 and the search starts at 9. Frame 0 is accepted whether or
    // not it is a key frame.
    int frame = m_nCurrentFrame - 2;
    if (frame > m_nTotalFrames - 1)
        frame = m_nTotalFrames - 1;
    while (frame > 0 && !IsKeyframe(frame))
        --frame;
    m_nCurrentFrame = frame > 0 ? frame : 0;
    return 1;
}

// With no key frame at or after the place asked for, the video is at its end.
int KAviFile::VideoSeek(int percent)
{
    if (!m_FrameIndex.GetMemPtr())
        return NO_INDEX;
    if (percent < 0)
        percent = 0;
    const int frames = m_nTotalFrames < m_nFrameEntries ? m_nTotalFrames : m_nFrameEntries;
    // The 64-bit product cannot overflow. For 50 percent of 301 frames the search starts at frame
    // 150 and moves forward to a key frame; above 100 percent it goes straight to the end.
    long long frame = static_cast<long long>(percent) * frames / 100;
    while (frame < frames && !IsKeyframe(static_cast<int>(frame)))
        ++frame;
    m_nCurrentFrame = frame < frames ? static_cast<int>(frame) : frames;
    return m_nCurrentFrame;
}

int KAviFile::AudioSeek(int percent)
{
    const KAviAudioEntry* chunks = static_cast<const KAviAudioEntry*>(m_AudioIndex.GetMemPtr());
    if (!chunks || m_nTotalFrames <= 0)
        return NO_INDEX;
    if (percent < 0)
        percent = 0;
    // The place is found by frame, then scaled to bytes: 50 percent of 301 frames with 90300 audio
    // bytes is frame 150 and byte 45000. It does not follow VideoSeek's move to a key frame, so
    // the two can return different frames.
    const long long frame = static_cast<long long>(percent) * m_nTotalFrames / 100;
    // Past the last frame is the end of the sound.
    const long long position = (frame < m_nTotalFrames ? frame : m_nTotalFrames) * m_nTotalAudioBytes / m_nTotalFrames;
    // The last chunk whose earlier bytes are not beyond the position.
    int low = 0;
    // The first chunk has 0 bytes before it, so the search has an answer for any position.
    int high = m_nAudioChunks - 1;
    while (low < high)
    {
        // Rounding up is needed for the loop to end: with low 3 and high 4, rounding down would
        // give 3 and low = middle would change nothing.
        const int middle = low + (high - low + 1) / 2;
        if (chunks[middle].nBytesBefore <= position)
            low = middle;
        else
            high = middle - 1;
    }
    m_nAudioChunk = low;
    // At 100 percent the offset in a last chunk of more than 1000 bytes equals its size, so
    // ReadAudio finds nothing left there. A smaller last chunk is played again from its start.
    const long long offset = position - chunks[low].nBytesBefore;
    m_nAudioOffset = chunks[low].nSize <= kSmallAudioChunk ? 0 : static_cast<int>(offset < INT_MAX ? offset : INT_MAX);
    return static_cast<int>(frame < INT_MAX ? frame : INT_MAX);
}

int KAviFile::ReadAudio(void* buffer, int length)
{
    const KAviAudioEntry* chunks = static_cast<const KAviAudioEntry*>(m_AudioIndex.GetMemPtr());
    if (!chunks)
        return NO_INDEX;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int copied = 0;
    // One request may span several chunks. With two chunks of 4000 bytes, the offset at 3000 and a
    // length of 2500, it takes 1000 bytes from the first and 1500 from the second, leaving the
    // offset at 1500.
    while (copied < length && m_nAudioChunk < m_nAudioChunks)
    {
        const KAviAudioEntry& chunk = chunks[m_nAudioChunk];
        const int left = chunk.nSize - m_nAudioOffset;
        // Used-up chunks are left here, on the pass after their last copy; empty ones go the same
        // way.
        if (left <= 0)
        {
            ++m_nAudioChunk;
            m_nAudioOffset = 0;
            continue;
        }
        const int take = left < length - copied ? left : length - copied;
        m_File.Seek(chunk.nPosition + m_nAudioOffset, SEEK_SET);
        const int got = static_cast<int>(m_File.Read(out + copied, take));
        copied += got;
        m_nAudioOffset += got;
        if (got < take)
        {
            m_nAudioChunk = m_nAudioChunks;   // the file ends early: so does its sound
            break;
        }
    }
    return copied;
}

void KAviFile::Rewind()
{
    m_nCurrentFrame = 0;
    m_nAudioChunk = 0;
    m_nAudioOffset = 0;
}

int KAviFile::FrameRate()
{
    // The replacement is stored, and lasts until the next FillHeader reads the rate from the
    // stream header again.
    if (m_nFrameRate == 0 || m_nFrameRate == 23)
        m_nFrameRate = 25;
    return m_nFrameRate;
}

void KAviFile::GetBitmapInfoHeader(BITMAPINFOHEADER* header) const
{
    if (header)
        *header = m_VideoFormat;
}

void KAviFile::GetWaveFormat(WAVEFORMATEX* format) const
{
    if (format)
        *format = m_AudioFormat;
}

void KAviFile::GetCompressMethod(char* method) const
{
    // The header parse writes only four of the five bytes, so the last stays zero from ResetHeader
    // and ends the caller's string.
    if (method)
        memcpy(method, m_szCompressMethod, sizeof(m_szCompressMethod));
}
