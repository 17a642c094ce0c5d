/*
 * Fixes the ids that the file-name hashes give to known texts, so that a change in the arithmetic
 * shows up at once. It also settles which differences between names count: letter case, separators
 * and a null text.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "FileNameId.h"

TEST(FileNameId, KnownIds)
{
    const struct
    {
        const char*   text;
        std::uint32_t id;
        // Equals the plain id of the lowered text: "A" gives 0xEDCBAFF7 here, the id of "a".
        std::uint32_t noCase;
        std::uint32_t fnv;
    } cases[] = {
        {"", 0x12345678, 0x12345678, 0x9328CBBD},
        {"a", 0xEDCBAFF7, 0xEDCBAFF7, 0xF6387F54},
        {"A", 0xEDCBADD7, 0xEDCBAFF7, 0xD63FA0B4},
        {"abc", 0xEDCD2E32, 0xEDCD2E32, 0x0873BF73},
        {"\xE0", 0x923454A3, 0x923454A3, 0x773F3747},
        {"\\settings\\a.txt", 0xD2003BDA, 0xD2003BDA, 0xCFC4E0E3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(g_FileName2Id(c.text), c.id) << '"' << c.text << '"';
        EXPECT_EQ(Name2ID(c.text), c.id) << '"' << c.text << '"';
        EXPECT_EQ(g_FileName2IdNoCase(c.text), c.noCase) << '"' << c.text << '"';
        EXPECT_EQ(g_FileName2Id_FNV(c.text), c.fnv) << '"' << c.text << '"';
    }
}

TEST(FileNameId, CaseCountsOnlyInThePlainForm)
{
    EXPECT_NE(g_FileName2Id("\\Settings\\A.txt"), g_FileName2Id("\\settings\\a.txt"));
    EXPECT_EQ(g_FileName2IdNoCase("\\Settings\\A.TXT"), g_FileName2Id("\\settings\\a.txt"));
    // Only A-Z fold: a TCVN3 capital keeps its own id.
    EXPECT_NE(g_FileName2IdNoCase("\xC0"), g_FileName2IdNoCase("\xE0"));
    // The two separators hash as different bytes, so callers must agree on one before comparing
    // ids.
    EXPECT_NE(g_FileName2Id("settings/a.txt"), g_FileName2Id("settings\\a.txt"));
}

TEST(FileNameId, NullTextIsTheEmptyText)
{
    EXPECT_EQ(g_FileName2Id(nullptr), 0x12345678u);
    EXPECT_EQ(g_FileName2IdNoCase(nullptr), 0x12345678u);
    EXPECT_EQ(g_FileName2Id_FNV(nullptr), g_FileName2Id_FNV(""));
}
