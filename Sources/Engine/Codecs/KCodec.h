#pragma once

#include "EngineApi.h"

// One block for a codec to pack or unpack; the caller owns both buffers.
struct TCodeInfo
{
    unsigned char* lpData;      // unpacked data
    unsigned long  dwDataLen;
    unsigned char* lpPack;      // packed data
    unsigned long  dwPackLen;
};

// Codec method numbers, as stored in the headers of packed files.
enum
{
    CODEC_NONE = 0,
    CODEC_LZO  = 2,
};

// The copy codec, and the base of the others. It has no virtual destructor: codecs are freed
// through g_FreeCodec by method.
class ENGINE_API KCodec
{
public:
    // The packed buffer a caller provides for dataLen bytes.
    virtual unsigned long GetPackLen(unsigned long dataLen);
    virtual int           Encode(TCodeInfo* codeInfo);
    // On entry dwDataLen is the room in lpData; on success it is the unpacked length.
    virtual int           Decode(TCodeInfo* codeInfo);
};

// Makes the codec of a method (null for an unknown one) and frees it as that method's class.
ENGINE_API void g_InitCodec(KCodec** codec, int method);
ENGINE_API void g_FreeCodec(KCodec** codec, int method);
