/*
 * Points the engine at the test fixtures for the length of one test, and gives tests two ways to a
 * package: reading elements through KPakFile and editing the raw bytes of an image. SetUp saves
 * the root and file paths before it replaces them, and TearDown writes them back once the list is
 * closed.
 */
#include "PackageFixture.h"

#include "FileNameId.h"
#include "FilePath.h"
#include "KPakFile.h"

std::string FixturePath(const std::string& name)
{
    return std::string(TQ_FIXTURE_DIR) + "\\" + name;
}

std::vector<std::string> PakListLines(const tq::DebugLogCapture& log)
{
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.compare(0, 8, "PakList ") == 0)
            lines.push_back(line);
    return lines;
}

void PackageTest::SetUp()
{
    g_GetRootPath(m_szRoot);
    g_GetFilePath(m_szFile);
    g_SetRootPath(TQ_FIXTURE_DIR);
    g_SetFilePath("\\");
    g_SetPakFileMode(0);
}

void PackageTest::TearDown()
{
    m_List.Close();
    g_SetPakFileMode(0);
    g_SetRootPath(m_szRoot);
    g_SetFilePath(m_szFile);
}

namespace
{
std::string ReadWhole(const char* name, bool packaged)
{
    KPakFile file;
    if (!file.Open(name))
        return "<none>";
    if (packaged && !file.IsFileInPak())
        return "<disk>";
    std::string bytes(file.Size(), '\0');
    // Cut to what Read gave, so a failed or short read shows as missing content.
    if (!bytes.empty())
        bytes.resize(file.Read(&bytes[0], static_cast<unsigned long>(bytes.size())));
    return bytes;
}
}

std::string PackageTest::ReadNamed(const char* name)
{
    return ReadWhole(name, false);
}

std::string PackageTest::ReadPackaged(const char* name)
{
    return ReadWhole(name, true);
}

uint32_t PakImage::Get32(size_t at) const
{
    uint32_t value = 0;
    // The lowest byte comes first in the image, so the loop starts from the highest: 34 12 00 00
    // gives 0x1234. at() throws past the end of the image.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(m_Bytes.at(at + i));
    return value;
}

void PakImage::Put32(size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

size_t PakImage::Record(const char* packPath) const
{
    const uint32_t id = g_FileName2IdNoCase((std::string("\\") + packPath).c_str());
    const uint32_t count = Get32(4);
    const uint32_t index = Get32(8);
    // Index records are 16 bytes each with the id of the name in front: record 2 lies at index +
    // 32.
    for (uint32_t i = 0; i < count; ++i)
        if (Get32(index + 16 * i) == id)
            return index + 16 * i;
    ADD_FAILURE() << packPath << " is not in the package";
    return index;
}
