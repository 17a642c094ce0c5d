/*
 * Checks how encoded text is measured in cells and broken into lines, and how pictures enter that
 * through a registered sink. Widths are in cells of half the font size, so at size 12 a cell is 6
 * pixels. Most tests run a table of texts through one function and compare its result and its
 * output parameters. Tests with pictures register a fake sink first and unregister it at the end,
 * because the registration is shared by the whole engine and would otherwise reach the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncodedText.h"
#include "TextFixtures.h"

using namespace tq;

namespace
{
// Runs of filler that bring the characters under test close to a wrap width of 20.
const std::string A16(16, 'a'), A17(17, 'a'), A18(18, 'a');

// One call of the line counter: its inputs, then the expected line count and width.
struct LineCase
{
    std::string text;
    // Zero or less means no wrapping.
    int wrap;
    // Lines left out at the start; a negative value acts as zero.
    int skip;
    // Counting stops once this many lines are reached; zero or less sets no limit.
    int limit;
    // With 1, a tall picture adds no extra lines.
    int picFlag;
    int lines;
    // The widest counted line in cells. Skipped lines do not take part: "0123456789" at wrap 4
    // with two lines skipped leaves "89", so 2.
    int width;
};

void CheckLineCounts(const std::vector<LineCase>& cases, int fontSize = 12)
{
    for (const LineCase& c : cases)
    {
        // No row expects -1, so a call that leaves the width unwritten fails.
        int width = -1;
        int lines = TGetEncodedTextLineCount(U(c.text), Len(c.text), c.wrap, &width, fontSize, c.skip, c.limit,
                                             c.picFlag);
        EXPECT_EQ(lines, c.lines) << Show(c.text) << " wrap " << c.wrap << " skip " << c.skip << " limit " << c.limit;
        EXPECT_EQ(width, c.width) << Show(c.text) << " wrap " << c.wrap << " skip " << c.skip << " limit " << c.limit;
    }
}
}

TEST(EncodedTextLayout, LinesOfPlainText)
{
    // Ten digits at wrap 4 give lines of 4, 4 and 2 cells. A line feed ends its line without
    // opening another, so "abc\n" is one line and "\n\n" is two.
    CheckLineCounts({
        {"0123456789", 4, 0, 0, 0, 3, 4},
        {"0123456789", 4, 1, 0, 0, 2, 4},
        {"0123456789", 4, 2, 0, 0, 1, 2},
        {"0123456789", 4, 3, 0, 0, 0, 0},
        {"0123456789", 4, 0, 2, 0, 2, 4},
        {"0123456789", 4, 0, 1, 0, 1, 4},
        {"0123456789", 4, -5, -1, 0, 3, 4},
        {"abc\n", 0, 0, 0, 0, 1, 3},
        {"abc\n\ndef", 0, 0, 0, 0, 3, 3},
        {"\n", 0, 0, 0, 0, 1, 0},
        {"\n\n", 0, 0, 0, 0, 2, 0},
        {"", 4, 0, 0, 0, 0, 0},
        {"abcdef\ngh", 0, 0, 0, 0, 2, 6},
        {"abcdef\ngh", -3, 0, 0, 0, 2, 6},
        {"abcd\n", 4, 0, 0, 0, 2, 4},      // the full line, then the line the line feed ends
        {"a\tb", 2, 0, 0, 0, 2, 2},         // a tab takes a cell
        {Color(255, 0, 0) + "abcd" + kRestore, 4, 0, 0, 0, 1, 4},
        {"ab" + Byte(TEC_COLOR) + "\xFF", 4, 0, 0, 0, 1, 2},      // ends inside a colour code
        {"ab" + Byte(TEC_INLINE_PIC) + "\x07", 4, 0, 0, 0, 1, 2},
    });
}

TEST(EncodedTextLayout, CharactersNotAllowedAtALineHeadMoveWithTheOneBefore)
{
    // A character and the mark after it move together when fewer than four cells are left. After
    // 16 of 20 cells "b)" stays, after 17 it moves and leaves a width of 17. In "ab!" at wrap 4
    // one cell is used and three are left, so the lines are "a" and "b!".
    CheckLineCounts({
        {A18 + "b)cc", 20, 0, 0, 0, 2, 18},
        {A18 + "bxcc", 20, 0, 0, 0, 2, 20},
        {A16 + "b)cc", 20, 0, 0, 0, 1, 20},
        {A17 + "b)c", 20, 0, 0, 0, 2, 17},
        {A18 + "b" + "\xA3\xAC" + "c", 20, 0, 0, 0, 2, 18},   // full-width comma
        {A18 + "b" + "\xA1\xA3" + "c", 20, 0, 0, 0, 2, 18},   // ideographic full stop
        {A18 + "b" + "\xA3\xA2" + "c", 20, 0, 0, 0, 2, 20},
        {A17 + "b\t)", 20, 0, 0, 0, 1, 20},                    // a tab is below 32: no pair
        {"ab!", 4, 0, 0, 0, 2, 2},
    });
    // The second byte of a two-byte mark beyond the length is never read.
    const std::string text = A18 + "b" + "\xA3\xAC";
    int width = 0;
    // The length of 20 ends on 0xA3 and leaves 0xAC outside. Taken as a comma, the pair would have
    // moved 'b' down and given a width of 18.
    EXPECT_EQ(TGetEncodedTextLineCount(U(text), 20, 20, &width, 12, 0, 0, 0), 1);
    EXPECT_EQ(width, 20);
}

TEST(EncodedTextLayout, PicturesTakeCellsAndTallOnesTakeLines)
{
    // The sink is declared before its registration, so it is destroyed after it. In the reverse
    // order the engine would still hold a pointer to a dead sink.
    FakePicSink sink = MakeSink();
    AdvisedSink advised(&sink);
    // In "abcdefg" with picture 2 at wrap 8, 7 + 4 cells do not fit, so the picture moves down:
    // one line of text plus its own three make 4, and the width stays 7. Skipping 2 of the three
    // lines of "ab" with picture 2 leaves one of them plus "cd", so 2.
    CheckLineCounts({
        {"ab" + Pic(1), 10, 0, 0, 0, 1, 4},
        {"ab" + Pic(2), 10, 0, 0, 0, 3, 6},
        {"ab" + Pic(2), 10, 0, 0, 1, 1, 6},
        {Pic(2) + Pic(3), 10, 0, 0, 0, 3, 7},                   // the tallest picture of the line counts
        {"abcdefg" + Pic(1), 8, 0, 0, 0, 2, 7},                 // moved to the next line
        {"abcdef" + Pic(1), 8, 0, 0, 0, 1, 8},                  // fills the line exactly
        {"abcdef" + Pic(1) + "x", 8, 0, 0, 0, 2, 8},
        {Pic(2), 3, 0, 0, 1, 1, 4},                             // wider than the line: placed anyway
        {Pic(2) + "x", 3, 0, 0, 1, 2, 4},
        {"ab" + Pic(9), 4, 0, 0, 0, 1, 2},                      // unknown
        {"ab" + Pic(2) + "\ncd", 0, 2, 0, 0, 2, 6},             // a partly skipped line counts the rest
        {"ab" + Pic(2) + "\ncd", 0, 3, 0, 0, 1, 2},
        {"ab" + Pic(2) + "\ncd", 0, 4, 0, 0, 0, 0},
        {"abcdefg" + Pic(2), 8, 0, 0, 0, 4, 7},                 // the moved picture's lines are its own line's
        {"a" + Pic(4), 0, 0, 0, 0, 1, 4},                       // 3.17 cells, rounded up
        {"ab" + Pic(2) + "cd", 0, 0, 2, 0, 3, 8},               // the limit is reached within one line
    });
    // Size 4 makes a cell 2 pixels, so 12 pixels take 6 cells and "a" makes 7. The flag keeps the
    // picture's height out of the line count.
    CheckLineCounts({{"a" + Pic(1), 0, 0, 0, 1, 1, 7}}, 2);    // font size at least 4: 6 cells
    // Size 64 makes a cell 32 pixels: 24 / 32 is 0.75, rounded up to 1, and a height of 36 is
    // below the font size.
    CheckLineCounts({{Pic(2), 0, 0, 0, 0, 1, 1}}, 100);        // at most 64: 0.75 cells, not tall
}

TEST(EncodedTextLayout, WithoutASinkPicturesTakeNothing)
{
    // With no sink there is nobody to ask for a size, so a text of one picture measures like an
    // empty one.
    CheckLineCounts({
        {"ab" + Pic(2), 10, 0, 0, 0, 1, 2},
        {Pic(2), 10, 0, 0, 0, 0, 0},
    });
    int width = -1;
    EXPECT_EQ(TGetEncodedTextLineCount(nullptr, 5, 0, &width, 12, 0, 0, 0), 0);
    EXPECT_EQ(width, 0);
    const char text[] = "abc\0def";
    EXPECT_EQ(TGetEncodedTextLineCount(reinterpret_cast<const unsigned char*>(text), -1, 0, &width, 12, 0, 0, 0), 1);
    EXPECT_EQ(width, 3) << "a negative length runs to the terminator";
}

// Picture and character counts start again with each line, while the total runs on over skipped
// lines too. A picture adds its three bytes to the total, known or not: "ab", picture 1, "c" and
// picture 9 give 2 + 3 + 1 + 3 = 9. Codes and line feeds add nothing.
TEST(EncodedTextLayout, ItemChatLineCountReportsTheCurrentLine)
{
    FakePicSink sink = MakeSink();
    AdvisedSink advised(&sink);
    const struct
    {
        std::string text;
        int wrap;
        int skip;
        int limit;
        int lines, pictures, characters, total;
    } cases[] = {
        {"abc", 0, 0, 0, 1, 0, 3, 3},
        {"ab" + Pic(1) + "c" + Pic(9), 0, 0, 0, 1, 1, 3, 9},
        {"abcdefg" + Pic(1), 8, 0, 0, 2, 1, 0, 10},
        {"abcdefg" + Pic(1), 8, 0, 1, 1, 1, 0, 10},   // stopped at the limit: the picture starts the next line
        {"abcdef" + Pic(1), 8, 0, 0, 1, 0, 0, 9},     // the picture filled the line
        {"abc\n", 0, 0, 0, 1, 0, 0, 3},
        {"abcde", 4, 0, 0, 2, 0, 1, 5},
        {Color(1, 2, 3) + "ab" + kRestore + "\n", 0, 0, 0, 1, 0, 0, 2},
        {"ab\ncd", 0, 1, 0, 1, 0, 2, 4},
    };
    for (const auto& c : cases)
    {
        int width = -1, pictures = -1, characters = -1, total = -1;
        int lines = TGetEncodedItemChatLineCount(U(c.text), Len(c.text), c.wrap, &width, 12, &pictures, &characters,
                                                 &total, c.skip, c.limit, 0);
        EXPECT_EQ(lines, c.lines) << Show(c.text);
        EXPECT_EQ(pictures, c.pictures) << Show(c.text);
        EXPECT_EQ(characters, c.characters) << Show(c.text);
        EXPECT_EQ(total, c.total) << Show(c.text);
    }
}

TEST(EncodedTextLayout, OutputLengthForAWidth)
{
    FakePicSink sink = MakeSink();
    AdvisedSink advised(&sink);
    // Without strict, the element that crosses the wanted width is still taken: "ab" and a 4-cell
    // picture for 3 cells give 5 bytes and 6 cells. Strict stops before it, at 2 and 2. Colour
    // codes and unknown pictures add bytes but no cells.
    const struct
    {
        std::string text;
        int wanted;
        bool strict;
        int fontSize;
        int bytes;
        int width;
    } cases[] = {
        {"abcdef", 3, false, 12, 3, 3},
        {Color(1, 2, 3) + "abc", 1, false, 12, 5, 1},
        {"ab" + Pic(2), 3, false, 12, 5, 6},
        {"ab" + Pic(2), 3, true, 12, 2, 2},
        {"ab" + Pic(2), 6, true, 12, 5, 6},
        {"a" + Pic(4), 2, false, 12, 4, 4},           // ceil(26 / 12) = 3 cells
        {"ab\n" + kRestore + "c", 4, false, 12, 4, 4},  // a line feed and a restore code take a cell here
        {"abc", 10, false, 12, 3, 3},
        {"ab" + Byte(TEC_COLOR) + "\xFF", 10, false, 12, 2, 2},
        {"a" + Pic(9) + "b", 2, false, 12, 5, 2},
        {"a" + Pic(1), 100, false, 1, 4, 7},          // font size at least 4
        {"abc", 0, false, 12, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The width goes in as the cells wanted and comes back as the cells taken.
        int width = c.wanted;
        EXPECT_EQ(TGetEncodedTextOutputLenPos(U(c.text), Len(c.text), &width, c.strict, c.fontSize), c.bytes)
            << Show(c.text) << " for " << c.wanted;
        EXPECT_EQ(width, c.width) << Show(c.text) << " for " << c.wanted;
    }
    int width = 5;
    EXPECT_EQ(TGetEncodedTextOutputLenPos(nullptr, 5, &width, false, 12), 0);
    EXPECT_EQ(width, 0);
}

TEST(EncodedTextLayout, SecondVisibleCharacterAndLineHeads)
{
    // The results are pointers into the text, so both sides of a comparison must use the same
    // named string.
    const std::string ab = "ab", tab = "a\tb";
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(ab), 0, 2), U(ab) + 1);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(ab), 1, 2), nullptr);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(ab), 0, 1), nullptr);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(tab), 0, 3), nullptr);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(tab), 1, 3), nullptr);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(U(ab), -1, 2), nullptr);
    EXPECT_EQ(TGetSecondVisibleCharacterThisLine(nullptr, 0, 2), nullptr);

    const struct
    {
        // The string's own terminator follows the character, so the one-byte and empty rows can be
        // examined for a second byte.
        std::string character;
        // The length in bytes of a mark that may not open a line, or 0 for anything else.
        int result;
    } cases[] = {
        {"!", 1}, {")", 1}, {",", 1}, {":", 1}, {";", 1}, {">", 1}, {"?", 1}, {".", 0}, {"a", 0}, {"", 0},
        {"\xA3\xA1", 2}, {"\xA3\xFD", 2}, {"\xA3\xDD", 2}, {"\xA3\xA2", 0},
        {"\xA1\xA2", 2}, {"\xA1\xBF", 2}, {"\xA1\xA1", 0}, {"\xA2\xA2", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TIsCharacterNotAlowAtLineHead(U(c.character)), c.result) << Show(c.character);
    EXPECT_EQ(TIsCharacterNotAlowAtLineHead(nullptr), 0);
}

TEST(InlinePicSink, RegistrationAndTheNumbersAsked)
{
    // Both sinks know the same number at different widths, 24 / 6 = 4 cells and 48 / 6 = 8, so the
    // measured width tells which one answered.
    FakePicSink first({{0x1234, {24, 12}}});
    FakePicSink second({{0x1234, {48, 12}}});
    // The number is stored low byte first, as 0x34 0x12. Two different bytes make a swapped read
    // visible in the list of numbers asked.
    const std::string text = Pic(0x1234);
    auto width = [&] {
        int w = 0;
        TGetEncodedTextLineCount(U(text), Len(text), 0, &w, 12, 0, 0, 0);
        return w;
    };
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(AdviseEngine(&first), 0);
    EXPECT_EQ(width(), 4);
    EXPECT_EQ(first.asked, std::vector<unsigned short>{0x1234});
    AdviseEngine(&second);
    EXPECT_EQ(width(), 8) << "a second sink replaces the first";
    EXPECT_EQ(UnAdviseEngine(&first), 0);
    EXPECT_EQ(width(), 8) << "only the registered sink can unregister";
    // Needed for later tests too: the sinks die with this function and must not stay registered.
    UnAdviseEngine(&second);
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(first.asked.size(), 1u);
}
