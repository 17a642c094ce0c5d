#pragma once

// Bytes on the wire: little-endian numbers, fixed text fields, the framing of every link (a 16-bit
// length that counts itself, then the payload) and the 34-byte hello a server sends first.
#include <cstdint>
#include <string>
#include <vector>

namespace demo
{
using Bytes = std::string;

void PutU8(Bytes& out, unsigned v);
void PutU16(Bytes& out, unsigned v);
void PutU32(Bytes& out, std::uint32_t v);
// The text in a field of `size` bytes, cut to size - 1 characters and zero-padded.
void PutText(Bytes& out, const std::string& text, size_t size);
void PutZeros(Bytes& out, size_t count);

unsigned GetU8(const Bytes& in, size_t at);
unsigned GetU16(const Bytes& in, size_t at);
std::uint32_t GetU32(const Bytes& in, size_t at);
// The text of a fixed field up to its first zero byte (or the whole field).
std::string GetText(const Bytes& in, size_t at, size_t size);
// "clean" when the field holds a zero-terminated text followed only by zeros, else "unterminated"
// or "dirty".
std::string FieldForm(const Bytes& in, size_t at, size_t size);

std::string Hex(const Bytes& bytes);
// Hex digits with or without blanks between the bytes; false for anything else.
bool ParseHex(const std::string& text, Bytes& out);
// A TCVN3 text in quotes for the log: its letters in UTF-8, other bytes outside printable ASCII,
// quotes and backslashes as \xNN.
std::string Quoted(const std::string& text);

Bytes Frame(const Bytes& payload);
Bytes Hello();

// Takes whole frames off the front of a stream; a frame shorter than 3 bytes is an error.
class FrameReader
{
public:
    void Append(const char* data, size_t count) { m_buffer.append(data, count); }
    // 1: a payload in out; 0: more bytes needed; -1: a broken frame.
    int Next(Bytes& out);

private:
    Bytes m_buffer;
};
}
