/*
 * Brings up, drives and takes down the game client around two shared objects, the renderer in
 * g_pRepresentShell and the core in g_pCoreShell. GameInit makes the renderer first because the
 * interface, the picture sink and the core are built on it, and returns 0 at the first required
 * step that fails. A GameLoop pass goes from pending command to network, logic, paint and sleep,
 * with m_FrameTimer as the clock of the last three. GameExit cuts the core's ties to callback,
 * renderer, network and music before those go away.
 */
#include "KMyApp.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "AutoPlay/AutoPlayWindowHooks.h"
#include "CChatFilter.h"
#include "Character/CharacterWindowHooks.h"
#include "Chat/ChatWindowHooks.h"
#include "ClientDiagnostics.h"
#include "CoreOperations.h"
#include "Dialogs/DialogWindowHooks.h"
#include "FilePath.h"
#include "Hud/HudWindowHooks.h"
#include "Items/ItemWindowHooks.h"
#include "KClientCallback.h"
#include "KControllerLink.h"
#include "KInlinePicSink.h"
#include "KRenderFpsConfig.h"
#include "KRepresentShell2.h"
#include "KRepresentShell3.h"
#include "KStateReport.h"
#include "LaunchGlobals.h"
#include "Login/LoginScreenHooks.h"
#include "Login/LoginWindowHooks.h"
#include "Maps/MapWindowHooks.h"
#include "Social/SocialWindowHooks.h"
#include "NetConnectAgent.h"
#include "NetHooks.h"
#include "Activity/ActivityWindowHooks.h"
#include "News/NewsWindowHooks.h"
#include "Options/OptionWindowHooks.h"
#include "Quests/QuestWindowHooks.h"
#include "ScreenShot.h"
#include "Social/SocialWindowHooks.h"
#include "StartupError.h"
#include "Trade/TradeWindowHooks.h"
#include "TrayIcon.h"
#include "UiClock.h"
#include "UiShell.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
// GetAsyncKeyState has the Windows calling convention, which on 32-bit builds is not that of
// g_pfnAppKeyState; this wrapper gives the pointer a function of its own type.
short SystemKeyState(int nKey)
{
    return GetAsyncKeyState(nKey);
}

const char     kWindowCaption[] = "Sarnoth";
const unsigned kMouseHoverMs = 400;
const unsigned kStatusLineMs = 5000;
// A game link that brings nothing, and no link-alive notice either, for this long is dropped.
const unsigned kSilentLinkMs = 100000;
// Handed to the core's Breathe on each logic frame and printed as balanceFPS in the status line.
const int      kFrameBalance = 1;
const int      kStepFailedCode = 4;
// A renderer that cannot be created: 5, or 6 while it is the Direct3D one.
const int      kNoRendererCode = 5;

// Compares processes, not window handles as Paint does, so another window of this program in front
// counts too. With no foreground window the answer is false.
bool IsOwnWindowInFront()
{
    HWND hFront = GetForegroundWindow();
    DWORD uProcess = 0;
    if (hFront)
        GetWindowThreadProcessId(hFront, &uProcess);
    return hFront && uProcess == GetCurrentProcessId();
}
}

iCoreShell* (*g_pfnCoreGetShell)(int bIs3D) = nullptr;
iRepresentShell* (*g_pfnCreateRepresentShell3)() = &Prax_CreateRepresentShell3;
iRepresentShell* (*g_pfnCreateRepresentShell2)() = &Prax_CreateRepresentShell2;
short (*g_pfnAppKeyState)(int nKey) = &SystemKeyState;

// Returns 0 so that GameInit can record the failure and leave in one statement.
int KMyApp::FailStep(const char* pszStep)
{
    Error_SetCode(kStepFailedCode);
    Error_SetSource(pszStep);
    return 0;
}

// The answer belongs to the shell of the moment, so it has to be asked again whenever
// g_pRepresentShell changes.
bool g_IsRepresent3D()
{
    g_bRepresent3D = g_IsRepresentShell3(g_pRepresentShell);
    return g_bRepresent3D;
}

