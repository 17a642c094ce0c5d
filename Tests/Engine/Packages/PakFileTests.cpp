/*
 * Covers how KPakFile chooses between disk and packages, how it keeps its position, and what it
 * answers when nothing is open. Most names are resolved through the fixture's package list, with
 * g_SetPakFileMode deciding whether the disk or the packages are asked first. OpenExtract looks in
 * packages only, from a given index on. The last test shows that packaged files depend on the
 * global g_pPakList, while loose files do not.
 */
#include <gtest/gtest.h>

#include <string>

#include "FilePath.h"
#include "KPakFile.h"
#include "PackageFixture.h"
#include "TestSupport.h"

TEST_F(PackageTest, ALooseFileOverridesItsPackagedNamesakeUnlessPackagesComeFirst)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    KPakFile file;
    ASSERT_EQ(file.Open("\\settings\\override.txt"), 1);
    EXPECT_EQ(file.IsFileInPak(), 0);
    EXPECT_EQ(ReadNamed("\\settings\\override.txt"), "loose\r\n");

    g_SetPakFileMode(1);
    // The mode takes effect on the next open, so the same object is opened again to see the
    // packaged file.
    ASSERT_EQ(file.Open("\\settings\\override.txt"), 1);
    EXPECT_EQ(file.IsFileInPak(), 1);
    EXPECT_EQ(ReadNamed("\\settings\\override.txt"), "packaged\r\n");
    // In package-first mode the disk is still the fallback.
    EXPECT_EQ(ReadNamed("\\package.ini").substr(0, 9), "[Package]");
}

TEST_F(PackageTest, ANamePresentInPackagesZeroAndThreeIsReadFromZero)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    EXPECT_EQ(ReadNamed("\\shared.txt"), "package 0\r\n");
    EXPECT_EQ(ReadNamed("\\first.txt"), "only in package 0\r\n");
    EXPECT_EQ(ReadNamed("\\fourth.txt"), "only in package 3\r\n");

    // Extraction from a later package on skips the earlier ones.
    tq::DebugLogCapture log;
    KPakFile file;
    // The second argument is the first package to search. Starting at 1 passes over the copy in
    // package 0 and finds the one in package 3.
    ASSERT_EQ(file.OpenExtract("\\shared.txt", 1), 1);
    char text[32] = {};
    EXPECT_EQ(file.Read(text, sizeof(text)), 11u);
    EXPECT_STREQ(text, "package 3\r\n");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"filefound int pak[3][\\shared.txt]"});
    // A negative start is accepted and does not make the call fail.
    EXPECT_EQ(file.OpenExtract("\\shared.txt", -5), 1);
    // This name exists in package 0 only, so a search from 1 fails. The failed call also drops the
    // element opened just before, as the next check shows.
    EXPECT_EQ(file.OpenExtract("\\first.txt", 1), 0);
    EXPECT_EQ(file.IsFileInPak(), 0);
    // Extraction never looks at the disk.
    EXPECT_EQ(file.OpenExtract("\\package.ini", 0), 0);
    EXPECT_EQ(file.OpenExtract("", 0), 0);
    EXPECT_EQ(file.OpenExtract(nullptr, 0), 0);
}

TEST_F(PackageTest, SeekTellAndSizeOfAPackageElement)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    KPakFile file;
    ASSERT_EQ(file.Open("\\data\\hundred.txt"), 1);
    ASSERT_EQ(file.IsFileInPak(), 1);
    EXPECT_EQ(file.Size(), 100u);
    // Each step starts where the previous one ended, so their order matters. Origin 0 counts from
    // the start, 1 from the position and 2 from the end, and results are held within 0 to 100:
    // from 95, a step of +10 gives 100 and not 105.
    const struct
    {
        long offset;
        int origin;
        unsigned long position;
    } steps[] = {
        {-5, 2, 95}, {10, 1, 100}, {10, 2, 100}, {-1, 0, 0}, {30, 0, 30}, {-10, 1, 20}, {-50, 1, 0}, {500, 0, 100},
        {-98, 5, 2},   // any other origin counts from the position
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(file.Seek(step.offset, step.origin), step.position) << step.offset << ", " << step.origin;
        EXPECT_EQ(file.Tell(), step.position);
    }
    char text[8] = {};
    // The last step left the position at 2, so this reads bytes 2 to 5.
    ASSERT_EQ(file.Read(text, 4), 4u);
    EXPECT_STREQ(text, "....");
    file.Seek(96, 0);
    // Eight bytes are asked for but only four remain after 96, so the count comes back short.
    EXPECT_EQ(file.Read(text, sizeof(text)), 4u);
    EXPECT_EQ(file.Tell(), 100u);
    EXPECT_EQ(file.Read(text, sizeof(text)), 0u);
    EXPECT_EQ(file.Tell(), 100u);
}

