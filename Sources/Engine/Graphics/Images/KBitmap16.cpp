/*
 * Holds 16-bit pictures in the display's format and converts them when a file disagrees. Load
 * compares the mask stored in the header with the display's and has the pixels rewritten in place
 * if they differ. Save records the format the display has at that moment without looking at the
 * pixels, so a picture made under one format and saved under another would carry the wrong mask.
 */
#include "KBitmap16.h"

#include "BitmapFile.h"
#include "KDirectDraw.h"
#include "KFile.h"

namespace
{
const int32_t kMask565 = 0xFFFF;
const int32_t kMask555 = 0x7FFF;

// The 16-bit format of the display's pictures: 5-5-5 only on a 5-5-5 display; on a 32-bit display,
// and without a display, 16-bit pictures are 5-6-5, as the canvas takes them.
bool DisplayIs555()
{
    return g_pDirectDraw && g_pDirectDraw->GetRGBBitMask16() == static_cast<unsigned long>(kMask555);
}
}

KBitmap16::KBitmap16() : m_nWidth(0), m_nHeight(0) {}

int KBitmap16::Init(int width, int height)
{
    m_nWidth  = width;
    m_nHeight = height;
    return g_AllocBitmap(m_Bitmap, width, height, 2) != nullptr;
}

int KBitmap16::Load(const char* fileName)
{
    KPakFile file;
    KBitmapFileHeader header;
    if (!g_ReadBitmapHeader(file, fileName, "BM16", header))
        return 0;

    const unsigned long pixelBytes = g_BitmapBytes(header.Width, header.Height, 2);
    // A byte count of 0 refuses the size, before Init changes the bitmap.
    if (!pixelBytes || file.Size() < sizeof(header) + pixelBytes)
        return 0;
    if (!Init(header.Width, header.Height) || file.Read(GetBitmap(), pixelBytes) != pixelBytes)
        return 0;

    // Any mask but the 5-6-5 one means the file holds 5-5-5 pixels.
    const bool stored555 = header.Extra != kMask565;
    // Equal formats need no work. A file with mask 0x7FFF on a 5-6-5 display goes through
    // g_555To565, using the size Init has just set.
    if (stored555 != DisplayIs555())
        (stored555 ? g_555To565 : g_565To555)(m_nWidth, m_nHeight, GetBitmap());
    return 1;
}

int KBitmap16::Save(const char* fileName)
{
    unsigned short* pixels = GetBitmap();
    if (!pixels)
        return 0;
    KFile file;
    if (!fileName || !file.Create(fileName))
        return 0;

    KBitmapFileHeader header = {{'B', 'M', '1', '6'}, m_nWidth, m_nHeight, DisplayIs555() ? kMask555 : kMask565};
    const unsigned long pixelBytes = m_Bitmap.GetMemLen();
    return file.Write(&header, sizeof(header)) == sizeof(header) && file.Write(pixels, pixelBytes) == pixelBytes;
}

void KBitmap16::Clear()
{
    m_Bitmap.Zero();
}

void KBitmap16::Free()
{
    // Width and height stay as they were, so GetPixel and PutPixel have to test the pointer as
    // well as the range.
    m_Bitmap.Free();
}

unsigned short KBitmap16::GetPixel(int x, int y)
{
    unsigned short* pixels = GetBitmap();
    if (!pixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return pixels[x + y * m_nWidth];
}

void KBitmap16::PutPixel(int x, int y, unsigned short value)
{
    unsigned short* pixels = GetBitmap();
    if (pixels && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        pixels[x + y * m_nWidth] = value;
}