int KMyApp::InitRenderer(int nWidth, int nHeight, int nParam)
{
    g_DiagPrint("Renderer BEGIN size=%dx%d fullscreen=%d", nWidth, nHeight, 0);
    // Set before anything is created, so both failure returns below carry this source.
    Error_SetSource("Represent3");
    if (!g_pRepresentShell)
    {
        // Direct3D first, whatever the launcher's flag: the flag is only the 3D mode the options
        // window shows.
        g_pRepresentShell = g_pfnCreateRepresentShell3();
        g_DiagPrint("Renderer factory END pointer=%p", static_cast<void*>(g_pRepresentShell));
        if (!g_pRepresentShell)
        {
            Error_SetCode(kStepFailedCode);
            return 0;
        }
    }
    g_DiagPrint("Renderer.Create BEGIN");
    bool bCreated = g_pRepresentShell->Create(nWidth, nHeight, false, nParam);
    // Only a failed Direct3D shell gets a second try; it is released before its pointer is
    // overwritten. A shell of the other kind that cannot be created fails the start.
    if (!bCreated && g_IsRepresent3D())
    {
        // A machine without Direct3D 9 draws with the software renderer, and has no 3D mode.
        g_pRepresentShell->Release();
        g_b3DMode = 0;
        g_pRepresentShell = g_pfnCreateRepresentShell2();
        bCreated = g_pRepresentShell && g_pRepresentShell->Create(nWidth, nHeight, false, nParam);
    }
    g_DiagPrint("Renderer.Create END result=%d", bCreated ? 1 : 0);
    // Asked again because the fallback may have replaced the shell; the call also refreshes
    // g_bRepresent3D.
    const bool b3D = g_IsRepresent3D();
    if (!bCreated)
    {
        Error_SetCode(kNoRendererCode + (b3D ? 1 : 0));
        return 0;
    }
    return 1;
}

