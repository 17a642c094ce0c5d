/*
 * Decodes the LZW images of a GIF held whole in memory into the caller's bitmap. Open checks the
 * signature, sizes the bitmap, fills its palette and notes where the blocks begin; NextImage then
 * walks the blocks from m_ulPos, going on from where the last call stopped. DecodeImage pulls
 * codes through ReadCode and NextDataByte, grows the code table, and sends the strings through
 * OutputString to OutputPixel. Open keeps a pointer to the bitmap, so the bitmap has to outlive
 * the decoding and keep its size.
 */
#include "KGifFile.h"

#include <cstring>

#include "ImageBytes.h"
#include "KBitmap.h"
#include "MemoryFunctions.h"
#include "Palette.h"

namespace
{
const unsigned long kScreenBytes = 13;
const unsigned long kDescriptorBytes = 9;
const int kMaxCodes = 4096;
const int kMaxCodeSize = 12;

// Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1.
const int kPassStart[4] = {0, 4, 2, 1};
const int kPassStep[4] = {8, 8, 4, 2};

enum Block : unsigned char
{
    BLOCK_EXTENSION = 0x21,
    BLOCK_IMAGE = 0x2C,
    LABEL_GRAPHIC_CONTROL = 0xF9,
};
}

KGifFile::KGifFile()
    : m_pBitmap(nullptr), m_ulImageStart(0), m_ulPos(0), m_wScreenWidth(0), m_wScreenHeight(0), m_nBackground(0),
      m_nColors(0), m_Codes(), m_Stack(), m_nCodeSize(0), m_bTableFull(0), m_nBitCount(0), m_nBlockUsed(0),
      m_nBlockSize(0), m_ulBitBuffer(0), m_nCode(0), m_nClearCode(0), m_nStringLength(0), m_nMinCodeSize(0),
      m_nLeft(0), m_nTop(0), m_nWidth(0), m_nHeight(0), m_nX(0), m_nY(0), m_nRowStep(1), m_nNextCode(0),
      m_nOldCode(-1), m_nFirstByte(0), m_nPass(-1)
{
}

int KGifFile::Open(const char* name, KBitmap* bitmap)
{
    // Set again only at the end, so after a failed Open NextImage returns 0 at once.
    m_pBitmap = nullptr;
    if (!bitmap || !g_ReadImageFile(name, m_Data))
        return 0;
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    const unsigned long size = m_Data.GetMemLen();
    if (size < kScreenBytes || memcmp(data, "GIF", 3) != 0 ||
        (memcmp(data + 3, "87a", 3) != 0 && memcmp(data + 3, "89a", 3) != 0))
        return 0;
    const unsigned width = g_ImageU16(data + 6);
    const unsigned height = g_ImageU16(data + 8);
    const unsigned char flags = data[10];
    // The low three bits give the palette size: 0 means 2 colours, 7 means 256.
    const int colors = 2 << (flags & 7);
    if (!(flags & 0x80) || !g_ImageHas(size, kScreenBytes, colors * 3ul) || width == 0 || height == 0 ||
        static_cast<unsigned long long>(width) * height > KMEM_MAX_ALLOC)
        return 0;
    if (!bitmap->Init(static_cast<int>(width), static_cast<int>(height), colors))
        return 0;
    KPAL32* palette = bitmap->GetPal32();
    const unsigned char* rgb = data + kScreenBytes;
    for (int i = 0; i < colors; ++i, rgb += 3)
    {
        palette[i].Red = rgb[0];
        palette[i].Green = rgb[1];
        palette[i].Blue = rgb[2];
    }
    bitmap->MakePalette();
    m_pBitmap = bitmap;
    m_wScreenWidth = static_cast<unsigned short>(width);
    m_wScreenHeight = static_cast<unsigned short>(height);
    m_nBackground = data[11];
    m_nColors = colors;
    m_ulImageStart = kScreenBytes + colors * 3ul;
    m_ulPos = m_ulImageStart;
    return 1;
}

int KGifFile::FirstImage()
{
    m_ulPos = m_ulImageStart;
    return NextImage();
}

int KGifFile::NextImage()
{
    if (!m_pBitmap)
        return 0;
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    const unsigned long size = m_Data.GetMemLen();
    // Images are not laid over one another: each call starts from the background colour, even one
    // that then finds no image.
    m_pBitmap->Clear(static_cast<unsigned char>(m_nBackground));
    while (m_ulPos < size)
    {
        const unsigned char block = data[m_ulPos++];
        if (block == 0)
            continue;
        if (block == BLOCK_IMAGE)
            return DecodeImage();
        if (block != BLOCK_EXTENSION || m_ulPos >= size)
            return 0;
        // ReadGraphicControl only looks at the sub-block and leaves m_ulPos alone, so
        // SkipSubBlocks still starts at its length byte.
        if (data[m_ulPos++] == LABEL_GRAPHIC_CONTROL)
            ReadGraphicControl();
        if (!SkipSubBlocks())
            return 0;
    }
    return 0;
}

