#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "KNodeList.h"

// Small-block allocator in seven size classes with guard words around every block; reports
// damaged guards when a block is freed and every block still in use when it is destroyed.
class ENGINE_API KMemManager
{
public:
    KMemManager();
    ~KMemManager();

    void* Malloc(int size);
    void* Calloc(int size);
    void  Free(void* p);

    enum { CLASS_COUNT = 7, LARGE_CLASS = -1 };

private:
    struct KChunk : KNode
    {
        int nBlockCount;
        int nBlockStride;
    };
    struct KBlockHeader
    {
        uint64_t uLink;   // next free block while free, class index in use, all ones for a large block
        int32_t  nSize;   // user size, 0 while free
        uint32_t uHeadGuard;
    };
    static_assert(sizeof(KChunk) <= 32, "chunk header fits its 32 bytes");
    static_assert(sizeof(KBlockHeader) == 16, "block header is 16 bytes");

    static int    StrideFor(int size) { return (size + 27) & ~7; }
    static void   WriteBlock(KBlockHeader* block, uint64_t link, int size);
    KChunk*       NewChunk(int blockCount, int stride);
    int           FillFreeList(int classIndex);

    KNodeList     m_ChunkList;
    KBlockHeader* m_pFreeList[CLASS_COUNT];
    int           m_nClassSize[CLASS_COUNT];
};

ENGINE_API extern KMemManager g_MemManager;
