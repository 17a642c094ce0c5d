// The UI script functions that open, focus, switch, move, size and show windows, change the
// renderer and window mode, take screenshots, leave the game and talk to the event windows.
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FilePath.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSession.h"
#include "KUiSystemMessage.h"
#include "KWndWindow.h"
#include "NetHooks.h"
#include "ScreenShot.h"
#include "UiScript.h"
#include "UiScriptFunctions.h"
#include "UiScriptHooks.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// Scripts name windows and switches by text; FindName turns the text into an enum value, and a
// switch statement maps that to a window toggle, a core request or a hook. Windows are opened and
// closed through the g_UiShellWindows table, while moving, sizing and showing works on the four
// window objects that g_GetScriptWindow can deliver. Set3D and SetFullWindow only write the config
// file and show a message. The event functions pass window handles and texts to g_UiSession. An
// unknown name gives -1, which the switches ignore.
enum WINDOW_NAME
{
    WN_TEAM, WN_MAP, WN_STATUS, WN_ITEMS, WN_SKILLS, WN_SYSTEM, WN_FRIEND, WN_HELP, WN_TASKNOTE,
    WN_LEFTSKILL, WN_RIGHTSKILL, WN_COMMANDLINE, WN_OPTIONS, WN_STATUSTOOL, WN_NORMALTOOL, WN_CHATROOM,
    WN_NEWSMESSAGE, WN_ITEMEX, WN_TONG, WN_RANKDATA, WN_MARKET, WN_MAPEX, WN_COUNT
};
// Indexed by WINDOW_NAME, so the order must match the enum exactly. A name left out would shift
// the ones after it and leave a null entry at the end, which FindName would hand to _stricmp.
const char* const kWindowNames[WN_COUNT] = {
    "team",     "map",         "status",     "items",      "skills",     "system",      "friend",  "help",
    "tasknote", "leftskill",   "rightskill", "commandline", "options",   "statustool",  "normaltool",
    "chatroom", "newsmessage", "itemex",     "tong",       "rankdata",   "market",      "mapex",
};

// The values index kSwitchNames; a new switch goes into both at the same position, before
// SN_COUNT.
enum SWITCH_NAME
{
    SN_RUN, SN_SIT, SN_TRADE, SN_PK, SN_FASTPK, SN_HORSE, SN_SHOWPLAYERNAME, SN_SHOWPLAYERLIFE,
    SN_SHOWPLAYERNUMBER, SN_SHOWOBJNAME, SN_CHATROOM, SN_SETAUTOSTATE, SN_OPENAUTO, SN_OPENRUONGCHUADO,
    SN_OPENSHOP, SN_OPENRUONGVOHAN, SN_UI_PING, SN_COUNT
};
const char* const kSwitchNames[SN_COUNT] = {
    "run",         "sit",          "trade",          "pk",       "fastpk",          "horse",
    "showplayername", "showplayerlife", "showplayernumber", "showobjname", "chatroom", "setautostate",
    "openauto",    "openruongchuado", "openshop",    "openruongvohan", "ui_ping",
};

// Player actions of operation 6.
const int kToggleRun = 1;
const int kToggleSit = 2;
const int kToggleHorse = 4;

// The UI miscellany file; its name's two characters are GBK bytes.
const char kMiscFile[] = "\\Ui\\\xD4\xD3\xBB\xE2.ini";
const char kConfigFile[] = "\\config.ini";

// The position of a name in the table, ignoring case, or -1 for null or an unknown name: "MAP"
// among the window names gives 1.
int FindName(const char* const* pNames, int nCount, const char* pszName)
{
    if (!pszName)
        return -1;
    for (int i = 0; i < nCount; ++i)
        if (_stricmp(pNames[i], pszName) == 0)
            return i;
    return -1;
}

// Closes a visible window and opens a hidden one, with separate arguments for each hook. A visible
// window without a close hook is left alone and not opened again.
void Toggle(UI_WINDOW eWindow, int nClose, int nOpen)
{
    const KUiShellWindow& hooks = g_UiShellWindows[eWindow];
    if (UiIsWindowVisible(eWindow))
    {
        if (hooks.pfnClose)
            hooks.pfnClose(nClose);
    }
    else if (hooks.pfnOpen)
    {
        hooks.pfnOpen(nOpen);
    }
}

// With CloseIfVisible, the one-way forms of Toggle: a window already in the wanted state is not
// touched, so paired windows cannot end up swapped.
void OpenIfHidden(UI_WINDOW eWindow, int nOpen)
{
    if (!UiIsWindowVisible(eWindow) && g_UiShellWindows[eWindow].pfnOpen)
        g_UiShellWindows[eWindow].pfnOpen(nOpen);
}

