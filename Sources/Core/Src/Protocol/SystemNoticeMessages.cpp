// The server names most of its notices by number: the numbered notice (131), the notice with a
// name (180) and the named view data (165). Each number becomes a text of the client's own, filled
// with a name or a value, shown as a system message.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KTeam.h"
#include "Player/KTongData.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"
#include "Tcvn3Text.h"
#include "TongRecords.h"

namespace
{
// These are plain enumerators, so their type is the unnamed enum and not int; that is why the bag
// sizes are cast before they go to a "%d".
enum
{
    // The width of the name field in message 180 and also the size of the guild name buffer of
    // notices 59 and 60; changing it moves the end of message 180, whose registered size is 3 + 32
    // = 35.
    NAME_SIZE = 32,
    NOTICE_TEXT_SIZE = 192,       // the UTF-8 size every text of the notice table fits in
    TEXT_SIZE = 256,
    VIEW_NAME_SIZE = 80,
    // One id byte and the 80 bytes of the name come first, so the data starts at 1 + 80 = 81 and
    // ends at 81 + 1024 = 1105, the size registered for message 165.
    VIEW_DATA_OFFSET = 81,
    VIEW_DATA_SIZE = 1024,
    // The largest loss notice 13 still reports: 999999 is shown, 1000000 is passed over in
    // silence.
    LOST_MONEY_LIMIT = 999999,
    MUTE_TIME_BASE = 1451581200,   // the server's seconds count from 2016-01-01 00:00 at UTC+7
    BAG_WIDTH = 6,
    BAG_HEIGHT = 5,
    PK_CHANGE_MINUTES = 3,
    PK_SWITCH_SECONDS = 10,
    CHIENMA_TASK_A = 137,
    CHIENMA_TASK_B = 138,
    SECONDS_PER_MINUTE = 60,
    TRAVEL_ITEM_GENRE = 4,        // the travel token notice 104 asks for
    TRAVEL_ITEM_DETAIL = 1348,
};

// Stands in for a member's name in notice 3 when the team record does not know the id.
constexpr KTcvn3Text kUnknown(u8"Chưa rõ");
constexpr KTcvn3Text kWounded(u8"Bạn đã bị trọng thương");
constexpr KTcvn3Text kAutoSpeaker(u8"Auto");
constexpr KTcvn3Text kNeedTravelItem(u8"cần Thần Hành Lệnh để thực thiện thao tác này");
constexpr KTcvn3Text kBadReturnMap(u8"Bản đồ quay lại địa điểm cũ không hợp lệ");
// The title notice 102 hands to the input window when the server sends an empty name.
constexpr KTcvn3Text kInputTitle(u8"Nhập dữ liệu");

using KNoticeText = KTcvn3Text<NOTICE_TEXT_SIZE>;

// What fills a notice's "%s" or "%d".
enum class Fill
{
    // The text still runs through snprintf, so a literal percent sign has to be doubled, as in
    // notice 101.
    None,
    Value,         // the message's value
    NpcName,       // the name of the NPC whose server id is the value; none found: nothing shown
    ItemName,      // the name of the item whose server id is the value; none found: nothing shown
    CaptainName,   // the team captain's name
    BagSpace,      // the bag's width and height
    BagSpaceNpc,   // the NPC's name, then the bag's width and height
    Fixed,         // a fixed number of the table
};

// One row of the table. The rows are filled by position, so a new field in the middle shifts the
// values of every row after it.
struct KNotice
{
    // The key s2cShowMsg searches by. The first match wins and ends the handler, so a number
    // listed here never reaches the switch there.
    int nNumber;
    KNoticeText text;
    // Has to agree with the placeholders of the text in count, type and order, because the text is
    // used as a format at run time and nothing checks the pair at compile time. BagSpaceNpc, for
    // example, needs "%s", "%d", "%d" in that order.
    Fill fill;
    // Passed unchanged to g_ShowSystemMessageEx as its last three arguments.
    unsigned char btCategory, btKind, btPriority;
    // Read for Fill::Fixed alone, as in notices 41 and 48; the other rows leave it 0.
    int nFixed;
};

// The notices whose text needs nothing but the table; the others are handled in the code.
constexpr KNotice kNotices[] = {
    {5, KNoticeText(u8"Nhóm mà bạn vừa đống ý gia nhập không tồn tại"), Fill::None, 0, 0, 0, 0},
    {6, KNoticeText(u8"Nhóm mà bạn vừa đống ý gia nhập đã đóng chức năng chiêu mộ"), Fill::None, 0, 0, 0, 0},
    {7, KNoticeText(u8"Bạn đã tham gia nhóm của [%s]"), Fill::CaptainName, 3, 9, 3, 0},
    {8, KNoticeText(u8"Bạn không thể tham gia nhóm của người chơi mới"), Fill::None, 0, 0, 3, 0},
    {11, KNoticeText(u8"không thể lấy vật phẩm của người khác"), Fill::None, 0, 0, 0, 0},
    {12, KNoticeText(u8"Vật phẩm quá xa không thể lấy"), Fill::None, 0, 0, 0, 0},
    {14, KNoticeText(u8"Bạn đã chiến thắng trong lần tỷ thí võ nghệ này"), Fill::None, 0, 0, 0, 0},
    {15, KNoticeText(u8"Tỷ võ thất bại, xin đừng ngã lòng"), Fill::None, 0, 0, 0, 0},
    {16, KNoticeText(u8"Khoảng trống trong túi không đủ!"), Fill::None, 1, 1, 1, 0},
    {18, KNoticeText(u8"[%s] từ chối giao dịch với bạn!"), Fill::NpcName, 0, 0, 0, 0},
    {19, KNoticeText(u8"Hành trang của bạn không đủ [%dx%d] ô trống"), Fill::BagSpace, 1, 1, 1, 0},
    {20, KNoticeText(u8"Hành trang của [%s] không đủ [%dx%d] ô trống"), Fill::BagSpaceNpc, 0, 0, 0, 0},
    {21, KNoticeText(u8"Người chơi [%s] từ chối lời mời tỷ võ của bạn"), Fill::NpcName, 0, 0, 0, 0},
    {22, KNoticeText(u8"nhận được <color=100,100,255>[ %s ]<color>"), Fill::ItemName, 0, 0, 0, 0},
    {23, KNoticeText(u8"không thể lấy tiền của người khác"), Fill::None, 0, 0, 0, 0},
    {24, KNoticeText(u8"Bạn hiện giờ không thể lập nhóm!"), Fill::None, 0, 0, 0, 0},
    {25, KNoticeText(u8"Nhóm mà bạn xin phép gia nhập đã đủ số lượng"), Fill::None, 0, 0, 0, 0},
    {26, KNoticeText(u8"Nhóm của bạn hiện tại không thể tiếp nhận thành viên mới"), Fill::None, 0, 0, 0, 0},
    {27, KNoticeText(u8"Đối phương hiện giờ không thể lập nhóm!"), Fill::None, 0, 0, 0, 0},
    {30, KNoticeText(u8"Hiện giờ PK của bạn >= %d, trước khi PK xin hãy hủy bỏ trạng thái khóa bảo hiểm."),
     Fill::Value, 0, 0, 0, 0},
    {31, KNoticeText(u8"Trạng thái PK này chưa mở"), Fill::None, 0, 0, 0, 0},
    {32, KNoticeText(u8"Bạn hiện giờ đang ở trong trạng thái phi chiến đấu!"), Fill::None, 0, 0, 0, 0},
    {33, KNoticeText(u8"Người mới không thể giết thù!"), Fill::None, 0, 0, 0, 0},
    {34, KNoticeText(u8"Bạn đang cùng với người khác trao đổi ý kiến!"), Fill::None, 0, 0, 0, 0},
    {35, KNoticeText(u8"Bạn đang cùng với người khác giết thù!"), Fill::None, 0, 0, 0, 0},
    {36, KNoticeText(u8"Bạn không thể giết người mới!"), Fill::None, 0, 0, 0, 0},
    {37, KNoticeText(u8"Đối phương đang ở trong trạng thái phi chiến đấu!"), Fill::None, 0, 0, 0, 0},
    {38, KNoticeText(u8"Đối phương đang cùng với người khác giết thù!"), Fill::None, 0, 0, 0, 0},
    {39, KNoticeText(u8"Bạn hiện giờ không thể cừu sát!"), Fill::None, 0, 0, 0, 0},
    {40, KNoticeText(u8"Người này đang trong trạng thái đóng cừu sát"), Fill::None, 0, 0, 0, 0},
    {41, KNoticeText(u8"PK từ phi chiến đấu chuyển sang luyện công phải mất [%d phút]"), Fill::Fixed, 0, 0, 0,
     PK_CHANGE_MINUTES},
    {42, KNoticeText(u8"Trạng thái đặc biệt không thể chuyển kiểu chiến đấu"), Fill::None, 0, 0, 0, 0},
    {43, KNoticeText(u8"Thành viên bang hội mới có thể mở chiến đấu bang hội"), Fill::None, 0, 0, 0, 0},
    {44, KNoticeText(u8"Chế đội PK nhóm không thể tự ý chuyển trạng thái chiến đấu"), Fill::None, 0, 0, 0, 0},
    {45, KNoticeText(u8"Trong tổ đội không thể chuyển PK bang chiến"), Fill::None, 0, 0, 0, 0},
    {46, KNoticeText(u8"Điểm PK của bạn quá nhiều, không thể hạ thủ được!"), Fill::None, 0, 0, 0, 0},
    {47, KNoticeText(u8"Điểm kinh nghiệm âm của bạn quá nhiều, không thể hạ thủ được!"), Fill::None, 0, 0, 0, 0},
    {48, KNoticeText(u8"PK chuyển giữa các trạng thái chiến đấu phải mất [%d giây]"), Fill::Fixed, 0, 0, 0,
     PK_SWITCH_SECONDS},
    {49, KNoticeText(u8"Cấp độ của quá thấp không thể hạ thủ được!"), Fill::None, 0, 0, 0, 0},
    {50, KNoticeText(u8"Trong lúc cỡi ngựa hoặc đang giao dịch với tổ đội không thể bày bán!"), Fill::None, 0, 0, 0,
     0},
    {51, KNoticeText(u8"Vật phẩm này đã được bán ra rồi!"), Fill::None, 0, 0, 0, 0},
    {52, KNoticeText(u8"Người bày bán đã cất đi rồi"), Fill::None, 0, 0, 0, 0},
    {57, KNoticeText(u8"Rời khỏi bang hội thất bại"), Fill::None, 0, 0, 0, 0},
    {58, KNoticeText(u8"Bạn không có đủ ngân lượng không thể tự ý rời khỏi"), Fill::None, 0, 0, 0, 0},
    {62, KNoticeText(u8"Thành viên bang hội không thể gia nhập bang hội khác"), Fill::None, 0, 0, 0, 0},
    {63, KNoticeText(u8"Bạn phải là sát thủ mới có thể gia nhập bang hội"), Fill::None, 0, 0, 0, 0},
    {64, KNoticeText(u8"Bạn phải rời khỏi tổ đội mới có thể gia nhập bang hội"), Fill::None, 0, 0, 0, 0},
    {65, KNoticeText(u8"Bạn vừa chủ động rời khỏi bang hội, đang trong thời gian thử thách không thể gửi yêu cầu"),
     Fill::None, 0, 0, 0, 0},
    {66, KNoticeText(u8"Bang hội mà bạn vừa xin gia nhập đã đóng chức năng chiêu mộ đệ tử"), Fill::None, 0, 0, 0, 0},
    {67, KNoticeText(u8"Bang hội đã đóng chức năng chiêu mộ đệ tử"), Fill::None, 0, 0, 0, 0},
    {68, KNoticeText(u8"Người này vừa rời khỏi bang hội chưa thể gia nhập bây giờ"), Fill::None, 0, 0, 0, 0},
    {69, KNoticeText(u8"Trạng thái không được bảo vệ không thể giao dịch"), Fill::None, 0, 0, 0, 0},
    {70, KNoticeText(u8"Bạn trong trạng thái không được bảo vệ không thể giao dịch"), Fill::None, 0, 0, 0, 0},
    {71, KNoticeText(u8"[%s] trong trạng thái không được bảo vệ không thể giao dịch"), Fill::NpcName, 0, 0, 0, 0},
    {72, KNoticeText(u8"Khoảng trống trong túi không đủ"), Fill::None, 1, 1, 0, 0},
    {73, KNoticeText(u8"Bạn không có đủ ngân lượng"), Fill::None, 1, 1, 0, 0},
    {74, KNoticeText(u8"Bạn không có đủ tiền đồng"), Fill::None, 1, 1, 0, 0},
    {75, KNoticeText(u8"Bạn không có đủ điểm phúc duyên"), Fill::None, 1, 1, 0, 0},
    {76, KNoticeText(u8"Bạn không có đủ điểm danh vọng"), Fill::None, 1, 1, 0, 0},
    {77, KNoticeText(u8"Bạn không có đủ điểm tích lũy"), Fill::None, 1, 1, 0, 0},
    {78, KNoticeText(u8"Bạn không có đủ điểm vinh dự"), Fill::None, 1, 1, 0, 0},
    {79, KNoticeText(u8"Bạn không có đủ điểm Cống Hiến"), Fill::None, 1, 1, 0, 0},
    {81, KNoticeText(u8"Xin lỗi, công năng này tạm thời đã bị đóng!"), Fill::None, 0, 0, 0, 0},
    {82, KNoticeText(u8"Thao tác đã bị khóa! vui lòng mở khóa bảo vệ trước khi thực hiện."), Fill::None, 0, 0, 0, 0},
    {83, KNoticeText(u8"Vật phẩm này <color=100,100,255>không thể giao dịch<color>"), Fill::None, 0, 0, 0, 0},
    {84, KNoticeText(u8"Vật phẩm này <color=green>không thể định giá<color>"), Fill::None, 0, 0, 0, 0},
    {85, KNoticeText(u8"Vật phẩm này <color=Yellow>không thể vứt bỏ<color>"), Fill::None, 0, 0, 0, 0},
    {86, KNoticeText(u8"Không thể sử dụng thổ địa phù ở đây"), Fill::None, 1, 1, 0, 0},
    {87, KNoticeText(u8"Trang bị đã hư hỏng hoàn toàn không thể sửa chữa bằng phương pháp bình thường"), Fill::None,
     0, 0, 0, 0},
    {89, KNoticeText(u8"Thanh phím tắt không thể đặt vào vật phẩm này!"), Fill::None, 0, 0, 0, 0},
    {90, KNoticeText(u8"Bạn quá mệt mỏi không thể liên tục lên hoặc xuống ngựa"), Fill::None, 0, 0, 0, 0},
    {91, KNoticeText(u8"Bạn đang thiền tọa không thể lên ngựa"), Fill::None, 0, 0, 0, 0},
    {95, KNoticeText(u8"Lượt chơi mới được mở, lần này đặt tối đa %d điểm"), Fill::Value, 0, 0, 0, 0},
    {98, KNoticeText(u8"Bạn đã bị trọng thương"), Fill::None, 2, 3, 0, 0},
    {99, KNoticeText(u8"Bạn không có đủ điểm hoạt động"), Fill::None, 1, 1, 0, 0},
    {100, KNoticeText(u8"Bạn không có đủ xu khóa"), Fill::None, 1, 1, 0, 0},
    {101, KNoticeText(u8"Tỷ lệ rút tiền từ ngân khố là 25%% xin hãy cân nhắc"), Fill::None, 1, 0, 0, 0},
    {103, KNoticeText(u8"Hành trang phải để trống 3x3"), Fill::None, 1, 1, 0, 0},
    {106, KNoticeText(u8"Không tìm thấy <color=green>[ Bí Cảnh Tharnel ]<color> không thể di chuyển lên bản đồ này"),
     Fill::None, 0, 106, 0, 0},
    {108, KNoticeText(u8"Đường đi phía trước không thông"), Fill::None, 1, 1, 0, 0},
};

// Returns a reference into the global array, so what a handler writes through it, such as the
// guild joining time, stays with the player.
KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The index of the local player's NPC, or 0 when there is none. Index 0 counts as "no NPC"
// throughout, so callers can test the result as a condition before they touch Npc[].
int LocalNpc()
{
    const int nIndex = Me().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? nIndex : 0;
}

// Points into the NPC's own record, so it is meant for use at once; without an NPC it is an empty
// string and never null, which lets callers pass it to strcmp or "%s" unchecked.
const char* LocalName()
{
    const int nIndex = LocalNpc();
    return nIndex ? Npc[nIndex].m_szName : "";
}

// The name of the NPC a server id names, null when the client does not know it.
const char* NpcName(int nServerId)
{
    // A server id of 0 names nobody and is not searched for. The index found is checked against
    // the array before use, so 0 or an index outside it also ends as null.
    const int nIndex = nServerId ? NpcSet.SearchID(static_cast<std::uint32_t>(nServerId)) : 0;
    return nIndex > 0 && nIndex < MAX_NPC ? Npc[nIndex].m_szName : nullptr;
}

// The item counterpart of NpcName: null for id 0 or an item the client does not hold, and callers
// must test for it before formatting.
const char* ItemName(int nServerId)
{
    const int nIndex = nServerId ? g_ItemSet.SearchID(static_cast<unsigned>(nServerId)) : 0;
    return nIndex > 0 && nIndex < MAX_ITEM ? Item[nIndex].m_szName : nullptr;
}

bool InTeam()
{
    return Me().m_cTeam.m_nFlag != 0;
}

// Slot 0 of the team's names belongs to the captain; the members follow from slot 1.
const char* CaptainName()
{
    return g_Team[0].m_szName[0];
}

// A member's name by its server id, null when no member has that id.
const char* MemberName(int nServerId)
{
    const int nMember = g_Team[0].FindMemberNo(nServerId);
    // FindMemberNo counts the members without the captain's slot, so member 0 has its name in slot
    // 1. A negative number means not found and must not reach the array.
    return nMember >= 0 ? g_Team[0].m_szName[nMember + 1] : nullptr;
}

// The common exit for the system messages of these handlers. The text arrives here already filled
// in; the zero defaults are the plain message that most of the table also uses.
void Show(const char* pszText, int nCategory = 0, int nKind = 0, int nPriority = 0)
{
    g_ShowSystemMessageEx(pszText, nCategory, nKind, nPriority);
}

// A format of the table filled with one name or number; the text is cut at the message's size.
template <typename... Args>
void ShowFormat(const KNotice& notice, Args... args)
{
    // The buffer is larger than the 192 bytes a table text may take, which leaves room for the
    // name or numbers; snprintf ends the text with a zero even when it has to cut it.
    char szText[TEXT_SIZE];
    std::snprintf(szText, sizeof szText, notice.text.c_str(), args...);
    Show(szText, notice.btCategory, notice.btKind, notice.btPriority);
}

// The row's fill decides what nValue means: a number to print, the server id of an NPC, the server
// id of an item, or nothing at all. A new Fill needs its own case here, or its notices show
// nothing.
void ShowTableNotice(const KNotice& notice, int nValue)
{
    switch (notice.fill)
    {
    case Fill::None:
        // Called without arguments on purpose of the format: snprintf turns the "25%%" of notice
        // 101 into "25%".
        ShowFormat(notice);
        break;
    case Fill::Value:
        ShowFormat(notice, nValue);
        break;
    case Fill::Fixed:
        ShowFormat(notice, notice.nFixed);
        break;
    case Fill::CaptainName:
        ShowFormat(notice, CaptainName());
        break;
    case Fill::BagSpace:
        // The casts give snprintf real ints for its "%d"; the enumerators themselves would be
        // passed with the enum's type.
        ShowFormat(notice, static_cast<int>(BAG_WIDTH), static_cast<int>(BAG_HEIGHT));
        break;
    // Both fills start from the same NPC lookup, so they share it and part only when the text is
    // filled. Notice 20 comes out as the name followed by [6x5].
    case Fill::NpcName:
    case Fill::BagSpaceNpc:
    {
        const char* pszName = NpcName(nValue);
        // Leaves before the format, because a null pointer must not be given to "%s".
        if (!pszName)
            return;
        if (notice.fill == Fill::NpcName)
            ShowFormat(notice, pszName);
        else
            ShowFormat(notice, pszName, static_cast<int>(BAG_WIDTH), static_cast<int>(BAG_HEIGHT));
        break;
    }
    case Fill::ItemName:
        // An unknown item shows nothing, again so that no null reaches "%s".
        if (const char* pszName = ItemName(nValue))
            ShowFormat(notice, pszName);
        break;
    }
}

// The format must be one of the client's own texts with a single "%s". Text from the server
// belongs in pszArg, where a percent sign in a name is printed as it is and not read as a
// placeholder.
void ShowText(const char* pszFormat, const char* pszArg, int nCategory = 0, int nKind = 0, int nPriority = 0)
{
    char szText[TEXT_SIZE];
    std::snprintf(szText, sizeof szText, pszFormat, pszArg);
    Show(szText, nCategory, nKind, nPriority);
}

// Notice 80: the end of a chat ban as local time.
void ShowMutedUntil(int nValue)
{
    // A strftime pattern and not a printf one: hour and minute, then day, month and year.
    constexpr KTcvn3Text kMuted(u8"Bạn bị cấm phát ngôn đến %H:%M - %d/%m/%Y");
    // The value is widened before the addition, since the sum can pass the range of int:
    // 1000000000 + 1451581200 is 2451581200, above 2147483647. A value of 86400 gives 2016-01-02
    // 00:00 at UTC+7, which is then shown in the time zone of the player's machine.
    const time_t t = static_cast<time_t>(static_cast<long long>(nValue) + MUTE_TIME_BASE);
    const struct tm* pLocal = localtime(&t);
    char szText[TEXT_SIZE];
    // localtime returns null for a time it cannot express, and strftime returns 0 when the text
    // does not fit, leaving the buffer undefined; in both cases nothing is shown.
    if (!pLocal || !strftime(szText, sizeof szText, kMuted.c_str(), pLocal))
        return;
    Show(szText);
}

// Notice 97: the local player is struck down, whether or not the client knows by whom.
void ShowWounded(int nServerId)
{
    // Sets the client's own life value to zero at once, before the message and whatever the name
    // lookup finds.
    if (const int nIndex = LocalNpc())
        Npc[nIndex].m_nCurLife = 0;
    constexpr KTcvn3Text kWoundedBy(u8"Bạn bị [ %s ] hạ trọng thương");
    // An id of 0 or an NPC the client does not know falls back to the text without a name. Both
    // forms use category 2 and kind 3, as the table's notice 98 does.
    if (const char* pszName = NpcName(nServerId))
        ShowText(kWoundedBy.c_str(), pszName, 2, 3, 0);
    else
        Show(kWounded.c_str(), 2, 3, 0);
}

// Puts a line in the speech bubble over the local player, with kAutoSpeaker as the speaker;
// without a local NPC nothing happens.
void SetLocalChatBubble(const char* pszText, int nLength)
{
    // nLength is an upper limit in bytes, and the real length wins when it is smaller, so the
    // bubble never reads past the text: a limit of 45 with a text of 30 bytes gives 30.
    const int nText = static_cast<int>(std::strlen(pszText));
    if (const int nIndex = LocalNpc())
        Npc[nIndex].SetChatBubble(kAutoSpeaker.c_str(), pszText, nLength < nText ? nLength : nText, true);
}

// Tells the interface how a guild matter ended. What pszName holds depends on the action: the
// player's own name for TRA_EXPEL, the guild's name for TRA_MASTERSHIP.
void NotifyTongResult(const char* pszName, int nAction)
{
    // Zeroed first, so a field not set below reaches the listener as 0.
    KUiTongResult result = {};
    // Copying through "%s" cuts a long name to the field, keeps the closing zero and leaves
    // percent signs in the name alone.
    std::snprintf(result.szName, sizeof result.szName, "%s", pszName);
    result.nAction = nAction;
    // The listener gets the address of a local variable, which is gone once this function returns;
    // it has to copy what it wants to keep.
    g_NotifyCoreDataChanged(CORENOTIFY_TONG_RESULT, reinterpret_cast<intptr_t>(&result), 1);
}

// Notice 56: the player left its guild; the server's second before which it may join another
// is kept, and the text names the guild rules' waiting time, which they keep in seconds, in
// whole minutes.
void ShowGuildLeft(int nValue)
{
    // Stored before the notification at the end, so a window that refreshes on it already reads
    // the new time.
    Me().m_nTongJoinTime = nValue;
    constexpr KTcvn3Text kLeft(
        u8"Bạn đã rời khỏi bang hội thành công, có thể xin gia nhập bang hội khác sau %d phút");
    // A negative waiting time in the guild rules counts as none.
    const int nSeconds = g_TongData.m_sTongParam.nLeaveTm > 0 ? g_TongData.m_sTongParam.nLeaveTm : 0;
    char szText[TEXT_SIZE];
    // Rounds up, so the text never promises a shorter wait than the rules: 61 seconds give (61 +
    // 59) / 60 = 2 minutes, 60 give 1 and 0 gives 0.
    std::snprintf(szText, sizeof szText, kLeft.c_str(), (nSeconds + SECONDS_PER_MINUTE - 1) / SECONDS_PER_MINUTE);
    Show(szText);
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// Message 131: the id byte, the notice number in bytes 1 and 2, and a 32-bit value from byte 3, 7
// bytes together. The table is tried first; the switch handles the notices that need the team, the
// guild, the trade or a choice between texts.
void s2cShowMsg(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nNumber = msg.U16(1);
    const int nValue = msg.I32(3);
    for (const KNotice& notice : kNotices)
        if (notice.nNumber == nNumber)
        {
            ShowTableNotice(notice, nValue);
            // Notice 95 opens a new round, so the chat-room window is refreshed besides the text
            // from the table.
            if (nNumber == 95)
                g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_REFRESH, 0, 0);
            return;
        }

    switch (nNumber)
    {
    case 2:
        // Outside a team there is nothing to disband, and the captain's name would be a leftover,
        // so the notice is dropped.
        if (!InTeam())
            return;
        // Figure 0 in the team is the captain, who reads that he disbanded his own team; the
        // others read the captain's name.
        if (Me().m_cTeam.m_nFigure == 0)
        {
            constexpr KTcvn3Text kDisbanded(u8"Bạn đã giải tán nhóm của mình");
            Show(kDisbanded.c_str(), 3, 1, 1);
        }
        else
        {
            constexpr KTcvn3Text kCaptainDisbanded(u8"[%s] giải tán nhóm!");
            ShowText(kCaptainDisbanded.c_str(), CaptainName(), 3, 1, 1);
        }
        break;
    case 3:
    {
        if (!InTeam())
            return;
        const int nLocal = LocalNpc();
        // The value is a server id, so it is compared with the NPC's server id and not with its
        // index here. Without a local NPC the notice is treated as being about another member.
        if (nLocal && nValue == static_cast<int>(Npc[nLocal].m_dwServerId))
        {
            constexpr KTcvn3Text kLeft(u8"Bạn đã rời khỏi nhóm của [%s]");
            ShowText(kLeft.c_str(), CaptainName());
        }
        else
        {
            constexpr KTcvn3Text kMemberLeft(u8"[%s] rời khỏi nhóm.");
            const char* pszName = MemberName(nValue);
            // A departure is still worth telling when the name is not known, so a placeholder
            // takes its place; notices 9 and 10 show nothing in that case.
            ShowText(kMemberLeft.c_str(), pszName ? pszName : kUnknown.c_str());
        }
        break;
    }
    // Two messages in a row: first that handing over the captaincy failed, then the reason, which
    // is the one thing the two numbers differ in.
    case 9:
    case 10:
    {
        const char* pszName = MemberName(nValue);
        if (!pszName)
            return;
        constexpr KTcvn3Text kCaptaincyFailed(u8"Đảm nhận nhóm trưởng thất bại!");
        constexpr KTcvn3Text kNotStrongEnough(u8"[%s] không đủ sức thống soái!");
        constexpr KTcvn3Text kNotToNewcomer(u8"Không thể giao chức vụ đội trưởng cho người mới chơi");
        Show(kCaptaincyFailed.c_str());
        if (nNumber == 9)
            ShowText(kNotStrongEnough.c_str(), pszName);
        else
            Show(kNotToNewcomer.c_str());
        break;
    }
    case 13:
        if (nValue <= LOST_MONEY_LIMIT)
        {
            constexpr KTcvn3Text kLostMoney(u8"bị mất <color=yellow>%d <color>lượng bạc");
            char szText[TEXT_SIZE];
            std::snprintf(szText, sizeof szText, kLostMoney.c_str(), nValue);
            Show(szText);
        }
        break;
    case 17:
    {
        constexpr KTcvn3Text kPartnerBagFull(u8"[%s] khoảng trống trong túi không đủ!");
        // The name comes from the current trade and not from the message, so nValue plays no part.
        ShowText(kPartnerBagFull.c_str(), Me().m_cTrade.m_szPartnerName);
        break;
    }
    case 55:
    {
        constexpr KTcvn3Text kExpelled(u8"Bạn bị trục xuất ra khỏi bang");
        Show(kExpelled.c_str());
        // The expelled one is the local player, so the result carries his own name; the base
        // information is refreshed after it.
        NotifyTongResult(LocalName(), TRA_EXPEL);
        g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
        break;
    }
    case 56:
        ShowGuildLeft(nValue);
        break;
    // Becoming master and becoming an ordinary member differ in the text alone; both report
    // TRA_MASTERSHIP with the guild's name.
    case 59:
    case 60:
    {
        constexpr KTcvn3Text kMaster(u8"Bạn bây giờ đảm nhận chức vị Bang chủ");
        constexpr KTcvn3Text kMember(u8"Bây giờ bạn trở thành thành viên bình thường");
        Show(nNumber == 59 ? kMaster.c_str() : kMember.c_str());
        char szGuild[NAME_SIZE];
        Me().m_cTong.GetTongName(szGuild);
        NotifyTongResult(szGuild, TRA_MASTERSHIP);
        break;
    }
    case 80:
        ShowMutedUntil(nValue);
        break;
    case 88:
    {
        constexpr KTcvn3Text kAlreadyThere(u8"Vật phẩm đã có tại [ ô số %d ]");
        char szText[TEXT_SIZE];
        // The server counts the slots from 0 and the player reads them from 1: value 0 is shown as
        // slot 1.
        std::snprintf(szText, sizeof szText, kAlreadyThere.c_str(), nValue + 1);
        Show(szText);
        break;
    }
    case 97:
        ShowWounded(nValue);
        break;
    case 104:
        // The text has 45 characters, so at one byte each the limit lets all of it through; a
        // longer text here needs a larger limit or it is cut.
        SetLocalChatBubble(kNeedTravelItem.c_str(), 45);
        // After saying what is missing, the auto-play is asked to fetch the travel token from
        // storage by its genre and detail.
        Me().m_cAutoPlay.TakeItemFromStorage(TRAVEL_ITEM_GENRE, TRAVEL_ITEM_DETAIL);
        break;
    case 105:
        SetLocalChatBubble(kBadReturnMap.c_str(), 40);
        break;
    case 107:
        // The value goes on as the second parameter; the first is unused and 0.
        g_NotifyCoreDataChanged(CORENOTIFY_AUTOSKILL_PICKER, 0, nValue);
        break;
    // A number in neither the table nor the switch is ignored without a message.
    default:
        break;
    }
}

// One row for message 180. The text must hold a single "%s", which takes the name the server sent;
// there are no category fields, so these notices are shown with the zero defaults.
struct KNamedNotice
{
    int nNumber;
    KNoticeText text;
    bool bChatRoom;   // the chat-room window refreshes after the text
};

// Searched for message 180 alone, so these numbers are kept apart from those in kNotices.
constexpr KNamedNotice kNamedNotices[] = {
    {4, KNoticeText(u8"Người chơi [%s] từ chối lời gia nhập tổ đội của bạn"), false},
    {28, KNoticeText(u8"Bạn gửi đến [%s] lời mời gia nhập tổ đội"), false},
    {53, KNoticeText(u8"Bạn đã bị mất <color=100,100,255>[ %s ]<color>"), false},
    {54, KNoticeText(u8"Người chơi [%s] từ chối lời mời gia nhập bang hội"), false},
    {61, KNoticeText(u8"Người chơi [%s] không đủ điều kiện gia nhập bang hội"), false},
    {92, KNoticeText(u8"[%s] đã vào phòng"), true},
    {93, KNoticeText(u8"[%s] rời khỏi phòng"), true},
    {94, KNoticeText(u8"[%s] bị khai trừ khỏi phòng"), true},
    {96, KNoticeText(u8"Lượt chơi của phòng [%s] đã kết thúc"), true},
};

// Message 180: the id byte, the notice number in bytes 1 and 2, then a 32-byte name field. It
// follows the same path as s2cShowMsg, table first and special numbers after it.
void s2cShowMsgWithName(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nNumber = msg.U16(1);
    char szName[NAME_SIZE];
    msg.Text(3, NAME_SIZE, szName, sizeof szName);
    // Stands before the search, so numbers that no branch below handles are printed as well.
    printf("s2cShowMsg_nvarchar m_wMsgID: %d, szName: %s\n", nNumber, szName);
    for (const KNamedNotice& notice : kNamedNotices)
        if (notice.nNumber == nNumber)
        {
            ShowText(notice.text.c_str(), szName);
            if (notice.bChatRoom)
                g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_REFRESH, 0, 0);
            return;
        }
    // Numbers 1 and 102 are outside the table because the first chooses between two texts and the
    // second shows none: it opens the input window with the name as its title. That title may
    // point at the local buffer, so it is valid only during the call.
    if (nNumber == 1)
    {
        constexpr KTcvn3Text kYouExpelled(u8"Bạn bị khai trừ khỏi nhóm");
        constexpr KTcvn3Text kExpelled(u8"[%s] bị khai trừ khỏi nhóm");
        // The message carries no id, so the player recognises himself by name; the comparison is
        // exact, including case.
        if (std::strcmp(szName, LocalName()) == 0)
            Show(kYouExpelled.c_str(), 3, 1, 1);
        else
            ShowText(kExpelled.c_str(), szName);
    }
    else if (nNumber == 102)
        g_NotifyCoreDataChanged(CORENOTIFY_INPUT_STRING,
                                reinterpret_cast<intptr_t>(szName[0] ? szName : kInputTitle.c_str()), 0);
}

