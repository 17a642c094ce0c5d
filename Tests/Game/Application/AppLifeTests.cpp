#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AppShells.h"
#include "ChildTest.h"
#include "ClientDiagnostics.h"
#include "ControllerStandIn.h"
#include "AppBoxes.h"
#include "CoreOps.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "FakeDirect3D.h"
#include "FakeKeyState.h"
#include "KD3DEnumeration.h"
#include "KMyApp.h"
#include "KRepresentShell2.h"
#include "KRepresentShell3.h"
#include "LaunchStart.h"
#include "Login/KUiInit.h"
#include "LaunchGlobals.h"
#include "MainWindow.h"
#include "NetConnectAgent.h"
#include "OutputCapture.h"
#include "RecordingRepresentShell.h"
#include "ScreenShot.h"
#include "StartupError.h"
#include "TestSupport.h"
#include "TrayIcon.h"
#include "UiShell.h"

namespace
{
tq::FakeCoreShell* s_pCore = nullptr;
int s_nCoreIs3D = -1;      // what the start told the core
int s_n3DModeAtCore = -1;  // the 3D mode then, before the start screen applies the stored one

iCoreShell* TheFakeCore(int bIs3D)
{
    s_nCoreIs3D = bIs3D;
    s_n3DModeAtCore = g_b3DMode;
    return s_pCore;
}

// The application with its pending window command in reach.
class App : public KMyApp
{
public:
    void SetPendingCommand(int nCommand) { m_nPendingCmd = nCommand; }
};

// The texts of the trace lines "[TQ <tick>] <text>" in the output.
std::vector<std::string> Traces(const std::string& output)
{
    std::vector<std::string> traces;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t uText = line.find("] ");
        if (line.rfind("[TQ ", 0) == 0 && uText != std::string::npos)
            traces.push_back(line.substr(uText + 2));
    }
    return traces;
}

// Where each expected line begins the first trace after the one before; -1 for a line not found
// in that order.
int FindInOrder(const std::vector<std::string>& traces, const std::vector<std::string>& expected)
{
    std::size_t uAt = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        while (uAt < traces.size() && traces[uAt].rfind(expected[i], 0) != 0)
            ++uAt;
        if (uAt == traces.size())
            return int(i);
        ++uAt;
    }
    return -1;
}

// The client starts in the generated game folder, as the program does: the root is the folder
// it runs in.
class GameFolderAsWorkingFolder
{
public:
    GameFolderAsWorkingFolder()
    {
        GetCurrentDirectoryA(sizeof m_szSaved, m_szSaved);
        SetCurrentDirectoryA(TQ_GAME_DIR);
    }
    ~GameFolderAsWorkingFolder() { SetCurrentDirectoryA(m_szSaved); }

private:
    char m_szSaved[MAX_PATH] = {};
    tq::KeepPaths m_Paths;
};

int Count(const app::CoreOps& ops, int nOp)
{
    return int(ops.Of(nOp).size());
}
}

