#pragma once

// Builds a game message byte by byte, little-endian, as the protocol lays them out: byte 0 the
// protocol id, then the fields packed. A message of variable length carries after its id a 16-bit
// length L that counts itself and the rest (the whole message is L + 1 bytes); Bytes() fills it
// in unless the test set one of its own. Frames of several messages are the messages one after
// the other; cut or damaged messages are ordinary string operations on Bytes().
//
//   std::string m = tq::MessageBuilder::Variable(S2C_SOME_ID).U32(7).Text("Tharn", 32).Bytes();
#include <cstdint>
#include <string>

namespace tq
{
class MessageBuilder
{
public:
    // A message of fixed length that starts with the id; a negative id starts empty.
    explicit MessageBuilder(int nId = -1);
    // A message of variable length: the id, then room for L.
    static MessageBuilder Variable(int nId);

    MessageBuilder& U8(unsigned v);
    MessageBuilder& U16(unsigned v);
    MessageBuilder& U32(std::uint32_t v);
    MessageBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    // The text in a field of `field` bytes: cut to the field (without a terminator when it fills
    // it exactly), zero-padded.
    MessageBuilder& Text(const std::string& text, size_t field);
    MessageBuilder& Raw(const std::string& bytes);
    MessageBuilder& Zeros(size_t count);
    // L as given instead of the true length (variable messages only).
    MessageBuilder& Length(unsigned uLength);

    size_t Size() const { return m_Bytes.size(); }
    std::string Bytes() const;

private:
    std::string m_Bytes;
    bool m_bVariable = false;
    bool m_bLengthGiven = false;
    unsigned m_uLength = 0;
};
}
