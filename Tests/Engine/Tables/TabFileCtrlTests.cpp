/*
 * Exercises KTabFileCtrl, an editable table of tab-separated text, through real files in a scratch
 * directory. Most tests load text or write cells, change rows and columns, then save the table and
 * compare the bytes that come back, so reading, editing and writing are checked together. A load
 * adds its rows below those already present, so a test that reuses the table must clear it first.
 * The write hook that makes a save fail is global and outlives a single table, which is why the
 * fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KFile.h"
#include "KPakTool.h"
#include "KTabFileCtrl.h"
#include "TestSupport.h"
#include "WriteFileViaTemp.h"

namespace
{
class TabCtrl : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early; a hook left in place would make later saves fail
    // too.
    void TearDown() override { g_SetWriteFileViaTempHook(nullptr); }
    // Reuses one file name for each call but leaves m_Tab as it is, so the rows of a second call
    // end up below those of the first.
    int Load(const std::string& text)
    {
        tq::WriteWholeFile(Path(), text);
        return m_Tab.Load(Path().c_str());
    }
    // Saves under a name of its own, so the file that Load wrote stays unchanged. The check is an
    // EXPECT because ASSERT macros can't be used in a function that returns a value.
    std::string Saved()
    {
        const std::string path = m_Dir.File("saved.txt");
        EXPECT_EQ(m_Tab.Save(path.c_str()), 1);
        return tq::ReadWholeFile(path);
    }
    std::string Path() const { return m_Dir.File("table.txt"); }
    // Turns a 0 from GetString into a marker, which tells a missing cell from one that exists but
    // is empty. The buffer has room for 63 characters and the terminator.
    std::string Cell(int row, int column)
    {
        char out[64];
        return m_Tab.GetString(row, column, "<default>", out, sizeof(out)) ? out : "<default>";
    }

    tq::ScratchDir m_Dir;
    KTabFileCtrl m_Tab;
};

// Returns 0 whatever length is asked for, which Save must report as a failure.
unsigned long NoWrite(KFile*, const void*, unsigned long)
{
    return 0;
}
}

TEST_F(TabCtrl, WritingACellAddsRowsAndCells)
{
    // Creates rows 1 to 3 in the empty table, but cells only in row 3, up to column 4.
    EXPECT_EQ(m_Tab.WriteString(3, 4, "x"), 1);
    EXPECT_EQ(m_Tab.GetHeight(), 3);
    EXPECT_EQ(m_Tab.GetWidth(), 0) << "row 1 has no cells";
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_EQ(Cell(3, 4), "x");
    EXPECT_EQ(Cell(3, 5), "<default>");
    EXPECT_EQ(Cell(1, 1), "<default>");
    // Rows 1 and 2 come out as bare line ends; the three tabs separate the empty cells 1 to 3 from
    // x.
    EXPECT_EQ(Saved(), "\r\n\r\n\t\t\tx\r\n");

    // Rows and columns count from 1, so 0 is refused for either. The final 0 in the calls with "A"
    // makes the string a column letter, not a heading to search for.
    EXPECT_EQ(m_Tab.WriteString(0, 1, "y"), 0);
    EXPECT_EQ(m_Tab.WriteString(1, 0, "y"), 0);
    EXPECT_EQ(m_Tab.WriteString(1, "A", "y", 0), 1);
    EXPECT_EQ(m_Tab.WriteString(0, "A", "y", 0), 0);
    // The last argument limits how many characters are taken: 3 of abcdef.
    EXPECT_EQ(m_Tab.WriteString(1, 2, "abcdef", 3), 1);
    EXPECT_EQ(Cell(1, 2), "abc");
    EXPECT_EQ(Saved(), "y\tabc\r\n\r\n\t\t\tx\r\n");
}

TEST_F(TabCtrl, LineEndsAndRaggedRows)
{
    // CRLF, a lone LF and a lone CR each end one row, and saving writes all three as CRLF, so
    // "a\nb\r\nc\rd" gives 4 rows. A line end at the very end opens no further row, and a last
    // line without one gains it.
    const struct
    {
        const char* text;
        const char* saved;
        int height;
    } cases[] = {
        {"Id\tName\r\n1\tAxe\r\n2\tBow", "Id\tName\r\n1\tAxe\r\n2\tBow\r\n", 3},
        {"Id\tName\r\n1\tAxe\r\n", "Id\tName\r\n1\tAxe\r\n", 2},
        {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd\r\n", 4},
        {"a\t\tb\n\nc\t\n", "a\t\tb\r\n\r\nc\t\r\n", 3},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        m_Tab.Clear();
        ASSERT_EQ(Load(c.text), 1) << c.text;
        EXPECT_EQ(m_Tab.GetHeight(), c.height) << c.text;
        EXPECT_EQ(Saved(), c.saved) << c.text;
    }
    m_Tab.Clear();
    Load("a\t\tb\n\nc\t\n");
    EXPECT_EQ(m_Tab.GetWidth(), 3);
    EXPECT_EQ(Cell(1, 2), "") << "an empty cell that exists is used";
    EXPECT_EQ(Cell(2, 1), "<default>") << "an empty line has no cells";
    // The tab after c opens a second cell, which is empty; there is no third.
    EXPECT_EQ(Cell(3, 2), "");
    EXPECT_EQ(Cell(3, 3), "<default>");
}

TEST_F(TabCtrl, LoadAppendsRows)
{
    ASSERT_EQ(Load("a\tb\r\n"), 1);
    ASSERT_EQ(Load("c\r\n"), 1);
    EXPECT_EQ(Saved(), "a\tb\r\nc\r\n");
    // Starts after the good loads and is compared before the empty name is tried, so the list
    // holds just the missing file's message.
    tq::DebugLogCapture log;
    EXPECT_EQ(m_Tab.Load(m_Dir.File("missing.txt").c_str()), 0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Can't open ini file : " + m_Dir.File("missing.txt")});
    EXPECT_EQ(m_Tab.Load(""), 0);
    EXPECT_EQ(m_Tab.GetHeight(), 2);
}

TEST_F(TabCtrl, LongLinesAreKeptWhole)
{
    const std::string longCell(30000, 'q');
    ASSERT_EQ(Load("a\t" + longCell + "\r\nb"), 1);
    // Read through GetColName because Cell's buffer is far too small for 30000 characters.
    EXPECT_EQ(std::string(m_Tab.GetColName(2)), longCell);
    EXPECT_EQ(Saved(), "a\t" + longCell + "\r\nb\r\n");
}

TEST_F(TabCtrl, NamesMatchExactly)
{
    ASSERT_EQ(Load("Id\tNameEx\tName\r\n1\tAxe\t10\r\n12\tBow\t20\r\n\r\n3\tLate\t30"), 1);
    // The whole cell must equal the name: NameEx in column 2 is passed over for Name in column 3.
    EXPECT_EQ(m_Tab.FindColumn("Name"), 3);
    EXPECT_EQ(m_Tab.FindColumn("Na"), -1);
    EXPECT_EQ(m_Tab.FindRow("12"), 3);
    EXPECT_EQ(m_Tab.FindRow("1"), 2);
    EXPECT_EQ(m_Tab.FindRow("3"), -1) << "the search stops at a row without cells";
    EXPECT_STREQ(m_Tab.GetColName(2), "NameEx");
    EXPECT_STREQ(m_Tab.GetRowName(3), "12");
    EXPECT_EQ(m_Tab.GetColName(4), nullptr);
    // Row 4 is the empty line, so it has no first cell to give as a name.
    EXPECT_EQ(m_Tab.GetRowName(4), nullptr);

    int value = 0;
    EXPECT_EQ(m_Tab.GetInteger("12", "Name", 0, &value), 1);
    EXPECT_EQ(value, 20);
    // With 0 the string is a letter, so C is column 3; with 1 it is a heading. A heading that
    // isn't found gives 0 but still stores the default.
    EXPECT_EQ(m_Tab.GetInteger(2, "C", 0, &value, 0), 1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(m_Tab.GetInteger(2, "Missing", 5, &value, 1), 0);
    EXPECT_EQ(value, 5);
    float f = 0;
    EXPECT_EQ(m_Tab.GetFloat(3, 3, 0.0f, &f), 1);
    EXPECT_FLOAT_EQ(f, 20.0f);

    // Row "1" is row 2, so its 10 becomes 11. The float is written with six decimals, D adds a
    // fourth cell to row 5, and an unknown row name writes nothing.
    EXPECT_EQ(m_Tab.WriteInteger("1", "Name", 11), 1);
    EXPECT_EQ(m_Tab.WriteFloat(3, "NameEx", 0.5f, 1), 1);
    EXPECT_EQ(m_Tab.WriteInteger(5, "D", 4, 0), 1);
    EXPECT_EQ(m_Tab.WriteString("nobody", "Name", "x"), 0);
    EXPECT_EQ(Saved(), "Id\tNameEx\tName\r\n1\tAxe\t11\r\n12\t0.500000\t20\r\n\r\n3\tLate\t30\t4\r\n");
}

TEST_F(TabCtrl, ColumnsAndRowsAreInsertedAndRemoved)
{
    EXPECT_EQ(m_Tab.InsertAfter(1), 0) << "an empty table";
    EXPECT_EQ(m_Tab.Remove(1), 0);
    EXPECT_EQ(m_Tab.InsertNewCol("Id"), 1);
    EXPECT_EQ(m_Tab.InsertNewCol("Name"), 2);
    // A heading that is already there gives its column number again instead of a second column.
    EXPECT_EQ(m_Tab.InsertNewCol("Id"), 1);
    EXPECT_EQ(m_Tab.InsertNewCol(""), -1);
    EXPECT_EQ(m_Tab.InsertNewCol(nullptr), -1);
    m_Tab.WriteString(2, 1, "a");
    m_Tab.WriteString(3, 1, "b");

    // The rows are now the headings, a and b. An empty row goes in before b, then another after
    // row 2, which leaves b in row 5 behind two empty rows.
    EXPECT_EQ(m_Tab.InsertBefore("b", 1), 1);
    EXPECT_EQ(m_Tab.InsertAfter(2), 1);
    EXPECT_EQ(m_Tab.InsertAfter("b", 1), 0) << "the search for a name stops at the empty row";
    EXPECT_EQ(m_Tab.InsertBefore(0), 1) << "0 means the first row";
    EXPECT_EQ(Saved(), "\r\nId\tName\r\na\r\n\r\n\r\nb\r\n");
    EXPECT_EQ(m_Tab.Remove("nobody", 1), 0);
    EXPECT_EQ(m_Tab.GetHeight(), 6);
    // A negative number also means the first row, so the empty row just put on top goes.
    EXPECT_EQ(m_Tab.Remove(-3), 1);
    EXPECT_EQ(m_Tab.Remove("D", 0), 1) << "letters name row 4";
    EXPECT_EQ(m_Tab.InsertAfter("a", 1), 1);
    EXPECT_EQ(m_Tab.InsertAfter(9), 0);
    EXPECT_EQ(m_Tab.Remove(9), 0);
    EXPECT_EQ(Saved(), "Id\tName\r\na\r\n\r\n\r\nb\r\n");
}

TEST_F(TabCtrl, FailedSaveKeepsTheOldFile)
{
    m_Tab.WriteString(1, 1, "new");
    tq::WriteWholeFile(Path(), "old\r\n");
    g_SetWriteFileViaTempHook(&NoWrite);
    EXPECT_EQ(m_Tab.Save(Path().c_str()), 0);
    // The table survives the failed save as well: the retry without the hook writes its cell.
    EXPECT_EQ(tq::ReadWholeFile(Path()), "old\r\n");
    g_SetWriteFileViaTempHook(nullptr);
    EXPECT_EQ(m_Tab.Save(Path().c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "new\r\n");
    EXPECT_EQ(m_Tab.Save(""), 0);
}

// Packed tables are the packed INI files' form: the rows load as from the plain file, appended; a
// plain, cut or lying packed file loads nothing.
TEST_F(TabCtrl, PackedTablesLoadTheirRows)
{
    std::string text = "Id\tName\r\n";
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i) + "\tAxe\r\n";
    tq::WriteWholeFile(Path(), text);
    const std::string packed = m_Dir.File("table.pak");
    KPakTool tool;
    ASSERT_EQ(tool.Pack(Path().c_str(), packed.c_str(), 2), 1);
    // A packed file smaller than the text shows that the data was compressed, so the load has to
    // unpack it.
    ASSERT_LT(tq::ReadWholeFile(packed).size(), text.size());

    // This row comes first, then the heading and ids 0 to 99: 1 + 101 = 102 rows, with id 99 in
    // the last.
    m_Tab.WriteString(1, 1, "first");
    ASSERT_EQ(m_Tab.LoadPack(packed.c_str()), 1);
    EXPECT_EQ(m_Tab.GetHeight(), 102);
    EXPECT_EQ(Cell(2, 2), "Name");
    EXPECT_EQ(Cell(102, 1), "99");
    EXPECT_EQ(Saved(), "first\r\n" + text);

    const std::string whole = tq::ReadWholeFile(packed);
    std::string lying = whole;
    lying[4] = '\x01';   // an unpacked length the data does not give
    const std::string damaged[] = {whole.substr(0, whole.size() - 5), lying, text, whole.substr(0, 10)};
    for (const std::string& bytes : damaged)
    {
        tq::WriteWholeFile(packed, bytes);
        EXPECT_EQ(m_Tab.LoadPack(packed.c_str()), 0) << bytes.size();
        // An unchanged height shows that a failed load leaves no partial rows behind.
        EXPECT_EQ(m_Tab.GetHeight(), 102);
    }
    EXPECT_EQ(m_Tab.LoadPack(m_Dir.File("none.pak").c_str()), 0);
    EXPECT_EQ(m_Tab.LoadPack(""), 0);
    EXPECT_EQ(m_Tab.GetHeight(), 102);
}
