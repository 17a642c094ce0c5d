#pragma once

// One client message being built: zeroed, then filled field by field, little-endian. Bytes
// beyond the buffer are dropped, so a caller keeps its messages within MAX_LENGTH.
#include <cstdint>
#include <cstring>

#include "Start/CoreGlobals.h"

class KClientMessage
{
public:
    enum
    {
        MAX_LENGTH = 1024,
    };

    explicit KClientMessage(int nId) { U8(nId); }

    KClientMessage& U8(int v)
    {
        if (m_uLength < sizeof(m_Bytes))
            m_Bytes[m_uLength++] = static_cast<unsigned char>(v);
        return *this;
    }
    KClientMessage& U16(int v)
    {
        const std::uint32_t u = static_cast<std::uint32_t>(v);
        return U8(u & 0xFF).U8(u >> 8 & 0xFF);
    }
    KClientMessage& I32(int v)
    {
        const std::uint32_t u = static_cast<std::uint32_t>(v);
        return U8(u & 0xFF).U8(u >> 8 & 0xFF).U8(u >> 16 & 0xFF).U8(u >> 24);
    }
    // A zero-terminated text in a field of uField bytes; the caller keeps it shorter than the field.
    KClientMessage& Text(const char* pszText, unsigned uField)
    {
        const size_t uCount = pszText ? std::strlen(pszText) : 0;
        for (unsigned i = 0; i < uField; ++i)
            U8(i < uCount ? static_cast<unsigned char>(pszText[i]) : 0);
        return *this;
    }
    KClientMessage& Raw(const void* pData, unsigned uCount)
    {
        for (unsigned i = 0; i < uCount; ++i)
            U8(static_cast<const unsigned char*>(pData)[i]);
        return *this;
    }
    // Writes a 16-bit value at a position already built (a length field).
    void Put16(unsigned uAt, int v)
    {
        if (uAt + 1 < m_uLength)
        {
            m_Bytes[uAt] = static_cast<unsigned char>(v & 0xFF);
            m_Bytes[uAt + 1] = static_cast<unsigned char>(v >> 8 & 0xFF);
        }
    }
    unsigned Length() const { return m_uLength; }
    bool Send() const { return g_SendNetMessage(m_Bytes, m_uLength); }

private:
    unsigned char m_Bytes[MAX_LENGTH] = {};
    unsigned m_uLength = 0;
};