struct KViewName
{
    // Compared whole and with case, so it must match the server's spelling exactly, such as the
    // capital S in "uiSkin_LoadViewData".
    const char* pszName;
    unsigned uNotify;
};

// A new window needs a row here; a name without one is sent on as CORENOTIFY_GIVE_BOX.
const KViewName kViews[] = {
    {"diemdanh_LoadViewData", CORENOTIFY_VIEW_DIEMDANH},
    {"chienma_LoadViewData", CORENOTIFY_VIEW_CHIENMA},
    {"datau_LoadViewData", CORENOTIFY_VIEW_DATAU},
    {"mocnap_LoadViewData", CORENOTIFY_VIEW_MOCNAP},
    {"bxhTongHop_LoadViewData", CORENOTIFY_VIEW_BXHTONGHOP},
    {"infohoatdong_LoadViewData", CORENOTIFY_VIEW_INFOHOATDONG},
    {"mochoatdong_LoadViewData", CORENOTIFY_VIEW_MOCHOATDONG},
    {"uiSkin_LoadViewData", CORENOTIFY_VIEW_UISKIN},
    {"tongskill_LoadViewData", CORENOTIFY_VIEW_TONGSKILL},
    {"kinhmach_LoadViewData", CORENOTIFY_VIEW_KINHMACH},
    {"donghanh_LoadViewData", CORENOTIFY_VIEW_DONGHANH},
    {"showQR_LoadViewData", CORENOTIFY_VIEW_SHOWQR},
    {"lifeskill_LoadViewData", CORENOTIFY_VIEW_LIFESKILL},
};

