/*
 * Checks the bytes KIniFile saves, plain and packed, and that a failed save leaves the previous
 * file as it was. The fixture supplies a small ini and a scratch folder; tests save into it, then
 * compare the raw file or load it into a second KIniFile. The codec and the write hook are global
 * state that outlives a test, so the fixture resets both afterwards. With codec 0 Save writes
 * plain text, while SavePack still puts a header in front.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KFile.h"
#include "KIniFile.h"
#include "TestSupport.h"
#include "WriteFileViaTemp.h"

namespace
{
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // The search call has already filled in the first entry, so the loop body must run before
    // asking for the next one.
    do
    {
        if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A write that stops half-way, as on a full disk.
unsigned long HalfWrite(KFile* file, const void* buffer, unsigned long count)
{
    // Really writes the first half and returns that smaller count, so the caller sees a short
    // write with partial data already on disk.
    return file->Write(buffer, count / 2);
}

class IniSave : public ::testing::Test
{
protected:
    // These two keys save as 17 bytes of plain text, the length the packed tests expect in their
    // headers.
    void SetUp() override
    {
        m_Ini.WriteInteger("S", "A", 1);
        m_Ini.WriteInteger("S", "B", 2);
    }
    // Runs even when an ASSERT ends a test early, so a codec of 2 or 7 or a failing hook cannot
    // leak into the next test.
    void TearDown() override
    {
        g_SetWriteFileViaTempHook(nullptr);
        g_SetIniCodec(0);
    }
    std::string Path() const { return m_Dir.File("save.ini"); }
    // Must match the name the writer builds: the tests use it to block that very file, which works
    // because Save runs in this same process.
    std::string TempName() const { return "save.ini." + std::to_string(GetCurrentProcessId()) + ".tmp"; }

    tq::ScratchDir m_Dir;
    KIniFile m_Ini;
};

std::string Header(std::uint32_t dataLen, std::uint32_t packLen, std::int32_t method)
{
    // The header is compared as raw memory, so field order and size matter: four 4-byte fields
    // give the 16 bytes the tests cut off the front.
    TPackHeader header = {{'P', 'A', 'C', 'K'}, dataLen, packLen, method};
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}
}

TEST_F(IniSave, WritesSectionsKeysAndABlankLine)
{
    ASSERT_EQ(m_Ini.Save(Path().c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "[S]\r\nA=1\r\nB=2\r\n\r\n");
    EXPECT_EQ(FilesIn(m_Dir.Path()), std::vector<std::string>{"save.ini"}) << "no temporary file is left";

    // The value holds an equals sign itself, and is written without quoting or escaping.
    m_Ini.WriteString("T", "C", "x=y");
    m_Ini.EraseSection("S");
    ASSERT_EQ(m_Ini.Save(Path().c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "[S]\r\n\r\n[T]\r\nC=x=y\r\n\r\n") << "an emptied section is still saved";

    // An ini without sections still saves successfully, replacing the earlier contents with a file
    // of no bytes.
    KIniFile empty;
    ASSERT_EQ(empty.Save(Path().c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "");
    EXPECT_EQ(m_Ini.Save(""), 0);
    EXPECT_EQ(m_Ini.Save(nullptr), 0);
}

TEST_F(IniSave, SavedTextLoadsBackTheSame)
{
    m_Ini.WriteString("Other", "Long", std::string(5000, 'q').c_str());
    m_Ini.WriteString("Other", "Empty", "");
    ASSERT_EQ(m_Ini.Save(Path().c_str()), 1);
    KIniFile back;
    ASSERT_EQ(back.Load(Path().c_str()), 1);
    // Comparing a second save with the first covers section order, key order and values at once,
    // including the 5000-character and the empty value.
    ASSERT_EQ(back.Save(m_Dir.File("again.ini").c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("again.ini")), tq::ReadWholeFile(Path()));
}

TEST_F(IniSave, PackedFilesLoadBackTheSameKeys)
{
    for (int i = 0; i < 200; ++i)
        m_Ini.WriteInteger("Many", ("Key" + std::to_string(i)).c_str(), i * 7);
    const std::string plain = m_Dir.File("plain.ini");
    ASSERT_EQ(m_Ini.Save(plain.c_str()), 1);

    g_SetIniCodec(2);
    ASSERT_EQ(m_Ini.Save(Path().c_str()), 1);
    // Back to 0 before loading: Load has to take the method from the file's header, not from the
    // global codec, and the later save to again.ini comes out plain.
    g_SetIniCodec(0);
    const std::string packed = tq::ReadWholeFile(Path());
    const std::string text = tq::ReadWholeFile(plain);
    ASSERT_GE(packed.size(), 16u);
    EXPECT_EQ(packed.substr(0, 16), Header(static_cast<std::uint32_t>(text.size()),
                                           static_cast<std::uint32_t>(packed.size() - 16), 2));
    EXPECT_LT(packed.size(), text.size()) << "LZO packs the repeated text";

    KIniFile back;
    ASSERT_EQ(back.Load(Path().c_str()), 1);
    ASSERT_EQ(back.Save(m_Dir.File("again.ini").c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(m_Dir.File("again.ini")), text);

    KIniFile direct;
    EXPECT_EQ(direct.LoadPack(Path().c_str()), 1);
    // The 200 Key entries plus A and B from the fixture.
    EXPECT_EQ(direct.GetKeyCount(), 202);
    EXPECT_EQ(direct.LoadPack(plain.c_str()), 0) << "a plain file is no packed file";
    // The refused plain file also drops the 202 keys loaded just before; a failed load does not
    // keep the old contents.
    EXPECT_EQ(direct.GetKeyCount(), 0);
    EXPECT_EQ(direct.LoadPack(""), 0);
}

TEST_F(IniSave, CopyCodecPacksToo)
{
    g_SetIniCodec(0);
    ASSERT_EQ(m_Ini.SavePack(Path().c_str()), 1);
    const std::string text = "[S]\r\nA=1\r\nB=2\r\n\r\n";
    // The copy method leaves the text as it is, so both lengths are 17.
    EXPECT_EQ(tq::ReadWholeFile(Path()), Header(17, 17, 0) + text);
    KIniFile back;
    ASSERT_EQ(back.Load(Path().c_str()), 1);
    EXPECT_EQ(back.GetKeyCount(), 2);

    g_SetIniCodec(7);
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 0) << "no codec for method 7";
    // The refused save leaves the packed file from the first save in place.
    EXPECT_EQ(tq::ReadWholeFile(Path()), Header(17, 17, 0) + text);
}

TEST_F(IniSave, PackedFilesThatLieDoNotLoad)
{
    g_SetIniCodec(2);
    ASSERT_EQ(m_Ini.Save(Path().c_str()), 1);
    const std::string good = tq::ReadWholeFile(Path());
    // Length of the fixture's plain text: 5 bytes each for the section line, A=1 and B=2 with
    // their line ends, and 2 for the blank line.
    const std::uint32_t dataLen = 17;
    const std::uint32_t packLen = static_cast<std::uint32_t>(good.size() - 16);
    const std::string stream = good.substr(16);

    // Most cases falsify one header field over an intact stream. The length 0xFFFFFFF0 plus the
    // 16-byte header wraps to 0 in 32 bits, so a bounds check must not simply add them. In the cut
    // stream the header agrees with the shortened data, so the file size alone does not give it
    // away.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unpacked length one more", Header(dataLen + 1, packLen, 2) + stream},
        {"unpacked length one less", Header(dataLen - 1, packLen, 2) + stream},
        {"unpacked length huge", Header(0xFFFFFFFF, packLen, 2) + stream},
        {"packed length beyond the file", Header(dataLen, packLen + 1, 2) + stream},
        {"packed length huge", Header(dataLen, 0xFFFFFFF0, 2) + stream},
        {"packed length short", Header(dataLen, packLen - 1, 2) + stream},
        {"unknown method", Header(dataLen, packLen, 7) + stream},
        {"copy method over an LZO stream", Header(dataLen, packLen, 0) + stream},
        {"stream cut short", Header(dataLen, packLen - 2, 2) + stream.substr(0, packLen - 2)},
        {"header only", Header(dataLen, packLen, 2)},
    };
    for (const auto& c : cases)
    {
        tq::WriteWholeFile(Path(), c.bytes);
        KIniFile ini;
        // Gives the ini something to lose: the section count of 0 below then proves that a failed
        // load clears it.
        ini.WriteInteger("Old", "K", 1);
        EXPECT_EQ(ini.Load(Path().c_str()), 0) << c.what;
        EXPECT_EQ(ini.GetSectionCount(), 0) << c.what;
    }
    // Starts at 16 so that the header stays whole and only the stream is incomplete, from no bytes
    // up to one byte short.
    for (size_t cut = 16; cut < good.size(); ++cut)
    {
        tq::WriteWholeFile(Path(), good.substr(0, cut));
        KIniFile ini;
        EXPECT_EQ(ini.Load(Path().c_str()), 0) << "cut at " << cut;
    }
}

TEST_F(IniSave, FailedWriteKeepsTheOldFile)
{
    const std::string old = "[Old]\r\nKeep=me\r\n\r\n";
    tq::WriteWholeFile(Path(), old);
    g_SetWriteFileViaTempHook(&HalfWrite);
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 0);
    g_SetIniCodec(2);
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 0) << "the packed form goes the same way";
    EXPECT_EQ(tq::ReadWholeFile(Path()), old);
    EXPECT_EQ(FilesIn(m_Dir.Path()), std::vector<std::string>{"save.ini"}) << "the temporary file is removed";

    // The same ini saves normally once the hook is gone, so the failed attempts did not damage its
    // contents.
    g_SetWriteFileViaTempHook(nullptr);
    g_SetIniCodec(0);
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "[S]\r\nA=1\r\nB=2\r\n\r\n");
}

TEST_F(IniSave, TemporaryFileThatCannotBeMadeKeepsTheOldFile)
{
    const std::string old = "[Old]\r\nKeep=me\r\n\r\n";
    tq::WriteWholeFile(Path(), old);
    // A folder that already has the temporary file's name keeps a file of that name from being
    // created.
    ASSERT_TRUE(CreateDirectoryA(m_Dir.File(TempName()).c_str(), nullptr));
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 0);
    EXPECT_EQ(tq::ReadWholeFile(Path()), old);
    RemoveDirectoryA(m_Dir.File(TempName()).c_str());

    EXPECT_EQ(m_Ini.Save(m_Dir.File("nofolder\\save.ini").c_str()), 0);
    // Folder and name make 254 characters before any separator, which is within MAX_PATH (260),
    // but a suffix such as .1234.tmp adds 9 more.
    const std::string longName = m_Dir.File(std::string(254 - m_Dir.Path().size(), 'n'));
    EXPECT_EQ(m_Ini.Save(longName.c_str()), 0) << "the temporary name would not fit";
}

TEST_F(IniSave, RefusedMoveKeepsTheOldFile)
{
    const std::string old = "[Old]\r\nKeep=me\r\n\r\n";
    tq::WriteWholeFile(Path(), old);
    // Another program holding the file open without delete sharing makes every move fail.
    HANDLE held = CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(m_Ini.Save(Path().c_str()), 0);
    CloseHandle(held);
    EXPECT_EQ(tq::ReadWholeFile(Path()), old);
    EXPECT_EQ(FilesIn(m_Dir.Path()), std::vector<std::string>{"save.ini"});
}

TEST_F(IniSave, SafeWriterJoinsBothParts)
{
    EXPECT_EQ(g_WriteFileViaTemp(Path().c_str(), "head", 4, "tail", 4), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "headtail");
    // A null second part is accepted with length 0, and the 4 bytes replace the earlier 8 with
    // nothing left over.
    EXPECT_EQ(g_WriteFileViaTemp(Path().c_str(), "only", 4, nullptr, 0), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "only");
    // No data at all is still a successful write that empties the file, whereas an empty path is
    // refused.
    EXPECT_EQ(g_WriteFileViaTemp(Path().c_str(), nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(tq::ReadWholeFile(Path()), "");
    EXPECT_EQ(g_WriteFileViaTemp("", "x", 1, nullptr, 0), 0);
    EXPECT_EQ(FilesIn(m_Dir.Path()), std::vector<std::string>{"save.ini"});
}
