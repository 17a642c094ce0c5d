/*
 * Checks the two halves of bringing one folder in line with another: g_DeleteFiles removes from
 * the first folder the files the second lacks, and g_UpdateFiles copies new and changed files from
 * the first to the second. The fixture makes folders A and B afresh in a scratch folder, and the
 * tests set write times and read-only flags by hand.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "SyncFiles.h"
#include "TestSupport.h"

namespace
{
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

void SetWriteTime(const std::string& path, FILETIME time)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// Fixed times a whole day apart leave no doubt about which file is newer, however coarsely the
// file system stores times.
FILETIME Day(int day)
{
    SYSTEMTIME system = {};
    system.wYear = 2020;
    system.wMonth = 1;
    system.wDay = static_cast<WORD>(day);
    FILETIME time;
    SystemTimeToFileTime(&system, &time);
    return time;
}

class SyncFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectoryA(A().c_str(), nullptr);
        CreateDirectoryA(B().c_str(), nullptr);
    }
    // Without a name this gives the folder with its trailing backslash, which is the form passed
    // to the functions under test.
    std::string A(const char* name = "") const { return m_Dir.File("A\\") + name; }
    std::string B(const char* name = "") const { return m_Dir.File("B\\") + name; }

    tq::ScratchDir m_Dir;
};
}

TEST_F(SyncFilesTest, DeleteFilesRemovesWhatTheOtherFolderLacks)
{
    for (const char* name : {"keep.txt", "gone.txt", "readonly.txt"})
        tq::WriteWholeFile(A(name), name);
    tq::WriteWholeFile(B("keep.txt"), "other");
    // Windows refuses to delete a read-only file, so g_DeleteFiles has to clear the flag first.
    SetFileAttributesA(A("readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA(A("folder").c_str(), nullptr);

    g_DeleteFiles(A().c_str(), B().c_str());
    // Names alone decide: keep.txt stays although its contents differ between the folders.
    EXPECT_TRUE(Exists(A("keep.txt")));
    EXPECT_FALSE(Exists(A("gone.txt")));
    EXPECT_FALSE(Exists(A("readonly.txt")));
    EXPECT_TRUE(Exists(A("folder"))) << "folders are not files to delete";
    EXPECT_EQ(tq::ReadWholeFile(B("keep.txt")), "other");
}

TEST_F(SyncFilesTest, UpdateFilesCopiesNewAndChangedFiles)
{
    tq::WriteWholeFile(A("new.txt"), "new");
    tq::WriteWholeFile(A("changed.txt"), "fresh");
    tq::WriteWholeFile(B("changed.txt"), "stale");
    tq::WriteWholeFile(A("same.txt"), "a side");
    tq::WriteWholeFile(B("same.txt"), "b side");
    tq::WriteWholeFile(B("only-b.txt"), "b");
    // The write time decides, not the contents. changed.txt is a day newer in A and is copied,
    // while same.txt has equal times and keeps its "b side" text.
    SetWriteTime(A("changed.txt"), Day(2));
    SetWriteTime(B("changed.txt"), Day(1));
    SetWriteTime(A("same.txt"), Day(3));
    SetWriteTime(B("same.txt"), Day(3));
    // One flag is on a source, where a plain copy would carry it over, and the other on a target,
    // where it would block the overwrite. Both copies must end up writable.
    SetFileAttributesA(A("new.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(B("changed.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    g_UpdateFiles(A().c_str(), B().c_str());
    EXPECT_EQ(tq::ReadWholeFile(B("new.txt")), "new");
    EXPECT_EQ(tq::ReadWholeFile(B("changed.txt")), "fresh");
    const FILETIME copied = WriteTime(B("changed.txt")), expected = Day(2);
    EXPECT_EQ(CompareFileTime(&copied, &expected), 0) << "the copy keeps the source's time";
    EXPECT_EQ(tq::ReadWholeFile(B("same.txt")), "b side") << "equal times: left alone";
    EXPECT_EQ(tq::ReadWholeFile(B("only-b.txt")), "b");
    for (const char* name : {"new.txt", "changed.txt"})
        EXPECT_EQ(GetFileAttributesA(B(name).c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << name;
    // A read-only file cannot be deleted, so the flag is lifted before the test is done with its
    // folder.
    SetFileAttributesA(A("new.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}
