/*
 * Drives the whole user interface through one state, s_nUiState, and through tables of function
 * pointers that the windows fill in, so nothing here includes a window's own class. UiInit
 * connects the network layer's hooks, and UiStart opens the start screen and moves the state to
 * the front screens. UiOnEnterGame prepares the chat and automatic-play windows, and
 * EnterGameWorld then swaps the login windows for the in-game bars. UiActivate runs once per frame
 * and reacts to a lost link before it ticks the windows. UiLeaveGame returns to the front screens,
 * while UiShutdown takes everything down.
 */
#include "UiShell.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <windows.h>

#include "AppShells.h"
#include "BlacklistNotify.h"
#include "CoreOperations.h"
#include "Diagnostics.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiChatPhrase.h"
#include "KUiGameSpace.h"
#include "KUiSession.h"
#include "NetConnectAgent.h"
#include "NetHooks.h"
#include "PlayerSheetRecords.h"
#include "PlayerShortcuts.h"
#include "Random.h"
#include "UiChatHooks.h"
#include "UiClock.h"
#include "UiHotKeys.h"
#include "UiScript.h"
#include "UiSound.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

// Constant initialisation leaves these hooks null before any constructor runs, so a window may
// register from a static object without being overwritten. Callers test a hook before using it.
KUiShellWindow g_UiShellWindows[UIW_COUNT] = {};
void (*g_pfnUiChooseReward)(int nIndex) = nullptr;
int (*g_pfnUiBattleStatusLine)(const char* pszText, unsigned short uLength) = nullptr;
int (*g_pfnUiBattleScoreLine)(const char* pszText, unsigned short uLength) = nullptr;
void (*g_pfnUiDeleteRankCache)() = nullptr;
void (*g_pfnUiStopTitleMusic)() = nullptr;
void (*g_pfnUiUpdateStatusBaseInfo)() = nullptr;
void (*g_pfnUiShowNewbieGuide)() = nullptr;
void (*g_pfnUiViewTong)(const KUiNpcRef* pPlayer) = nullptr;
KUiActivityViewHooks g_UiActivityViewHooks = {};
KUiMiniMapHooks g_UiMiniMapHooks = {};
KUiAutoPlayHooks g_UiAutoPlayHooks = {};
KUiOptionsHooks g_UiOptionsHooks = {};
KUiSettingsHooks g_UiSettingsHooks[USO_COUNT] = {};
KUiPlayerDataHooks g_UiPlayerDataHooks = {};
int (*g_pfnExecuteUiScript)(const char* pszLine) = nullptr;

