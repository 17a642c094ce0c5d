#pragma once

#include "EngineApi.h"
#include "KCodec.h"
#include "KMemClass.h"

// The LZO1X codec: LZO1X-1 compression, and decompression that refuses any stream that would read
// or write outside the given buffers.
class ENGINE_API KCodecLzo final : public KCodec
{
public:
    // 0 only when the compressor's work memory cannot be had.
    int Encode(TCodeInfo* codeInfo) override;
    // On failure (a corrupt or cut-short stream, or too little room) dwDataLen becomes 0.
    int Decode(TCodeInfo* codeInfo) override;

private:
    KMemClass m_WorkMem;   // taken on the first Encode, kept for the codec's life
};
