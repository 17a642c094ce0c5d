/*
 * Checks pattern compiling and matching through CRegPattern, with tables of patterns, texts and
 * expected results. The constructor compiles and keeps any error in the object instead of
 * throwing, and each Match sets the error code anew. A false result therefore has two meanings, a
 * plain miss with code 0 or a failure with another code, and the tests check the code to tell them
 * apart. Copies and limits on the work of one match are covered at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "CRegErrorHandler.h"
#include "CRegPattern.h"

namespace
{
struct MatchCase
{
    const char* pattern;
    bool        noCase;
    const char* text;
    bool        matches;
};

struct ErrorCase
{
    std::string pattern;
    int         error;
    const char* text;
};
}

TEST(RegPattern, MatchesWhatItsPatternSays)
{
    // Some rows turn on details of the syntax. A ] directly after the [ and a - directly before
    // the ] are plain members of the set. "(a|ab)c" on "abc" needs backtracking: the branch a
    // matches first, c then fails on b, and only the branch ab lets c match.
    const MatchCase cases[] = {
        {"ab*c", false, "ac", true},
        {"ab*c", false, "abc", true},
        {"ab*c", false, "xabbbcx", true},
        {"ab+c", false, "ac", false},
        {"ab+c", false, "abbc", true},
        {"ab?c", false, "ac", true},
        {"ab?c", false, "abbc", false},
        {"(ab)*c", false, "c", true},
        {"(ab)*c", false, "xababc", true},
        {"(ab)+c", false, "xc", false},
        {"(ab)+c", false, "abababc", true},
        {"(ab)?c", false, "abc", true},
        {"a|b", false, "xxb", true},
        {"a|b", false, "xxc", false},
        {"^b", false, "ab", false},
        {"^b", false, "ba", true},
        {"b$", false, "ab", true},
        {"b$", false, "ba", false},
        {"[a-c]", false, "b", true},
        {"[a-c]", false, "d", false},
        {"[]x]", false, "]", true},
        {"[]x]", false, "y", false},
        {"[a-]", false, "-", true},
        {"[^abc]", false, "abc", false},
        {"[^abc]", false, "abcd", true},
        {"[^a]", false, "", false},   // never the terminating zero
        {"a\\.b", false, "a.b", true},
        {"a\\.b", false, "axb", false},
        {"a.b", false, "axb", true},
        {"\\<cat\\>", false, "cat", true},
        {"\\<cat\\>", false, "a cat b", true},
        {"\\<cat\\>", false, "concat", false},
        {"\\<cat\\>", false, "cats", false},
        {"abc", true, "ABC", true},
        {"abc", true, "xaBcx", true},
        {"abc", false, "ABC", false},
        {"[abc]", true, "B", true},       // sets hold both cases of their letters
        {"[a-c]x", true, "BX", true},
        {"[^abc]", true, "B", false},
        {"\\a", true, "A", true},         // an escaped letter is a letter in either case
        {"x\\[", true, "X[", true},
        {"", false, "", true},
        {"", false, "anything", true},
        {"a*bcd", false, "xxbcdx", true}, // the required substring is there
        {"a*bcd", false, "bcx", false},
        {"abc", false, "xabxabc", true},  // a later occurrence of the first byte
        {"^abc", false, "abcx", true},
        {"^abc", false, "xabc", false},
        {"[\xA1-\xFE]", false, "a\xB5", true},
        {"[\xA1-\xFE]", false, "abc", false},
        {"a\nb", false, "a\nb", true},
        {"x(a|b)*y", false, "xababbay", true},
        {"x(a|b)*y", false, "xabcy", false},
        {"(a|ab)c", false, "abc", true},
        {"a.*b.*c", false, "a-b-c", true},
    };
    for (const MatchCase& c : cases)
    {
        CRegPattern pattern(c.pattern, c.noCase);
        ASSERT_TRUE(pattern.IsCompiled()) << c.pattern << ": " << pattern.GetErrorText();
        EXPECT_EQ(c.matches, pattern.Match(c.text)) << c.pattern << (c.noCase ? " (any case)" : "") << " on " << c.text;
        // Holds for the rows that do not match as well: a miss is not an error.
        EXPECT_EQ(0, pattern.GetErrorCode()) << c.pattern;
    }
}

TEST(RegPattern, RefusesBrokenPatternsWithTheirErrors)
{
    // The repeat rows are refused because an operand that can match nothing, such as (a*), would
    // let the loop turn without moving on. In the signed comparison \xC0 is -64 and a is 97, so
    // that range runs backwards, while \xA1 to \xFE is -95 to -2 and stays valid.
    const ErrorCase cases[] = {
        {"(a*)*", REG_EMPTY_OPERAND, "*+ operand could be empty"},
        {"(^)+", REG_EMPTY_OPERAND, "*+ operand could be empty"},
        {"a**", REG_NESTED_REPEAT, "nested *?+"},
        {"a+?", REG_NESTED_REPEAT, "nested *?+"},
        {"*a", REG_FOLLOWS_NOTHING, "?+* follows nothing"},
        {"a|+", REG_FOLLOWS_NOTHING, "?+* follows nothing"},
        {"[c-a]", REG_BAD_RANGE, "invalid [] range"},
        {"[a-\xC0]", REG_BAD_RANGE, "invalid [] range"},   // the ends compare as signed bytes
        {"[abc", REG_UNMATCHED_SET, "unmatched []"},
        {"ab\\", REG_TRAILING_BACKSLASH, "trailing \\"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", REG_TOO_MANY_GROUPS, "too many ()"},
        {"(ab", REG_UNTERMINATED_GROUP, "unterminated ()"},
        {"ab)", REG_UNMATCHED_GROUP, "unmatched ()"},
        {std::string(32800, 'a'), REG_TOO_BIG, "regexp too big"},
    };
    for (const ErrorCase& c : cases)
    {
        CRegPattern pattern(c.pattern.c_str(), false);
        EXPECT_FALSE(pattern.IsCompiled()) << c.pattern.substr(0, 40);
        EXPECT_EQ(c.error, pattern.GetErrorCode()) << c.pattern.substr(0, 40);
        EXPECT_STREQ(c.text, pattern.GetErrorText()) << c.pattern.substr(0, 40);
        // Matching without a program replaces the compile error with REG_NULL_REGEXP, so the code
        // and the text have to be read before this call.
        EXPECT_FALSE(pattern.Match("aaa"));
        EXPECT_EQ(REG_NULL_REGEXP, pattern.GetErrorCode());
    }
    // Nine groups are allowed, and the largest program still compiles.
    EXPECT_TRUE(CRegPattern("(a)(b)(c)(d)(e)(f)(g)(h)(i)", false).IsCompiled());
    EXPECT_TRUE(CRegPattern(std::string(32755, 'a').c_str(), false).IsCompiled());
    CRegPattern none(nullptr, false);
    EXPECT_EQ(REG_NULL_PATTERN, none.GetErrorCode());
    EXPECT_STREQ("NULL argument to regcomp", none.GetErrorText());
    EXPECT_STREQ("Unknown error", CRegErrorHandler::ErrorText(23));
}

TEST(RegPattern, ANullTextIsAnErrorNotAMiss)
{
    CRegPattern pattern("a", false);
    EXPECT_FALSE(pattern.Match(nullptr));
    EXPECT_EQ(REG_NULL_TEXT, pattern.GetErrorCode());
    EXPECT_TRUE(pattern.Match("a"));
    EXPECT_EQ(0, pattern.GetErrorCode());
}

TEST(RegPattern, CopiesShareTheProgramAndMatchOnTheirOwn)
{
    // Created on the heap so that it can be deleted while the copies are still in use. The
    // assigned object was compiled from "z", which does not occur in "-xbbay-", so its match below
    // proves that it took over the other program.
    auto* original = new CRegPattern("x(a|b)+y", false);
    CRegPattern copy(*original);
    CRegPattern assigned("z", false);
    assigned = copy;
    EXPECT_TRUE(copy.Match("xaby"));
    EXPECT_FALSE(original->Match("xy"));
    delete original;   // the copies keep the program alive
    EXPECT_TRUE(assigned.Match("-xbbay-"));
    EXPECT_FALSE(copy.Match("xcy"));
}

TEST(RegPattern, APathologicalPatternStopsAtItsBounds)
{
    // A 1024-byte text on which exponential or polynomial backtracking, or a loop that nests
    // several walks per byte, would run for long or overflow the stack: each gives up with its
    // error instead.
    const std::string text = "x" + std::string(1022, 'a') + "z";
    // The text holds no y, so none of these patterns can match, and proving that would mean trying
    // every way to split the 1022 letters a.
    for (const char* hostile : {"x(a|a)*y", "x(a|aa)*y", "xa*a*a*a*a*a*a*a*y", "x((a|a)(a|a))*y", "x(((a)))*y"})
    {
        CRegPattern pattern(hostile, false);
        ASSERT_TRUE(pattern.IsCompiled()) << hostile;
        EXPECT_FALSE(pattern.Match(text.c_str())) << hostile;
        // The code separates giving up from a miss, since Match returns false for both.
        EXPECT_EQ(REG_TOO_COMPLEX, pattern.GetErrorCode()) << hostile;
        EXPECT_STREQ("match too complex", pattern.GetErrorText()) << hostile;
        // The bounds are per match: a short text is decided as before.
        EXPECT_TRUE(pattern.Match("xaaaay")) << hostile;
        EXPECT_EQ(0, pattern.GetErrorCode()) << hostile;
    }
}

TEST(RegPattern, LoopsOverAWholeLongTextStayWithinTheBounds)
{
    // A chat line of 1024 bytes walked by a group loop, one nested walk per few bytes.
    std::string text;
    while (text.size() < 1023)
        text += "ab";
    // The loop above stops at 1024 characters; cutting one and adding the c gives 1023 letters and
    // the end mark. With ^ and $ in the pattern, the group loop has to walk all 1023 in a single
    // attempt.
    text.resize(1023);
    text += "c";
    CRegPattern loop("^(a|b)*c$", false);
    EXPECT_TRUE(loop.Match(text.c_str()));
    EXPECT_EQ(0, loop.GetErrorCode());
}