namespace
{
// UiInit leaves this at UIS_STOPPED, so UiActivate returns 0 until UiStart has run.
int          s_nUiState = UIS_STOPPED;
// Cleared at the first entry and not set again, so the status keys and the offered pages come once
// per run of the program, not once per login.
bool         s_bFirstEntry = true;
KUiGameSpace s_GameSpace;

// Also what MapMode answers while the mini map has not filled its hook.
const int kMapNoPicture = -1;
const int kMapSmall = 0;
const int kMapAllClosed = 5;
const int kStartScreenWithMusic = 1;
const int kStartScreenWithMusicAndSound = 3;
// The expiry page looks this many days ahead; the attendance page opens for 9 draws in 100.
const int kExpiryDays = 3;
const unsigned kAttendanceChances = 9;

// Closed first when the interface is torn down (the destroy flag set).
const UI_WINDOW kTornDown[] = {
    UIW_MSG_SEL,      UIW_TRADE,         UIW_PLAYER_BAR,         UIW_MINI_SKILL,   UIW_MSG_CENTRE_PAD,
    UIW_HEADER_CONTROL_BAR, UIW_TOOLS_CONTROL_BAR, UIW_HOAT_DONG, UIW_ESC_DLG,    UIW_SYS_MSG_CENTRE,
};
// Closed after the map mode has been set to kMapAllClosed.
const UI_WINDOW kTornDownAfterMap[] = {
    UIW_NEWS_MESSAGE, UIW_NEWS_MESSAGE2, UIW_NEWS_SYS_MSG, UIW_PLAYER_CONTROL_BAR, UIW_NOTI_QUEST,
    UIW_NPC_BAR,      UIW_INFORMATION,   UIW_INFORMATION1, UIW_INFORMATION2,
};
// Windows that are only hidden in the tear-down.
const UI_WINDOW kHiddenInTearDown[] = {UIW_TRADE, UIW_HEADER_CONTROL_BAR, UIW_TOOLS_CONTROL_BAR, UIW_HOAT_DONG,
                                       UIW_SYS_MSG_CENTRE, UIW_INFORMATION, UIW_INFORMATION1, UIW_INFORMATION2};

// One of these open makes the escape key close the game windows.
const UI_WINDOW kEscapeTargets[] = {
    UIW_STATUS,       UIW_ITEM,          UIW_CHAT_CENTRE,   UIW_CHAT_ROOM,      UIW_SKILLS,      UIW_SKILL_TREE,
    UIW_OPTIONS,      UIW_STORE_BOX,     UIW_TEAM_MANAGE,   UIW_TRADE_CONFIRM,  UIW_SHOP,        UIW_HELPER,
    UIW_HELPER2,      UIW_TASK_NOTE,     UIW_MISSION_NOTE,  UIW_SEL_PLAYER_NEARBY, UIW_PARADE_ITEM, UIW_FACE_SELECTOR,
    UIW_STRENGTH_RANK, UIW_TONG_MANAGER, UIW_TONG_CREATE_SHEET, UIW_AUTO_PLAY,  UIW_RANK_DATA,   UIW_CHAT_ITEM,
    UIW_CRAFTING,     UIW_PLAYER_LOCK,   UIW_SUPER_SHOP,    UIW_SEL_MAP,        UIW_SHOP_ONLINE, UIW_SHOPPING_CART,
    UIW_DYNAMIC_SHOP, UIW_CHOOSE_FACE,   UIW_RISE,          UIW_ITEM_ADMIN,     UIW_SKIN,        UIW_REVIEW_NPC,
    UIW_ITEM_EXPIRE,  UIW_ITEM_GOLD_EQUIP, UIW_KINH_MACH,   UIW_SHOW_QR,        UIW_LIFE_SKILL,  UIW_DONG_HANH,
    UIW_TONG_SKILL,   UIW_EXPAND_ITEM,   UIW_MOC_NAP,       UIW_MOC_HOAT_DONG,  UIW_MGS_PING,
};

// How the escape chain closes a window.
enum CLOSE_HOW
{
    CH_FLAG,      // with the caller's destroy flag
    CH_DESTROY,   // always destroyed
    CH_HIDE,      // always only hidden
};
struct KCloseStep
{
    UI_WINDOW eWindow;
    CLOSE_HOW eHow;
};
// The steps run from first to last. A window needs an entry here to be closed, and one in
// kEscapeTargets for the escape key to act when it is the only one open. UIW_EXPAND_ITEM has no
// entry because UiCloseAllWindows handles it before this list.
const KCloseStep kEscapeOrder[] = {
    {UIW_FACE_SELECTOR, CH_FLAG},  {UIW_STATUS, CH_FLAG},          {UIW_ITEM, CH_FLAG},
    {UIW_SKILLS, CH_FLAG},         {UIW_SKILL_TREE, CH_FLAG},      {UIW_OPTIONS, CH_FLAG},
    {UIW_STORE_BOX, CH_FLAG},      {UIW_TEAM_MANAGE, CH_DESTROY},  {UIW_TRADE_CONFIRM, CH_FLAG},
    {UIW_SHOP, CH_FLAG},           {UIW_SEL_PLAYER_NEARBY, CH_FLAG}, {UIW_HELPER, CH_FLAG},
    {UIW_HELPER2, CH_FLAG},        {UIW_TASK_NOTE, CH_FLAG},       {UIW_MISSION_NOTE, CH_FLAG},
    {UIW_PARADE_ITEM, CH_FLAG},    {UIW_STRENGTH_RANK, CH_DESTROY}, {UIW_TONG_MANAGER, CH_DESTROY},
    {UIW_TONG_CREATE_SHEET, CH_DESTROY}, {UIW_CHAT_CENTRE, CH_FLAG}, {UIW_CHAT_ROOM, CH_FLAG},
    {UIW_AUTO_PLAY, CH_FLAG},      {UIW_RANK_DATA, CH_HIDE},       {UIW_CHAT_ITEM, CH_FLAG},
    {UIW_SUPER_SHOP, CH_FLAG},     {UIW_SHOP_ONLINE, CH_FLAG},     {UIW_MOC_NAP, CH_FLAG},
    {UIW_MGS_PING, CH_FLAG},       {UIW_MOC_HOAT_DONG, CH_FLAG},   {UIW_SEL_MAP, CH_FLAG},
    {UIW_SHOPPING_CART, CH_FLAG},  {UIW_DYNAMIC_SHOP, CH_FLAG},    {UIW_CRAFTING, CH_FLAG},
    {UIW_CHOOSE_FACE, CH_FLAG},    {UIW_PLAYER_LOCK, CH_FLAG},     {UIW_RISE, CH_FLAG},
    {UIW_ITEM_ADMIN, CH_FLAG},     {UIW_GIVE, CH_FLAG},            {UIW_SKIN, CH_FLAG},
    {UIW_REVIEW_NPC, CH_FLAG},     {UIW_ITEM_EXPIRE, CH_FLAG},     {UIW_ITEM_GOLD_EQUIP, CH_FLAG},
    {UIW_KINH_MACH, CH_FLAG},      {UIW_LIFE_SKILL, CH_FLAG},      {UIW_SHOW_QR, CH_FLAG},
    {UIW_DONG_HANH, CH_FLAG},      {UIW_TONG_SKILL, CH_FLAG},
};

// The login background is left out because UiCloseLoginWindows closes it only on request. The
// options and information windows are also used in the game, so closing the login phase closes
// them too.
const UI_WINDOW kLoginWindows[] = {UIW_LOGIN,      UIW_SERVER_LIST,  UIW_OPTIONS,      UIW_INIT,
                                   UIW_SEL_PLAYER, UIW_NEW_PLAYER,   UIW_SEL_HOMETOWN, UIW_CONNECT_INFO,
                                   UIW_INFORMATION, UIW_INFORMATION1, UIW_INFORMATION2};

// Opened, in this order, when the game world is entered.
const UI_WINDOW kInGameBars[] = {UIW_PLAYER_CONTROL_BAR, UIW_PLAYER_BAR,   UIW_SYS_MSG_CENTRE, UIW_HEADER_CONTROL_BAR,
                                 UIW_TOOLS_CONTROL_BAR,  UIW_NEWS_MESSAGE, UIW_NEWS_MESSAGE2};

// UI_STATUS keys of the automatic-play configuration and the requests that hand them to the core.
struct KStatusKey
{
    const char* pszKey;
    int         nRequest;
};
const KStatusKey kStatusKeys[] = {{"LOCK_INOUT_EQUIP", COP_SET_UI_VALUE_1},
                                  {"KHONG_HIEN_THI_LAI", COP_SET_UI_VALUE_2},
                                  {"DONG_HANH_OPEN_DUAL_STATUS", COP_SET_UI_VALUE_3}};

int MapMode()
{
    return g_UiMiniMapHooks.pfnGetMapMode ? g_UiMiniMapHooks.pfnGetMapMode() : kMapNoPicture;
}

void SetMapMode(int nMode)
{
    if (g_UiMiniMapHooks.pfnSetMapMode)
        g_UiMiniMapHooks.pfnSetMapMode(nMode);
}

// Turns list membership into the destroy flag: UIW_TRADE is listed, so TearDownBars closes it with
// 0, while UIW_MSG_SEL is not and is closed with 1.
bool IsHiddenInTearDown(UI_WINDOW eWindow)
{
    for (UI_WINDOW eHidden : kHiddenInTearDown)
        if (eHidden == eWindow)
            return true;
    return false;
}

void TearDownBars()
{
    for (UI_WINDOW eWindow : kTornDown)
        UiCloseWindow(eWindow, !IsHiddenInTearDown(eWindow));
    // Once the map reports this mode, the later check in UiCloseAllWindows leaves it alone instead
    // of bringing back the small map.
    SetMapMode(kMapAllClosed);
    for (UI_WINDOW eWindow : kTornDownAfterMap)
        UiCloseWindow(eWindow, !IsHiddenInTearDown(eWindow));
}

bool AnyEscapeTargetOpen()
{
    for (UI_WINDOW eWindow : kEscapeTargets)
        if (UiIsWindowVisible(eWindow))
            return true;
    // The mini map counts only when enlarged: visible in mode 2 it makes the escape key act, in
    // mode 0 (the small map) it does not.
    const int nMode = MapMode();
    return UiIsWindowVisible(UIW_MINI_MAP) && nMode != kMapNoPicture && nMode != kMapSmall;
}

void ResetTransactionTracker()
{
    if (g_NetHooks.pfnResetTransactionTracker)
        g_NetHooks.pfnResetTransactionTracker();
}

// The account name (32 bytes) the login keeps, for the StartGame broadcast.
void BroadcastStartGame()
{
    // GetAccountName receives no size, so this buffer must stay as large as the name the login
    // writes.
    char szAccount[32] = {};
    g_Login.GetAccountName(szAccount);
    szAccount[sizeof szAccount - 1] = 0;
    if (!szAccount[0])
        return;
    char szLine[64];
    // The longest name has 31 characters, which gives 11 + 31 + 2 = 44 and a terminating zero, so
    // 64 bytes hold the whole line.
    std::snprintf(szLine, sizeof szLine, "StartGame(\"%s\")", szAccount);
    g_UiSession.SendToEventWindows(szLine);
}

void ReadStatusKeys()
{
    KIniFile* pConfig = g_UiSession.GetAutoConfigFile();
    if (!pConfig || !g_pCoreShell)
        return;
    for (const KStatusKey& key : kStatusKeys)
    {
        // Starts at 0, so a key that GetInteger leaves untouched reaches the core as switched off.
        int nValue = 0;
        pConfig->GetInteger("UI_STATUS", key.pszKey, 0, &nValue);
        g_pCoreShell->OperationRequest(key.nRequest, nValue, 0, 0);
    }
}

// The expiry page when items expire soon, else now and then the attendance page.
void OfferFirstEntryPages()
{
    if (!g_pCoreShell)
        return;
    // Expiring items take precedence: when there are some, the attendance draw is not made at all.
    if (g_pCoreShell->GetGameData(GDC_ANY_EXPIRING, reinterpret_cast<void*>(1), kExpiryDays, 0))
    {
        UiOpenWindow(UIW_ITEM_EXPIRE, true);
        return;
    }
    // The draw comes from the engine's generator, which the logic library shares and seeds itself.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The values 0 to 8 open the page, and 9 or more leave it closed.
    if (g_Random(100) < kAttendanceChances)
        UiOpenWindow(UIW_HOAT_DONG, true);
}

void StopTitleMusic()
{
    if (g_pfnUiStopTitleMusic)
        g_pfnUiStopTitleMusic();
}

void SyncSharedVolume(bool bForce)
{
    if (g_UiOptionsHooks.pfnSyncSharedVolume)
        g_UiOptionsHooks.pfnSyncSharedVolume(bForce ? 1 : 0);
}

// Adapts the network hook's int argument to the bool that the game space takes.
void EnableGameSpaceInput(int bEnable)
{
    g_EnableGameSpaceInput(bEnable != 0);
}

// The hook is a plain function pointer, which cannot hold a member function of the session, so
// this forwards the call.
void SetUserName(const char* pszAccount)
{
    g_UiSession.SetUserName(pszAccount);
}

// The steps that open the game world, shared by a normal login and an automatic one.
void EnterGameWorld()
{
    g_UiSession.ClearTempFolder();
    StopTitleMusic();
    // Takes the background along, which is why UiLeaveGame has to open it again.
    UiCloseLoginWindows(true);
    for (UI_WINDOW eWindow : kInGameBars)
        UiOpenWindow(eWindow, true);
    if (g_pfnUiShowNewbieGuide)
        g_pfnUiShowNewbieGuide();
    if (g_UiOptionsHooks.pfnApplyExpandSettings)
        g_UiOptionsHooks.pfnApplyExpandSettings();
    g_ShowGameSpace(true);
    g_EnableGameSpaceInput(true);
    // From here until UiLeaveGame or UiShutdown, script lines arriving by WM_COPYDATA can run.
    g_SetUiScriptEnabled(true);
    if (g_UiChatHooks.pfnResetChannels)
        g_UiChatHooks.pfnResetChannels();
    g_UiSession.SetStatus(0);
    g_UiSession.LoadUserSettings();
    // Set after the settings have been loaded, because UiShutdown saves them when it finds this
    // state.
    s_nUiState = UIS_IN_GAME;
    // Sent last, so a program that answers the broadcast with a script line finds scripts enabled
    // and the state already in the game.
    BroadcastStartGame();
}
}

