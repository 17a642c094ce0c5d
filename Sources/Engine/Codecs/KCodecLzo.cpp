/*
 * Adapts the LZO1X routines to the codec interface, passing block lengths in and results back
 * through TCodeInfo.
 */
#include "KCodecLzo.h"

#include "Lzo1x.h"

int KCodecLzo::Encode(TCodeInfo* codeInfo)
{
    void* work = m_WorkMem.Alloc(LZO1X_1_WORK_MEM);
    if (!work)
        return 0;
    codeInfo->dwPackLen = g_Lzo1xCompress(codeInfo->lpData, codeInfo->dwDataLen, codeInfo->lpPack, work);
    return 1;
}

int KCodecLzo::Decode(TCodeInfo* codeInfo)
{
    // dwDataLen is passed by value as the room before the call overwrites it with the result.
    return g_Lzo1xDecompress(codeInfo->lpPack, codeInfo->dwPackLen, codeInfo->lpData, codeInfo->dwDataLen,
                             &codeInfo->dwDataLen);
}