// A transparent colour fills the bitmap, so that what the image leaves uncovered is transparent.
void KGifFile::ReadGraphicControl()
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    // From m_ulPos on lie the length, the flags, two bytes of delay and the transparent index. Bit
    // 0 of the flags says that the index counts.
    if (g_ImageHas(m_Data.GetMemLen(), m_ulPos, 5) && data[m_ulPos] >= 4 && (data[m_ulPos + 1] & 1))
        m_pBitmap->Clear(data[m_ulPos + 4]);
}

// Moves past sub-blocks up to their terminator; 0 when the file ends first.
int KGifFile::SkipSubBlocks()
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    const unsigned long size = m_Data.GetMemLen();
    while (m_ulPos < size)
    {
        const unsigned long length = data[m_ulPos++];
        if (length == 0)
            return 1;
        if (!g_ImageHas(size, m_ulPos, length))
            break;
        m_ulPos += length;
    }
    m_ulPos = size;
    return 0;
}

// Takes only images that lie inside the logical screen and use its colour table; the data must
// reach its end code.
int KGifFile::DecodeImage()
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    const unsigned long size = m_Data.GetMemLen();
    if (!g_ImageHas(size, m_ulPos, kDescriptorBytes + 1))
        return 0;
    const unsigned char* descriptor = data + m_ulPos;
    m_nLeft = static_cast<int>(g_ImageU16(descriptor));
    m_nTop = static_cast<int>(g_ImageU16(descriptor + 2));
    m_nWidth = static_cast<int>(g_ImageU16(descriptor + 4));
    m_nHeight = static_cast<int>(g_ImageU16(descriptor + 6));
    const unsigned char flags = descriptor[8];
    m_nMinCodeSize = descriptor[9];
    m_ulPos += kDescriptorBytes + 1;
    // Keeping the image inside the screen is what lets OutputPixel use the unchecked PutPixel.
    if ((flags & 0x80) || m_nWidth == 0 || m_nHeight == 0 || m_nLeft + m_nWidth > m_wScreenWidth ||
        m_nTop + m_nHeight > m_wScreenHeight || m_nMinCodeSize < 2 || m_nMinCodeSize > 8)
        return 0;

    m_nX = m_nLeft;
    m_nY = m_nTop;
    m_nPass = (flags & 0x40) ? 0 : -1;
    m_nRowStep = m_nPass < 0 ? 1 : kPassStep[0];
    // A minimum code size of 8 gives 256 one-byte strings, clear code 256, end code 257, first
    // free entry 258 and 9-bit codes.
    m_nClearCode = 1 << m_nMinCodeSize;
    for (int i = 0; i < m_nClearCode; ++i)
        m_Codes[i] = {-1, static_cast<unsigned char>(i), 1};
    m_nBitCount = 0;
    m_ulBitBuffer = 0;
    m_nBlockUsed = 0;
    m_nBlockSize = 0;
    ResetTable();

    const int endCode = m_nClearCode + 1;
    for (;;)
    {
        m_nCode = ReadCode();
        if (m_nCode < 0)
            return 0;
        if (m_nCode == m_nClearCode)
        {
            ResetTable();
            continue;
        }
        if (m_nCode == endCode)
            break;
        // The first code after a clear has no string before it, so it has to be a single byte and
        // adds no entry.
        if (m_nOldCode < 0)
        {
            if (m_nCode >= m_nClearCode)
                return 0;
            OutputString(m_nCode);
        }
        else
        {
            // The first free entry is the highest code allowed. With minimum code size 2, the
            // codes 4, 1, 6 reach it: 4 clears, 1 is output, and 6 becomes the string 1, 1. Once
            // the table is full m_nNextCode is 4096, which a 12-bit code cannot equal, so no entry
            // is written past the end.
            if (m_nCode > m_nNextCode)
                return 0;
            // A code not yet in the table is the previous string and its own first byte.
            if (m_nCode == m_nNextCode)
                m_Codes[m_nNextCode] = {static_cast<short>(m_nOldCode), static_cast<unsigned char>(m_nFirstByte),
                                        static_cast<short>(m_Codes[m_nOldCode].nLength + 1)};
            if (!OutputString(m_nCode))
                return 0;
            if (!m_bTableFull)
            {
                // OutputString has just set m_nFirstByte from the current string: previous string
                // 1 and current string 2 add the string 1, 2. For a code that was not yet in the
                // table this writes the same entry again.
                m_Codes[m_nNextCode] = {static_cast<short>(m_nOldCode), static_cast<unsigned char>(m_nFirstByte),
                                        static_cast<short>(m_Codes[m_nOldCode].nLength + 1)};
                ++m_nNextCode;
                // The width grows as soon as the next entry needs another bit: 3-bit codes become
                // 4-bit ones when entry 7 is added and 8 comes next. It stops at 12.
                if (m_nNextCode == 1 << m_nCodeSize && m_nCodeSize < kMaxCodeSize)
                    ++m_nCodeSize;
                m_bTableFull = m_nNextCode >= kMaxCodes;
            }
        }
        m_nOldCode = m_nCode;
    }
    // The rest of the data is not needed.
    m_ulPos += m_nBlockSize - m_nBlockUsed;
    // A missing terminator is no failure here, since the end code has been read.
    SkipSubBlocks();
    return 1;
}