void CloseIfVisible(UI_WINDOW eWindow, int nClose)
{
    if (UiIsWindowVisible(eWindow) && g_UiShellWindows[eWindow].pfnClose)
        g_UiShellWindows[eWindow].pfnClose(nClose);
}

// Requests without a core shell are dropped, so callers need no check of their own.
void Request(int nOperation, intptr_t p1 = 0, intptr_t p2 = 0)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(nOperation, p1, p2, 0);
}

// A display setting of the core: flipped from the state its query reports.
void FlipDisplay(unsigned uQuery, int nOperation)
{
    // Needs the core shell, which SwitchByName checks before it comes here. A state of 0 is
    // switched to 1, any other state to 0.
    const int nState = g_pCoreShell->GetGameData(uQuery, nullptr, 0, 0);
    g_pCoreShell->OperationRequest(nOperation, 0, nState == 0 ? 1 : 0, 0);
}

void OpenWindowByName(int nName)
{
    switch (nName)
    {
    case WN_TEAM: Toggle(UIW_TEAM_MANAGE, 0, 1); break;
    case WN_MAP:
        if (g_UiScriptHooks.pfnToggleMapMode)
            g_UiScriptHooks.pfnToggleMapMode();
        break;
    case WN_STATUS: Toggle(UIW_STATUS, 0, 1); break;
    case WN_ITEMS: Toggle(UIW_ITEM, 0, 1); break;
    case WN_SKILLS: Toggle(UIW_SKILLS, 0, 1); break;
    case WN_SYSTEM:
        // UiCloseAllWindows runs first, and only when it returns false does the escape dialog
        // open.
        if (!UiCloseAllWindows(false) && g_UiShellWindows[UIW_ESC_DLG].pfnOpen)
            g_UiShellWindows[UIW_ESC_DLG].pfnOpen(1);
        break;
    case WN_FRIEND: Toggle(UIW_CHAT_CENTRE, 0, 1); break;
    case WN_HELP: Toggle(UIW_HOAT_DONG, 0, 1); break;
    case WN_TASKNOTE: Toggle(UIW_TASK_NOTE, 0, 1); break;
    case WN_LEFTSKILL: Toggle(UIW_SKILL_TREE, 0, 1); break;
    case WN_RIGHTSKILL: Toggle(UIW_SKILL_TREE, 0, 0); break;
    case WN_OPTIONS: Toggle(UIW_OPTIONS, 0, 1); break;
    case WN_NEWSMESSAGE: Toggle(UIW_NEWS_MESSAGE, 0, 1); break;
    case WN_ITEMEX: Toggle(UIW_EXPAND_ITEM, 0, 1); break;
    case WN_TONG: Toggle(UIW_TONG_MANAGER, 1, 1); break;
    case WN_RANKDATA:
        // Ignored while some window holds the focus.
        if (!g_GetFocusWindow())
            Toggle(UIW_RANK_DATA, 0, 1);
        break;
    // No window is toggled here; a request goes to the core instead.
    case WN_MARKET: Request(COP_TRACKER_4); break;
    case WN_MAPEX:
        if (g_UiMiniMapHooks.pfnSetMapMode)
            g_UiMiniMapHooks.pfnSetMapMode(2);
        break;
    // Names with no opening action end here, such as "commandline", which Focus serves, and
    // "statustool", "normaltool" and "chatroom", which g_GetScriptWindow serves. So does -1 for an
    // unknown name.
    default: break;
    }
}

