/*
 * Pins down how the INI class reads text, looks values up, converts them and changes them in
 * memory. The tests on the fixture write a text to a scratch file and load it; the others start
 * from an empty object and use the setters. Most getters return 1 for a key that was found and 0
 * otherwise, and what happens to the output in the second case differs between them, so the tests
 * fill outputs with telltale values first. Sections and keys are listed by passing the last name
 * back in, starting from an empty one.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KIniFile.h"
#include "TestSupport.h"

namespace
{
// Loads the text as an INI file of its own.
class IniText : public ::testing::Test
{
protected:
    // Each call overwrites the same file and loads it into the same object, so a second call in a
    // test also shows what becomes of the earlier contents.
    int Load(const std::string& text)
    {
        tq::WriteWholeFile(Path(), text);
        return m_Ini.Load(Path().c_str());
    }
    std::string Path() const { return m_Dir.File("test.ini"); }
    // A key that is there but empty gives "", a missing one "<missing>". Values longer than 255
    // characters would come back cut.
    std::string Value(const char* section, const char* key)
    {
        char out[256];
        return m_Ini.GetString(section, key, "<missing>", out, sizeof(out)) ? out : "<missing>";
    }
    // The one buffer is both the key to continue after and the place for the next; the empty name
    // asks for the first.
    std::vector<std::string> Keys(const char* section)
    {
        std::vector<std::string> keys;
        char name[64] = "";
        while (m_Ini.GetNextKey(section, name, name))
            keys.push_back(name);
        return keys;
    }
    // Works like Keys. The names come back with their brackets, as they are stored.
    std::vector<std::string> Sections()
    {
        std::vector<std::string> sections;
        char name[64] = "";
        while (m_Ini.GetNextSection(name, name))
            sections.push_back(name);
        return sections;
    }

    tq::ScratchDir m_Dir;
    KIniFile m_Ini;
};
}

TEST_F(IniText, KeysBeforeAnySectionBelongToMain)
{
    ASSERT_EQ(Load("A=1\r\n[S]\r\nB=2\r\n"), 1);
    int value = -1;
    EXPECT_EQ(m_Ini.GetInteger("MAIN", "A", 0, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(m_Ini.GetInteger("[MAIN]", "A", 0, &value), 1) << "a bracketed name is taken as it is";
    // A miss returns 0 and still writes the default, here 9.
    EXPECT_EQ(m_Ini.GetInteger("main", "A", 9, &value), 0) << "names are case-sensitive";
    EXPECT_EQ(value, 9);
    EXPECT_EQ(m_Ini.GetInteger("S", "b", 9, &value), 0);
    // MAIN appears although the text never names it, because a key came before the first section
    // line.
    EXPECT_EQ(Sections(), (std::vector<std::string>{"[MAIN]", "[S]"}));
}

TEST_F(IniText, LinesAreTakenAsTheyAre)
{
    ASSERT_EQ(Load("[S]\r\nKey = Value\nAlone\r Key=1\n;Key=1\n#c=1\n/c=1\n_c=1\n\tc=1\n"
                   "9=nine\nE=a=b\nN=\r\n"),
              1);
    // Spaces round the = stay part of key and value. Lines that start with a space, a tab or one
    // of ; # / _ give no key, while a digit may start one. The text after the lone carriage return
    // gives none either.
    EXPECT_EQ(Keys("S"), (std::vector<std::string>{"Key ", "Alone", "9", "E", "N"}));
    EXPECT_EQ(Value("S", "Key "), " Value");
    EXPECT_EQ(Value("S", "Key"), "<missing>");
    EXPECT_EQ(Value("S", "Alone"), "");
    EXPECT_EQ(Value("S", "E"), "a=b") << "only the first = splits";
    EXPECT_EQ(Value("S", "N"), "");
}

TEST_F(IniText, RepeatedKeysAndSectionsMerge)
{
    ASSERT_EQ(Load("[S]\nA=1\nB=1\n[T]\nC=1\n[S]\nA=2\nD=4"), 1);
    EXPECT_EQ(Keys("S"), (std::vector<std::string>{"A", "B", "D"})) << "a repeated key keeps its first place";
    EXPECT_EQ(Value("S", "A"), "2");
    EXPECT_EQ(Value("S", "D"), "4") << "a last line without a line feed counts";
    EXPECT_EQ(Sections(), (std::vector<std::string>{"[S]", "[T]"}));
    EXPECT_EQ(m_Ini.GetSectionCount(), 2);
    // A, B and D in S and C in T; the second A replaced the first and is not counted again.
    EXPECT_EQ(m_Ini.GetKeyCount(), 4);
}

TEST_F(IniText, SectionWithoutKeysLeavesNoSection)
{
    ASSERT_EQ(Load("[Empty]\r\n[S]\r\nX=1\r\n[Trailing] comment\r\n[Open\r\nY=2"), 1);
    // A section comes into being with its first key, so Empty and Trailing are not there. The line
    // without a closing bracket is kept as it stands and must be asked for by that same name.
    EXPECT_EQ(Sections(), (std::vector<std::string>{"[S]", "[Open"})) << "a section line is taken whole";
    EXPECT_EQ(Value("[Open", "Y"), "2");
    EXPECT_EQ(m_Ini.IsSectionExist("Empty"), 0);
    EXPECT_EQ(m_Ini.IsSectionExist("S"), 1);
}

TEST_F(IniText, LongSectionLinesAreCutAndLongKeysKept)
{
    const std::string longName(100, 'n');
    const std::string longKey(200000, 'k');
    const std::string longValue(300000, 'v');
    ASSERT_EQ(Load("[" + longName + "]\n" + longKey + "=" + longValue + "\nX=1"), 1);
    // The bracket and 62 letters make 63 characters, which with the terminator fill 64. The
    // closing bracket is lost, and lookups must use the cut name.
    const std::string cut = "[" + longName.substr(0, 62);
    EXPECT_EQ(Sections(), (std::vector<std::string>{cut}));
    EXPECT_EQ(Value(cut.c_str(), "X"), "1");

    // Read directly rather than through Value, whose buffer is far too small for this text.
    std::vector<char> out(longValue.size() + 1);
    EXPECT_EQ(m_Ini.GetString(cut.c_str(), longKey.c_str(), "", out.data(), static_cast<int>(out.size())), 1);
    EXPECT_EQ(std::string(out.data()), longValue);
    char name[64];
    ASSERT_EQ(m_Ini.GetNextKey(cut.c_str(), "", name), 1);
    EXPECT_EQ(std::string(name), longKey.substr(0, 63)) << "key names come back cut to the buffer";
}

TEST_F(IniText, EmptyAndOversizedFilesDoNotLoad)
{
    // Loads something first, so that the count of 0 below shows the old contents being dropped.
    ASSERT_EQ(Load("A=1"), 1);
    EXPECT_EQ(Load(""), 0);
    EXPECT_EQ(m_Ini.GetSectionCount(), 0) << "a failed load leaves the object empty";
    // One byte more than 16 MiB.
    std::string huge(0x1000001, ';');
    EXPECT_EQ(Load(huge), 0);
    EXPECT_EQ(m_Ini.Load(m_Dir.File("missing.ini").c_str()), 0);
    EXPECT_EQ(m_Ini.Load(""), 0);
    EXPECT_EQ(m_Ini.Load(nullptr), 0);
}

TEST_F(IniText, LoadReportsItsStepsToTheDebugLog)
{
    // Has to exist before the loads whose lines it collects.
    tq::DebugLogCapture log;
    Load("A=1");
    m_Ini.Load(m_Dir.File("missing.ini").c_str());
    Load("");
    // A file that cannot be opened gives one line only. An empty one is opened first, so its size
    // is reported and then refused, which makes two.
    const std::vector<std::string> expected = {
        "[INI] Loading file: " + Path() + " size=3",
        "[INI] Can't open ini file: " + m_Dir.File("missing.ini"),
        "[INI] Loading file: " + Path() + " size=0",
        "[INI] Invalid ini size: " + Path() + " size=0",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(IniText, StringsAreCutToTheBuffer)
{
    ASSERT_EQ(Load("[S]\nA=abcdef"), 1);
    char out[4] = "xxx";
    EXPECT_EQ(m_Ini.GetString("S", "A", "", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "abc");
    // The result says that the key is missing, yet the default is copied, cut to three characters
    // like a value.
    EXPECT_EQ(m_Ini.GetString("S", "B", "defaults", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "def");
    EXPECT_EQ(m_Ini.GetString("T", "A", "", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(IniText, NumbersAndLists)
{
    ASSERT_EQ(Load("[N]\nI=42abc\nNeg=-7\nP=3,4\nOne=5\nT3=1,2,3\nGap=1,,3\nSeven=7\nF=1.5\nF2=0.25,2\n"
                   "F3=1,2,3\nF2of4=1,2\nYes=True\nNo=false\nR= 1,  2 ,\"3,4\n"),
              1);
    int i = 0;
    EXPECT_EQ(m_Ini.GetInteger("N", "I", 0, &i), 1);
    // Reading stops at the first character that is not part of the number.
    EXPECT_EQ(i, 42);
    m_Ini.GetInteger("N", "Neg", 0, &i);
    EXPECT_EQ(i, -7);

    int a = -1, b = -1;
    EXPECT_EQ(m_Ini.GetInteger2("N", "P", &a, &b), 1);
    // Checks both numbers at once: 3 * 10 + 4.
    EXPECT_EQ(a * 10 + b, 34);
    m_Ini.GetInteger2("N", "One", &a, &b);
    EXPECT_EQ(a, 5);
    // A second number that is not in the text becomes 0 and does not keep its old value.
    EXPECT_EQ(b, 0);
    a = b = -1;
    EXPECT_EQ(m_Ini.GetInteger2("N", "Missing", &a, &b), 0);
    EXPECT_EQ(a + b, -2) << "both untouched when missing";

    const struct
    {
        const char* key;
        // An empty field counts as 0, so 3 in "1,,3" stays in third place. Unlike GetInteger2, a
        // missing key sets all three to 0.
        int a, b, c;
    } triples[] = {{"T3", 1, 2, 3}, {"Gap", 1, 0, 3}, {"Seven", 7, 0, 0}, {"Missing", 0, 0, 0}};
    for (const auto& t : triples)
    {
        int c = -1;
        a = b = -1;
        m_Ini.GetInteger3("N", t.key, &a, &b, &c);
        EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({t.a, t.b, t.c})) << t.key;
    }

    float f = 0;
    EXPECT_EQ(m_Ini.GetFloat("N", "F", 0, &f), 1);
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_EQ(m_Ini.GetFloat("N", "Missing", 2.5f, &f), 0);
    EXPECT_FLOAT_EQ(f, 2.5f);
    float g = 0;
    m_Ini.GetFloat2("N", "F2", &f, &g);
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_FLOAT_EQ(g, 2.0f);

    float v[4] = {9, 9, 9, 9};
    m_Ini.GetFloat3("N", "F3", v);
    // The fourth element shows that only three floats are written.
    EXPECT_EQ(std::vector<float>(v, v + 4), std::vector<float>({1, 2, 3, 9}));
    float w[4] = {9, 9, 9, 9};
    m_Ini.GetFloat4("N", "F2of4", w);
    EXPECT_EQ(std::vector<float>(w, w + 4), std::vector<float>({1, 2, 9, 9})) << "fields that do not scan stay";

    int flag = 7;
    m_Ini.GetBool("N", "Yes", &flag);
    EXPECT_EQ(flag, 1);
    m_Ini.GetBool("N", "No", &flag);
    EXPECT_EQ(flag, 0);
    // Set to neither 0 nor 1, so that a write of either would be noticed.
    flag = 7;
    m_Ini.GetBool("N", "Missing", &flag);
    EXPECT_EQ(flag, 7);

    RECT rect = {-1, -1, -1, -1};
    EXPECT_EQ(m_Ini.GetRect("N", "R", &rect), 1);
    // The spaces and the quotation mark in the text are passed over.
    EXPECT_EQ(std::vector<long>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<long>({1, 2, 3, 4}));
    EXPECT_EQ(m_Ini.GetRect("N", "Missing", &rect), 0);
    // A missing key leaves the rectangle as the call before filled it.
    EXPECT_EQ(rect.left, 1);
}

TEST_F(IniText, StructsAreHexPairs)
{
    ASSERT_EQ(Load("[S]\nTwo=0A1B\nLower=0a\nOdd=0A1\n"), 1);
    unsigned char bytes[2] = {0x55, 0x55};
    EXPECT_EQ(m_Ini.GetStruct("S", "Two", bytes, 2), 1);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0x1B);
    EXPECT_EQ(m_Ini.GetStruct("S", "Lower", bytes, 1), 1);
    // 'a' is 97, and 97 - 55 = 42 = 0x2A, where 'A' gives 65 - 55 = 10. Lower-case digits are
    // therefore not read as hexadecimal.
    EXPECT_EQ(bytes[0], 0x2A) << "a lower-case digit counts as c - 55";
    bytes[0] = bytes[1] = 0x55;
    // Two bytes need exactly four digits; three are refused before anything is stored.
    EXPECT_EQ(m_Ini.GetStruct("S", "Odd", bytes, 2), 0);
    EXPECT_EQ(m_Ini.GetStruct("S", "Missing", bytes, 2), 0);
    EXPECT_EQ(bytes[0] + bytes[1], 0xAA) << "untouched on a length mismatch";

    const unsigned char written[] = {0x0A, 0xFF};
    EXPECT_EQ(m_Ini.WriteStruct("S", "W", written, 2), 1);
    EXPECT_EQ(Value("S", "W"), "0AFF");
    std::vector<unsigned char> big(256, 1);
    // 255 bytes is the most that can be written. One more is refused whole, and no key is made.
    EXPECT_EQ(m_Ini.WriteStruct("S", "Big", big.data(), 256), 0);
    EXPECT_EQ(Value("S", "Big"), "<missing>");
    EXPECT_EQ(m_Ini.WriteStruct("S", "Big", big.data(), 255), 1);
    std::vector<unsigned char> back(255);
    EXPECT_EQ(m_Ini.GetStruct("S", "Big", back.data(), 255), 1);
    EXPECT_EQ(back, std::vector<unsigned char>(255, 1));
}

TEST(IniFile, SettersAppendInOrderAndReplaceInPlace)
{
    KIniFile ini;
    EXPECT_EQ(ini.SetKeyValue("B", "x", "1"), 1);
    EXPECT_EQ(ini.WriteInteger("A", "n", -3), 1);
    EXPECT_EQ(ini.WriteString("B", "y", "two"), 1);
    // The longer value takes the place of the first one, and x stays ahead of y.
    EXPECT_EQ(ini.WriteString("B", "x", "a longer value"), 1);
    EXPECT_EQ(ini.WriteInteger2("A", "p", 1, 2), 1);
    EXPECT_EQ(ini.WriteInteger3("A", "q", 1, 2, 3), 1);
    // The largest 32-bit value must come out unsigned and not as -1.
    EXPECT_EQ(ini.WriteDword("A", "d", 4294967295ul), 1);
    EXPECT_EQ(ini.WriteFloat("A", "f", 1.5f), 1);
    EXPECT_EQ(ini.WriteFloat2("A", "g", 0.5f, -2.0f), 1);
    EXPECT_EQ(ini.ChangeWindowsPos(10, 20, "Main"), 1);
    // The second call replaces Left and Top and adds no further keys.
    EXPECT_EQ(ini.ChangeWindowsPos(11, 21, "Main"), 1);

    // Sections stand in the order of their first use, B before A, and keys in the order they were
    // added within their section, even though the calls above alternate.
    const char* expected[][3] = {{"[B]", "x", "a longer value"}, {"[B]", "y", "two"}, {"[A]", "n", "-3"},
                                 {"[A]", "p", "1,2"}, {"[A]", "q", "1,2,3"}, {"[A]", "d", "4294967295"},
                                 {"[A]", "f", "1.500000"}, {"[A]", "g", "0.500000,-2.000000"},
                                 {"[Main]", "Left", "11"}, {"[Main]", "Top", "21"}};
    std::vector<std::string> seen, wanted;
    char section[64] = "";
    while (ini.GetNextSection(section, section))
    {
        // Emptied for each section; the last key of the one before would otherwise be taken as the
        // place to continue from.
        char key[64] = "";
        while (ini.GetNextKey(section, key, key))
        {
            char value[64];
            ini.GetString(section, key, "", value, sizeof(value));
            seen.push_back(std::string(section) + " " + key + "=" + value);
        }
    }
    for (const auto& e : expected)
        wanted.push_back(std::string(e[0]) + " " + e[1] + "=" + e[2]);
    EXPECT_EQ(seen, wanted);
}

TEST(IniFile, CheckedSettersRefuseBadNames)
{
    KIniFile ini;
    // 61 letters and two brackets make 63 characters, the most that fits in 64 with the
    // terminator; 62 letters are one too many.
    const std::string fits(61, 's');
    const std::string tooLong(62, 's');
    EXPECT_EQ(ini.SetKeyValue5(fits.c_str(), "k", "v"), 1);
    EXPECT_EQ(ini.SetKeyValue5(tooLong.c_str(), "k", "v"), 0);
    // A name that starts with a bracket is used as it is: 1 + 61 + 2 = 64 characters, one over.
    EXPECT_EQ(ini.SetKeyValue5(("[" + fits + "]x").c_str(), "k", "v"), 0) << "64 characters bracketed";
    EXPECT_EQ(ini.SetKeyValue5("", "k", "v"), 0);
    EXPECT_EQ(ini.SetKeyValue5("S", "", "v"), 0);
    EXPECT_EQ(ini.SetKeyValue5(nullptr, "k", "v"), 0);
    EXPECT_EQ(ini.SetKeyValue5("S", nullptr, "v"), 0);
    EXPECT_EQ(ini.SetKeyValue5("S", "k", nullptr), 0);
    EXPECT_EQ(ini.WriteString5("S", "", "v"), 0);
    EXPECT_EQ(ini.WriteInteger5("", "k", 1), 0);
    EXPECT_EQ(ini.WriteInteger35("S", "", 1, 2, 3), 0);
    // Only the first call stored anything; the refused ones left no key behind.
    EXPECT_EQ(ini.GetKeyCount(), 1);

    // The setter without the 5 refuses the long name too, and makes no section for it.
    EXPECT_EQ(ini.SetKeyValue(tooLong.c_str(), "k", "v"), 0) << "a name that cannot be bracketed names no section";
    EXPECT_EQ(ini.IsSectionExist(tooLong.c_str()), 0);
    EXPECT_EQ(ini.WriteInteger35("S", "t", 1, 2, 3), 1);
    int a, b, c;
    ini.GetInteger3("S", "t", &a, &b, &c);
    EXPECT_EQ(a + b + c, 6);
}

TEST(IniFile, EraseKeepsTheSection)
{
    KIniFile ini;
    ini.WriteInteger("S", "a", 1);
    ini.WriteInteger("S", "b", 2);
    ini.WriteInteger("S", "c", 3);
    // Takes the middle key, so that the step from a to c below shows the order closing over the
    // gap.
    EXPECT_EQ(ini.EraseKey("S", "b"), 1);
    EXPECT_EQ(ini.EraseKey("S", "b"), 0);
    EXPECT_EQ(ini.EraseKey("T", "a"), 0);
    char key[64];
    ASSERT_EQ(ini.GetNextKey("S", "a", key), 1);
    EXPECT_STREQ(key, "c");
    EXPECT_EQ(ini.GetNextKey("S", "c", key), 0);
    // A name that is not in the section ends the listing; it does not start it again from the
    // first key.
    EXPECT_EQ(ini.GetNextKey("S", "zz", key), 0);
    EXPECT_EQ(ini.EraseSection("S"), 1);
    // Erasing takes the keys but leaves the section listed and counted, unlike loading, where a
    // section line without keys makes none. Clear is what removes the sections too.
    EXPECT_EQ(ini.IsSectionExist("S"), 1);
    EXPECT_EQ(ini.GetNextKey("S", "", key), 0) << "a section without keys";
    EXPECT_EQ(ini.GetNextKey("T", "", key), 0);
    EXPECT_EQ(ini.GetNextSection("T", key), 0);
    EXPECT_EQ(ini.GetKeyCount(), 0);
    EXPECT_EQ(ini.GetSectionCount(), 1);
    ini.Clear();
    EXPECT_EQ(ini.GetSectionCount(), 0);
    EXPECT_EQ(ini.GetNextSection("", key), 0);
}
