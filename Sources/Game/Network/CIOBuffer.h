#pragma once

#include <windows.h>

#include <cstddef>

namespace Tessnet::Win32
{
class CIOBufferList;

// One reference-counted block of bytes for socket reads, writes and frame assembly. Buffers come
// from an Allocator and go back to it when the last reference is released.
class CIOBuffer
{
public:
    class Allocator;

    // Appends length bytes; throws when they do not fit (used stays as it was).
    void AddData(const void* source, size_t length);
    // Removes the first count bytes and moves the rest to the front; more than used does nothing.
    void Consume(size_t count);
    void Empty();
    // Drops one reference; the last one hands the buffer back to its allocator.
    void Release();

    unsigned char* GetBuffer() const { return m_data; }
    size_t GetSize() const { return m_size; }
    size_t GetUsed() const { return m_used; }
    // After a read straight into the block: the first count bytes are valid.
    void Use(size_t count);

private:
    friend class CIOBufferList;

    CIOBuffer(Allocator& allocator, size_t size);
    ~CIOBuffer();
    CIOBuffer(const CIOBuffer&) = delete;
    CIOBuffer& operator=(const CIOBuffer&) = delete;

    CIOBuffer*     m_next = nullptr;
    CIOBuffer*     m_prev = nullptr;
    CIOBufferList* m_list = nullptr;
    Allocator&     m_allocator;
    volatile LONG  m_ref = 1;
    const size_t   m_size;
    size_t         m_used = 0;
    unsigned char* m_data;
};
}