// Works in two stages: the switches that need no core shell are done first and return, the others
// follow only when the core exists.
void SwitchByName(int nName)
{
    switch (nName)
    {
    case SN_SHOWPLAYERNUMBER:
        // Each flag is flipped on its own, so a mixed state stays mixed: on, off becomes off, on.
        for (bool& bShow : g_bShowValueText)
            bShow = !bShow;
        return;
    // The name is accepted but has no effect.
    case SN_CHATROOM: return;
    case SN_OPENAUTO: Toggle(UIW_AUTO_PLAY, 0, 1); return;
    case SN_UI_PING: Toggle(UIW_MGS_PING, 1, 1); return;
    default: break;
    }
    if (!g_pCoreShell)
        return;
    switch (nName)
    {
    case SN_RUN: Request(COP_PLAYER_ACTION, kToggleRun); break;
    case SN_SIT: Request(COP_PLAYER_ACTION, kToggleSit); break;
    case SN_TRADE: Request(COP_TRADE_OPEN, 0, 1); break;
    case SN_PK:
        if (g_UiScriptHooks.pfnShowPKModeMenu)
            g_UiScriptHooks.pfnShowPKModeMenu();
        break;
    case SN_FASTPK:
        if (g_UiScriptHooks.pfnToggleFastPK)
            g_UiScriptHooks.pfnToggleFastPK();
        break;
    case SN_HORSE: Request(COP_PLAYER_ACTION, kToggleHorse); break;
    case SN_SHOWPLAYERNAME: FlipDisplay(GDC_SHOW_NPC_NAMES, COP_SHOW_NPC_NAMES); break;
    case SN_SHOWPLAYERLIFE: FlipDisplay(GDC_SHOW_LIFE_BARS, COP_SHOW_LIFE_BARS); break;
    case SN_SHOWOBJNAME: FlipDisplay(GDC_SHOW_OBJECT_NAMES, COP_SHOW_OBJECT_NAMES); break;
    case SN_SETAUTOSTATE:
        // The core setting is sent only while the window is visible; the open hook is called in
        // either case.
        if (UiIsWindowVisible(UIW_AUTO_PLAY))
            g_pCoreShell->AutoPlaySetting(0, 1, 1, 0);
        if (g_UiShellWindows[UIW_AUTO_PLAY].pfnOpen)
            g_UiShellWindows[UIW_AUTO_PLAY].pfnOpen(1);
        break;
    case SN_OPENRUONGCHUADO:
        // The store box comes and goes together with the item and status windows. The helpers skip
        // those the user has already opened or closed, so all three end in the same state.
        if (UiIsWindowVisible(UIW_STORE_BOX))
        {
            CloseIfVisible(UIW_ITEM, 0);
            CloseIfVisible(UIW_STATUS, 0);
            UiCloseWindow(UIW_STORE_BOX, false);
        }
        else
        {
            OpenIfHidden(UIW_ITEM, 1);
            OpenIfHidden(UIW_STATUS, 1);
            UiOpenWindow(UIW_STORE_BOX, true);
        }
        break;
    case SN_OPENSHOP:
        // Closing works as for the store box. When the shop is hidden, this code opens only the
        // item and status windows and sends the core a request for the rest.
        if (UiIsWindowVisible(UIW_SHOP))
        {
            CloseIfVisible(UIW_ITEM, 0);
            CloseIfVisible(UIW_STATUS, 0);
            UiCloseWindow(UIW_SHOP, false);
        }
        else
        {
            Request(COP_COMMAND_8);
            OpenIfHidden(UIW_ITEM, 1);
            OpenIfHidden(UIW_STATUS, 1);
        }
        break;
    case SN_OPENRUONGVOHAN:
        // This switch only opens: while the give window is visible nothing is sent, and it is not
        // closed either.
        if (!UiIsWindowVisible(UIW_GIVE))
            Request(COP_COMMAND_20);
        break;
    default: break;
    }
}

// Null both for a hook that is not filled in and for a window that does not exist, so callers have
// a single case to test.
KWndWindow* WindowOf(KWndWindow* (*pfnGet)())
{
    return pfnGet ? pfnGet() : nullptr;
}

void ShowPlainMessage(const char* pszText)
{
    if (!g_NetHooks.pfnAddSystemMessage)
        return;
    // The record is zeroed so that the fields not set here hold zero; a text longer than its field
    // is cut.
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof message.szText, "%s", pszText);
    g_NetHooks.pfnAddSystemMessage(&message, nullptr);
}

// One side of Set3D and SetFullWindow: the text key of the miscellany file's "Config" section, its
// default and the value written.
struct KClientChoice
{
    const char* pszTextKey;
    const char* pszDefault;
    int         nValue;
};

// The chosen side's text told, its value written into the config file's "Client" section.
void WriteClientSetting(bool bOn, const KClientChoice& on, const KClientChoice& off, const char* pszKey)
{
    const KClientChoice& choice = bOn ? on : off;
    KIniFile config;
    KIniFile misc;
    // The config is loaded before the one value is written and saved. Neither load is checked:
    // without the miscellany file the message falls back to the English default.
    config.Load(kConfigFile);
    misc.Load(kMiscFile);
    char szText[256];
    misc.GetString("Config", choice.pszTextKey, choice.pszDefault, szText, sizeof szText);
    config.WriteInteger("Client", pszKey, choice.nValue);
    ShowPlainMessage(szText);
    config.Save(kConfigFile);
}

HWND HandleOf(lua_State* L, int nIndex)
{
    // A Lua number is a floating-point value, which holds whole numbers exactly up to 2^53. It
    // goes through a signed integer first because turning a negative one straight into an unsigned
    // type is undefined. A value that is no number gives 0, a null handle.
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<long long>(lua_tonumber(L, nIndex))));
}

