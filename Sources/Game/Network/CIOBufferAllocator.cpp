/*
 * Buffers circulate between an active and a free list, both changed only under m_lock. Allocate
 * prefers a free buffer and creates one only when none is left; the last CIOBuffer::Release leads
 * back here, where the buffer is kept or deleted.
 */
#include "CIOBufferAllocator.h"

#include "CException.h"

#include <new>

namespace Tessnet::Win32
{
CIOBuffer::Allocator::Allocator(size_t bufferSize, size_t maxFreeBuffers)
    : m_bufferSize(bufferSize), m_maxFreeBuffers(maxFreeBuffers)
{
}

CIOBuffer::Allocator::~Allocator()
{
    CCriticalSection::Owner owner(m_lock);
    while (CIOBuffer* buffer = m_activeList.PopHead())
        delete buffer;
    while (CIOBuffer* buffer = m_freeList.PopHead())
        delete buffer;
}

CIOBuffer* CIOBuffer::Allocator::Allocate()
{
    CCriticalSection::Owner owner(m_lock);
    CIOBuffer* buffer = m_freeList.PopHead();
    // A free buffer's count is 0, so this makes it 1, the count a new buffer starts with.
    if (buffer)
        InterlockedIncrement(&buffer->m_ref);
    else
    {
        try
        {
            buffer = new CIOBuffer(*this, m_bufferSize);
        }
        catch (const std::bad_alloc&)
        {
            throw CException("CIOBuffer::Allocator::Allocate()", "Out of memory");
        }
    }
    m_activeList.PushHead(buffer);
    return buffer;
}

size_t CIOBuffer::Allocator::GetFreeCount()
{
    CCriticalSection::Owner owner(m_lock);
    return m_freeList.Count();
}

size_t CIOBuffer::Allocator::GetActiveCount()
{
    CCriticalSection::Owner owner(m_lock);
    return m_activeList.Count();
}

void CIOBuffer::Allocator::Release(CIOBuffer* buffer)
{
    buffer->m_used = 0;
    CCriticalSection::Owner owner(m_lock);
    // Unlinking comes first, since deleting a linked buffer would leave the active list pointing
    // at freed memory.
    m_activeList.Erase(buffer);
    // With a limit of 32, a release that finds 32 free buffers deletes this one.
    if (m_maxFreeBuffers != 0 && m_freeList.Count() >= m_maxFreeBuffers)
        delete buffer;
    else
    {
        buffer->Empty();
        m_freeList.PushHead(buffer);
    }
}
}