int KMyApp::GameInit(int nWidth, int nHeight, int nParam)
{
    g_DiagPrint("GameInit BEGIN hwnd=%p", static_cast<void*>(g_GetMainHWnd()));
    // Stands as the source when a step returns 0 without naming one here, as the chat filter does.
    Error_SetSource("KMyApp::GameInit");
    KStateReport::Start();
    SetWindowTitle(kWindowCaption);

    ShowMouse(1);
    g_SetRootPath(nullptr);
    g_SetFilePath("\\");

    g_DiagPrint("Package.Open BEGIN");
    // The result is only logged: unlike the chat filter, a failed open does not end the start.
    const bool bPackages = m_PakList.Open("\\package.ini");
    g_DiagPrint("Package.Open END result=%d", bPackages ? 1 : 0);

    g_SetScreenShotDir(".\\");

    g_DiagPrint("ChatFilter.Initialize BEGIN");
    const int bFilter = g_ChatFilter.Initialize();
    g_DiagPrint("ChatFilter.Initialize END result=%d", bFilter);
    if (!bFilter)
        return 0;

    // A plain return, because InitRenderer has already set its code and source and FailStep would
    // overwrite them.
    if (!InitRenderer(nWidth, nHeight, nParam))
        return 0;

    // The login screens and the role screens fill the interface's tables before it starts.
    LoginWindowsStart();
    g_RegisterRoleScreens();
    g_RegisterOptionWindows();
    g_RegisterChatWindows();
    g_RegisterHudWindows();
    g_RegisterDialogWindows();
    g_RegisterQuestWindows();
    g_RegisterCharacterWindows();
    g_RegisterItemWindows();
    g_RegisterMapWindows();
    g_RegisterSocialWindows();
    g_RegisterTradeWindows();
    g_RegisterAutoPlayWindows();
    g_RegisterNewsWindows();
    g_RegisterActivityWindows();
    g_DiagPrint("UiInit BEGIN");
    const int bUi = UiInit();
    g_DiagPrint("UiInit END result=%d", bUi);
    if (!bUi)
        return FailStep("UiInit");

    // Load takes the renderer, so the sink cannot be made before InitRenderer; GameExit releases
    // it while the renderer still exists.
    m_InlinePicSink.emplace();
    m_InlinePicSink->Load(g_pRepresentShell);

    UiSetScreenSize(nWidth, nHeight);
    g_DiagPrint("Initial UiPaint BEGIN");
    // Goes straight to the interface, past the pacer, and is not counted in m_uPaints; the loop's
    // own first paint is logged separately.
    UiPaint(0);
    g_DiagPrint("Initial UiPaint END");

    g_DiagPrint("CoreGetShell BEGIN");
    // A missing entry and an entry that returns null both end in the CoreGetShell failure below.
    g_pCoreShell = g_pfnCoreGetShell ? g_pfnCoreGetShell(g_IsRepresent3D() ? 1 : 0) : nullptr;
    g_DiagPrint("CoreGetShell END pointer=%p", static_cast<void*>(g_pCoreShell));
    if (!g_pCoreShell)
        return FailStep("CoreGetShell");
    g_pCoreShell->SetRepresentShell(g_pRepresentShell);
    g_pCoreShell->SetClientCallback(&g_ClientCallback);
    g_pCoreShell->SetScreenSize(nWidth, nHeight);
    g_DiagPrint("Sound.Init BEGIN");
    m_DirectSound.Init();
    g_DiagPrint("Sound.Init END");
    // The core and g_pAppMusic both point at a member of this object, so GameExit clears both
    // before it closes the music.
    g_pCoreShell->SetMusic(&m_TitleMusic);
    g_pAppMusic = &m_TitleMusic;

    g_DiagPrint("NetConnectAgent.Initialize BEGIN");
    const int bNetwork = g_NetConnectAgent.Initialize();
    g_DiagPrint("NetConnectAgent.Initialize END result=%d", bNetwork);
    if (!bNetwork)
        return FailStep("NetConnectAgent");

    // Counter and timer start together because the frames due are counted from the timer's start.
    // Starting them this late keeps the slow steps above from becoming a backlog of logic frames.
    m_uLogicFrames = 0;
    m_FrameTimer.Start();
    SetMouseHoverTime(kMouseHoverMs);
    g_DiagPrint("UiStart BEGIN");
    const int bStarted = UiStart();
    g_DiagPrint("UiStart END result=%d", bStarted);
    if (!bStarted)
        return FailStep("UiStart");
    return 1;
}

bool KMyApp::RunPendingCommand()
{
    switch (m_nPendingCmd)
    {
    case WM_QUIT_GAME:
        return false;
    case WM_SHOW_FROM_TRAY:
    case WM_HIDE_TO_TRAY:
        g_SetTrayIcon(m_nPendingCmd == WM_HIDE_TO_TRAY, g_AccountName);
        // Cleared so the tray call runs once for the command and not on each pass.
        m_nPendingCmd = 0;
        break;
    default:
        break;
    }
    return true;
}

void KMyApp::SendMainLoopOperation()
{
    if (!g_pCoreShell)
        return;
    // The 0x8000 bit means the key is down now. The key state covers the whole desktop, so the
    // foreground test keeps a space typed in another program out.
    const bool bSpace = IsOwnWindowInFront() && (g_pfnAppKeyState(VK_SPACE) & 0x8000) != 0;
    g_pCoreShell->OperationRequest(COP_MAIN_LOOP, 0, bSpace ? 1 : 0, 0);
}