TEST_F(PackageTest, DiskFilesReadSeekAndMeasureThroughTheSameObject)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    KPakFile file;
    ASSERT_EQ(file.Open("\\settings\\override.txt"), 1);
    EXPECT_EQ(file.Size(), 7u);
    // The loose file holds "loose" and a line end, 7 bytes, so two back from the end is 5 and the
    // 4-byte read below yields only 2.
    EXPECT_EQ(file.Seek(-2, 2), 5u);
    char text[4] = {};
    EXPECT_EQ(file.Read(text, sizeof(text)), 2u);
    EXPECT_STREQ(text, "\r\n");
    EXPECT_EQ(file.Tell(), 7u);
}

TEST_F(PackageTest, ClosedAndUnopenableFilesReadNothing)
{
    KPakFile file;
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Size(), 0u);
    // With nothing open, Tell gives this value instead of 0, which would be a valid position.
    EXPECT_EQ(file.Tell(), 0xFFFFFFFFu);
    EXPECT_EQ(file.IsFileInPak(), 0);
    EXPECT_EQ(file.Open(nullptr), 0);
    EXPECT_EQ(file.Open(""), 0);
    // Nothing is open yet: no package has the name.
    EXPECT_EQ(file.Open("\\settings\\a.txt"), 0);

    ASSERT_TRUE(OpenList("\\package.ini"));
    ASSERT_EQ(file.Open("\\settings\\a.txt"), 1);
    file.Close();
    EXPECT_EQ(file.IsFileInPak(), 0);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Open("\\settings\\missing.txt"), 0);
    EXPECT_EQ(file.Size(), 0u);
}

TEST_F(PackageTest, FileExistsForPackagedAndLooseFilesButNotForFolders)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    const struct
    {
        const char* name;
        int exists;
    } cases[] = {
        {"\\settings\\a.txt", 1},        // packaged only
        {"\\settings\\override.txt", 1}, // both
        {"\\package.ini", 1},            // loose only
        {"\\settings", 0},               // a folder
        {"\\pak", 0},
        {"\\settings\\missing.txt", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_FileExists(c.name), c.exists) << (c.name ? c.name : "null");
    // Closing the list takes away names that exist only in packages.
    m_List.Close();
    EXPECT_EQ(g_FileExists("\\settings\\a.txt"), 0);
}

TEST_F(PackageTest, WithoutAPackageListOnlyTheDiskAnswers)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    KPakFile packaged;
    ASSERT_EQ(packaged.Open("\\settings\\a.txt"), 1);
    {
        // Creating a second list makes it the global one, and destroying it leaves the global null
        // instead of going back to the fixture's list. That is why m_List no longer answers below,
        // although it was never closed.
        KPakList other;
        EXPECT_EQ(g_pPakList, &other);
    }
    // A list that is gone is reachable no more.
    EXPECT_EQ(g_pPakList, nullptr);
    char buffer[8];
    // This file was opened while the list was reachable, yet it reads nothing once the global is
    // null.
    EXPECT_EQ(packaged.Read(buffer, sizeof(buffer)), 0u);
    KPakFile file;
    EXPECT_EQ(file.Open("\\settings\\a.txt"), 0);
    EXPECT_EQ(file.OpenExtract("\\settings\\a.txt", 0), 0);
    EXPECT_EQ(g_FileExists("\\settings\\a.txt"), 0);
    EXPECT_EQ(ReadNamed("\\settings\\override.txt"), "loose\r\n");
}
