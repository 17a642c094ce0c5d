/*
 * Appends fields to one byte string, low byte first, through calls that return the builder for
 * chaining. The wider integers are split down to U8, and the length of a variable message is
 * patched in only when Bytes() copies the string out.
 */
#include "MessageBuilder.h"

namespace tq
{
MessageBuilder::MessageBuilder(int nId)
{
    if (nId >= 0)
        U8(unsigned(nId));
}

MessageBuilder MessageBuilder::Variable(int nId)
{
    MessageBuilder message(nId);
    message.m_bVariable = true;
    // Two zero bytes hold the place of the length at offsets 1 and 2.
    return message.U16(0);
}

MessageBuilder& MessageBuilder::U8(unsigned v)
{
    m_Bytes += static_cast<char>(v & 0xFF);
    return *this;
}

MessageBuilder& MessageBuilder::U16(unsigned v)
{
    return U8(v).U8(v >> 8);
}

MessageBuilder& MessageBuilder::U32(std::uint32_t v)
{
    return U16(v & 0xFFFF).U16(v >> 16);
}

MessageBuilder& MessageBuilder::Text(const std::string& text, size_t field)
{
    std::string bytes = text.substr(0, field);
    bytes.resize(field, '\0');
    return Raw(bytes);
}

MessageBuilder& MessageBuilder::Raw(const std::string& bytes)
{
    m_Bytes += bytes;
    return *this;
}

MessageBuilder& MessageBuilder::Zeros(size_t count)
{
    m_Bytes.append(count, '\0');
    return *this;
}

MessageBuilder& MessageBuilder::Length(unsigned uLength)
{
    m_bLengthGiven = true;
    m_uLength = uLength;
    return *this;
}

std::string MessageBuilder::Bytes() const
{
    std::string bytes = m_Bytes;
    if (m_bVariable && bytes.size() >= 3)
    {
        // An id, the two length bytes and one U32 make 7 bytes, so the length is 6.
        unsigned length = m_bLengthGiven ? m_uLength : unsigned(bytes.size() - 1);
        bytes[1] = static_cast<char>(length & 0xFF);
        bytes[2] = static_cast<char>((length >> 8) & 0xFF);
    }
    return bytes;
}
}
