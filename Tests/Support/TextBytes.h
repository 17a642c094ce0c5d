#pragma once

// Game texts written readably in tests: u8"Sinh lực tối đa" as the TCVN3 bytes the game data and
// the core hold, u8"名称" as GBK bytes. A character the encoding lacks fails the test that asked.
#include <cstddef>
#include <string>

namespace tq
{
std::string Tcvn3(const std::string& utf8);
std::string Gbk(const std::string& utf8);

// A literal with the zero bytes inside it: tq::Bytes("PACK\0\0\x10") is 7 bytes.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}
}
