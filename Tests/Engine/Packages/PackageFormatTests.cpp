/*
 * Opens package lists and checks three things: intact elements read as their source files, names
 * and read positions follow fixed rules, and damage to a package or an element does not spread to
 * the others. The damage tests copy a good package into a PakImage, change a few bytes and write
 * it to a scratch folder with a package.ini of its own. That folder must become the game root
 * before OpenList, and the list is closed before the folder object goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "FilePath.h"
#include "KPakFile.h"
#include "MemoryFunctions.h"
#include "PackageFixture.h"
#include "TestSupport.h"

namespace
{
std::string SourceFile(const std::string& name)
{
    return tq::ReadWholeFile(std::string(TQ_DATA_DIR) + "\\" + name);
}

// Compares whole lines, so the path and the ending must be exactly as logged.
bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
}

TEST_F(PackageTest, ElementsOfEveryMethodReadAsTheirFiles)
{
    // Capturing starts before the list opens, because the lines are logged during Open.
    tq::DebugLogCapture log;
    ASSERT_TRUE(OpenList("\\package.ini"));
    for (const char* name : {"first.pak", "base.pak", "samples.pak", "fourth.pak"})
        EXPECT_TRUE(Contains(log.Lines(), "PakList Open : " + FixturePath("pak\\") + name + " ... Ok")) << name;

    const struct
    {
        const char* name;
        const char* source;
    } cases[] = {
        {"\\settings\\a.txt", "base\\settings\\a.txt"},   // stored
        {"\\script\\b.lua", "base\\script\\b.lua"},       // NRV2B
        {"\\ui\\c.ini", "base\\ui\\c.ini"},               // NRV2B under method byte 0x20
        {"\\data\\hundred.txt", "base\\data\\hundred.txt"},
    };
    for (const auto& c : cases)
    {
        const std::string expected = SourceFile(c.source);
        // With an empty source the comparisons below would prove nothing about the decoding.
        ASSERT_FALSE(expected.empty()) << c.source;
        EXPECT_EQ(ReadPackaged(c.name), expected) << c.name;
        // A second read comes from the element cache.
        EXPECT_EQ(ReadPackaged(c.name), expected) << c.name;
    }
}

TEST_F(PackageTest, NamesAreFoundInTheirPackagePathForm)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    XPackElemFileRef first = {};
    XPackElemFileRef ref = {};
    ASSERT_TRUE(m_List.FindElemFile("\\Settings\\A.txt", first));
    ASSERT_TRUE(m_List.FindElemFile("settings\\a.TXT", ref));
    EXPECT_EQ(ref.uId, first.uId);
    // Packages count from 0 in list order, so 1 is base.pak, after first.pak.
    EXPECT_EQ(ref.nPackIndex, 1);
    EXPECT_EQ(ref.nElemIndex, first.nElemIndex);
    EXPECT_TRUE(m_List.FindElemFile("\\settings\\x\\..\\a.txt", ref));
    // A name without a leading backslash is taken from the file path, so a.txt means
    // \settings\a.txt here. The path is put back because the lookups below start from the top
    // again.
    g_SetFilePath("\\settings");
    EXPECT_TRUE(m_List.FindElemFile("a.txt", ref));
    g_SetFilePath("\\");
    // "/" is part of the name: another id.
    EXPECT_FALSE(m_List.FindElemFile("settings/a.txt", ref));
    // The earlier finds left a real index in ref; a failed lookup must replace it with -1.
    EXPECT_EQ(ref.nElemIndex, -1);
    EXPECT_FALSE(m_List.FindElemFile("\\settings\\missing.txt", ref));
    EXPECT_FALSE(m_List.FindElemFile("", ref));
    // The cast picks the overload for names; the next line takes the one for ids, where 0 finds
    // nothing.
    EXPECT_FALSE(m_List.FindElemFile(static_cast<const char*>(nullptr), ref));
    EXPECT_FALSE(m_List.FindElemFile(0u, ref));
}

TEST_F(PackageTest, ReadingAtTheEndGivesNothingAndKeepsThePosition)
{
    ASSERT_TRUE(OpenList("\\package.ini"));
    XPackElemFileRef ref = {};
    ASSERT_TRUE(m_List.FindElemFile("\\data\\hundred.txt", ref));
    char buffer[200];
    // The element is 100 bytes long, so 100 is the first position with nothing left to read.
    ref.nOffset = 100;
    EXPECT_EQ(m_List.ElemFileRead(ref, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(ref.nOffset, 100);
    // A position beyond the end is pulled back to the end: 150 becomes 100.
    ref.nOffset = 150;
    EXPECT_EQ(m_List.ElemFileRead(ref, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(ref.nOffset, 100);
    // A negative position counts as the start.
    ref.nOffset = -7;
    ASSERT_EQ(m_List.ElemFileRead(ref, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "00..");
    EXPECT_EQ(ref.nOffset, 4);
    // These calls follow a good read that ended at position 4, so only the null buffer, the zero
    // count or the wrong package index can be what stops them.
    EXPECT_EQ(m_List.ElemFileRead(ref, nullptr, 4), 0u);
    EXPECT_EQ(m_List.ElemFileRead(ref, buffer, 0), 0u);
    XPackElemFileRef other = ref;
    other.nPackIndex = 7;
    EXPECT_EQ(m_List.ElemFileRead(other, buffer, 4), 0u);
}

// The packages refuse to open, are left out of the list, and the package after them opens.
TEST_F(PackageTest, DamagedPackagesAreLeftOutAndTheOthersOpen)
{
    const std::string good = tq::ReadWholeFile(FixturePath("pak\\first.pak"));
    const std::string base = tq::ReadWholeFile(FixturePath("pak\\base.pak"));
    // The header takes 32 bytes, and the cases need an index and data behind it.
    ASSERT_GT(base.size(), 32u);
    const uint32_t size = static_cast<uint32_t>(base.size());
    // The cases change the signature (byte 3), the entry count at 4, the index offset at 8 and the
    // data offset at 12. Most values lie just outside the allowed range: 31 is the last byte of
    // the 32-byte header, and size is one past the last byte of the file. 0x80000000 entries of 16
    // bytes come to 0 in 32-bit arithmetic, so an index length worked out that way would seem to
    // fit.
    const struct
    {
        const char* what;
        std::function<void(PakImage&)> damage;
    } cases[] = {
        {"header only", [](PakImage& p) { p.Bytes().resize(32); }},
        {"empty file", [](PakImage& p) { p.Bytes().clear(); }},
        {"another signature", [](PakImage& p) { p.Bytes()[3] = 'X'; }},
        {"no entries", [](PakImage& p) { p.Put32(4, 0); }},
        {"too many entries", [](PakImage& p) { p.Put32(4, 0x80000000u); }},
        {"index inside the header", [](PakImage& p) { p.Put32(8, 31); }},
        {"index at the end", [size](PakImage& p) { p.Put32(8, size); }},
        {"index past the end", [size](PakImage& p) { p.Put32(8, size + 100); }},
        {"index longer than the file", [](PakImage& p) { p.Put32(4, p.Get32(4) + 1); }},
        {"index cut short", [](PakImage& p) { p.Bytes().resize(p.Bytes().size() - 8); }},
        {"data inside the header", [](PakImage& p) { p.Put32(12, 16); }},
        {"data at the end", [size](PakImage& p) { p.Put32(12, size); }},
    };
    for (const auto& c : cases)
    {
        tq::ScratchDir dir;
        CreateDirectoryA(dir.File("pak").c_str(), nullptr);
        PakImage bad(base);
        c.damage(bad);
        tq::WriteWholeFile(dir.File("pak\\bad.pak"), bad.Bytes());
        tq::WriteWholeFile(dir.File("pak\\good.pak"), good);
        // The damaged package is listed first, so the good one opens only if the list goes on
        // after a failure.
        tq::WriteWholeFile(dir.File("package.ini"), "[Package]\r\nPath=pak\r\n0=bad.pak\r\n1=good.pak\r\n");
        g_SetRootPath(dir.Path().c_str());

        tq::DebugLogCapture log;
        ASSERT_TRUE(OpenList("\\package.ini")) << c.what;
        EXPECT_TRUE(Contains(log.Lines(), "PakList Open : " + dir.File("pak\\bad.pak") + " ... Fail")) << c.what;
        // The good package is a copy of first.pak, which has no a.txt, so the name is found
        // nowhere once base.pak is left out.
        EXPECT_EQ(ReadNamed("\\settings\\a.txt"), "<none>") << c.what;
        EXPECT_EQ(ReadNamed("\\shared.txt"), "package 0\r\n") << c.what;
        XPackElemFileRef ref = {};
        // The good package has key 1 in the ini but index 0 in the list: a package that fails
        // takes no place.
        ASSERT_TRUE(m_List.FindElemFile("\\shared.txt", ref));
        EXPECT_EQ(ref.nPackIndex, 0) << c.what << ": the good package comes first in the list";
        // Closed while dir still exists, since dir is destroyed at the end of this pass.
        m_List.Close();
    }
}

// The package opens, the damaged element cannot be read, and its neighbours still can.
TEST_F(PackageTest, DamagedElementsReadNothingAndTheirNeighboursStillRead)
{
    const std::string base = tq::ReadWholeFile(FixturePath("pak\\base.pak"));
    const uint32_t size = static_cast<uint32_t>(base.size());
    // damage gets the image and the place r of the element's index record: data offset at r + 4,
    // unpacked size at r + 8, and at r + 12 the stored length in the low 24 bits with the method
    // in the top byte. Masking with 0xFF000000 thus keeps the method and makes the length 0, while
    // the method cases keep the length and swap the top byte. An offset of 0xFFFFFFF0 plus a
    // length of 0x20 wraps to 0x10 in 32 bits, which would look like a place inside the file.
    const struct
    {
        const char* what;
        const char* name;
        std::function<void(PakImage&, size_t)> damage;
    } cases[] = {
        {"stored length is not the size", "settings\\a.txt", [](PakImage& p, size_t r) { p.Put32(r + 12, p.Get32(r + 12) - 1); }},
        {"size 0", "settings\\a.txt", [](PakImage& p, size_t r) { p.Put32(r + 8, 0); }},
        {"negative size", "settings\\a.txt", [](PakImage& p, size_t r) { p.Put32(r + 8, 0xFFFFFFF0u); }},
        {"data past the end", "settings\\a.txt", [size](PakImage& p, size_t r) { p.Put32(r + 4, size - 4); }},
        {"offset wraps around", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 4, 0xFFFFFFF0u); }},
        {"stored length 0", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 12, p.Get32(r + 12) & 0xFF000000u); }},
        {"unknown method", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 12, (p.Get32(r + 12) & 0xFFFFFF) | 0x02000000u); }},
        {"frame-split method", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 12, (p.Get32(r + 12) & 0xFFFFFF) | 0x11000000u); }},
        {"size larger than the stream gives", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 8, p.Get32(r + 8) + 1); }},
        {"size smaller than the stream gives", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 8, p.Get32(r + 8) - 1); }},
        {"stream cut short", "script\\b.lua", [](PakImage& p, size_t r) { p.Put32(r + 12, p.Get32(r + 12) - 1); }},
        {"stream that would overrun its output", "script\\b.lua",
         [](PakImage& p, size_t r) { p.Bytes().replace(p.Get32(r + 4), p.Get32(r + 12) & 0xFFFFFF, p.Get32(r + 12) & 0xFFFFFF, '\xFF'); }},
    };
    for (const auto& c : cases)
    {
        tq::ScratchDir dir;
        CreateDirectoryA(dir.File("pak").c_str(), nullptr);
        PakImage image(base);
        // The record is looked up while the image is still intact, before the damage is done.
        c.damage(image, image.Record(c.name));
        tq::WriteWholeFile(dir.File("pak\\base.pak"), image.Bytes());
        tq::WriteWholeFile(dir.File("package.ini"), "[Package]\r\nPath=pak\r\n0=base.pak\r\n");
        g_SetRootPath(dir.Path().c_str());
        ASSERT_TRUE(OpenList("\\package.ini")) << c.what;

        KPakFile file;
        // Opening goes by the id in the index, which none of the cases touches, so the damage
        // first shows in Read.
        ASSERT_EQ(file.Open(c.name), 1) << c.what << ": the element is still listed";
        char buffer[256];
        EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u) << c.what;
        XPackElemFileRef ref = {};
        ASSERT_TRUE(m_List.FindElemFile(c.name, ref));
        // GetSprHeader is a second way to the element's data and has to refuse it as well.
        SPROFFS* offsets = nullptr;
        EXPECT_EQ(m_List.GetSprHeader(ref, offsets), nullptr) << c.what;
        // Read through the same list after the failures, to show that the damaged element left
        // nothing behind that spoils later reads.
        EXPECT_EQ(ReadPackaged("\\ui\\c.ini"), SourceFile("base\\ui\\c.ini")) << c.what;
        EXPECT_EQ(ReadPackaged("\\data\\hundred.txt"), SourceFile("base\\data\\hundred.txt")) << c.what;
        m_List.Close();
    }
}
