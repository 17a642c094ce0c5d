// Game.exe's entry point: the launch globals from the launcher's command line, then the
// application object's window, start and loop, and at the very end the report of a failed start.
#include <windows.h>

#include "ClientDiagnostics.h"
#include "ErrorBox.h"
#include "KControllerLink.h"
#include "KMyApp.h"
#include "LaunchGlobals.h"
#include "LaunchStart.h"
#include "UiClock.h"
#include "iCoreShell.h"

namespace
{
const int kIconId = 101;
// The window is made this much larger than the game area.
const int kWindowMargin = 10;
const DWORD kStartDelayMs = 3000;
}

KMyApp g_App;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCommandLine, int)
{
    // Windowed frames reach the screen through GDI.
    SetEnvironmentVariableA("TQ_GDI_PRESENT", "1");
    g_InitDiagnostics();
    g_ControllerLink.Start(g_UpdateUiTickCount());
    g_nLinkAliveTick = 0;
    char szProgram[MAX_PATH] = {};
    const DWORD uLength = GetModuleFileNameA(nullptr, szProgram, sizeof szProgram);
    if (uLength > 0 && uLength < sizeof szProgram)
        g_LoadClientVersion(szProgram);
    const int nStartDelay = g_ReadLaunchCommandLine(pszCommandLine);
    g_WipeLaunchPassword(pszCommandLine);
    // Which client a log belongs to when several run side by side; never the password.
    g_DiagPrint("Launch account=%.31s role=%.31s autoLogin=%d delay=%d", g_AccountName, g_RoleName, g_bAutoLogin,
                nStartDelay);
    if (nStartDelay)
        Sleep(kStartDelayMs);

    g_pfnCoreGetShell = &CoreGetShell;
    g_DiagPrint("MyApp.Init BEGIN size=%dx%d renderer=Represent2", g_nScreenWidth, g_nScreenHeight);
    const int bInit = g_App.Init(hInstance, kIconId, g_nScreenWidth + kWindowMargin, g_nScreenHeight + kWindowMargin, 0);
    g_DiagPrint("MyApp.Init END result=%d", bInit);
    if (bInit)
    {
        g_DiagPrint("MyApp.Run BEGIN");
        g_App.Run();
        g_DiagPrint("MyApp.Run END");
    }
    g_DiagPrint("Error_Box BEGIN");
    Error_Box();
    g_DiagPrint("Error_Box END");
    g_CloseClientLog();
    return 0;
}
