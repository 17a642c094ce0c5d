#include "KCodec.h"

#include <cstring>

#include "KCodecLzo.h"

unsigned long KCodec::GetPackLen(unsigned long dataLen)
{
    return dataLen + dataLen / 10 + 1024;
}

int KCodec::Encode(TCodeInfo* codeInfo)
{
    if (codeInfo->dwDataLen)
        memcpy(codeInfo->lpPack, codeInfo->lpData, codeInfo->dwDataLen);
    codeInfo->dwPackLen = codeInfo->dwDataLen;
    return 1;
}

// The packed length comes from a file header: one that claims more than the room is refused
// rather than copied past the buffer.
int KCodec::Decode(TCodeInfo* codeInfo)
{
    if (codeInfo->dwPackLen > codeInfo->dwDataLen)
    {
        codeInfo->dwDataLen = 0;
        return 0;
    }
    if (codeInfo->dwPackLen)
        memcpy(codeInfo->lpData, codeInfo->lpPack, codeInfo->dwPackLen);
    codeInfo->dwDataLen = codeInfo->dwPackLen;
    return 1;
}

void g_InitCodec(KCodec** codec, int method)
{
    switch (method)
    {
    case CODEC_NONE:
        *codec = new KCodec;
        break;
    case CODEC_LZO:
        *codec = new KCodecLzo;
        break;
    default:
        *codec = nullptr;
        break;
    }
}

void g_FreeCodec(KCodec** codec, int method)
{
    if (!*codec)
        return;
    if (method == CODEC_LZO)
        delete static_cast<KCodecLzo*>(*codec);
    else
    {
        // The method names the class, so this is a plain copy codec.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
        delete *codec;
#pragma GCC diagnostic pop
    }
    *codec = nullptr;
}
