/*
 * Takes the client's chat, friend and core events and passes them to the shell. Channel and
 * private messages are checked for length, state and black-listed senders before they reach
 * g_UiChatHooks. Friend events look up a unit, change it through g_UiScriptHooks and, in part,
 * raise a system message; that message goes through OnCoreNotify, the same dispatch the core's own
 * notifications take. Hooks are tested for null before use, so a missing one skips its step.
 */
#include "KClientCallback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "BlackList.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "Tcvn3Text.h"
#include "UiChatHooks.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"
#include "iCoreShell.h"

namespace
{
const int kListEntryChannel = -4;
const unsigned char kFriendCategory = 4;
const unsigned char kFriendAddedPriority = 2;
const unsigned char kFriendInvitePriority = 3;

// RaiseSystemMessage uses these friend and enemy texts as formats with the name as the one
// argument, so each must keep exactly one %s.
constexpr KTcvn3Text kFriendInvite(u8"[%s] xin phép gia nhập bằng hữu");
constexpr KTcvn3Text kFriendAdded(u8"Thêm [%s] vào danh sách bằng hữu thành công");
constexpr KTcvn3Text kFriendRefused(u8"[%s] từ chối yêu cầu kết bạn");
constexpr KTcvn3Text kFriendFailed(u8"Thêm [%s] vào danh sách bằng hữu thất bại");
constexpr KTcvn3Text kFriendRemoved(u8"[%s] cùng Bạn hủy bỏ quan hệ");
constexpr KTcvn3Text kFriendOffline(u8"Hảo hữu [%s] rời mạng rồi!");
constexpr KTcvn3Text kFriendOnline(u8"Hảo hữu [%s] lên mạng rồi!");
constexpr KTcvn3Text kEnemyOffline(u8"Cừu nhân [%s] rời mạng rồi!");
constexpr KTcvn3Text kEnemyOnline(u8"Cừu nhân [%s] lên mạng rồi!");
// By unit (friends, enemies) and state (offline, online).
const char* const kStateTexts[2][2] = {
    {kFriendOffline.c_str(), kFriendOnline.c_str()},
    {kEnemyOffline.c_str(), kEnemyOnline.c_str()},
};
constexpr KTcvn3Text kChannelClosed(u8"Xin thứ lỗi! Tần số này vẫn chưa mở, không thể chuyển tin tức!");
constexpr KTcvn3Text kNotDelivered(u8"Xin thông cảm, '%s' không ở trong Elmsworn, tin tức không thể gửi đến!");

const int kBattleScoreChannel = -3;
const int kBattleStatusChannel = -2;
const int kGameMasterChannel = -1;
const int kNearbyKind = 5;
const int kGameMasterKind = 6;
const int kPlayerNpcKind = 1;
const int kBubbleMax = 511;

void ShowChatSystemLine(const char* pszText)
{
    if (g_UiChatHooks.pfnShowSystemMessage)
        g_UiChatHooks.pfnShowSystemMessage(pszText, static_cast<int>(std::strlen(pszText)));
}

// Gives a channel's index, not its id, or -1 when none fits or a hook is missing. With the ids 7,
// 12, -1 and only index 1 of the kind, it returns 1.
int FirstChannelOfKind(int nKind)
{
    if (!g_UiChatHooks.pfnIsChannelKind || !g_UiChatHooks.pfnGetChannelId)
        return -1;
    // Joined channels never have the id -1, so the first -1 is past the last channel.
    for (int i = 0; g_UiChatHooks.pfnGetChannelId(i) != -1; ++i)
        if (g_UiChatHooks.pfnIsChannelKind(i, nKind))
            return i;
    return -1;
}

// The nearby chat over the speaker's head; an item link's name in angle brackets becomes a blank.
void ShowChatBubble(const char* pszSender, const char* pszText, int nLength, const char* pItemData)
{
    KUiNpcRef speaker = {};
    int nKind = 0;
    if (!g_pCoreShell || !pszSender || !g_pCoreShell->FindNpcByName(pszSender, &speaker, &nKind) ||
        nKind != kPlayerNpcKind)
        return;
    std::string bubble(pszText, static_cast<size_t>(nLength));
    int nItem = 0;
    if (pItemData)
    {
        KUiItemLinkData link = {};
        // Reads sizeof szLink - 1 bytes whatever the link's length, so pItemData must provide that
        // many; the last byte stays zero from the initialisation.
        std::memcpy(link.szLink, pItemData, sizeof link.szLink - 1);
        nItem = g_pCoreShell->GetGameData(GDC_LINK_ITEM, reinterpret_cast<void*>(1),
                                          reinterpret_cast<intptr_t>(link.szLink), 0);
    }
    if (nItem)
    {
        char szName[GDC_ITEM_NAME_SIZE + 1] = "";
        g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, nItem, 0);
        szName[GDC_ITEM_NAME_SIZE] = 0;
        // The cut to 80 counts the opening bracket: a name of 90 bytes gives "<", its first 79
        // bytes and ">", 81 in all.
        const std::string tag = ("<" + std::string(szName)).substr(0, 80) + ">";
        // An empty name is not searched for, or "<>" would be replaced. Each turn shortens the
        // text, so the loop ends: "buy <Sword> now" becomes "buy", three blanks and "now".
        for (size_t at; szName[0] && (at = bubble.find(tag)) != std::string::npos;)
            bubble.replace(at, tag.size(), " ");
        bubble.resize(std::min(bubble.size(), static_cast<size_t>(kBubbleMax)));
        // Stands after the name has been read and before the return below, so that it runs for
        // each item number got above.
        g_pCoreShell->GetGameData(GDC_LINK_ITEM, nullptr, nItem, 0);
        if (bubble.empty())
            return;
    }
    g_pCoreShell->SetNpcChatBubble(&speaker, bubble.c_str(), static_cast<int>(bubble.size()));
}
}

