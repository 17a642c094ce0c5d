#pragma once

#include <string>
#include <vector>

// Writes Deflate streams bit by bit, so that tests can make any stream, broken ones included.
class DeflateWriter
{
public:
    // A canonical Huffman code made from code lengths (0: no code), as a stream's header sends it.
    struct Code
    {
        explicit Code(const std::vector<int>& lengths);
        std::vector<int> lengths;
        std::vector<unsigned> codes;
    };
    static Code FixedLiterals();
    static Code FixedDistances();

    void Bits(unsigned value, int count);          // first bit first
    void Header(bool last, int type);
    void Symbol(const Code& code, int symbol);     // the code's first bit first
    // The lengths of a dynamic block, each sent as one of sixteen 4-bit codes for 0 to 15.
    void DynamicHeader(bool last, const std::vector<int>& literals, const std::vector<int>& distances);
    // The parts of a dynamic header, for broken ones: counts as sent (minus 257, 1 and 4), then the
    // code-length code's lengths in their sending order.
    void DynamicCounts(int literals, int distances, int lengthCodes);
    void LengthCodeLengths(const std::vector<int>& inSendingOrder);
    void Stored(bool last, const std::string& data, bool goodComplement = true);
    std::string Bytes() const;   // the last byte padded with zeros

private:
    std::string m_bytes;
    int m_bitCount = 0;
};

// The zip checksum of data, the value a local header carries.
unsigned long ZipCrc(const std::string& data);