// A line an add-in sent may register only windows of this process or of a process that has a
// window in the register already; the user's own lines may register any window.
bool MayRegister(HWND hWnd)
{
    // Stale and null handles are refused for everyone, before the origin of the line matters.
    if (!IsWindow(hWnd))
        return false;
    if (!g_IsRunningAddinScript())
        return true;
    DWORD uProcess = 0;
    GetWindowThreadProcessId(hWnd, &uProcess);
    // For a foreign process the first window can therefore come only from one of the user's own
    // lines; after that its add-in lines can register more.
    return uProcess == GetCurrentProcessId() || g_UiSession.HasEventWindowOfProcess(uProcess);
}
}

// Gives the WINDOW_NAME value as a plain int, since the enum is private to this source; -1 for an
// unknown name.
int g_FindUiWindowName(const char* pszName)
{
    return FindName(kWindowNames, WN_COUNT, pszName);
}

// Only four of the window names have an object that scripts can move, size or show; the others
// give null, and the callers then do nothing.
KWndWindow* g_GetScriptWindow(const char* pszName)
{
    switch (g_FindUiWindowName(pszName))
    {
    case WN_MAP: return WindowOf(g_UiScriptHooks.pfnGetMiniMap);
    case WN_STATUSTOOL: return WindowOf(g_UiScriptHooks.pfnGetHeaderBar);
    case WN_NORMALTOOL: return WindowOf(g_UiScriptHooks.pfnGetToolsBar);
    case WN_CHATROOM: return WindowOf(g_UiScriptHooks.pfnGetChatPad);
    default: return nullptr;
    }
}

