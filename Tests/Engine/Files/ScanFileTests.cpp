/*
 * Checks the text list that KScanFile writes: the given root text on the first line, then the
 * files found below a folder, named relative to that root. The fixture builds a small tree with
 * nested, dotted and skipped entries, and Lines reads the list back while checking its line ends.
 * Other tests cover the working folder, failures and the extension filter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KScanFile.h"
#include "PathFixture.h"
#include "TestSupport.h"

namespace
{
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        // getline splits at LF alone, so the CR is still at the end of the line; it is checked and
        // then removed, leaving the bare name.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "every line ends with CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// game\a.txt, game\b.log, game\.dot.txt, game\sub\c.txt, game\sub\d.log, game\sub\deeper\f.txt and
// game\.svn\e.txt, whose folder is not entered.
class ScanFileTest : public PathTest
{
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Parents come before their children, since CreateDirectoryA makes only the last folder of
        // a path.
        for (const char* folder : {"game", "game\\sub", "game\\sub\\deeper", "game\\.svn"})
            CreateDirectoryA(m_Dir.File(folder).c_str(), nullptr);
        for (const char* file : {"game\\a.txt", "game\\b.log", "game\\.dot.txt", "game\\sub\\c.txt", "game\\sub\\d.log",
                                 "game\\sub\\deeper\\f.txt", "game\\.svn\\e.txt"})
            tq::WriteWholeFile(m_Dir.File(file), "x");
    }

    tq::ScratchDir m_Dir;
};
}

TEST_F(ScanFileTest, ListsEveryFileBelowTheFolderRelativeToTheRootText)
{
    const std::string game = m_Dir.File("game");
    const std::string list = m_Dir.File("list.txt");
    // The root text with and without a trailing backslash must give the same relative names; only
    // the echoed first line differs.
    for (const std::string& rootText : {game, game + "\\"})
    {
        KScanFile scan;
        scan.DiscardFileExt("log");
        ASSERT_EQ(scan.RunSearch(rootText.c_str(), game.c_str(), list.c_str()), 1);
        std::vector<std::string> lines = Lines(tq::ReadWholeFile(list));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], rootText);
        // The root line is taken off before sorting so that it cannot mix with the names. Sorting
        // is needed because the order in which a file system lists its entries is not guaranteed.
        lines.erase(lines.begin());
        std::sort(lines.begin(), lines.end());
        const std::vector<std::string> expected = {".dot.txt", "a.txt", "sub\\c.txt", "sub\\deeper\\f.txt"};
        EXPECT_EQ(lines, expected) << rootText;
    }
}

TEST_F(ScanFileTest, ListingAFolderMovesNeitherTheWorkingFolderNorTheRoot)
{
    const std::string before = WorkingFolder();
    // A null root is read from the working folder, so taking it again after the search and
    // comparing also reveals a moved working folder.
    g_SetRootPath(nullptr);
    const std::string root = RootPath();
    KScanFile scan;
    ASSERT_EQ(scan.RunSearch(m_Dir.Path().c_str(), m_Dir.File("game\\sub").c_str(), m_Dir.File("list.txt").c_str()), 1);
    EXPECT_EQ(WorkingFolder(), before);
    g_SetRootPath(nullptr);
    EXPECT_EQ(RootPath(), root);
    const std::vector<std::string> lines = Lines(tq::ReadWholeFile(m_Dir.File("list.txt")));
    EXPECT_EQ(lines.size(), 4u) << "sub\\c.txt, sub\\d.log and sub\\deeper\\f.txt under the root line";
}

TEST_F(ScanFileTest, MissingFolderOrListFileFails)
{
    KScanFile scan;
    const std::string list = m_Dir.File("list.txt");
    EXPECT_EQ(scan.RunSearch(m_Dir.Path().c_str(), m_Dir.File("nothing").c_str(), list.c_str()), 0);
    // The list file is created and its root line written even though the search fails, so a caller
    // must go by the return value and not by the presence of the file.
    EXPECT_EQ(Lines(tq::ReadWholeFile(list)), std::vector<std::string>{m_Dir.Path()}) << "nothing is listed";
    EXPECT_EQ(scan.RunSearch(m_Dir.Path().c_str(), m_Dir.File("game\\a.txt").c_str(), list.c_str()), 0);
    // The folder "no" does not exist, so here it is the list file that cannot be created.
    EXPECT_EQ(scan.RunSearch(m_Dir.Path().c_str(), m_Dir.File("game").c_str(), m_Dir.File("no\\list.txt").c_str()), 0);
}

TEST(ScanFileExt, LastThreeBytesDecide)
{
    // Only the first three letters of "logfile" are used, compared with the last three bytes of
    // the name. Case counts, so "a.LOG" is listed, and no dot is needed, so "catalog" is left out.
    // Names shorter than three bytes are listed.
    const struct
    {
        const char* name;
        int         listed;
    } cases[] = {
        {"a.log", 0}, {"a.LOG", 1}, {"catalog", 0}, {"a.txt", 1}, {"lg", 1}, {"", 1},
    };
    KScanFile scan;
    scan.DiscardFileExt("logfile");
    for (const auto& c : cases)
        EXPECT_EQ(scan.CheckFileExt(c.name) != 0, c.listed != 0) << c.name;
}
