/*
 * Passes mouse input over the game scene on to the core, paints the scene, and runs the popup
 * menus for another player and for emotes. Button presses go to the hot key hook first and reach
 * the core only if it declines. ShowPlayerMenu and ShowEmoteMenu store the person in m_MenuTarget;
 * the choice comes back as UIMSG_MENU_SELECT, and OnMenuSelect hands it with that target to
 * DoPlayerAction or SayEmote. One slot serves both menus, so the last one opened decides the
 * target.
 */
#include "KUiGameSpace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "AppShells.h"
#include "BlackList.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiPlayerBaseInfo.h"
#include "PopupMenu.h"
#include "Tcvn3Text.h"
#include "TeamRecords.h"
#include "TongRecords.h"
#include "UiChatHooks.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "KUiChatPhrase.h"
#include "UiScriptHooks.h"

// A non-zero result means a button press is used up; null means no hot keys. Presses are coded by
// ButtonCode and MouseModifiers, while OnMouseMove sends the fixed pair 0, 2 when the right button
// is held.
int (*g_pfnRunMouseHotKey)(int nButton, int nModifiers, int x, int y) = nullptr;

namespace
{
const int kAllRelations = 31;
const int kRelationEnemy = 8;
const int kNpcKindDialog = 3;
const int kKindTeamAdvert = 1;
const int kKindReadyToTrade = 2;
const int kWheelStep = 120;
// Maps where following or viewing another player is not allowed.
const int kNoFollowMaps[] = {380, 397};
const int kNoViewMap = 968;

// A label's position is the action number: ShowPlayerMenu uses it as the item id and
// DoPlayerAction switches on it. The labels, the conditions in bShown and the PA_ values must
// therefore keep the same order.
constexpr KTcvn3Text<24> kMenuLabels[PA_COUNT] = {
    u8"Tán gẫu",  u8"Hảo hữu",  u8"Giao dịch",  u8"Nhập đội",     u8"Tổ đội",        u8"Theo sau",
    u8"Tin tức",  u8"Sổ đen",   u8"Bang hội",   u8"Xin nhập bang", u8"Mời nhập bang", u8"Cừu sát",
};

bool KeyHeld(int nKey)
{
    return g_pfnWndKeyState(nKey) < 0;
}

int MouseModifiers(std::uintptr_t wParam)
{
    // Shift is 1, Ctrl 2 and Alt 4, so Ctrl with Alt gives 6. Alt is asked from the keyboard, as
    // mouse messages carry no flag for it in wParam.
    return ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0) | (KeyHeld(VK_MENU) ? 4 : 0);
}

int ButtonCode(unsigned int uMsg)
{
    switch (uMsg)
    {
    case WM_LBUTTONDOWN:
        return 1;
    case WM_RBUTTONDOWN:
        return 2;
    case WM_LBUTTONDBLCLK:
        return 0x100;
    default:
        return 0x101;
    }
}

bool RunMouseHotKey(int nButton, int nModifiers, int x, int y)
{
    return g_pfnRunMouseHotKey && g_pfnRunMouseHotKey(nButton, nModifiers, x, y);
}

void ProcessMouse(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (g_pCoreShell)
        g_pCoreShell->ProcessMouse(uMsg, static_cast<unsigned>(wParam), static_cast<int>(lParam));
}

// The cursor slot for an object kind of the core, -1 to leave the cursor as it is.
int ObjectCursor(int nKind)
{
    switch (nKind)
    {
    case 0:
    case 2:
        return GSC_TALK;
    case 3:
    case 4:
        return GSC_PICK_UP;
    case 10:
        return GSC_USE;
    default:
        return -1;
    }
}

// Needs the core to be present and a buffer of at least sizeof info.szName bytes, since the whole
// field is copied before its last byte is set to zero.
void OwnRoleName(char* pszName)
{
    KUiNpcBaseInfo info = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
    std::memcpy(pszName, info.szName, sizeof info.szName);
    pszName[sizeof info.szName - 1] = 0;
}

// The team id (-1 outside a team) and its capacity.
KUiTeamSummary OwnTeam()
{
    KUiTeamSummary team = {};
    if (!g_pCoreShell->TeamOperation(TMO_SUMMARY, &team, 0))
        team.nTeamId = -1;
    return team;
}

