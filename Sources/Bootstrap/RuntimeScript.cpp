/*
 * Runs the script through cmd.exe from the system directory and turns its end into a result and an
 * exit code. The program folder is passed only as the current directory. A check is hidden and
 * limited in time, while an installation has a console and may take as long as it needs.
 */
#include "RuntimeScript.h"

#include <windows.h>

namespace
{
const unsigned long SYSTEM_FOLDER_UNITS = 32768;
const unsigned int TIMED_OUT_EXIT_CODE = 1;
}

unsigned long g_ulRuntimeCheckWaitMs = 60000;

std::wstring MakeRuntimeScriptCommandLine(const std::wstring& interpreter, const std::wstring& arch, bool bInstall)
{
    // With /s the interpreter strips only the first and last quote after /c, so
    // ""Install-DotNet8.bat" x64 check" runs as "Install-DotNet8.bat" x64 check.
    return L"\"" + interpreter + L"\" /d /s /c \"\"" RUNTIME_SCRIPT_NAME L"\" " + arch + (bInstall ? L" auto" : L" check") + L"\"";
}

bool RunRuntimeScript(const std::wstring& folder, const std::wstring& arch, bool bInstall, unsigned long& exitCode)
{
    std::wstring system(SYSTEM_FOLDER_UNITS, L'\0');
    unsigned int uLength = GetSystemDirectoryW(&system[0], SYSTEM_FOLDER_UNITS);
    // A length at or above the buffer size is the size needed, not a path that was written.
    if (uLength == 0 || uLength >= SYSTEM_FOLDER_UNITS)
        return false;
    system.resize(uLength);
    const std::wstring interpreter = system + L"\\cmd.exe";
    std::wstring commandLine = MakeRuntimeScriptCommandLine(interpreter, arch, bInstall);

    // An installation may want to talk to the player, so it gets a console of its own.
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(interpreter.c_str(), &commandLine[0], NULL, NULL, FALSE,
                        bInstall ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW, NULL, folder.c_str(), &startup, &process))
        return false;
    CloseHandle(process.hThread);

    bool bFinished = false;
    DWORD uWait = WaitForSingleObject(process.hProcess, bInstall ? INFINITE : g_ulRuntimeCheckWaitMs);
    if (uWait == WAIT_OBJECT_0)
    {
        DWORD uCode = 0;
        bFinished = GetExitCodeProcess(process.hProcess, &uCode) != 0;
        exitCode = uCode;
    }
    else if (uWait == WAIT_TIMEOUT)
    {
        // bFinished stays false and exitCode is left as it was, so the caller sees a check that
        // did not finish.
        TerminateProcess(process.hProcess, TIMED_OUT_EXIT_CODE);
    }
    CloseHandle(process.hProcess);
    return bFinished;
}
