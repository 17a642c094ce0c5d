#pragma once

// The window that stands for the game world behind all other windows: the window manager paints it
// first and gives it the mouse messages no other window takes, which it turns into requests to the
// core (walk to the point, select, attack, talk, pick up). It keeps the cursor in step with what
// lies under it and shows the menu of actions on another player.
#include <cstdint>

#include "KUiNpcRef.h"
#include "KWndWindow.h"

// The actions of the player menu, also run by the UI script functions.
enum PLAYER_ACTION
{
    PA_PRIVATE_CHAT = 0,
    PA_MAKE_FRIEND = 1,
    PA_TRADE = 2,
    PA_JOIN_TEAM = 3,
    PA_INVITE_TEAM = 4,
    PA_FOLLOW = 5,
    PA_VIEW_EQUIPMENT = 6,
    PA_BLACK_LIST = 7,
    PA_VIEW_TONG = 8,
    PA_ASK_JOIN_TONG = 9,
    PA_INVITE_TONG = 10,
    PA_REVENGE = 11,
    PA_COUNT = 12,
};

// The menus this window opens, as their owner value.
enum GAME_SPACE_MENU
{
    GSM_PLAYER = 1,
    GSM_EMOTE = 2,
};

// The cursor slots the world view selects.
enum GAME_SPACE_CURSOR
{
    GSC_NORMAL = 0,
    GSC_ATTACK = 1,
    GSC_TALK = 2,
    GSC_PICK_UP = 3,
    GSC_USE = 8,
    GSC_STALL = 11,
};

// The mouse bindings (set by the hot keys while they run): button code 1 left down, 2 right down,
// 0x100 left double click, 0x101 right double click, 0 moving with the right button held; modifier
// bits 1 Shift, 2 Ctrl, 4 Alt. Non-zero when a binding ran. Unset: no binding.
extern int (*g_pfnRunMouseHotKey)(int nButton, int nModifiers, int x, int y);

class KUiGameSpace : public KWndWindow
{
public:
    ~KUiGameSpace() override;
    // Always 0: what the world view does not use goes to the core.
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    void ShowPlayerMenu(const KUiNpcRef* pTarget, int x, int y);
    void DoPlayerAction(const KUiNpcRef* pTarget, int nAction);
    // The emote menu's entries for a player (not for oneself or an empty name).
    void ShowEmoteMenu(const char* pszName, int x, int y);
    // Says an emote on the nearby channel, or privately when the current channel is a private-chat
    // name; an empty target says the emote's text for oneself. Null channel: the current one.
    void SayEmote(const char* pszTarget, const char* pszChannel, int nEmote);

    const KUiNpcRef& GetMenuTarget() const { return m_MenuTarget; }

private:
    void OnMouseMove(std::uintptr_t wParam, int x, int y);
    void UpdateCursor(int x, int y);
    void OnButton(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);
    void OnMenuSelect(std::intptr_t lParam);

    KUiNpcRef m_MenuTarget = {};
};
