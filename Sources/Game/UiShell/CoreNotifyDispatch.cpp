/*
 * Routes each core notification, an id with two pointer-sized parameters, to one function.
 * g_DispatchCoreNotify searches the fixed table kHandlers first; only an id without a row there
 * reaches the handler a window has registered. Item changes take a second step, by container id,
 * through s_ContainerHandlers. The handlers in the table open and close windows, call hooks and
 * send requests to g_pCoreShell; the replies to autoplay queries go back the same way, as requests
 * and not as return values.
 */
#include <cstring>

#include <windows.h>

#include "AppShells.h"
#include "AutoPlayQuery.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "EngineStart.h"
#include "GameDataCodes.h"
#include "KClientCallback.h"
#include "KLogin.h"
#include "KUiObject.h"
#include "LaunchGlobals.h"
#include "NetConnectAgent.h"
#include "NetHooks.h"
#include "UiChatHooks.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const int kStartScreenWithMusic = 1;
const int kMapNoPicture = -1;
const int kMapSmall = 0;

typedef void (*fnCoreNotify)(intptr_t p1, intptr_t p2);

// The search stops at the first row with the id, so a second row for the same id would never run.
struct KNotifyHandler
{
    unsigned     uId;
    fnCoreNotify pfnHandler;
};

// Needs a g_pCoreShell that is not null; OnAutoPlayQuery, the only caller, returns early without
// one.
void Answer(intptr_t nValue, int nAnswer)
{
    g_pCoreShell->OperationRequest(COP_AUTOPLAY_ANSWER, nValue, nAnswer, 0);
}

void HideIfShown(UI_WINDOW eWindow)
{
    if (UiIsWindowVisible(eWindow))
        UiCloseWindow(eWindow, false);
}

void OnMouseItem(intptr_t p1, intptr_t)
{
    // The old object goes first in every case, so a null entry or the genre UOG_NONE leaves the
    // hand empty. OnContainerItem passes its p1 here as well, so that record must also be readable
    // as a KUiObjectEntry.
    g_DropHeldObject();
    const KUiObjectEntry* pEntry = reinterpret_cast<const KUiObjectEntry*>(p1);
    if (!pEntry || pEntry->nGenre == UOG_NONE)
        return;
    KUiObject held = {};
    held.nGenre = pEntry->nGenre;
    held.nId = pEntry->nId;
    held.nWidth = pEntry->nWidth;
    held.nHeight = pEntry->nHeight;
    g_HoldObject(&held, &g_PaintHeldObject);
}

// The windows' entries by container id; a change of the hand is the held object's.
const int kContainerIds = 32;
fnUiContainerItem s_ContainerHandlers[kContainerIds] = {};

void OnContainerItem(intptr_t p1, intptr_t p2)
{
    const KUiItemLocation* pLocation = reinterpret_cast<const KUiItemLocation*>(p1);
    if (!pLocation)
        return;
    // The hand is tested before the table, so a handler registered for UOC_HAND is not called. For
    // the rest, an id outside 0..31 or without a handler is ignored.
    if (pLocation->nContainer == UOC_HAND)
        OnMouseItem(p1, 0);
    else if (pLocation->nContainer >= 0 && pLocation->nContainer < kContainerIds &&
             s_ContainerHandlers[pLocation->nContainer])
        s_ContainerHandlers[pLocation->nContainer](*pLocation, p2 != 0);
}

// A nonzero p2 opens a hidden shop. With the shop already on screen it falls through and closes
// it, as zero does; the status and item windows are closed along with a visible shop, but left
// alone if it was hidden.
void OnNpcShop(intptr_t, intptr_t p2)
{
    const bool bShown = UiIsWindowVisible(UIW_SHOP);
    if (p2 && !bShown)
    {
        UiOpenWindow(UIW_SHOP, true);
        return;
    }
    if (bShown)
    {
        UiCloseWindow(UIW_STATUS, false);
        UiCloseWindow(UIW_ITEM, false);
    }
    UiCloseWindow(UIW_SHOP, false);
}

