#pragma once

// The paint limits of the main loop: paints a second with the window in front, behind another
// window, and hidden or minimised, from section "Render" of "config.ini" beside the program. One
// record for the process, made on first use by whichever of the main loop and the options window
// asks first; the main loop reads it on every pass, so a limit the options window changes applies
// from the next pass.

enum RENDER_FPS_KIND
{
    RFK_MINIMIZED = 0,
    RFK_BACKGROUND = 1,
    RFK_TARGET = 2,
    RFK_COUNT
};

const int RENDER_FPS_PATH_SIZE = 260;

struct KRenderFpsConfig
{
    // Empty when the program's path does not fit or has no folder: then only the defaults.
    char szPath[RENDER_FPS_PATH_SIZE];
    int  nFps[RFK_COUNT];

    // Section "Render" again; a missing or out-of-range value takes its default.
    void Reload();
    // The three values as decimal texts; true only with a path and all three written.
    bool Save() const;
    // Another file from now on (null or too long: none), read at once.
    void SetPath(const char* pszPath);
};

// "MinimizedFPS" 0..30 (0), "BackgroundFPS" 1..144 (9), "TargetFPS" 9..144 (60).
const char* g_RenderFpsKey(int nKind);
bool        g_IsRenderFpsInRange(int nKind, int nValue);
int         g_RenderFpsDefault(int nKind);

KRenderFpsConfig* g_GetRenderFpsConfig();
