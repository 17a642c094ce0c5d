/*
 * Pins the text cursor functions and the decimal field functions with tables of input and result.
 * The parsers take a pointer to the caller's cursor and move it past what they used, so a list is
 * read by calling ZNT_StringGetInt and ZNT_StringSkipSymbol in turn. The field functions treat a
 * number as nine decimal digits, cut from the left into fields of one width.
 */
#include <gtest/gtest.h>

#include "StringValues.h"

TEST(StrValue, CursorIntegerParser)
{
    // White space and quotes are skipped before and after the minus sign. A sign without digits
    // gives the default, yet stays consumed. Values wrap at 32 bits: 4294967297 is 2^32 + 1 and
    // gives 1.
    const struct
    {
        const char* text;
        int         value;
        int         stop;   // characters consumed
    } cases[] = {
        {" -12 ,5", -12, 4},
        {"\"7\",", 7, 2},
        {"abc", -99, 0},
        {"- 7", -7, 3},
        {"  \"-\" 8x", -8, 7},
        {"+3", -99, 0},
        {"   ", -99, 3},
        {"-x", -99, 1},
        {"4294967297", 1, 10},
        {"2147483648", -2147483647 - 1, 10},
    };
    for (const auto& c : cases)
    {
        const char* cursor = c.text;
        EXPECT_EQ(ZNT_StringGetInt(&cursor, -99), c.value) << '"' << c.text << '"';
        EXPECT_EQ(cursor - c.text, c.stop) << '"' << c.text << '"';
    }
    const char* none = nullptr;
    EXPECT_EQ(ZNT_StringGetInt(&none, 5), 5);
    EXPECT_EQ(ZNT_StringGetInt(nullptr, 5), 5);
}

TEST(StrValue, ReadingACommaList)
{
    const char* text = " -12 ,5";
    const char* cursor = text;
    EXPECT_EQ(ZNT_StringGetInt(&cursor, 0), -12);
    EXPECT_STREQ(cursor, " ,5");
    EXPECT_TRUE(ZNT_StringSkipSymbol(&cursor, ','));
    EXPECT_STREQ(cursor, "5");
    EXPECT_EQ(ZNT_StringGetInt(&cursor, 0), 5);
    EXPECT_FALSE(ZNT_StringSkipSymbol(&cursor, ','));
    EXPECT_STREQ(cursor, "");

    const char* quoted = "\"7\", 8";
    cursor = quoted;
    EXPECT_EQ(ZNT_StringGetInt(&cursor, 0), 7);
    // The closing quote stays under the cursor and hides the comma behind it.
    EXPECT_STREQ(cursor, "\", 8");
    EXPECT_FALSE(ZNT_StringSkipSymbol(&cursor, ','));
    EXPECT_STREQ(cursor, "\", 8");

    const char* spaced = "  ;x";
    cursor = spaced;
    EXPECT_FALSE(ZNT_StringSkipSymbol(&cursor, ','));
    EXPECT_STREQ(cursor, ";x") << "white space stays skipped";
    const char* none = nullptr;
    EXPECT_FALSE(ZNT_StringSkipSymbol(&none, ','));
    EXPECT_FALSE(ZNT_StringSkipSymbol(nullptr, ','));
}

TEST(StrValue, DigitFields)
{
    // With width 2, 1234 is read as 000001234, so field 4 is 23. A width or k that names no whole
    // field returns the value unchanged.
    const struct
    {
        int width, value, k, field;
    } gets[] = {
        {3, 123456789, 2, 456},
        {2, 1234, 4, 23},
        {2, 1234, 3, 1},
        {4, 1234, 3, 1234},
        {1, 123456789, 9, 9},
        {9, 1234, 1, 1234},
        {0, 77, 1, 77},
        {10, 77, 1, 77},
        {3, 77, 0, 77},
        {3, 77, 4, 77},
        {3, 1234567890, 1, 0},
    };
    for (const auto& c : gets)
        EXPECT_EQ(ZNT_StringGetValue(c.width, c.value, c.k), c.field) << c.width << ", " << c.value << ", " << c.k;

    // A field that is negative or too long for the width changes nothing.
    const struct
    {
        int width, value, k, field, result;
    } sets[] = {
        {3, 123456789, 2, 7, 123007789},
        {3, 5, 1, 999, 999000005},
        {3, 5, 1, 1000, 5},
        {3, 5, 1, -1, 5},
        {3, 5, 4, 1, 5},
        {0, 5, 1, 1, 5},
        {9, 5, 1, 999999999, 999999999},
        {2, 1234, 4, 0, 1004},
    };
    for (const auto& c : sets)
        EXPECT_EQ(ZNT_StringSetValue(c.width, c.value, c.k, c.field), c.result)
            << c.width << ", " << c.value << ", " << c.k << ", " << c.field;
}
