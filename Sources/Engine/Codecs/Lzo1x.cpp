#include "Lzo1x.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Instruction bytes of the format. A match is M2 (lengths 3..8, offsets up to 0x800, one offset
// byte), M3 (offsets up to 0x4000) or M4 (offsets above 0x4000, one offset bit in the instruction);
// after a match the low two bits of its first offset byte count 0..3 literals that follow it.
namespace
{
const size_t kM2MaxOffset = 0x0800;
const size_t kM3MaxOffset = 0x4000;
const size_t kM4MaxOffset = 0xBFFF;
const size_t kM2MaxLen = 8;
const size_t kM3MaxLen = 33;
const size_t kM4MaxLen = 9;
const unsigned char kM3Marker = 0x20;
const unsigned char kM4Marker = 0x10;
const unsigned kDictMask = 0x3FFF;
const unsigned char kEndMarker[3] = {kM4Marker | 1, 0, 0};

// The smallest input the compressor looks for matches in; shorter ones are one literal run.
const size_t kMinMatchInput = kM2MaxLen + 5 + 1;

typedef const unsigned char* DictEntry;
static_assert(sizeof(DictEntry) * (kDictMask + 1) <= LZO1X_1_WORK_MEM, "the dictionary fits the work memory");

unsigned DictIndex(const unsigned char* p)
{
    const unsigned x = ((((static_cast<unsigned>(p[3]) << 6 ^ p[2]) << 5) ^ p[1]) << 5) ^ p[0];
    return (x * 33 >> 5) & kDictMask;
}

unsigned SecondIndex(unsigned index)
{
    return (index & 0x7FF) ^ 0x201F;
}

// Probes the position's two dictionary slots: the second only when the first holds a position near
// enough that fails the fourth-byte test. Returns the earlier position worth comparing, or null;
// either way *index is the slot the current position then takes.
const unsigned char* FindCandidate(const DictEntry* dict, const unsigned char* ip, unsigned* index, size_t* offset)
{
    unsigned slot = DictIndex(ip);
    for (int probe = 0; probe < 2; ++probe)
    {
        *index = slot;
        const unsigned char* m = dict[slot];
        if (!m)
            return nullptr;
        const size_t distance = static_cast<size_t>(ip - m);
        if (distance > kM4MaxOffset)
            return nullptr;
        // Far matches cost three bytes: only worth it when at least four bytes agree.
        if (distance <= kM2MaxOffset || m[3] == ip[3])
        {
            *offset = distance;
            return m;
        }
        slot = SecondIndex(slot);
    }
    return nullptr;
}

// How far the bytes at a and b agree, up to limit; eight at a time where both have them.
size_t MatchLength(const unsigned char* a, const unsigned char* b, size_t length, size_t limit)
{
    while (limit - length >= 8)
    {
        uint64_t x;
        uint64_t y;
        memcpy(&x, a + length, 8);
        memcpy(&y, b + length, 8);
        if (x != y)
            break;
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// A length beyond what the instruction holds: a zero byte for each further 255, then the rest.
unsigned char* PutCount(unsigned char* op, size_t count)
{
    while (count > 255)
    {
        count -= 255;
        *op++ = 0;
    }
    *op++ = static_cast<unsigned char>(count);
    return op;
}

// A run of literals after a match: up to 3 ride in the match's low bits, longer ones get their own
// instruction.
unsigned char* PutLiterals(unsigned char* op, const unsigned char* literals, size_t count)
{
    if (count == 0)
        return op;
    if (count <= 3)
        op[-2] |= static_cast<unsigned char>(count);
    else if (count <= 18)
        *op++ = static_cast<unsigned char>(count - 3);
    else
    {
        *op++ = 0;
        op = PutCount(op, count - 18);
    }
    memcpy(op, literals, count);
    return op + count;
}

unsigned char* PutMatch(unsigned char* op, size_t offset, size_t length)
{
    if (length <= kM2MaxLen && offset <= kM2MaxOffset)
    {
        --offset;
        *op++ = static_cast<unsigned char>((length - 1) << 5 | (offset & 7) << 2);
        *op++ = static_cast<unsigned char>(offset >> 3);
        return op;
    }
    if (offset <= kM3MaxOffset)
    {
        --offset;
        if (length <= kM3MaxLen)
            *op++ = static_cast<unsigned char>(kM3Marker | (length - 2));
        else
        {
            *op++ = kM3Marker;
            op = PutCount(op, length - kM3MaxLen);
        }
    }
    else
    {
        offset -= 0x4000;
        const unsigned char high = static_cast<unsigned char>((offset & 0x4000) >> 11);
        if (length <= kM4MaxLen)
            *op++ = static_cast<unsigned char>(kM4Marker | high | (length - 2));
        else
        {
            *op++ = kM4Marker | high;
            op = PutCount(op, length - kM4MaxLen);
        }
    }
    *op++ = static_cast<unsigned char>((offset & 63) << 2);
    *op++ = static_cast<unsigned char>(offset >> 6);
    return op;
}

// Matches of the input of at least kMinMatchInput bytes; returns the count of trailing bytes still to
// be written as literals. The last 13 bytes never start a match, so every comparison stays inside.
size_t CompressMatches(const unsigned char* in, size_t inLen, unsigned char** opInOut, DictEntry* dict)
{
    const unsigned char* const inEnd = in + inLen;
    const unsigned char* const ipEnd = inEnd - (kMinMatchInput - 1);
    const unsigned char* ip = in + 4;
    const unsigned char* literals = in;
    unsigned char* op = *opInOut;
    for (;;)
    {
        unsigned index;
        size_t offset = 0;
        const unsigned char* m = FindCandidate(dict, ip, &index, &offset);
        dict[index] = ip;
        if (!m || m[0] != ip[0] || m[1] != ip[1] || m[2] != ip[2])
        {
            if (++ip >= ipEnd)
                break;
            continue;
        }
        op = PutLiterals(op, literals, static_cast<size_t>(ip - literals));
        size_t length = 3;
        while (length <= kM2MaxLen && m[length] == ip[length])
            ++length;
        if (length > kM2MaxLen)
            length = MatchLength(m, ip, length, static_cast<size_t>(inEnd - ip));
        op = PutMatch(op, offset, length);
        ip += length;
        literals = ip;
        if (ip >= ipEnd)
            break;
    }
    *opInOut = op;
    return static_cast<size_t>(inEnd - literals);
}

// Reads the extension bytes of a length field onto base; fails when the input ends first or the
// length passes limit (which also keeps it from wrapping).
bool ReadCount(const unsigned char*& ip, const unsigned char* ipEnd, size_t base, size_t limit, size_t* count)
{
    size_t n = base;
    for (;;)
    {
        if (ip == ipEnd)
            return false;
        const unsigned char b = *ip++;
        n += b ? b : 255;
        if (n > limit)
            return false;
        if (b)
            break;
    }
    *count = n;
    return true;
}

// The length and the 14-bit offset field of an M3 or M4 match: the length sits in the instruction's
// low bits (mask), or when they are zero in extension bytes; two offset bytes follow.
bool ReadWideMatch(const unsigned char*& ip, const unsigned char* ipEnd, size_t t, size_t mask, size_t capacity,
                   size_t* length, size_t* offset)
{
    size_t n = t & mask;
    if (n == 0 && !ReadCount(ip, ipEnd, mask, capacity, &n))
        return false;
    if (ipEnd - ip < 2)
        return false;
    *length = n + 2;
    *offset = (ip[0] >> 2) + (static_cast<size_t>(ip[1]) << 6);
    ip += 2;
    return true;
}

// Copies count literals; with room on both sides short runs go as one 16-byte block.
bool CopyLiterals(const unsigned char*& ip, const unsigned char* ipEnd, unsigned char*& op, unsigned char* opEnd,
                  size_t count)
{
    const size_t inRoom = static_cast<size_t>(ipEnd - ip);
    const size_t outRoom = static_cast<size_t>(opEnd - op);
    if (count > inRoom || count > outRoom)
        return false;
    if (count <= 16 && inRoom >= 16 && outRoom >= 16)
        memcpy(op, ip, 16);
    else
        memcpy(op, ip, count);
    ip += count;
    op += count;
    return true;
}

// Copies a match of count bytes from distance back, in 8-byte blocks where it can: a distance under 8
// first lays down enough of the repeating pattern that a whole number of periods spans 8 bytes. The
// last block may run past the match (and be overwritten later) only where the output has room.
bool CopyMatch(unsigned char*& op, const unsigned char* out, unsigned char* opEnd, size_t distance, size_t count)
{
    const size_t room = static_cast<size_t>(opEnd - op);
    if (distance > static_cast<size_t>(op - out) || count > room)
        return false;
    const unsigned char* m = op - distance;
    unsigned char* const end = op + count;
    const size_t period = distance >= 8 ? distance : distance * ((8 + distance - 1) / distance);
    const size_t head = period - distance;
    if (count > head)
    {
        for (size_t i = 0; i < head; ++i)
            op[i] = m[i];
        op += head;
        m = op - period;
        if (room >= count + 8)
        {
            do
            {
                memcpy(op, m, 8);
                op += 8;
                m += 8;
            } while (op < end);
            op = end;
            return true;
        }
        while (end - op >= 8)
        {
            memcpy(op, m, 8);
            op += 8;
            m += 8;
        }
    }
    while (op < end)
        *op++ = *m++;
    return true;
}

// The decoder proper; on success op ends after the last byte written.
bool DecodeStream(const unsigned char* ip, const unsigned char* const ipEnd, const unsigned char* const out,
                  unsigned char*& op, unsigned char* const opEnd)
{
    // Literals copied after the previous instruction: 0..3, or 4 after a literal run. It decides what
    // an instruction byte below 16 means.
    size_t state = 0;
    if (ip == ipEnd)
        return false;
    if (*ip > 17)
    {
        const size_t count = *ip++ - 17u;
        if (!CopyLiterals(ip, ipEnd, op, opEnd, count))
            return false;
        state = count < 4 ? count : 4;
    }
    const size_t capacity = static_cast<size_t>(opEnd - out);
    for (;;)
    {
        if (ip == ipEnd)
            return false;
        const size_t t = *ip++;
        size_t distance;
        size_t length;
        if (t >= 64)
        {
            if (ip == ipEnd)
                return false;
            distance = 1 + ((t >> 2) & 7) + (static_cast<size_t>(*ip++) << 3);
            length = (t >> 5) + 1;
        }
        else if (t >= 32)
        {
            if (!ReadWideMatch(ip, ipEnd, t, 31, capacity, &length, &distance))
                return false;
            distance += 1;
        }
        else if (t >= 16)
        {
            if (!ReadWideMatch(ip, ipEnd, t, 7, capacity, &length, &distance))
                return false;
            distance += (t & 8) << 11;
            if (distance == 0)
                return ip == ipEnd;
            distance += 0x4000;
        }
        else if (state == 0)
        {
            length = t;
            if (length == 0 && !ReadCount(ip, ipEnd, 15, capacity, &length))
                return false;
            if (!CopyLiterals(ip, ipEnd, op, opEnd, length + 3))
                return false;
            state = 4;
            continue;
        }
        else
        {
            if (ip == ipEnd)
                return false;
            distance = 1 + (t >> 2) + (static_cast<size_t>(*ip++) << 2);
            length = 2;
            if (state == 4)
            {
                distance += kM2MaxOffset;
                length = 3;
            }
        }
        if (!CopyMatch(op, out, opEnd, distance, length))
            return false;
        state = ip[-2] & 3;
        if (state && !CopyLiterals(ip, ipEnd, op, opEnd, state))
            return false;
    }
}
}

unsigned long g_Lzo1xCompress(const unsigned char* in, unsigned long inLen, unsigned char* out, void* workMem)
{
    DictEntry* dict = static_cast<DictEntry*>(workMem);
    memset(workMem, 0, LZO1X_1_WORK_MEM);
    unsigned char* op = out;
    size_t trailing = inLen;
    if (inLen >= kMinMatchInput)
        trailing = CompressMatches(in, inLen, &op, dict);
    const unsigned char* literals = in + inLen - trailing;
    if (op == out && trailing && trailing <= 238)
    {
        // A first run has an instruction of its own: 17 + the count.
        *op++ = static_cast<unsigned char>(17 + trailing);
        memcpy(op, literals, trailing);
        op += trailing;
    }
    else
        op = PutLiterals(op, literals, trailing);
    memcpy(op, kEndMarker, sizeof(kEndMarker));
    op += sizeof(kEndMarker);
    return static_cast<unsigned long>(op - out);
}

int g_Lzo1xDecompress(const unsigned char* in, unsigned long inLen, unsigned char* out, unsigned long capacity,
                      unsigned long* outLen)
{
    unsigned char* op = out;
    const bool done = DecodeStream(in, in + inLen, out, op, out + capacity);
    *outLen = done ? static_cast<unsigned long>(op - out) : 0;
    return done ? 1 : 0;
}