namespace uiscript
{
int Open(lua_State* L)
{
    if (Count(L) == 1)
        OpenWindowByName(g_FindUiWindowName(Text(L, 1)));
    return 0;
}

int Focus(lua_State* L)
{
    // Only "commandline" can take the focus. The hook's arguments 0, "" and 1 mean no removal, no
    // name and focus, so the chat input is focused without a whisper target.
    if (Count(L) == 1 && g_FindUiWindowName(Text(L, 1)) == WN_COMMANDLINE && g_UiScriptHooks.pfnSetWhisperTarget)
        g_UiScriptHooks.pfnSetWhisperTarget(0, "", 1);
    return 0;
}

int Switch(lua_State* L)
{
    if (Count(L) == 1)
        SwitchByName(FindName(kSwitchNames, SN_COUNT, Text(L, 1)));
    return 0;
}

// Moves a window to the given point. The chat pad is treated apart, as its rectangle must stay
// within limits that tie position and size together.
int MoveWindow(lua_State* L)
{
    if (Count(L) != 3)
        return 0;
    const int nName = g_FindUiWindowName(Text(L, 1));
    KWndWindow* pWindow = g_GetScriptWindow(Text(L, 1));
    if (!pWindow)
        return 0;
    int x = Int(L, 2), y = Int(L, 3);
    if (nName == WN_CHATROOM)
    {
        int w = 0, h = 0;
        pWindow->GetSize(&w, &h);
        // The clamp may change all four values, so the size is written back as well, not just the
        // position.
        g_ClampChatPadRect(&x, &y, &w, &h);
        pWindow->SetSize(w, h);
    }
    pWindow->SetPosition(x, y);
    return 0;
}

int SizeWindow(lua_State* L)
{
    if (Count(L) != 3)
        return 0;
    const int nName = g_FindUiWindowName(Text(L, 1));
    KWndWindow* pWindow = g_GetScriptWindow(Text(L, 1));
    if (!pWindow)
        return 0;
    int w = Int(L, 2), h = Int(L, 3);
    // Other windows take the size exactly as the script gives it.
    if (nName != WN_CHATROOM)
    {
        pWindow->SetSize(w, h);
        return 0;
    }
    int x = 0, y = 0;
    // The current position is needed for the clamp, which may also shift the pad; both parts are
    // therefore set again.
    pWindow->GetPosition(&x, &y);
    g_ClampChatPadRect(&x, &y, &w, &h);
    pWindow->SetSize(w, h);
    pWindow->SetPosition(x, y);
    return 0;
}

int ShowWindow(lua_State* L)
{
    if (Count(L) != 2)
        return 0;
    KWndWindow* pWindow = g_GetScriptWindow(Text(L, 1));
    if (!pWindow)
        return 0;
    // Any number other than 0 shows the window, 0 hides it.
    if (Int(L, 2))
        pWindow->Show();
    else
        pWindow->Hide();
    return 0;
}

int Set3D(lua_State* L)
{
    if (Count(L) == 1)
        WriteClientSetting(Int(L, 1) != 0, {"3D", "Change to 3D Mode", 3}, {"2D", "Change to 2D Mode", 2}, "Represent");
    return 0;
}

int SetFullWindow(lua_State* L)
{
    // Writes 1 or 0 under "FullScreen"; like Set3D it changes the file and not the current window.
    if (Count(L) == 1)
        WriteClientSetting(Int(L, 1) != 0, {"FullWindow", "Change to FullWindow Mode", 1},
                           {"Window", "Change to Window Mode", 0}, "FullScreen");
    return 0;
}

// Leaves the world for the start screen without ending the program. The order is world, login,
// game windows, then the start screen, which opens last so that UiLeaveGame does not run after it.
int ExitGame(lua_State*)
{
    // While the escape dialog is open the command is ignored.
    if (UiIsWindowVisible(UIW_ESC_DLG))
        return 0;
    Request(COP_CLOSE_WORLD);
    g_Login.ReturnToIdle();
    UiLeaveGame();
    // The start screen with its title music and without the opening sound.
    if (g_UiShellWindows[UIW_INIT].pfnOpen)
        g_UiShellWindows[UIW_INIT].pfnOpen(1);
    return 0;
}

int Exit(lua_State*)
{
    UiEndSession();
    return 0;
}

int PrintScreen(lua_State*)
{
    g_SaveScreenShot(true, 100);
    return 0;
}

int SetScreenShotFolder(lua_State* L)
{
    if (Count(L) != 1)
        return 0;
    const char* pszFolder = Text(L, 1);
    char szFolder[256];
    // A leading "$\" stands for the game's root folder: with the root "D:\Game", "$\Shots" becomes
    // "D:\Game\Shots". The second character is read only after a '$', so an empty text is not read
    // past its end.
    if (pszFolder[0] == '$' && pszFolder[1] == '\\')
    {
        char szRoot[MAX_PATH] = "";
        g_GetRootPath(szRoot);
        std::snprintf(szFolder, sizeof szFolder, "%s\\%s", szRoot, pszFolder + 2);
    }
    else
    {
        std::snprintf(szFolder, sizeof szFolder, "%s", pszFolder);
    }
    g_SetScreenShotDir(szFolder);
    return 0;
}

// Tells whether the named renderer is the one in use: 1 for yes, 0 for no, and -1 for another name
// or a wrong argument count. A number is pushed in each case, so scripts can compare the result
// without a nil check.
int GetAppStatus(lua_State* L)
{
    int nStatus = -1;
    if (Count(L) == 1)
    {
        const char* pszWhat = Text(L, 1);
        if (_stricmp(pszWhat, "3D") == 0)
            nStatus = g_bUiDirect3D ? 1 : 0;
        else if (_stricmp(pszWhat, "2D") == 0)
            nStatus = g_bUiDirect3D ? 0 : 1;
    }
    lua_pushnumber(L, nStatus);
    return 1;
}

int RegisterEvent(lua_State* L)
{
    if (Count(L) != 2)
        return 0;
    HWND hWnd = HandleOf(L, 2);
    // A handle that MayRegister refuses is dropped without an error to the script.
    if (MayRegister(hWnd))
        g_UiSession.RegisterEvent(Text(L, 1), hWnd);
    return 0;
}

int UnregisterEvent(lua_State* L)
{
    // The handle is not checked with IsWindow, so a window that is already gone can still be taken
    // out of the register.
    if (Count(L) == 2)
        g_UiSession.UnregisterEvent(Text(L, 1), HandleOf(L, 2));
    return 0;
}

int SendEvent(lua_State* L)
{
    if (Count(L) != 2)
        return 0;
    static char s_szNumber[32];
    const char* pszValue = nullptr;
    // The actual type is tested, not whether the value reads as a number, so the text "007" is
    // sent unchanged and not as "7".
    if (lua_type(L, 2) == LUA_TSTRING)
    {
        pszValue = Text(L, 2);
    }
    else if (lua_type(L, 2) == LUA_TNUMBER)
    {
        // Fractions are cut toward zero: 3.7 is sent as "3".
        std::snprintf(s_szNumber, sizeof s_szNumber, "%d", Int(L, 2));
        pszValue = s_szNumber;
    }
    // Arguments of other types, such as nil or a table, leave the value null and send no event; an
    // empty text is still sent.
    if (pszValue)
        g_UiSession.SendEvent(Text(L, 1), pszValue);
    return 0;
}
}
