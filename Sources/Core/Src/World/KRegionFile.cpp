/*
 * Reads per-region map data through KPakFile and decodes its little-endian numbers. Open checks
 * the section index and keeps the entries that fit; the ReadSection calls then work from that
 * table, so they find nothing until an Open has filled it. Open starts with Close, which zeroes
 * the table, so nothing of an earlier file stays behind. ParseNpcs and g_ReadRegionFileHead need
 * no opened KRegionFile: one works on bytes in memory, the other on a file of its own.
 */
#include "KRegionFile.h"

#include <cstdio>
#include <cstring>

namespace
{
std::uint32_t ReadU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

short ReadS16(const unsigned char* p)
{
    return static_cast<short>(std::uint16_t(p[0] | p[1] << 8));
}
}

bool KRegionFile::MakeName(char* pszOut, size_t uSize, const char* pszFolder, int nX, int nY, const char* pszName)
{
    const int nFormed = snprintf(pszOut, uSize, "%s\\v_%03d\\%03d_%s", pszFolder, nY, nX, pszName);
    if (nFormed >= 0 && static_cast<size_t>(nFormed) < uSize)
        return true;
    if (uSize)
        pszOut[0] = 0;
    return false;
}

int KRegionFile::Open(const char* pszFileName)
{
    Close();
    if (!m_File.Open(pszFileName))
        return 0;
    m_ulSize = m_File.Size();
    unsigned char head[4];
    if (m_ulSize < sizeof(head) || m_File.Read(head, sizeof(head)) != sizeof(head))
        return 1;
    const std::uint64_t uCount = ReadU32(head);
    // The index is a 4-byte count and 8 bytes per entry, so with 6 sections the data starts at 4 +
    // 8 * 6 = 52. In 32 bits a huge count could wrap round to a small start and pass the size
    // check.
    const std::uint64_t uDataStart = 4 + 8 * uCount;
    if (uDataStart > m_ulSize)
        return 1;
    const unsigned uRead = uCount < MAX_SECTION ? static_cast<unsigned>(uCount) : MAX_SECTION;
    unsigned char index[8 * MAX_SECTION];
    if (m_File.Read(index, 8 * uRead) != 8 * uRead)
        return 1;
    m_uCount = static_cast<unsigned>(uCount);
    m_uDataStart = uDataStart;
    for (unsigned i = 0; i < uRead; ++i)
    {
        const std::uint32_t uOffset = ReadU32(index + 8 * i);
        const std::uint32_t uLength = ReadU32(index + 8 * i + 4);
        // The sum is 64-bit, so a large offset and length cannot wrap. An entry that fails keeps
        // the zeros from Close, and length 0 is what marks a section as absent.
        if (uDataStart + uOffset + uLength <= m_ulSize)
            m_Index[i] = {uOffset, uLength};
    }
    return 1;
}

void KRegionFile::Close()
{
    m_File.Close();
    m_ulSize = 0;
    m_uCount = 0;
    m_uDataStart = 0;
    std::memset(m_Index, 0, sizeof(m_Index));
}

std::uint32_t KRegionFile::GetSectionLength(int nSection) const
{
    return nSection >= 0 && nSection < MAX_SECTION ? m_Index[nSection].uLength : 0;
}

bool KRegionFile::ReadSection(int nSection, void* pBuffer, std::uint32_t uLength)
{
    if (uLength == 0 || GetSectionLength(nSection) < uLength)
        return false;
    const std::uint64_t uStart = m_uDataStart + m_Index[nSection].uOffset;
    if (m_File.Seek(static_cast<long>(uStart), 0) != uStart)
        return false;
    return m_File.Read(pBuffer, uLength) == uLength;
}

bool KRegionFile::ReadSection(int nSection, std::vector<unsigned char>& out)
{
    out.clear();
    const std::uint32_t uLength = GetSectionLength(nSection);
    if (uLength == 0)
        return false;
    out.resize(uLength);
    if (ReadSection(nSection, out.data(), uLength))
        return true;
    out.clear();
    return false;
}

bool KRegionFile::ParseNpcs(const unsigned char* pData, size_t uLength, std::vector<KRegionNpc>& out)
{
    out.clear();
    if (!pData || uLength < NPC_HEADER_SIZE)
        return false;
    const std::uint32_t uCount = ReadU32(pData);
    size_t uPos = NPC_HEADER_SIZE;
    for (std::uint32_t i = 0; i < uCount; ++i)
    {
        // Subtracting from uLength cannot wrap below zero: both size checks pass before uPos
        // grows, so uPos stays at or below uLength.
        if (uLength - uPos < NPC_RECORD_SIZE)
        {
            out.clear();
            return false;
        }
        const unsigned char* p = pData + uPos;
        const size_t uNameLength = std::uint16_t(p[58] | p[59] << 8);
        if (uLength - uPos - NPC_RECORD_SIZE < uNameLength)
        {
            out.clear();
            return false;
        }
        KRegionNpc npc{};
        npc.dwTemplateId = ReadU32(p);
        npc.nX = static_cast<int>(ReadU32(p + 4));
        npc.nY = static_cast<int>(ReadU32(p + 8));
        npc.nDir = ReadS16(p + 50);
        npc.nKind = ReadS16(p + 54);
        // The strict comparison keeps one zero byte of npc{} as terminator: a name of 127 bytes is
        // kept, one of 128 leaves szName empty. uPos still moves past the full name, so the next
        // record is found either way.
        if (uNameLength < sizeof(npc.szName))
            std::memcpy(npc.szName, p + NPC_RECORD_SIZE, uNameLength);
        out.push_back(npc);
        uPos += NPC_RECORD_SIZE + uNameLength;
    }
    return true;
}

bool g_ReadRegionFileHead(const char* pszFileName, void* pBuffer, std::uint32_t uLength)
{
    KPakFile file;
    if (!file.Open(pszFileName) || file.Size() < uLength)
        return false;
    return file.Read(pBuffer, uLength) == uLength;
}
