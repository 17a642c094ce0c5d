/*
 * Paints one interface frame: the windows first, then, when logic frames ran, an overlay with the
 * frame rate, the clock, the client version and the date. The overlay step also counts the frame
 * and may ask the core to reload the map while the rate is low. Counters and time marks persist
 * between frames in unguarded statics, so painting belongs on one thread. Diagnostic lines go to
 * the console and to a log in the temp folder, only when an environment variable turns them on.
 */
#include "UiShell.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <windows.h>

#include "AppShells.h"
#include "CoreOperations.h"
#include "LaunchGlobals.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const int           kOverlayFont = 12;
const std::uint32_t kFpsColour = 0xFF3CFFA0;
const std::uint32_t kLowFpsColour = 0xFFFF0000;
const std::uint32_t kClockColour = 0xFFFFD94E;
const int           kLowFps = 10;
// Shown until the first span closes; as it is above kLowFps, start-up does not count as a low
// rate.
const int           kStartFps = 30;
const unsigned      kFpsSpan = 1000;
// A map reload is asked for at most this often while the frame rate stays low.
const unsigned      kReloadInterval = 500000;
const unsigned      kDiagInterval = 5000;
const int           kScreenZ = -32767;
// The two clock lines sit this far above the bottom of the window.
const int           kClockLineRise = 30;
const int           kDateLineRise = 18;

constexpr KTcvn3Text<16> kWeekdays[7] = {u8"CNhật", u8"Thứ 2", u8"Thứ 3", u8"Thứ 4",
                                         u8"Thứ 5", u8"Thứ 6", u8"Thứ 7"};

int      s_nFps = kStartFps;
unsigned s_uFpsStart = 0;
int      s_nFpsFrames = 0;
bool     s_bFpsStarted = false;
unsigned s_uLastReload = 0;
bool     s_bDiagFirstLine = true;
unsigned s_uLastDiagLine = 0;

// GetLocalTime has the WINAPI calling convention, so this wrapper gives g_pfnUiLocalTime a
// function of its plain type.
void SystemLocalTime(SYSTEMTIME* pTime)
{
    GetLocalTime(pTime);
}

// Counts a frame on the UI clock; a new value is ready once a full second has been measured.
void CountFrame()
{
    const unsigned uNow = g_GetUiTickCount();
    if (!s_bFpsStarted)
    {
        s_bFpsStarted = true;
        s_uFpsStart = uNow;
        s_nFpsFrames = 0;
    }
    // Unsigned subtraction keeps the span right when the tick count wraps. The frame that closes a
    // span is not added to a count: after a start at 5000, frames at 5000, 5300 and 5600 followed
    // by one at 6000 give 3.
    if (uNow - s_uFpsStart < kFpsSpan)
    {
        ++s_nFpsFrames;
        return;
    }
    s_nFps = s_nFpsFrames;
    s_nFpsFrames = 0;
    s_uFpsStart = uNow;
}

void DrawOverlayText(const char* pszText, int x, int y, std::uint32_t uColour)
{
    g_pRepresentShell->DrawText(kOverlayFont, pszText, -1, x, y, uColour, 0, kScreenZ, 0);
}

void PaintOverlay()
{
    CountFrame();
    // The rate is 0 when a whole span passed without a counted frame; then neither the clock nor a
    // reload request follows.
    if (s_nFps == 0 || !g_pCoreShell)
        return;
    char szLine[96];
    std::snprintf(szLine, sizeof szLine, "FPS:%d", s_nFps);
    DrawOverlayText(szLine, 3, 3, s_nFps >= kLowFps ? kFpsColour : kLowFpsColour);
    if (s_nFps < kLowFps && g_CheckInterval(kReloadInterval, &s_uLastReload))
    {
        g_pCoreShell->OperationRequest(COP_RELOAD_MAP, 0, 0, 0);
        s_uLastReload = g_GetUiTickCount();
    }
    SYSTEMTIME now = {};
    g_pfnUiLocalTime(&now);
    int nWidth = 0, nHeight = 0;
    g_GetScreenSize(&nWidth, &nHeight);
    std::snprintf(szLine, sizeof szLine, "%02d:%02d:%02d   %s", now.wHour, now.wMinute, now.wSecond,
                  g_ClientVersion);
    DrawOverlayText(szLine, 10, nHeight - kClockLineRise, kClockColour);
    // wDayOfWeek is 0 for Sunday, which is why the table starts with that day; the remainder keeps
    // the index inside it.
    std::snprintf(szLine, sizeof szLine, "%s %02d/%02d/%04d", kWeekdays[now.wDayOfWeek % 7].c_str(), now.wDay,
                  now.wMonth, now.wYear);
    DrawOverlayText(szLine, 10, nHeight - kDateLineRise, kClockColour);
}
}

void (*g_pfnUiLocalTime)(SYSTEMTIME* pTime) = &SystemLocalTime;

bool UiIsDiagEnabled()
{
    // The variable is read once per process, so a later change has no effect, and only the exact
    // value "1" enables output.
    static std::once_flag once;
    static bool bEnabled = false;
    std::call_once(once, [] {
        const char* pszValue = std::getenv("TQ_CLIENT_DIAG");
        bEnabled = pszValue && std::strcmp(pszValue, "1") == 0;
    });
    return bEnabled;
}

void UiDiagPrint(const char* pszFormat, ...)
{
    if (!UiIsDiagEnabled() || !pszFormat)
        return;
    // Saved before the printing and file calls, which may overwrite it, and put back at the end,
    // so a caller can still read its own error after a diagnostic line.
    const DWORD uError = GetLastError();
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    const unsigned long uTick = GetTickCount();
    std::printf("[TQ-RENDER %lu] %s\n", uTick, szText);
    std::fflush(stdout);
    char szFolder[MAX_PATH] = {};
    char szPath[MAX_PATH + 64];
    if (GetTempPathA(MAX_PATH, szFolder))
    {
        // GetTempPathA returns the folder with its trailing backslash, so none is added; the
        // process id gives each running client its own file.
        std::snprintf(szPath, sizeof szPath, "%sTQ-render-%lu.log", szFolder, GetCurrentProcessId());
        if (FILE* pFile = std::fopen(szPath, "a"))
        {
            std::fprintf(pFile, "[TQ-RENDER %lu] %s\n", uTick, szText);
            std::fclose(pFile);
        }
    }
    SetLastError(uError);
}

void UiPaint(int nLogicFrames)
{
    // Without a begun frame nothing is painted and EndFrame is not called; the core is handed the
    // current renderer pointer, which may be null.
    if (!g_pRepresentShell || !g_pRepresentShell->BeginFrame(true, 0))
    {
        if (g_pCoreShell)
            g_pCoreShell->SetRepresentShell(g_pRepresentShell);
        return;
    }
    if (UiIsDiagEnabled() && (s_bDiagFirstLine || GetTickCount() - s_uLastDiagLine >= kDiagInterval))
    {
        s_bDiagFirstLine = false;
        s_uLastDiagLine = GetTickCount();
        UiDiagPrint("UiPaint render windows state=%d", UiGetState());
    }
    g_PaintAllWindows();
    // A paint without logic frames restarts the reload interval and skips the overlay, so it is
    // not counted in the frame rate either.
    if (nLogicFrames == 0)
        s_uLastReload = g_GetUiTickCount();
    else
        PaintOverlay();
    g_pRepresentShell->EndFrame();
}
