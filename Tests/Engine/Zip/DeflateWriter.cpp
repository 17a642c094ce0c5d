/*
 * Builds a bit stream in m_bytes, filling each byte from its lowest bit, and makes the Huffman
 * codes whose symbols go into it. Headers, symbols and length fields all pass through Bits, which
 * keeps m_bitCount as the write position; only the raw bytes of a stored block are appended
 * directly. A caller sends a block header, then symbols from codes that match it, and takes the
 * result from Bytes.
 */
#include "DeflateWriter.h"

// Symbols of equal length get consecutive codes in symbol order. A length outside 0 to 16 makes
// at() throw.
DeflateWriter::Code::Code(const std::vector<int>& codeLengths) : lengths(codeLengths), codes(codeLengths.size())
{
    std::vector<unsigned> perLength(17), next(17);
    for (int length : lengths)
        ++perLength.at(length);
    // Symbols without a code must not push up the first code of length 1.
    perLength[0] = 0;
    // Lengths 2, 1, 3, 3 give next[1] = 0, next[2] = 2 and next[3] = 6, so the codes are 10, 0,
    // 110 and 111.
    for (int bits = 1; bits <= 16; ++bits)
        next[bits] = (next[bits - 1] + perLength[bits - 1]) << 1;
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s])
            codes[s] = next[lengths[s]]++;
}

DeflateWriter::Code DeflateWriter::FixedLiterals()
{
    std::vector<int> lengths(288, 8);
    for (int s = 144; s < 256; ++s)
        lengths[s] = 9;
    for (int s = 256; s < 280; ++s)
        lengths[s] = 7;
    return Code(lengths);
}

DeflateWriter::Code DeflateWriter::FixedDistances()
{
    return Code(std::vector<int>(32, 5));
}

void DeflateWriter::Bits(unsigned value, int count)
{
    for (int i = 0; i < count; ++i, ++m_bitCount)
    {
        if (m_bitCount % 8 == 0)
            m_bytes += '\0';
        if ((value >> i) & 1)
            m_bytes.back() = static_cast<char>(m_bytes.back() | (1 << (m_bitCount % 8)));
    }
}

void DeflateWriter::Header(bool last, int type)
{
    Bits(last, 1);
    Bits(type, 2);
}

void DeflateWriter::Symbol(const Code& code, int symbol)
{
    const int length = code.lengths.at(symbol);
    // Bits sends the lowest bit first, but a Huffman code goes out from its highest bit, hence one
    // call per bit.
    for (int i = length - 1; i >= 0; --i)
        Bits((code.codes[symbol] >> i) & 1, 1);
}

void DeflateWriter::DynamicCounts(int literals, int distances, int lengthCodes)
{
    Bits(literals, 5);
    Bits(distances, 5);
    Bits(lengthCodes, 4);
}

void DeflateWriter::LengthCodeLengths(const std::vector<int>& inSendingOrder)
{
    for (int length : inSendingOrder)
        Bits(length, 3);
}

void DeflateWriter::DynamicHeader(bool last, const std::vector<int>& literals, const std::vector<int>& distances)
{
    Header(last, 2);
    DynamicCounts(static_cast<int>(literals.size()) - 257, static_cast<int>(distances.size()) - 1, 19 - 4);
    // Sending order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15.
    LengthCodeLengths({0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4});
    // Sixteen codes of 4 bits fill the code space, and each length's code equals the length
    // itself: 8 goes out as 1000.
    std::vector<int> lengthCode(19, 4);
    lengthCode[16] = lengthCode[17] = lengthCode[18] = 0;
    const Code code(lengthCode);
    for (int length : literals)
        Symbol(code, length);
    for (int length : distances)
        Symbol(code, length);
}

void DeflateWriter::Stored(bool last, const std::string& data, bool goodComplement)
{
    Header(last, 0);
    // Skips to the next byte boundary: after 3 header bits in a new stream the count goes from 3
    // to 8. The skipped bits are already zero.
    m_bitCount = static_cast<int>(m_bytes.size()) * 8;
    const unsigned length = static_cast<unsigned>(data.size());
    Bits(length, 16);
    Bits(goodComplement ? ~length : length, 16);
    m_bytes += data;
    // Keeps the count in step with m_bytes, so that the next Bits call opens a new byte and
    // doesn't alter the data's last one.
    m_bitCount += static_cast<int>(data.size()) * 8;
}

std::string DeflateWriter::Bytes() const
{
    return m_bytes;
}

unsigned long ZipCrc(const std::string& data)
{
    unsigned long crc = 0xFFFFFFFFUL;
    for (unsigned char byte : data)
    {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320UL & (0UL - (crc & 1)));
    }
    return crc ^ 0xFFFFFFFFUL;
}
