/*
 * Checks how KZipData opens an archive and finds entries by name, giving back an offset and a
 * size. Crafted archives are built in memory by BuildZip, written to a scratch folder and opened
 * from there; the fixture archives are opened in place and compared with their manifest. Searches
 * also depend on the global file path, which is put in front of names without a leading separator.
 * The broken archives are made by changing single fields of a good one at the offsets BuildZip
 * reports.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KZipData.h"
#include "PathFixture.h"
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "ZipFixtures.h"

namespace
{
// Turns a zip entry name into the form used for searching: "Dir/File.TXT" becomes "\Dir\File.TXT".
std::string PackName(std::string name)
{
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return "\\" + name;
}

class ZipDataTest : public PathTest
{
protected:
    // Writes the bytes as an archive of the scratch folder and opens it.
    int OpenBytes(const std::string& bytes)
    {
        const std::string path = m_Dir.File("crafted.zip");
        tq::WriteWholeFile(path, bytes);
        return m_Archive.Open(path.c_str());
    }

    // Declared before the archive so that it is destroyed after it: the archive object is gone
    // before the folder holding its file.
    tq::ScratchDir m_Dir;
    KZipData m_Archive;
};

// The tests use these entries by position, for example localOffsets[1] for Dir/File.TXT, so their
// order matters. The last text starts with a zero byte and needs its explicit length of 4.
const std::vector<ZipItem> kItems = {
    {"Readme.txt", "read me"},
    {"Dir/File.TXT", "in a folder"},
    {"Dir/Sub/Deep.bin", std::string("\0\1\2\3", 4)},
};
}

TEST_F(ZipDataTest, BuildMachineArchivesIndexEveryEntry)
{
    const auto entries = ManifestLines("entry");
    ASSERT_GE(entries.size(), 8u * 300u);
    std::string open;
    for (const auto& entry : entries)
    {
        const std::string& archive = entry.at(0);
        const std::string& name = entry.at(1);
        // Entries of one archive follow each other in the manifest, so the archive is reopened
        // when the name changes and not for each entry.
        if (archive != open)
        {
            ASSERT_EQ(m_Archive.Open(FixturePath(archive).c_str()), 1) << archive;
            open = archive;
        }
        unsigned long offset = 0, size = 0;
        EXPECT_EQ(m_Archive.Search(PackName(name).c_str(), offset, size), 1) << archive << ": " << name;
        // Folder entries must be found too, but they have no original file whose size could be
        // compared.
        if (entry.at(2) != "dir")
        {
            EXPECT_EQ(size, ReadFixture("files/" + name).size()) << archive << ": " << name;
        }
    }
}

TEST_F(ZipDataTest, NamesAreFoundInAnyCaseAndAfterTheFilePath)
{
    ASSERT_EQ(OpenBytes(BuildZip(kItems).bytes), 1);
    // Built a second time for its offsets, which hold for the opened file because the same items
    // give the same layout.
    const ZipArchive layout = BuildZip(kItems);
    // A leading backslash makes a name ignore the file path; other names are joined to it.
    // "Dir\Sub" with "..\File.txt" becomes "\Dir\File.txt" and is found, while "dir" with
    // "Readme.txt" asks for "\dir\readme.txt", which does not exist.
    struct Case
    {
        const char* filePath;
        const char* name;
        int found;
        unsigned long offset;
    } cases[] = {
        {"\\", "\\Dir\\File.txt", 1, layout.localOffsets[1]},
        {"\\", "\\DIR\\FILE.TXT", 1, layout.localOffsets[1]},
        {"\\", "Dir\\File.txt", 1, layout.localOffsets[1]},
        {"dir", "File.txt", 1, layout.localOffsets[1]},
        {"Dir\\Sub", "..\\File.txt", 1, layout.localOffsets[1]},
        {"dir", "\\readme.txt", 1, layout.localOffsets[0]},
        {"dir", "Readme.txt", 0, 0},
        {"\\", "\\Dir", 0, 0},
        {"\\", "\\missing.txt", 0, 0},
    };
    for (const Case& c : cases)
    {
        g_SetFilePath(c.filePath);
        // Starts at 0 because the cases that find nothing expect the offset to be 0 afterwards.
        unsigned long offset = 0, size = 0;
        EXPECT_EQ(m_Archive.Search(c.name, offset, size), c.found) << c.filePath << " + " << c.name;
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

TEST_F(ZipDataTest, LongestNamesAndRepeatedNames)
{
    // 250 + 9 = 259 characters, which with the terminating zero fill a Windows path of 260. One
    // more character makes the whole archive fail to open.
    const std::string longest = std::string(250, 'n') + "/name.txt";
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_EQ(OpenBytes(BuildZip({{longest, "long"}, {"Twice.txt", "first"}, {"twice.TXT", "second"}}).bytes), 1);
    unsigned long offset, size = 0;
    EXPECT_EQ(m_Archive.Search(PackName(longest).c_str(), offset, size), 1);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(m_Archive.Search("\\twice.txt", offset, size), 1);
    // The sizes tell the two entries apart: "first" has 5 bytes and "second" has 6.
    EXPECT_EQ(size, 5u) << "a name that comes twice keeps its first entry";

    EXPECT_EQ(OpenBytes(BuildZip({{longest + "x", "longer"}}).bytes), 0) << "a name longer than a path";
}

TEST_F(ZipDataTest, BrokenArchivesDoNotOpen)
{
    const ZipArchive good = BuildZip(kItems);
    // Proves that the unchanged bytes open, so each failure below is due to its change. It also
    // leaves a filled index behind, which the next failed open has to clear.
    ASSERT_EQ(OpenBytes(good.bytes), 1);
    const auto broken = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = good.bytes;
        change(bytes);
        return bytes;
    };
    // Some values aim at particular checks. The offset 0xFFFFFFF0 plus the 46 bytes of a central
    // record would wrap to 30 in 32 bits and look valid; offset 4 lies inside the first local
    // header; the name length 259 is within the limit, but from the last record it runs past the
    // file's end.
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an archive comment", BuildZip(kItems, "a comment").bytes},
        {"something before the first local header", "x" + good.bytes},
        {"an empty file", ""},
        {"only a local header", good.bytes.substr(0, 30)},
        {"no end record", good.bytes.substr(0, good.endOffset)},
        {"a broken end record", broken([&](std::string& b) { b[good.endOffset] = 'X'; })},
        {"a central directory past the end",
         broken([&](std::string& b) { Put32(b, good.endOffset + END_CENTRAL_OFFSET, b.size() + 1000); })},
        {"a central directory far outside the file",
         broken([&](std::string& b) { Put32(b, good.endOffset + END_CENTRAL_OFFSET, 0xFFFFFFF0); })},
        {"a central directory that points at no record",
         broken([&](std::string& b) { Put32(b, good.endOffset + END_CENTRAL_OFFSET, 4); })},
        {"more entries than records",
         broken([&](std::string& b) { Put16(b, good.endOffset + END_COUNT, kItems.size() + 1); })},
        {"no entries", broken([&](std::string& b) { Put16(b, good.endOffset + END_COUNT, 0); })},
        {"a name longer than a path",
         broken([&](std::string& b) { Put16(b, good.centralOffsets[0] + CENTRAL_NAME_LEN, 260); })},
        {"a name running past the end",
         broken([&](std::string& b) { Put16(b, good.centralOffsets[2] + CENTRAL_NAME_LEN, 259); })},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OpenBytes(c.bytes), 0) << c.what;
        unsigned long offset, size;
        // The good archive has this name, so a match here would mean that a failed open kept old
        // or half-read entries.
        EXPECT_EQ(m_Archive.Search("\\readme.txt", offset, size), 0) << c.what << ": a failed archive matches";
    }
    EXPECT_EQ(m_Archive.Open(m_Dir.File("missing.zip").c_str()), 0);
    EXPECT_EQ(m_Archive.Open(nullptr), 0);
}
