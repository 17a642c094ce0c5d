#pragma once

#include <cstdint>

class KIniFile;
struct KUiItemLocation;
struct KUiNpcRef;

// The game windows the UI shell opens, closes and asks about. The windows' library sits above the
// shell, so each window fills its hooks when it is built; an empty hook is skipped and a window
// without a visibility hook counts as hidden. A window's close hook does what the escape key does
// to it (the crafting and hand-in windows cancel their work), and takes the destroy flag. The open
// hook takes the window's show flag; the start screen's takes 1 for the title music and 3 for the
// title music and its opening sound, the activity hub opens on its attendance tab, the login
// background with its "Init" section, the reconnect window, whose visibility hook tells whether it
// exists, starts its countdown of 12, the skill picker takes its mode (0 the left hand, 1 the
// right, 2 to 12 automatic play's slots), the automatic play's skill picker opens in its normal
// mode, and the mount window opens with the mount's grade and experience of the character sheet.
enum UI_WINDOW
{
    // The login phase.
    UIW_LOGIN, UIW_SERVER_LIST, UIW_INIT, UIW_SEL_PLAYER, UIW_NEW_PLAYER, UIW_SEL_HOMETOWN,
    UIW_CONNECT_INFO, UIW_LOGIN_BACKGROUND, UIW_RECONNECT,
    // The message boxes and the in-game bars.
    UIW_INFORMATION, UIW_INFORMATION1, UIW_INFORMATION2, UIW_MSG_SEL, UIW_TRADE, UIW_PLAYER_BAR,
    UIW_MINI_SKILL, UIW_MSG_CENTRE_PAD, UIW_HEADER_CONTROL_BAR, UIW_TOOLS_CONTROL_BAR, UIW_HOAT_DONG,
    UIW_ESC_DLG, UIW_SYS_MSG_CENTRE, UIW_NEWS_MESSAGE, UIW_NEWS_MESSAGE2, UIW_NEWS_SYS_MSG,
    UIW_PLAYER_CONTROL_BAR, UIW_NOTI_QUEST, UIW_NPC_BAR, UIW_MINI_MAP,
    // The windows the escape key closes.
    UIW_STATUS, UIW_ITEM, UIW_CHAT_CENTRE, UIW_CHAT_ROOM, UIW_SKILLS, UIW_SKILL_TREE, UIW_OPTIONS,
    UIW_STORE_BOX, UIW_TEAM_MANAGE, UIW_TRADE_CONFIRM, UIW_SHOP, UIW_HELPER, UIW_HELPER2, UIW_TASK_NOTE,
    UIW_MISSION_NOTE, UIW_SEL_PLAYER_NEARBY, UIW_PARADE_ITEM, UIW_FACE_SELECTOR, UIW_STRENGTH_RANK,
    UIW_TONG_MANAGER, UIW_TONG_CREATE_SHEET, UIW_AUTO_PLAY, UIW_RANK_DATA, UIW_CHAT_ITEM, UIW_CRAFTING,
    UIW_PLAYER_LOCK, UIW_SUPER_SHOP, UIW_SEL_MAP, UIW_SHOP_ONLINE, UIW_SHOPPING_CART, UIW_DYNAMIC_SHOP,
    UIW_CHOOSE_FACE, UIW_RISE, UIW_ITEM_ADMIN, UIW_GIVE, UIW_SKIN, UIW_REVIEW_NPC, UIW_ITEM_EXPIRE,
    UIW_ITEM_GOLD_EQUIP, UIW_KINH_MACH, UIW_SHOW_QR, UIW_LIFE_SKILL, UIW_DONG_HANH, UIW_TONG_SKILL,
    UIW_EXPAND_ITEM, UIW_MOC_NAP, UIW_MOC_HOAT_DONG, UIW_MGS_PING,
    // Windows the notifications open.
    UIW_DA_TAU, UIW_TREMBLE_ITEM, UIW_AUTO_SKILL_PICKER, UIW_RANK_LIEN_TRAM,
    UIW_COUNT
};

