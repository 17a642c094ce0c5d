/*
 * Moves 24-bit BMP pictures between files and 16-bit bitmaps, and writes raw pixel buffers as BMP
 * files. The three writers share WriteBottomUp, which handles the header, padding, row order and
 * file, and each passes in a small function that produces one row. Load goes the other way: it
 * checks the header, sizes the bitmap and then converts pixel by pixel. BMP keeps a pixel as blue,
 * green, red, which sets the byte order on both sides.
 */
#include "KBmpFile24.h"

#include <cstring>

#include "KBitmap16.h"
#include "KBmpHeader.h"
#include "KDirectDraw.h"
#include "KFile.h"

namespace
{
// Writes the headers and the picture's rows bottom row first; fill (row, y) makes the bytes of
// picture row y. 0 when a file cannot be created or a write falls short.
template <typename Fill>
int WriteBottomUp(const char* name, int width, int height, Fill fill)
{
    if (!name || width <= 0 || height <= 0 || width > 0x3FFFFFFF)
        return 0;
    const int pitch = (3 * width + 3) & ~3;
    unsigned char header[KBMP_HEADER_BYTES];
    if (!g_MakeBmpHeader(header, width, height, 24, 0, pitch))
        return 0;
    KMemClass rowBuffer;
    unsigned char* row = static_cast<unsigned char*>(rowBuffer.Alloc(static_cast<unsigned long>(pitch)));
    if (!row)
        return 0;
    // fill sets only 3 x width bytes, so the padding stays zero: a row of 5 pixels uses 15 of 16
    // bytes.
    rowBuffer.Zero();
    KFile file;
    if (!file.Create(name) || file.Write(header, sizeof(header)) != sizeof(header))
        return 0;
    for (int y = height - 1; y >= 0; --y)
    {
        fill(row, y);
        if (file.Write(row, static_cast<unsigned long>(pitch)) != static_cast<unsigned long>(pitch))
            return 0;
    }
    return 1;
}
}

KBmpFile24::KBmpFile24() : m_nWidth(0), m_nHeight(0), m_nPitch(0)
{
}

int KBmpFile24::Load(const char* name, KBitmap16* bitmap)
{
    KMemClass file;
    KBmpHeader header;
    // 24 is the file's bits a pixel; 2 is the bytes a pixel takes in the bitmap, used for the size
    // limit.
    if (!bitmap || !g_ReadImageFile(name, file) ||
        !header.Read(static_cast<const unsigned char*>(file.GetMemPtr()), file.GetMemLen(), 24, 2))
        return 0;
    m_nWidth = header.nWidth;
    m_nHeight = header.nHeight;
    m_nPitch = header.nPitch;
    if (!bitmap->Init(m_nWidth, m_nHeight))
        return 0;
    const unsigned char* rows = static_cast<const unsigned char*>(file.GetMemPtr()) + header.ulPixels;
    unsigned short* out = static_cast<unsigned short*>(bitmap->GetBitmap());
    for (int y = 0; y < m_nHeight; ++y)
    {
        // pixel restarts at each file row, which skips the padding; out runs straight on, as the
        // bitmap's rows have none.
        const unsigned char* pixel = rows + static_cast<unsigned long>(m_nHeight - 1 - y) * m_nPitch;
        for (int x = 0; x < m_nWidth; ++x, pixel += 3)
            *out++ = g_RGB(pixel[2], pixel[1], pixel[0]);
    }
    return 1;
}

int KBmpFile24::Save(const char* name, KBitmap16* bitmap)
{
    if (!bitmap || !bitmap->GetBitmap())
        return 0;
    const int width = bitmap->GetWidth();
    const unsigned short* pixels = static_cast<const unsigned short*>(bitmap->GetBitmap());
    return WriteBottomUp(name, width, bitmap->GetHeight(), [=](unsigned char* row, int y) {
        const unsigned short* source = pixels + static_cast<unsigned long>(y) * width;
        for (int x = 0; x < width; ++x, row += 3)
        {
            row[0] = g_Blue(source[x]);
            row[1] = g_Green(source[x]);
            row[2] = g_Red(source[x]);
        }
    });
}

int KBmpFile24::SaveBuffer24(const char* name, const void* pixels, int pitch, int width, int height)
{
    (void)pitch;
    if (!pixels)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    return WriteBottomUp(name, width, height, [=](unsigned char* row, int y) {
        memcpy(row, bytes + 3ull * width * y, 3ull * width);
    });
}

int KBmpFile24::SaveBuffer32(const char* name, const void* pixels, int pitch, int width, int height)
{
    if (!pixels)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(pixels);
    return WriteBottomUp(name, width, height, [=](unsigned char* row, int y) {
        // The offset is signed, so a negative pitch steps back from pixels, which then has to
        // point at the top row.
        const unsigned char* source = bytes + static_cast<long long>(pitch) * y;
        // The bytes keep their order, so the buffer has to hold blue, green, red for true colours.
        for (int x = 0; x < width; ++x, row += 3, source += 4)
            memcpy(row, source, 3);
    });
}