KClientCallback g_ClientCallback;

void KClientCallback::OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2)
{
    g_DispatchCoreNotify(uId, p1, p2);
}

void KClientCallback::RaiseSystemMessage(const char* pszFormat, const char* pszName, bool bFriendRecord,
                                         unsigned char btKind, unsigned char btPriority)
{
    // Zeroed, so a message without a friend record keeps category, kind, priority and data length
    // 0. Both records are locals: whoever receives the pointers must copy what it wants to keep.
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof message.szText, pszFormat, pszName);
    KUiNpcRef friendRecord = {};
    if (bFriendRecord)
    {
        std::strncpy(friendRecord.szName, pszName, sizeof friendRecord.szName - 1);
        friendRecord.uNpcId = 0;
        friendRecord.nNpcIndex = -1;
        message.btCategory = kFriendCategory;
        message.btKind = btKind;
        message.btPriority = btPriority;
        message.btDataLen = sizeof friendRecord;
    }
    OnCoreNotify(CORENOTIFY_SYSTEM_MESSAGE, reinterpret_cast<intptr_t>(&message),
                 bFriendRecord ? reinterpret_cast<intptr_t>(&friendRecord) : 0);
}

void KClientCallback::OnChannelMessage(int nChannelId, const char* pszSender, const char* pszText,
                                       unsigned short uLen, const char* pItemData, unsigned char btParam,
                                       unsigned char bChannelOpen)
{
    if (uLen >= CHAT_TEXT_LIMIT || !pszText)
        return;
    if (!bChannelOpen)
    {
        ShowChatSystemLine(kChannelClosed.c_str());
        return;
    }
    const KUiChatHooks& chat = g_UiChatHooks;
    int nIndex = -1;
    switch (nChannelId)
    {
    // Leaves the switch with nIndex still -1, so the text also goes to the message hook under the
    // id -4, but gets no chat bubble.
    case kListEntryChannel:
        if (g_pCoreShell)
            g_pCoreShell->SceneOperation(SOP_LIST_ENTRY, const_cast<char*>(pszText), 0);
        break;
    case kBattleScoreChannel:
        // A hook that returns true has taken the line; otherwise it is added like other channel
        // text. The status channel below works the same way.
        if (g_pfnUiBattleScoreLine && g_pfnUiBattleScoreLine(pszText, uLen))
            return;
        break;
    case kBattleStatusChannel:
        if (g_pfnUiBattleStatusLine && g_pfnUiBattleStatusLine(pszText, uLen))
            return;
        break;
    case kGameMasterChannel:
        nIndex = FirstChannelOfKind(kGameMasterKind);
        // The fixed id -1 is replaced by the id of the first joined channel of kind 6; without one
        // the message is dropped.
        if (nIndex < 0 || !chat.pfnGetChannelId || (nChannelId = chat.pfnGetChannelId(nIndex)) == -1)
            return;
        break;
    default:
        nIndex = chat.pfnGetChannelIndex ? chat.pfnGetChannelIndex(nChannelId) : -1;
        // Only this branch checks the black list; the four fixed ids above are not filtered by
        // sender.
        if (nIndex < 0 || g_IsBlackListed(pszSender))
            return;
        break;
    }
    if (chat.pfnAddChannelMessage)
        chat.pfnAddChannelMessage(nChannelId, pszSender, pszText, uLen, pItemData, btParam);
    if (nIndex >= 0 && chat.pfnIsChannelOpen && chat.pfnIsChannelOpen(nIndex) && chat.pfnIsChannelKind &&
        chat.pfnIsChannelKind(nIndex, kNearbyKind))
        ShowChatBubble(pszSender, pszText, uLen, pItemData);
}