// The hooks of one window.
struct KUiShellWindow
{
    int  (*pfnIsVisible)();
    // Opens (creates when needed) the window, shown or hidden.
    void (*pfnOpen)(int bShow);
    void (*pfnClose)(int bDestroy);
};

extern KUiShellWindow g_UiShellWindows[UIW_COUNT];
// The automatic play's pick in the visible reward choice (KUiDaTau::ChooseReward); unset, nothing.
extern void (*g_pfnUiChooseReward)(int nIndex);
// A line of channel -2 while the battle-status panel is visible: a count line ("; a b") updates
// its counts, any other becomes one of its timed messages (KUiNewsSysMsg); 1 when the panel took
// it, 0 when the chat shows it as any line; unset, 0.
extern int (*g_pfnUiBattleStatusLine)(const char* pszText, unsigned short uLength);
// A line of channel -3 while the battle scoreboard is visible: a camp score ("; camp score") goes
// to the scoreboard (KUiRankData::UpdateCampScore), any other is dropped; 1 when the scoreboard
// took it, 0 when the chat shows it as any line; unset, 0.
extern int (*g_pfnUiBattleScoreLine)(const char* pszText, unsigned short uLength);
// The interface shuts down: the ranking's cache of this client goes (KUiStrengthRank::DeleteRankCache);
// unset, nothing.
extern void (*g_pfnUiDeleteRankCache)();
// The start screen's title music stopped (KUiInit::StopTitleMusic); unset, nothing.
extern void (*g_pfnUiStopTitleMusic)();
// The player's base information changed: the status window, while shown, takes the role's name
// and world rank again (KUiStatus::UpdateBaseInfo); unset, nothing.
extern void (*g_pfnUiUpdateStatusBaseInfo)();
// The quest notice panel's newcomers' block when the game world is entered
// (UiNotiQuest::ShowNewbieGuide); unset, nothing.
extern void (*g_pfnUiShowNewbieGuide)();
// The world view's player action that shows a player's guild (KUiTongManager::OpenWindow); unset,
// nothing.
extern void (*g_pfnUiViewTong)(const KUiNpcRef* pPlayer);

// The activities' view data (notification 86) goes to each filled entry: the quest notebook's
// limits and reset days (KUiTaskNote::UpdateTaskValues) from every one, whatever its view name.
struct KUiActivityViewHooks
{
    void (*pfnUpdateTaskValues)(const char* pszData);
    // The same view data with its view name, after the notebook had it.
    void (*pfnUpdateActivityList)(const char* pszKey, const char* pszData);
};

extern KUiActivityViewHooks g_UiActivityViewHooks;

// The mini map's mode: -1 no picture, 0 the small map, 5 every map window closed, others a large
// map. A click on the world view ends the mini map's destination-flag mode.
struct KUiMiniMapHooks
{
    int  (*pfnGetMapMode)();
    void (*pfnSetMapMode)(int nMode);
    void (*pfnCancelFlagMode)();
};

extern KUiMiniMapHooks g_UiMiniMapHooks;

// The automatic-play window's switches (KUiAutoPlay::SetAutoState, SetAutoDaTauState), the
// recovery page's full-bag box as the core sets it (SetFullRoom) and the copy of one settings page
// (17..24) from the client of a process id (CopySettingsFromClient); each does nothing while the
// window does not exist.
struct KUiAutoPlayHooks
{
    void (*pfnSetAutoState)(int bOn);
    void (*pfnSetAutoDaTauState)(int bOn);
    void (*pfnSetFullRoom)(int bChecked);
    void (*pfnCopySettingsFromClient)(int nPage, unsigned long uProcessId);
    // The other running clients: the player's record written where they read it
    // (WriteSharedMemory), and a command code with its parameter posted to them
    // (PostToOtherClients).
    void (*pfnWriteSharedMemory)();
    void (*pfnPostToOtherClients)(int nCode, int nParam);
};

extern KUiAutoPlayHooks g_UiAutoPlayHooks;

