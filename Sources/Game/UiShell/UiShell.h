#pragma once

// The free operations through which the application drives the whole user interface: start-up,
// the start screen, entering and leaving the game world, the heartbeat, the paint with its
// overlay, the routing of window messages and shutdown. Main thread only.
#include <cstdint>

class KUiGameSpace;

// The UI state: 0 stopped (the heartbeat fails, which ends the main loop), 1 the front screens,
// 2 in the game world.
enum UI_STATE
{
    UIS_STOPPED = 0,
    UIS_FRONT_SCREENS = 1,
    UIS_IN_GAME = 2,
};

// Before the core shell exists; 0 only when the UI session cannot be initialised.
int  UiInit();
// After core and network are up: 1 when the start screen opened.
int  UiStart();
// The logic frame counter: 0 paints without the overlay.
void UiPaint(int nLogicFrames);
// Once per logic frame; 0 when the UI state is 0.
int  UiActivate();
void UiProcessInput(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);
bool UiIsIdle();
void UiSetScreenSize(int nWidth, int nHeight);
void UiStartGame();
void UiOnEnterGame(int bAutoLogin);
void UiResumeAfterReconnect();
void UiSyncRoleInfo();
// The result of the "ExitGame()" broadcast.
int  UiLeaveGame();
// The result of saving the user settings. The state becomes 0 even when the save fails: the
// player asked to quit, and a message box tells that the settings were not saved.
int  UiEndSession();
void UiResetState();
void UiShutdown();
void UiOnServerSwitched();
// Whether something was closed. Without the destroy flag (the escape key) only the open game
// windows close, the extra bag alone first.
bool UiCloseAllWindows(bool bDestroy);
void UiCloseLoginWindows(bool bDestroyBackground);

int  UiGetState();
KUiGameSpace* UiGetGameSpace();

// Whether UI script lines may run: from entering the game until leaving it.
bool UiIsScriptEnabled();

// The UI script host, set by it while it runs: one line run as UI script. Unset: nothing runs.
extern int (*g_pfnExecuteUiScript)(const char* pszLine);

// The render diagnostics (TQ_CLIENT_DIAG = "1", read once): a line "[TQ-RENDER <tick>] <text>"
// to standard output and to TQ-render-<process id>.log in the temporary folder.
bool UiIsDiagEnabled();
void UiDiagPrint(const char* pszFormat, ...);

// The local time the overlay's clock shows (GetLocalTime).
extern void (*g_pfnUiLocalTime)(struct _SYSTEMTIME* pTime);