void KClientCallback::OnPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText,
                                       unsigned short uLen, const char* pItemData, unsigned char bDelivered)
{
    if (uLen >= CHAT_TEXT_LIMIT || !pszText)
        return;
    // This comes before the black list, so the notice about the receiver appears whoever the
    // sender is. A long line is cut to 159 bytes.
    if (!bDelivered)
    {
        char szLine[160];
        std::snprintf(szLine, sizeof szLine, kNotDelivered.c_str(), pszReceiver ? pszReceiver : "");
        ShowChatSystemLine(szLine);
        return;
    }
    if (g_IsBlackListed(pszSender))
        return;
    if (g_UiChatHooks.pfnShowPrivateMessage)
        g_UiChatHooks.pfnShowPrivateMessage(pszSender, pszReceiver, pszText, uLen, pItemData);
}

void KClientCallback::OnPrivateChannel(const char* pszName, int nChannelId, int nValue)
{
    if (g_UiChatHooks.pfnAddJoinedChannel)
        g_UiChatHooks.pfnAddJoinedChannel(pszName, nChannelId, nValue);
}

void KClientCallback::OnFriendInvite(const char* pszName)
{
    if (pszName && pszName[0])
        RaiseSystemMessage(kFriendInvite.c_str(), pszName, true, SMK_FRIEND_REQUEST, kFriendInvitePriority);
}

void KClientCallback::OnFriendAddResult(const char* pszName, unsigned char btResult)
{
    if (!pszName || !pszName[0])
        return;
    switch (btResult)
    {
    case 0:
        RaiseSystemMessage(kFriendAdded.c_str(), pszName, true, SMK_WHISPER_OFFER, kFriendAddedPriority);
        // Puts the name in unit 0 with state 1; bAnew removes it first even if unit 0 already
        // holds it, so that it is added afresh.
        PutFriendMember(0, pszName, "", 1, true);
        break;
    case 1:
        RaiseSystemMessage(kFriendRefused.c_str(), pszName);
        break;
    case 2:
        RaiseSystemMessage(kFriendFailed.c_str(), pszName);
        break;
    default:
        break;
    }
}

