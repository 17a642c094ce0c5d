// Hud: what stays on screen while the player is in the world (the player bar with its chat input,
// quick-use and skill boxes, the control bar, the header bar, the target bar, the skill picker with
// the skill shortcuts, the buff bar); it also registers the shared message boxes.
#include "HudWindowHooks.h"

#include <cstdio>
#include <cstring>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "EncodedText.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "Dialogs/KUiInformation1.h"
#include "Dialogs/KUiInformation2.h"
#include "KUiObject.h"
#include "KUiHeaderControlBar.h"
#include "KUiMiniSkill.h"
#include "KUiPlayerBar.h"
#include "KUiPlayerControlBar.h"
#include "KUiSkillTree.h"
#include "Login/LoginWindowHooks.h"
#include "ShellWindowEntry.h"
#include "SysMsgHooks.h"
#include "UiScriptHooks.h"
#include "UiNpcBar.h"
#include "UiShellWindows.h"
#include "UiWindowHooks.h"

namespace
{
// A hidden bar takes its boxes from the core when it is opened again.
void OnShortcut(intptr_t p1, intptr_t p2)
{
    // p1 points to a genre and id pair and p2 carries the box number: 0 and up is a quick-use box,
    // -1 and -2 are the two skill boxes. Other negative numbers are ignored.
    const KUiGenreId* pObject = reinterpret_cast<const KUiGenreId*>(p1);
    if (!pObject || !KUiPlayerBar::GetIfVisible())
        return;
    const int nGenre = pObject->nGenre;
    const int nId = pObject->nId;
    const int nIndex = static_cast<int>(p2);
    // The skill boxes are counted downwards from -1, so -1 - nIndex turns -1 into box 0 (left) and
    // -2 into box 1 (right).
    if (nIndex >= 0)
        KUiPlayerBar::UpdateImmediaBox(nIndex, nGenre, nId);
    else if (nIndex == -1 || nIndex == -2)
        KUiPlayerBar::UpdateSkillBox(-1 - nIndex, nGenre, nId);
}

// The box number is the location's column; an object taken away empties the box.
void OnQuickBarItem(const KUiItemLocation& location, int bAdd)
{
    // An id of 0 clears the box, except when it holds a skill the player placed, which UpdateBox
    // keeps. Unlike OnShortcut, the change is applied to a hidden bar too, as long as the bar
    // exists.
    KUiPlayerBar::UpdateImmediaBox(location.nX, bAdd ? location.nGenre : 0, bAdd ? location.nId : 0);
}

// The column picks the skill box here: 0 is the left one and 1 the right one. UpdateSkillBox
// ignores any other column, and a zero genre or id empties the box.
void OnHandSkillItem(const KUiItemLocation& location, int bAdd)
{
    KUiPlayerBar::UpdateSkillBox(location.nX, bAdd ? location.nGenre : 0, bAdd ? location.nId : 0);
}

// The text comes in p1 and the item's id in p2, the reverse of the argument order
// SendItemLinkMessage takes. An id of 0 sends nothing.
void OnItemLinkMessage(intptr_t p1, intptr_t p2)
{
    KUiPlayerBar::SendItemLinkMessage(static_cast<unsigned>(p2), reinterpret_cast<const char*>(p1));
}

void RegisterPlayerBar()
{
    g_UiShellWindows[UIW_PLAYER_BAR] = ShellWindow<KUiPlayerBar>();
    // The show hook opens the bar even for bShow 0 and then hides it, so the bar exists after
    // either call. The close hook hands the destroy flag on.
    g_UiShellWindows[UIW_PLAYER_CONTROL_BAR] = {
        [] { return KUiPlayerControlBar::GetInstance() && KUiPlayerControlBar::GetInstance()->IsVisible() ? 1 : 0; },
        [](int bShow) {
            if (KUiPlayerControlBar* pBar = KUiPlayerControlBar::OpenWindow(); pBar && !bShow)
                pBar->Hide();
        },
        [](int bDestroy) { KUiPlayerControlBar::CloseWindow(bDestroy != 0); }};
    // Both functions are static and return 1 without touching the file when there is no bar, so
    // the session may call them at any time.
    g_UiSettingsHooks[USO_PLAYER_BAR] = {&KUiPlayerBar::LoadPlayerSettings, &KUiPlayerBar::SavePlayerSettings};
    g_UiSchemeLoaders[USL_PLAYER_BAR] = &KUiPlayerBar::LoadScheme;
    g_SetCoreNotifyHandler(CORENOTIFY_SHORTCUT, &OnShortcut);
    g_SetCoreNotifyHandler(CORENOTIFY_ITEM_LINK_MESSAGE, &OnItemLinkMessage);
    g_SetContainerItemHandler(UOC_QUICKBAR, &OnQuickBarItem);
    g_SetContainerItemHandler(UOC_HAND_SKILLS, &OnHandSkillItem);

    KUiScriptHooks& h = g_UiScriptHooks;
    // The hook tables use plain int flags while the bar takes bool. The lambdas here do that
    // conversion and capture nothing, which is what lets them be stored as function pointers.
    h.pfnSetWhisperTarget = [](int bRemove, const char* pszName, int bFocus) {
        KUiPlayerBar::SetWhisperTarget(bRemove != 0, pszName, bFocus != 0);
    };
    // Gives null until the bar has been made, so a caller has to test the name before using it.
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
    // With no bar the result is 0 and the three outputs are left as the caller set them.
    h.pfnGetExperience = [](int* pNext, int* pSpan, int* pCurrent) {
        return KUiPlayerBar::GetExperience(pNext, pSpan, pCurrent) ? 1 : 0;
    };

    g_UiWindowHooks.pfnInsertItemLink = [](int nItemId) { KUiPlayerBar::InsertItemLink(static_cast<unsigned>(nItemId)); };
    g_UiWindowHooks.pfnHideAllNameButtons = &KUiPlayerControlBar::HideAllNameButtons;
    // A null link leaves the button as it is; it does not clear it.
    g_UiWindowHooks.pfnSetNameButton = [](int nSlot, const KUiLinkRecord* pLink) {
        if (pLink)
            KUiPlayerControlBar::SetNameButton(nSlot, pLink->szLink);
    };
    g_UiWindowHooks.pfnMoveNameButton = &KUiPlayerControlBar::MoveNameButton;
    // A name chosen from a system message is put in front of the input text, never removed, and
    // the input gets the focus if no other window has it.
    g_SysMsgHooks.pfnSetWhisperTarget = [](const char* pszName) { KUiPlayerBar::SetWhisperTarget(false, pszName, true); };
}

// Hidden when the world is left, destroyed with the interface.
void RegisterHeaderBar()
{
    g_UiShellWindows[UIW_HEADER_CONTROL_BAR] = {
        [] { return KUiHeaderControlBar::GetIfVisible() ? 1 : 0; },
        [](int bShow) {
            // Opening comes first even when the bar is to be hidden, so a call with 0 still
            // creates it. Later calls with a scheme or through GetInstance then find a bar.
            if (KUiHeaderControlBar* pBar = KUiHeaderControlBar::OpenWindow(); pBar && !bShow)
                pBar->Hide();
        },
        [](int bDestroy) {
            // Without the destroy flag the bar is merely hidden and keeps its layout. GetInstance,
            // unlike OpenWindow, does not create a bar just to hide it.
            if (bDestroy)
                KUiHeaderControlBar::CloseWindow();
            else if (KUiHeaderControlBar* pBar = KUiHeaderControlBar::GetInstance())
                pBar->Hide();
        }};
    g_UiSchemeLoaders[USL_HEADER_CONTROL_BAR] = &KUiHeaderControlBar::LoadScheme;
    // Scripts get the bar even while it is hidden, and null before it is first opened.
    g_UiScriptHooks.pfnGetHeaderBar = []() -> KWndWindow* { return KUiHeaderControlBar::GetInstance(); };
}

// A selection on a map shows the bar with the NPC; none hides it.
void OnSelectedNpc(intptr_t p1, intptr_t p2)
{
    // p1 only tells whether something is selected; what OpenWindow needs is in p2.
    if (p1)
        UiNpcBar::OpenWindow(static_cast<int>(p2));
    else
        UiNpcBar::CloseWindow(false);
}

// The picker's open hook takes its mode.
void RegisterTargetAndSkillBars()
{
    // The number given to the show hook goes straight to OpenWindow, in the place where
    // OnSelectedNpc passes p2. It is therefore not a plain on/off flag, as it is for the player's
    // own bars.
    g_UiShellWindows[UIW_NPC_BAR] = {[] { return UiNpcBar::GetIfVisible() ? 1 : 0; },
                                     [](int nShow) { UiNpcBar::OpenWindow(nShow); },
                                     [](int bDestroy) { UiNpcBar::CloseWindow(bDestroy != 0); }};
    // The player bar sends 0 for its left skill box and 1 for its right one through
    // pfnOpenSkillTree, and the same number arrives here as the mode.
    g_UiShellWindows[UIW_SKILL_TREE] = {[] { return KUiSkillTree::GetIfVisible() ? 1 : 0; },
                                        [](int nMode) { KUiSkillTree::OpenWindow(nMode); },
                                        [](int bDestroy) { KUiSkillTree::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_MINI_SKILL] = ShellWindow<KUiMiniSkill>();
    g_UiSettingsHooks[USO_SKILL_TREE] = {&KUiSkillTree::LoadShortcutSkills, &KUiSkillTree::SaveShortcutSkills};
    g_UiScriptHooks.pfnOpenSkillTree = [](int nMode) { KUiSkillTree::OpenWindow(nMode); };
    g_UiScriptHooks.pfnShortcutSkill = &KUiSkillTree::ShortcutSkill;
    g_UiScriptHooks.pfnDirectShortcutSkill = &KUiSkillTree::DirectShortcutSkill;
    g_SetCoreNotifyHandler(CORENOTIFY_SELECTED_NPC, &OnSelectedNpc);
}

// Builds the table entry of a message box type T, which must offer Instance(), IsVisible() and a
// static Close(). The show entry is null because a box needs its text to open, so code that walks
// the table must test for it. The close entry ignores the destroy flag.
template <class T>
KUiShellWindow BoxWindow()
{
    return {[] { return T::Instance().IsVisible() ? 1 : 0; }, nullptr, [](int) { T::Close(); }};
}

// p1 is the first of p2 text records. A null pointer or a count of 0 is dropped, so the queue gets
// no empty batch.
void OnMessageQueue(intptr_t p1, intptr_t p2)
{
    if (p1 && p2)
        KUiInformation2::QueueMessages(reinterpret_cast<const KUiTextRecord*>(p1), static_cast<int>(p2));
}

// p2 packs two 16-bit numbers: the low half is passed first and the high half second. For example
// 0x00020005 gives 5 and then 2.
void OnMessageRecords(intptr_t p1, intptr_t p2)
{
    if (p1 && p2)
        KUiInformation1::ShowRecords(reinterpret_cast<const KUiTextRecord*>(p1), static_cast<int>(p2 & 0xFFFF),
                                     static_cast<int>((p2 >> 16) & 0xFFFF));
}

// The text comes in p2; the first parameter is unused.
void OnInfoText(intptr_t, intptr_t p2)
{
    const char* pszText = reinterpret_cast<const char*>(p2);
    if (!pszText)
        return;
    // TEncodeText rewrites the text in place and returns the new length, so it works on a local
    // copy and not on the core's string. Text beyond 1023 bytes is cut.
    char szText[1024];
    std::snprintf(szText, sizeof szText, "%s", pszText);
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText), static_cast<int>(std::strlen(szText)), nullptr);
    KUiInformation2::Instance().ShowText(szText, nLength, 0);
}