// The one-byte strings stay in place, as they are needed again. Longer ones stay too, but
// DecodeImage refuses codes above m_nNextCode and rebuilds the entry equal to it, so old strings
// are not used.
void KGifFile::ResetTable()
{
    m_nCodeSize = m_nMinCodeSize + 1;
    m_nNextCode = m_nClearCode + 2;
    m_bTableFull = 0;
    m_nOldCode = -1;
}

// The next byte of the image's data sub-blocks, or -1 when they or the file end.
int KGifFile::NextDataByte()
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.GetMemPtr());
    const unsigned long size = m_Data.GetMemLen();
    if (m_nBlockUsed == m_nBlockSize)
    {
        if (m_ulPos >= size)
            return -1;
        m_nBlockSize = data[m_ulPos++];
        m_nBlockUsed = 0;
        if (m_nBlockSize == 0 || !g_ImageHas(size, m_ulPos, m_nBlockSize))
        {
            m_nBlockSize = 0;
            return -1;
        }
    }
    ++m_nBlockUsed;
    return data[m_ulPos++];
}

// Codes are packed least-significant bit first; -1 when the data ends inside one.
int KGifFile::ReadCode()
{
    while (m_nBitCount < m_nCodeSize)
    {
        const int byte = NextDataByte();
        if (byte < 0)
            return -1;
        m_ulBitBuffer |= static_cast<unsigned long>(byte) << m_nBitCount;
        m_nBitCount += 8;
    }
    // With 3-bit codes the byte 0x8C gives 4, then 1, and leaves two bits for the next code.
    const int code = static_cast<int>(m_ulBitBuffer & ((1ul << m_nCodeSize) - 1));
    m_ulBitBuffer >>= m_nCodeSize;
    m_nBitCount -= m_nCodeSize;
    return code;
}

// Unwinds the code's string through its prefixes and writes it out; 0 for a broken chain.
int KGifFile::OutputString(int code)
{
    m_nStringLength = m_Codes[code].nLength;
    if (m_nStringLength < 1 || m_nStringLength > kMaxCodes)
        return 0;
    // The chain gives the last byte first, so the stack is filled from its end. The length stops
    // the walk before the prefix -1 of a one-byte string is used as an index.
    int at = m_nStringLength;
    for (int c = code; at > 0; c = m_Codes[c].nPrefix)
    {
        if (c < 0 || c >= kMaxCodes)
            return 0;
        m_Stack[--at] = m_Codes[c].cLast;
    }
    m_nFirstByte = m_Stack[0];
    for (int i = 0; i < m_nStringLength; ++i)
        OutputPixel(m_Stack[i]);
    return 1;
}

// Pixels after the image's last row are dropped.
void KGifFile::OutputPixel(unsigned char index)
{
    if (m_nY >= m_nTop + m_nHeight)
        return;
    m_pBitmap->PutPixel(m_nX, m_nY, index);
    if (++m_nX < m_nLeft + m_nWidth)
        return;
    m_nX = m_nLeft;
    m_nY += m_nRowStep;
    // A pass can be empty in a low image. With 3 rows, row 0 is followed by 8; pass 1 starts at 4,
    // also outside, so pass 2 gives row 2, and pass 3 then gives row 1.
    while (m_nPass >= 0 && m_nPass < 3 && m_nY >= m_nTop + m_nHeight)
    {
        ++m_nPass;
        m_nY = m_nTop + kPassStart[m_nPass];
        m_nRowStep = kPassStep[m_nPass];
    }
}