bool IsOnMap(int nMapId, const int* pMaps, size_t nCount)
{
    for (size_t n = 0; n < nCount; ++n)
        if (pMaps[n] == nMapId)
            return true;
    return false;
}

intptr_t Ref(const KUiNpcRef* pTarget)
{
    return reinterpret_cast<intptr_t>(pTarget);
}
}

KUiGameSpace::~KUiGameSpace() = default;

int KUiGameSpace::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The cast to short keeps coordinates left of or above the window negative: a low word of
    // 0xFFFB is -5, not 65531.
    const int x = static_cast<short>(lParam & 0xFFFF);
    const int y = static_cast<short>((lParam >> 16) & 0xFFFF);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
        OnMouseMove(wParam, x, y);
        break;
    case WM_LBUTTONDOWN:
        // This and the stop below come before the hot key is tried, so a left press has both
        // effects even when a hot key then uses it up.
        if (g_UiMiniMapHooks.pfnCancelFlagMode)
            g_UiMiniMapHooks.pfnCancelFlagMode();
        if (g_pCoreShell)
            g_pCoreShell->SceneOperation(SOP_STOP_AUTO_MOVE, nullptr, 0);
        OnButton(uMsg, wParam, lParam);
        break;
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        OnButton(uMsg, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
    {
        // The high word is signed: 120 is one step, -240 is -2, and 60 gives 0, which turns
        // nothing. Only the sign counts afterwards, so a fast spin still makes a single TurnTo
        // call per message.
        const int nSteps = static_cast<short>((wParam >> 16) & 0xFFFF) / kWheelStep;
        if (g_pCoreShell && nSteps)
            g_pCoreShell->TurnTo(nSteps > 0 ? 0 : 1);
        ProcessMouse(uMsg, wParam, lParam);
        break;
    }
    case UIMSG_MENU_SELECT:
        if (wParam == reinterpret_cast<std::uintptr_t>(this))
            OnMenuSelect(lParam);
        else
            ProcessMouse(uMsg, wParam, lParam);
        break;
    default:
        ProcessMouse(uMsg, wParam, lParam);
        break;
    }
    return 0;
}

void KUiGameSpace::PaintWindow()
{
    if (g_pCoreShell)
        g_pCoreShell->PaintScene();
}

void KUiGameSpace::OnMouseMove(std::uintptr_t wParam, int x, int y)
{
    // With both buttons down, left wins. Each move while it is held sends a new destination, so
    // dragging keeps steering.
    if (wParam & MK_LBUTTON)
    {
        if (g_pCoreShell)
            g_pCoreShell->MoveToPoint(x, y, 0);
    }
    else if (wParam & MK_RBUTTON)
    {
        RunMouseHotKey(0, 2, x, y);
    }
    if (g_pCoreShell)
        UpdateCursor(x, y);
}

// Callers must have checked the core. A character under the pointer is tried before an object, and
// with neither the cursor goes back to normal. A slot of -1 leaves the cursor alone, which happens
// over a stall unless Ctrl is held.
void KUiGameSpace::UpdateCursor(int x, int y)
{
    KUiNpcRef npc = {};
    int nKind = 0;
    int nSlot = GSC_NORMAL;
    if (g_pCoreShell->FindSelectNpc(x, y, kAllRelations, true, &npc, &nKind, false))
    {
        if (g_pCoreShell->GetNpcStallState(npc.nNpcIndex, 0))
            nSlot = KeyHeld(VK_CONTROL) ? GSC_STALL : -1;
        else if (nKind == kNpcKindDialog)
            nSlot = GSC_TALK;
        else if (g_pCoreShell->GetNpcRelation(npc.nNpcIndex) == kRelationEnemy)
            nSlot = GSC_ATTACK;
    }
    else
    {
        int nObject = 0, nObjectKind = 0;
        if (g_pCoreShell->FindSelectObject(x, y, true, &nObject, &nObjectKind))
            nSlot = ObjectCursor(nObjectKind);
    }
    if (nSlot >= 0)
        g_SwitchCursor(nSlot);
}

void KUiGameSpace::OnButton(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = static_cast<short>(lParam & 0xFFFF);
    const int y = static_cast<short>((lParam >> 16) & 0xFFFF);
    if (RunMouseHotKey(ButtonCode(uMsg), MouseModifiers(wParam), x, y))
        return;
    ProcessMouse(uMsg, wParam, lParam);
}

