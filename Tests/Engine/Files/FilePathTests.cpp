/*
 * Checks how names are turned into full, package, half and disk paths, and how the path helpers
 * join, split and create them. The root path and the file path are process-wide settings that the
 * getters combine with the given name, so the tests set what they depend on before asking for a
 * path. Tables of cases hold most of the rules, including the odd ones that callers may have come
 * to rely on.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FileNameId.h"
#include "FilePath.h"
#include "PathFixture.h"
#include "TestSupport.h"

namespace
{
std::string FullPath(const char* name)
{
    char out[260];
    g_GetFullPath(out, name);
    return out;
}

std::string PackPath(const char* name)
{
    char out[260];
    g_GetPackPath(out, name);
    return out;
}

bool IsFolder(const std::string& path)
{
    // The failure value has all its bits set, the directory bit included, so it must be ruled out
    // before the bit is tested.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}

// Needs a process in which nothing has set the paths yet; the next test starts one by this name
// and takes exit code 0 as success.
TQ_CHILD_TEST(FilePathChild, StartsWithDriveRootAndBackslash)
{
    char text[260];
    g_GetRootPath(text);
    EXPECT_STREQ(text, "C:");
    g_GetFilePath(text);
    EXPECT_STREQ(text, "\\");
}

TEST(FilePath, InitialSettingsInAFreshProcess)
{
    EXPECT_EQ(tq::RunChild("FilePathChild.StartsWithDriveRootAndBackslash").exitCode, 0u);
}

TEST_F(PathTest, RootPathLosesOneTrailingSeparator)
{
    // Just one separator of either kind is taken off, so "D:\\game\\\\" still ends with a
    // backslash.
    const struct
    {
        const char* given;
        const char* stored;
    } cases[] = {
        {"D:\\game", "D:\\game"},
        {"D:\\game\\", "D:\\game"},
        {"D:\\game/", "D:\\game"},
        {"D:\\game\\\\", "D:\\game\\"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        g_SetRootPath(c.given);
        EXPECT_EQ(RootPath(), c.stored) << c.given;
    }
}

TEST_F(PathTest, NullRootIsTheWorkingFolder)
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string expected = folder;
    // At the top of a drive the working folder reads "C:\\", while the stored root carries no
    // trailing separator.
    if (expected.back() == '\\')
        expected.pop_back();
    g_SetRootPath(nullptr);
    EXPECT_EQ(RootPath(), expected);
}

TEST_F(PathTest, FilePathIsRelativeFoldedAndEndsWithBackslash)
{
    // The leading backslash goes and a trailing one is added unless a separator of either kind is
    // already there, so "maps/" stays as it is. In "a\\b\\..\\c" the ".." cancels "b", which
    // leaves "a\\c\\".
    const struct
    {
        const char* given;
        const char* stored;
    } cases[] = {
        {"\\maps", "maps\\"},
        {"\\", ""},
        {"", ""},
        {"maps/", "maps/"},
        {"a\\b\\..\\c", "a\\c\\"},
        {"\\a\\.\\b", "a\\b\\"},
        {"\\x\\y\\..\\..\\z", "z\\"},
        // A fold that reaches the start of the text leaves no leading separator behind.
        {"b\\..\\c", "c\\"},
    };
    for (const auto& c : cases)
    {
        g_SetFilePath(c.given);
        EXPECT_EQ(FilePath(), c.stored) << c.given;
    }
}

TEST_F(PathTest, FullPathRules)
{
    // A name with a drive is taken whole, one with a leading separator hangs from the root, and
    // others follow the file path. A file path with its own drive replaces the root, but only for
    // relative names: with "F:\\data", "a.txt" lands on F: and "\\a.txt" under D:\game. A leading
    // ".\\" is dropped, while ".." stays in the text unfolded.
    const struct
    {
        const char* filePath;
        const char* name;
        const char* full;
    } cases[] = {
        {"\\maps", "\\settings\\x.ini", "D:\\game\\settings\\x.ini"},
        {"\\maps", ".\\a.txt", "D:\\game\\maps\\a.txt"},
        {"\\maps", "./a.txt", "D:\\game\\maps\\a.txt"},
        {"\\maps", "a.txt", "D:\\game\\maps\\a.txt"},
        {"\\maps", "E:\\y", "E:\\y"},
        {"\\maps", "/x", "D:\\game/x"},
        {"\\maps", "..\\up.txt", "D:\\game\\maps\\..\\up.txt"},
        {"\\", "a.txt", "D:\\game\\a.txt"},
        {"F:\\data", "a.txt", "F:\\data\\a.txt"},
        {"F:\\data", "\\a.txt", "D:\\game\\a.txt"},
    };
    g_SetRootPath("D:\\game");
    for (const auto& c : cases)
    {
        g_SetFilePath(c.filePath);
        EXPECT_EQ(FullPath(c.name), c.full) << c.filePath << " + " << c.name;
    }
}

TEST_F(PathTest, PackPathIsFoldedLoweredAndRelative)
{
    // The file path goes in front of relative names before folding, so "..\\y.txt" under maps
    // becomes "y.txt". A slash bounds a folder when ".." steps back, as "\\a/b\\..\\c" shows, but
    // one that survives is not turned into a backslash. Just one leading separator is removed,
    // hence "\\x" from "\\\\x".
    const struct
    {
        const char* filePath;
        const char* name;
        const char* pack;
    } cases[] = {
        {"\\maps", "A.TXT", "maps\\a.txt"},
        {"\\maps", "\\a\\B\\..\\c.txt", "a\\c.txt"},
        {"\\maps", "\\a\\.\\b.txt", "a\\b.txt"},
        {"\\maps", "x\\..\\y.txt", "maps\\y.txt"},
        {"\\maps", "\\a/b\\..\\c", "a\\c"},
        {"\\", "settings/a.TXT", "settings/a.txt"},
        {"\\", "\\Settings\\A.txt", "settings\\a.txt"},
        // The fold walks back to the start: the result must still be a package path.
        {"\\maps", "\\Settings\\..\\Ui\\X.ini", "ui\\x.ini"},
        {"\\maps", "..\\y.txt", "y.txt"},
        {"\\maps", "\\\\x", "\\x"},
    };
    g_SetRootPath("D:\\game");
    for (const auto& c : cases)
    {
        g_SetFilePath(c.filePath);
        EXPECT_EQ(PackPath(c.name), c.pack) << c.filePath << " + " << c.name;
    }
}

TEST_F(PathTest, PackageLookupIdOfAFoldedNameMatchesTheStoredOne)
{
    // The package list keys an element by "\" + its package path.
    g_SetFilePath("\\");
    const std::string pack = PackPath("\\Settings\\..\\Ui\\X.ini");
    // If the fold left a separator in front, the text would begin with two and would no longer be
    // the key under which the element is stored.
    EXPECT_EQ(g_FileName2IdNoCase(("\\" + pack).c_str()), g_FileName2IdNoCase("\\ui\\x.ini"));
}

TEST_F(PathTest, HalfAndDiskPaths)
{
    g_SetRootPath("D:\\game");
    g_SetFilePath("\\maps");
    char out[260];
    // A half path is the full path without the root: the file path is put in front only when the
    // name is relative.
    g_GetHalfPath(out, "x.ini");
    EXPECT_STREQ(out, "\\maps\\x.ini");
    g_GetHalfPath(out, "\\y.ini");
    EXPECT_STREQ(out, "\\y.ini");
    // A disk path takes just the drive from the root, so "D:\\game" contributes "D:" and its
    // folder is dropped.
    g_GetDiskPath(out, "x.ini");
    EXPECT_STREQ(out, "D:\\maps\\x.ini");
    g_GetDiskPath(out, "\\y.ini");
    EXPECT_STREQ(out, "D:\\y.ini");
    // A root without a drive falls back to "C:".
    g_SetRootPath("game");
    g_GetDiskPath(out, "\\y.ini");
    EXPECT_STREQ(out, "C:\\y.ini");
}

TEST(PathHelpers, UnitePathAndName)
{
    // Only the start of the name decides whether a backslash is inserted. The end of the folder is
    // not looked at, so "maps\\" comes out with two.
    const struct
    {
        const char* folder;
        const char* name;
        const char* out;
    } cases[] = {
        {"\\settings\\npcres", "\\a.txt", "\\settings\\npcres\\a.txt"},
        {"\\settings\\npcres", "a.txt", "\\settings\\npcres\\a.txt"},
        {"maps\\", "a.txt", "maps\\\\a.txt"},
    };
    for (const auto& c : cases)
    {
        char out[260];
        g_UnitePathAndName(c.folder, c.name, out);
        EXPECT_STREQ(out, c.out) << c.folder << " + " << c.name;
    }
    // A null in any of the three arguments leaves the output buffer untouched.
    char out[260] = "kept";
    g_UnitePathAndName(nullptr, "a", out);
    g_UnitePathAndName("a", nullptr, out);
    g_UnitePathAndName("a", "b", nullptr);
    EXPECT_STREQ(out, "kept");
}

TEST(PathHelpers, ExtractNameAndFolder)
{
    // A result of "kept" means the function did not write to its buffer, whereas "plain.txt" does
    // write an empty folder.
    const struct
    {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"maps\\x.wor", "x.wor", "maps"},
        {"\\a\\b/c.txt", "c.txt", "\\a\\b"},
        {"plain.txt", "plain.txt", ""},
        {"a\\bc", "kept", "kept"},
    };
    for (const auto& c : cases)
    {
        char name[260] = "kept";
        char folder[260] = "kept";
        g_ExtractFileName(name, c.path);
        g_ExtractFilePath(folder, c.path);
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
    }
}

TEST(PathHelpers, ChangeFileExtFromTheFirstDot)
{
    // The cut is made at the first dot of the whole text, even one in a folder name: "a.b\\c.txt"
    // loses everything after "a". The extension is passed without its dot, which is added even
    // when the extension is empty.
    const struct
    {
        const char* path;
        const char* ext;
        const char* out;
    } cases[] = {
        {"a.b\\c.txt", "ini", "a.ini"},
        {"name", "ini", "name.ini"},
        {"x.", "y", "x.y"},
        {"x.txt", "", "x."},
    };
    for (const auto& c : cases)
    {
        char path[260];
        strcpy(path, c.path);
        g_ChangeFileExt(path, c.ext);
        EXPECT_STREQ(path, c.out) << c.path;
    }
}

TEST_F(PathTest, OverlongTextsAreRefusedNotCut)
{
    // 300 characters cannot fit the 260-byte buffers. The getters answer with an empty text and
    // the setters keep the previous value, so a cut path never reaches the disk.
    const std::string longName(300, 'n');
    g_SetRootPath("D:\\game");
    g_SetFilePath("\\maps");
    char out[260] = "kept";
    g_GetFullPath(out, longName.c_str());
    EXPECT_STREQ(out, "");
    strcpy(out, "kept");
    g_GetPackPath(out, longName.c_str());
    EXPECT_STREQ(out, "");
    g_SetFilePath(longName.c_str());
    EXPECT_EQ(FilePath(), "maps\\");
    g_SetRootPath(longName.c_str());
    EXPECT_EQ(RootPath(), "D:\\game");

    char path[260];
    // 255 characters, a dot, the 9 of "extension" and the terminator need 266 bytes, more than the
    // 260 available, so the path must come back unchanged.
    std::string nearly(255, 'p');
    strcpy(path, nearly.c_str());
    g_ChangeFileExt(path, "extension");
    EXPECT_EQ(std::string(path), nearly);
}

TEST_F(PathTest, CreatePathMakesEveryFolderUnderTheRoot)
{
    tq::ScratchDir dir;
    g_SetRootPath(dir.Path().c_str());
    // Names with and without a leading backslash are both made under the root, while the third
    // call passes a path with its own drive. The repeated call meets folders that already exist,
    // and the last three have no folder to make and must simply return.
    g_CreatePath("\\UserData\\Temp");
    g_CreatePath("relative\\deeper\\");
    g_CreatePath((dir.Path() + "\\drive\\form").c_str());
    g_CreatePath("\\UserData\\Temp");
    g_CreatePath("C:");
    g_CreatePath("");
    g_CreatePath(nullptr);
    for (const char* folder : {"UserData", "UserData\\Temp", "relative", "relative\\deeper", "drive", "drive\\form"})
        EXPECT_TRUE(IsFolder(dir.File(folder))) << folder;
}
