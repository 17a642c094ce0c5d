/*
 * Packs numbers and text into byte strings, reads them back, renders bytes for the log and cuts a
 * received stream into frames. The wider Put and Get functions are built on the one-byte ones, so
 * the low byte comes first at both widths and a number read past the end gets zeros for the
 * lacking bytes. Frame writes the length that FrameReader::Next takes off again; the reader keeps
 * an incomplete frame in its buffer between calls.
 */
#include "Wire.h"

#include <cctype>
#include <cstdio>

#include "Tcvn3.h"

namespace demo
{
void PutU8(Bytes& out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

void PutU16(Bytes& out, unsigned v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}

void PutU32(Bytes& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutText(Bytes& out, const std::string& text, size_t size)
{
    // A text of exactly `size` bytes is cut too, so that a zero always follows it: "abcd" in a
    // field of 4 becomes "abc" and one zero. The size must be at least 1.
    const size_t count = text.size() < size ? text.size() : size - 1;
    out.append(text, 0, count);
    PutZeros(out, size - count);
}

void PutZeros(Bytes& out, size_t count)
{
    out.append(count, '\0');
}

unsigned GetU8(const Bytes& in, size_t at)
{
    return at < in.size() ? static_cast<unsigned char>(in[at]) : 0;
}

unsigned GetU16(const Bytes& in, size_t at)
{
    return GetU8(in, at) | GetU8(in, at + 1) << 8;
}

std::uint32_t GetU32(const Bytes& in, size_t at)
{
    return GetU16(in, at) | static_cast<std::uint32_t>(GetU16(in, at + 2)) << 16;
}

std::string GetText(const Bytes& in, size_t at, size_t size)
{
    std::string text;
    for (size_t i = at; i < at + size && i < in.size() && in[i]; ++i)
        text.push_back(in[i]);
    return text;
}

std::string FieldForm(const Bytes& in, size_t at, size_t size)
{
    size_t i = at;
    while (i < at + size && in[i])
        ++i;
    if (i == at + size)
        return "unterminated";
    for (; i < at + size; ++i)
        if (in[i])
            return "dirty";
    return "clean";
}

std::string Hex(const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(digits, sizeof digits, i ? " %02x" : "%02x", static_cast<unsigned char>(bytes[i]));
        text += digits;
    }
    return text;
}

bool ParseHex(const std::string& text, Bytes& out)
{
    out.clear();
    int high = -1;
    for (char c : text)
    {
        // Blanks are skipped only between bytes, while high is -1: "41 42" gives two bytes, "4 1"
        // is refused.
        if (c == ' ' && high < 0)
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0)
            high = digit;
        else
        {
            out.push_back(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    // A digit still waiting for its partner makes the text invalid.
    return high < 0;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    char escape[8];
    for (unsigned char c : text)
    {
        if (c >= 0x80 && !Utf8OfTcvn3(c).empty())
            quoted += Utf8OfTcvn3(c);
        else if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F)
        {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            quoted += escape;
        }
        else
            quoted.push_back(static_cast<char>(c));
    }
    return quoted + "\"";
}

Bytes Frame(const Bytes& payload)
{
    Bytes frame;
    PutU16(frame, static_cast<unsigned>(payload.size() + 2));
    return frame + payload;
}

Bytes Hello()
{
    // The client checks the length and the two marks; the rest is the server's own.
    Bytes hello;
    // The length counts all that follows and itself: 2 + 1 + 1 + 6 + 4 + 4 + 16 = 34.
    PutU16(hello, 34);
    PutU8(hello, 0x20);
    PutU8(hello, 0);
    PutZeros(hello, 6);
    PutU32(hello, 0x44454D4F);
    PutU32(hello, 1);
    PutZeros(hello, 16);
    return hello;
}

// One call takes at most one frame, so call it again after each 1 to drain what a single Append
// brought in.
int FrameReader::Next(Bytes& out)
{
    if (m_buffer.size() < 2)
        return 0;
    const unsigned length = GetU16(m_buffer, 0);
    if (length < 3)
        return -1;
    if (m_buffer.size() < length)
        return 0;
    out = m_buffer.substr(2, length - 2);
    m_buffer.erase(0, length);
    return 1;
}
}