void OnNpcShopOpen(intptr_t, intptr_t)
{
    UiOpenWindow(UIW_SHOP, true);
}

void OnPlayerBaseInfo(intptr_t, intptr_t)
{
    UiSyncRoleInfo();
    if (g_pfnUiUpdateStatusBaseInfo)
        g_pfnUiUpdateStatusBaseInfo();
    if (g_UiChatHooks.pfnUpdatePlayerChannels)
        g_UiChatHooks.pfnUpdatePlayerChannels();
}

void OnEnteredGame(intptr_t, intptr_t)
{
    g_Login.OnEnterGame();
    g_EnableGameSpaceInput(true);
    if (g_UiChatHooks.pfnResetChannels)
        g_UiChatHooks.pfnResetChannels();
    char szAccount[32] = {};
    char szRole[32] = {};
    g_Login.GetAccountAndRole(szAccount, szRole);
    // Makes both buffers end in a zero whatever was written to them, since they are used as C
    // strings below.
    szAccount[sizeof szAccount - 1] = 0;
    szRole[sizeof szRole - 1] = 0;
    if (g_NetHooks.pfnSetTransactionSession)
        g_NetHooks.pfnSetTransactionSession(
            szAccount, szRole, g_pCoreShell ? static_cast<unsigned>(g_pCoreShell->GetGameData(GDC_PLAYER_ID, nullptr, 0, 0)) : 0);
    // Copies as many bytes as the global holds, so g_AccountName and g_RoleName may not be larger
    // than the 32-byte buffers here.
    std::memcpy(g_AccountName, szAccount, sizeof g_AccountName);
    std::memcpy(g_RoleName, szRole, sizeof g_RoleName);
    if (HWND hWnd = g_GetMainHWnd())
        SetWindowTextA(hWnd, szAccount);
    if (g_pCoreShell)
        g_pCoreShell->SetAccountName(szAccount);
}

void OnCursor(intptr_t, intptr_t p2)
{
    g_SwitchCursor(static_cast<int>(p2));
}

void OnExpandBag(intptr_t, intptr_t)
{
    UiOpenWindow(UIW_EXPAND_ITEM, true);
}

void OnMiniMap(intptr_t p1, intptr_t)
{
    if (g_UiMiniMapHooks.pfnSetMapMode)
        g_UiMiniMapHooks.pfnSetMapMode(p1 ? kMapSmall : kMapNoPicture);
}

void OpenStartScreen()
{
    if (g_UiShellWindows[UIW_INIT].pfnOpen)
        g_UiShellWindows[UIW_INIT].pfnOpen(kStartScreenWithMusic);
}

// The server sends the player back to the login: the application ends at its next logic frame.
void OnReturnToLogin(intptr_t, intptr_t)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_CLOSE_WORLD, 0, 0, 0);
    g_Login.ReturnToIdle();
    UiLeaveGame();
    OpenStartScreen();
    UiResetState();
}

void OnTongCreate(intptr_t, intptr_t)
{
    UiOpenWindow(UIW_TONG_CREATE_SHEET, true);
}

void OnBattleScore(intptr_t, intptr_t)
{
    UiOpenWindow(UIW_RANK_DATA, true);
}

void OnGemBox(intptr_t, intptr_t)
{
    UiOpenWindow(UIW_TREMBLE_ITEM, true);
}

// A kick: the login is kept for the automatic login that follows at the start screen.
void OnReconnect(intptr_t, intptr_t)
{
    if (!g_pCoreShell)
        return;
    // Unlike OnReturnToLogin, this path neither closes the world, nor returns the login to idle,
    // nor calls UiResetState.
    g_Login.SaveReconnectInfo();
    UiLeaveGame();
    OpenStartScreen();
}

