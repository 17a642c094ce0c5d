/*
 * Gives a loose file and a package element the same read interface. Opening settles the source: a
 * pack index of 0 or more in m_PackRef means an element read through g_pPakList, a negative one
 * sends the calls to m_File. An element's position is kept in m_PackRef.nOffset, so Seek and Tell
 * need no access to the package.
 */
#include "KPakFile.h"

#include <atomic>
#include <cstdint>

#include "KPakList.h"

namespace
{
std::atomic<int> s_nPakFileMode{0};

const XPackElemFileRef kClosedRef = {0, -1, -1, -1, 0, 0};
}

void g_SetPakFileMode(int mode)
{
    // Looked at only when a file is opened, so files already open keep their source.
    s_nPakFileMode = mode;
}

KPakFile::KPakFile() : m_PackRef(kClosedRef)
{
}

KPakFile::~KPakFile()
{
    Close();
}

int KPakFile::Open(const char* name)
{
    Close();
    if (!name || !name[0])
        return 0;
    if (s_nPakFileMode)
        return OpenInPackages(name) || m_File.Open(name);
    return m_File.Open(name) || OpenInPackages(name);
}

int KPakFile::OpenExtract(const char* name, int firstPackage)
{
    Close();
    if (!name || !name[0] || !g_pPakList)
        return 0;
    if (g_pPakList->FindElemFileEx(name, m_PackRef, firstPackage))
        return 1;
    // Drops whatever the failed search left in the reference, so that later calls do not take it
    // for an open element.
    m_PackRef = kClosedRef;
    return 0;
}

bool KPakFile::OpenInPackages(const char* name)
{
    if (g_pPakList && g_pPakList->FindElemFile(name, m_PackRef))
        return true;
    m_PackRef = kClosedRef;
    return false;
}

int KPakFile::IsFileInPak()
{
    return m_PackRef.nPackIndex >= 0 && m_PackRef.uId != 0;
}

unsigned long KPakFile::Read(void* buffer, unsigned long count)
{
    if (m_PackRef.nPackIndex < 0)
        return m_File.Read(buffer, count);
    return g_pPakList ? g_pPakList->ElemFileRead(m_PackRef, buffer, count) : 0;
}

unsigned long KPakFile::Seek(long offset, int origin)
{
    if (m_PackRef.nPackIndex < 0)
        return m_File.Seek(offset, origin);
    const int64_t size = m_PackRef.uSize;
    // An origin other than 0 or 2 counts from the current position. The sum is formed in 64 bits
    // and then clamped: in an element of 100 bytes at position 90, offset 20 gives 110 and ends at
    // 100, and offset -95 gives -5 and ends at 0.
    const int64_t base = origin == 0 ? 0 : origin == 2 ? size : m_PackRef.nOffset;
    int64_t position = base + offset;
    if (position < 0)
        position = 0;
    if (position > size)
        position = size;
    m_PackRef.nOffset = static_cast<int>(position);
    return static_cast<unsigned long>(position);
}

unsigned long KPakFile::Tell()
{
    if (m_PackRef.nPackIndex < 0)
        return m_File.Tell();
    return static_cast<unsigned long>(m_PackRef.nOffset);
}

unsigned long KPakFile::Size()
{
    if (m_PackRef.nPackIndex < 0)
        return m_File.Size();
    return m_PackRef.uSize;
}

void KPakFile::Close()
{
    m_PackRef = kClosedRef;
    m_File.Close();
}
