#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AppBoxes.h"
#include "LaunchGlobals.h"
#include "LaunchStart.h"
#include "TestSupport.h"

namespace
{
void ClearLaunchGlobals()
{
    g_AccountName[0] = g_PasswordMD5[0] = g_RoleName[0] = g_ClientVersion[0] = 0;
    g_bAutoLogin = 0;
    g_b3DMode = g_nScreenWidth = g_nScreenHeight = 0;
}

struct LaunchCase
{
    const char* pszLine;
    const char* pszAccount;
    const char* pszPasswordMD5;
    const char* pszRole;
    int bAutoLogin;
    int b3DMode;
    int nWidth;
    int nHeight;
    int nDelay;
    bool bWarning;
};

const char kPwHash[] = "8FE4C11451281C094A6578E6DDBF5EED";   // MD5 of "pw"
const std::string kLongAccount(32, 'a');
const std::string kLongAccountLine = kLongAccount + " pw hero 0 640 480 0";
const std::string kLongPasswordLine = "abc " + std::string(16, 'p') + " hero 0 640 480 0";

const LaunchCase kCases[] = {
    // The launcher's placeholder words: no account and no automatic login.
    {"1 2 3 0 1024 768 0", "", "", "", 0, 0, 1024, 768, 0, false},
    {"abc pw hero 1 800 600 1", "abc", kPwHash, "hero", 1, 1, 800, 600, 1, false},
    // An account the automatic login cannot use: a warning, the program starts without it.
    {"Abc pw hero 0 800 600 0", "Abc", kPwHash, "hero", 0, 0, 800, 600, 0, true},
    {"ab_c pw hero 0 800 600 0", "ab_c", kPwHash, "hero", 0, 0, 800, 600, 0, true},
    // Over-long words drop all three; the numbers still apply.
    {kLongAccountLine.c_str(), "", "", "", 0, 0, 640, 480, 0, false},
    {kLongPasswordLine.c_str(), "", "", "", 0, 0, 640, 480, 0, false},
    {"abc pw hero 0 0 600 0", "abc", kPwHash, "hero", 1, 0, 1024, 768, 0, false},
    {"abc pw hero 0 800 -1 0", "abc", kPwHash, "hero", 1, 0, 1024, 768, 0, false},
    // Too few fields leave the rest zero.
    {"abc", "abc", "", "", 0, 0, 1024, 768, 0, false},
    {"", "", "", "", 0, 0, 1024, 768, 0, false},
    {nullptr, "", "", "", 0, 0, 1024, 768, 0, false},
};
}

TEST(LaunchCommandLine, FillsTheLaunchGlobalsByTheTable)
{
    for (const LaunchCase& c : kCases)
    {
        const std::string line = c.pszLine ? c.pszLine : "(null)";
        ClearLaunchGlobals();
        app::Boxes boxes;
        const int nDelay = g_ReadLaunchCommandLine(c.pszLine);
        EXPECT_STREQ(c.pszAccount, g_AccountName) << line;
        EXPECT_STREQ(c.pszPasswordMD5, g_PasswordMD5) << line;
        EXPECT_STREQ(c.pszRole, g_RoleName) << line;
        EXPECT_EQ(c.bAutoLogin, g_bAutoLogin) << line;
        EXPECT_EQ(c.b3DMode, g_b3DMode) << line;
        EXPECT_EQ(c.nWidth, g_nScreenWidth) << line;
        EXPECT_EQ(c.nHeight, g_nScreenHeight) << line;
        EXPECT_EQ(c.nDelay, nDelay) << line;
        ASSERT_EQ(c.bWarning ? 1u : 0u, app::Boxes::Shown().size()) << line;
        if (c.bWarning)
        {
            EXPECT_EQ("Tai khoan game co chua [Ky Tu Dac Biet hoac Viet Hoa]\nkhong the su dung auto login!",
                      app::Boxes::Shown()[0].text);
            EXPECT_EQ("Sarnoth", app::Boxes::Shown()[0].caption);
            EXPECT_EQ(unsigned(MB_ICONQUESTION), app::Boxes::Shown()[0].style & MB_ICONMASK);
        }
    }
    ClearLaunchGlobals();
}

TEST(ClientVersion, IsTheFirstLineOfTheVersionFileBesideTheProgram)
{
    tq::ScratchDir folder;
    const std::string program = folder.File("Game.exe");
    struct
    {
        const char* pszFile;   // null: no file
        std::string expected;
    } cases[] = {
        {"12-20 3:45\r\n{\"build\": 7}\r\n", "12-20 3:45"},
        {"line without end", "line without end"},
        {"0123456789012345678901234567890123456789\n", "0123456789012345678901234567890"},
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        g_ClientVersion[0] = 0;
        DeleteFileA(folder.File("_version.json").c_str());
        if (c.pszFile)
            tq::WriteWholeFile(folder.File("_version.json"), c.pszFile);
        g_LoadClientVersion(program.c_str());
        EXPECT_EQ(c.expected, g_ClientVersion) << (c.pszFile ? c.pszFile : "(no file)");
    }
    g_ClientVersion[0] = 0;
}

TEST(LaunchPassword, IsOverwrittenInAFullCommandLine)
{
    struct
    {
        const char* pszLine;
        const char* pszWiped;
    } cases[] = {
        {"Game.exe abc secret99 hero 0 800 600 0", "Game.exe abc ******** hero 0 800 600 0"},
        {"\"C:\\My Games\\Game.exe\"  abc\tsecret99 hero", "\"C:\\My Games\\Game.exe\"  abc\t******** hero"},
        {"Game.exe abc ******** hero", "Game.exe abc ******** hero"},
        {"Game.exe abc", "Game.exe abc"},
        {"Game.exe", "Game.exe"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        std::string line = c.pszLine;
        g_StarLaunchPassword(&line[0]);
        EXPECT_EQ(c.pszWiped, line);
        const std::string original = c.pszLine;
        std::wstring wide(original.begin(), original.end());
        g_StarLaunchPassword(&wide[0]);
        EXPECT_EQ(std::wstring(line.begin(), line.end()), wide) << "the wide form alike";
    }
}