void KClientCallback::OnFriendRemoved(const char* pszName)
{
    if (!pszName || !pszName[0])
        return;
    RaiseSystemMessage(kFriendRemoved.c_str(), pszName);
    const int nUnit = g_UiChatHooks.pfnFindServerUnitByMember ? g_UiChatHooks.pfnFindServerUnitByMember(pszName) : -1;
    if (nUnit >= 0 && g_UiScriptHooks.pfnDeleteUnitMember)
        g_UiScriptHooks.pfnDeleteUnitMember(nUnit, pszName, 1);
}

void KClientCallback::OnFriendOnlineState(const char* pszName, unsigned char btState)
{
    if (!pszName || !pszName[0] || !g_UiChatHooks.pfnFindServerUnitByMember || !g_UiChatHooks.pfnGetUnitMemberStatus ||
        !g_UiScriptHooks.pfnSetUnitMemberStatus)
        return;
    const int nUnit = g_UiChatHooks.pfnFindServerUnitByMember(pszName);
    if (nUnit < 0)
        return;
    // Read before the new state is stored, or the comparison below could miss the change. Unit 1
    // going from 0 to 1 raises kEnemyOnline, and a repeated 1 raises nothing.
    const int nOld = g_UiChatHooks.pfnGetUnitMemberStatus(nUnit, pszName);
    g_UiScriptHooks.pfnSetUnitMemberStatus(nUnit, pszName, btState);
    // The bounds keep the index inside the 2 by 2 table; states of other units are stored but not
    // announced.
    if (nOld != btState && nUnit < 2 && btState < 2)
        RaiseSystemMessage(kStateTexts[nUnit][btState], pszName);
}

void KClientCallback::OnFriendEntry(const char* pszName, const char* pszGroup, const char* pszNote, int nState)
{
    if (!pszName || !pszName[0] || !pszGroup)
        return;
    // An empty group means unit 0, the friends; a group that is not found, or a missing hook,
    // gives -1 and drops the entry. pszGroup names the unit here, and the note is what goes on as
    // PutFriendMember's pszGroup.
    const int nUnit = !pszGroup[0] ? 0 : g_UiScriptHooks.pfnFindUnit ? g_UiScriptHooks.pfnFindUnit(pszGroup) : -1;
    if (nUnit >= 0)
        PutFriendMember(nUnit, pszName, pszNote ? pszNote : "", nState, false);
}

void KClientCallback::OnGroupMember(const char* pszGroup, const char* pszName)
{
    // Unlike in OnFriendEntry, an empty group is refused here and not taken as unit 0.
    if (!pszName || !pszName[0] || !pszGroup || !pszGroup[0] || !g_UiScriptHooks.pfnFindUnit)
        return;
    const int nUnit = g_UiScriptHooks.pfnFindUnit(pszGroup);
    if (nUnit >= 0)
        PutFriendMember(nUnit, pszName, "", 1, false);
}

void KClientCallback::PutFriendMember(int nUnit, const char* pszName, const char* pszGroup, int nState, bool bAnew)
{
    // A name belongs to one of the server's units: it leaves the other one (or, anew, any)
    // unannounced.
    const int nHolder = g_UiChatHooks.pfnFindServerUnitByMember ? g_UiChatHooks.pfnFindServerUnitByMember(pszName) : -1;
    // The old holder loses the name before the add, so that it does not stand in two units. With
    // the name in unit 0, a put to unit 1 deletes it from 0; a put to unit 0 deletes it only with
    // bAnew.
    if (nHolder >= 0 && (bAnew || nHolder != nUnit) && g_UiScriptHooks.pfnDeleteUnitMember)
        g_UiScriptHooks.pfnDeleteUnitMember(nHolder, pszName, 0);
    if (g_UiScriptHooks.pfnAddUnitMember)
        g_UiScriptHooks.pfnAddUnitMember(nUnit, pszName, pszGroup);
    if (g_UiScriptHooks.pfnSetUnitMemberStatus)
        g_UiScriptHooks.pfnSetUnitMemberStatus(nUnit, pszName, nState);
}