void KUiGameSpace::OnMenuSelect(std::intptr_t lParam)
{
    // The high word is the menu kind and the low word the item id: 0x00010003 is kind 1, item 3.
    // The id is read as signed, so 0xFFFF becomes -1 and ends here without an action.
    const int nKind = static_cast<int>((lParam >> 16) & 0xFFFF);
    const int nId = static_cast<short>(lParam & 0xFFFF);
    if (nId < 0)
        return;
    if (nKind == GSM_PLAYER)
        DoPlayerAction(&m_MenuTarget, nId);
    else if (nKind == GSM_EMOTE)
        SayEmote(m_MenuTarget.szName, nullptr, nId);
    else
        ProcessMouse(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(this), lParam);
}

// Opens nothing for a nameless target, for the player's own name in whatever case, or while the
// stall check reports a stall.
void KUiGameSpace::ShowPlayerMenu(const KUiNpcRef* pTarget, int x, int y)
{
    if (!pTarget || !pTarget->szName[0] || !g_pCoreShell)
        return;
    char szOwnName[32];
    OwnRoleName(szOwnName);
    if (_stricmp(pTarget->szName, szOwnName) == 0 || g_pCoreShell->GetNpcStallState(0, 0))
        return;
    KUiNpcRef target = *pTarget;
    const int c = g_pCoreShell->TongOperation(TOP_IN_TONG, &target, 0);
    const int d = g_pCoreShell->TongOperation(TOP_RANK, &target, 0);
    const int e = g_pCoreShell->TongOperation(TOP_IN_TONG, nullptr, 0);
    KUiPlayerBaseInfo own = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &own, 0);
    const KUiTeamSummary team = OwnTeam();

    const bool bInView = target.nNpcIndex != -1;
    const bool bListed = g_IsBlackListed(target.szName);
    const bool bFriend = g_UiChatHooks.pfnIsFriend && g_UiChatHooks.pfnIsFriend(target.szName);
    // One condition per action number. For a blacklisted friend with nNpcIndex -1 and uNpcId 0,
    // every row but the first comes out false, which leaves a single item. The first row is
    // unconditional, so the menu is never empty.
    const bool bShown[PA_COUNT] = {
        true,
        !bFriend,
        bInView && target.nSpecialState == kKindReadyToTrade && own.nFightMode == 0,
        bInView && target.nSpecialState == kKindTeamAdvert && (team.nTeamId == -1 || team.nTeamId != target.nTeamId),
        team.nMemberLimit > 0 && !(target.uNpcId == 0 && bListed),
        bInView,
        target.uNpcId != 0 || !bListed,
        !bListed,
        bInView && c != 0,
        bInView && c != 0 && e == 0 && d != 0,
        bInView && c == 0 && e != 0 && target.nCurCamp > 0 && d != 0,
        target.uNpcId != 0 && own.nFightMode == 1 && own.btCurCamp > 0 && target.nCurCamp > 0,
    };
    // Room is made for every action; nNumItem later gives the rows really filled. PMF_OWNS_DATA
    // leaves the block to the popup menu, so it must not be freed here once the menu is shown.
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(PA_COUNT)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, PA_COUNT);
    pMenu->uFlags = static_cast<std::uint16_t>((pMenu->uFlags & ~PMF_BORDER) | PMF_OWNS_DATA);
    int nItems = 0;
    for (int nEntry = 0; nEntry < PA_COUNT; ++nEntry)
    {
        if (!bShown[nEntry])
            continue;
        KPopupMenuItem& item = pMenu->Items[nItems++];
        std::strncpy(item.szText, kMenuLabels[nEntry].c_str(), sizeof item.szText - 1);
        item.nTextLen = static_cast<int>(std::strlen(item.szText));
        // The id is the action number, not the row: with actions 1 to 3 hidden, the second row
        // carries id 4.
        item.uItemId = static_cast<unsigned>(nEntry);
    }
    pMenu->nNumItem = static_cast<std::int16_t>(nItems);
    pMenu->nX = pMenu->nReqX = static_cast<std::int16_t>(x);
    pMenu->nY = pMenu->nReqY = static_cast<std::int16_t>(y);
    // Must be set before the menu is shown, since OnMenuSelect knows the person only from here and
    // the caller's record may be gone by then.
    m_MenuTarget = target;
    g_ShowPopupMenu(pMenu, this, GSM_PLAYER, 0);
}

