/*
 * Exercises the functions that shorten text to a length, a number of lines or a buffer, and one
 * that replaces text in place. Encoded text mixes letters with control codes of several bytes, and
 * a cut must fall between such elements, not inside one. Limit runs the encoded cutter in a buffer
 * with marked bytes behind it, so that writes past the end show up, and WholeElements splits an
 * output to check that its codes are complete. Tables pin down exact results, while one test
 * sweeps sizes, line counts and wrap widths for the general rules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EncodedText.h"
#include "TextFixtures.h"

using namespace tq;

namespace
{
// Fills the bytes behind a tested buffer; a stray write is noticed unless it stores this same
// value.
const unsigned char kSentinel = 0xEE;

// The output of TGetLimitLenEncodedString, written into a buffer of `size` bytes inside a larger one.
struct LimitResult
{
    // Set when the function returned null; output is then empty.
    bool refused;
    std::string output;
    // What the function left in its size argument: the number of output bytes, or 0 after a
    // refusal.
    int size;
    bool overran;
};

// `room` goes in as the buffer size and comes back as the output length, so the check for stray
// writes must start from the untouched `size`. The 16 extra bytes belong to the vector, so a short
// overrun is found without touching other memory.
LimitResult Limit(const std::string& text, int wrap, int size, int lines, int fontSize = 12)
{
    std::vector<char> buffer((size > 0 ? size : 0) + 16, static_cast<char>(kSentinel));
    int room = size;
    char* result = TGetLimitLenEncodedString(U(text), Len(text), fontSize, wrap, buffer.data(), &room, lines, 0);
    LimitResult limited = {result == nullptr, "", room, false};
    if (result)
        limited.output.assign(buffer.data(), buffer.data() + room);
    for (size_t i = size > 0 ? size : 0; i < buffer.size(); ++i)
        limited.overran |= static_cast<unsigned char>(buffer[i]) != kSentinel;
    return limited;
}

// Splits encoded bytes into elements; false when one is cut short (the ones before it are kept).
bool WholeElements(const std::string& bytes, std::vector<std::string>* elements)
{
    for (size_t pos = 0; pos < bytes.size();)
    {
        unsigned char code = bytes[pos];
        // A colour or border colour is its code byte and three operands, a picture its code byte
        // and two, and anything else a single byte. Stepping by the full size keeps operands from
        // being taken for codes.
        size_t size = code == TEC_COLOR || code == TEC_BORDER_COLOR ? 4 : code == TEC_INLINE_PIC ? 3 : 1;
        if (pos + size > bytes.size())
            return false;
        elements->push_back(bytes.substr(pos, size));
        pos += size;
    }
    return true;
}
}

TEST(EncodedTextCut, SplitString)
{
    const char text[] = "abc\0def";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    // The zero at index 3 ends the search although 7 bytes are allowed; in the next call the limit
    // of 2 comes first.
    EXPECT_EQ(TSplitString(bytes, 7, 0), 3);
    EXPECT_EQ(TSplitString(bytes, 2, 1), 2);
    EXPECT_EQ(TSplitString(bytes, 0, 0), 0);
    EXPECT_EQ(TSplitString(nullptr, 5, 0), 0);
}

TEST(EncodedTextCut, LimitLenStringShortensWithDots)
{
    const std::string text = "abcdefgh";
    // The text needs its length plus a terminator: 8 + 1 = 9 fits and the original pointer comes
    // back. Size 8 leaves 7 characters, five letters and two dots; size 2 has room for one dot,
    // and sizes 1 and 0 give null. A length of -1 means up to the terminator. In the last case 3 +
    // 1 fits in 4, so the text itself is returned, which still reads on to h.
    const struct
    {
        int length;
        int size;
        const char* result;   // nullptr: null; "=": the text itself
    } cases[] = {
        {8, 9, "="}, {-1, 9, "="}, {8, 100, "="}, {8, 8, "abcde.."}, {-1, 8, "abcde.."}, {8, 4, "a.."},
        {8, 3, ".."}, {8, 2, "."}, {8, 1, nullptr}, {8, 0, nullptr}, {3, 4, "="},
    };
    for (const auto& c : cases)
    {
        std::vector<char> buffer(c.size + 8, static_cast<char>(kSentinel));
        const char* result = TGetLimitLenString(U(text), c.length, buffer.data(), c.size);
        if (!c.result)
        {
            EXPECT_EQ(result, nullptr) << "size " << c.size;
        }
        else if (!strcmp(c.result, "="))
        {
            // Compares addresses, not characters: a text that fits is handed back without being
            // copied.
            EXPECT_EQ(result, text.c_str()) << "size " << c.size;
        }
        else
        {
            EXPECT_EQ(result, buffer.data()) << "size " << c.size;
            EXPECT_STREQ(result, c.result) << "size " << c.size;
        }
        for (size_t i = c.size; i < buffer.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(buffer[i]), kSentinel) << "wrote past a buffer of " << c.size;
    }
    char buffer[8];
    EXPECT_EQ(TGetLimitLenString(nullptr, 3, buffer, 8), nullptr);
    EXPECT_EQ(TGetLimitLenString(U(text), 8, nullptr, 4), nullptr);
}

TEST(EncodedTextCut, SplitEncodedStringNeverCutsAnElement)
{
    const std::string colour = "ab" + Color(1, 2, 3) + "cd";   // the code is bytes 2..5
    const std::string picture = "a" + Pic(7) + "b";            // the picture is bytes 1..3
    const std::string cut = "ab" + Byte(TEC_COLOR) + "\x01";   // ends inside a code
    // Limit 5 falls inside the code, so the position steps back to 2, while 6 is just behind it
    // and stays. In the unfinished text a limit equal to its length, 4, still steps back to 2, but
    // a larger limit returns the full length.
    const struct
    {
        const std::string& text;
        int limit;
        int position;
    } cases[] = {
        {colour, 9, 8}, {colour, 8, 8}, {colour, 7, 7}, {colour, 6, 6}, {colour, 5, 2}, {colour, 3, 2},
        {colour, 2, 2}, {colour, 0, 0}, {colour, -4, 0},
        {picture, 2, 1}, {picture, 3, 1}, {picture, 4, 4},
        {cut, 4, 2}, {cut, 10, 4},
    };
    for (const auto& c : cases)
        for (int strict : {0, 1})
            EXPECT_EQ(TSplitEncodedString(U(c.text), Len(c.text), c.limit, strict), c.position)
                << Show(c.text) << " limit " << c.limit << " strict " << strict;
    EXPECT_EQ(TSplitEncodedString(nullptr, 5, 3, 1), 0);
}

TEST(EncodedTextCut, LimitLenEncodedStringByLinesAndSize)
{
    // Declared before the object that takes its address, so it is destroyed after it.
    FakePicSink sink = MakeSink();
    AdvisedSink advised(&sink);
    const std::string ten = "abcdefghij";   // lines of 4: abcd / efgh / ij
    const std::string red = Color(255, 0, 0);
    // If text remains after the allowed lines, the last line gives up room for two dots: at wrap 4
    // with 2 lines, efgh becomes "ef..", and with 3 lines nothing is cut. Size counts output bytes
    // with no terminator, so "abcd.." fills a size of 6 and red + "a.." needs 4 + 1 + 2 = 7. In
    // the picture cases ab, the picture and the dots fit a wrap of 6; at 5 the picture goes whole.
    const struct
    {
        std::string text;
        int wrap;
        int size;
        int lines;
        std::string output;
    } cases[] = {
        {ten, 4, 100, 2, "abcdef.."},
        {ten, 4, 100, 3, ten},
        {ten, 4, 100, 1, "ab.."},
        {ten, 4, 6, 3, "abcd.."},       // the first lines do not fit the buffer
        {ten, 4, 9, 3, "abcdefghi"},    // all lines fit; the buffer cuts without dots
        {ten, 4, 9, 2, "abcdef.."},
        {ten, 4, 6, 2, "abcd.."},
        {ten, 4, 5, 2, "abc.."},        // no room for dots after the first line
        {ten, 4, 4, 2, "ab.."},
        {ten, 4, 2, 2, ".."},
        {red + ten, 4, 100, 1, red + "ab.."},
        {red + ten, 4, 5, 1, ".."},     // the colour code does not fit: it is left out whole
        {red + ten, 4, 7, 2, red + "a.."},
        {"ab" + Pic(1) + "cdefgh", 6, 100, 1, "ab" + Pic(1) + ".."},
        {"ab" + Pic(1) + "cdefgh", 5, 100, 1, "ab.."},
        {Pic(5) + "b\nxyz", 8, 100, 1, ".."},              // the picture is too wide beside the dots
        {Pic(5) + "b\nxyz", 8, 100, 2, Pic(5) + "b\nxyz"},
        {"abcdef" + Byte(TEC_COLOR) + "\xFF", 4, 100, 1, "ab.."},   // ends inside a colour code
        {"abcdef" + Byte(TEC_COLOR) + "\xFF", 4, 100, 2, "abcdef"},
        {"ab\n\ncd", 4, 100, 2, "ab\n.."},               // the last allowed line is empty
    };
    for (const auto& c : cases)
    {
        LimitResult r = Limit(c.text, c.wrap, c.size, c.lines);
        ASSERT_FALSE(r.refused) << Show(c.text);
        EXPECT_EQ(Show(r.output), Show(c.output)) << Show(c.text) << " wrap " << c.wrap << " size " << c.size
                                                  << " lines " << c.lines;
        EXPECT_FALSE(r.overran) << Show(c.text) << " size " << c.size;
    }
}

TEST(EncodedTextCut, LimitLenEncodedStringRefusals)
{
    const std::string text = "abc";
    // In order: no text, no length, a buffer smaller than the two dots, no lines, and a wrap
    // narrower than the dots.
    const struct
    {
        const unsigned char* text;
        int length;
        int wrap;
        int size;
        int lines;
    } cases[] = {
        {nullptr, 3, 4, 10, 1}, {U(text), 0, 4, 10, 1}, {U(text), 3, 4, 1, 1}, {U(text), 3, 4, 10, 0},
        {U(text), 3, 1, 10, 1},
    };
    for (const auto& c : cases)
    {
        char output[16];
        int size = c.size;
        EXPECT_EQ(TGetLimitLenEncodedString(c.text, c.length, 12, c.wrap, output, &size, c.lines, 0), nullptr);
        // A refusal must clear the size, or a caller could take the old buffer size for an output
        // length.
        EXPECT_EQ(size, 0);
    }
    int size = 10;
    EXPECT_EQ(TGetLimitLenEncodedString(U(text), 3, 12, 4, nullptr, &size, 1, 0), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(TGetLimitLenEncodedString(U(text), 3, 12, 4, nullptr, nullptr, 1, 0), nullptr);
}

// Every output, for every buffer size, stays in its buffer and is the text's own whole elements,
// possibly followed by "..".
TEST(EncodedTextCut, LimitLenEncodedStringStaysInsideEveryBuffer)
{
    FakePicSink sink = MakeSink();
    AdvisedSink advised(&sink);
    // The third text has a run of 30 letters with no place to break, longer than any wrap tried,
    // and the last ends inside a picture code.
    const std::string texts[] = {
        Color(255, 0, 0) + "Hello" + kRestore + " world" + Pic(1) + "!\nnext" + Border(1, 2, 3) + "line",
        Pic(2) + Pic(5) + "ab" + Pic(9) + "\n\n" + Color(6, 6, 6) + "x)y" + kBorderRestore + "z",
        std::string(30, 'w') + "b)" + Color(1, 1, 1),
        "ab" + Byte(TEC_INLINE_PIC) + "\x01",
    };
    for (const std::string& text : texts)
    {
        std::vector<std::string> source;
        // The false result for the cut text can be ignored, because the elements collected before
        // the cut are all that an output may contain.
        WholeElements(text, &source);   // the whole elements before a cut one
        // Starts at 2 because size 1 is refused, as is wrap 1 below, and runs past the text length
        // to cover buffers with room to spare.
        for (int size = 2; size <= Len(text) + 4; ++size)
            for (int lines = 1; lines <= 4; ++lines)
                for (int wrap = 2; wrap <= 12; ++wrap)
                {
                    LimitResult r = Limit(text, wrap, size, lines);
                    std::string where = Show(text) + " size " + std::to_string(size) + " lines " +
                                        std::to_string(lines) + " wrap " + std::to_string(wrap);
                    ASSERT_FALSE(r.refused) << where;
                    ASSERT_FALSE(r.overran) << where;
                    ASSERT_LE(r.size, size) << where;
                    std::string body = r.output;
                    // Dots count as added only when the text has none of its own; they must come
                    // off first, since they would match no element of the source.
                    bool dots = body.size() >= 2 && body.compare(body.size() - 2, 2, "..") == 0 &&
                                text.find("..") == std::string::npos;
                    if (dots)
                        body.resize(body.size() - 2);
                    std::vector<std::string> elements;
                    ASSERT_TRUE(WholeElements(body, &elements)) << "a control code was cut: " << where;
                    // Must come before the loop, which uses the same index for both lists; a
                    // longer output would read past the end of `source`.
                    ASSERT_LE(elements.size(), source.size()) << where;
                    for (size_t i = 0; i < elements.size(); ++i)
                        ASSERT_EQ(elements[i], source[i]) << "not a prefix of the text: " << where;
                }
    }
}

TEST(EncodedTextCut, ReplaceText)
{
    // Inserted text isn't searched again: "aaa" with a to aa ends as six letters instead of
    // growing forever, and "abab" with ab to b gives "bb". An empty search string changes nothing.
    const struct
    {
        const char* text;
        const char* find;
        const char* replace;
        const char* result;
    } cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"}, {"aaa", "a", "aa", "aaaaaa"}, {"abc", "b", "", "ac"},
        {"abab", "ab", "b", "bb"},       {"abc", "", "x", "abc"},      {"abc", "zz", "x", "abc"},
        {"$N:$N", "$N", "Name", "Name:Name"},
    };
    for (const auto& c : cases)
    {
        // The replacement happens in place, so the buffer must have room for the grown text, not
        // just the original.
        char buffer[64];
        strcpy(buffer, c.text);
        TReplaceText(buffer, c.find, c.replace);
        EXPECT_STREQ(buffer, c.result) << c.text << " " << c.find << " -> " << c.replace;
    }
}