// eWindow indexes the table directly, so it must be a window's value below UIW_COUNT. The same
// holds for UiOpenWindow and UiCloseWindow.
bool UiIsWindowVisible(UI_WINDOW eWindow)
{
    const KUiShellWindow& hooks = g_UiShellWindows[eWindow];
    return hooks.pfnIsVisible && hooks.pfnIsVisible();
}

// The hook gets exactly 0 or 1 from here. A window whose open hook takes other modes must be
// called through the table, as UiStart does.
void UiOpenWindow(UI_WINDOW eWindow, bool bShow)
{
    if (g_UiShellWindows[eWindow].pfnOpen)
        g_UiShellWindows[eWindow].pfnOpen(bShow ? 1 : 0);
}

void UiCloseWindow(UI_WINDOW eWindow, bool bDestroy)
{
    if (g_UiShellWindows[eWindow].pfnClose)
        g_UiShellWindows[eWindow].pfnClose(bDestroy ? 1 : 0);
}

int UiGetState()
{
    return s_nUiState;
}

// The object is static, so the pointer stays valid for the whole run and the caller must not
// delete it.
KUiGameSpace* UiGetGameSpace()
{
    return &s_GameSpace;
}

bool UiIsScriptEnabled()
{
    return g_IsUiScriptEnabled();
}

