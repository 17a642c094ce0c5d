#pragma once

// Reads an MPEG audio bit stream most significant bit first. The buffer must have 4 readable bytes
// beyond its size: reading past the end gives zero bits and never leaves the buffer.
class KMpaBitReader
{
public:
    KMpaBitReader() : m_pData(nullptr), m_ulPos(0), m_ulLimit(0) {}

    void Init(const unsigned char* data, unsigned long size)
    {
        m_pData = data;
        m_ulPos = 0;
        m_ulLimit = size * 8;
    }

    // 1..25 bits from the current position, not consumed.
    unsigned Peek(int count) const
    {
        const unsigned char* p = m_pData + (m_ulPos >> 3);
        const unsigned word = (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
        return (word << (m_ulPos & 7)) >> (32 - count);
    }

    void Skip(unsigned long count)
    {
        m_ulPos = count < m_ulLimit - m_ulPos ? m_ulPos + count : m_ulLimit;
    }

    // 0..25 bits.
    unsigned Read(int count)
    {
        if (count <= 0)
            return 0;
        const unsigned value = Peek(count);
        Skip(count);
        return value;
    }

    unsigned long Position() const { return m_ulPos; }
    unsigned long Limit() const { return m_ulLimit; }
    void          SetPosition(unsigned long pos) { m_ulPos = pos < m_ulLimit ? pos : m_ulLimit; }

private:
    const unsigned char* m_pData;
    unsigned long        m_ulPos;     // in bits
    unsigned long        m_ulLimit;   // size in bits
};
