#pragma once

// The user interface's own Lua script environment, apart from the world's scripts: it runs the key
// bindings, the slash commands, the shortcut controls' lines, the user's saved shortcut lines and
// the lines of registered add-in programs. It offers the base, string and math libraries and the
// UI's script functions, but no file or process functions; dofile and dostring work only while one
// of the interface's own files runs, and dofile only for files below "\Ui". Main thread only.
class KLuaScript;
class KWndWindow;

// Start-up (UiInit calls it): the script object, the UI script functions, the commands emptied and
// "\Ui\legendsetting.lua" run. The result of that load; 0 when the object or the functions could
// not be set up. Calling it again starts over.
int  g_InitUiScript();
// A line through both gates: UI scripts enabled and the UI operation status 0. The script result,
// 0 when it did not run.
int  g_ExecuteUiScript(const char* pszLine);
// A line that only the caller has checked (the start-up and shortcut-set scripts use the object
// directly); as above.
int  g_ExecuteUiScriptDirect(const char* pszLine);
// A line an outside add-in sent (the UI shell checked its window and the gate): run as
// g_ExecuteUiScript, and while it runs RegisterEvent takes only windows of this process or of a
// process whose window is registered already.
int  g_ExecuteAddinUiScript(const char* pszLine);
void g_SetUiScriptEnabled(bool bEnabled);
bool g_IsUiScriptEnabled();
// Whether the line now running came from an add-in.
bool g_IsRunningAddinScript();

// The script object, for the hot keys, the saved lines and the shortcut sets.
KLuaScript& g_GetUiScript();

// Index 0..21 of the script's window names, compared without regard to case; -1 for another name.
int         g_FindUiWindowName(const char* pszName);
// The window of "map", "statustool", "normaltool" or "chatroom"; null for other names or while
// that window does not exist.
KWndWindow* g_GetScriptWindow(const char* pszName);

// The mouse binding now running: its point and whether one runs. The "Mouse_" functions act only
// while one runs.
struct KUiMouseHotKeyContext
{
    int  x;
    int  y;
    bool bRunning;
};
extern KUiMouseHotKeyContext g_MouseHotKeyContext;

// Whether the life, mana, stamina and experience bars print their numbers (all on at start); the
// switch "showplayernumber" inverts each.
enum UI_VALUE_TEXT
{
    UVT_LIFE,
    UVT_MANA,
    UVT_STAMINA,
    UVT_EXP,
    UVT_COUNT
};
extern bool g_bShowValueText[UVT_COUNT];

// The chat-centre clamp of the scripts and the saved lines: a size at least 360 x 100 (or the
// screen) and at most the screen, and a position that keeps the window on the screen of
// g_GetScreenSize. Nothing is clamped on a screen smaller than 1 x 1.
void g_ClampChatPadRect(int* px, int* py, int* pw, int* ph);

// The start-up flag: whether the Direct3D renderer is in use (start-up clears it when it falls back
// to the software renderer). GetAppStatus reports it.
extern bool g_bUiDirect3D;
