/*
 * Bytes are appended at the end of a fixed block and removed from its front, with m_used marking
 * where valid data stops. Only the reference count is interlocked; callers must serialise access
 * to the bytes.
 */
#include "CIOBuffer.h"

#include "CException.h"
#include "CIOBufferAllocator.h"

#include <cstring>

namespace Tessnet::Win32
{
CIOBuffer::CIOBuffer(Allocator& allocator, size_t size)
    : m_allocator(allocator), m_size(size), m_data(new unsigned char[size])
{
}

CIOBuffer::~CIOBuffer()
{
    delete[] m_data;
}

void CIOBuffer::AddData(const void* source, size_t length)
{
    // Checking m_used first keeps the subtraction from wrapping: size 10 with 8 used leaves 2, so
    // a length of 3 throws.
    if (m_used > m_size || (!source && length) || length > m_size - m_used)
        throw CException("CIOBuffer::AddData_CIOBuffer", "Invalid data or buffer capacity exceeded");
    if (length)
        std::memcpy(m_data + m_used, source, length);
    m_used += length;
}

void CIOBuffer::Consume(size_t count)
{
    if (count > m_used)
        return;
    std::memmove(m_data, m_data + count, m_used - count);
    m_used -= count;
}

void CIOBuffer::Empty()
{
    m_used = 0;
}

void CIOBuffer::Use(size_t count)
{
    if (count > m_size)
        throw CException("CIOBuffer::Use()", "Invalid data or buffer capacity exceeded");
    m_used = count;
}

void CIOBuffer::Release()
{
    LONG count = InterlockedDecrement(&m_ref);
    if (count < 0)
    {
        InterlockedIncrement(&m_ref);
        throw CException("CIOBuffer::Release()", "m_ref is already zero");
    }
    // The allocator may delete this buffer, so no member is touched afterwards.
    if (count == 0)
        m_allocator.Release(this);
}
}
