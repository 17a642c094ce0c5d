#pragma once

// A new empty folder as the game folder (root path, file path "\"), for tests that read and write
// game and user files on disk; the old paths come back after the test.
//
//   class MyTest : public tq::ScratchGameFolder {};
//   TEST_F(MyTest, Saves) { Write("UserData\\bob\\UiConfig.ini", "[Main]\r\n"); ... Read(...); }
#include <windows.h>

#include <string>

#include "PathFixture.h"
#include "TestSupport.h"

namespace tq
{
class ScratchGameFolder : public PathTest
{
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        g_SetRootPath(m_Dir.Path().c_str());
        g_SetFilePath("\\");
    }

    // A file or folder below the game folder, "\" between folders.
    std::string Path(const std::string& name) const { return m_Dir.File(name); }
    // Writes the file, making its folders.
    void Write(const std::string& name, const std::string& bytes) const
    {
        for (size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
            CreateDirectoryA(Path(name.substr(0, cut)).c_str(), nullptr);
        WriteWholeFile(Path(name), bytes);
    }
    std::string Read(const std::string& name) const { return Exists(name) ? ReadWholeFile(Path(name)) : "<missing>"; }
    bool Exists(const std::string& name) const { return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    ScratchDir m_Dir;
};
}