// The whole life of the application object on the generated game folder with a fake core: the
// start in its order up to the start screen, passes of the main loop, and the close.
TEST(ApplicationLife, StartsToTheStartScreenRunsTheLoopAndClosesInOrder)
{
    GameFolderAsWorkingFolder folder;
    tq::FakeCoreShell core;
    app::CoreOps ops(core);
    s_pCore = &core;
    tq::Restore<iCoreShell* (*)(int)> keepEntry(g_pfnCoreGetShell);
    g_pfnCoreGetShell = &TheFakeCore;
    tq::Restore<bool> keepDiagnostics(g_bDiagnostics);
    g_bDiagnostics = true;

    App app;
    OutputCapture output(1);
    ASSERT_EQ(1, app.Init(GetModuleHandleA(nullptr), 101, 800, 600, 0)) << g_nErrorCode << " " << g_szErrorSource;
    const std::vector<std::string> traces = Traces(output.Text());
    EXPECT_EQ(-1, FindInOrder(traces, {"GameInit BEGIN hwnd=", "Package.Open END result=1",
                                       "ChatFilter.Initialize END result=1", "Renderer BEGIN size=800x600 fullscreen=0",
                                       "Renderer.Create END result=1", "UiInit END result=1", "Initial UiPaint END",
                                       "CoreGetShell END pointer=", "Sound.Init END",
                                       "NetConnectAgent.Initialize END result=1", "UiStart END result=1"}));
    EXPECT_EQ(0, g_nErrorCode);
    EXPECT_TRUE(g_IsRepresentShell3(g_pRepresentShell)) << "Direct3D 9 starts here";
    EXPECT_EQ(1, s_nCoreIs3D);

    // The core gets renderer, callback and screen size before the music player.
    std::vector<int> setters;
    for (const tq::RecordedCall& call : core.Log().All())
        if (call.nSlot >= int(tq::CoreShellSlot::SetClientCallback) && call.nSlot <= int(tq::CoreShellSlot::SetNetClient))
            setters.push_back(call.nSlot);
    using S = tq::CoreShellSlot;
    EXPECT_EQ((std::vector<int>{int(S::SetRepresentShell), int(S::SetClientCallback), int(S::SetScreenSize), int(S::SetMusic)}),
              setters);
    EXPECT_EQ(800, core.Calls(S::SetScreenSize).at(0).n[0]);
    EXPECT_NE(0, core.Calls(S::SetMusic).at(0).n[0]);
    EXPECT_NE(nullptr, g_pAppMusic);
    EXPECT_NE(nullptr, KUiInit::GetIfVisible()) << "the start screen is up";
    char szCaption[32] = {};
    GetWindowTextA(g_GetMainHWnd(), szCaption, sizeof szCaption);
    EXPECT_STREQ("Sarnoth", szCaption);
    EXPECT_STREQ(".\\", g_GetScreenShotDir()) << "screenshots go to the game folder";

    // Passes of the loop: the main-loop operation on every pass, a core frame per logic frame.
    // Between passes the window's messages are dispatched, as the engine's loop does.
    int nPasses = 0;
    const DWORD uStart = GetTickCount();
    for (; app.GetLogicFrames() < 3 && GetTickCount() - uStart < 5000; ++nPasses)
    {
        tq::MainWindow::Pump();
        ASSERT_EQ(1, app.GameLoop());
    }
    ASSERT_GE(app.GetLogicFrames(), 3u);
    EXPECT_EQ(nPasses, Count(ops, COP_MAIN_LOOP));
    const auto frames = core.Calls(S::Breathe);
    EXPECT_EQ(app.GetLogicFrames(), frames.size());
    for (const tq::RecordedCall& frame : frames)
        EXPECT_EQ(1, frame.n[0]) << "the frame balance";
    // Once caught up, a pass comes before the next frame is due: the loop does not run frames
    // back to back.
    bool bIdlePass = false;
    for (const DWORD uFrom = GetTickCount(); !bIdlePass && GetTickCount() - uFrom < 5000;)
    {
        tq::MainWindow::Pump();
        const unsigned uBefore = app.GetLogicFrames();
        ASSERT_EQ(1, app.GameLoop());
        bIdlePass = app.GetLogicFrames() == uBefore;
    }
    EXPECT_TRUE(bIdlePass);

    // The controller's commands reach the core through the window.
    ops.All().clear();
    PostMessageA(g_GetMainHWnd(), WM_USER + 200, 8, 0);
    PostMessageA(g_GetMainHWnd(), WM_USER + 200, 15, 0);
    tq::MainWindow::Pump();
    ASSERT_EQ(2u, ops.All().size());
    EXPECT_EQ(COP_EXCHANGE_MONEY, ops.All()[0].n[0]);
    EXPECT_EQ(1000000, ops.All()[0].n[2]);
    EXPECT_EQ(COP_AUTOPLAY_MESSAGE, ops.All()[1].n[0]);

    // The space key counts while the client's window is in front.
    {
        tq::FakeKeyState<&g_pfnAppKeyState> keys;
        keys.Press(VK_SPACE);
        SetForegroundWindow(g_GetMainHWnd());
        ops.All().clear();
        ASSERT_EQ(1, app.GameLoop());
        ASSERT_EQ(1, Count(ops, COP_MAIN_LOOP));
        EXPECT_EQ(GetForegroundWindow() == g_GetMainHWnd() ? 1 : 0, ops.Of(COP_MAIN_LOOP)[0].n[2]);
        keys.Lift(VK_SPACE);
        ops.All().clear();
        ASSERT_EQ(1, app.GameLoop());
        EXPECT_EQ(0, ops.Of(COP_MAIN_LOOP).at(0).n[2]);
    }

    // A game link silent for 100 s is dropped, unless a link-alive notice came meanwhile.
    {
        tq::FakeClock<&g_pfnNetClock> clock(500000);
        KServerLinkWatch* pWatch = g_GetServerLinkWatch();
        *pWatch = {1, 100000, 100000};
        tq::Restore<unsigned> keepAlive(g_nLinkAliveTick);
        g_nLinkAliveTick = 450000;
        ASSERT_EQ(1, app.GameLoop());
        EXPECT_EQ(1, pWatch->bActive) << "a link-alive notice 50 s ago keeps the link";
        g_nLinkAliveTick = 0;
        core.SetResult(S::GetPlayerNpcFlag, 1);
        ASSERT_EQ(1, app.GameLoop());
        EXPECT_EQ(1, pWatch->bActive) << "the core's player flag keeps the link";
        core.SetResult(S::GetPlayerNpcFlag, 0);
        {
            tq::Restore<bool> diagnostics(g_bDiagnostics);
            g_bDiagnostics = true;
            OutputCapture output(1);
            ASSERT_EQ(1, app.GameLoop());
            EXPECT_NE(std::string::npos, output.Text().find("The game link was silent for 400000 ms: it closes"));
        }
        EXPECT_EQ(0, pWatch->bActive) << "dropped through the agent";
        g_bNetLinkLost = 0;
    }

    // The outside window commands: into the tray and back.
    app.SetPendingCommand(WM_USER + 1);
    ASSERT_EQ(1, app.GameLoop());
    EXPECT_FALSE(IsWindowVisible(g_GetMainHWnd())) << "hidden into the tray";
    EXPECT_TRUE(g_IsInTray());
    ASSERT_EQ(1, app.GameLoop());
    EXPECT_TRUE(g_IsInTray()) << "the command was carried out once";
    app.SetPendingCommand(WM_USER + 2);
    ASSERT_EQ(1, app.GameLoop());
    EXPECT_TRUE(IsWindowVisible(g_GetMainHWnd()));
    EXPECT_FALSE(g_IsInTray());

    // WM_USER+3 ends the program; the command stays until the window is gone.
    app.SetPendingCommand(WM_USER + 3);
    EXPECT_EQ(0, app.GameLoop());
    EXPECT_EQ(0, app.GameLoop());
    app.SetPendingCommand(0);

    // The close: the window goes, then the exit takes everything down in its order.
    app::ControllerStandIn controller;
    tq::Restore<decltype(g_pCoreShell)> keepCore(g_pCoreShell);
    std::strcpy(g_AccountName, "abc");
    core.Clear();
    PostMessageA(g_GetMainHWnd(), WM_CLOSE, 0, 0);
    app.Run();
    EXPECT_EQ(std::vector<std::string>{"abc:0:0"}, controller.Reports());
    g_AccountName[0] = 0;
    const std::vector<int> slots = core.Log().Slots();
    ASSERT_GE(slots.size(), 4u);
    EXPECT_EQ((std::vector<int>{int(S::SetRepresentShell), int(S::SetNetClient), int(S::SetMusic), int(S::Release)}),
              std::vector<int>(slots.end() - 4, slots.end()));
    EXPECT_EQ(0, core.Calls(S::SetRepresentShell).back().n[0]);
    // The callback is cleared before the user interface goes, ahead of the core's own setters.
    ASSERT_EQ(1u, core.Calls(S::SetClientCallback).size());
    EXPECT_EQ(0, core.Calls(S::SetClientCallback)[0].n[0]);
    const auto cleared = std::find(slots.begin(), slots.end(), int(S::SetClientCallback));
    EXPECT_LT(cleared - slots.begin(), std::ptrdiff_t(slots.size()) - 4);
    EXPECT_EQ(nullptr, g_pCoreShell);
    EXPECT_EQ(nullptr, g_pRepresentShell);
    EXPECT_EQ(nullptr, g_pAppMusic);
    EXPECT_EQ(nullptr, KUiInit::GetIfVisible());
    EXPECT_EQ(UIS_STOPPED, UiGetState());
    EXPECT_FALSE(IsWindow(g_GetMainHWnd()));
}

