#include "Tcvn3.h"

#include <iconv.h>

#include <array>

namespace demo
{
namespace
{
// iconv's table also fills the bytes that TCVN3 leaves to capitals with tone marks (below 0x20 and
// 0x80..0xA0) and to combining tone marks (0xB0..0xB4); TCVN3 texts have none of them.
bool IsTcvn3Byte(unsigned char byte)
{
    if (byte < 0x80)
        return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
    return byte >= 0xA1 && (byte < 0xB0 || byte > 0xB4);
}

// The whole of `in` through a fresh conversion, with the converter's held-back letter flushed.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out)
{
    iconv_t convert = iconv_open(to, from);
    if (convert == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(in.size() * 4 + 16, '\0');
    char* inAt = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outAt = &buffer[0];
    size_t outLeft = buffer.size();
    const bool converted = iconv(convert, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1) &&
                           iconv(convert, nullptr, nullptr, &outAt, &outLeft) != static_cast<size_t>(-1);
    iconv_close(convert);
    out.assign(buffer.data(), buffer.size() - outLeft);
    return converted && inLeft == 0;
}
}

bool Tcvn3FromUtf8(const std::string& utf8, std::string& out)
{
    if (!Convert("TCVN5712-1", "UTF-8", utf8, out))
        return false;
    for (unsigned char byte : out)
        if (!IsTcvn3Byte(byte))
            return false;
    return true;
}

const std::string& Utf8OfTcvn3(unsigned char byte)
{
    static const std::array<std::string, 256> letters = [] {
        std::array<std::string, 256> table;
        for (int b = 0xA1; b < 256; ++b)
        {
            std::string utf8, back;
            const std::string one(1, static_cast<char>(b));
            if (IsTcvn3Byte(static_cast<unsigned char>(b)) && Convert("UTF-8", "TCVN5712-1", one, utf8) &&
                Tcvn3FromUtf8(utf8, back) && back == one)
                table[b] = utf8;
        }
        return table;
    }();
    return letters[byte];
}
}
