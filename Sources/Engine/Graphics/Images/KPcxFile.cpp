#include "KPcxFile.h"

#include "ImageBytes.h"
#include "KBitmap.h"
#include "MemoryFunctions.h"
#include "Palette.h"

namespace
{
const unsigned long kHeaderBytes = 128;
const unsigned long kPaletteBytes = 768;
// The palette's marker byte; it is the last byte of the encoded pixels as they are read.
const unsigned long kTrailerBytes = kPaletteBytes + kHeaderBytes;

// Decodes rows of lineBytes bytes, keeping the first width of each; a run is cut at the end of its
// row. 0 when the data ends before the picture is full.
int Unpack(const unsigned char* data, unsigned long size, int width, int height, int lineBytes, unsigned char* out)
{
    unsigned long at = 0;
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = out + static_cast<unsigned long>(y) * width;
        int x = 0;
        while (x < lineBytes)
        {
            if (at >= size)
                return 0;
            int count = 1;
            unsigned char value = data[at++];
            if (value >= 192)
            {
                if (at >= size)
                    return 0;
                count = value & 63;
                value = data[at++];
            }
            for (; count > 0 && x < lineBytes; --count, ++x)
                if (x < width)
                    row[x] = value;
        }
    }
    return 1;
}
}

KPcxFile::KPcxFile() : m_nWidth(0), m_nHeight(0)
{
}

int KPcxFile::Load(const char* name, KBitmap* bitmap)
{
    KMemClass file;
    if (!bitmap || !g_ReadImageFile(name, file) || file.GetMemLen() < kTrailerBytes)
        return 0;
    const unsigned char* data = static_cast<const unsigned char*>(file.GetMemPtr());
    const unsigned long size = file.GetMemLen();
    const int xMin = static_cast<int>(g_ImageU16(data + 4));
    const int yMin = static_cast<int>(g_ImageU16(data + 6));
    const int xMax = static_cast<int>(g_ImageU16(data + 8));
    const int yMax = static_cast<int>(g_ImageU16(data + 10));
    const int planes = data[65];
    const int lineBytes = static_cast<int>(g_ImageU16(data + 66));
    if (data[0] != 10 || data[1] != 5 || data[3] != 8 || planes != 1 || xMax < xMin || yMax < yMin)
        return 0;
    const int width = xMax - xMin + 1;
    const int height = yMax - yMin + 1;
    // Rows are stored bytes-per-line long, which some writers round up to an even length.
    if (lineBytes < width || static_cast<unsigned long long>(width) * height > KMEM_MAX_ALLOC)
        return 0;
    if (!bitmap->Init(width, height, 256))
        return 0;
    if (!Unpack(data + kHeaderBytes, size - kTrailerBytes, width, height, lineBytes,
                static_cast<unsigned char*>(bitmap->GetBitmap())))
        return 0;
    g_Pal24ToPal32(reinterpret_cast<const KPAL24*>(data + size - kPaletteBytes), bitmap->GetPal32(), 256);
    bitmap->MakePalette();
    m_nWidth = width;
    m_nHeight = height;
    return 1;
}

// The engine reads PCX files only: nothing is written, and saying so keeps a caller from taking
// a file for saved.
int KPcxFile::Save(const char*, KBitmap*)
{
    return 0;
}