TQ_CHILD_TEST(ApplicationStartChild, FailsWithTheStepThatFailed)
{
    GameFolderAsWorkingFolder folder;
    tq::Restore<iCoreShell* (*)(int)> keepEntry(g_pfnCoreGetShell);
    g_pfnCoreGetShell = nullptr;
    App app;
    EXPECT_EQ(0, app.Init(GetModuleHandleA(nullptr), 101, 640, 480, 0));
    EXPECT_EQ(4, g_nErrorCode);
    EXPECT_STREQ("CoreGetShell", g_szErrorSource);
}

// The window class can be registered once in a process: the failed start gets a process of its own.
TEST(ApplicationStart, WithoutACoreTheStartFailsWithItsStep)
{
    EXPECT_EQ(0u, tq::RunChild("ApplicationStartChild.FailsWithTheStepThatFailed").exitCode);
}

namespace
{
// The renderer step of the start on machines with and without Direct3D 9, from the launcher's
// command line with the renderer flag 1. Each case runs in a process of its own.
struct RendererStart
{
    const char* pszName;
    const char* pszD3DConfig;   // WINE_D3D_CONFIG of the process, or none
    bool bNoHardwareDevice;     // the kit's Direct3D: one adapter without a hardware device
    bool bNoDirect3DObject;     // the Direct3D factory makes nothing
    bool bSoftwareFails;        // the software renderer (the kit's) cannot be created
    int nResult;
    int nErrorCode;
    int n3DMode;                // after the renderer step
    bool bDirect3D;             // the renderer in use, and what the core is told
    int nSoftwareMade;          // times the software renderer's factory was asked
} const kRendererStarts[] = {
    {"Direct3D", nullptr, false, false, false, 1, 0, 1, true, 0},
    {"Wine's renderer without 3D", "renderer=no3d", false, false, false, 1, 0, 0, false, 1},
    {"no hardware device", nullptr, true, false, false, 1, 0, 0, false, 1},
    {"no Direct3D object", nullptr, false, true, false, 0, 4, 1, false, 0},
    {"neither renderer", "renderer=no3d", false, false, true, 0, 5, 0, false, 1},
};

tq::RecordingRepresentShell* s_pSoftware = nullptr;
int s_nSoftwareMade = 0;

iRepresentShell* MakeSoftware()
{
    ++s_nSoftwareMade;
    return s_pSoftware ? s_pSoftware : Prax_CreateRepresentShell2();
}

iRepresentShell* MakeNothing()
{
    return nullptr;
}
}

