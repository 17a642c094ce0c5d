#pragma once

#include "EngineApi.h"

// A chunked bump allocator: blocks are only released all together.
class ENGINE_API KMemStack
{
public:
    KMemStack();
    ~KMemStack();

    void* Push(int size);
    int   AllocNewChunk();
    void  Free(void* block);
    void  FreeAllChunks();
    void  Init(int chunkSize);
    int   GetChunkSize() { return m_nChunkSize; }
    int   GetStackSize();

    enum { MAX_CHUNK = 20, DEFAULT_CHUNK_SIZE = 0x30000 };

private:
    char* m_pStack[MAX_CHUNK];
    int   m_nStackTop;      // offset in the current chunk
    int   m_nStackEnd;      // size of the current chunk
    int   m_nChunkTop;      // number of chunks
    int   m_nChunkSize;

    KMemStack(const KMemStack&) = delete;
    KMemStack& operator=(const KMemStack&) = delete;
};