int UiInit()
{
    g_RegisterShortcutClasses();
    g_ShowCursor(false);
    // On failure the network hooks below stay unconnected and no window has been opened.
    if (!g_UiSession.Initialize())
        return 0;
    g_UpdateUiTickCount();
    UiOpenWindow(UIW_LOGIN_BACKGROUND, true);
    g_SetGameSpaceWindow(&s_GameSpace);
    UiLoadSoundList();
    // These let the network layer call up into the shell without linking to it; entering the game
    // arrives through pfnEnterGame.
    g_NetHooks.pfnEnableGameSpaceInput = &EnableGameSpaceInput;
    g_NetHooks.pfnSetUserName = &SetUserName;
    g_NetHooks.pfnEnterGame = &UiOnEnterGame;
    g_NetHooks.pfnServerSwitched = &UiOnServerSwitched;
    g_InitUiScript();
    g_UiChatPhrase.Load();
    g_UiSession.SendToEventWindows("Start()");
    return 1;
}

int UiStart()
{
    ResetTransactionTracker();
    s_nUiState = UIS_FRONT_SCREENS;
    g_ShowCursor(true);
    g_SwitchCursor(0);
    // Called through the table because UiOpenWindow would reduce the mode 3 to 1 and lose the
    // opening sound.
    if (g_UiShellWindows[UIW_INIT].pfnOpen)
        g_UiShellWindows[UIW_INIT].pfnOpen(kStartScreenWithMusicAndSound);
    // The state is already UIS_FRONT_SCREENS even when this returns 0, for example because the
    // start screen has not filled its hooks.
    return UiIsWindowVisible(UIW_INIT) ? 1 : 0;
}

