/*
 * Pins the exact text of the command lines for the runtime script and the launcher.
 */
#include <gtest/gtest.h>

#include "LauncherStart.h"
#include "RuntimeScript.h"

TEST(RuntimeScriptCommandLine, RunsTheScriptByItsBareNameWithTwoWords)
{
    const std::wstring cmd = L"C:\\windows\\system32\\cmd.exe";
    // With /s, cmd strips only the outermost quotes after /c, so the script name keeps its own.
    EXPECT_EQ(MakeRuntimeScriptCommandLine(cmd, L"x64", false),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"Install-DotNet8.bat\" x64 check\"");
    EXPECT_EQ(MakeRuntimeScriptCommandLine(cmd, L"x86", true),
              L"\"C:\\windows\\system32\\cmd.exe\" /d /s /c \"\"Install-DotNet8.bat\" x86 auto\"");
}

TEST(LauncherCommandLine, IsTheQuotedPathAndTheArgumentsUnchanged)
{
    const std::wstring path = L"D:\\Zuzo Vivari & (x86)\\TQLauncher.exe";
    EXPECT_EQ(MakeLauncherCommandLine(path, L""), L"\"D:\\Zuzo Vivari & (x86)\\TQLauncher.exe\"");
    // The double and trailing blanks must survive, since the launcher parses this text itself.
    EXPECT_EQ(MakeLauncherCommandLine(path, L"acc \"p w\"  0 "),
              L"\"D:\\Zuzo Vivari & (x86)\\TQLauncher.exe\" acc \"p w\"  0 ");
}