// The core's text question; "AdminItem" opens the staff's item window instead.
void OnInputString(intptr_t p1, intptr_t p2)
{
    const char* pszTitle = reinterpret_cast<const char*>(p1);
    // The title is tested for null before the comparison; a null title still opens the question
    // below.
    if (pszTitle && std::strcmp(pszTitle, "AdminItem") == 0)
    {
        UiOpenWindow(UIW_ITEM_ADMIN, true);
        return;
    }
    // p2 is handed on with the question as its parameter; it is not interpreted here.
    KUiGetString::OpenWindow(KUiGetString::KIND_CORE_QUESTION, pszTitle, "", nullptr, static_cast<std::uintptr_t>(p2), 0,
                             0, KUiGetString::TEXT_LIMIT);
}

void RegisterDialogs()
{
    g_UiShellWindows[UIW_INFORMATION] = BoxWindow<KUiInformation>();
    g_UiShellWindows[UIW_INFORMATION1] = BoxWindow<KUiInformation1>();
    g_UiShellWindows[UIW_INFORMATION2] = BoxWindow<KUiInformation2>();
    g_UiSchemeLoaders[USL_INFORMATION] = &KUiInformation::LoadScheme;
    g_UiSchemeLoaders[USL_INFORMATION1] = &KUiInformation1::LoadScheme;
    g_UiSchemeLoaders[USL_INFORMATION2] = &KUiInformation2::LoadScheme;
    g_SetCoreNotifyHandler(CORENOTIFY_MESSAGE_QUEUE, &OnMessageQueue);
    g_SetCoreNotifyHandler(CORENOTIFY_MESSAGE_RECORDS, &OnMessageRecords);
    g_SetCoreNotifyHandler(CORENOTIFY_INFO_TEXT, &OnInfoText);
    g_SetCoreNotifyHandler(CORENOTIFY_INPUT_STRING, &OnInputString);
    // nParam is widened from int, so a negative number arrives sign-extended: -1 becomes a value
    // with all bits set.
    g_SysMsgHooks.pfnShowMessageBox = [](const char* pszText, KWndWindow* pRequester, const char* pszButton, int nParam,
                                         unsigned uAutoCloseMs) {
        g_ShowMessageBox(pszText, pRequester, pszButton, nullptr, static_cast<std::uintptr_t>(nParam),
                         static_cast<int>(uAutoCloseMs));
    };
    g_SysMsgHooks.pfnShowInfoBox = [](const char* pszText, KWndWindow* pRequester, const char* pszAccept,
                                      const char* pszRefuse, int nParam, const char* pszPicture, unsigned uAutoCloseMs) {
        g_ShowInfoBox(pszText, -1, pRequester, pszAccept, pszRefuse, static_cast<std::uintptr_t>(nParam), pszPicture,
                      static_cast<int>(uAutoCloseMs));
    };
    // The login window's messages and the reconnect countdown: one button, no auto-close.
    g_LoginWindowHooks.pfnShowInformation = [](const char* pszText, int nLength, const char* pszButton,
                                               KWndWindow* pRequester) {
        // The null stands for the missing second button and the final 0 for no auto-close. The
        // caller gives the text's length itself.
        KUiInformation::Instance().Show(pszText, pszButton, nullptr, pRequester, 0, nLength, 0);
    };
    g_LoginWindowHooks.pfnCloseInformation = [] { KUiInformation::Close(); };
}
}

// Fills tables and creates no window; the windows appear when the hooks are first called. The four
// steps write separate entries, so their order among themselves does not matter.
void g_RegisterHudWindows()
{
    RegisterPlayerBar();
    RegisterHeaderBar();
    RegisterTargetAndSkillBars();
    RegisterDialogs();
}