TQ_CHILD_TEST(ApplicationStartChild, StartsARenderer)
{
    char szCase[8] = {};
    GetEnvironmentVariableA("TQ_TEST_RENDERER_START", szCase, sizeof szCase);
    const RendererStart& c = kRendererStarts[std::atoi(szCase)];
    GameFolderAsWorkingFolder folder;
    tq::FakeCoreShell core;
    s_pCore = &core;
    tq::Restore<iCoreShell* (*)(int)> keepEntry(g_pfnCoreGetShell);
    g_pfnCoreGetShell = &TheFakeCore;
    tq::Restore<iRepresentShell* (*)()> keep3(g_pfnCreateRepresentShell3);
    tq::Restore<iRepresentShell* (*)()> keep2(g_pfnCreateRepresentShell2);
    if (c.bNoDirect3DObject)
        g_pfnCreateRepresentShell3 = &MakeNothing;
    g_pfnCreateRepresentShell2 = &MakeSoftware;
    tq::RecordingRepresentShell software;
    software.SetCreateResult(false);
    if (c.bSoftwareFails)
        s_pSoftware = &software;
    tq::Direct3DScript noHardware;
    noHardware.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    noHardware.modes = {{800, 600, 60, D3DFMT_R5G6B5}};
    std::optional<tq::FakeDirect3D<&g_pfnDirect3DCreate9>> direct3d;
    if (c.bNoHardwareDevice)
        direct3d.emplace(noHardware);
    tq::Restore<bool> keepDiagnostics(g_bDiagnostics);
    g_bDiagnostics = true;
    s_nCoreIs3D = s_n3DModeAtCore = -1;

    g_ReadLaunchCommandLine("demo demo Hero 1 800 600 0");
    ASSERT_EQ(1, g_b3DMode);
    App app;
    // The window's margin as the program gives it.
    EXPECT_EQ(c.nResult, app.Init(GetModuleHandleA(nullptr), 101, g_nScreenWidth + 10, g_nScreenHeight + 10, 0))
        << g_nErrorCode << " " << g_szErrorSource;
    EXPECT_EQ(c.nErrorCode, g_nErrorCode);
    EXPECT_EQ(800, g_nScreenWidth) << "the game area the layouts are picked by stays the launcher's";
    EXPECT_EQ(600, g_nScreenHeight);
    if (c.nErrorCode)
    {
        EXPECT_STREQ("Represent3", g_szErrorSource);
    }
    EXPECT_EQ(c.n3DMode, c.nResult ? s_n3DModeAtCore : g_b3DMode) << "cleared only by the fallback";
    if (c.nResult)
    {
        EXPECT_EQ(0, g_b3DMode) << "the start screen applied the stored 3D mode: the game folder stores none";
    }
    EXPECT_EQ(c.bDirect3D, g_IsRepresent3D());
    EXPECT_EQ(c.bDirect3D, g_bRepresent3D) << "what the options window reads";
    EXPECT_EQ(c.nSoftwareMade, s_nSoftwareMade);
    EXPECT_EQ(c.nResult ? (c.bDirect3D ? 1 : 0) : -1, s_nCoreIs3D);
    if (c.nResult)
    {
        EXPECT_NE(nullptr, g_pRepresentShell);
    }
    if (c.bSoftwareFails)
    {
        EXPECT_EQ((std::vector<int>{1}), software.Log().Slots()) << "the kit renderer was asked to be created";
    }

    // Without any renderer the box stays away; the log keeps the reason.
    if (c.nErrorCode == 5)
    {
        app::Boxes boxes;
        OutputCapture output(1);
        Error_Box();
        EXPECT_TRUE(app::Boxes::Shown().empty());
        const std::string log = output.Text();
        EXPECT_NE(std::string::npos, log.find("Error_Box code=5 source=Represent3")) << log;
    }
    if (c.nResult)
        app.GameExit();
}

TEST(ApplicationStart, TriesDirect3DFirstAndFallsBackToTheSoftwareRenderer)
{
    for (std::size_t i = 0; i < std::size(kRendererStarts); ++i)
    {
        const RendererStart& c = kRendererStarts[i];
        std::vector<std::pair<std::string, std::string>> environment = {{"TQ_TEST_RENDERER_START", std::to_string(i)}};
        if (c.pszD3DConfig)
            environment.push_back({"WINE_D3D_CONFIG", c.pszD3DConfig});
        EXPECT_EQ(0u, tq::RunChild("ApplicationStartChild.StartsARenderer", environment).exitCode) << c.pszName;
    }
}
