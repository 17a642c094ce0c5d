#pragma once

// Unicode to TCVN3 for the build machine's game-data generator and the tests: UTF-8 sources in the
// repository, TCVN3 bytes in the game data, by the table that the client's own texts use.
#include <string>

#include "Tcvn3Text.h"

namespace tcvn3
{
// Reads one UTF-8 sequence at text[at]; moves at past it. False for a malformed sequence.
inline bool NextCodePoint(const std::string& text, std::size_t& at, char32_t& code)
{
    return NextCodePoint(text.data(), text.size(), at, code);
}

// A UTF-8 text in TCVN3; false (and the offending code point's offset in badAt) when a character
// has no TCVN3 byte or the text is not UTF-8.
inline bool FromUtf8(const std::string& utf8, std::string& out, std::size_t& badAt)
{
    out.clear();
    for (std::size_t at = 0; at < utf8.size();)
    {
        std::size_t start = at;
        char32_t code;
        unsigned char b = 0;
        if (!NextCodePoint(utf8, at, code) || (b = ByteOf(code)) == 0)
        {
            badAt = start;
            return false;
        }
        out += static_cast<char>(b);
    }
    return true;
}
}
