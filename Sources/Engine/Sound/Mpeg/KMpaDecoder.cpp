/*
 * Turns a byte stream of MPEG audio into PCM, one frame per call of Decode. A frame that continues
 * the last one is accepted on light evidence and keeps the decoding state; otherwise the state is
 * cleared and a search demands a longer chain of matching headers. The accepted frame is copied
 * into m_Frame and goes to the decoder for its layer, which shares the two synthesis filter banks
 * with the others. Because state carries over between frames, a stream must be passed in order,
 * the caller dropping the consumed bytes after each call.
 */
#include "KMpaDecoder.h"

#include <cstring>

#include "KMpaLayer12.h"

namespace
{
// A free-format frame ends within this many bytes.
const unsigned long kMaxFreeFormatBytes = 2304;
// Headers that must follow a frame found by searching.
const int kFollowingHeaders = 10;
// The closing tag many encoders write: "TAG" and 125 more bytes, the last of the file.
const unsigned long kId3v1Bytes = 128;

// A frame that ends where the data ends, or where only a closing tag is left, is complete: no
// header can follow it.
bool EndsTheData(const unsigned char* data, unsigned long length, unsigned long end)
{
    return end == length || (end + kId3v1Bytes == length && std::memcmp(data + end, "TAG", 3) == 0);
}
}

KMpaDecoder::KMpaDecoder()
{
    Reset();
}

void KMpaDecoder::Reset()
{
    m_Layer3.Reset();
    m_Synthesis[0].Reset();
    m_Synthesis[1].Reset();
    m_ulFreeFormatBytes = 0;
    std::memset(m_LastHeader, 0, sizeof(m_LastHeader));
}

// Measures the distance to the next matching header, takes off this frame's padding and checks the
// result against a third header, since audio bytes can look like a header. Example in Layer III: a
// padded frame at 0 and a match at 418 give a base of 417; if the second frame has no padding, the
// third header must stand at 835.
int KMpaDecoder::FindFreeFormatLength(const unsigned char* data, unsigned long length, unsigned long pos,
                                      const KMpaHeader& header, unsigned long* frameBytes) const
{
    const unsigned long padding = header.m_nPadding * header.SlotBytes();
    for (unsigned long next = pos + 4; next - pos <= kMaxFreeFormatBytes && next + 4 <= length; ++next)
    {
        KMpaHeader candidate;
        if (!candidate.Parse(data + next) || !candidate.Matches(header))
            continue;
        const unsigned long base = next - pos - padding;
        const unsigned long after = next + candidate.FrameBytes(base);
        KMpaHeader third;
        if (after + 4 <= length && third.Parse(data + after) && third.Matches(header))
        {
            *frameBytes = base;
            return 1;
        }
    }
    return 0;
}

int KMpaDecoder::IsFollowed(const unsigned char* data, unsigned long length, unsigned long pos,
                            const KMpaHeader& header, unsigned long frameBytes, unsigned long freeFormatBytes) const
{
    unsigned long next = pos + frameBytes;
    for (int matches = 0; matches < kFollowingHeaders; ++matches)
    {
        if (EndsTheData(data, length, next))
            return 1;
        // When the data runs out, one confirmed header is enough; a frame with none is not
        // accepted.
        if (next + 4 > length)
            return matches > 0;
        KMpaHeader following;
        if (!following.Parse(data + next) || !following.Matches(header))
            return 0;
        next += following.FrameBytes(freeFormatBytes);
    }
    return 1;
}

void KMpaDecoder::DecodeFrame(const KMpaHeader& header, const unsigned char* frame, unsigned long frameBytes, short* pcm)
{
    // A private copy with zero bytes behind it: the bit readers may look a few bytes past the end.
    std::memcpy(m_Frame, frame, frameBytes);
    std::memset(m_Frame + frameBytes, 0, 4);
    // The next call of Decode compares its data with this header to recognise a continuing stream.
    std::memcpy(m_LastHeader, frame, 4);
    if (header.m_nLayer == 3)
    {
        m_Layer3.DecodeFrame(header, m_Frame, frameBytes, m_Synthesis, pcm);
        return;
    }
    // The check word, if there is one, lies between the header and the allocation fields; it is
    // stepped over and its value is not used.
    const unsigned long headBytes = 4 + (header.m_bCrc ? 2 : 0);
    KMpaBitReader reader;
    reader.Init(m_Frame + headBytes, frameBytes > headBytes ? frameBytes - headBytes : 0);
    if (header.m_nLayer == 1)
        KMpaLayer12::DecodeLayer1(header, reader, m_Synthesis, pcm);
    else
        KMpaLayer12::DecodeLayer2(header, frameBytes, reader, m_Synthesis, pcm);
}

unsigned long KMpaDecoder::Decode(const unsigned char* data, unsigned long length, short* pcm,
                                  unsigned long pcmCapacity, KMpaFrameInfo* info)
{
    std::memset(info, 0, sizeof(*info));
    if (!data || length < 4)
        return 0;

    KMpaHeader header;
    unsigned long frameBytes = 0;
    unsigned long pos = 0;
    int found = 0;
    KMpaHeader last;
    // The length is worked out from the new header, because padding and bit rate may change within
    // a stream; a free-format length comes from the earlier search.
    if (m_LastHeader[0] && last.Parse(m_LastHeader) && header.Parse(data) && header.Matches(last))
    {
        frameBytes = header.FrameBytes(m_ulFreeFormatBytes);
        KMpaHeader next;
        found = frameBytes > 4 && (EndsTheData(data, length, frameBytes) ||
                                   (frameBytes + 4 <= length && next.Parse(data + frameBytes) && next.Matches(header)));
    }
    if (!found)
    {
        // Filter banks, reservoir and free-format length belong to the stream that broke off and
        // must not leak into the next one.
        Reset();
        for (; pos + 4 <= length; ++pos)
        {
            if (!header.Parse(data + pos))
                continue;
            unsigned long freeBytes = 0;
            if (header.IsFreeFormat() && !FindFreeFormatLength(data, length, pos, header, &freeBytes))
                continue;
            frameBytes = header.FrameBytes(freeBytes);
            if (frameBytes <= 4)
                continue;
            if (IsFollowed(data, length, pos, header, frameBytes, freeBytes))
            {
                m_ulFreeFormatBytes = freeBytes;
                found = 1;
                break;
            }
        }
        if (!found)
        {
            // The last three bytes are kept: they are too few to test, but a header may begin in
            // them and continue in the data of the next call.
            info->consumed = length - 3;
            return info->consumed;
        }
        if (frameBytes > length - pos)
        {
            info->consumed = pos;
            return pos;
        }
    }

    const int samples = header.SamplesPerFrame();
    const int channels = header.Channels();
    // The size must be tested before DecodeFrame copies the frame into m_Frame. The capacity
    // counts values, not bytes: a stereo frame of 1152 samples needs 2304.
    if (frameBytes > KMpaLayer3::MAX_FRAME || !pcm || static_cast<unsigned long>(samples * channels) > pcmCapacity)
        return 0;
    DecodeFrame(header, data + pos, frameBytes, pcm);
    info->consumed = pos + frameBytes;
    info->samples = samples;
    info->channels = channels;
    info->sampleRate = header.SampleRate();
    info->layer = header.m_nLayer;
    return info->consumed;
}
