/*
 * Runs the engine's start in a scratch working folder and checks its result and the root path it
 * sets. The outcome depends on DirectInput: with a KDirectInput object alive it needs a main
 * window, and with no such object the start succeeds anyway.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilePath.h"
#include "KDirectInput.h"
#include "KWin32App.h"
#include "ScriptedApp.h"
#include "TestSupport.h"

namespace
{
// Runs the engine's start in a scratch working folder and gives the root path it set.
std::string RootAfterInitEngine(int* result)
{
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    tq::ScratchDir folder;
    {
        // Goes back before the scratch folder is destroyed, as Windows cannot remove a folder that
        // is a process's working folder.
        tq::AtScopeEnd back([&] { SetCurrentDirectoryA(saved); });
        SetCurrentDirectoryA(folder.Path().c_str());
        *result = g_InitEngine();
    }
    char root[260] = "";
    g_GetRootPath(root);
    EXPECT_EQ(std::string(root), folder.Path());
    return root;
}
}

TEST(EngineStart, SetsTheRootFromTheWorkingFolderAndStartsDirectInput)
{
    tq::KeepPaths       paths;
    tq::ScriptedApp     app;
    tq::DebugLogCapture log;
    KDirectInput        input;
    int                 started = -1;
    app.Do([&] {
        RootAfterInitEngine(&started);
        g_ExitEngine();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DirectInput init ok", "DirectInput release ok"}));
}

TEST(EngineStart, FailsWhenDirectInputCannotStartAndSucceedsWithNoDevice)
{
    tq::KeepPaths paths;
    // Without a main window DirectInput has nothing to attach to, so the start inside the block
    // below fails.
    g_SetMainHWnd(nullptr);
    int started = -1;
    {
        KDirectInput input;
        RootAfterInitEngine(&started);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(tq::TakeShownBoxes().size(), 2u);
    }
    // The KDirectInput object is gone by now, so the same start succeeds, still without a window.
    RootAfterInitEngine(&started);
    EXPECT_EQ(started, 1);
    g_ExitEngine();
}
