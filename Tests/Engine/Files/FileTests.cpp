/*
 * Exercises KFile against real files in a scratch game folder: opening modes, position, size and
 * the answers of a file that is not open. The fixture points the global root at the scratch
 * folder, so names such as "\\data\\a.bin" resolve inside it. Contents are prepared or checked
 * through the tq helpers, independently of the class under test.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FilePath.h"
#include "KFile.h"
#include "PathFixture.h"
#include "TestSupport.h"

namespace
{
// What Seek and Tell return without an open file; 0 would be mistaken for a valid position.
const unsigned long kNotOpen = 0xFFFFFFFF;

// A game folder of its own with a "data" folder, set as the root for the test.
class GameFolderTest : public PathTest
{
protected:
    // The base setup runs first, then the root moves to the scratch folder. The file path "\\" is
    // stored as empty, so relative names start at the root. The data folder is made here because
    // KFile does not create missing folders.
    void SetUp() override
    {
        PathTest::SetUp();
        g_SetRootPath(m_Dir.Path().c_str());
        g_SetFilePath("\\");
        CreateDirectoryA(m_Dir.File("data").c_str(), nullptr);
    }

    tq::ScratchDir m_Dir;
};

// Holds for a file never opened, one whose opening failed and one closed again. Read, Write and
// Size answer 0, while the position calls answer kNotOpen.
void ExpectClosed(KFile& file)
{
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Write("abcd", 4), 0u);
    EXPECT_EQ(file.Seek(0, 0), kNotOpen);
    EXPECT_EQ(file.Tell(), kNotOpen);
    EXPECT_EQ(file.Size(), 0u);
}
}

TEST_F(GameFolderTest, ClosedFileRefusesEverything)
{
    KFile file;
    ExpectClosed(file);
    file.Close();
    ExpectClosed(file);
}

TEST_F(GameFolderTest, MissingFileOrFolderFailsToOpen)
{
    KFile file;
    EXPECT_EQ(file.Open("\\data\\missing.bin"), 0);
    EXPECT_EQ(file.Open("\\nofolder\\a.bin"), 0);
    EXPECT_EQ(file.Create("\\nofolder\\a.bin"), 0);
    EXPECT_EQ(file.Append("\\nofolder\\a.bin"), 0);
    EXPECT_EQ(file.Open("\\data"), 0);
    EXPECT_EQ(file.Open(nullptr), 0);
    ExpectClosed(file);
}

TEST_F(GameFolderTest, CreateWriteSeekAndReadBack)
{
    KFile file;
    ASSERT_EQ(file.Create("\\data\\a.bin"), 1);
    EXPECT_EQ(file.Write("0123456789", 10), 10u);
    EXPECT_EQ(file.Tell(), 10u);
    EXPECT_EQ(file.Size(), 10u);
    // The second argument is the origin: 0 the start, 1 the current position, 2 the end. With 10
    // bytes, Seek(-1, 2) gives 9, and Seek(-3, 1) goes from there to 6.
    EXPECT_EQ(file.Seek(2, 0), 2u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_STREQ(buffer, "2345");
    EXPECT_EQ(file.Tell(), 6u);
    EXPECT_EQ(file.Seek(-1, 2), 9u);
    EXPECT_EQ(file.Seek(-3, 1), 6u);
    EXPECT_EQ(file.Seek(-100, 0), 6u) << "a seek before the start leaves the position";
    EXPECT_EQ(file.Write(nullptr, 3), 0u);
    EXPECT_EQ(file.Write("x", 0), 0u);
    file.Close();
    ExpectClosed(file);
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("data\\a.bin")), "0123456789");
}

TEST_F(GameFolderTest, RelativeNamesFollowTheFilePath)
{
    tq::WriteWholeFile(m_Dir.File("data\\b.txt"), "hello");
    g_SetFilePath("\\data");
    KFile file;
    ASSERT_EQ(file.Open("b.txt"), 1);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5u) << "a read past the end gives what there is";
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(file.Tell(), 5u);
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(file.Read(nullptr, 4), 0u);
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.Tell(), 5u) << "measuring returns to the position";
}

TEST_F(GameFolderTest, AppendStartsAtTheEnd)
{
    tq::WriteWholeFile(m_Dir.File("data\\log.txt"), "abc");
    KFile file;
    ASSERT_EQ(file.Append("\\data\\log.txt"), 1);
    EXPECT_EQ(file.Tell(), 3u);
    EXPECT_EQ(file.Write("de", 2), 2u);
    EXPECT_EQ(file.Tell(), 5u);
    file.Close();
    // Append creates a file that does not exist, so its end is position 0.
    ASSERT_EQ(file.Append("\\data\\new.txt"), 1);
    EXPECT_EQ(file.Tell(), 0u);
    file.Close();
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("data\\log.txt")), "abcde");
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("data\\new.txt")), "");
}

TEST_F(GameFolderTest, SizeIsCachedOnceMeasured)
{
    const std::string path = m_Dir.File("data\\grow.bin");
    tq::WriteWholeFile(path, "");
    KFile file;
    ASSERT_EQ(file.Open("\\data\\grow.bin"), 1);
    // A size of 0 counts as not yet measured. The first call finds 0, the second measures again
    // and finds 4, and from then on 4 is returned although the disk file has grown to 8. The file
    // must also stay writable by others while KFile has it open.
    EXPECT_EQ(file.Size(), 0u);
    tq::WriteWholeFile(path, "1234");
    EXPECT_EQ(file.Size(), 4u) << "an empty file is measured again";
    tq::WriteWholeFile(path, "12345678");
    EXPECT_EQ(file.Size(), 4u) << "a measured size is kept";
}

TEST_F(GameFolderTest, CreateTruncatesAndOpenCloses)
{
    tq::WriteWholeFile(m_Dir.File("data\\c.bin"), "old contents");
    KFile file;
    ASSERT_EQ(file.Create("\\data\\c.bin"), 1);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.Write("new", 3), 3u);
    // No Close comes before this, so the 3 bytes found below show that reopening finished the
    // earlier write.
    ASSERT_EQ(file.Open("\\data\\c.bin"), 1) << "opening again closes the first stream";
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_EQ(file.Size(), 3u);
    EXPECT_EQ(file.Write("zz", 2), 0u) << "a file opened for reading takes no writes";
}
