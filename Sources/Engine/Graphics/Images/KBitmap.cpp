/*
 * Keeps a paletted picture in memory, moves it to and from its own file and hands it to the
 * canvas. Init sets the size and makes the pixel block that the other methods work on. Load fills
 * the 32-bit palette and the pixels, but Draw passes on the 16-bit palette, so MakePalette has to
 * run between them.
 */
#include "KBitmap.h"

#include <cstring>

#include "BitmapFile.h"
#if defined(_WIN32)
#include "KCanvas.h"
#include "KFile.h"
#endif

namespace
{
const int kMaxColors = 256;
}

KBitmap::KBitmap() : m_nWidth(0), m_nHeight(0), m_nColors(0)
{
    memset(m_Pal32, 0, sizeof(m_Pal32));
    memset(m_Pal16, 0, sizeof(m_Pal16));
}

int KBitmap::Init(int width, int height, int colors)
{
    // Refused before any member changes; 0 colours is accepted.
    if (colors < 0 || colors > kMaxColors)
        return 0;
    // The size is stored before the allocation, so a failed Init still leaves the new numbers
    // behind. Both palettes keep their contents.
    m_nWidth  = width;
    m_nHeight = height;
    m_nColors = colors;
    return g_AllocBitmap(m_Bitmap, width, height, 1) != nullptr;
}

void KBitmap::Clear(unsigned char index)
{
    m_Bitmap.Fill(index);
}

#if defined(_WIN32)
// The bitmap's own file and the screen belong to the engine on Windows; the build machine's tools
// use the pixels only.
int KBitmap::Load(const char* fileName)
{
    KPakFile file;
    KBitmapFileHeader header;
    if (!g_ReadBitmapHeader(file, fileName, "BM08", header))
        return 0;

    // The header is checked against the file before anything is taken from it.
    const unsigned long pixelBytes = g_BitmapBytes(header.Width, header.Height, 1);
    // A negative count must be refused here, since the cast below would turn it into a huge
    // unsigned size.
    if (!pixelBytes || header.Extra < 0 || header.Extra > kMaxColors)
        return 0;
    const unsigned long paletteBytes = static_cast<unsigned long>(header.Extra) * sizeof(KPAL32);
    if (file.Size() < sizeof(header) + paletteBytes + pixelBytes)
        return 0;

    if (!Init(header.Width, header.Height, header.Extra))
        return 0;
    if (file.Read(m_Pal32, paletteBytes) != paletteBytes || file.Read(GetBitmap(), pixelBytes) != pixelBytes)
        return 0;
    return 1;
}

int KBitmap::Save(const char* fileName)
{
    // Checked before Create, so a bitmap without pixels makes no file.
    unsigned char* pixels = GetBitmap();
    if (!pixels)
        return 0;
    KFile file;
    if (!fileName || !file.Create(fileName))
        return 0;

    KBitmapFileHeader header = {{'B', 'M', '0', '8'}, m_nWidth, m_nHeight, m_nColors};
    const unsigned long paletteBytes = static_cast<unsigned long>(m_nColors) * sizeof(KPAL32);
    const unsigned long pixelBytes   = m_Bitmap.GetMemLen();
    if (file.Write(&header, sizeof(header)) != sizeof(header))
        return 0;
    // With 0 colours nothing lies between the header and the pixels, and this write is skipped.
    if (paletteBytes && file.Write(m_Pal32, paletteBytes) != paletteBytes)
        return 0;
    return file.Write(pixels, pixelBytes) == pixelBytes;
}

void KBitmap::MakePalette()
{
    g_Pal32ToPal16(m_Pal32, m_Pal16, m_nColors);
}

void KBitmap::Draw(int x, int y)
{
    if (g_pCanvas && GetBitmap())
        g_pCanvas->DrawBitmap(x, y, m_nWidth, m_nHeight, GetBitmap(), m_Pal16);
}
#endif