// The options window's settings that the shell applies without the window: the shared volumes
// re-read (forced or at most every 200 ms, KUiOptions::SyncSharedVolume) and the extra display
// settings sent to the core on entering the game (KUiOptions::ApplyExpandSettings).
struct KUiOptionsHooks
{
    void (*pfnSyncSharedVolume)(int bForce);
    void (*pfnApplyExpandSettings)();
};

extern KUiOptionsHooks g_UiOptionsHooks;

// What the player bar hands on every tick: the status window's vital record (KUiPlayerRuntimeInfo,
// KUiStatus::UpdateRuntimeData) and full attribute record (KUiPlayerAttribute, UpdateAttributes),
// each only while that window is visible, and the mini map's place record (KUiSceneInfo,
// KUiMiniMap::UpdatePlaceInfo).
struct KUiPlayerDataHooks
{
    void (*pfnUpdateRuntimeData)(const void* pRuntime);
    void (*pfnUpdateAttributes)(const void* pAttributes);
    void (*pfnUpdatePlaceInfo)(const void* pPlace);
};

extern KUiPlayerDataHooks g_UiPlayerDataHooks;

// The windows' own sections of the character's settings file: the session's load and save hand
// the open file to each filled entry in this order (the friend groups before the automatic play).
enum UI_SETTINGS_OWNER
{
    USO_PLAYER_BAR, USO_SKILL_TREE, USO_FRIEND_GROUPS, USO_AUTO_PLAY,
    USO_COUNT
};
struct KUiSettingsHooks
{
    int (*pfnLoad)(KIniFile* pFile);
    int (*pfnSave)(KIniFile* pFile);
};
extern KUiSettingsHooks g_UiSettingsHooks[USO_COUNT];

// The layout loaders a new scheme runs, in this order, each with the scheme folder: a window's
// registration fills its entry, and a window that does not exist yet loads nothing. The
// framework's tip, pop-up description and pop-up menu are always there.
enum UI_SCHEME_LOADER
{
    USL_PLAYER_BAR, USL_MSG_CENTRE_PAD, USL_OPTIONS, USL_ITEM, USL_EXPAND_ITEM, USL_SKILLS, USL_STORE_BOX,
    USL_MSG_SEL, USL_SEL_PLAYER_NEARBY, USL_CHAT_CENTRE, USL_TEAM_MANAGE, USL_HEADER_CONTROL_BAR, USL_SHOP,
    USL_SYS_MSG_CENTRE, USL_MINI_MAP, USL_MOUSE_OVER_TIP, USL_POPUP_DESC, USL_INFORMATION, USL_INFORMATION1,
    USL_INFORMATION2, USL_POPUP_MENU, USL_SEL_COLOR, USL_TEAM_MANAGE_BAR, USL_TRADE,
    USL_COUNT
};
typedef void (*fnUiSchemeLoader)(const char* pszSchemeFolder);
extern fnUiSchemeLoader g_UiSchemeLoaders[USL_COUNT];

// A window above the shell takes a core notification that the shell's dispatcher does not handle
// itself: one handler per id, a later one replacing it, null removing it.
typedef void (*fnUiCoreNotify)(intptr_t p1, intptr_t p2);
void g_SetCoreNotifyHandler(unsigned uId, fnUiCoreNotify pfnHandler);

// The core's notification of an object that one of its containers got (bAdd 1) or lost (0) goes
// to the window that shows that container: one entry per container id, filled by that window's
// registration, a later one replacing it, null removing it; where windows share a container (the
// bag of the trade and of the inventory) its entry chooses between them. The object on the mouse
// is the shell's own.
typedef void (*fnUiContainerItem)(const KUiItemLocation& location, int bAdd);
void g_SetContainerItemHandler(int nContainer, fnUiContainerItem pfnHandler);

bool UiIsWindowVisible(UI_WINDOW eWindow);
void UiOpenWindow(UI_WINDOW eWindow, bool bShow);
void UiCloseWindow(UI_WINDOW eWindow, bool bDestroy);
