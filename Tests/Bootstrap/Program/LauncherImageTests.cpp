/*
 * Checks that the launcher's architecture is read from its PE headers, and that damaged, foreign
 * or unreadable files are refused. Handmade headers cover the exact length and offset limits, real
 * programs confirm both widths, and the last test covers files that cannot be opened.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "BootstrapHarness.h"
#include "LauncherImage.h"
#include "TestSupport.h"

namespace
{
using bootstrap_test::PeHeaders;

// Changes only the header offset at byte 60 and moves nothing, so the field can point where no PE
// header lies.
std::string WithOffsetField(std::string bytes, unsigned long offset)
{
    for (int i = 0; i < 4; ++i)
        bytes[60 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return bytes;
}
}

TEST(LauncherImage, TellsTheArchitectureFromTheMachineField)
{
    // The sizes sit right at the limits: 63 is one byte short of the DOS header, and 64 + 23 = 87
    // one short of the 88 needed. Offset 0xFFFFFFF0 plus 24 wraps to 8 in 32 bits, which a
    // careless length check would accept.
    const struct
    {
        const char* what;
        std::string bytes;
        bool readable;
        const wchar_t* arch;
    } cases[] = {
        {"x64", PeHeaders(0x8664), true, L"x64"},
        {"x86", PeHeaders(0x014C), true, L"x86"},
        {"x86 with a header far out", PeHeaders(0x014C, 4096) + std::string(100, 'x'), true, L"x86"},
        {"ARM64", PeHeaders(0xAA64), false, L""},
        {"IA-64", PeHeaders(0x0200), false, L""},
        {"empty file", "", false, L""},
        {"63 bytes", PeHeaders(0x014C).substr(0, 63), false, L""},
        {"no MZ", "ZM" + PeHeaders(0x014C).substr(2), false, L""},
        {"offset inside the DOS header", WithOffsetField(PeHeaders(0x014C), 63), false, L""},
        {"one byte short of the headers", PeHeaders(0x014C).substr(0, 64 + 23), false, L""},
        {"offset past the end", WithOffsetField(PeHeaders(0x014C), 0x7FFFFFFF), false, L""},
        {"offset with the top bit set", WithOffsetField(PeHeaders(0x014C), 0xFFFFFFF0), false, L""},
        {"no PE signature", PeHeaders(0x014C).replace(64, 2, "NE"), false, L""},
    };
    tq::ScratchDir dir;
    for (const auto& c : cases)
    {
        const std::string path = dir.File("TQLauncher.exe");
        tq::WriteWholeFile(path, c.bytes);
        // Fresh for each case, so the empty names in the table show that a refusal leaves no
        // architecture behind.
        std::wstring arch;
        EXPECT_EQ(ReadLauncherArchitecture(bootstrap_test::Widen(path, CP_ACP), arch), c.readable) << c.what;
        EXPECT_EQ(arch, c.arch) << c.what;
    }
}

TEST(LauncherImage, ReadsRealProgramsOfBothWidths)
{
    const struct
    {
        const wchar_t* program;
        const wchar_t* arch;
    } cases[] = {
        {L"BootstrapLauncherStandIn.exe", L"x86"},
        {L"BootstrapLauncherStandIn64.exe", L"x64"},
    };
    for (const auto& c : cases)
    {
        std::wstring arch;
        EXPECT_TRUE(ReadLauncherArchitecture(bootstrap_test::BuildFolder() + c.program, arch)) << c.program;
        EXPECT_EQ(arch, c.arch) << c.program;
    }
}

TEST(LauncherImage, FailsOnMissingFilesDirectoriesAndFilesLockedByOthers)
{
    tq::ScratchDir dir;
    const std::wstring folder = bootstrap_test::Widen(dir.Path(), CP_ACP) + L"\\";
    std::wstring arch;
    EXPECT_FALSE(ReadLauncherArchitecture(folder + L"TQLauncher.exe", arch));

    // A directory now bears the launcher's name, so the path exists but is no file to read.
    CreateDirectoryW((folder + L"TQLauncher.exe").c_str(), NULL);
    EXPECT_FALSE(ReadLauncherArchitecture(folder + L"TQLauncher.exe", arch));

    const std::wstring locked = folder + L"Locked.exe";
    tq::WriteWholeFile(dir.File("Locked.exe"), PeHeaders(0x014C));
    // Share mode 0 makes every other open fail until this handle is closed.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadLauncherArchitecture(locked, arch));
    CloseHandle(holder);
    // The same bytes read well once released, so the refusal above came from the lock and not from
    // the content.
    EXPECT_TRUE(ReadLauncherArchitecture(locked, arch));
    EXPECT_EQ(arch, L"x86");
}
