/*
 * Builds the launcher's command line and starts it with the program folder as its current
 * directory. The path is quoted so that blanks in it do not split it.
 */
#include "LauncherStart.h"

#include <windows.h>

std::wstring MakeLauncherCommandLine(const std::wstring& launcherPath, const wchar_t* pszArgs)
{
    std::wstring commandLine = L"\"" + launcherPath + L"\"";
    if (pszArgs[0])
        commandLine += std::wstring(L" ") + pszArgs;
    return commandLine;
}

bool StartLauncher(const std::wstring& folder, const wchar_t* pszArgs)
{
    const std::wstring launcherPath = folder + LAUNCHER_NAME;
    // Not const, because CreateProcessW may write to the command line it is given.
    std::wstring commandLine = MakeLauncherCommandLine(launcherPath, pszArgs);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(launcherPath.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &startup,
                        &process))
        return false;
    // Closing the handles does not end the launcher; it runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
