#pragma once

#include "CCriticalSection.h"
#include "CIOBuffer.h"
#include "CIOBufferList.h"

namespace Tessnet::Win32
{
// Hands out buffers of one size and keeps released ones for reuse, so that the socket thread does
// not allocate for every read. Every buffer, handed out or free, dies with the allocator.
class CIOBuffer::Allocator
{
public:
    // maxFreeBuffers 0 keeps every released buffer.
    Allocator(size_t bufferSize, size_t maxFreeBuffers);
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // A buffer with one reference and no bytes.
    CIOBuffer* Allocate();

    size_t GetBufferSize() const { return m_bufferSize; }
    size_t GetFreeCount();
    size_t GetActiveCount();

private:
    friend class CIOBuffer;
    // The last reference of a buffer of this allocator is gone.
    void Release(CIOBuffer* buffer);

    const size_t     m_bufferSize;
    CIOBufferList    m_freeList;
    CIOBufferList    m_activeList;
    const size_t     m_maxFreeBuffers;
    CCriticalSection m_lock;
};
}
