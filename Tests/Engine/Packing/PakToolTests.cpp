/*
 * Checks that KPakTool packs a file and restores it, and that it refuses bad input without
 * touching an existing output file. The fixture's Pack and UnPack write the given bytes to a
 * scratch file and run the tool on it, both using packed.bin, so one step's output can feed the
 * next. Header builds the 16-byte pack header, either as the expected value or with false lengths
 * and methods.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "KIniFile.h"
#include "KPakTool.h"
#include "TestSupport.h"

namespace
{
std::string Header(std::uint32_t dataLen, std::uint32_t packLen, std::int32_t method)
{
    TPackHeader header = {{'P', 'A', 'C', 'K'}, dataLen, packLen, method};
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header));
}

// Gives the same text for the same length, so a failure can be repeated. The rows resemble each
// other without being equal: row 100 reads "row 3", then "value 100". The final cut may fall
// inside a row.
std::string Sample(size_t length)
{
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += "row " + std::to_string(i % 97) + "\tvalue " + std::to_string(i * 31 % 1000) + "\r\n";
    return text.substr(0, length);
}

class PakTool : public ::testing::Test
{
protected:
    std::string File(const char* name) const { return m_Dir.File(name); }
    int Pack(const std::string& bytes, int method)
    {
        tq::WriteWholeFile(File("source.txt"), bytes);
        return m_Tool.Pack(File("source.txt").c_str(), File("packed.bin").c_str(), method);
    }
    // Overwrites packed.bin, so a test that still needs the packed bytes must read them into a
    // string first.
    int UnPack(const std::string& bytes)
    {
        tq::WriteWholeFile(File("packed.bin"), bytes);
        return m_Tool.UnPack(File("packed.bin").c_str(), File("unpacked.txt").c_str());
    }

    tq::ScratchDir m_Dir;
    KPakTool m_Tool;
};
}

TEST_F(PakTool, PackThenUnPackGivesBackTheFile)
{
    for (int method : {0, 2})
    {
        // 17 is the shortest length that can be packed, as 16 bytes are refused in a later test.
        for (size_t length : {17u, 100u, 70000u})
        {
            const std::string source = Sample(length);
            ASSERT_EQ(Pack(source, method), 1) << method << " " << length;
            const std::string packed = tq::ReadWholeFile(File("packed.bin"));
            ASSERT_GE(packed.size(), 16u);
            // The packed length in the header leaves out the header itself, hence the size less
            // 16.
            EXPECT_EQ(packed.substr(0, 16), Header(static_cast<std::uint32_t>(length),
                                                   static_cast<std::uint32_t>(packed.size() - 16), method));
            ASSERT_EQ(m_Tool.UnPack(File("packed.bin").c_str(), File("unpacked.txt").c_str()), 1);
            EXPECT_EQ(tq::ReadWholeFile(File("unpacked.txt")), source) << method << " " << length;
        }
    }
    Pack(Sample(70000), 2);
    EXPECT_LT(tq::ReadWholeFile(File("packed.bin")).size(), 70000u / 2) << "LZO packs repeated rows";
}

TEST_F(PakTool, PackedFilesLoadAsIni)
{
    const std::string text = "[S]\r\nA=1\r\nB=two\r\n";
    ASSERT_EQ(Pack(text, 2), 1);
    KIniFile ini;
    // The packed file is loaded directly, with no UnPack in between.
    ASSERT_EQ(ini.Load(File("packed.bin").c_str()), 1);
    char value[8];
    EXPECT_EQ(ini.GetString("S", "B", "", value, sizeof(value)), 1);
    EXPECT_STREQ(value, "two");
}

TEST_F(PakTool, PackRefusesWhatItCannotPack)
{
    // Marks the output file beforehand, so the check below shows that none of the refused calls
    // wrote to it.
    tq::WriteWholeFile(File("packed.bin"), "untouched");
    EXPECT_EQ(Pack(std::string(16, 'x'), 2), 0) << "16 bytes are too few";
    // At 44 bytes this is long enough to pack, so only the signature at its start can cause the
    // refusal.
    EXPECT_EQ(Pack("PACK" + std::string(40, 'x'), 2), 0) << "already packed";
    EXPECT_EQ(Pack(Sample(100), 7), 0) << "no codec for method 7";
    EXPECT_EQ(Pack(Sample(100), 1), 0);
    EXPECT_EQ(m_Tool.Pack(File("missing.txt").c_str(), File("packed.bin").c_str(), 2), 0);
    EXPECT_EQ(tq::ReadWholeFile(File("packed.bin")), "untouched");
    // The source is valid here, which leaves the missing output folder as the reason for failure.
    tq::WriteWholeFile(File("source.txt"), Sample(100));
    EXPECT_EQ(m_Tool.Pack(File("source.txt").c_str(), File("nofolder\\packed.bin").c_str(), 2), 0);
}

TEST_F(PakTool, UnPackRefusesHeadersThatLie)
{
    ASSERT_EQ(Pack(Sample(500), 2), 1);
    const std::string good = tq::ReadWholeFile(File("packed.bin"));
    const std::uint32_t packLen = static_cast<std::uint32_t>(good.size() - 16);
    const std::string stream = good.substr(16);
    tq::WriteWholeFile(File("unpacked.txt"), "untouched");

    // A correct header would be Header(500, packLen, 2), and each case departs from a good file in
    // one respect. In the last case the header agrees with the file's size, so only the decoder
    // can notice the extra byte behind the end of the stream.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no signature", "PACX" + good.substr(4)},
        {"header only", good.substr(0, 16)},
        {"unpacked length one more", Header(501, packLen, 2) + stream},
        {"unpacked length one less", Header(499, packLen, 2) + stream},
        {"unpacked length huge", Header(0xFFFFFFFF, packLen, 2) + stream},
        {"packed length beyond the file", Header(500, packLen + 1, 2) + stream},
        {"packed length short", Header(500, packLen - 1, 2) + stream},
        {"unknown method", Header(500, packLen, 5) + stream},
        {"copy method over an LZO stream", Header(500, packLen, 0) + stream},
        {"stream cut short", good.substr(0, good.size() - 1)},
        {"byte after the end marker", Header(500, packLen + 1, 2) + stream + "x"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(UnPack(c.bytes), 0) << c.what;
        // Checked after each case, so the output may not be opened for writing before the whole
        // stream has proved good.
        EXPECT_EQ(tq::ReadWholeFile(File("unpacked.txt")), "untouched") << c.what;
    }
    EXPECT_EQ(m_Tool.UnPack(File("missing.bin").c_str(), File("unpacked.txt").c_str()), 0);
}

TEST_F(PakTool, TimesGoToTheDebugLog)
{
    // The capture has to exist before the first call, or the encode line would be missed.
    tq::DebugLogCapture log;
    ASSERT_EQ(Pack(Sample(100), 2), 1);
    ASSERT_EQ(m_Tool.UnPack(File("packed.bin").c_str(), File("unpacked.txt").c_str()), 1);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with this text. The time itself varies and is not compared.
    EXPECT_EQ(lines[0].rfind("Encode time = ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Decode time = ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " ms");
}
