/*
 * Exercises the functions that edit or scan encoded text, in which a colour or border code is
 * followed by three operand bytes and a picture code by two. Tables pair an input, built with the
 * fixture helpers, with the expected bytes, offset or length. The in-place functions work on a
 * copy held in a longer buffer, and the length they return says how much of that copy is still
 * text. A recurring trap in the inputs is an operand whose value equals a code or a searched
 * character: it must not be taken for an element of its own.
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
// Runs an in-place cleaner on a copy inside a larger buffer; checks the buffer's tail stays untouched.
template <typename Cleaner>
std::string Clean(const std::string& text, Cleaner cleaner, int* result)
{
    // The cleaner writes into its argument, so it gets a copy and the original stays intact for
    // the failure message.
    std::vector<unsigned char> buffer(text.begin(), text.end());
    // The eight extra bytes also keep the buffer non-empty when the text is empty.
    buffer.resize(text.size() + 8, 0xEE);
    *result = cleaner(buffer.data(), Len(text));
    for (size_t i = text.size(); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "wrote past the text of " << Show(text);
    // A negative result would put the end iterator before the beginning, so it yields an empty
    // string like zero does.
    return std::string(buffer.begin(), buffer.begin() + (*result > 0 ? *result : 0));
}
}

TEST(EncodedTextFilter, KeepsTextColoursAndPictures)
{
    // A colour is four bytes: alone, with a count of 4, it is dropped, but with "X" behind it the
    // count is 5 and it stays. The three-byte picture behaves alike at the end of "X" and before
    // "Y". Of the single bytes, 0x7F, 0x80, the carriage return, 0 and 1 go, while 0x81, the tab
    // and the line feed stay.
    const struct
    {
        std::string text;
        std::string kept;
    } cases[] = {
        {"A" + kRestore + "B" + kBorderRestore + "C", "ABC"},
        {Color(1, 2, 3) + "X", Color(1, 2, 3) + "X"},
        {Color(1, 2, 3), ""},                            // a code needs one more byte inside the count
        {"X" + Pic(7), "X"},
        {"X" + Pic(7) + "Y", "X" + Pic(7) + "Y"},
        {"\x7F\x80\x81\t\n\r" + Byte(0) + "\x01", "\x81\t\n"},
        {Border(6, 3, 10) + "ab", Border(6, 3, 10) + "ab"},   // operands are never filtered
        {"ab" + Color(1, 2, 3) + "cd", "ab" + Color(1, 2, 3) + "cd"},
    };
    for (const auto& c : cases)
    {
        int length = -1;
        std::vector<unsigned char> buffer(c.text.begin(), c.text.end());
        // This byte sits directly behind the text, where a terminator written without need would
        // land.
        buffer.push_back(0xEE);
        length = TFilterEncodedText(buffer.data(), Len(c.text));
        EXPECT_EQ(Show(std::string(buffer.begin(), buffer.begin() + length)), Show(c.kept)) << Show(c.text);
        // A zero is expected only when something was removed. With nothing removed, buffer[length]
        // is the 0xEE byte, which must survive.
        if (length < Len(c.text))
        {
            EXPECT_EQ(buffer[length], 0) << Show(c.text);
        }
        EXPECT_EQ(buffer.back(), 0xEE) << Show(c.text);
    }
    unsigned char one[1] = {'a'};
    EXPECT_EQ(TFilterEncodedText(nullptr, 4), 0);
    EXPECT_EQ(TFilterEncodedText(one, 0), 0);
    EXPECT_EQ(one[0], 'a');
}

TEST(EncodedTextFilter, RemoveControlsLeavesThePlainText)
{
    // Operands have to leave together with their code. Otherwise the red value 255 or the
    // picture's number bytes would remain in the plain text.
    const struct
    {
        std::string text;
        std::string plain;
    } cases[] = {
        {Color(255, 0, 0) + "Hi" + kRestore + Pic(7) + "!", "Hi!"},
        {Border(2, 4, 6) + "a" + kBorderRestore + "b", "ab"},
        {"ab" + Color(1, 2, 3), "ab"},
        {"\x01xy\x7F", "xy"},
    };
    for (const auto& c : cases)
    {
        int length = -1;
        // This function takes char*, while Clean hands out unsigned bytes, hence the cast in the
        // lambda.
        std::string plain = Clean(
            c.text, [](unsigned char* t, int n) { return TRemoveCtrlInEncodedText(reinterpret_cast<char*>(t), n); },
            &length);
        EXPECT_EQ(Show(plain), Show(c.plain)) << Show(c.text);
    }
}

TEST(EncodedTextFilter, ClearOneCodeKeepsEveryOtherElement)
{
    // The colour's green operand is 6 and the picture's number is 2: neither is an element.
    const std::string text = Color(200, 6, 0) + "A" + Pic(2) + "B" + kRestore + "\n";
    // Each row removes one kind of element from the same text. Code 0 matches nothing, so the full
    // text and its length come back.
    const struct
    {
        unsigned char code;
        std::string kept;
    } cases[] = {
        {TEC_INLINE_PIC, Color(200, 6, 0) + "AB" + kRestore + "\n"},
        {TEC_COLOR, "A" + Pic(2) + "B" + kRestore + "\n"},
        {TEC_COLOR_RESTORE, Color(200, 6, 0) + "A" + Pic(2) + "B\n"},
        {'\n', Color(200, 6, 0) + "A" + Pic(2) + "B" + kRestore},
        {'A', Color(200, 6, 0) + Pic(2) + "B" + kRestore + "\n"},
        {0, text},
    };
    for (const auto& c : cases)
    {
        int length = -1;
        std::string kept = Clean(
            text, [&](unsigned char* t, int n) { return TClearSpecialCtrlInEncodedText(t, n, c.code); }, &length);
        EXPECT_EQ(Show(kept), Show(c.kept)) << "code " << int(c.code);
    }
    int length = -1;
    // Code 200 gives length 0 for a text that has content, unlike code 0. The value also occurs in
    // the text, as the red operand.
    Clean(text, [](unsigned char* t, int n) { return TClearSpecialCtrlInEncodedText(t, n, 200); }, &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(TClearSpecialCtrlInEncodedText(nullptr, 4, 2), 0);
    // The 'a' is removed and 'b' is kept, then the colour code finds one byte where it needs
    // three, so the result is 1 and the "x" is lost too.
    Clean("ab" + Byte(TEC_COLOR) + "x",
          [](unsigned char* t, int n) { return TClearSpecialCtrlInEncodedText(t, n, 'a'); }, &length);
    EXPECT_EQ(length, 1) << "a code cut by the length ends the text";
}

TEST(EncodedTextFilter, FindStepsOverOperands)
{
    // Offsets: colour 0 to 3, 'A' 4, picture 5 to 7, ':' 8, space 9, 'x' 10. The operands at 3 and
    // 6 also hold 58, so a plain byte search would report 3 instead of 8.
    const std::string text = Color(1, 6, 58) + "A" + Pic(58) + ": x";   // 58 is ':'
    // The end is exclusive: ':' at 8 is not found with end 8. A stop character met first ends the
    // search, as the space at 9 does before 'x' at 10. A start below zero finds nothing.
    const struct
    {
        unsigned char code;
        unsigned char stop;
        int start;
        int end;
        int found;
    } cases[] = {
        {TEC_INLINE_PIC, 0, 0, Len(text), 5},
        {':', ' ', 0, Len(text), 8},
        {'x', ' ', 0, Len(text), -1},
        {'x', 0, 0, Len(text), 10},
        {':', 0, 0, 8, -1},
        {'A', 0, 5, Len(text), -1},
        {'A', 0, 4, Len(text), 4},
        {':', 0, -1, Len(text), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFindSpecialCtrlInEncodedText(U(text), c.end, c.start, c.code, c.stop), c.found)
            << "code " << int(c.code) << " from " << c.start;
    EXPECT_EQ(TFindSpecialCtrlInEncodedText(nullptr, 5, 0, 'a', 0), -1);
}

TEST(EncodedTextFilter, EffectCodesInForceAfterTheText)
{
    // The result is the offset reached, so red plus "a" gives 4 + 1 = 5. After red, green and one
    // restore, red is in force again; a second restore leaves it there.
    const std::string red = Color(255, 0, 0), green = Color(0, 255, 0), edge = Border(9, 8, 7);
    const struct
    {
        std::string text;
        std::string colour;   // first four bytes, "" for none
        std::string border;
        int reached;
    } cases[] = {
        {"", "", "", 0},
        {red + "a", red, "", 5},
        {red + green + kRestore, red, "", 9},
        {red + green + kRestore + kRestore, red, "", 10},     // one level only
        {red + kRestore, "", "", 5},
        {edge + "x" + kBorderRestore, "", "", 6},
        {red + edge + "x", red, edge, 9},
        {"ab" + Byte(TEC_COLOR) + "\x01\x02", "", "", 2},      // a cut code is not read
    };
    for (const auto& c : cases)
    {
        unsigned char colour[8], border[8];
        // The filler is non-zero, so "none" passes only if the function itself writes a zero first
        // byte.
        memset(colour, 0x55, sizeof(colour));
        memset(border, 0x55, sizeof(border));
        int reached = TGetEncodedTextEffectCtrls(c.text.data(), Len(c.text), colour, border);
        EXPECT_EQ(reached, c.reached) << Show(c.text);
        // A zero first byte stands for no code in force. Otherwise the code and its three operands
        // are compared.
        EXPECT_EQ(colour[0] ? Show(std::string(colour, colour + 4)) : "", Show(c.colour)) << Show(c.text);
        EXPECT_EQ(border[0] ? Show(std::string(border, border + 4)) : "", Show(c.border)) << Show(c.text);
    }
    // Both outputs start out as if a code were in force, which shows that null text clears them as
    // well.
    unsigned char colour[8] = {2, 1, 1, 1}, border[8] = {4, 1, 1, 1};
    EXPECT_EQ(TGetEncodedTextEffectCtrls(nullptr, 4, colour, border), 0);
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(border[0], 0);
}
