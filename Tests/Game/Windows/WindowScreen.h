#pragma once

// The screen of the windows' tests.
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "WndManager.h"

namespace tq
{
// A 1024 x 768 screen for the window manager and the launch globals, no window left, the game
// folder's first scheme; false when the scheme cannot be selected.
inline bool UseScreen1024x768()
{
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    g_SetScreenSize(1024, 768);
    g_ResetWindowManager();
    return g_UiSession.SelectTheme("");
}
}
