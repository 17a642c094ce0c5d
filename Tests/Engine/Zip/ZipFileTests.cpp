/*
 * Tests the path a game file takes through KZipFile, from the disk or, in zip mode, out of the
 * archives of a KZipList. Each test writes its archives and a package.ini into a scratch folder
 * set as the root path, opens the list and then switches zip mode on, after which KZipFile::Open
 * searches the list, reads the entry and decodes it. Zip mode, the paths and the list pointer are
 * global, so the fixture sets the paths up for each test and turns the mode off again. Other tests
 * cover broken entries, seeking, saving and opening from two threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DeflateWriter.h"
#include "FilePath.h"
#include "KZipFile.h"
#include "KZipList.h"
#include "PathFixture.h"
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "ZipFixtures.h"

namespace
{
const char kShortBox[]   = "KZipCodec::lookat_code() error";
const char kRefusedBox[] = "KZipCodec::extract_inflate() error";

// A game folder in the scratch folder with its own "\package.ini"; zip mode is off again afterwards.
class ZipFileTest : public PathTest
{
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Comes after the base class has set up its paths, so that names like "\a.zip" lead into
        // the scratch folder during the test.
        g_SetRootPath(m_Dir.Path().c_str());
        g_SetFilePath("\\");
        tq::TakeShownBoxes();
    }
    void TearDown() override
    {
        // The mode is global; left on, it would make the next test look for its disk files in
        // archives.
        g_SetZipFileMode(0);
        PathTest::TearDown();
    }

    // Writes an ini with the archives numbered from 0 in the order given, which is also the order
    // of searching, and opens it. Two archives give the keys "0=" and "1=" after "Path=".
    int OpenList(const std::vector<std::string>& archives, const std::string& path = "\\")
    {
        std::string ini = "[Package]\r\nPath=" + path + "\r\n";
        for (size_t i = 0; i < archives.size(); ++i)
            ini += std::to_string(i) + "=" + archives[i] + "\r\n";
        tq::WriteWholeFile(m_Dir.File("package.ini"), ini);
        return m_List.Open("\\package.ini");
    }

    void WriteArchive(const std::string& name, const std::vector<ZipItem>& items)
    {
        tq::WriteWholeFile(m_Dir.File(name), BuildZip(items).bytes);
    }

    // Declared before the list so that the list, with the archives it opened, is destroyed first.
    tq::ScratchDir m_Dir;
    KZipList m_List;
};

// Reads from the current position but expects the whole size, so it suits a file that has just
// been opened.
std::string ReadAll(KZipFile& file)
{
    std::string data(file.Size(), '\0');
    if (!data.empty())
    {
        EXPECT_EQ(file.Read(&data[0], static_cast<unsigned long>(data.size())), data.size());
    }
    return data;
}

// The entry's text, or "(none)" when it does not open.
std::string ReadEntry(const char* name)
{
    KZipFile file;
    return file.Open(name) ? ReadAll(file) : "(none)";
}

// Takes the boxes shown since the last call, so calling it also clears them for the next check.
std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const tq::ShownBox& box : tq::TakeShownBoxes())
        texts.push_back(box.text);
    return texts;
}
}

// Archives of the build machine's zip program and of Python's zipfile, stored and deflated at several
// levels, with folders and many entries: every entry comes out as the original file.
TEST_F(ZipFileTest, EveryEntryOfTheBuildMachineArchivesComesOutWhole)
{
    g_SetZipFileMode(1);
    // Records which kinds of first block were seen: index 1 for archives whose names begin with
    // "zip-", index 0 for the others.
    std::set<std::string> kinds[2];
    std::string open;
    for (const auto& entry : ManifestLines("entry"))
    {
        const std::string& archive = entry.at(0);
        const std::string& name = entry.at(1);
        const std::string& kind = entry.at(2);
        if (archive != open)
        {
            // The list finds archives below the root path, so the fixture is first copied into the
            // scratch folder.
            tq::WriteWholeFile(m_Dir.File(archive), ReadFixture(archive));
            ASSERT_EQ(OpenList({"\\" + archive}), 1);
            open = archive;
        }
        if (kind == "dir")
            continue;
        kinds[archive.compare(0, 4, "zip-") == 0].insert(kind);
        std::string packName = "\\" + name;
        for (char& c : packName)
            if (c == '/')
                c = '\\';
        KZipFile file;
        ASSERT_EQ(file.Open(packName.c_str()), 1) << archive << ": " << name;
        EXPECT_TRUE(ReadAll(file) == ReadFixture("files/" + name)) << archive << ": " << name << " differs";
    }
    // Makes sure that both groups of archives really contained stored, fixed and dynamic data;
    // otherwise the loop above could pass without having tried one of them.
    for (const std::set<std::string>& seen : kinds)
        for (const char* kind : {"stored", "fixed", "dynamic"})
            EXPECT_EQ(seen.count(kind), 1u) << "no entry that begins with a " << kind << " block";
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ZipFileTest, TheListSearchesItsArchivesInOrder)
{
    WriteArchive("a.zip", {{"Shared.txt", "from a"}, {"OnlyA.txt", "a"}});
    WriteArchive("b.zip", {{"Shared.txt", "from b"}, {"Folder/OnlyB.txt", "b"}});
    tq::DebugLogCapture log;
    // The list opens although its first archive does not exist. That archive keeps its place, so
    // a.zip is number 1 and b.zip number 2 in the checks below.
    ASSERT_EQ(OpenList({"\\missing.zip", "\\a.zip", "\\b.zip"}), 1);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "PakList Open : \\missing.zip ... Fail"), 1);

    unsigned long offset, size;
    // Search returns the number of the archive that answered, not a success flag, and -1 when none
    // did. Both archives have this name, and a.zip comes first.
    EXPECT_EQ(m_List.Search("\\shared.txt", offset, size), 1) << "the first archive that holds a name answers";
    EXPECT_EQ(m_List.GetActive(), 1);
    EXPECT_EQ(m_List.Search("\\Folder\\OnlyB.txt", offset, size), 2);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(m_List.Search("\\nowhere.txt", offset, size), -1);
    EXPECT_EQ(m_List.GetActive(), 2) << "a failed search keeps the active archive";

    g_SetZipFileMode(1);
    EXPECT_EQ(ReadEntry("\\Shared.txt"), "from a");
    EXPECT_EQ(ReadEntry("\\folder\\onlyb.txt"), "b");

    // The keys end at the first gap, and names without a separator go after the list's "Path".
    tq::WriteWholeFile(m_Dir.File("package.ini"), "[Package]\r\nPath=Folder\r\n0=\\b.zip\r\n2=\\a.zip\r\n");
    ASSERT_EQ(m_List.Open("\\package.ini"), 1);
    // The name has no separator, so "Path=Folder" turns it into "\Folder\OnlyB.txt", which b.zip
    // holds.
    EXPECT_EQ(ReadEntry("OnlyB.txt"), "b");
    // Key 1 is absent, so reading stops after key 0 and a.zip under key 2 is not part of the list.
    EXPECT_EQ(ReadEntry("\\OnlyA.txt"), "(none)");
    m_List.Close();
    EXPECT_EQ(ReadEntry("\\Shared.txt"), "(none)");
}

TEST_F(ZipFileTest, TheListNeedsItsIniAndPath)
{
    EXPECT_EQ(m_List.Open("\\package.ini"), 0);
    // This ini has an archive but no "Path". The absent a.zip is not what makes the open fail,
    // since a list opens even when one of its archives cannot.
    tq::WriteWholeFile(m_Dir.File("package.ini"), "[Package]\r\n0=\\a.zip\r\n");
    EXPECT_EQ(m_List.Open("\\package.ini"), 0);
}

TEST_F(ZipFileTest, ZipModeChoosesBetweenDiskAndArchives)
{
    tq::WriteWholeFile(m_Dir.File("x.txt"), "from the disk");
    tq::WriteWholeFile(m_Dir.File("diskonly.txt"), "disk only");
    WriteArchive("a.zip", {{"x.txt", "from the archive"}});
    ASSERT_EQ(OpenList({"\\a.zip"}), 1);

    // Zip mode is still off, so the disk file wins although the open list has an entry of the same
    // name.
    EXPECT_EQ(ReadEntry("\\x.txt"), "from the disk");
    g_SetZipFileMode(1);
    EXPECT_EQ(ReadEntry("\\x.txt"), "from the archive");
    EXPECT_EQ(ReadEntry("\\diskonly.txt"), "(none)") << "zip mode never falls back to the disk";

    tq::Restore<KZipList*> keepList(g_pZipList);
    g_pZipList = nullptr;
    EXPECT_EQ(ReadEntry("\\x.txt"), "(none)") << "zip mode without a list";
}

TEST_F(ZipFileTest, SeekReadAndTellInAnEntry)
{
    WriteArchive("a.zip", {{"digits.txt", "0123456789"}, {"empty.txt", ""}});
    ASSERT_EQ(OpenList({"\\a.zip"}), 1);
    g_SetZipFileMode(1);
    KZipFile file;
    ASSERT_EQ(file.Open("\\digits.txt"), 1);
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(file.Seek(3, 0), 3u);
    char text[16] = {};
    EXPECT_EQ(file.Read(text, 4), 4u);
    EXPECT_STREQ(text, "3456");
    EXPECT_EQ(file.Tell(), 7u);
    // The cases run in order on one file, starting at 7, and those with origin 1 depend on the
    // position before: 7 - 2 = 5. Origin 2 counts from the last byte, so -3 gives 9 - 3 = 6. A
    // target outside the entry on either side goes to the last byte: 4 - 10 = -6 gives 9.
    struct Case
    {
        long offset;
        int origin;
        unsigned long position;
    } cases[] = {
        {-2, 1, 5}, {0, 2, 9}, {-3, 2, 6}, {100, 0, 9}, {-1, 0, 9}, {0, 0, 0}, {4, 1, 4}, {-10, 1, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
    EXPECT_EQ(file.Read(text, sizeof(text)), 1u) << "at the last byte";
    EXPECT_EQ(text[0], '9');
    // The read before moved past the last byte; a further read returns 0 and is no error.
    EXPECT_EQ(file.Read(text, sizeof(text)), 0u);

    ASSERT_EQ(file.Open("\\empty.txt"), 1);
    EXPECT_EQ(file.Size(), 0u);
    // An empty entry has no last byte, so seeking to the end must give 0 and not wrap below it.
    EXPECT_EQ(file.Seek(0, 2), 0u);
    EXPECT_EQ(file.Read(text, sizeof(text)), 0u);
}

TEST_F(ZipFileTest, SaveWritesAnEntryOut)
{
    // The explicit length of 11 keeps the zero byte in the middle, which shows that Save writes by
    // size and not as a string.
    WriteArchive("a.zip", {{"entry.bin", std::string("saved\0bytes", 11)}});
    ASSERT_EQ(OpenList({"\\a.zip"}), 1);
    g_SetZipFileMode(1);
    KZipFile file;
    ASSERT_EQ(file.Open("\\entry.bin"), 1);
    EXPECT_EQ(file.Save("\\saved.bin"), 1);
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("saved.bin")), std::string("saved\0bytes", 11));
    EXPECT_EQ(file.Save("\\no folder\\saved.bin"), 0);

    g_SetZipFileMode(0);
    tq::WriteWholeFile(m_Dir.File("disk.bin"), "disk");
    ASSERT_EQ(file.Open("\\disk.bin"), 1);
    // For a disk file Save returns 1 without writing anything, so a result of 1 does not prove
    // that the target exists.
    EXPECT_EQ(file.Save("\\copy.bin"), 1);
    EXPECT_EQ(GetFileAttributesA(m_Dir.File("copy.bin").c_str()), INVALID_FILE_ATTRIBUTES) << "a disk file is not copied";
}

// Each broken entry fails on its own, with the codec's message where it has one; the process goes on
// and the archive's other entries still read.
TEST_F(ZipFileTest, BrokenEntriesFailAndTheRestStillReads)
{
    const std::string text = ReadFixture("streams/dynamic.bin");
    const std::string stream = ReadFixture("streams/dynamic.deflate");
    std::string damaged = stream;
    // Changes one byte in the middle of the stream. Whether the decoder trips over a bad code or
    // the checksum catches it is left open, so this case allows a box without requiring one.
    damaged[damaged.size() / 2] ^= 0x5A;
    DeflateWriter storedBlock;
    storedBlock.Stored(true, "stored block");
    // The third value is the packed data and the fourth the flags: 8 for sizes in a data
    // descriptor, 1 for encryption. The changes below address items by position, so an item added
    // in between shifts their indexes.
    const std::vector<ZipItem> items = {
        {"good.txt", text, stream},
        {"descriptor.txt", text, stream, 8},
        {"encrypted.txt", "secret", "", 1},
        {"cut.txt", text, stream},
        {"damaged.txt", text, damaged},
        {"sizes.txt", "stored block", storedBlock.Bytes()},
        {"nowhere.txt", "x"},
        {"noheader.txt", "x"},
        {"pastend.txt", "the last entry"},
    };
    ZipArchive archive = BuildZip(items);
    std::string& bytes = archive.bytes;
    // The sizes are changed in the local headers and the offsets in the central records. The
    // archive still opens, and each fault shows when its own entry is read. Half the packed size
    // makes the codec run out of input.
    Put32(bytes, archive.localOffsets[3] + LOCAL_PACK_SIZE, stream.size() / 2);
    // The stored block holds 12 bytes, more than the 5 now announced.
    Put32(bytes, archive.localOffsets[5] + LOCAL_DATA_SIZE, 5);
    Put32(bytes, archive.centralOffsets[6] + CENTRAL_LOCAL, 0xFFFFFF00);
    // Points 10 bytes into the real local header, where no header signature stands.
    Put32(bytes, archive.centralOffsets[7] + CENTRAL_LOCAL, archive.localOffsets[7] + 10);
    // The entry's data starts well inside the file, so a packed size as large as the whole file
    // must run past its end.
    Put32(bytes, archive.localOffsets[8] + LOCAL_PACK_SIZE, bytes.size());
    tq::WriteWholeFile(m_Dir.File("broken.zip"), bytes);
    ASSERT_EQ(OpenList({"\\broken.zip"}), 1);
    g_SetZipFileMode(1);

    struct Case
    {
        const char* name;
        std::vector<std::string> boxes;
    } cases[] = {
        {"\\descriptor.txt", {kRefusedBox}},
        {"\\encrypted.txt", {"KZipCodec: The Zip File is Encrypt!"}},
        {"\\cut.txt", {kShortBox}},
        {"\\damaged.txt", {}},
        {"\\sizes.txt", {}},
        {"\\nowhere.txt", {}},
        {"\\noheader.txt", {}},
        {"\\pastend.txt", {}},
    };
    for (const Case& c : cases)
    {
        KZipFile file;
        EXPECT_EQ(file.Open(c.name), 0) << c.name;
        EXPECT_EQ(file.Size(), 0u) << c.name;
        EXPECT_EQ(file.Tell(), 0xFFFFFFFFu) << c.name << " is left open";
        const std::vector<std::string> boxes = BoxTexts();
        // Cases without a listed box accept none or one of any text; the others must show exactly
        // what is listed.
        if (c.boxes.empty())
        {
            EXPECT_LE(boxes.size(), 1u) << c.name;
        }
        else
        {
            EXPECT_EQ(boxes, c.boxes) << c.name;
        }
        // Opened after every failure, as a broken entry must not leave the shared list or codec in
        // a state that spoils the next one.
        EXPECT_TRUE(ReadEntry("\\good.txt") == text) << "after " << c.name;
    }
}

// An open moves the active archive, reads from it and decodes with the list's one codec: the list's
// lock keeps two threads from reading each other's archive or sharing the codec.
TEST_F(ZipFileTest, ThreadsOpeningFromDifferentArchives)
{
    const std::string dynamic = ReadFixture("streams/dynamic.bin"), fixed = ReadFixture("streams/fixed.bin");
    WriteArchive("a.zip", {{"a.txt", dynamic, ReadFixture("streams/dynamic.deflate")}});
    WriteArchive("b.zip", {{"b.txt", fixed, ReadFixture("streams/fixed.deflate")}});
    ASSERT_EQ(OpenList({"\\a.zip", "\\b.zip"}), 1);
    g_SetZipFileMode(1);
    std::atomic<int> failures{0};
    // Runs in both threads and counts failures in an atomic, which is checked after the joins. The
    // text is passed by pointer because std::thread copies its arguments; the strings outlive both
    // threads.
    const auto reader = [&](const char* name, const std::string* data) {
        for (int i = 0; i < 100; ++i)
        {
            KZipFile file;
            std::string read(data->size(), '\0');
            // The conditions stop at the first failure, so nothing is read from a file that did
            // not open, and a round counts at most once.
            if (!file.Open(name) || file.Read(&read[0], static_cast<unsigned long>(read.size())) != read.size() ||
                read != *data)
                ++failures;
        }
    };
    // Each thread keeps to its own archive, so the list's active archive has to change whenever
    // the threads take turns.
    std::thread first(reader, "\\a.txt", &dynamic), second(reader, "\\b.txt", &fixed);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}
