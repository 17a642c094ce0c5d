/*
 * Reads a disk file directly, or a zip entry from a decoded copy in memory. For an entry, OpenZip
 * finds it through g_pZipList, loads its packed bytes and decodes them into m_Data; Read and Seek
 * then work on that copy and m_ulPosition. m_nArchive selects between the two in each call and is
 * set only once decoding has succeeded. The list has a single active archive, so Open holds its
 * lock from the search to the end of decoding.
 */
#include "KZipFile.h"

#include <climits>
#include <cstring>

#include "KZipList.h"

namespace
{
int s_nZipFileMode = 0;

// The list's lock, when there is a list.
class KZipListLock
{
public:
    // Keeps the pointer, so that the list unlocked is the one that was locked even if g_pZipList
    // changes in between.
    KZipListLock() : m_pList(g_pZipList)
    {
        if (m_pList)
            m_pList->Lock();
    }
    ~KZipListLock()
    {
        if (m_pList)
            m_pList->Unlock();
    }

private:
    KZipList* m_pList;
};
}

void g_SetZipFileMode(int mode)
{
    s_nZipFileMode = mode;
}

KZipFile::KZipFile() : m_nArchive(-1), m_ulHeaderOffset(0), m_ulSize(0), m_ulPackSize(0), m_ulPosition(0) {}

KZipFile::~KZipFile()
{
    Close();
}

int KZipFile::Open(const char* name)
{
    Close();
    if (!s_nZipFileMode)
        return m_File.Open(name);
    if (!g_pZipList)
        return 0;
    KZipListLock lock;
    if (OpenZip(name))
        return 1;
    // OpenZip stores the offset, the sizes and perhaps a buffer before it can fail; this undoes
    // them.
    Close();
    return 0;
}

int KZipFile::OpenZip(const char* name)
{
    // A hit also makes that archive the active one, which the Seek and Read calls below depend on.
    // The caller must therefore hold the list's lock.
    const int archive = g_pZipList->Search(name, m_ulHeaderOffset, m_ulSize);
    TZipLocalHeader header;
    if (archive < 0 || m_ulHeaderOffset > LONG_MAX ||
        g_pZipList->Seek(static_cast<long>(m_ulHeaderOffset), 0) != m_ulHeaderOffset ||
        g_pZipList->Read(&header, sizeof(header)) != sizeof(header) || header.dwSignature != ZIP_LOCAL_SIGNATURE)
        return 0;
    // An entry whose sizes follow its data has zeros here; the codec refuses it with its own message.
    if (header.dwDataSize != m_ulSize && !(header.wFlags & ZIP_FLAG_DESCRIPTOR))
        return 0;
    m_ulPackSize = header.dwPackSize;
    // Uses the lengths of the local header, since its extra field may differ in length from the
    // one in the central directory.
    g_pZipList->Seek(header.wNameLen + header.wExtraLen, 1);
    KMemClass packed;
    if ((m_ulPackSize && !packed.Alloc(m_ulPackSize)) ||
        g_pZipList->Read(packed.GetMemPtr(), m_ulPackSize) != m_ulPackSize)
        return 0;
    // An entry of size 0 needs no buffer but still goes through the decoder.
    if ((m_ulSize && !m_Data.Alloc(m_ulSize)) || !g_pZipList->Decode(packed.GetMemPtr(), m_Data.GetMemPtr(), &header))
        return 0;
    m_nArchive = archive;
    m_ulPosition = 0;
    return 1;
}

unsigned long KZipFile::Read(void* buffer, unsigned long count)
{
    if (m_nArchive < 0)
        return m_File.Read(buffer, count);
    if (!buffer)
        return 0;
    KZipListLock lock;
    // The position never exceeds the size, so the subtraction cannot wrap. With size 100 and
    // position 90, a request for 20 bytes is cut to 10.
    if (count > m_ulSize - m_ulPosition)
        count = m_ulSize - m_ulPosition;
    if (count)
        memcpy(buffer, static_cast<const char*>(m_Data.GetMemPtr()) + m_ulPosition, count);
    m_ulPosition += count;
    return count;
}

unsigned long KZipFile::Seek(long offset, int origin)
{
    if (m_nArchive < 0)
        return m_File.Seek(offset, origin);
    KZipListLock lock;
    // Negative offsets work through unsigned wrap-around: from position 50, offset -10 gives 40.
    // With size 100 and origin 2, offset 0 gives 99 and offset -9 gives 90. An unknown origin
    // leaves the position alone.
    unsigned long position = m_ulPosition;
    if (origin == 0)
        position = static_cast<unsigned long>(offset);
    else if (origin == 1)
        position += static_cast<unsigned long>(offset);
    else if (origin == 2)
        position = m_ulSize + static_cast<unsigned long>(offset) - 1;
    if (position >= m_ulSize)
        position = m_ulSize ? m_ulSize - 1 : 0;
    m_ulPosition = position;
    return position;
}

unsigned long KZipFile::Tell()
{
    return m_nArchive < 0 ? m_File.Tell() : m_ulPosition;
}

unsigned long KZipFile::Size()
{
    return m_nArchive < 0 ? m_File.Size() : m_ulSize;
}

int KZipFile::Save(const char* path)
{
    if (m_nArchive < 0)
        return 1;
    KFile file;
    if (!file.Create(path))
        return 0;
    // Writes the entry from its first byte, whatever the read position is, and does not move it.
    return file.Write(m_Data.GetMemPtr(), m_ulSize) == m_ulSize;
}

void KZipFile::Close()
{
    m_File.Close();
    m_Data.Free();
    m_nArchive = -1;
    m_ulHeaderOffset = 0;
    m_ulSize = 0;
    m_ulPackSize = 0;
    m_ulPosition = 0;
}