void KMyApp::WatchGameLink()
{
    const KServerLinkWatch* pWatch = g_GetServerLinkWatch();
    if (!pWatch->bActive)
        return;
    const unsigned uNow = g_pfnNetClock();
    // Unsigned subtraction stays right when the clock wraps: last receive 0xFFFFFF00 and now 0x100
    // give 512 ms.
    if (uNow - pWatch->uLastReceiveTime < kSilentLinkMs)
        return;
    // Tick 0 means no link-alive notice yet; the connect time then stands in, or a fresh link
    // would seem silent since the clock's start.
    const unsigned uReference = g_nLinkAliveTick ? g_nLinkAliveTick : pWatch->uConnectTime;
    if (uNow - uReference < kSilentLinkMs)
        return;
    // A nonzero flag from the core keeps even a silent link open.
    if (g_pCoreShell && g_pCoreShell->GetPlayerNpcFlag() != 0)
        return;
    g_DiagPrint("The game link was silent for %u ms: it closes", uNow - pWatch->uLastReceiveTime);
    g_NetConnectAgent.ForceDisconnect();
}

bool KMyApp::RunLogicFrames(unsigned long uElapsed)
{
    // Fixed for this call: frames that fall due while these run are left to the next pass.
    const unsigned uDue = g_LogicFramesDue(uElapsed);
    while (m_uLogicFrames < uDue)
    {
        g_DiagLogicFrameBegin();
        if (g_pCoreShell)
            g_pCoreShell->Breathe(kFrameBalance);
        if (!UiActivate())
            return false;
        g_DiagLogicFrameEnd();
        g_UpdateUiTickCount();
        // May jump to uDue and end the loop, which is why m_uTotalFrames is kept apart: with 0 run
        // and 2000 due, one frame runs, this counter becomes 2000 and the total 1.
        m_uLogicFrames = g_NextLogicFrame(m_uLogicFrames, uDue);
        ++m_uTotalFrames;
    }
    return true;
}

void KMyApp::Paint(unsigned long uElapsed)
{
    HWND hWindow = g_GetMainHWnd();
    const int nState = g_WindowPaintState(IsWindowVisible(hWindow) != 0, IsIconic(hWindow) != 0,
                                          GetForegroundWindow() == hWindow);
    // Has to be asked on each pass, painted or not: it also stores the state's limit that Wait
    // uses. A yes uses up the slot, so a paint must follow.
    if (!m_Pacer.PaintDue(nState, uElapsed))
        return;
    const bool bFirst = m_uPaints == 0;
    if (bFirst)
        g_DiagPrint("First loop UiPaint BEGIN");
    UiPaint(int(m_uTotalFrames));
    ++m_uPaints;
    if (bFirst)
        g_DiagPrint("First loop UiPaint END");
}

