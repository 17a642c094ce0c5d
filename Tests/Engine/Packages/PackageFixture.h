#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KPakList.h"
#include "TestSupport.h"

// The fixtures that the build made (see CMakeLists.txt): the game folder of these tests, with
// package lists at its top and the packages in "pak".
std::string FixturePath(const std::string& name);

// The package list's lines among the captured debug log lines.
std::vector<std::string> PakListLines(const tq::DebugLogCapture& log);

// Each test has the fixture folder as its game folder, an empty file path, disk-first reading and
// a package list of its own, which it opens with OpenList. All is put back afterwards.
class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool OpenList(const char* iniName) { return m_List.Open(iniName); }
    // The whole file through KPakFile; "<none>" when it does not open.
    static std::string ReadNamed(const char* name);
    // The same, for a name that must come from a package; "<disk>" when the disk had it.
    static std::string ReadPackaged(const char* name);

    KPakList m_List;

private:
    char m_szRoot[260];
    char m_szFile[260];
};

// A package file in memory, for crafting damaged copies.
class PakImage
{
public:
    explicit PakImage(const std::string& bytes) : m_Bytes(bytes) {}

    std::string& Bytes() { return m_Bytes; }
    uint32_t     Get32(size_t at) const;
    void         Put32(size_t at, uint32_t value);
    // Where the index record of a package path lies; fails the test when it is not there.
    size_t       Record(const char* packPath) const;
    uint32_t     Offset(const char* packPath) const { return Get32(Record(packPath) + 4); }
    uint32_t     StoredSize(const char* packPath) const { return Get32(Record(packPath) + 12) & 0xFFFFFF; }

private:
    std::string m_Bytes;
};
