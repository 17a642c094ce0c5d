#include "KClientCallback.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "Tcvn3Text.h"
#include "iCoreShell.h"

namespace
{
const int kListEntryChannel = -4;
const unsigned char kFriendCategory = 4;
const unsigned char kFriendAddedPriority = 2;
const unsigned char kFriendInvitePriority = 3;

constexpr KTcvn3Text kFriendInvite(u8"[%s] xin phép gia nhập bằng hữu");
constexpr KTcvn3Text kFriendAdded(u8"Thêm [%s] vào danh sách bằng hữu thành công");
constexpr KTcvn3Text kFriendRefused(u8"[%s] từ chối yêu cầu kết bạn");
constexpr KTcvn3Text kFriendFailed(u8"Thêm [%s] vào danh sách bằng hữu thất bại");
constexpr KTcvn3Text kFriendRemoved(u8"[%s] cùng Bạn hủy bỏ quan hệ");
}

KClientCallback g_ClientCallback;

void KClientCallback::OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2)
{
    g_DispatchCoreNotify(uId, p1, p2);
}

void KClientCallback::RaiseSystemMessage(const char* pszFormat, const char* pszName, bool bFriendRecord,
                                         unsigned char btKind, unsigned char btPriority)
{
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

void KClientCallback::OnChannelMessage(int nChannelId, const char*, const char* pszText, unsigned short uLen,
                                       const char*, unsigned char, unsigned char bChannelOpen)
{
    if (uLen >= CHAT_TEXT_LIMIT || !pszText || !bChannelOpen)
        return;
    // A list entry "index;name" for the core; the chat centre shows the rest.
    if (nChannelId == kListEntryChannel && g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_LIST_ENTRY, const_cast<char*>(pszText), 0);
}

void KClientCallback::OnPrivateMessage(const char*, const char*, const char*, unsigned short, const char*,
                                       unsigned char)
{
    // Private messages are shown by the chat centre alone.
}

void KClientCallback::OnPrivateChannel(const char*, int, int)
{
    // The chat centre keeps the joined channels.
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
    if (pszName && pszName[0])
        RaiseSystemMessage(kFriendRemoved.c_str(), pszName);
}

void KClientCallback::OnFriendOnlineState(const char*, unsigned char)
{
    // Only a member of a friend-list unit has an online state to tell.
}

void KClientCallback::OnFriendEntry(const char*, const char*, const char*, int)
{
    // The entries go into the friend list's units.
}

void KClientCallback::OnGroupMember(const char*, const char*)
{
    // As OnFriendEntry.
}
