/*
 * Hands out blocks cut from chunks obtained through g_MemAlloc; a block is a 16-byte header, the
 * user's bytes and a tail guard. Malloc takes a small request from the free list of its size
 * class, which FillFreeList refills with a new chunk when empty, and gives a request over 1024
 * bytes a chunk of its own. Free steps back to the header, checks it, then pushes a small block on
 * its list or releases a large one's chunk at once. Chunks of small blocks stay until the
 * destructor.
 */
#include "KMemManager.h"

#include <cstring>
#include <new>

#include "Diagnostics.h"
#include "MemoryFunctions.h"

namespace
{
const uint32_t kHeadGuard = 0xDEADBEEF;
const uint32_t kTailGuard = 0xFEEBDAED;
const uint64_t kLargeLink = ~uint64_t(0);
// Ends a free list; unlike null it cannot be mistaken for a class index.
const uint64_t kFreeEnd   = ~uint64_t(1);
const int      kChunkHeaderSize = 32;
// Counts user bytes only; headers, tail guards and padding come on top.
const int      kSmallChunkBytes = 16384;

unsigned char* BlockData(void* block)
{
    return static_cast<unsigned char*>(block) + 16;
}

uint64_t FreeLink(void* next)
{
    return next ? reinterpret_cast<uintptr_t>(next) : kFreeEnd;
}

uint32_t ReadTailGuard(void* block, int size)
{
    uint32_t guard;
    memcpy(&guard, BlockData(block) + size, 4);
    return guard;
}
}

KMemManager::KMemManager()
{
    for (int i = 0; i < CLASS_COUNT; ++i)
    {
        m_pFreeList[i]  = nullptr;
        // Gives 16, 32, 64 and so on up to 1024.
        m_nClassSize[i] = 16 << i;
    }
}

KMemManager::~KMemManager()
{
    while (KNode* node = m_ChunkList.RemoveHead())
    {
        KChunk* chunk = static_cast<KChunk*>(node);
        unsigned char* blocks = reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize;
        for (int i = 0; i < chunk->nBlockCount; ++i)
        {
            KBlockHeader* block = reinterpret_cast<KBlockHeader*>(blocks + i * chunk->nBlockStride);
            if (block->nSize != 0)
                g_DebugLog("KMemManager::Leak Detected, Size = %d", block->nSize);
        }
        // The chunk was built with placement new in g_MemAlloc memory, so it is destroyed by hand
        // and then freed.
        chunk->~KChunk();
        g_MemFree(chunk);
    }
}

void KMemManager::WriteBlock(KBlockHeader* block, uint64_t link, int size)
{
    block->uLink      = link;
    block->nSize      = size;
    block->uHeadGuard = kHeadGuard;
    // The guard directly follows the requested bytes, not the class size, so a write just past a
    // 20-byte request in a 32-byte block is noticed. memcpy is used as that address may be
    // unaligned.
    memcpy(BlockData(block) + size, &kTailGuard, 4);
}

// The block headers are left unwritten; the caller must fill them before the destructor scans the
// chunk.
KMemManager::KChunk* KMemManager::NewChunk(int blockCount, int stride)
{
    void* memory = g_MemAlloc(static_cast<unsigned long>(kChunkHeaderSize) + static_cast<unsigned long>(blockCount) * stride);
    if (!memory)
        return nullptr;
    KChunk* chunk = new (memory) KChunk;
    chunk->nBlockCount  = blockCount;
    chunk->nBlockStride = stride;
    m_ChunkList.AddTail(chunk);
    return chunk;
}

int KMemManager::FillFreeList(int classIndex)
{
    int classSize = m_nClassSize[classIndex];
    int stride    = StrideFor(classSize);
    // For the 16-byte class this gives 1024 blocks. Their stride is 40 (16 header, 16 data and 4
    // guard, rounded up to a multiple of 8), so the chunk takes 32 + 40960 bytes.
    int count     = kSmallChunkBytes / classSize;
    KChunk* chunk = NewChunk(count, stride);
    if (!chunk)
        return 0;
    unsigned char* blocks = reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize;
    // Threaded in address order: the first block of the chunk is handed out first.
    for (int i = count - 1; i >= 0; --i)
    {
        KBlockHeader* block = reinterpret_cast<KBlockHeader*>(blocks + i * stride);
        block->uLink      = FreeLink(m_pFreeList[classIndex]);
        block->nSize      = 0;
        block->uHeadGuard = kHeadGuard;
        m_pFreeList[classIndex] = block;
    }
    return 1;
}

void* KMemManager::Malloc(int size)
{
    if (size < 0)
        return nullptr;
    if (size > 1024)
    {
        KChunk* chunk = NewChunk(1, StrideFor(size));
        if (!chunk)
            return nullptr;
        KBlockHeader* block = reinterpret_cast<KBlockHeader*>(reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize);
        WriteBlock(block, kLargeLink, size);
        return BlockData(block);
    }
    int classIndex = 0;
    // Masking with the negated class size tests for size >= class size, so 15 goes to class 0 but
    // 16 to class 1. The last class also takes 1024 itself, because the loop stops there.
    while (classIndex < CLASS_COUNT - 1 && (size & -m_nClassSize[classIndex]) != 0)
        ++classIndex;
    if (!m_pFreeList[classIndex] && !FillFreeList(classIndex))
        return nullptr;
    KBlockHeader* block = m_pFreeList[classIndex];
    m_pFreeList[classIndex] = block->uLink == kFreeEnd ? nullptr : reinterpret_cast<KBlockHeader*>(static_cast<uintptr_t>(block->uLink));
    WriteBlock(block, static_cast<uint64_t>(classIndex), size);
    return BlockData(block);
}

void* KMemManager::Calloc(int size)
{
    void* p = Malloc(size);
    if (p && size > 0)
        memset(p, 0, size);
    return p;
}

void KMemManager::Free(void* p)
{
    if (!p)
    {
        g_DebugLog("KMemManager::Free(p); p = NULL!");
        return;
    }
    KBlockHeader* block = reinterpret_cast<KBlockHeader*>(static_cast<unsigned char*>(p) - 16);
    const uint64_t link = block->uLink;
    const bool isLarge  = link == kLargeLink;
    const bool isSmall  = link < CLASS_COUNT;

    if (block->uHeadGuard == kHeadGuard && block->nSize == 0 && !isSmall && !isLarge)
    {
        // Its link word already points along a free list: a second Free would loop that list.
        g_DebugLog("KMemManager::Free(p); block already free");
        return;
    }
    // Only a size that fits its block is trusted to find the tail guard.
    bool sizeFits = block->nSize >= 0 && (isLarge || (isSmall && block->nSize <= m_nClassSize[link]));
    if (block->uHeadGuard != kHeadGuard || !sizeFits || ReadTailGuard(block, block->nSize) != kTailGuard)
    {
        g_MessageBox("Memory Corrupted : Size = %d", block->nSize);
        // A damaged block is never handed out again; it goes with its chunk at the end.
        return;
    }
    // Zero marks the block as free for the leak scan and for the repeated-free test above.
    block->nSize = 0;
    if (isLarge)
    {
        KChunk* chunk = reinterpret_cast<KChunk*>(reinterpret_cast<unsigned char*>(block) - kChunkHeaderSize);
        // Unlinked first, or the destructor would walk into freed memory.
        chunk->Remove();
        chunk->~KChunk();
        g_MemFree(chunk);
        return;
    }
    block->uLink = FreeLink(m_pFreeList[link]);
    m_pFreeList[link] = block;
}
