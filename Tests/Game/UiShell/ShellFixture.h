#pragma once

// The UI shell on a scratch game folder with the fake core shell, the recording renderer, the UI
// clock on a fake clock and every window hook filled by a logging stand-in: a hook call adds
// "open <window> <flag>", "hide <window>", "destroy <window>" or "stop title music" to Hooks(),
// and a window counts as shown from its open with a show flag until its close.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppShells.h"
#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "KUiSession.h"
#include "RecordingRepresentShell.h"
#include "ScratchGameFolder.h"
#include "UiClock.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "WndManager.h"

namespace shell
{
inline std::vector<std::string>& Hooks()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
inline std::set<int>& Shown()
{
    static std::set<int> s_Shown;
    return s_Shown;
}
inline int& MapMode()
{
    static int s_nMode = -1;
    return s_nMode;
}

inline std::string Open(int nWindow, int nFlag) { return "open " + std::to_string(nWindow) + " " + std::to_string(nFlag); }
inline std::string Hide(int nWindow) { return "hide " + std::to_string(nWindow); }
inline std::string Destroy(int nWindow) { return "destroy " + std::to_string(nWindow); }

template <int W>
int IsShown()
{
    return Shown().count(W) ? 1 : 0;
}
template <int W>
void OpenWindow(int nFlag)
{
    Hooks().push_back(Open(W, nFlag));
    if (nFlag)
        Shown().insert(W);
}
template <int W>
void CloseWindow(int bDestroy)
{
    Hooks().push_back(bDestroy ? Destroy(W) : Hide(W));
    Shown().erase(W);
}
template <std::size_t... I>
void FillHooks(std::index_sequence<I...>)
{
    ((g_UiShellWindows[I] = {&IsShown<int(I)>, &OpenWindow<int(I)>, &CloseWindow<int(I)>}), ...);
}
inline int GetMapMode() { return MapMode(); }
inline void SetMapMode(int nMode)
{
    Hooks().push_back("map " + std::to_string(nMode));
    MapMode() = nMode;
}
}

class ShellTest : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        shell::Hooks().clear();
        shell::Shown().clear();
        shell::MapMode() = -1;
        shell::FillHooks(std::make_index_sequence<UIW_COUNT>());
        g_UiMiniMapHooks = {&shell::GetMapMode, &shell::SetMapMode};
        g_pfnUiStopTitleMusic = [] { shell::Hooks().push_back("stop title music"); };
        g_pCoreShell = &core;
        g_pRepresentShell = &represent;
        g_UpdateUiTickCount();
    }
    void TearDown() override
    {
        UiShutdown();
        for (KUiShellWindow& hooks : g_UiShellWindows)
            hooks = {};
        g_UiMiniMapHooks = {};
        g_pfnUiStopTitleMusic = nullptr;
        g_pCoreShell = nullptr;
        g_pRepresentShell = nullptr;
        ScratchGameFolder::TearDown();
    }
    void Show(UI_WINDOW eWindow) { shell::Shown().insert(eWindow); }
    std::vector<std::string> TakeHooks() { return std::exchange(shell::Hooks(), {}); }
    std::vector<tq::RecordedCall> Requests() const { return core.Calls(tq::CoreShellSlot::OperationRequest); }

    tq::FakeClock<&g_pfnUiClock> clock{1000};
    tq::FakeCoreShell            core;
    tq::RecordingRepresentShell  represent;
};
