/*
 * Checks the chat filter against rule files that the tests write into a scratch game folder, each
 * rule enciphered on its own, and against the rules of the generated game folder. CheckText
 * answers 1 for a text that may pass and 0 for one that is stopped. The rules are read by
 * Initialize, so a test writes its file first and calls Uninitialize before it loads another.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "CChatFilter.h"
#include "EDOneTimePad.h"
#include "GameFolder.h"
#include "StartupError.h"
#include "ScratchGameFolder.h"

namespace
{
// Takes the line by value because the cipher works in place. Callers add the line ends afterwards,
// so these stay plain in the file.
std::string Enciphered(std::string line)
{
    EDOneTimePad_Encipher(reinterpret_cast<unsigned char*>(&line[0]), static_cast<int>(line.size()));
    return line;
}

// A scratch game folder with the rule file that a test writes into it.
class ChatFilterFolder : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        Error_SetCode(0);
        Error_SetSource("");
    }
    void TearDown() override
    {
        m_Filter.Uninitialize();
        ScratchGameFolder::TearDown();
    }
    void WriteRules(const std::string& bytes) { Write("settings\\chatsent.ini", bytes); }

    CChatFilter m_Filter;
};
}

TEST_F(ChatFilterFolder, ReadsTheRuleFileLineByLineDeciphered)
{
    for (const char* end : {"\r\n", "\n"})
    {
        // The rule with the open parenthesis must neither fail Initialize nor keep the rules after
        // it from working.
        WriteRules(Enciphered("- chat rules") + end + Enciphered("=abc") + end + end + Enciphered("=a(b") + end +
                   Enciphered("@+gm\\d") + end + Enciphered("+\\.com"));
        ASSERT_EQ(1, m_Filter.Initialize()) << "lines ending in " << (end[0] == '\r' ? "CR LF" : "LF");
        EXPECT_EQ(0, m_Filter.CheckText("xxabcxx"));
        EXPECT_EQ(1, m_Filter.CheckText("xxabxcx"));
        EXPECT_EQ(0, m_Filter.CheckText("I am GMd"));
        EXPECT_EQ(0, m_Filter.CheckText("visit a.com"));   // the last line ends without a line feed
        EXPECT_EQ(1, m_Filter.CheckText("- chat rules"));
        EXPECT_EQ(0, g_nErrorCode);
        EXPECT_STREQ("CChatFilter::Initialize()", g_szErrorSource);
        EXPECT_EQ(1, m_Filter.Uninitialize());
    }
}

TEST_F(ChatFilterFolder, WithoutARuleFileEveryTextPassesAndWithoutAFilterNoneDoes)
{
    EXPECT_EQ(0, m_Filter.CheckText("abc"));   // before Initialize
    ASSERT_EQ(1, m_Filter.Initialize());
    EXPECT_EQ(1, m_Filter.CheckText("abc"));
    EXPECT_EQ(1, m_Filter.Initialize());       // the filter stays
    m_Filter.Uninitialize();
    EXPECT_EQ(0, m_Filter.CheckText("abc"));
    EXPECT_EQ(1, m_Filter.Uninitialize());

    WriteRules("");
    ASSERT_EQ(1, m_Filter.Initialize());
    EXPECT_EQ(1, m_Filter.CheckText("abc"));
}

TEST_F(ChatFilterFolder, ADamagedRuleFileLosesOnlyItsBadLines)
{
    // Plain text (not enciphered), stray bytes and zero bytes.
    WriteRules(std::string("=abc\n\x01\x02\x03\n", 10) + std::string("\0\0\n", 3) + Enciphered("=xyz") + "\r\n\r\n");
    ASSERT_EQ(1, m_Filter.Initialize());
    EXPECT_EQ(0, m_Filter.CheckText("-xyz-"));
    EXPECT_EQ(1, m_Filter.CheckText("hello"));
}

class GeneratedChatFilter : public tq::GeneratedGameFolder
{
};

TEST_F(GeneratedChatFilter, TheGameFoldersRulesLoad)
{
    CChatFilter filter;
    ASSERT_EQ(1, filter.Initialize());
    EXPECT_EQ(1, filter.CheckText("xin chao"));
    EXPECT_EQ(0, filter.CheckText("vao WWW.example.vn choi"));
    filter.Uninitialize();
}
