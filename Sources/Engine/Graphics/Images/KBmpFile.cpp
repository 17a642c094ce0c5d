/*
 * Copies 8-bit BMP files into a KBitmap and back, turning the rows over, since BMP keeps the
 * bottom row first and KBitmap the top one. Load checks the header against the file's length
 * before the bitmap is touched. Save builds the header and a padded row buffer before it creates
 * the file, so a failure there leaves the disk alone.
 */
#include "KBmpFile.h"

#include <cstring>

#include "KBitmap.h"
#include "KBmpHeader.h"
#include "KFile.h"

KBmpFile::KBmpFile() : m_nWidth(0), m_nHeight(0), m_nColors(0), m_nPitch(0)
{
}

int KBmpFile::Load(const char* name, KBitmap* bitmap)
{
    KMemClass file;
    KBmpHeader header;
    if (!bitmap || !g_ReadImageFile(name, file) ||
        !header.Read(static_cast<const unsigned char*>(file.GetMemPtr()), file.GetMemLen(), 8, 1))
        return 0;
    m_nWidth = header.nWidth;
    m_nHeight = header.nHeight;
    m_nColors = header.nColors;
    m_nPitch = header.nPitch;
    if (!bitmap->Init(m_nWidth, m_nHeight, m_nColors))
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(file.GetMemPtr());
    // header.Read lets at most 256 colours through, which bounds this copy. Init has to come
    // first, because MakePalette works from the count it stored.
    memcpy(bitmap->GetPal32(), bytes + header.ulPalette, 4 * static_cast<size_t>(m_nColors));
    bitmap->MakePalette();
    unsigned char* out = static_cast<unsigned char*>(bitmap->GetBitmap());
    // In a picture of 3 rows, row 0 is file row 2. A width of 5 has a pitch of 8, so 3 padding
    // bytes are passed over.
    for (int y = 0; y < m_nHeight; ++y)
        memcpy(out + static_cast<size_t>(y) * m_nWidth,
               bytes + header.ulPixels + static_cast<size_t>(m_nHeight - 1 - y) * m_nPitch, m_nWidth);
    return 1;
}

int KBmpFile::Save(const char* name, KBitmap* bitmap)
{
    if (!name || !bitmap || !bitmap->GetBitmap())
        return 0;
    m_nWidth = bitmap->GetWidth();
    m_nHeight = bitmap->GetHeight();
    m_nColors = bitmap->GetColors();
    // A colour count of 0 would read as a full 256-entry palette that the file does not hold.
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_nWidth > 0x7FFFFFFC || m_nColors < 1 || m_nColors > 256)
        return 0;
    // The width limit above keeps the + 3 within int; a width of 5 becomes 8.
    m_nPitch = (m_nWidth + 3) & ~3;
    unsigned char header[KBMP_HEADER_BYTES];
    if (!g_MakeBmpHeader(header, m_nWidth, m_nHeight, 8, m_nColors, m_nPitch))
        return 0;
    KMemClass rowBuffer;
    unsigned char* row = static_cast<unsigned char*>(rowBuffer.Alloc(static_cast<unsigned long>(m_nPitch)));
    if (!row)
        return 0;
    // The loop overwrites only the first m_nWidth bytes, so the padding it writes stays zero.
    rowBuffer.Zero();
    const unsigned long paletteBytes = 4ul * m_nColors;
    KFile file;
    if (!file.Create(name) || file.Write(header, sizeof(header)) != sizeof(header) ||
        file.Write(bitmap->GetPal32(), paletteBytes) != paletteBytes)
        return 0;
    const unsigned char* pixels = static_cast<const unsigned char*>(bitmap->GetBitmap());
    for (int y = m_nHeight - 1; y >= 0; --y)
    {
        memcpy(row, pixels + static_cast<size_t>(y) * m_nWidth, m_nWidth);
        if (file.Write(row, static_cast<unsigned long>(m_nPitch)) != static_cast<unsigned long>(m_nPitch))
            return 0;
    }
    return 1;
}