// p2 chooses the query and p1 carries an argument where one is needed. Queries that close the
// storage, choose a reward, confirm a hand-in or set a switch send no Answer, and an unknown code
// does nothing. The check of g_pCoreShell up front covers the cases that use it.
void OnAutoPlayQuery(intptr_t p1, intptr_t p2)
{
    if (!g_pCoreShell)
        return;
    switch (static_cast<int>(p2))
    {
    case APQ_CLOSE_DIALOGS:
        UiCloseAllWindows(false);
        Answer(0, APA_STEP_RESET);
        break;
    case APQ_CLOSE_NPC_DIALOG:
        HideIfShown(UIW_MSG_SEL);
        // The window is asked again after the close: if it is still visible, no answer goes out.
        if (!UiIsWindowVisible(UIW_MSG_SEL))
            Answer(0, APA_STEP_RESET_B);
        break;
    case APQ_CLOSE_STORAGE:
        HideIfShown(UIW_STORE_BOX);
        break;
    case APQ_CHECK_QUEST_WINDOWS:
        // The reward window wins when both are shown. Only when neither is visible are the dialog
        // and information windows closed and APA_CLOSED sent, so an open reward or hand-in window
        // is left untouched.
        if (UiIsWindowVisible(UIW_DA_TAU))
            Answer(0, APA_REWARD_SHOWN);
        else if (UiIsWindowVisible(UIW_GIVE))
            Answer(0, APA_HAND_IN_SHOWN);
        else
        {
            HideIfShown(UIW_MSG_SEL);
            UiCloseWindow(UIW_INFORMATION1, false);
            UiCloseWindow(UIW_INFORMATION2, false);
            Answer(0, APA_CLOSED);
        }
        break;
    case APQ_NPC_DIALOG_OPEN:
        // The window's state travels as the value and the code names the question, so a hidden
        // window is answered too, with 0.
        Answer(UiIsWindowVisible(UIW_MSG_SEL), APA_DIALOG_OPEN);
        break;
    case APQ_CHOOSE_REWARD:
        if (UiIsWindowVisible(UIW_DA_TAU) && g_pfnUiChooseReward)
            g_pfnUiChooseReward(static_cast<int>(p1));
        break;
    case APQ_REWARD_WINDOW_OPEN:
        Answer(UiIsWindowVisible(UIW_DA_TAU), APA_REWARD_WINDOW_OPEN);
        break;
    case APQ_HAND_IN_WINDOW_OPEN:
        Answer(UiIsWindowVisible(UIW_GIVE), APA_HAND_IN_WINDOW_OPEN);
        break;
    case APQ_SHOP_OPEN:
        Answer(UiIsWindowVisible(UIW_SHOP), APA_SHOP_OPEN);
        break;
    case APQ_STORAGE_OPEN:
        Answer(UiIsWindowVisible(UIW_STORE_BOX), APA_STORAGE_OPEN);
        break;
    case APQ_HAND_IN_CONTENT:
        Answer(g_pCoreShell->GetGameData(GDC_GIVE_BOX_ITEMS, nullptr, 0, 0), APA_GIVE_CONTENT);
        break;
    case APQ_CONFIRM_HAND_IN:
        g_pCoreShell->OperationRequest(COP_TRACKER_1, 1, 0, 0);
        break;
    case APQ_QUEST_SWITCH:
        if (g_UiAutoPlayHooks.pfnSetAutoDaTauState)
            g_UiAutoPlayHooks.pfnSetAutoDaTauState(static_cast<int>(p1));
        break;
    case APQ_FULL_BAG_BOX:
        if (g_UiAutoPlayHooks.pfnSetFullRoom)
            g_UiAutoPlayHooks.pfnSetFullRoom(static_cast<int>(p1));
        break;
    default:
        break;
    }
}

// The record, and its extra data as the second parameter, for the message centre.
void OnSystemMessage(intptr_t p1, intptr_t p2)
{
    if (g_NetHooks.pfnAddSystemMessage)
        g_NetHooks.pfnAddSystemMessage(reinterpret_cast<const KUiSystemMessage*>(p1), reinterpret_cast<const void*>(p2));
}

