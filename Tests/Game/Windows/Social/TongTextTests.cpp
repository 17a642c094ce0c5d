/*
 * Checks the guild text helpers: the name hash, amounts and times in words, page numbers, and
 * settings packed as decimal digits. The hash is held against constants and against HandHash(), a
 * second implementation kept here. Expected texts are written in UTF-8 and go through Tcvn3(),
 * since the helpers return TCVN3 bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Social/TongText.h"
#include "TextBytes.h"

using tq::Tcvn3;

namespace
{
// The hash worked by hand: h = ((h + c * i) mod 0x8000000B) * -17 over the signed bytes.
std::uint32_t HandHash(const std::string& name)
{
    std::uint32_t h = 0;
    // 0xFFFFFFEF is -17 in 32 unsigned bits, and sum and product both wrap at 2^32. The weight i +
    // 1 makes the order of the letters count, and the cast fixes the sign whatever the compiler's
    // plain char is.
    for (size_t i = 0; i < name.size(); ++i)
        h = ((h + std::uint32_t(int(static_cast<signed char>(name[i])) * int(i + 1))) % 0x8000000Bu) * 0xFFFFFFEFu;
    return h ^ 0x12345678u;
}

TEST(TongText, TheNameHashTakesTheBytesSigned)
{
    EXPECT_EQ(0x12345678u, g_TongNameHash(""));
    // "A": (0 + 65) * -17 = 0xFFFFFBAF.
    EXPECT_EQ(0xFFFFFBAFu ^ 0x12345678u, g_TongNameHash("A"));
    // "AB": (0xFFFFFBAF + 132) mod 0x8000000B = 0x7FFFFC28, times -17 = 0x80004158 (mod 2^32).
    EXPECT_EQ(0x80004158u ^ 0x12345678u, g_TongNameHash("AB"));
    // A TCVN3 byte above 0x7F counts negative: 0xA7 is -89, 0xFFFFFFA7 mod 0x8000000B = 0x7FFFFF9C,
    // times -17 = 0x800006A4.
    EXPECT_EQ(0x800006A4u ^ 0x12345678u, g_TongNameHash("\xA7"));
    for (const char* pszName : {"Hero", "Mai", "Bang Demo"})
        EXPECT_EQ(HandHash(pszName), g_TongNameHash(pszName)) << pszName;
    EXPECT_EQ(HandHash(Tcvn3(u8"Lão Đại")), g_TongNameHash(Tcvn3(u8"Lão Đại").c_str()));
}

TEST(TongText, NumbersAndTimesInWords)
{
    EXPECT_EQ(Tcvn3(u8"2.500 vạn"), g_TongTreasuryText(25000000));
    EXPECT_EQ(Tcvn3(u8"0 vạn"), g_TongTreasuryText(0));
    // One vạn is 10000 and the rest is cut off, not rounded: 9999999 gives 999.
    EXPECT_EQ(Tcvn3(u8"999 vạn"), g_TongTreasuryText(9999999));
    EXPECT_EQ(Tcvn3(u8"1.234.567 điểm"), g_TongEfficiencyText(1234567));
    struct Case
    {
        int nSeconds;
        const char* pszText;
    };
    // Each unit drops its remainder: 3599 s are 59 whole minutes, and 90000 s are 25 hours, read
    // as 1d. A negative span reads as 0s.
    for (const Case& c : {Case{-5, u8"0s trước"}, Case{59, u8"59s trước"}, Case{60, u8"1m trước"},
                          Case{3599, u8"59m trước"}, Case{7200, u8"2h trước"}, Case{86399, u8"23h trước"},
                          Case{90000, u8"1d trước"}})
        EXPECT_EQ(Tcvn3(c.pszText), g_TongOfflineText(c.nSeconds)) << c.nSeconds;
    // Pages count from 0 and a full page opens no further one: 10 entries fill pages 0 and 1, the
    // eleventh opens page 2. No entries still give page 0.
    EXPECT_EQ(1, g_TongLastPage(10, 5));
    EXPECT_EQ(2, g_TongLastPage(11, 5));
    EXPECT_EQ(0, g_TongLastPage(0, 5));
    EXPECT_EQ(0, g_TongLastPage(5, 5));
}

TEST(TongText, TheSettingChoicesAreDigitsOneToFive)
{
    const int nSettings = g_TongSetChoice(0, 4, 1);
    EXPECT_EQ(10000, nSettings) << "Kim Long: digit 5 of 000010000";
    EXPECT_EQ(1, g_TongChoiceOf(nSettings, 4));
    EXPECT_EQ(Tcvn3(u8"Kim Long      "), g_TongChoiceText(4, g_TongChoiceOf(nSettings, 4)));
    // Setting n has the weight 10^(8 - n): choice 3 of setting 0 adds 300000000 and choice 1 of
    // setting 2 adds 1000000 to the 10000.
    EXPECT_EQ(301010000, g_TongSetChoice(g_TongSetChoice(nSettings, 0, 3), 2, 1));
    EXPECT_EQ(3, g_TongChoiceOf(301010000, 0));
    EXPECT_EQ((std::vector<int>{4, 10, 10, 10, 6, 0}),
              (std::vector<int>{g_TongChoiceCount(0), g_TongChoiceCount(1), g_TongChoiceCount(2), g_TongChoiceCount(3),
                                g_TongChoiceCount(4), g_TongChoiceCount(5)}));
    EXPECT_EQ(Tcvn3(u8"Vận Tiêu      "), g_TongChoiceText(3, 9));
    // Choices count from 0, so with 6 of them the last is 5, and 6 gives an empty text.
    EXPECT_STREQ("", g_TongChoiceText(4, 6));
}
}
