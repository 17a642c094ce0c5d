/*
 * Exercises KTabFile, a table read from tab-separated text and asked for cells by number, by
 * heading and first-cell name, or by column letters. Each test writes its text to a scratch file,
 * loads it and compares what the lookups return and what they store. A successful load replaces
 * the previous table, so cases can follow one another without a Clear, while a failed load leaves
 * the old table in place. Rows and columns count from 1, and a lookup without a value hands back
 * the caller's default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KTabFile.h"
#include "TestSupport.h"

namespace
{
class TabText : public ::testing::Test
{
protected:
    int Load(const std::string& text)
    {
        tq::WriteWholeFile(Path(), text);
        return m_Tab.Load(Path().c_str());
    }
    std::string Path() const { return m_Dir.File("table.txt"); }
    // GetString gives 0 for an empty cell as well as for one outside the table, so both come back
    // as the marker.
    std::string Cell(int row, int column)
    {
        char out[256];
        return m_Tab.GetString(row, column, "<default>", out, sizeof(out)) ? out : "<default>";
    }

    tq::ScratchDir m_Dir;
    KTabFile m_Tab;
};
}

TEST_F(TabText, LinesAndColumnsAreCounted)
{
    // The width comes from the first line alone, and a trailing tab there adds a column, so
    // "a\tb\t\n" is 3 wide. An empty first line still counts as one column, while empty text gives
    // 0 by 0. A line end after the last row adds no row.
    const struct
    {
        const char* text;
        int width, height;
    } cases[] = {
        {"Id\tName\r\n1\tAxe\r\n2\tBow", 2, 3},
        {"Id\tName\r\n1\tAxe\r\n2\tBow\r\n", 2, 3},
        {"a\nb\r\nc\rd", 1, 4},
        {"a\n\nb\n", 1, 3},
        {"a\tb\t\n", 3, 1},
        {"\n", 1, 1},
        {"\r\n\r\n", 1, 2},
        {"x", 1, 1},
        {"", 0, 0},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(Load(c.text), 1) << c.text;
        EXPECT_EQ(m_Tab.GetWidth(), c.width) << c.text;
        EXPECT_EQ(m_Tab.GetHeight(), c.height) << c.text;
    }
}

TEST_F(TabText, CellsByNumber)
{
    // Five rows ended by LF, CRLF and CR, some shorter and some longer than the first line, so
    // each row's own cells must be found without running into the next row.
    ASSERT_EQ(Load("Id\tName\tKind\t\n5\n1\tAxe\tSharp\tExtra\tMore\r\n\t\tlast\r2\tBow"), 1);
    EXPECT_EQ(m_Tab.GetWidth(), 4) << "a first line that ends with a tab adds an empty-headed column";
    // Column 4 has an empty heading, so row 1 gives the default there, yet Extra in row 3 is still
    // found because the width reaches it.
    const struct
    {
        int row, column;
        const char* expected;
    } cases[] = {
        {1, 1, "Id"}, {1, 4, "<default>"}, {2, 1, "5"}, {2, 2, "<default>"}, {2, 3, "<default>"},
        {3, 3, "Sharp"}, {3, 4, "Extra"}, {4, 1, "<default>"}, {4, 3, "last"}, {5, 2, "Bow"},
        {5, 3, "<default>"}, {0, 1, "<default>"}, {6, 1, "<default>"}, {1, 0, "<default>"}, {1, 5, "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.column), c.expected) << "row " << c.row << " column " << c.column;
}

TEST_F(TabText, MissingCellsGiveTheDefault)
{
    ASSERT_EQ(Load("A\tB\tC\n5\n6\t2.5\tx"), 1);
    int value = 0;
    // Row 2 holds just the 5, so column 2 is missing, and row 9 doesn't exist. The result is the
    // same as for a real cell, and the stored value alone shows the default.
    EXPECT_EQ(m_Tab.GetInteger(2, 2, 7, &value), 1) << "by numbers the result is always 1";
    EXPECT_EQ(value, 7);
    EXPECT_EQ(m_Tab.GetInteger(9, 9, 8, &value), 1);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(m_Tab.GetInteger(2, "B", 7, &value, 1), 0) << "by name the default gives 0";
    EXPECT_EQ(m_Tab.GetInteger(3, "A", 7, &value, 1), 1);
    EXPECT_EQ(value, 6);
    char out[8] = "";
    // The default is copied into the buffer even though the result is 0.
    EXPECT_EQ(m_Tab.GetString(2, 2, "dflt", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "dflt");

    float f = 0;
    EXPECT_EQ(m_Tab.GetFloat(3, 2, 1.0f, &f), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
    // GetFloat by numbers does give 0 for a missing cell, unlike GetInteger above.
    EXPECT_EQ(m_Tab.GetFloat(2, 3, 1.0f, &f), 0);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_EQ(m_Tab.GetFloat(3, "B", 0.0f, &f, 1), 1);
    EXPECT_EQ(m_Tab.GetFloat("6", "B", 0.0f, &f), 1);
    EXPECT_EQ(m_Tab.GetFloat("7", "B", 3.0f, &f), 0);
    EXPECT_FLOAT_EQ(f, 3.0f);
}

TEST_F(TabText, NamesMatchTheStartOfACell)
{
    ASSERT_EQ(Load("Id\tNameEx\tName\tLevel\n1\tAxe\tA\t10\n2\tBow\tB\t20\n22\tSword\tS\t30"), 1);
    // Rows match by the start of the cell too, and the first match from the top wins: "2" finds
    // row 3, ahead of 22 in row 4.
    EXPECT_EQ(m_Tab.FindRow("2"), 3);
    EXPECT_EQ(m_Tab.FindRow("22"), 4);
    EXPECT_EQ(m_Tab.FindRow("3"), -1);
    EXPECT_EQ(m_Tab.FindColumn("Name"), 2) << "'NameEx' comes first and begins with 'Name'";
    EXPECT_EQ(m_Tab.FindColumn("Na"), 2);
    EXPECT_EQ(m_Tab.FindColumn("Lev"), 4);
    EXPECT_EQ(m_Tab.FindColumn("Levels"), -1) << "a cell shorter than the name does not match";
    EXPECT_EQ(m_Tab.FindColumn(nullptr), -1);

    char out[16];
    EXPECT_EQ(m_Tab.GetString("22", "Level", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "30");
    EXPECT_EQ(m_Tab.GetString(3, "Level", "", out, sizeof(out), 1), 1);
    EXPECT_STREQ(out, "20");
    int value = 0;
    EXPECT_EQ(m_Tab.GetInteger("2", "Level", 0, &value), 1);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(m_Tab.GetInteger("9", "Level", -1, &value), 0);
    EXPECT_EQ(value, -1);
}

TEST_F(TabText, ColumnLetters)
{
    // Each cell of row 2 holds its own column number, so the value read shows which column the
    // letters chose.
    std::string header, row;
    for (int c = 0; c < 60; ++c)
    {
        header += (c ? "\t" : "") + std::string("h") + std::to_string(c + 1);
        row += (c ? "\t" : "") + std::to_string(c + 1);
    }
    ASSERT_EQ(Load(header + "\n" + row), 1);
    // Letters count in base 26 with A as 1: AZ is 26 + 26 = 52 and BA is 2 * 26 + 1 = 53. Case
    // makes no difference, and a third letter is ignored, so BAX is the same as BA.
    const struct
    {
        const char* letters;
        int column;
    } cases[] = {{"A", 1}, {"Z", 26}, {"AA", 27}, {"AZ", 52}, {"BA", 53}, {"ba", 53}, {"BAX", 53}, {"b", 2}};
    for (const auto& c : cases)
    {
        int value = 0;
        EXPECT_EQ(m_Tab.GetInteger(2, c.letters, 0, &value, 0), 1) << c.letters;
        EXPECT_EQ(value, c.column) << c.letters;
    }
    // A1 is refused as a whole rather than read as column A.
    for (const char* bad : {"", "1", "A1", "?"})
    {
        int value = 0;
        EXPECT_EQ(m_Tab.GetInteger(2, bad, -5, &value, 0), 0) << bad;
        EXPECT_EQ(value, -5) << bad;
    }

    // Col2Str counts from 0, unlike the lookups: 26 is AA, and 26 + 25 * 26 + 25 = 701 is ZZ, the
    // last that two letters can name. Indexes outside 0 to 701 give an empty string.
    const struct
    {
        int index;
        const char* letters;
    } names[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, ""}, {-1, ""}};
    for (const auto& n : names)
    {
        // Two letters and the terminator fill this exactly.
        char out[3] = "?";
        KTabFile::Col2Str(n.index, out);
        EXPECT_STREQ(out, n.letters) << n.index;
    }
}

TEST_F(TabText, StringsAreCutToTheBuffer)
{
    const std::string longCell(200000, 'w');
    ASSERT_EQ(Load("abcdef\t" + longCell + "\tz"), 1);
    char out[4];
    // Four bytes hold three characters and the terminator; a cut string still counts as found.
    EXPECT_EQ(m_Tab.GetString(1, 1, "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "abc");
    std::vector<char> big(longCell.size() + 1);
    EXPECT_EQ(m_Tab.GetString(1, 2, "", big.data(), static_cast<int>(big.size())), 1);
    EXPECT_EQ(std::string(big.data()), longCell);
    EXPECT_EQ(Cell(1, 3), "z");
    int value = 0;
    // The cell exists but starts with no digit, so the number is 0 and not the default 3.
    EXPECT_EQ(m_Tab.GetInteger(1, 2, 3, &value), 1);
    EXPECT_EQ(value, 0);
}

TEST_F(TabText, MissingFileKeepsTheTable)
{
    ASSERT_EQ(Load("a\tb"), 1);
    EXPECT_EQ(m_Tab.Load(m_Dir.File("missing.txt").c_str()), 0);
    EXPECT_EQ(m_Tab.Load(""), 0);
    EXPECT_EQ(m_Tab.GetWidth(), 2);
    EXPECT_EQ(Cell(1, 2), "b");
    EXPECT_EQ(KTabFile::IsTabExist(Path().c_str()), 1);
    EXPECT_EQ(KTabFile::IsTabExist(m_Dir.File("missing.txt").c_str()), 0);
    EXPECT_EQ(KTabFile::IsTabExist(""), 0);
    // The result is 0 even with a loaded table and a path that was written before.
    EXPECT_EQ(m_Tab.Save(Path().c_str()), 0);
    m_Tab.Clear();
    EXPECT_EQ(m_Tab.GetWidth() + m_Tab.GetHeight(), 0);
    EXPECT_EQ(Cell(1, 1), "<default>");
}

TEST_F(TabText, HundredThousandRows)
{
    // The heading takes row 1, so id n is in row n + 1.
    std::string text = "Id\tName\tValue\r\n";
    for (int i = 1; i <= 100000; ++i)
        text += std::to_string(i) + "\tn" + std::to_string(i) + "\t" + std::to_string(i * 3) + "\r\n";
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(m_Tab.GetHeight(), 100001);
    int value = 0;
    m_Tab.GetInteger(100001, 3, 0, &value);
    EXPECT_EQ(value, 300000);
    // Matching by the start of a cell is still exact here: shorter ids can't match, and an id that
    // continues 100000 or 77777 would be above the highest one.
    EXPECT_EQ(m_Tab.FindRow("100000"), 100001);
    EXPECT_EQ(m_Tab.GetInteger("77777", "Value", 0, &value), 1);
    EXPECT_EQ(value, 77777 * 3);
}
