/*
 * Loads the index of one "PACKAGE" archive into memory and finds elements in it by binary search,
 * while the element data stays on disk. Open reads the header and index and sets up the codec;
 * Search turns a name into an id and gives the offset and length; the caller then goes there with
 * Seek and uses Read, which share one file position. Close returns the object to its empty state,
 * and Open uses it both before starting and after a failure.
 */
#include "KPakData.h"

#include <cstring>

#include "FileNameId.h"
#include "FilePath.h"

KPakData::KPakData() : m_pCodec(nullptr), m_nFiles(0), m_nMethod(0) {}

KPakData::~KPakData()
{
    Close();
}

int KPakData::Open(const char* fileName)
{
    Close();
    if (!m_File.Open(fileName))
        return 0;
    TPakDataHeader header;
    const unsigned long size = m_File.Size();
    // The read is tested first, so a file under 16 bytes never reaches the subtraction, which
    // would wrap. The product is taken in 64 bits: a count of 400,000,000 needs 4,800,000,000
    // bytes, too many for 32 bits.
    if (m_File.Read(&header, sizeof(header)) != sizeof(header) || memcmp(header.szSignature, "PACKAGE", 7) != 0 ||
        header.nCount < 0 ||
        static_cast<unsigned long long>(header.nCount) * sizeof(TPakDataEntry) > size - sizeof(header))
    {
        Close();
        return 0;
    }
    const unsigned long indexSize = static_cast<unsigned long>(header.nCount * sizeof(TPakDataEntry));
    if (indexSize && (!m_MemIndex.Alloc(indexSize) || m_File.Read(m_MemIndex.GetMemPtr(), indexSize) != indexSize))
    {
        Close();
        return 0;
    }
    m_nFiles = header.nCount;
    m_nMethod = header.nMethod;
    g_InitCodec(&m_pCodec, m_nMethod);
    return 1;
}

int KPakData::Search(const char* fileName, unsigned long* offset, unsigned long* length)
{
    const TPakDataEntry* index = static_cast<const TPakDataEntry*>(m_MemIndex.GetMemPtr());
    if (!index || !fileName)
        return 0;
    char packPath[260];
    g_GetPackPath(packPath, fileName);
    const std::uint32_t id = g_FileName2Id(packPath);
    int lo = 0;
    int hi = m_nFiles - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (index[mid].dwId < id)
            lo = mid + 1;
        else if (index[mid].dwId > id)
            hi = mid - 1;
        else
        {
            const TPakDataEntry& entry = index[mid];
            // Added in 64 bits, as offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32
            // bits and pass.
            if (static_cast<unsigned long long>(entry.dwOffset) + entry.dwLength > m_File.Size())
                return 0;
            *offset = entry.dwOffset;
            *length = entry.dwLength;
            return 1;
        }
    }
    return 0;
}

unsigned long KPakData::Read(void* buffer, unsigned long count)
{
    return m_File.Read(buffer, count);
}

unsigned long KPakData::Seek(long offset, int origin)
{
    return m_File.Seek(offset, origin);
}

unsigned long KPakData::Tell()
{
    return m_File.Tell();
}

int KPakData::Decode(TCodeInfo* codeInfo)
{
    return m_pCodec ? m_pCodec->Decode(codeInfo) : 0;
}

void KPakData::Close()
{
    // Needs the method the codec was created with, so m_nMethod is cleared only afterwards.
    g_FreeCodec(&m_pCodec, m_nMethod);
    m_File.Close();
    m_MemIndex.Free();
    m_nFiles = 0;
    m_nMethod = 0;
}
