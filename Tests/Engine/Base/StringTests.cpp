/*
 * Checks the string functions on small buffers, mostly through tables of cases: copying and
 * appending within a limit, comparing, changing case and replacing in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StringFunctions.h"

TEST(StrBase, CopyAndAppendWithLimits)
{
    char buffer[16];
    memset(buffer, '#', sizeof(buffer));
    // The limit includes the terminator: 0 writes nothing, 1 writes only the terminator, and 4
    // keeps three characters. Appending follows the same rule, so a limit of 3 adds "xy".
    g_StrCpyLen(buffer, "abcdef", 0);
    EXPECT_EQ(buffer[0], '#');
    g_StrCpyLen(buffer, "abcdef", 1);
    EXPECT_STREQ(buffer, "");
    g_StrCpyLen(buffer, "abcdef", 4);
    EXPECT_STREQ(buffer, "abc");
    g_StrCatLen(buffer, "xyz", 3);
    EXPECT_STREQ(buffer, "abcxy");
    g_StrCatLen(buffer, "q", 0);
    EXPECT_STREQ(buffer, "abcxy");
    g_StrCat(buffer, "!");
    EXPECT_EQ(g_StrLen(buffer), 6);
    EXPECT_EQ(g_StrEnd(buffer), buffer + 6);
}

TEST(StrBase, CompareIsEqualityNotOrder)
{
    const struct
    {
        const char* a;
        const char* b;
        int n;
        int equal;
        // The limited comparison also stops at the end of the shorter string, so "ab" equals "abc"
        // within 5 characters though the full comparison says no.
        int equalLen;
    } cases[] = {
        {"abc", "abd", 5, 0, 0},
        {"abc", "abc", 5, 1, 1},
        {"ab", "abc", 5, 0, 1},
        {"abc", "ab", 5, 0, 1},
        {"abx", "aby", 2, 0, 1},
        {"", "", 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(g_StrCmp(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(g_StrCmpLen(c.a, c.b, c.n), c.equalLen) << c.a << " / " << c.b << " / " << c.n;
    }
}

TEST(StrBase, CaseChangesOnlyAscii)
{
    char text[] = "AbZ\xC0\xE0-z";
    g_StrLower(text);
    EXPECT_STREQ(text, "abz\xC0\xE0-z");
    g_StrUpper(text);
    EXPECT_STREQ(text, "ABZ\xC0\xE0-Z");
}

TEST(StrBase, ReplaceFirstOccurrenceInPlace)
{
    const struct
    {
        const char* text;
        const char* find;
        const char* replace;
        const char* result;
    } cases[] = {
        {"xaby", "ab", "Q", "xQy"},
        {"abc", "c", "de", "abde"},
        {"abc", "zz", "Q", "abc"},
        {"abab", "ab", "", "ab"},
    };
    for (const auto& c : cases)
    {
        // The text can grow, as "abc" does to "abde", so the buffer must have room beyond the
        // original text.
        char buffer[32];
        strcpy(buffer, c.text);
        g_StrRep(buffer, c.find, c.replace);
        EXPECT_STREQ(buffer, c.result) << c.text;
    }
}
