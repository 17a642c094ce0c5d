/*
 * Turns each client callback into one log entry that outlives the caller's data: a slot number
 * from 0 to 9 tells the methods apart, n takes the integers and s the copied texts and bytes. For
 * a notification, CopyOf finds the row of its id in kShapes and Copy turns each parameter into
 * bytes by that row. A second step then handles the ids whose sizes a row cannot express.
 * Notices() reads the notifications back from slot 0.
 */
#include "RecordingClientCallback.h"

#include <windows.h>

#include <cstring>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "KUiSystemMessage.h"
#include "ShopRecords.h"
#include "TeamRecords.h"
#include "TongRecords.h"
#include "GameDataRecords.h"

namespace tq
{
namespace
{
// What a notification parameter points at.
enum class Points
{
    Nothing,      // an integer
    Record,       // one record of `size` bytes
    Text,         // a zero-terminated text
    // For the three kinds with a count from p1 or p2, the table uses the other parameter as the
    // pointer: in a rank list p2 points at the records and p1 says how many there are.
    PerP1,        // p1 records of `size` bytes
    PerP2,        // p2 records
    PerP2Low16,   // (p2 & 0xFFFF) records
    Fixed10,      // ten records
};

struct Param
{
    Points points;
    // The size of one record, not of the whole array; it is 0 for integers and texts, where Copy
    // does not use it.
    size_t size;
};

// One row of the table. The two parameters are described separately, since one may be a pointer
// while the other is a count or a plain integer.
struct NoticeShape
{
    unsigned id;
    Param p1;
    Param p2;
};

const Param kInt = {Points::Nothing, 0};
const Param kText = {Points::Text, 0};
// Takes the size from the record type, so a row follows the type when its layout changes.
template <typename T>
constexpr Param Rec(Points points = Points::Record)
{
    return {points, sizeof(T)};
}

// Producers' records per notification; ids not listed carry integers only. Notifications 22, 31,
// 46 and 77 have variable parts, handled in CopyOf.
const NoticeShape kShapes[] = {
    {CORENOTIFY_MOUSE_ITEM, Rec<KUiItemLocation>(), kInt},
    {CORENOTIFY_SHORTCUT, Rec<KUiGenreId>(), kInt},
    {CORENOTIFY_CONTAINER_ITEM, Rec<KUiItemLocation>(), kInt},
    {CORENOTIFY_SKILL, Rec<KUiSkillData>(), kInt},
    {CORENOTIFY_TEAM, Rec<KUiTeamSummary>(), kInt},
    {CORENOTIFY_TEAM_ADVERTS, Rec<KUiNpcRef>(Points::PerP2), kInt},
    {CORENOTIFY_TRADE_START, Rec<KUiNpcRef>(), kInt},
    {CORENOTIFY_TRADE_ITEM, Rec<KUiItemLocation>(), kInt},
    {CORENOTIFY_NPC_DIALOG, kInt, Rec<KUiNpcPicture>()},
    {CORENOTIFY_MESSAGE_QUEUE, Rec<KUiTextRecord>(Points::PerP2), kInt},
    {CORENOTIFY_MESSAGE_RECORDS, Rec<KUiTextRecord>(Points::PerP2Low16), kInt},
    {CORENOTIFY_SYSTEM_MESSAGE, Rec<KUiSystemMessage>(), kInt},
    {CORENOTIFY_NEWS, Rec<KUiNewsRecord>(), Rec<SYSTEMTIME>()},
    {CORENOTIFY_NEWS_TIMED, Rec<KUiNewsRecord>(), Rec<SYSTEMTIME>()},
    {CORENOTIFY_QUEST_TARGET, Rec<KUiTaskNoteData>(), kInt},
    {CORENOTIFY_TASK_NOTE, Rec<KUiTaskNoteData>(), kInt},
    {CORENOTIFY_VIEW_EQUIPMENT, Rec<KUiViewEquipment>(), kInt},
    {CORENOTIFY_RANK_LIST, kInt, Rec<KUiRankListEntry>(Points::PerP1)},
    {CORENOTIFY_RANK_DATA, kInt, Rec<KUiRankEntry>(Points::Fixed10)},
    {CORENOTIFY_TONG_INFO, Rec<KUiTongRank>(), Rec<KUiTongInfo>()},
    {CORENOTIFY_TONG_LIST, Rec<KUiTongListHead>(), kInt},
    {CORENOTIFY_TONG_RESULT, Rec<KUiTongResult>(), kInt},
    {CORENOTIFY_INPUT_STRING, kText, kInt},
    {CORENOTIFY_GIVE_BOX, kText, kText},
    {CORENOTIFY_PLAYER_SHOP, Rec<KUiNpcRef>(), kInt},
    {CORENOTIFY_SUPER_SHOP, Rec<KUiShopRecord>(), kInt},
    {CORENOTIFY_CHATROOM_INFO, Rec<KUiChatRoomInfo>(), kInt},
    {CORENOTIFY_CHATROOM_JOIN, Rec<KUiChatRoomMember>(), kInt},
    {CORENOTIFY_CHATROOM_MEMBER, Rec<KUiChatRoomMember>(), kInt},
    {CORENOTIFY_CHATROOM_CURRENT, kText, kInt},
    {CORENOTIFY_ITEM_LINK_MESSAGE, kText, kInt},
    {CORENOTIFY_SHOP_GOODS, Rec<KMarketGoods>(), kInt},
    {CORENOTIFY_VIEW_DIEMDANH, kText, kText},
    {CORENOTIFY_INFO_TEXT, kInt, kText},
    {CORENOTIFY_NOTICE, kText, kInt},
    {CORENOTIFY_VIEW_MOCNAP, kText, kText},
    {CORENOTIFY_VIEW_BXHTONGHOP, kText, kText},
    {CORENOTIFY_VIEW_MOCHOATDONG, kText, kText},
    {CORENOTIFY_VIEW_INFOHOATDONG, kText, kText},
    {CORENOTIFY_VIEW_UISKIN, kText, kText},
    {CORENOTIFY_VIEW_TONGSKILL, kText, kText},
    {CORENOTIFY_VIEW_KINHMACH, kText, kText},
    {CORENOTIFY_VIEW_DONGHANH, kText, kText},
    {CORENOTIFY_VIEW_LIFESKILL, kText, kText},
    {CORENOTIFY_VIEW_DATAU, kText, kText},
    {CORENOTIFY_VIEW_SHOWQR, kText, kText},
};

// Gives the bytes behind one parameter. The value is the parameter to copy; p1 and p2 come along
// as well because the length of an array may stand in the other one.
std::string Copy(const Param& param, intptr_t value, intptr_t p1, intptr_t p2)
{
    const void* data = reinterpret_cast<const void*>(value);
    // A null pointer gives an empty copy whatever the kind, so a count beside it is not used.
    if (!data)
        return "";
    switch (param.points)
    {
    case Points::Nothing:
        return "";
    case Points::Record:
        return BytesOf(data, param.size);
    case Points::Text:
        return TextOf(static_cast<const char*>(data));
    case Points::PerP1:
        // The product is unsigned, so a negative count would become a huge size; it is taken as 0
        // instead.
        return BytesOf(data, param.size * (p1 > 0 ? p1 : 0));
    case Points::PerP2:
        return BytesOf(data, param.size * (p2 > 0 ? p2 : 0));
    case Points::PerP2Low16:
        // The high bits of p2 are not part of the count: 0x00020003 gives three records.
        return BytesOf(data, param.size * (p2 & 0xFFFF));
    case Points::Fixed10:
        return BytesOf(data, param.size * 10);
    }
    return "";
}

// The copies of what p1 and p2 point at for one notification.
void CopyOf(unsigned id, intptr_t p1, intptr_t p2, std::string& rec1, std::string& rec2)
{
    // An id without a row leaves both strings as the caller passed them, which is empty.
    for (const NoticeShape& shape : kShapes)
    {
        if (shape.id == id)
        {
            rec1 = Copy(shape.p1, p1, p1, p2);
            rec2 = Copy(shape.p2, p2, p1, p2);
            break;
        }
    }
    // These branches run after the table and replace just the copy whose size depends on the call;
    // the other copy stays as the row made it. A system message gives the byte count of p2 in its
    // btDataLen, and an autoplay message gives it in p1 itself.
    if (id == CORENOTIFY_NPC_DIALOG && p1)
    {
        const auto* dialog = reinterpret_cast<const KUiNpcDialogData*>(p1);
        // One answer entry is copied even when the count is 0 or negative; a count of 3 gives the
        // head and three entries.
        int answers = dialog->nAnswerCount > 1 ? dialog->nAnswerCount : 1;
        rec1 = BytesOf(dialog, UI_NPC_DIALOG_HEAD_SIZE + answers * sizeof(KUiNpcDialogAnswer));
    }
    else if (id == CORENOTIFY_SYSTEM_MESSAGE && p1 && p2)
        rec2 = BytesOf(reinterpret_cast<const void*>(p2), reinterpret_cast<const KUiSystemMessage*>(p1)->btDataLen);
    else if (id == CORENOTIFY_TONG_LIST && p1 && p2)
    {
        // The head at p1 holds the number of entries at p2, so both pointers are needed here; a
        // negative count copies none.
        int count = reinterpret_cast<const KUiTongListHead*>(p1)->nCount;
        rec2 = BytesOf(reinterpret_cast<const void*>(p2), sizeof(KPilgarlicItem) * (count > 0 ? count : 0));
    }
    else if (id == CORENOTIFY_AUTOPLAY_MESSAGE && p2)
        rec2 = BytesOf(reinterpret_cast<const void*>(p2), p1 > 0 ? p1 : 0);
}
}

void RecordingClientCallback::OnCoreNotify(unsigned uId, intptr_t p1, intptr_t p2)
{
    RecordedCall call{0, {uId, p1, p2}, {"", ""}};
    // The copies must be made during the call, while the sender's records still exist. CopyOf
    // fills the two empty strings of the entry in place.
    CopyOf(uId, p1, p2, call.s[0], call.s[1]);
    m_Log.Add(std::move(call));
}

void RecordingClientCallback::OnChannelMessage(int nChannelId, const char* pszSender, const char* pszText,
                                               unsigned short uLen, const char* pItemData, unsigned char btParam,
                                               unsigned char bChannelOpen)
{
    // The text is taken by its length uLen and not up to a terminator, while the item data has a
    // fixed size.
    m_Log.Add({1, {nChannelId, uLen, btParam, bChannelOpen},
               {TextOf(pszSender), BytesOf(pszText, uLen), BytesOf(pItemData, CHAT_ITEM_DATA_SIZE)}});
}

void RecordingClientCallback::OnPrivateMessage(const char* pszSender, const char* pszReceiver, const char* pszText,
                                               unsigned short uLen, const char* pItemData, unsigned char bDelivered)
{
    // The receiver comes before the text here, so the text is s[2], not s[1] as in a channel
    // message.
    m_Log.Add({2, {uLen, bDelivered},
               {TextOf(pszSender), TextOf(pszReceiver), BytesOf(pszText, uLen),
                BytesOf(pItemData, CHAT_ITEM_DATA_SIZE)}});
}

void RecordingClientCallback::OnPrivateChannel(const char* pszName, int nChannelId, int nValue)
{
    m_Log.Add({3, {nChannelId, nValue}, {TextOf(pszName)}});
}

void RecordingClientCallback::OnFriendInvite(const char* pszName)
{
    m_Log.Add({4, {}, {TextOf(pszName)}});
}

void RecordingClientCallback::OnFriendAddResult(const char* pszName, unsigned char btResult)
{
    m_Log.Add({5, {btResult}, {TextOf(pszName)}});
}

void RecordingClientCallback::OnFriendRemoved(const char* pszName)
{
    m_Log.Add({6, {}, {TextOf(pszName)}});
}

void RecordingClientCallback::OnFriendOnlineState(const char* pszName, unsigned char btState)
{
    m_Log.Add({7, {btState}, {TextOf(pszName)}});
}

void RecordingClientCallback::OnFriendEntry(const char* pszName, const char* pszGroup, const char* pszNote, int nState)
{
    m_Log.Add({8, {nState}, {TextOf(pszName), TextOf(pszGroup), TextOf(pszNote)}});
}

void RecordingClientCallback::OnGroupMember(const char* pszGroup, const char* pszName)
{
    // The group is s[0] and the name s[1], the reverse of their order in OnFriendEntry.
    m_Log.Add({9, {}, {TextOf(pszGroup), TextOf(pszName)}});
}

std::vector<RecordedCall> RecordingClientCallback::Notices(unsigned uId) const
{
    std::vector<RecordedCall> notices;
    // Slot 0 has to be picked first, because n[0] means something else in other slots: in slot 1
    // it is a channel id, which could equal a notification id.
    for (const RecordedCall& call : m_Log.OfSlot(0))
        if (uId == 0 || call.n[0] == uId)
            notices.push_back(call);
    return notices;
}
}
