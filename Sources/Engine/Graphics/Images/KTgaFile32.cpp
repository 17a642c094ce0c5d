/*
 * Loads a 32-bit TGA file and turns it into top-down RGBA. Load2Buffer checks the header, brings
 * the pixels into a temporary buffer by a plain copy or through UnpackRuns, and then reorders
 * rows, columns and bytes into the object's own buffer. A failure before that last buffer is
 * requested leaves the earlier picture and its size as they were.
 */
#include "KTgaFile32.h"

#include <cstring>

#include "ImageBytes.h"
#include "MemoryFunctions.h"

namespace
{
const unsigned long kHeaderBytes = 18;
const int kPlain = 2;
const int kRunLength = 10;

// Expands run-length packets until the picture is full; 0 when the data ends first. A packet that
// reaches past the picture's end is cut there.
int UnpackRuns(const unsigned char* data, unsigned long size, unsigned char* pixels, unsigned long count)
{
    unsigned long at = 0;
    unsigned long done = 0;
    while (done < count)
    {
        if (at >= size)
            return 0;
        const unsigned char packet = data[at++];
        // The low seven bits hold the length minus one: 0x83 repeats one pixel four times, while
        // 0x03 is followed by four separate pixels.
        unsigned long length = (packet & 127) + 1;
        if (length > count - done)
            length = count - done;
        if (packet & 128)
        {
            if (!g_ImageHas(size, at, 4))
                return 0;
            for (unsigned long i = 0; i < length; ++i)
                memcpy(pixels + (done + i) * 4, data + at, 4);
            at += 4;
        }
        else
        {
            if (!g_ImageHas(size, at, length * 4))
                return 0;
            memcpy(pixels + done * 4, data + at, length * 4);
            at += length * 4;
        }
        done += length;
    }
    return 1;
}
}

KTgaFile32::KTgaFile32() : m_nWidth(0), m_nHeight(0)
{
}

int KTgaFile32::Load2Buffer(const char* name)
{
    KMemClass file;
    if (!g_ReadImageFile(name, file) || file.GetMemLen() < kHeaderBytes)
        return 0;
    const unsigned char* data = static_cast<const unsigned char*>(file.GetMemPtr());
    const unsigned long size = file.GetMemLen();
    const int idLength = data[0];
    const int hasColourMap = data[1] != 0;
    const int type = data[2];
    const unsigned long mapEntries = g_ImageU16(data + 5);
    const int mapEntryBits = data[7];
    const int width = static_cast<int>(g_ImageU16(data + 12));
    const int height = static_cast<int>(g_ImageU16(data + 14));
    const int depth = data[16];
    const int origin = (data[17] >> 4) & 3;
    if (depth != 32 || (type != kPlain && type != kRunLength) || (hasColourMap && mapEntryBits != 32))
        return 0;
    // Both sides are 16-bit values, so the product fits in 32 bits; the bound below then keeps
    // count * 4 within the allocation limit.
    const unsigned long count = static_cast<unsigned long>(width) * static_cast<unsigned long>(height);
    if (count == 0 || count > KMEM_MAX_ALLOC / 4)
        return 0;
    // The pixels follow the header, the id field and the colour map, which is skipped unread. Its
    // 32-bit entries take (32 + 1) / 8 = 4 bytes each.
    const unsigned long start =
        kHeaderBytes + idLength + (hasColourMap ? mapEntries * ((mapEntryBits + 1) / 8) : 0);
    if (start > size)
        return 0;

    KMemClass stored;
    unsigned char* pixels = static_cast<unsigned char*>(stored.Alloc(count * 4));
    if (!pixels)
        return 0;
    if (type == kPlain)
    {
        if (!g_ImageHas(size, start, count * 4))
            return 0;
        memcpy(pixels, data + start, count * 4);
    }
    else if (!UnpackRuns(data + start, size - start, pixels, count))
        return 0;

    unsigned char* out = static_cast<unsigned char*>(m_Buffer.Alloc(count * 4));
    if (!out)
    {
        m_nWidth = m_nHeight = 0;
        return 0;
    }
    // Origin 0 is bottom-left, 1 bottom-right, 2 top-left, 3 top-right.
    const bool rowsReversed = origin < 2;
    const bool columnsReversed = origin & 1;
    for (int y = 0; y < height; ++y)
    {
        // With a height of 4 and a bottom origin, output row 0 comes from stored row 3.
        const unsigned char* row = pixels + static_cast<unsigned long>(rowsReversed ? height - 1 - y : y) * width * 4;
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* pixel = row + (columnsReversed ? width - 1 - x : x) * 4;
            // The file stores blue, green, red, alpha, so the first and third bytes change places.
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
            out[3] = pixel[3];
            out += 4;
        }
    }
    m_nWidth = width;
    m_nHeight = height;
    return 1;
}