void UiCloseLoginWindows(bool bDestroyBackground)
{
    for (UI_WINDOW eWindow : kLoginWindows)
        UiCloseWindow(eWindow, true);
    if (bDestroyBackground)
        UiCloseWindow(UIW_LOGIN_BACKGROUND, true);
}

// The second half of a normal login: UiOnEnterGame(0) returns before EnterGameWorld and leaves
// that step to this call.
void UiStartGame()
{
    EnterGameWorld();
}

void UiOnEnterGame(int bAutoLogin)
{
    UiSyncRoleInfo();
    UiOpenWindow(UIW_MSG_CENTRE_PAD, true);
    // Opened with show 0, which creates the window but keeps it hidden.
    UiOpenWindow(UIW_CHAT_CENTRE, false);
    if (g_UiChatHooks.pfnRefreshUnits)
        g_UiChatHooks.pfnRefreshUnits();
    if (g_UiChatHooks.pfnAddUnit)
        g_UiChatHooks.pfnAddUnit(g_pszBlackListUnit, &g_BlacklistNotify);
    // The automatic-play hooks do nothing while their window does not exist, so it is created
    // here, hidden.
    UiOpenWindow(UIW_AUTO_PLAY, false);
    if (g_pCoreShell)
        g_pCoreShell->AutoPlaySetting(0, 1, 0, 0);
    if (s_bFirstEntry)
    {
        ReadStatusKeys();
        s_bFirstEntry = false;
        OfferFirstEntryPages();
    }
    UiOpenWindow(UIW_STATUS, false);
    // A normal login stops here with its settings loaded; EnterGameWorld loads them again when
    // UiStartGame runs. An automatic login goes straight on.
    if (!bAutoLogin)
    {
        g_UiSession.LoadUserSettings();
        return;
    }
    EnterGameWorld();
}

