/*
 * Reads a glyph file into two heap blocks, offsets and run data, and hands out pointers into the
 * second. Load publishes the sizes only after every check and read has succeeded, so a failed load
 * leaves an empty table in which GetGlyph finds nothing. Pointers from GetGlyph last until the
 * next Load or Free.
 */
#include "KFontGlyphTable.h"

#include <cstdlib>
#include <cstring>

#include "KPakFile.h"

namespace
{
std::uint32_t Read32(const unsigned char* p)
{
    // The top byte is widened first, since shifting it by 24 as an int could reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}

KFontGlyphTable::KFontGlyphTable()
    : m_pOffsets(nullptr), m_pData(nullptr), m_uDataSize(0), m_uCount(0), m_nWidth(0), m_nHeight(0)
{
}

KFontGlyphTable::~KFontGlyphTable()
{
    Free();
}

void KFontGlyphTable::Free()
{
    std::free(m_pOffsets);
    std::free(m_pData);
    m_pOffsets = nullptr;
    m_pData = nullptr;
    m_uDataSize = 0;
    m_uCount = 0;
    m_nWidth = 0;
    m_nHeight = 0;
}

bool KFontGlyphTable::Load(const char* pszFile)
{
    Free();
    KPakFile file;
    if (!pszFile || !file.Open(pszFile))
        return false;
    unsigned char header[ASF_HEADER_SIZE];
    if (file.Read(header, sizeof(header)) != sizeof(header))
        return false;
    const std::uint32_t uDataSize = Read32(header + 4);
    const std::uint32_t uCount = Read32(header + 8);
    if (Read32(header) != ASF_MAGIC || uCount == 0 || uDataSize == 0)
        return false;
    // The table and the data must lie inside the file: a damaged header asks for no huge blocks.
    const std::uint64_t uTableSize = 4ull * uCount;
    if (ASF_HEADER_SIZE + uTableSize + uDataSize > file.Size())
        return false;
    // The 64-bit sizes keep large counts from wrapping: 0x40000000 offsets are 4 GiB, not 0. The
    // extra data byte holds the closing zero run.
    m_pOffsets = static_cast<std::uint32_t*>(std::malloc(uTableSize));
    m_pData = static_cast<unsigned char*>(std::malloc(uDataSize + 1ull));
    if (!m_pOffsets || !m_pData || file.Read(m_pOffsets, static_cast<unsigned long>(uTableSize)) != uTableSize ||
        file.Read(m_pData, uDataSize) != uDataSize)
    {
        Free();
        return false;
    }
    // Converts the offsets in place from file order to the machine's own.
    for (std::uint32_t i = 0; i < uCount; ++i)
        m_pOffsets[i] = Read32(reinterpret_cast<const unsigned char*>(m_pOffsets + i));
    m_pData[uDataSize] = 0;
    m_uDataSize = uDataSize;
    m_uCount = uCount;
    m_nWidth = header[12] | header[13] << 8;
    m_nHeight = header[14] | header[15] << 8;
    return true;
}

const unsigned char* KFontGlyphTable::GetGlyph(unsigned char uCode) const
{
    if (uCode >= m_uCount)
        return nullptr;
    const std::uint32_t uOffset = m_pOffsets[uCode];
    // Offset 0 means no glyph, so no glyph can start at the first data byte.
    return uOffset != 0 && uOffset < m_uDataSize ? m_pData + uOffset : nullptr;
}

void KFontGlyphTable::GetGlyphSize(int* pWidth, int* pHeight) const
{
    if (pWidth)
        *pWidth = m_nWidth;
    if (pHeight)
        *pHeight = m_nHeight;
}
