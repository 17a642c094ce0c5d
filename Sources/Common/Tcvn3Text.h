#pragma once

// Vietnamese letters in TCVN3, the 8-bit encoding of every game text: ASCII stays as it is, the
// letters take the bytes 0xA1..0xFE. The logic library and the game program write their texts in
// readable UTF-8 and get the bytes at compile time:
//
//   static constexpr KTcvn3Text kWord(u8"đóng băng");   // kWord.c_str() is TCVN3
//
// A character that TCVN3 lacks (a capital with a tone mark, say) stops the compile. The game-data
// generator and the tests convert with the same table.
#include <cstddef>

namespace tcvn3
{
struct Letter
{
    char32_t code;
    unsigned char byte;
};

// In code-point order.
inline constexpr Letter kLetters[] = {
    {0x00C2, 0xA2}, {0x00CA, 0xA3}, {0x00D4, 0xA4}, {0x00E0, 0xB5}, {0x00E1, 0xB8}, {0x00E2, 0xA9},
    {0x00E3, 0xB7}, {0x00E8, 0xCC}, {0x00E9, 0xD0}, {0x00EA, 0xAA}, {0x00EC, 0xD7}, {0x00ED, 0xDD},
    {0x00F2, 0xDF}, {0x00F3, 0xE3}, {0x00F4, 0xAB}, {0x00F5, 0xE2}, {0x00F9, 0xEF}, {0x00FA, 0xF3},
    {0x00FD, 0xFD}, {0x0102, 0xA1}, {0x0103, 0xA8}, {0x0110, 0xA7}, {0x0111, 0xAE}, {0x0129, 0xDC},
    {0x0169, 0xF2}, {0x01A0, 0xA5}, {0x01A1, 0xAC}, {0x01AF, 0xA6}, {0x01B0, 0xAD}, {0x1EA1, 0xB9},
    {0x1EA3, 0xB6}, {0x1EA5, 0xCA}, {0x1EA7, 0xC7}, {0x1EA9, 0xC8}, {0x1EAB, 0xC9}, {0x1EAD, 0xCB},
    {0x1EAF, 0xBE}, {0x1EB1, 0xBB}, {0x1EB3, 0xBC}, {0x1EB5, 0xBD}, {0x1EB7, 0xC6}, {0x1EB9, 0xD1},
    {0x1EBB, 0xCE}, {0x1EBD, 0xCF}, {0x1EBF, 0xD5}, {0x1EC1, 0xD2}, {0x1EC3, 0xD3}, {0x1EC5, 0xD4},
    {0x1EC7, 0xD6}, {0x1EC9, 0xD8}, {0x1ECB, 0xDE}, {0x1ECD, 0xE4}, {0x1ECF, 0xE1}, {0x1ED1, 0xE8},
    {0x1ED3, 0xE5}, {0x1ED5, 0xE6}, {0x1ED7, 0xE7}, {0x1ED9, 0xE9}, {0x1EDB, 0xED}, {0x1EDD, 0xEA},
    {0x1EDF, 0xEB}, {0x1EE1, 0xEC}, {0x1EE3, 0xEE}, {0x1EE5, 0xF4}, {0x1EE7, 0xF1}, {0x1EE9, 0xF8},
    {0x1EEB, 0xF5}, {0x1EED, 0xF6}, {0x1EEF, 0xF7}, {0x1EF1, 0xF9}, {0x1EF3, 0xFA}, {0x1EF5, 0xFE},
    {0x1EF7, 0xFB}, {0x1EF9, 0xFC},
};

// The TCVN3 byte of a code point: ASCII as it is, a Vietnamese letter by the table; 0 when TCVN3
// has no byte for it (and for the NUL character, which no text holds).
constexpr unsigned char ByteOf(char32_t code)
{
    if (code < 0x80)
        return static_cast<unsigned char>(code);
    std::size_t low = 0;
    std::size_t high = sizeof kLetters / sizeof kLetters[0];
    while (low < high)
    {
        std::size_t mid = (low + high) / 2;
        if (kLetters[mid].code < code)
            low = mid + 1;
        else
            high = mid;
    }
    return low < sizeof kLetters / sizeof kLetters[0] && kLetters[low].code == code ? kLetters[low].byte : 0;
}

// Reads one UTF-8 sequence of text[0..size) at text[at]; moves at past it. False for a malformed
// sequence.
constexpr bool NextCodePoint(const char* text, std::size_t size, std::size_t& at, char32_t& code)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    int extra = lead < 0x80            ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (extra < 0 || at + extra >= size)
        return false;
    code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
    {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        code = code << 6 | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    at += extra + 1;
    return true;
}

// Only reached while converting a text that has a character without a TCVN3 byte: a compile-time
// conversion then fails to be a constant.
inline void NoTcvn3Byte() {}
}

// A UTF-8 literal as zero-terminated TCVN3 bytes in N characters, made at compile time. Made from
// one literal, N is the literal's size, which is never less than the TCVN3 text needs; tables of
// texts give the size they all fit in.
template <std::size_t N>
struct KTcvn3Text
{
    char m_szText[N] = {};

    template <std::size_t M>
    constexpr KTcvn3Text(const char (&utf8)[M])
    {
        static_assert(M <= N, "the text does not fit");
        std::size_t out = 0;
        for (std::size_t at = 0; at + 1 < M;)
        {
            char32_t code = 0;
            unsigned char byte = 0;
            if (!tcvn3::NextCodePoint(utf8, M - 1, at, code) || (byte = tcvn3::ByteOf(code)) == 0)
            {
                tcvn3::NoTcvn3Byte();
                return;
            }
            m_szText[out++] = static_cast<char>(byte);
        }
    }
    constexpr const char* c_str() const { return m_szText; }
};

template <std::size_t M>
KTcvn3Text(const char (&)[M]) -> KTcvn3Text<M>;