// The saved-login card of the role in play shows its faction and level as the core has them.
void UiSyncRoleInfo()
{
    if (!g_pCoreShell || g_Login.GetStatus() != LOGIN_STATUS_IN_GAME)
        return;
    // Zeroed first, so if the core fills in nothing the name stays empty and the card is left as
    // it was.
    KUiNpcBaseInfo role = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &role, 0, 0);
    role.szName[sizeof role.szName - 1] = 0;
    if (!role.szName[0])
        return;
    KUiPlayerAttribute sheet = {};
    g_pCoreShell->GetGameData(GDC_PLAYER_ATTRIBUTE, &sheet, 0, 0);
    // The name selects the card to update, so it has to be read before the faction and level can
    // be stored.
    g_Login.UpdateRoleFactionLevel(role.szName, sheet.an[UPA_FACTION], sheet.an[UPA_LEVEL]);
}

// Changes the state alone; windows, scripts and the game space stay as they are.
void UiResumeAfterReconnect()
{
    s_nUiState = UIS_IN_GAME;
}

int UiLeaveGame()
{
    ResetTransactionTracker();
    UiCloseWindow(UIW_RECONNECT, true);
    // Must come before the windows are destroyed, because some of them write their own sections of
    // the settings file through g_UiSettingsHooks.
    g_UiSession.SaveUserSettings();
    g_DropHeldObject();
    g_SwitchCursor(0);
    g_NetConnectAgent.DisconnectGateway();
    s_nUiState = UIS_FRONT_SCREENS;
    g_SetUiScriptEnabled(false);
    UiCloseAllWindows(true);
    g_ShowGameSpace(false);
    g_EnableGameSpaceInput(false);
    // Only the background returns here; the start screen itself is opened by UiStart.
    UiOpenWindow(UIW_LOGIN_BACKGROUND, true);
    g_UiSession.SetStatus(0);
    return g_UiSession.SendToEventWindows("ExitGame()");
}

int UiEndSession()
{
    const int nSaved = g_UiSession.SaveUserSettings();
    if (!nSaved)
        g_MessageBox("The user settings could not be saved.");
    // With the state stopped, UiShutdown does not save a second time.
    s_nUiState = UIS_STOPPED;
    return nSaved;
}

// Stops the heartbeat without saving, and UiShutdown will not save afterwards either.
void UiResetState()
{
    s_nUiState = UIS_STOPPED;
}

void UiShutdown()
{
    // Saved first, while the windows that own parts of the settings still exist. From the front
    // screens there is nothing of a character to save.
    if (s_nUiState == UIS_IN_GAME)
        g_UiSession.SaveUserSettings();
    UiCloseWindow(UIW_RECONNECT, true);
    StopTitleMusic();
    UiCloseAllWindows(true);
    UiCloseLoginWindows(true);
    g_SetGameSpaceWindow(nullptr);
    g_Login.ReturnToIdle();
    g_UiSession.CloseAll();
    s_nUiState = UIS_STOPPED;
    g_SetUiScriptEnabled(false);
    g_ResetWindowManager();
    g_ResetUiCommands();
    g_UiSession.SendToEventWindows("Exit()");
    if (g_pfnUiDeleteRankCache)
        g_pfnUiDeleteRankCache();
    g_UiSession.ClearTempFolder();
}

