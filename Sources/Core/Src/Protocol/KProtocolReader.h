#pragma once

// Reads the fields of one game message, packed and little-endian, only inside the message: a field
// that does not lie whole inside reads as 0, and Has tells the handler beforehand.
#include <cstdint>
#include <cstring>

#include "KCoreProtocol.h"

class KProtocolReader
{
public:
    KProtocolReader(const unsigned char* pMsg, unsigned uSize) : m_pMsg(pMsg), m_uSize(pMsg ? uSize : 0) {}
    // The message the dispatcher is handling, at the size it was cut to.
    explicit KProtocolReader(const unsigned char* pMsg) : KProtocolReader(pMsg, g_CoreProtocol.CurrentSize()) {}

    unsigned Size() const { return m_uSize; }
    bool Has(unsigned uOffset, unsigned uCount) const { return uOffset <= m_uSize && uCount <= m_uSize - uOffset; }

    std::uint8_t U8(unsigned uOffset) const { return Has(uOffset, 1) ? m_pMsg[uOffset] : 0; }
    std::uint16_t U16(unsigned uOffset) const
    {
        return Has(uOffset, 2) ? static_cast<std::uint16_t>(m_pMsg[uOffset] | m_pMsg[uOffset + 1] << 8) : 0;
    }
    std::int16_t I16(unsigned uOffset) const { return static_cast<std::int16_t>(U16(uOffset)); }
    std::uint32_t U32(unsigned uOffset) const
    {
        if (!Has(uOffset, 4))
            return 0;
        return m_pMsg[uOffset] | std::uint32_t(m_pMsg[uOffset + 1]) << 8 | std::uint32_t(m_pMsg[uOffset + 2]) << 16 |
               std::uint32_t(m_pMsg[uOffset + 3]) << 24;
    }
    std::int32_t I32(unsigned uOffset) const { return static_cast<std::int32_t>(U32(uOffset)); }

    // A text field of uField bytes (cut at the message's end) into a buffer of uOutSize bytes: up
    // to the field's first zero byte, at most uOutSize - 1 bytes, always terminated and the rest
    // of the buffer zeroed. The bytes copied.
    unsigned Text(unsigned uOffset, unsigned uField, char* pszOut, unsigned uOutSize) const
    {
        if (!pszOut || !uOutSize)
            return 0;
        std::memset(pszOut, 0, uOutSize);
        if (uOffset >= m_uSize)
            return 0;
        unsigned uCount = 0;
        const unsigned uAvailable = m_uSize - uOffset < uField ? m_uSize - uOffset : uField;
        while (uCount < uAvailable && uCount + 1 < uOutSize && m_pMsg[uOffset + uCount])
            ++uCount;
        std::memcpy(pszOut, m_pMsg + uOffset, uCount);
        return uCount;
    }

    // A zero-terminated text that starts at uOffset, into a buffer of uOutSize bytes (cut to
    // uOutSize - 1 bytes, always terminated). The offset just past its zero byte, or 0 when the
    // message ends before a zero byte does.
    unsigned ZText(unsigned uOffset, char* pszOut, unsigned uOutSize) const
    {
        if (pszOut && uOutSize)
            std::memset(pszOut, 0, uOutSize);
        unsigned uEnd = uOffset;
        while (uEnd < m_uSize && m_pMsg[uEnd])
            ++uEnd;
        if (uEnd >= m_uSize)
            return 0;
        if (pszOut && uOutSize)
        {
            const unsigned uCount = uEnd - uOffset < uOutSize - 1 ? uEnd - uOffset : uOutSize - 1;
            std::memcpy(pszOut, m_pMsg + uOffset, uCount);
        }
        return uEnd + 1;
    }

    // Copies uCount bytes that lie whole inside; false (and nothing copied) otherwise.
    bool Raw(unsigned uOffset, void* pOut, unsigned uCount) const
    {
        if (!Has(uOffset, uCount))
            return false;
        std::memcpy(pOut, m_pMsg + uOffset, uCount);
        return true;
    }

private:
    const unsigned char* m_pMsg;
    unsigned m_uSize;
};
