/*
 * Writes trace lines to a console and a log file when an environment variable asks for them.
 * g_InitDiagnostics sets the flag that the trace and frame functions test, so it has to run before
 * them. g_DiagPrint formats its text outside the lock and writes both outputs inside it. The frame
 * functions share static state without a lock, so begin and end belong in pairs on one thread.
 */
#include "ClientDiagnostics.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

bool g_bDiagnostics = false;

namespace
{
FILE* s_pClientLog = nullptr;
// The links' socket threads trace too: one line at a time.
SRWLOCK s_Lines = SRWLOCK_INIT;

const int kFramesPerLine = 50;
LARGE_INTEGER s_FrameStart = {};
// Twelve characters hold a space and a time up to 99999999.99; the last byte is the terminator.
char s_szFrameTimes[kFramesPerLine * 12 + 1] = {};
int s_nFrameTimes = 0;

const DWORD kQuickEditMode = 0x40;
const DWORD kExtendedFlags = 0x80;

// A program of the window subsystem has no console of its own; the traces need one.
void OpenConsole()
{
    // A console the process already has is kept. The second check catches a failed AllocConsole
    // and leaves the streams as they were.
    if (!GetConsoleWindow())
        AllocConsole();
    if (!GetConsoleWindow())
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    SetConsoleTitleA("TQ client diagnostics");
    // Quick edit would stop the program as soon as somebody clicks into the console.
    HANDLE hInput = GetStdHandle(STD_INPUT_HANDLE);
    DWORD uMode = 0;
    if (GetConsoleMode(hInput, &uMode))
        SetConsoleMode(hInput, (uMode & ~kQuickEditMode) | kExtendedFlags);
}

void OpenClientLog()
{
    wchar_t szTemp[MAX_PATH + 1];
    const DWORD uLength = GetTempPathW(MAX_PATH + 1, szTemp);
    // Zero means failure and a large value means the buffer was too small. Either way no file is
    // opened, and traces go to the console alone.
    if (uLength < 1 || uLength > MAX_PATH - 1)
        return;
    wchar_t szLog[MAX_PATH + 32];
    std::swprintf(szLog, sizeof szLog / sizeof szLog[0], L"%lsTQ-client-%lu.log", szTemp, GetCurrentProcessId());
    s_pClientLog = _wfopen(szLog, L"w");
}
}

void g_InitDiagnostics()
{
    char szValue[8] = {};
    const DWORD uLength = GetEnvironmentVariableA("TQ_CLIENT_DIAG", szValue, sizeof szValue);
    // The returned length excludes the terminator, so "10" gives 2 and an unset variable 0; both
    // leave diagnostics off.
    g_bDiagnostics = uLength == 1 && szValue[0] == '1';
    if (!g_bDiagnostics)
        return;
    OpenConsole();
    OpenClientLog();
    const unsigned long uProcess = GetCurrentProcessId();
    g_DiagPrint("START architecture=%u-bit PID=%lu; log=%%TEMP%%\\TQ-client-%lu.log; fileOpened=%d",
                unsigned(sizeof(void*) * 8), uProcess, uProcess, s_pClientLog ? 1 : 0);
    char szFolder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof szFolder, szFolder);
    szFolder[sizeof szFolder - 1] = 0;
    g_DiagPrint("Working directory: %s", szFolder);
}

void g_DiagPrint(const char* pszFormat, ...)
{
    if (!g_bDiagnostics || !pszFormat)
        return;
    const DWORD uLastError = GetLastError();
    char szText[2048];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    // The tick is taken before the lock, so lines from different threads can appear slightly out
    // of tick order.
    const unsigned long uTick = GetTickCount();
    AcquireSRWLockExclusive(&s_Lines);
    std::printf("[TQ %lu] %s\n", uTick, szText);
    std::fflush(stdout);
    if (s_pClientLog)
    {
        std::fprintf(s_pClientLog, "[TQ %lu] %s\n", uTick, szText);
        std::fflush(s_pClientLog);
    }
    ReleaseSRWLockExclusive(&s_Lines);
    SetLastError(uLastError);
}

void g_CloseClientLog()
{
    if (!s_pClientLog)
        return;
    std::fclose(s_pClientLog);
    // The null pointer makes a second call do nothing and leaves later traces to the console.
    s_pClientLog = nullptr;
}

void g_DiagLogicFrameBegin()
{
    if (g_bDiagnostics)
        QueryPerformanceCounter(&s_FrameStart);
}

void g_DiagLogicFrameEnd()
{
    LARGE_INTEGER now, frequency;
    if (!g_bDiagnostics || !QueryPerformanceCounter(&now) || !QueryPerformanceFrequency(&frequency) ||
        frequency.QuadPart <= 0)
        return;
    // For example, 8100 ticks at 10000000 per second give 0.81 ms.
    const double dMs = double(now.QuadPart - s_FrameStart.QuadPart) * 1000.0 / double(frequency.QuadPart);
    const size_t uUsed = std::strlen(s_szFrameTimes);
    std::snprintf(s_szFrameTimes + uUsed, sizeof s_szFrameTimes - uUsed, " %.2f", dMs);
    // Times are held back until the fiftieth, so a shorter remainder at exit is not written.
    if (++s_nFrameTimes < kFramesPerLine)
        return;
    g_DiagPrint("LogicFrameMs%s", s_szFrameTimes);
    s_szFrameTimes[0] = 0;
    s_nFrameTimes = 0;
}
