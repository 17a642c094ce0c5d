/*
 * Turns UTF-8 into the game's bytes one character at a time, trying the single TCVN3 byte first
 * and GBK only when there is none. It stops at the first character that has neither.
 */
#include "GameText.h"

#include <iconv.h>

#include <cstdio>

#include "Tcvn3.h"

namespace
{
// The GBK bytes of one character given as its UTF-8 bytes, or "" when GBK has none.
std::string Gbk(const std::string& utf8)
{
    // Opened once and kept for later calls.
    static iconv_t convert = iconv_open("GBK", "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return "";
    char in[8];
    char out[8];
    size_t inLeft = utf8.size();
    size_t outLeft = sizeof out;
    utf8.copy(in, inLeft);
    char* inAt = in;
    char* outAt = out;
    // Returns the shared converter to its initial state, so a failed character cannot affect the
    // next.
    iconv(convert, nullptr, nullptr, nullptr, nullptr);
    if (iconv(convert, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return "";
    return std::string(out, sizeof out - outLeft);
}
}

bool EncodeGameText(const std::string& utf8, std::string& out, std::string& error)
{
    out.clear();
    int line = 1;
    for (size_t at = 0; at < utf8.size();)
    {
        size_t start = at;
        char32_t code;
        if (!tcvn3::NextCodePoint(utf8, at, code))
        {
            error = "line " + std::to_string(line) + ": not UTF-8";
            return false;
        }
        if (code == '\n')
            ++line;
        unsigned char byte = tcvn3::ByteOf(code);
        // Zero means no TCVN3 byte, except for the character U+0000 itself, which is kept.
        if (byte || code == 0)
        {
            out += static_cast<char>(byte);
            continue;
        }
        // NextCodePoint has moved at past the character, so start to at spans its bytes.
        std::string gbk = Gbk(utf8.substr(start, at - start));
        if (gbk.empty())
        {
            char name[16];
            snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            error = "line " + std::to_string(line) + ": " + name + " has neither a TCVN3 nor a GBK form";
            return false;
        }
        out += gbk;
    }
    return true;
}
