/*
 * Lays the buffer against the end of its writable pages, with an inaccessible page behind it, and
 * fills the space in front with a pattern that can be checked later.
 */
#include "FencedBuffer.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace
{
const unsigned char kFrontPattern = 0xCD;
const size_t kFrontBytes = 64;
}

FencedBuffer::FencedBuffer(size_t size) : m_nSize(size)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    // Rounds up to whole pages with at least 64 bytes in front. With 4096-byte pages, size 100
    // takes one page and starts at offset 3996; size 4096 takes two and starts at 4096.
    const size_t usable = (size + kFrontBytes + page - 1) / page * page;
    m_nTotal = usable + page;
    m_pBase = static_cast<unsigned char*>(VirtualAlloc(nullptr, m_nTotal, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old;
    if (!m_pBase || !VirtualProtect(m_pBase + usable, page, PAGE_NOACCESS, &old))
        abort();
    m_pData = m_pBase + usable - size;
    memset(m_pBase, kFrontPattern, usable);
}

FencedBuffer::~FencedBuffer()
{
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    VirtualFree(m_pBase, 0, MEM_RELEASE);
}

bool FencedBuffer::FrontIntact() const
{
    for (const unsigned char* at = m_pBase; at < m_pData; ++at)
        if (*at != kFrontPattern)
            return false;
    return true;
}