// 165: a named block for the window the name selects. Both texts are terminated inside their
// fields, so that a window never reads past what the server sent.
void s2cViewData(const unsigned char* pMsg)
{
    // While the check reports a trade the whole block is dropped, not kept for later.
    if (Me().CheckTrading(true))
        return;
    const KProtocolReader msg(pMsg);
    char szName[VIEW_NAME_SIZE];
    char szData[VIEW_DATA_SIZE];
    msg.Text(1, VIEW_NAME_SIZE, szName, sizeof szName);
    msg.Text(VIEW_DATA_OFFSET, VIEW_DATA_SIZE, szData, sizeof szData);
    // The default for a name not in the list; the window then receives the name and the data as
    // sent.
    unsigned uNotify = CORENOTIFY_GIVE_BOX;
    for (const KViewName& view : kViews)
        if (std::strcmp(szName, view.pszName) == 0)
        {
            uNotify = view.uNotify;
            break;
        }
    // This window takes two numbers and not two pointers: the player's task values 137 and 138.
    // The data text of the message is not used for it.
    if (uNotify == CORENOTIFY_VIEW_CHIENMA)
    {
        const KPlayerTask& task = Me().m_cTask;
        g_NotifyCoreDataChanged(uNotify, task.GetTaskValue(CHIENMA_TASK_A), task.GetTaskValue(CHIENMA_TASK_B));
        return;
    }
    // Both pointers lead to buffers on this function's stack, so a window must copy the texts
    // before the call returns.
    g_NotifyCoreDataChanged(uNotify, reinterpret_cast<intptr_t>(szName), reinterpret_cast<intptr_t>(szData));
}
}

// The size is the id byte, a 2-byte number and a 4-byte value: 1 + 2 + 4 = 7. It has to change
// together with the offsets read in the handler.
TQ_PROTOCOL_HANDLER(131, 7, s2cShowMsg);
TQ_PROTOCOL_HANDLER(165, 1105, s2cViewData);
TQ_PROTOCOL_HANDLER(180, 35, s2cShowMsgWithName);