// The activities' view data: the view name, then its data.
void OnActivityView(intptr_t p1, intptr_t p2)
{
    if (g_UiActivityViewHooks.pfnUpdateTaskValues)
        g_UiActivityViewHooks.pfnUpdateTaskValues(reinterpret_cast<const char*>(p2));
    if (g_UiActivityViewHooks.pfnUpdateActivityList)
        g_UiActivityViewHooks.pfnUpdateActivityList(reinterpret_cast<const char*>(p1), reinterpret_cast<const char*>(p2));
}

void OnLinkAlive(intptr_t, intptr_t)
{
    g_nLinkAliveTick = g_pfnNetClock();
}

// Ids without an entry (among them 8, 11, 13, 21, 25, 26, 30 and 38, which nothing handles) do
// nothing; each window adds the rows that reach it.
const KNotifyHandler kHandlers[] = {
    {CORENOTIFY_PLAYER_BASE_INFO, &OnPlayerBaseInfo},
    {CORENOTIFY_MOUSE_ITEM, &OnMouseItem},
    {CORENOTIFY_CONTAINER_ITEM, &OnContainerItem},
    {CORENOTIFY_NPC_SHOP, &OnNpcShop},
    {CORENOTIFY_NPC_SHOP_OPEN, &OnNpcShopOpen},
    {CORENOTIFY_ENTERED_GAME, &OnEnteredGame},
    {CORENOTIFY_CURSOR, &OnCursor},
    {CORENOTIFY_EXPAND_BAG, &OnExpandBag},
    {CORENOTIFY_MINIMAP, &OnMiniMap},
    {CORENOTIFY_RETURN_TO_LOGIN, &OnReturnToLogin},
    {CORENOTIFY_TONG_CREATE, &OnTongCreate},
    {CORENOTIFY_EXPAND_BAG_EX, &OnExpandBag},
    {CORENOTIFY_BATTLE_SCORE, &OnBattleScore},
    {CORENOTIFY_GEM_BOX, &OnGemBox},
    {CORENOTIFY_RECONNECT, &OnReconnect},
    {CORENOTIFY_AUTOPLAY_QUERY, &OnAutoPlayQuery},
    {CORENOTIFY_LINK_ALIVE, &OnLinkAlive},
    {CORENOTIFY_SYSTEM_MESSAGE, &OnSystemMessage},
    {CORENOTIFY_VIEW_INFOHOATDONG, &OnActivityView},
};


// The handlers the windows above the shell set, by id.
const unsigned kWindowHandlerIds = 128;
fnUiCoreNotify s_WindowHandlers[kWindowHandlerIds] = {};
}

// An id of 128 or more is ignored, a second call replaces the handler and null removes it. A
// handler for an id with a row in kHandlers is stored but never runs.
void g_SetCoreNotifyHandler(unsigned uId, fnUiCoreNotify pfnHandler)
{
    if (uId < kWindowHandlerIds)
        s_WindowHandlers[uId] = pfnHandler;
}

void g_SetContainerItemHandler(int nContainer, fnUiContainerItem pfnHandler)
{
    // Keeps the write inside the table: 31 is the last id accepted, and 32 or a negative id is
    // ignored.
    if (nContainer >= 0 && nContainer < kContainerIds)
        s_ContainerHandlers[nContainer] = pfnHandler;
}

// Handlers run before this returns, so p1 and p2 may point to the caller's locals, as they do in
// KClientCallback::RaiseSystemMessage. An id found in neither table is dropped.
void g_DispatchCoreNotify(unsigned uId, intptr_t p1, intptr_t p2)
{
    for (const KNotifyHandler& handler : kHandlers)
        if (handler.uId == uId)
        {
            handler.pfnHandler(p1, p2);
            return;
        }
    if (uId < kWindowHandlerIds && s_WindowHandlers[uId])
        s_WindowHandlers[uId](p1, p2);
}
