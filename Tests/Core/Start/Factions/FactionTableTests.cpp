/*
 * Checks how faction.ini fills a fixed array of fifteen faction records. Records 0..9 are handed
 * out in pairs by series, while records 10..14 each have a section of their own and a series the
 * file cannot change. The tests write an ini file, run Init and read the static table back by
 * index, by camp and by name. The last fixture does the same with the data of the generated game
 * folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameFolder.h"
#include "Start/KFactionTable.h"
#include "LooseGameFolder.h"
#include "OutputCapture.h"
#include "TextBytes.h"

namespace
{
const char kFile[] = "\\settings\\faction.ini";
const int kFixedSeries[] = {2, 3, 4, 1, 0};   // records 10..14

std::string Name(int index)
{
    // The result of GetInfo is used unchecked, so the index must be 0..14; index 15 gives a null
    // pointer.
    return KFactionTable::GetInfo(index)->szName;
}

int Series(int index)
{
    return KFactionTable::GetInfo(index)->nSeries;
}

class Factions : public tq::LooseGameFolder
{
protected:
    int Init(const std::string& ini)
    {
        WriteGameFile(kFile, ini);
        return KFactionTable::Init();
    }
};

// A file that loads gives the fixed records their series even when it names no faction.
void ExpectNoFaction(int index, bool loaded)
{
    const KFactionInfo* info = KFactionTable::GetInfo(index);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->nIndex, index);
    // After a load record 12 has kFixedSeries[2], which is 4. When Init fails even records 10..14
    // are back at series 0.
    EXPECT_EQ(info->nSeries, loaded && index >= 10 ? kFixedSeries[index - 10] : 0) << "record " << index;
    EXPECT_EQ(info->nCamp, camp_justice) << "record " << index;
    EXPECT_STREQ(info->szName, "") << "record " << index;
    EXPECT_STREQ(info->szShowName, "") << "record " << index;
}
}

TEST_F(Factions, SectionsOfASeriesFillItsTwoRecordsInSectionOrder)
{
    // A series s owns records 2*s and 2*s+1. S_WOOD is 1, so section 0 goes to record 2 and
    // section 3 to record 3, and section 5 finds no place left. S_FIRE is 3 and goes to record 6.
    // Section 12 keeps its own record and series 4 although it asks for S_GOLD.
    ASSERT_EQ(Init("[0]\nSeries=S_WOOD\nName=first\n"
                   "[3]\nSeries=S_WOOD\nName=second\n"
                   "[5]\nSeries=S_WOOD\nName=third\n"
                   "[1]\nSeries=S_FIRE\nName=fire\nShowName=" + tq::Tcvn3(u8"Liệt Hỏa") + "\n"
                   "[2]\nSeries=S_NONE\nName=nowhere\n"
                   "[12]\nSeries=S_GOLD\nName=fixed\n"),
              1);
    struct Case
    {
        int record;
        const char* name;
        int series;
    } cases[] = {
        {2, "first", 1}, {3, "second", 1}, {6, "fire", 3}, {12, "fixed", 4},
        {7, "", 0},      {4, "", 0},       {0, "", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Name(c.record), c.name) << "record " << c.record;
        EXPECT_EQ(Series(c.record), c.series) << "record " << c.record;
    }
    EXPECT_EQ(KFactionTable::GetInfo(6)->szShowName, tq::Tcvn3(u8"Liệt Hỏa"));
    // Series 0 serves here only as a valid argument, since the name is looked for in the records
    // of every series.
    EXPECT_EQ(KFactionTable::FindByName(0, "third"), -1) << "a third section of a series is skipped";
    EXPECT_EQ(KFactionTable::FindByName(0, "nowhere"), -1) << "an unknown series keyword is skipped";
}

TEST_F(Factions, TheFixedRecordsTakeTheirOwnSeries)
{
    // Sections 10, 12 and 14 name another series and 11 and 13 name none; both kinds must end with
    // the fixed one.
    ASSERT_EQ(Init("[10]\nSeries=S_GOLD\n[11]\n[12]\nSeries=S_WOOD\n[13]\n[14]\nSeries=S_EARTH\n"), 1);
    for (int record = 10; record < FACTION_COUNT; ++record)
        EXPECT_EQ(Series(record), kFixedSeries[record - 10]) << "record " << record;
}

TEST_F(Factions, CampKeywords)
{
    // A missing key (11) and an unknown keyword (12) both give camp_justice, but a key with an
    // empty value (14) gives camp_none. Section 0 has no series and so lands in record 0.
    ASSERT_EQ(Init("[10]\nCamp=C_TONGWAR\n[11]\n[12]\nCamp=C_NOBODY\n[13]\nCamp=C_BEGIN\n"
                   "[14]\nCamp=\n[0]\nName=a\nCamp=C_GM\n"),
              1);
    struct Case
    {
        int record;
        int camp;
    } cases[] = {{10, camp_tongwar}, {11, camp_justice}, {12, camp_justice}, {13, camp_begin},
                 {14, camp_none},    {0, camp_gm}};
    for (const Case& c : cases)
        EXPECT_EQ(KFactionTable::GetCamp(c.record), c.camp) << "record " << c.record;
    // An index outside the table gives -1 from GetCamp and null from GetInfo, so callers can tell
    // it from a real camp.
    EXPECT_EQ(KFactionTable::GetCamp(15), -1);
    EXPECT_EQ(KFactionTable::GetCamp(-1), -1);
    EXPECT_EQ(KFactionTable::GetInfo(15), nullptr);
}

TEST_F(Factions, FindByNameIsExactAndChecksOnlyTheSeriesRange)
{
    // Both water records carry the same name, so a search has to return the first of them, 4.
    // Series 0 and 4 find it as well, because the series is only checked to be 0..4; series 5 is
    // refused. Case, a partial name, an empty name and null do not match.
    ASSERT_EQ(Init("[0]\nSeries=S_WATER\nName=Sea\n[1]\nSeries=S_WATER\nName=Sea\n"), 1);
    struct Case
    {
        int series;
        const char* name;
        int index;
    } cases[] = {
        {2, "Sea", 4},  {0, "Sea", 4},    {4, "Sea", 4}, {5, "Sea", -1},
        {2, "sea", -1}, {2, "Se", -1},    {2, "", -1},   {2, nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KFactionTable::FindByName(c.series, c.name), c.index)
            << "series " << c.series << ", name " << (c.name ? c.name : "(null)");
}

TEST_F(Factions, LongValuesAreCutToTheirFields)
{
    // 100 characters are cut to 63, which leaves one byte for the terminator in a field of 64.
    const std::string longName(100, 'n');
    ASSERT_EQ(Init("[1]\nName=" + longName + "\nShowName=" + longName + "\n"), 1);
    EXPECT_EQ(Name(0), longName.substr(0, 63)) << "a section without a series is a gold faction";
    EXPECT_EQ(std::string(KFactionTable::GetInfo(0)->szShowName), longName.substr(0, 63));
}

TEST_F(Factions, AMissingOrDamagedFileNamesNoFaction)
{
    // The last two cases count as loaded files, so Init returns 1, but neither holds a usable
    // section header. The name "cut" must therefore not reach a record.
    struct Case
    {
        const char* what;
        bool write;
        std::string bytes;
        int result;
    } cases[] = {
        {"no file", false, "", 0},
        {"an empty file", true, "", 0},
        {"a packed file whose lengths lie", true, tq::Bytes("PACK\xff\xff\xff\x7f\x10\0\0\0\0\0\0\0"), 0},
        {"binary bytes", true, tq::Bytes("\x01\x02=\xff[\n\0\0\x7f=]\r"), 1},
        {"a section line cut short", true, "[0\nSeries=S_WOOD\nName=cut\n", 1},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a loaded table with "before" in record 2, so a record that Init
        // fails to reset shows up in ExpectNoFaction.
        ASSERT_EQ(Init("[0]\nSeries=S_WOOD\nName=before\n"), 1);
        RemoveGameFile(kFile);
        if (c.write)
            WriteGameFile(kFile, c.bytes);
        // The first Init has printed its line too. It is flushed before the capture begins, and
        // the second flush pushes out the line under test before the text is read.
        fflush(stdout);
        OutputCapture out(1);
        EXPECT_EQ(KFactionTable::Init(), c.result) << c.what;
        fflush(stdout);
        EXPECT_EQ(out.Text(), "Init faction.ini\n") << c.what;
        for (int record = 0; record < FACTION_COUNT; ++record)
            ExpectNoFaction(record, c.result == 1);
    }
}

namespace
{
class GeneratedFactions : public tq::GeneratedGameFolder
{
};
}

TEST_F(GeneratedFactions, TheGameFolderHasFifteenNamedFactions)
{
    ASSERT_EQ(KFactionTable::Init(), 1);
    struct Case
    {
        int record;
        const char* name;
        int series;
        int camp;
    } cases[] = {
        {0, u8"Kim Cương", 0, camp_justice}, {2, u8"Thanh Trúc", 1, camp_justice},
        {3, u8"Lục Diệp", 1, camp_evil},      {10, u8"Vân Thủy", 2, camp_balance},
        {14, u8"Thiết Bảo", 0, camp_evil},
    };
    for (const Case& c : cases)
    {
        // The expected names are UTF-8 in the source and are converted to the TCVN3 bytes the
        // table holds.
        EXPECT_EQ(Name(c.record), tq::Tcvn3(c.name)) << "record " << c.record;
        EXPECT_EQ(Series(c.record), c.series) << "record " << c.record;
        EXPECT_EQ(KFactionTable::GetCamp(c.record), c.camp) << "record " << c.record;
    }
    for (int record = 0; record < FACTION_COUNT; ++record)
    {
        EXPECT_NE(Name(record), "") << "record " << record;
        // Finding each record by its own name also proves the names unique, since a duplicate
        // would return the lower index.
        EXPECT_EQ(KFactionTable::FindByName(Series(record), Name(record).c_str()), record);
    }
}
