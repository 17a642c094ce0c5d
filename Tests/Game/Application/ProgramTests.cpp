#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChildTest.h"
#include "TestSupport.h"

namespace
{
const DWORD kStartLimitMs = 120000;
const DWORD kExitLimitMs = 30000;

std::string ProgramFolder()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    std::string path = szPath;
    return path.substr(0, path.find_last_of('\\') + 1);
}

struct FoundWindow
{
    DWORD uProcess;
    HWND hWnd;
    bool bDialog;
};

BOOL CALLBACK FindProgramWindow(HWND hWnd, LPARAM lParam)
{
    auto* pFound = reinterpret_cast<FoundWindow*>(lParam);
    DWORD uProcess = 0;
    GetWindowThreadProcessId(hWnd, &uProcess);
    if (uProcess != pFound->uProcess)
        return TRUE;
    char szClass[64] = {};
    GetClassNameA(hWnd, szClass, sizeof szClass);
    if (std::string(szClass) == "#32770")
        pFound->bDialog = true;
    if (std::string(szClass) == "Tavren3Class")
        pFound->hWnd = hWnd;
    return TRUE;
}

FoundWindow Windows(DWORD uProcess)
{
    FoundWindow found = {uProcess, nullptr, false};
    EnumWindows(&FindProgramWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
}

// Game.exe on the generated game folder, with the launcher's placeholder words: it starts to the
// start screen, and WM_CLOSE ends it in order, without a box.
TEST(GameProgram, StartsOnTheGameFolderToTheStartScreenAndClosesOnWmClose)
{
    tq::ScratchDir temp;
    const std::string folder = temp.Path() + "\\";
    const std::string environment = tq::ChildEnvironment({{"TQ_CLIENT_DIAG", "1"}, {"TMP", folder}, {"TEMP", folder}});
    std::string commandLine = "\"" + ProgramFolder() + "Game.exe\" 1 2 3 0 800 600 0";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0,
                               const_cast<char*>(environment.c_str()), TQ_GAME_DIR, &startup, &process))
        << GetLastError();
    const std::string logPath = temp.File("TQ-client-" + std::to_string(process.dwProcessId) + ".log");

    // Started once the start screen is up and painted by the loop.
    std::string log;
    const DWORD uStart = GetTickCount();
    bool bStarted = false;
    while (!bStarted && GetTickCount() - uStart < kStartLimitMs &&
           WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT)
    {
        log = tq::ReadWholeFile(logPath);
        bStarted = log.find("] First loop UiPaint END") != std::string::npos;
    }
    const FoundWindow windows = Windows(process.dwProcessId);
    if (bStarted && windows.hWnd)
        PostMessageA(windows.hWnd, WM_CLOSE, 0, 0);
    const bool bEnded = WaitForSingleObject(process.hProcess, kExitLimitMs) == WAIT_OBJECT_0;
    const bool bBoxShown = Windows(process.dwProcessId).bDialog;
    if (!bEnded)
        TerminateProcess(process.hProcess, 99);
    DWORD uExitCode = 0;
    GetExitCodeProcess(process.hProcess, &uExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    log = tq::ReadWholeFile(logPath);

    ASSERT_TRUE(bStarted) << "exit code " << uExitCode << "\n" << log;
    ASSERT_NE(nullptr, windows.hWnd) << "the main window";
    EXPECT_FALSE(windows.bDialog || bBoxShown) << "no box";
    ASSERT_TRUE(bEnded) << log;
    EXPECT_EQ(0u, uExitCode);
    EXPECT_EQ(0u, log.find("[TQ ")) << log;
    EXPECT_NE(std::string::npos, log.find("] START architecture=")) << log;
    // The launch line tells the logs of clients that run side by side apart; the placeholder words
    // leave no account and no automatic login.
    for (const char* pszLine : {"] Launch account= role= autoLogin=0 delay=0", "] UiStart END result=1",
                                "] MyApp.Run END", "] Error_Box END"})
        EXPECT_NE(std::string::npos, log.find(pszLine)) << pszLine << "\n" << log;
}