void KUiGameSpace::DoPlayerAction(const KUiNpcRef* pTarget, int nAction)
{
    if (!pTarget || !pTarget->szName[0] || !g_pCoreShell)
        return;
    KUiNpcRef target = *pTarget;
    KUiPlayerBaseInfo own = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &own, 0);
    const bool bInView = target.nNpcIndex != -1;
    const bool bNamed = target.uNpcId != 0 || target.szName[0];
    switch (nAction)
    {
    case PA_MAKE_FRIEND:
        g_pCoreShell->OperationRequest(COP_FRIEND_REQUEST, reinterpret_cast<intptr_t>(target.szName), 0, 0);
        break;
    case PA_TRADE:
        if (target.nSpecialState == kKindReadyToTrade && bInView)
            g_pCoreShell->ApplyTradeInvite(&target, 0);
        break;
    case PA_JOIN_TEAM:
        if (bInView && target.nSpecialState == kKindTeamAdvert)
            g_pCoreShell->ApplyJoinTeam(&target);
        break;
    case PA_INVITE_TEAM:
        if (bNamed)
        {
            // An invitation needs a team behind it: outside one (-1) a team is created first,
            // inside one it is opened first. The invitation follows at once, without a look at
            // either result.
            if (OwnTeam().nTeamId == -1)
                g_pCoreShell->TeamOperation(TMO_CREATE, nullptr, 0);
            else
                g_pCoreShell->TeamOperation(TMO_OPEN, nullptr, 1);
            g_pCoreShell->TeamOperation(TMO_INVITE, &target, 0);
        }
        break;
    case PA_FOLLOW:
        // The map is tested before the view, so on a barred map the player gets the message even
        // if the target is out of sight.
        if (IsOnMap(own.nMapId, kNoFollowMaps, sizeof kNoFollowMaps / sizeof kNoFollowMaps[0]))
            g_pCoreShell->OperationRequest(COP_NOT_HERE_MESSAGE, 0, 0, 0);
        else if (bInView)
            g_pCoreShell->OperationRequest(COP_TARGET_PLAYER, Ref(&target), 0, 0);
        break;
    case PA_VIEW_EQUIPMENT:
        if (own.nMapId == kNoViewMap)
            g_pCoreShell->OperationRequest(COP_NOT_HERE_MESSAGE, 0, 0, 0);
        else if (bNamed)
            g_pCoreShell->OperationRequest(COP_VIEW_EQUIPMENT, Ref(&target), 0, 0);
        break;
    case PA_BLACK_LIST:
        g_AddBlackList(target.szName, "");
        break;
    case PA_ASK_JOIN_TONG:
    {
        KUiTongOperation request = {};
        request.nCommand = TMC_JOIN_BY_NAME;
        request.nValue[0] = target.nNpcIndex;
        std::memcpy(request.szText, target.szName, sizeof request.szText);
        request.szText[sizeof request.szText - 1] = 0;
        g_pCoreShell->TongOperation(TOP_MEMBER, &request, reinterpret_cast<intptr_t>(target.szName));
        break;
    }
    case PA_INVITE_TONG:
        if (bInView)
            g_pCoreShell->ApplyTongInvite(&target);
        break;
    case PA_REVENGE:
        if (target.uNpcId != 0)
            g_pCoreShell->OperationRequest(COP_DECLARE_ENMITY, Ref(&target), 0, 0);
        break;
    case PA_PRIVATE_CHAT:
        if (g_UiScriptHooks.pfnSetWhisperTarget)
            g_UiScriptHooks.pfnSetWhisperTarget(0, target.szName, 1);
        break;
    case PA_VIEW_TONG:
        if (g_pCoreShell->TongOperation(TOP_IN_TONG, &target, 0) && g_pfnUiViewTong)
            g_pfnUiViewTong(&target);
        break;
    default:
        break;
    }
}

