#include "Nrv2b.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A stream is a sequence of literal bytes and matches, told apart by single bits; the bits come
// eight to a byte, most significant first, from the same input as the literals, fetched only when
// the previous eight are used up. Numbers are Elias-gamma-like: a leading 1, then (data bit, stop bit)
// pairs until a stop bit of 1.
namespace
{
// An offset's high part travels as a gamma number plus 3, its low byte as a plain byte. The end
// marker is the high part 0xFFFFFF with the low byte 0xFF: no higher value is meaningful.
const uint32_t kMaxOffsetGamma = 0xFFFFFF + 3;
const uint32_t kEndMarker      = 0xFFFFFFFF;
const uint32_t kRepeatOffset   = 2;
// Matches from farther than this are one byte longer than their coded length.
const uint32_t kFarOffset = 0xD00;

// Damage is rare: the checks for it are laid out off the straight path.
inline bool Unlikely(bool condition)
{
    return __builtin_expect(condition, 0);
}

class BitReader
{
public:
    BitReader(const unsigned char* in, unsigned long length) : m_pIn(in), m_pEnd(in + length) {}

    // Reading past the end gives zero bits and bytes and is remembered; the decoder's own bounds
    // end every loop that zeros could keep going.
    unsigned Byte()
    {
        if (Unlikely(m_pIn == m_pEnd))
        {
            m_bOverrun = true;
            return 0;
        }
        return *m_pIn++;
    }

    // The buffer keeps a marker bit below its unread bits: when only the marker is left (its low
    // seven bits are clear), the next byte comes in.
    unsigned Bit()
    {
        if (m_uBits & 0x7F)
            m_uBits <<= 1;
        else
            m_uBits = Byte() * 2 + 1;
        return (m_uBits >> 8) & 1;
    }

    // A literal byte, once HasByte has said there is one.
    bool     HasByte() const { return m_pIn != m_pEnd; }
    unsigned NextByte() { return *m_pIn++; }

    bool Overrun() const { return m_bOverrun; }
    bool AtEnd() const { return !m_bOverrun && m_pIn == m_pEnd; }

private:
    const unsigned char* m_pIn;
    const unsigned char* m_pEnd;
    unsigned             m_uBits = 0;
    bool                 m_bOverrun = false;
};

int Fail(unsigned long* outLen)
{
    *outLen = 0;
    return 0;
}

// Copies count bytes from offset bytes back; the pieces overlap when offset < count, which
// repeats the last offset bytes, so near copies go a byte at a time. Far ones go eight bytes at a
// time where the room allows, the last piece reaching up to 7 bytes past the match (later output
// overwrites them).
void CopyMatch(unsigned char* op, size_t offset, size_t count, size_t room)
{
    const unsigned char* from = op - offset;
    if (offset >= 8 && room >= count + 8)
    {
        for (size_t done = 0; done < count; done += 8)
            memcpy(op + done, from + done, 8);
        return;
    }
    while (count--)
        *op++ = *from++;
}
}

int g_Nrv2bDecompress(const unsigned char* in, unsigned long inLen, unsigned char* out, unsigned long capacity,
                      unsigned long* outLen)
{
    if (!outLen)
        return 0;
    if ((!in && inLen) || (!out && capacity))
        return Fail(outLen);

    BitReader reader(in, inLen);
    unsigned char* op = out;
    unsigned char* const end = out + capacity;
    uint32_t lastOffset = 1;
    for (;;)
    {
        while (reader.Bit())
        {
            if (Unlikely(!reader.HasByte() || op == end))
                return Fail(outLen);
            *op++ = static_cast<unsigned char>(reader.NextByte());
        }

        uint32_t offset = 1;
        do
        {
            offset = offset * 2 + reader.Bit();
            if (offset > kMaxOffsetGamma)
                return Fail(outLen);
        } while (!reader.Bit());
        if (offset == kRepeatOffset)
            offset = lastOffset;
        else
        {
            offset = (offset - 3) * 256 + reader.Byte();
            if (offset == kEndMarker)
                break;
            lastOffset = ++offset;
        }

        const uint64_t room = static_cast<uint64_t>(end - op);
        uint64_t length = reader.Bit();
        length = length * 2 + reader.Bit();
        if (length == 0)
        {
            length = 1;
            do
            {
                length = length * 2 + reader.Bit();
                if (length > room)
                    return Fail(outLen);
            } while (!reader.Bit());
            length += 2;
        }
        // Every match copies at least two bytes: the coded length counts from there.
        const uint64_t count = length + 1 + (offset > kFarOffset ? 1 : 0);

        const size_t produced = static_cast<size_t>(op - out);
        if (reader.Overrun() || offset > produced || count > room)
            return Fail(outLen);
        CopyMatch(op, offset, static_cast<size_t>(count), static_cast<size_t>(room));
        op += count;
    }
    if (!reader.AtEnd())
        return Fail(outLen);
    *outLen = static_cast<unsigned long>(op - out);
    return 1;
}
