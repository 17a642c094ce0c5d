/*
 * Connects the player bar and its control bar to the rest of the interface by filling shared
 * tables of callbacks and two core notification handlers. g_RegisterHudWindows is the entry point,
 * and until it runs none of these connections are made. The callbacks hold no state: they forward
 * to functions of the two bars, turning int flags into bool and back, and some check for a missing
 * bar or record first.
 */
#include "HudWindowHooks.h"

#include "CoreNotify.h"
#include "KUiObject.h"
#include "KUiPlayerBar.h"
#include "KUiPlayerControlBar.h"
#include "SysMsgHooks.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"
#include "UiWindowHooks.h"

namespace
{
// Builds the visible, show and close callbacks from the static functions of T. T needs
// GetIfVisible, an OpenWindow that can be called without arguments and returns a KWndWindow, and
// CloseWindow taking a bool.
template <class T>
KUiShellWindow ShellWindow()
{
    return {[] { return T::GetIfVisible() ? 1 : 0; },
            [](int bShow) {
                // OpenWindow is called for a hide request too; the window it returns is then
                // hidden, and a null result is ignored.
                if (KWndWindow* pWnd = T::OpenWindow(); pWnd && !bShow)
                    pWnd->Hide();
            },
            [](int bDestroy) { T::CloseWindow(bDestroy != 0); }};
}

// p1 points to the new content, null standing for genre 0 and id 0, and p2 selects the box. From 0
// up it is an immediate box; -1 gives skill box 0 and -2 gives skill box 1, as -1 - (-2) is 1.
// Lower values are ignored.
void OnShortcut(intptr_t p1, intptr_t p2)
{
    const KUiGenreId* pObject = reinterpret_cast<const KUiGenreId*>(p1);
    const int nGenre = pObject ? pObject->nGenre : 0;
    const int nId = pObject ? pObject->nId : 0;
    const int nIndex = static_cast<int>(p2);
    if (nIndex >= 0)
        KUiPlayerBar::UpdateImmediaBox(nIndex, nGenre, nId);
    else if (nIndex == -1 || nIndex == -2)
        KUiPlayerBar::UpdateSkillBox(-1 - nIndex, nGenre, nId);
}

// The text arrives in p1 and the number in p2, the reverse of the order SendItemLinkMessage takes.
void OnItemLinkMessage(intptr_t p1, intptr_t p2)
{
    KUiPlayerBar::SendItemLinkMessage(static_cast<unsigned>(p2), reinterpret_cast<const char*>(p1));
}

void RegisterPlayerBar()
{
    g_UiShellWindows[UIW_PLAYER_BAR] = ShellWindow<KUiPlayerBar>();
    // Visibility is asked of the instance itself here, so the null test must come before
    // IsVisible.
    g_UiShellWindows[UIW_PLAYER_CONTROL_BAR] = {
        [] { return KUiPlayerControlBar::GetInstance() && KUiPlayerControlBar::GetInstance()->IsVisible() ? 1 : 0; },
        [](int bShow) {
            if (KUiPlayerControlBar* pBar = KUiPlayerControlBar::OpenWindow(); pBar && !bShow)
                pBar->Hide();
        },
        [](int bDestroy) { KUiPlayerControlBar::CloseWindow(bDestroy != 0); }};
    g_UiSettingsHooks[USO_PLAYER_BAR] = {&KUiPlayerBar::LoadPlayerSettings, &KUiPlayerBar::SavePlayerSettings};
    g_SetCoreNotifyHandler(CORENOTIFY_SHORTCUT, &OnShortcut);
    g_SetCoreNotifyHandler(CORENOTIFY_ITEM_LINK_MESSAGE, &OnItemLinkMessage);

    KUiScriptHooks& h = g_UiScriptHooks;
    h.pfnSetWhisperTarget = [](int bRemove, const char* pszName, int bFocus) {
        KUiPlayerBar::SetWhisperTarget(bRemove != 0, pszName, bFocus != 0);
    };
    // Gives null while there is no player bar, so callers must test the result.
    h.pfnGetOwnName = []() -> const char* {
        return KUiPlayerBar::GetInstance() ? KUiPlayerBar::GetInstance()->GetOwnName() : nullptr;
    };
    h.pfnFilterOutgoingChat = &KUiPlayerBar::FilterOutgoingChat;
    h.pfnSendPrivateMessage = [](const char* pszTarget, const char* pszText, int nLength) {
        KUiPlayerBar::SendPrivateMessage(pszTarget, pszText, nLength);
    };
    h.pfnSendChannelMessage = [](int nId, const char* pszText, int nLength) {
        KUiPlayerBar::SendChannelMessage(nId, pszText, nLength);
    };
    h.pfnSwitchChannel = [](int bPrevious) { KUiPlayerBar::SwitchChannel(bPrevious != 0); };
    h.pfnGetCurrentChannel = &KUiPlayerBar::GetCurrentChannel;
    h.pfnGetRecentPlayerName = &KUiPlayerBar::GetRecentPlayerName;
    h.pfnAddWhisperChannel = &KUiPlayerBar::AddWhisperChannel;
    h.pfnSelectChannel = &KUiPlayerBar::SelectChannel;
    h.pfnUseImmediaBox = &KUiPlayerBar::UseImmediaBox;
    h.pfnGetExperience = [](int* pNext, int* pSpan, int* pCurrent) {
        return KUiPlayerBar::GetExperience(pNext, pSpan, pCurrent) ? 1 : 0;
    };

    g_UiWindowHooks.pfnInsertItemLink = [](int nItemId) { KUiPlayerBar::InsertItemLink(static_cast<unsigned>(nItemId)); };
    g_UiWindowHooks.pfnHideAllNameButtons = &KUiPlayerControlBar::HideAllNameButtons;
    // A null link leaves the slot's button unchanged.
    g_UiWindowHooks.pfnSetNameButton = [](int nSlot, const KUiLinkRecord* pLink) {
        if (pLink)
            KUiPlayerControlBar::SetNameButton(nSlot, pLink->szLink);
    };
    g_UiWindowHooks.pfnMoveNameButton = &KUiPlayerControlBar::MoveNameButton;
    // System messages pass just a name: it is set rather than removed, and the focus flag is on.
    g_SysMsgHooks.pfnSetWhisperTarget = [](const char* pszName) { KUiPlayerBar::SetWhisperTarget(false, pszName, true); };
}
}

// Table entries are plainly assigned, so they replace what was there, and a later assignment
// elsewhere replaces them.
void g_RegisterHudWindows()
{
    RegisterPlayerBar();
}
