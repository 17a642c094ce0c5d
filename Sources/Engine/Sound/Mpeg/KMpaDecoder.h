#pragma once

#include "EngineApi.h"
#include "KMpaHeader.h"
#include "KMpaLayer3.h"
#include "KMpaSynthesis.h"

// What one call of KMpaDecoder::Decode did.
struct KMpaFrameInfo
{
    unsigned long consumed;     // bytes to drop from the front of the data: skipped bytes and the frame
    int           samples;      // per channel written to the output; 0 when only bytes were passed over
    int           channels;     // of the decoded frame (1 or 2)
    int           sampleRate;
    int           layer;        // 1..3
};

// The engine's MPEG audio decoder: MPEG-1 and MPEG-2 Layers I, II and III, MPEG-2.5 Layer III, free
// format, every channel mode. Frames in, signed 16-bit PCM out (channels interleaved), one frame per
// call; it finds frames in the data by the header rules below and never reads or writes outside the
// buffers it is given. Plain C++, so that the build machine's tools compile the same code.
class ENGINE_API KMpaDecoder
{
public:
    enum { MAX_FRAME_SAMPLES = 1152, MAX_PCM_VALUES = 2 * 1152 };

    KMpaDecoder();

    // Back to the start of a stream: no previous frame, filter banks and reservoir cleared.
    void Reset();

    // Decodes the next frame of data[0..length). When the data starts with a frame that matches the
    // last one decoded, and is all the data or is followed by another matching header, that frame
    // is decoded. Otherwise the decoder starts over and searches byte by byte for a header followed
    // by matching ones (up to 10, or to the end of the data); a free-format frame's length is the
    // distance to the next matching header. Returns info->consumed: the frame with the bytes before
    // it, or only the bytes passed over (0 when the found frame does not fit in the data). A frame
    // whose output would not fit in pcmCapacity values is not decoded and consumes nothing.
    unsigned long Decode(const unsigned char* data, unsigned long length, short* pcm, unsigned long pcmCapacity,
                         KMpaFrameInfo* info);

private:
    int  FindFreeFormatLength(const unsigned char* data, unsigned long length, unsigned long pos,
                              const KMpaHeader& header, unsigned long* frameBytes) const;
    int  IsFollowed(const unsigned char* data, unsigned long length, unsigned long pos, const KMpaHeader& header,
                    unsigned long frameBytes, unsigned long freeFormatBytes) const;
    void DecodeFrame(const KMpaHeader& header, const unsigned char* frame, unsigned long frameBytes, short* pcm);

    KMpaLayer3    m_Layer3;
    KMpaSynthesis m_Synthesis[2];
    unsigned long m_ulFreeFormatBytes;     // frame length of a free-format stream, padding excluded
    unsigned char m_LastHeader[4];         // m_LastHeader[0] == 0: no frame decoded yet
    unsigned char m_Frame[KMpaLayer3::MAX_FRAME + 4];
};
