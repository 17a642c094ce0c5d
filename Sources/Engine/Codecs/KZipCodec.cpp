#include "KZipCodec.h"

#include <cstring>

#include "Diagnostics.h"

namespace
{
// Results of the decoding steps; anything but INFLATE_OK ends the entry.
enum
{
    INFLATE_OK = 0,
    INFLATE_CORRUPT,     // an invalid code, code set or reference, or more or less output than the entry's size
    INFLATE_SHORT,       // the stream needs more bits than the entry holds
    INFLATE_BAD_BLOCK,   // a block of the reserved type 3
};

const unsigned long kWindowSize = 0x8000;
const unsigned long kWindowMask = kWindowSize - 1;

const int kMaxCodeBits        = 15;
const int kLiteralCodes       = 286;
const int kDistanceCodes      = 30;
const int kLengthCodes        = 19;
const int kFixedLiteralCodes  = 288;   // 286 and 287 take part in the fixed code but never occur
const int kFixedDistanceCodes = 32;    // so do distances 30 and 31
const int kEndOfBlock         = 256;
const int kFirstLength        = 257;

const unsigned short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const unsigned char kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const unsigned short kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                          33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const unsigned char kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the lengths of its code-length code.
const unsigned char kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The zip checksum: CRC-32 over the reflected polynomial 0xEDB88320.
struct KCrcTable
{
    unsigned long aValue[256];
    constexpr KCrcTable() : aValue()
    {
        for (unsigned long n = 0; n < 256; ++n)
        {
            unsigned long c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            aValue[n] = c;
        }
    }
};
constexpr KCrcTable kCrc;

unsigned long Crc32(const unsigned char* data, unsigned long size)
{
    unsigned long crc = 0xFFFFFFFFUL;
    for (unsigned long i = 0; i < size; ++i)
        crc = kCrc.aValue[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFUL;
}

// Huffman codes are sent first bit first, so table indexes are the codes' bits reversed.
unsigned ReverseBits(unsigned code, int count)
{
    unsigned reversed = 0;
    for (int i = 0; i < count; ++i, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return reversed;
}
}

// A canonical Huffman code as lookup tables: the root table is indexed by the next nRootBits bits of
// the stream; an entry gives a symbol with its code length, or points to the sub-table of the longer
// codes that begin with the entry's bits, indexed by the bits after those.
struct KZipHuffman
{
    enum
    {
        SYMBOL,
        LINK,
        INVALID,
    };
    struct KEntry
    {
        unsigned short wValue;   // the symbol, or the first entry of the sub-table
        unsigned char  byBits;   // the code's whole length, or the sub-table's index width
        unsigned char  byKind;
    };
    // The largest tables that complete codes need: 852 entries for 286 symbols over a 9-bit root,
    // 592 for 30 symbols over a 6-bit root. Build refuses a code that would need more.
    static const int kEntries = 1024;

    int Build(const unsigned char* lengths, int count, int rootBits);

    int    nRootBits;
    KEntry aEntry[kEntries];
};

// Refuses over-subscribed sets and incomplete ones, apart from the two that a stream may send: no
// codes at all (a block without distances) and a lone code of one bit.
int KZipHuffman::Build(const unsigned char* lengths, int count, int rootBits)
{
    int perLength[kMaxCodeBits + 1] = {};
    for (int s = 0; s < count; ++s)
    {
        if (lengths[s] > kMaxCodeBits)
            return 0;
        ++perLength[lengths[s]];
    }
    perLength[0] = 0;
    long unused = 1;
    int codes = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits)
    {
        unused = (unused << 1) - perLength[bits];
        if (unused < 0)
            return 0;
        codes += perLength[bits];
    }
    if (unused > 0 && codes > 0 && !(codes == 1 && perLength[1] == 1))
        return 0;

    unsigned nextCode[kMaxCodeBits + 1] = {};
    for (int bits = 1, code = 0; bits <= kMaxCodeBits; ++bits)
    {
        code = (code + perLength[bits - 1]) << 1;
        nextCode[bits] = code;
    }
    unsigned codeOf[kFixedLiteralCodes];
    for (int s = 0; s < count; ++s)
        codeOf[s] = lengths[s] ? nextCode[lengths[s]]++ : 0;

    nRootBits = rootBits;
    const int rootSize = 1 << rootBits;
    for (int i = 0; i < rootSize; ++i)
        aEntry[i] = {0, 0, INVALID};
    // The longest code under a root entry sets the width of its sub-table.
    unsigned char longest[1 << 9] = {};
    for (int s = 0; s < count; ++s)
        if (lengths[s] > rootBits)
        {
            unsigned char& at = longest[ReverseBits(codeOf[s] >> (lengths[s] - rootBits), rootBits)];
            if (lengths[s] > at)
                at = lengths[s];
        }

    int used = rootSize;
    for (int s = 0; s < count; ++s)
    {
        const int length = lengths[s];
        if (!length)
            continue;
        const KEntry symbol = {static_cast<unsigned short>(s), static_cast<unsigned char>(length), SYMBOL};
        if (length <= rootBits)
        {
            for (unsigned i = ReverseBits(codeOf[s], length); i < static_cast<unsigned>(rootSize); i += 1u << length)
                aEntry[i] = symbol;
            continue;
        }
        const unsigned root = ReverseBits(codeOf[s] >> (length - rootBits), rootBits);
        KEntry& link = aEntry[root];
        if (link.byKind != LINK)
        {
            const int width = longest[root] - rootBits;
            if (used + (1 << width) > kEntries)
                return 0;
            link = {static_cast<unsigned short>(used), static_cast<unsigned char>(width), LINK};
            for (int i = 0; i < (1 << width); ++i)
                aEntry[used + i] = {0, 0, INVALID};
            used += 1 << width;
        }
        const int rest = length - rootBits;
        for (unsigned i = ReverseBits(codeOf[s] & ((1u << rest) - 1), rest); i < (1u << link.byBits); i += 1u << rest)
            aEntry[link.wValue + i] = symbol;
    }
    return 1;
}

KZipCodec::KZipCodec()
    : m_ulBitBuffer(0), m_nBitCount(0), m_ulInLeft(0), m_pIn(nullptr), m_ulInPos(0), m_pOut(nullptr),
      m_ulOutPos(0), m_pHeader(nullptr)
{
}

int KZipCodec::Decode(const void* packed, void* out, const TZipLocalHeader* localHeader)
{
    if (!localHeader || (localHeader->dwPackSize && !packed) || (localHeader->dwDataSize && !out))
        return 0;
    if (localHeader->wFlags & ZIP_FLAG_ENCRYPTED)
    {
        g_MessageBox("KZipCodec: The Zip File is Encrypt!");
        return 0;
    }
    if (localHeader->wMethod != ZIP_METHOD_STORED && localHeader->wMethod != ZIP_METHOD_DEFLATE)
    {
        g_MessageBox("KZipCodec: Unsuport compress method");
        return 0;
    }
    // Without its sizes in the header nothing bounds the entry.
    if (localHeader->wFlags & ZIP_FLAG_DESCRIPTOR)
    {
        g_MessageBox("KZipCodec::extract_inflate() error");
        return 0;
    }

    unsigned char* data = static_cast<unsigned char*>(out);
    if (localHeader->wMethod == ZIP_METHOD_STORED)
    {
        if (localHeader->dwPackSize != localHeader->dwDataSize)
            return 0;
        if (localHeader->dwDataSize)
            memcpy(data, packed, localHeader->dwDataSize);
    }
    else
    {
        if (!m_Window.Alloc(kWindowSize))
            return 0;
        m_ulBitBuffer = 0;
        m_nBitCount   = 0;
        m_pIn         = static_cast<const unsigned char*>(packed);
        m_ulInPos     = 0;
        m_ulInLeft    = localHeader->dwPackSize;
        m_pOut        = data;
        m_ulOutPos    = 0;
        m_pHeader     = localHeader;
        const int result = InflateEntry();
        m_Window.Free();
        m_pIn = nullptr;
        m_pOut = nullptr;
        m_pHeader = nullptr;
        if (result == INFLATE_SHORT)
            g_MessageBox("KZipCodec::lookat_code() error");
        else if (result == INFLATE_BAD_BLOCK)
            g_MessageBox("KZipCodec::extract_inflate() error");
        if (result != INFLATE_OK)
            return 0;
    }
    return Crc32(data, localHeader->dwDataSize) == localHeader->dwCrc32;
}

int KZipCodec::InflateEntry()
{
    unsigned long last = 0;
    do
    {
        unsigned long type;
        if (int result = GetBits(1, &last))
            return result;
        if (int result = GetBits(2, &type))
            return result;
        int result = INFLATE_BAD_BLOCK;
        if (type == 0)
            result = InflateStored();
        else if (type == 1)
            result = InflateFixed();
        else if (type == 2)
            result = InflateDynamic();
        if (result)
            return result;
    } while (!last);
    FlushWindow(m_ulOutPos & kWindowMask);
    return m_ulOutPos == m_pHeader->dwDataSize ? INFLATE_OK : INFLATE_CORRUPT;
}

int KZipCodec::InflateStored()
{
    const int spare = m_nBitCount & 7;
    m_ulBitBuffer >>= spare;
    m_nBitCount -= spare;
    unsigned long length, complement;
    if (int result = GetBits(16, &length))
        return result;
    if (int result = GetBits(16, &complement))
        return result;
    if (complement != (~length & 0xFFFF))
        return INFLATE_CORRUPT;
    for (; length; --length)
    {
        unsigned long value;
        if (int result = GetBits(8, &value))
            return result;
        if (int result = PutByte(static_cast<unsigned char>(value)))
            return result;
    }
    return INFLATE_OK;
}

int KZipCodec::InflateFixed()
{
    unsigned char lengths[kFixedLiteralCodes + kFixedDistanceCodes];
    memset(lengths, 8, 144);
    memset(lengths + 144, 9, 256 - 144);
    memset(lengths + 256, 7, 280 - 256);
    memset(lengths + 280, 8, kFixedLiteralCodes - 280);
    memset(lengths + kFixedLiteralCodes, 5, kFixedDistanceCodes);
    KZipHuffman literals, distances;
    literals.Build(lengths, kFixedLiteralCodes, 7);
    distances.Build(lengths + kFixedLiteralCodes, kFixedDistanceCodes, 5);
    return InflateCodes(literals, distances);
}

int KZipCodec::InflateDynamic()
{
    unsigned long literalCount, distanceCount, lengthCount;
    if (int result = GetBits(5, &literalCount))
        return result;
    if (int result = GetBits(5, &distanceCount))
        return result;
    if (int result = GetBits(4, &lengthCount))
        return result;
    literalCount += kFirstLength;
    distanceCount += 1;
    lengthCount += 4;
    if (literalCount > kLiteralCodes || distanceCount > kDistanceCodes)
        return INFLATE_CORRUPT;

    unsigned char codeLengths[kLengthCodes] = {};
    for (unsigned long i = 0; i < lengthCount; ++i)
    {
        unsigned long length;
        if (int result = GetBits(3, &length))
            return result;
        codeLengths[kLengthOrder[i]] = static_cast<unsigned char>(length);
    }
    KZipHuffman table;
    if (!table.Build(codeLengths, kLengthCodes, 7))
        return INFLATE_CORRUPT;
    unsigned char lengths[kLiteralCodes + kDistanceCodes] = {};
    const int count = static_cast<int>(literalCount + distanceCount);
    if (int result = ReadCodeLengths(table, lengths, count))
        return result;
    // A block that cannot end is no block.
    if (!lengths[kEndOfBlock])
        return INFLATE_CORRUPT;

    KZipHuffman literals, distances;
    if (!literals.Build(lengths, static_cast<int>(literalCount), 9) ||
        !distances.Build(lengths + literalCount, static_cast<int>(distanceCount), 6))
        return INFLATE_CORRUPT;
    return InflateCodes(literals, distances);
}

// Code lengths 0-15 as they are; 16 repeats the previous length 3-6 times, 17 and 18 give 3-10 and
// 11-138 zeros. Repeats may run from the literal lengths into the distance lengths, not past them.
int KZipCodec::ReadCodeLengths(const KZipHuffman& table, unsigned char* lengths, int count)
{
    for (int n = 0; n < count;)
    {
        int symbol;
        if (int result = DecodeSymbol(table, &symbol))
            return result;
        if (symbol < 16)
        {
            lengths[n++] = static_cast<unsigned char>(symbol);
            continue;
        }
        unsigned char repeated = 0;
        unsigned long times;
        int result;
        if (symbol == 16)
        {
            if (n == 0)
                return INFLATE_CORRUPT;
            repeated = lengths[n - 1];
            result = GetBits(2, &times);
            times += 3;
        }
        else if (symbol == 17)
        {
            result = GetBits(3, &times);
            times += 3;
        }
        else
        {
            result = GetBits(7, &times);
            times += 11;
        }
        if (result)
            return result;
        if (times > static_cast<unsigned long>(count - n))
            return INFLATE_CORRUPT;
        memset(lengths + n, repeated, times);
        n += static_cast<int>(times);
    }
    return INFLATE_OK;
}

int KZipCodec::InflateCodes(const KZipHuffman& literals, const KZipHuffman& distances)
{
    for (;;)
    {
        int symbol;
        if (int result = DecodeSymbol(literals, &symbol))
            return result;
        if (symbol < kEndOfBlock)
        {
            if (int result = PutByte(static_cast<unsigned char>(symbol)))
                return result;
            continue;
        }
        if (symbol == kEndOfBlock)
            return INFLATE_OK;
        symbol -= kFirstLength;
        if (symbol >= static_cast<int>(sizeof(kLengthBase) / sizeof(kLengthBase[0])))
            return INFLATE_CORRUPT;
        unsigned long extra;
        if (int result = GetBits(kLengthExtra[symbol], &extra))
            return result;
        const unsigned long length = kLengthBase[symbol] + extra;
        if (int result = DecodeSymbol(distances, &symbol))
            return result;
        if (symbol >= kDistanceCodes)
            return INFLATE_CORRUPT;
        if (int result = GetBits(kDistanceExtra[symbol], &extra))
            return result;
        if (int result = CopyMatch(length, kDistanceBase[symbol] + extra))
            return result;
    }
}

int KZipCodec::DecodeSymbol(const KZipHuffman& table, int* symbol)
{
    FillBits();
    const KZipHuffman::KEntry* entry = &table.aEntry[m_ulBitBuffer & ((1UL << table.nRootBits) - 1)];
    if (entry->byKind == KZipHuffman::LINK)
        entry = &table.aEntry[entry->wValue + ((m_ulBitBuffer >> table.nRootBits) & ((1UL << entry->byBits) - 1))];
    if (entry->byKind != KZipHuffman::SYMBOL)
        return INFLATE_CORRUPT;
    // Past the end of the input the buffer reads as zeros; a code that needs those bits is cut short.
    if (entry->byBits > m_nBitCount)
        return INFLATE_SHORT;
    m_ulBitBuffer >>= entry->byBits;
    m_nBitCount -= entry->byBits;
    *symbol = entry->wValue;
    return INFLATE_OK;
}

int KZipCodec::GetBits(int count, unsigned long* value)
{
    FillBits();
    if (count > m_nBitCount)
        return INFLATE_SHORT;
    *value = m_ulBitBuffer & ((1UL << count) - 1);
    m_ulBitBuffer >>= count;
    m_nBitCount -= count;
    return INFLATE_OK;
}

void KZipCodec::FillBits()
{
    while (m_nBitCount <= 24 && m_ulInLeft)
    {
        m_ulBitBuffer |= static_cast<unsigned long>(m_pIn[m_ulInPos++]) << m_nBitCount;
        m_nBitCount += 8;
        --m_ulInLeft;
    }
}

int KZipCodec::PutByte(unsigned char value)
{
    if (m_ulOutPos >= m_pHeader->dwDataSize)
        return INFLATE_CORRUPT;
    static_cast<unsigned char*>(m_Window.GetMemPtr())[m_ulOutPos & kWindowMask] = value;
    if ((++m_ulOutPos & kWindowMask) == 0)
        FlushWindow(kWindowSize);
    return INFLATE_OK;
}

int KZipCodec::CopyMatch(unsigned long length, unsigned long distance)
{
    if (distance > m_ulOutPos || length > m_pHeader->dwDataSize - m_ulOutPos)
        return INFLATE_CORRUPT;
    unsigned char* window = static_cast<unsigned char*>(m_Window.GetMemPtr());
    unsigned long at = m_ulOutPos;
    for (; length; --length)
    {
        window[at & kWindowMask] = window[(at - distance) & kWindowMask];
        if ((++at & kWindowMask) == 0)
        {
            m_ulOutPos = at;
            FlushWindow(kWindowSize);
        }
    }
    m_ulOutPos = at;
    return INFLATE_OK;
}

// Moves the window's first count bytes, the latest output, to their place in the entry.
void KZipCodec::FlushWindow(unsigned long count)
{
    if (count)
        memcpy(m_pOut + m_ulOutPos - count, m_Window.GetMemPtr(), count);
}