void UiOnServerSwitched()
{
}

int UiActivate()
{
    // Another client may have changed the shared volumes.
    SyncSharedVolume(false);
    if (s_nUiState == UIS_STOPPED)
        return 0;
    // A lost link is handled once and the flag cleared. In the game the first loss opens the
    // reconnect window; a loss on the front screens, or while that window is already visible, goes
    // to the login instead. The windows are not ticked in this frame.
    if (g_bNetLinkLost)
    {
        if (s_nUiState == UIS_IN_GAME && !UiIsWindowVisible(UIW_RECONNECT))
        {
            if (g_pCoreShell)
                g_pCoreShell->OperationRequest(COP_CLOSE_SUBWORLDS, 0, 0, 0);
            // Without the destroy flag TearDownBars does not run, so the in-game bars remain for
            // the player who reconnects.
            UiCloseAllWindows(false);
            UiOpenWindow(UIW_RECONNECT, true);
        }
        else
        {
            g_Login.OnLinkLost();
        }
        g_bNetLinkLost = 0;
        return 1;
    }
    g_UpdateUiTickCount();
    g_TickAllWindows();
    return 1;
}

bool UiIsIdle()
{
    return s_nUiState == UIS_STOPPED;
}

void UiSetScreenSize(int nWidth, int nHeight)
{
    g_SetScreenSize(nWidth, nHeight);
}

// Serves both the escape key and the tear-down. With bDestroy false it returns false when no
// target is open, which tells the caller that the key closed nothing; with bDestroy true it goes
// on whatever is open.
bool UiCloseAllWindows(bool bDestroy)
{
    if (bDestroy)
        TearDownBars();
    else if (!AnyEscapeTargetOpen())
        return false;
    const int nMode = MapMode();
    // An enlarged map shrinks to the small one, for example from mode 2 to 0. Modes -1 and 5 are
    // kept, as there is no map on screen to shrink.
    if (nMode != kMapNoPicture && nMode != kMapAllClosed)
        SetMapMode(kMapSmall);
    // On the escape key the extra bag uses up the whole press: it is hidden, and the other windows
    // wait for the next one.
    if (UiIsWindowVisible(UIW_EXPAND_ITEM))
    {
        UiCloseWindow(UIW_EXPAND_ITEM, false);
        return true;
    }
    for (const KCloseStep& step : kEscapeOrder)
        UiCloseWindow(step.eWindow, step.eHow == CH_DESTROY || (step.eHow == CH_FLAG && bDestroy));
    return true;
}

// Outside programs send script lines by WM_COPYDATA. They run only while UI scripts are enabled and
// only from a window registered with the event register, so that no other process can drive the UI.
static void RunCopiedScript(std::uintptr_t wParam, std::intptr_t lParam)
{
    // Windows keeps this block valid only while the message is being processed, so the script runs
    // at once and the pointer must not be stored.
    const COPYDATASTRUCT* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!pData || !pData->cbData || !pData->lpData)
        return;
    const char* pszText = static_cast<const char*>(pData->lpData);
    // The terminating zero has to be counted in cbData: a line of 7 characters comes with 8. Text
    // without it is dropped, because the script host gets no length.
    if (pszText[pData->cbData - 1] != 0)
        return;
    // For WM_COPYDATA, wParam is the handle of the sending window.
    if (!g_IsUiScriptEnabled() || !g_UiSession.IsEventWindow(reinterpret_cast<HWND>(wParam)) || !g_pfnExecuteUiScript)
        return;
    g_pfnExecuteUiScript(pszText);
}

void UiProcessInput(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_COPYDATA:
        RunCopiedScript(wParam, lParam);
        break;
    case WM_ACTIVATEAPP:
        // Nonzero means the application is coming to the front; losing the focus needs no work
        // here.
        if (wParam)
        {
            g_RefreshCursor();
            // Forced, so volumes changed by another client apply at once, whereas the heartbeat's
            // unforced call may be held back by the hook's time limit.
            SyncSharedVolume(true);
        }
        break;
    default:
        // Only messages not handled above reach the windows, so they see neither WM_COPYDATA nor
        // WM_ACTIVATEAPP from here.
        g_DispatchWindowMessage(uMsg, wParam, lParam);
        break;
    }
}
