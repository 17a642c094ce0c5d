/*
 * Checks how the list of mission notes is written to its file and read back. Tests either add
 * notes and compare the saved bytes, or write a file from Header and Record and compare what
 * loading keeps. The file runs from the newest note to the oldest, the list in memory the other
 * way round, so loading reverses the order. Damage among the notes costs the notes from there on;
 * damage in the header or the extra block costs the whole list.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "FailingWrites.h"
#include "FilePath.h"
#include "QuestFixture.h"
#include "TextBytes.h"

namespace
{
class MissionMemory : public tq::QuestTest
{
protected:
    // The whole notes of a file that says it holds five, newest first.
    std::string ThreeWholeNotes() const
    {
        // Notes() gives these back as "12:a 12:bb 15:c", oldest first. The second argument is the
        // stored first-of-its-id flag, set for "c" and "a".
        return Record(30, 1, 0, 0, 15, "c") + Record(20, 0, 0, 0, 12, "bb") + Record(10, 1, 0, 0, 12, "a");
    }
    std::vector<std::string> TempFiles() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE hFind = FindFirstFileA(Path("UserData\\demo\\*.tmp").c_str(), &found);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(found.cFileName);
        while (FindNextFileA(hFind, &found));
        FindClose(hFind);
        return names;
    }
};
}

TEST_F(MissionMemory, ASaveWritesTheHeaderTheExtraBlockAndTheNotesNewestFirst)
{
    ASSERT_TRUE(g_MissionMemorySetExtra("xyz", 3));
    // The time needs more than 32 bits: it is stored as the two words 1 and 1 in the last record
    // below, so a cut to 32 bits would show.
    ASSERT_TRUE(Add(12, "a", 0x100000001LL, 1, 7));
    ASSERT_TRUE(Add(12, "bb", 2000, 0, -1));
    ASSERT_TRUE(Add(15, "c", 3000, 2, 0));
    ASSERT_TRUE(Add(12, "-1", 4000, 1, 0));
    ASSERT_TRUE(g_MissionMemorySave());

    // The extra size 7 is a 4-byte length plus "xyz". A note is a 32-byte head (time 8, flag 1,
    // padding 3, then kind, extra, id, text length and zeros of 4 each), the text without an
    // ending zero, and 4 zero bytes. The flag is 1 for the oldest note of an id, here "c" and "a".
    const std::string golden = tq::MessageBuilder()
        .Raw(tq::Bytes("\x00\x54\x44\x46")).I32(7).I32(4).I32(1)         // magic, extra size, count, version
        .I32(3).Raw("xyz")                                                // the extra block
        .U32(4000).U32(0).U8(0).Zeros(3).I32(1).I32(0).I32(12).I32(2).Zeros(4).Raw("-1").Zeros(4)
        .U32(3000).U32(0).U8(1).Zeros(3).I32(2).I32(0).I32(15).I32(1).Zeros(4).Raw("c").Zeros(4)
        .U32(2000).U32(0).U8(0).Zeros(3).I32(0).I32(-1).I32(12).I32(2).Zeros(4).Raw("bb").Zeros(4)
        .U32(1).U32(1).U8(1).Zeros(3).I32(1).I32(7).I32(12).I32(1).Zeros(4).Raw("a").Zeros(4)
        .Bytes();
    EXPECT_EQ(golden, Read(kMemoryFile));

    // Emptying the list first makes sure that what is compared below came from the file.
    g_MissionMemoryClear();
    EXPECT_EQ(0, g_MissionMemoryGetCount());
    g_MissionMemoryLoad();
    EXPECT_EQ("12:a 12:bb 15:c 12:-1", Notes()) << "index 0 is the oldest note";
    EXPECT_EQ(0x100000001LL, g_MissionMemoryGetRecord(0)->nTime);
    EXPECT_EQ(0, g_MissionMemoryGetRecord(0)->szText[1]) << "a note read from the file ends in a zero";
    EXPECT_EQ(nullptr, g_MissionMemoryGetRecord(4));
    EXPECT_EQ(nullptr, g_MissionMemoryGetRecord(-1));
    // The "-1" note counts here as well, though it is no text to g_MissionMemoryHasText.
    EXPECT_EQ(3, g_MissionMemoryCountById(12));
    EXPECT_EQ(2, g_MissionMemoryCountById(-1)) << "the distinct count counts ids, not notes";
    EXPECT_TRUE(g_MissionMemoryHasText(15));
    char szExtra[4];
    EXPECT_EQ(3, g_MissionMemoryGetExtra(szExtra, sizeof szExtra));
    EXPECT_STREQ("xyz", szExtra);
    EXPECT_EQ(0, g_MissionMemoryGetExtra(szExtra, 3)) << "no room for the zero";
}

TEST_F(MissionMemory, ANoteIsAddedOnlyWithATextAndMinusOneIsNoText)
{
    const KMissionSource noText = {1, 0, 0, 12, 3, nullptr};
    EXPECT_FALSE(g_MissionMemoryAdd(&noText));
    EXPECT_FALSE(g_MissionMemoryAdd(nullptr));
    EXPECT_FALSE(Add(12, ""));
    // "-1" is accepted and stored; just the question for a text leaves it out. The comparison
    // takes the whole text, so "-10" is a text.
    ASSERT_TRUE(Add(12, "-1"));
    EXPECT_FALSE(g_MissionMemoryHasText(12));
    ASSERT_TRUE(Add(12, "-10"));
    EXPECT_TRUE(g_MissionMemoryHasText(12));
    EXPECT_FALSE(g_MissionMemoryHasText(13));
}

TEST_F(MissionMemory, ADamagedNoteEndsTheReadingAndTheNextSaveCountsWhatWasKept)
{
    const std::string three = ThreeWholeNotes();
    // The first 32 bytes are the head without the text. Its text length lies at bytes 24 to 27,
    // which is why the cases below keep 24 bytes and append a length of their own.
    const std::string fourthHead = Record(40, 0, 0, 0, 20, "dddd").substr(0, 32);
    struct Case
    {
        const char* pszWhat;
        std::string tail;
    };
    const Case cases[] = {
        {"the file ends", ""},
        {"half a head", fourthHead.substr(0, 20)},
        {"a text length past the end of the file",
         tq::MessageBuilder().Raw(fourthHead.substr(0, 24)).I32(0x7FFFFFF0).Zeros(4).Raw("dddd").Zeros(4).Bytes()},
        {"a negative text length", tq::MessageBuilder().Raw(fourthHead.substr(0, 24)).I32(-4).Zeros(4).Raw("dddd").Zeros(4).Bytes()},
        {"a short text", fourthHead + "dd"},
        {"no trailer", fourthHead + "dddd" + std::string(2, 0)},
    };
    for (const Case& c : cases)
    {
        // The header promises five notes, but three whole ones and a damaged tail follow, so the
        // reader must go by what it finds and not by the count.
        Write(kMemoryFile, Header(0, 5, 1) + three + c.tail);
        g_MissionMemoryLoad();
        EXPECT_EQ("12:a 12:bb 15:c", Notes()) << c.pszWhat;
        EXPECT_EQ(2, g_MissionMemoryCountById(-1)) << c.pszWhat;
    }
    // The list still holds the three notes of the last case; the header is written with that 3 and
    // not with the 5 that was read.
    ASSERT_TRUE(g_MissionMemorySave());
    EXPECT_EQ(Header(0, 3, 1), Read(kMemoryFile).substr(0, 16));
}

TEST_F(MissionMemory, TheFirstLayoutKeptTheLastActivityUnderId30)
{
    const struct
    {
        int nVersion;
        // Id 30 of a version 0 file comes back as 68. From version 1 on, 30 is an id of its own
        // and must stay as it is.
        int nId;
    } cases[] = {{0, 68}, {1, 30}, {2, 30}};
    for (const auto& c : cases)
    {
        Write(kMemoryFile, Header(0, 2, c.nVersion) + Record(2, 1, 0, 0, 30, "x") + Record(1, 1, 0, 0, 12, "y"));
        g_MissionMemoryLoad();
        EXPECT_EQ("12:y " + std::to_string(c.nId) + ":x", Notes()) << "version " << c.nVersion;
    }
}

TEST_F(MissionMemory, TheFirstOfIdFlagsAreTakenAsStored)
{
    Write(kMemoryFile, Header(0, 2, 1) + Record(1, 0, 0, 0, 12, "x") + Record(2, 0, 0, 0, 15, "y"));
    g_MissionMemoryLoad();
    EXPECT_EQ(2, g_MissionMemoryGetCount());
    // Both ids are there once, yet their flags are 0. The distinct count adds up stored flags, and
    // loading doesn't work them out again.
    EXPECT_EQ(0, g_MissionMemoryCountById(-1));
}

TEST_F(MissionMemory, ADamagedHeaderOrExtraBlockGivesAnEmptyList)
{
    const std::string notes = Record(1, 1, 0, 0, 12, "x");
    const std::string extra = tq::MessageBuilder().I32(3).Raw("xyz").Bytes();
    struct Case
    {
        const char* pszWhat;
        std::string bytes;
    };
    // The extra size must be the inner length plus 4: 8 with an inner 3 fails, as 8 - 4 = 4. A
    // size of 2 can't even hold the 4-byte length.
    const Case cases[] = {
        {"a short header", Header(0, 1, 1).substr(0, 12)},
        {"another magic", tq::MessageBuilder().U32(0x46445401).I32(0).I32(1).I32(1).Bytes() + notes},
        {"an inner length other than the extra size - 4", Header(8, 1, 1) + tq::MessageBuilder().I32(3).Raw("xyzw").Bytes() + notes},
        {"an inner length past the block", Header(7, 1, 1) + tq::MessageBuilder().I32(300).Raw("xyz").Bytes() + notes},
        {"an extra size past the end of the file", Header(1 << 30, 1, 1) + extra + notes},
        {"a negative extra size", Header(-7, 1, 1) + extra + notes},
        {"an extra size without room for its length", Header(2, 1, 1) + "ab" + notes},
    };
    for (const Case& c : cases)
    {
        // A note put in beforehand shows that a failed load also drops the old list, instead of
        // leaving it in place.
        ASSERT_TRUE(Add(20, "before"));
        Write(kMemoryFile, c.bytes);
        g_MissionMemoryLoad();
        EXPECT_EQ(0, g_MissionMemoryGetCount()) << c.pszWhat;
        char szExtra[16];
        EXPECT_EQ(0, g_MissionMemoryGetExtra(szExtra, sizeof szExtra)) << c.pszWhat;
    }
    DeleteFileA(Path(kMemoryFile).c_str());
    ASSERT_TRUE(Add(20, "before"));
    g_MissionMemoryLoad();
    EXPECT_EQ(0, g_MissionMemoryGetCount()) << "no file";
}

TEST_F(MissionMemory, AnEmptyListDeletesTheFile)
{
    ASSERT_TRUE(Add(12, "x"));
    ASSERT_TRUE(g_MissionMemorySave());
    ASSERT_TRUE(Exists(kMemoryFile));
    g_MissionMemoryClear();
    // With neither notes nor an extra block, saving removes the file and still reports success.
    EXPECT_TRUE(g_MissionMemorySave());
    EXPECT_FALSE(Exists(kMemoryFile));

    ASSERT_TRUE(g_MissionMemorySetExtra("e", 1));
    ASSERT_TRUE(g_MissionMemorySave());
    // The extra size is 4 + 1 = 5 and the note count 0.
    EXPECT_EQ(Header(5, 0, 1) + tq::MessageBuilder().I32(1).Raw("e").Bytes(), Read(kMemoryFile))
        << "an extra block alone is written";
}

TEST_F(MissionMemory, AFailedSaveKeepsTheOldFileAndNoTemporaryFile)
{
    ASSERT_TRUE(Add(12, "old"));
    ASSERT_TRUE(g_MissionMemorySave());
    const std::string old = Read(kMemoryFile);
    ASSERT_TRUE(Add(12, "new"));
    {
        // Writes fail until this object leaves the inner block, so the reading below works on
        // normal files again.
        tq::FailingWrites failing;
        EXPECT_FALSE(g_MissionMemorySave());
    }
    EXPECT_EQ(old, Read(kMemoryFile));
    EXPECT_TRUE(TempFiles().empty());
    // Loading replaces the list, so the unsaved "new" is gone and the old file's note is back.
    g_MissionMemoryLoad();
    EXPECT_EQ("12:old", Notes());
}

TEST_F(MissionMemory, APathThatDoesNotFitReadsAndWritesNothing)
{
    char szPath[MAX_PATH];
    ASSERT_EQ(1, g_GetMissionMemoryPath(szPath, sizeof szPath));
    EXPECT_EQ(Path(kMemoryFile), szPath);
    // A buffer as long as the name itself has no room for the ending zero, so the result is 0 and
    // an empty string.
    EXPECT_EQ(0, g_GetMissionMemoryPath(szPath, static_cast<int>(std::strlen(szPath))));
    EXPECT_STREQ("", szPath) << "never a cut name";

    ASSERT_TRUE(Add(12, "kept"));
    ASSERT_TRUE(g_MissionMemorySave());
    // A game folder so deep that the user folder fits but not the file's name in it.
    const std::string deep = Path("") + std::string(MAX_PATH - Path("").size() - 30, 'd');
    g_SetRootPath(deep.c_str());
    ASSERT_EQ(deep, RootPath());
    EXPECT_EQ(0, g_GetMissionMemoryPath(szPath, sizeof szPath));
    EXPECT_FALSE(g_MissionMemorySave());
    g_MissionMemoryLoad();
    // The list still held "kept" before this load; a path that can't be built empties it just as a
    // missing file does.
    EXPECT_EQ(0, g_MissionMemoryGetCount());

    g_UiSession.CloseAll();
    EXPECT_EQ(0, g_GetMissionMemoryPath(szPath, sizeof szPath)) << "without a user";
}
