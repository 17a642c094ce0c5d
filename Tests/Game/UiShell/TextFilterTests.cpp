#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CTextFilter.h"
#include "ITextFilter.h"

namespace
{
// A filter of its own for each test, released at the end.
class TextFilterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(S_OK, g_CreateTextFilter(&filter)); }
    void TearDown() override
    {
        if (filter)
            filter->Release();
    }

    ITextFilter* filter = nullptr;
};

struct RuleCase
{
    const char*              line;
    int                      added;      // AddRule's result
    std::vector<std::string> refused;    // texts the rule alone refuses
    std::vector<std::string> passed;     // texts it lets through
};
}

TEST_F(TextFilterTest, RuleLinesAndWhatTheyRefuse)
{
    const RuleCase cases[] = {
        {"", 1, {}, {"abc"}},
        {"-=abc", 1, {}, {"abc", "-=abc"}},            // a comment
        {"=", 1, {}, {"="}},                           // nothing after the form
        {"=\\", 0, {}, {"\\"}},                        // a backslash with nothing after it
        {"*abc", 0, {}, {"abc"}},                      // no form sign
        {"=a(b", 0, {}, {"a(b", "ab"}},                // does not compile
        {"=abc", 1, {"xxabcxx", "abc"}, {"xxabxcx", "xABCx"}},
        {"+a.*b", 1, {"xaxxbx"}, {"xbxxax"}},
        {"@=abc", 1, {"xABCx", "xaBcx"}, {"xabx"}},   // general, any case
        {"@=1x", 1, {"a1Xb", "1x"}, {"x1"}},          // keyed by 1, any case
        {"=\\abc", 1, {"zabc"}, {"zab"}},              // keyed by a, the pattern abc
        {"+\\.com", 1, {"site.com"}, {"sitexcom"}},    // keyed by the dot, an escaped dot
        {"=^abc", 1, {"abcd"}, {"xabc", "^abc"}},      // the start anchor: tried on the whole text
        {"=a*bc", 1, {"aabc", "xabc"}, {"xbc", "xb"}}, // tried only from its first byte on
        {"=(ab|cd)x", 1, {"(-cdx-"}, {"-cdx-", "(a-bx"}},   // keyed by the parenthesis
        {"=[xy]z", 1, {"[-yz"}, {"-yz"}},              // keyed by the bracket
        {"=\\^abc", 1, {"x^abc"}, {"abc"}},           // an escaped caret is a key like any other
        {"@+[a-c]q", 1, {"BQ"}, {"dq"}},               // a set without regard to case folds too
    };
    for (const RuleCase& c : cases)
    {
        filter->ClearRules();
        EXPECT_EQ(c.added, filter->AddRule(c.line)) << c.line;
        for (const std::string& text : c.refused)
            EXPECT_EQ(0, filter->IsTextPass(text.c_str())) << c.line << " should refuse " << text;
        for (const std::string& text : c.passed)
            EXPECT_EQ(1, filter->IsTextPass(text.c_str())) << c.line << " should pass " << text;
    }
    // A rejected line leaves the rules before it in place.
    filter->ClearRules();
    EXPECT_EQ(1, filter->AddRule("=abc"));
    EXPECT_EQ(0, filter->AddRule("=a(b"));
    EXPECT_EQ(1, filter->AddRule("+x.y"));
    EXPECT_EQ(0, filter->IsTextPass("abc"));
    EXPECT_EQ(0, filter->IsTextPass("x-y"));
}

TEST_F(TextFilterTest, WithoutRulesEveryTextPasses)
{
    for (const char* text : {"abc", "\xB5\xB8", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(1, filter->IsTextPass(text));
    filter->AddRule("=a");
    EXPECT_EQ(1, filter->IsTextPass(nullptr));
    EXPECT_EQ(1, filter->IsTextPass(""));
    EXPECT_EQ(1, filter->ClearRules());
    EXPECT_EQ(1, filter->IsTextPass("a"));
}

TEST_F(TextFilterTest, TheSecondByteOfADoubleByteCharacterIsNoKey)
{
    ASSERT_EQ(1, filter->AddRule("=\xB5x"));
    EXPECT_EQ(1, filter->IsTextPass("\xC8\xB5x"));     // 0xB5 only as the second of a pair
    EXPECT_EQ(0, filter->IsTextPass("a\xB5x"));
    EXPECT_EQ(0, filter->IsTextPass("\xC8\xB5\xB5x")); // the pair, then 0xB5 as a lead byte
}

TEST_F(TextFilterTest, KeyedAndGeneralRulesWorkInEitherOrder)
{
    // More general rules than keyed ones, then the other way round: the groups swap their order.
    const char* general[] = {"+g1", "+g2", "+g3"};
    const char* keyed[]   = {"=k1", "=k2", "=k3", "=k4", "=k5"};
    for (const char* line : general)
        filter->AddRule(line);
    filter->AddRule("=k1");
    EXPECT_EQ(0, filter->IsTextPass("-k1-"));
    EXPECT_EQ(0, filter->IsTextPass("-g3-"));
    for (const char* line : keyed)
        filter->AddRule(line);
    EXPECT_EQ(0, filter->IsTextPass("-k5-"));
    EXPECT_EQ(0, filter->IsTextPass("-g2-"));
    EXPECT_EQ(1, filter->IsTextPass("-k6-g4-"));
}

TEST_F(TextFilterTest, AMatchThatCannotBeDecidedRefusesTheText)
{
    ASSERT_EQ(1, filter->AddRule("+x(a|a)*y"));
    EXPECT_EQ(1, filter->IsTextPass("xaaaaz"));
    EXPECT_EQ(0, filter->IsTextPass("xaaaay"));
    EXPECT_EQ(0, filter->IsTextPass(("x" + std::string(1022, 'a') + "z").c_str()));
}

TEST(TextFilterObject, CountsItsReferencesAndAnswersNoQueries)
{
    EXPECT_EQ(E_INVALIDARG, g_CreateTextFilter(nullptr));
    ITextFilter* filter = nullptr;
    ASSERT_EQ(S_OK, g_CreateTextFilter(&filter));
    void* other = nullptr;
    EXPECT_EQ(E_NOTIMPL, filter->QueryInterface(IID_IUnknown, &other));
    EXPECT_EQ(2u, filter->AddRef());
    EXPECT_EQ(1u, filter->Release());
    filter->AddRule("=abc");
    EXPECT_EQ(0u, filter->Release());
}
