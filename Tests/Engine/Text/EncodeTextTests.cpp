/*
 * Exercises TEncodeText, which turns tags such as <color=red> into control bytes within the
 * caller's buffer, and TGetColor, which reads a colour from numbers. The encoded text must not be
 * longer than the tagged one, because it overwrites its own input. CheckEncodes passes each case
 * through Encode, which puts guard bytes behind the text, then compares the encoded bytes and the
 * separate count of plain bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedText.h"
#include "TextFixtures.h"

using namespace tq;

namespace
{
struct EncodeCase
{
    std::string tagged;
    std::string encoded;
    // Bytes of the input kept as plain text: 2 for <color=red>Hi<color>. Codes already in the
    // input count in full, so a raw colour code and X give 4 + 1 = 5.
    int plain;
};

// Encodes inside a larger buffer and checks that nothing past the given length was touched.
std::string Encode(const std::string& tagged, int* plain)
{
    std::vector<unsigned char> buffer(tagged.begin(), tagged.end());
    buffer.resize(tagged.size() + 8, 0xEE);
    int length = TEncodeText(buffer.data(), Len(tagged), plain);
    EXPECT_LE(length, Len(tagged));
    // A zero is expected only when the result got shorter; at full length it would land past the
    // given text.
    if (length < Len(tagged))
    {
        EXPECT_EQ(buffer[length], 0) << "no terminator after " << Show(tagged);
    }
    for (size_t i = tagged.size(); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "wrote past the text of " << Show(tagged);
    return std::string(buffer.begin(), buffer.begin() + (length > 0 ? length : 0));
}

void CheckEncodes(const std::vector<EncodeCase>& cases)
{
    for (const EncodeCase& c : cases)
    {
        // No real count is -1, so one that was left unset shows up.
        int plain = -1;
        EXPECT_EQ(Show(Encode(c.tagged, &plain)), Show(c.encoded)) << Show(c.tagged);
        EXPECT_EQ(plain, c.plain) << Show(c.tagged);
    }
}
}

TEST(EncodeText, TagsBecomeControlBytes)
{
    const std::string letters30(30, ' ');
    // A single number fills just the low byte, so 17 is 0, 0, 17, and a fourth number is ignored.
    // The long value loses its 7 because the spaces push it past the characters read, leaving blue
    // at 0. Picture numbers run from 0 to 511; other picture tags vanish without output. A value
    // ends at the first ">", so "b>" stays as text.
    CheckEncodes({
        {"<color=red>Hi<color>", Color(255, 0, 0) + "Hi" + kRestore, 2},
        {"<color=RED>x", Color(255, 0, 0) + "x", 1},
        {"<color=Orange>x<color=gold>y", Color(252, 171, 58) + "x" + Color(222, 225, 165) + "y", 2},
        {"<color=dblue>", Color(120, 120, 120), 0},
        {"<color=255,0,66>", Color(255, 0, 66), 0},
        {"<color=17>", Color(0, 0, 17), 0},
        {"<color=1,2,3,4>", Color(1, 2, 3), 0},
        {"<color=Violet2>", Color(0, 0, 0), 0},                     // no name, no number
        {"<color=255,255," + letters30 + "7>", Color(255, 255, 0), 0},   // only 31 characters are read
        {"<color=>", kRestore, 0},
        {"<color>", kRestore, 0},
        {"<bclr=0,0,0>", Border(0, 0, 0), 0},
        {"<bclr=Water>", Border(78, 124, 255), 0},
        {"<bclr=>", kBorderRestore, 0},
        {"<bclr>", kBorderRestore, 0},
        {"<pic=7>", Pic(7), 0},
        {"<pic=511>", Pic(511), 0},
        {"<pic=000000000000007>", Pic(7), 0},
        {"a<pic=600>b", "ab", 2},
        {"<pic=512>", "", 0},
        {"<pic=-1>", "", 0},
        {"<pic=0000000000000007>", "", 0},     // 16 characters
        {"<pic=>", "", 0},
        {"<pic>", "", 0},
        {"<enter>", "\n", 0},
        {"<enter=anything>", "\n", 0},
        {"<color=a>b>", Color(0, 0, 0) + "b>", 2},
    });
}

// Tag names are case-sensitive and allow no space before "=". In "<<color>" the first "<" stays as
// text and reading starts afresh at the second, which is a real tag.
TEST(EncodeText, UnknownOrUnfinishedTagsStayText)
{
    // A "<" kept as text is a byte of the tag reader, not of the plain text.
    CheckEncodes({
        {"<COLOR=red>x", "<COLOR=red>x", 11},
        {"<colour=red>", "<colour=red>", 11},
        {"<color =red>", "<color =red>", 11},
        {"a<b", "a<b", 2},
        {"<", "<", 0},
        {"<<color>", "<" + kRestore, 0},
        {"<color=red", "<color=red", 9},
        {"<color=", "<color=", 6},
        {"<enter", "<enter", 5},
        {"Hi<pic=7", "Hi<pic=7", 7},
    });
}

TEST(EncodeText, LineEndsAndRawBytes)
{
    // A lone CR becomes a line feed and CRLF just one, so "\r\r\n" gives two. Restore codes in the
    // input are dropped, while complete colour codes stay. The operands 10 and 60 are also a line
    // feed and "<", so a code must be stepped over whole.
    CheckEncodes({
        {"a\r\nb\rc\nd", "a\nb\nc\nd", 7},
        {"\r\r\n", "\n\n", 2},
        {"a\r", "a\n", 2},
        {"\t\xB8\xE0\x81", "\t\xB8\xE0\x81", 4},                   // TCVN3 letters and tabs stay
        {kRestore + kBorderRestore + "\x7F\x80\x01" + Byte(0) + "A", "A", 1},
        {Color(1, 2, 3) + "X", Color(1, 2, 3) + "X", 5},          // codes already present stay
        {Border(9, 8, 7) + Pic(0x0203), Border(9, 8, 7) + Pic(0x0203), 7},
        {Color(10, 6, 60) + "<pic=1>", Color(10, 6, 60) + Pic(1), 4},   // operands are not bytes to drop
        {"ab" + Byte(TEC_COLOR) + "\xFF", "ab", 2},               // a code cut by the length goes
        {"ab" + Byte(TEC_INLINE_PIC), "ab", 2},
    });
}

TEST(EncodeText, NullAndEmpty)
{
    int plain = 77;
    EXPECT_EQ(TEncodeText(nullptr, 5, &plain), 0);
    // Null text leaves the count untouched, whereas a length of 0 sets it to 0. The count pointer
    // itself may be null.
    EXPECT_EQ(plain, 77);
    unsigned char one[1] = {'x'};
    EXPECT_EQ(TEncodeText(one, 0, &plain), 0);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(one[0], 'x');
    EXPECT_EQ(TEncodeText(one, 1, nullptr), 1);
}

TEST(EncodeText, GetColor)
{
    // A lone number is returned as it is. With a comma, three parts go below a top byte of 0xFF,
    // missing parts being 0, and each keeps its low 8 bits: 256, 257 and -1 become 00, 01 and FF.
    const struct
    {
        const char* value;
        unsigned int color;
    } cases[] = {
        {"255,0,0", 0xFFFF0000u},
        {"17", 17u},
        {"", 0u},
        {"1,2", 0xFF010200u},
        {"256,257,-1", 0xFF0001FFu},
        {" 12, 34 ,56", 0xFF0C2238u},
        {"9999999999999999", 2147483647u},     // saturates, as the C library does
        {"-17", 0xFFFFFFEFu},
        {",,", 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned int>(TGetColor(c.value)), c.color) << '"' << c.value << '"';
    EXPECT_EQ(TGetColor(nullptr), 0);
}