void KUiGameSpace::ShowEmoteMenu(const char* pszName, int x, int y)
{
    if (!pszName || !pszName[0] || !g_pCoreShell)
        return;
    char szOwnName[32];
    OwnRoleName(szOwnName);
    if (_stricmp(pszName, szOwnName) == 0)
        return;
    const int nCount = g_UiChatPhrase.GetMenuCount(1);
    if (nCount <= 0)
        return;
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nCount);
    pMenu->uFlags = static_cast<std::uint16_t>(pMenu->uFlags | PMF_OWNS_DATA);
    for (int n = 0; n < nCount; ++n)
    {
        // Menu entries come first in the shared index space, so the row number is also the index
        // SayEmote passes to GetEmoteText.
        KPopupMenuItem& item = pMenu->Items[n];
        item.nTextLen = g_UiChatPhrase.GetMenuEntryName(n, item.szText, sizeof item.szText);
        item.uItemId = static_cast<unsigned>(n);
    }
    pMenu->nNumItem = static_cast<std::int16_t>(nCount);
    pMenu->nX = pMenu->nReqX = static_cast<std::int16_t>(x);
    pMenu->nY = pMenu->nReqY = static_cast<std::int16_t>(y);
    m_MenuTarget = KUiNpcRef{};
    std::snprintf(m_MenuTarget.szName, sizeof m_MenuTarget.szName, "%s", pszName);
    // A cleared record would hold index 0, which the bInView tests take as in view; -1 marks a
    // person known by name only.
    m_MenuTarget.nNpcIndex = -1;
    g_ShowPopupMenu(pMenu, this, GSM_EMOTE, 0);
}

// An empty target is allowed and selects the text for oneself; null is not. The channel merely
// decides between public and private: a public one sends to the first channel of kind 5, whatever
// its own kind, and a whisper one sends to the target.
void KUiGameSpace::SayEmote(const char* pszTarget, const char* pszChannel, int nEmote)
{
    const KUiScriptHooks& hooks = g_UiScriptHooks;
    if (!g_pCoreShell || !pszTarget || !hooks.pfnGetChannelCount || !hooks.pfnGetChannelId || !hooks.pfnIsChannelKind)
        return;
    int nChannel = pszChannel && hooks.pfnGetChannelIndexByName ? hooks.pfnGetChannelIndexByName(pszChannel) : -1;
    if (nChannel < 0)
        nChannel = hooks.pfnGetCurrentChannel ? hooks.pfnGetCurrentChannel() : -1;
    if (nChannel < 0)
        return;
    const int nCount = hooks.pfnGetChannelCount();
    int nNearby = -1;
    for (int n = 0; n < nCount && nNearby < 0; ++n)
        if (hooks.pfnIsChannelKind(n, 5))
            nNearby = n;
    // Needed for whispers too, because the filter is given this id in either case.
    const int nNearbyId = nNearby < 0 ? -1 : hooks.pfnGetChannelId(nNearby);
    if (nNearbyId == -1)
        return;
    char szOwnName[32];
    OwnRoleName(szOwnName);
    char szText[KUiChatPhrase::EXPAND_BUFFER];
    int nLength = g_UiChatPhrase.GetEmoteText(nEmote, szText, sizeof szText, pszTarget[0] ? 0 : 1);
    // The filter and the converter run before the names go in, so they see $N and $n as marks and
    // not the coloured name blocks.
    if (hooks.pfnFilterOutgoingChat && !hooks.pfnFilterOutgoingChat(szText, nLength, pszTarget, nNearbyId))
        return;
    if (hooks.pfnConvertEmoteText)
    {
        char szConverted[KUiChatPhrase::EXPAND_BUFFER];
        nLength = hooks.pfnConvertEmoteText(szConverted, sizeof szConverted, szText, nLength);
        std::memcpy(szText, szConverted, sizeof szText);
    }
    nLength = g_UiChatPhrase.ExpandNames(szText, nLength, sizeof szText, szOwnName, pszTarget);
    // Indexes from nCount on stand for whispers: with 6 channels, index 2 sends to the nearby
    // channel and 7 to the target. A whisper with an empty target sends nothing.
    if (nChannel < nCount)
    {
        if (hooks.pfnSendChannelMessage)
            hooks.pfnSendChannelMessage(nNearbyId, szText, nLength);
    }
    else if (pszTarget[0] && hooks.pfnSendPrivateMessage)
    {
        hooks.pfnSendPrivateMessage(pszTarget, szText, nLength);
        const int nWhisper = hooks.pfnAddWhisperChannel ? hooks.pfnAddWhisperChannel(pszTarget) : -1;
        if (nWhisper >= 0 && hooks.pfnSelectChannel)
            hooks.pfnSelectChannel(nWhisper);
    }
}