void KMyApp::Wait(unsigned long uElapsed)
{
    const unsigned uWait = m_Pacer.Wait(m_uLogicFrames, uElapsed);
    // No handles are given, so only input or the timeout ends the wait. MWMO_INPUTAVAILABLE also
    // returns for input that was already seen but is still queued; without it the loop would sleep
    // over such messages.
    if (uWait)
        MsgWaitForMultipleObjectsEx(0, nullptr, uWait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int KMyApp::GameLoop()
{
    ++m_uLoops;
    if (g_bDiagnostics)
    {
        const unsigned long uNow = GetTickCount();
        if (m_bFirstPass)
            g_DiagPrint("GameLoop entered");
        if (m_bFirstPass || uNow - m_uLastStatusLine >= kStatusLineMs)
        {
            HWND hWindow = g_GetMainHWnd();
            g_DiagPrint("GameLoop totalLoops=%u totalPaints=%u visible=%d minimized=%d foreground=%d balanceFPS=%d",
                        m_uLoops, m_uPaints, IsWindowVisible(hWindow) ? 1 : 0, IsIconic(hWindow) ? 1 : 0,
                        GetForegroundWindow() == hWindow ? 1 : 0, kFrameBalance);
            m_uLastStatusLine = uNow;
        }
    }
    if (!RunPendingCommand())
        return 0;
    if (m_bFirstPass)
    {
        // A finer system timer makes the short waits of the loop keep their length.
        if (timeBeginPeriod(1) == TIMERR_NOERROR)
            std::atexit([] { timeEndPeriod(1); });
    }
    // Read on every pass: a limit chosen in the options window applies at once.
    m_Pacer.SetLimits(g_FrameLimitsOf(*g_GetRenderFpsConfig()));
    // Cleared only here because the status line and the timer setup above both read it.
    m_bFirstPass = false;

    g_NetConnectAgent.Activate();
    SendMainLoopOperation();
    WatchGameLink();
    if (g_NetHooks.pfnUpdateTransactionTracker)
        g_NetHooks.pfnUpdateTransactionTracker(GetTickCount());
    g_ControllerLink.Report(g_NetConnectAgent.IsConnected() != 0);

    if (!RunLogicFrames(m_FrameTimer.GetElapse()))
        return 0;
    if (g_NetHooks.pfnShowTransactionNotice)
        g_NetHooks.pfnShowTransactionNotice();
    // Read again because the logic frames took time. The same holds for the wait below: a value
    // from before the paint would make the loop sleep too long.
    const unsigned long uElapsed = m_FrameTimer.GetElapse();
    Paint(uElapsed);
    KStateReport::Update();
    Wait(m_FrameTimer.GetElapse());
    return 1;
}

int KMyApp::GameExit()
{
    // Makes WatchGameLink return at once, so a link that is closing is not taken for a silent one.
    g_GetServerLinkWatch()->bActive = 0;
    g_ControllerLink.ReportLeaving();

    // The core tells the user interface nothing more once it starts to go away.
    if (g_pCoreShell)
        g_pCoreShell->SetClientCallback(nullptr);
    // Empty when the start ended before the sink was made; the null tests on core and renderer
    // below serve the same case.
    if (m_InlinePicSink)
    {
        m_InlinePicSink->Release();
        m_InlinePicSink.reset();
    }
    UiShutdown();
    g_ReleaseChatWindows();

    g_pAppMusic = nullptr;
    if (g_pCoreShell)
    {
        // The core lets go of renderer, network client and music while all three still exist, and
        // is released before them.
        g_pCoreShell->SetRepresentShell(nullptr);
        g_pCoreShell->SetNetClient(nullptr);
        g_pCoreShell->SetMusic(nullptr);
        g_pCoreShell->Release();
        g_pCoreShell = nullptr;
    }
    if (g_pRepresentShell)
    {
        g_pRepresentShell->Release();
        g_pRepresentShell = nullptr;
        g_bRepresent3D = false;
    }
    g_NetConnectAgent.Uninitialize();
    // By now neither the core nor g_pAppMusic refers to the music. It closes before the sound
    // device does.
    m_TitleMusic.Close();
    m_DirectSound.Exit();
    ShowCursor(TRUE);
    g_ChatFilter.Uninitialize();
    return 1;
}

int KMyApp::HandleInput(unsigned int uMsg, unsigned long long wParam, long long lParam)
{
    switch (uMsg)
    {
    case KControllerLink::CONTROLLER_MESSAGE:
        // The parameters arrive as 64 bits and are cut to pointer size, which loses nothing of a
        // 32-bit message.
        g_ControllerLink.Command(std::uintptr_t(wParam), std::intptr_t(lParam));
        break;
    case WM_SYSCOMMAND:
        break;
    case WM_CLOSE:
        // The window always closes; the question only lets the interface know.
        UiIsIdle();
        break;
    default:
        UiProcessInput(uMsg, std::uintptr_t(wParam), std::intptr_t(lParam));
        break;
    }
    return 0;
}

void KMyApp::UpdateSizeCanvas(int, int) {}

void KMyApp::SetWindowTitle(const char* pszTitle)
{
    // Does nothing before the main window exists; a null title gives an empty caption.
    if (HWND hWindow = g_GetMainHWnd())
        SetWindowTextA(hWindow, pszTitle ? pszTitle : "");
}
