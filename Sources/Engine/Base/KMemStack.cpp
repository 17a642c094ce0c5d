/*
 * Serves blocks by moving an offset through the newest chunk. Push asks AllocNewChunk for another
 * when the rest is too short, and whatever remained in the older chunk stays unused. Free does
 * nothing, so memory returns only through FreeAllChunks, which Init and the destructor also call.
 */
#include "KMemStack.h"

#include "Diagnostics.h"
#include "MemoryFunctions.h"

KMemStack::KMemStack() : m_nStackTop(0), m_nStackEnd(0), m_nChunkTop(0), m_nChunkSize(DEFAULT_CHUNK_SIZE)
{
    for (char*& chunk : m_pStack)
        chunk = nullptr;
}

KMemStack::~KMemStack()
{
    FreeAllChunks();
}

void* KMemStack::Push(int size)
{
    if (size <= 0)
        return nullptr;
    if (m_nChunkTop == 0 || size > m_nStackEnd - m_nStackTop)
    {
        // A request above the chunk size raises it for this one chunk only: at 0x30000,
        // Push(0x40000) gets a 0x40000-byte chunk, and the size is 0x30000 again afterwards.
        int saved = m_nChunkSize;
        if (size > m_nChunkSize)
            m_nChunkSize = size;
        int allocated = AllocNewChunk();
        m_nChunkSize = saved;
        if (!allocated)
            return nullptr;
    }
    char* block = m_pStack[m_nChunkTop - 1] + m_nStackTop;
    m_nStackTop += size;
    return block;
}

int KMemStack::AllocNewChunk()
{
    if (m_nChunkTop >= MAX_CHUNK)
    {
        g_DebugLog("[MEMSTACK][ERROR] chunk overflow top=%d max=%d", m_nChunkTop, MAX_CHUNK);
        return 0;
    }
    if (m_nChunkSize < 1 || m_nChunkSize > 0x1000000)
    {
        g_DebugLog("[MEMSTACK][ERROR] invalid chunk size=%d top=%d", m_nChunkSize, m_nChunkTop);
        return 0;
    }
    if (m_nChunkSize > 0x100000)
        g_DebugLog("[MEMSTACK] large chunk alloc size=%d top=%d", m_nChunkSize, m_nChunkTop);
    char* chunk = static_cast<char*>(g_MemAlloc(m_nChunkSize));
    if (!chunk)
    {
        g_DebugLog("[MEMSTACK][FAIL] alloc failed size=%d top=%d", m_nChunkSize, m_nChunkTop);
        return 0;
    }
    // State changes only from here on, so a failed call leaves the current chunk usable for
    // smaller requests.
    m_pStack[m_nChunkTop++] = chunk;
    m_nStackTop = 0;
    m_nStackEnd = m_nChunkSize;
    return 1;
}

void KMemStack::Free(void*) {}

void KMemStack::FreeAllChunks()
{
    for (int i = 0; i < m_nChunkTop; ++i)
    {
        g_MemFree(m_pStack[i]);
        m_pStack[i] = nullptr;
    }
    m_nChunkTop = 0;
    m_nStackTop = 0;
    m_nStackEnd = 0;
}

// Ends the life of every block pushed before.
void KMemStack::Init(int chunkSize)
{
    FreeAllChunks();
    m_nChunkSize = chunkSize;
}

int KMemStack::GetStackSize()
{
    return m_nChunkTop > 0 ? (m_nChunkTop - 1) * m_nChunkSize + m_nStackTop : 0;
}
