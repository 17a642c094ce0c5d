// The daily quest chain of Dã Tẩu: accept a quest, carry it out by its type, hand it in, take
// the reward, and again, up to 30 a day with reset tokens after that. The server keeps the
// quest in the player's task values; the chain reads them and asks with general command 11.
#include "KAutoPlay.h"

#include <cstdarg>
#include <cstdio>

#include "AutoPlayMaps.h"
#include "AutoPlayQuery.h"
#include "Item/KItem.h"
#include "KAutoPlayQuestTask.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Start/CoreGlobals.h"
#include "StringValues.h"
#include "Tcvn3Text.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"

namespace
{
// Sub-steps of the work.
enum
{
    SUB_START = 0,
    SUB_TRAVEL = 5,
    SUB_USE_FORTUNE = 7,
    SUB_WITHDRAW = 8,
    SUB_PLACE_POINT = 10,
};
// The sub-commands of general command 11.
enum
{
    QUEST_ACCEPT = 1,
    QUEST_COMPLETE = 2,
    QUEST_CANCEL = 3,
    // Sent only by QuestQuickToken, after the token has been found in the bag.
    QUEST_QUICK_COMPLETE = 4,
    QUEST_RESET_DAY = 5,
    QUEST_TRAVEL = 6,
};
const int kQuestCommand = 11;
const int kUnlimitedChestSearch = 10;
const int kTravelCommand = 7;           // of message 126: to a point of a field map
const int kTownStepAtChest = 10;        // the town trip's step that first takes the player to the town point

const int kDailyQuests = 30;
// A reset is still asked for at 98 used and refused at 99.
const int kMostResets = 99;
// Used by counters that rise before the comparison: requests 1 to 5 are sent, and the sixth pass
// gives up and goes to the finish step.
const int kRetries = 5;
const int kFreeCellsToStart = 9;        // more than these
const int kFreeCellsToSwitchOn = 4;
const int kFragmentsToCancel = 100;     // more than these
const int kWorkFrames = 1080;           // the chain looks again in a minute
const int kFinishReturnCountdown = 85;
const int kUnlimitedChestWaitFrames = 36;
const int kRewardChoices = 9;
const int kQuickToken = 3201;
const int kActivityToken = 2900;
const int kRenewToken = 3202;
// What setting 127 or 128 does when the chain finishes.
const int kFinishToSecretRealm = 3;
const int kFinishToReturnPoint = 4;

// Fortune items, in the order they are used.
struct KFortuneItem
{
    int nDetail;
    KTcvn3Text<64> szUsed;
};
const KFortuneItem kFortuneItems[] = {
    {121, u8"sử dụng <color=Pink>Phúc Duyên Tiểu<color>"},
    {122, u8"sử dụng <color=Green>Phúc Duyên Trung<color>"},
    {123, u8"sử dụng <color=Yellow>Phúc Duyên Đại<color>"},
};

// A quest type whose setting is off: its text by setting 127 (fragments, quick token, training).
struct KRefusal
{
    KTcvn3Text<128> szCancel;
    KTcvn3Text<128> szQuickToken;
    KTcvn3Text<128> szTraining;
};
// Rows are picked by the REFUSE_ values below, so both lists must keep the same order. A row added
// to one alone would show the text of another quest type.
const KRefusal kRefusals[] = {
    {u8"không nhận  n.v <color=green>phúc duyên<color> -> hủy shxt",
     u8"không nhận n.v <color=green>phúc duyên<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=green>phúc duyên<color> -> lên bãi luyện công"},
    {u8"không nhận  n.v <color=yellow>kinh nghiệm<color> -> hủy shxt",
     u8"không nhận n.v <color=yellow>kinh nghiệm<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=yellow>kinh nghiệm<color> -> lên bãi luyện công"},
    {u8"không nhận  n.v <color=yellow>ngân lượng<color> -> hủy shxt",
     u8"không nhận n.v <color=yellow>ngân lượng<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=yellow>ngân lượng<color> -> lên bãi luyện công"},
    {u8"không nhận  n.v <color=green>đồ chí<color> -> hủy shxt",
     u8"không nhận  n.v <color=green>đồ chí<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=green>đồ chí<color> -> lên bãi luyện công"},
    {u8"không nhận n.v <color=green>mật chí<color> -> hủy shxt",
     u8"không nhận n.v <color=green>mật chí<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=green>mật chí<color> -> lên bãi luyện công"},
    {u8"không nhận  n.v <color=yellow>tìm trang bị<color> -> hủy shxt",
     u8"không nhận n.v <color=yellow>tìm trang bị<color> -> dùng LB Hoàn Thành Nhanh",
     u8"không nhận n.v <color=yellow>tìm trang bị<color> -> lên bãi luyện công"},
};
enum
{
    REFUSE_FORTUNE,
    REFUSE_EXPERIENCE,
    REFUSE_MONEY,
    REFUSE_MAP_PIECES,
    REFUSE_SECRET_PIECES,
    REFUSE_SEARCH,
};

// Texts with %d or %s are format strings: number, type and order of the placeholders must agree
// with the arguments at the call. This one takes the daily limit first, then the chain length.
constexpr KTcvn3Text kDayFull(u8"đã làm đủ <color=green>%d nv/ngày<color> Chuỗi hiện tại <color=yellow>%d nv<color>");
constexpr KTcvn3Text kNextQuest(u8"nv thứ <color=green>%d/%d<color> chuỗi hiện tại <color=yellow>%d nv<color>");
constexpr KTcvn3Text kEmptyTheBag(u8"rương phải để trống <color=green>3x3<color> để tiếp tục nhiệm vụ");
constexpr KTcvn3Text kScrollAccept(u8"phù nhận nhiệm vụ");
constexpr KTcvn3Text kAccepted(u8"đã nhận nhiệm vụ...");
constexpr KTcvn3Text kWalkAccept(u8"di chuyển <color=green>Dã Tẩu nhận nv<color>");
constexpr KTcvn3Text kCheckingHeld(u8"kiểm tra nhiệm vụ đang làm");
constexpr KTcvn3Text kAcceptRequest(u8"gửi yêu cầu nhận <color=green>lần %d<color>");
constexpr KTcvn3Text kAcceptFailed(u8"<color=yellow>lỗi không rõ<color> không thể nhận n.v");
constexpr KTcvn3Text kNotInTown(u8"lỗi Không xác định");
constexpr KTcvn3Text kCheckingDone(u8"kiểm tra hoàn thành");
constexpr KTcvn3Text kWalkCheckDone(u8"di chuyển <color=green>Dã Tẩu kt hoàn thành<color>");
constexpr KTcvn3Text kTakeReward(u8"<color=green>nhận thưởng<color>");
constexpr KTcvn3Text kCompleteRequest(u8"gửi yêu cầu hoàn thành <color=green>lần %d<color>");
constexpr KTcvn3Text kCompleteFailed(u8"<color=yellow>lỗi không rõ<color> không thể hoàn thành n.v");
constexpr KTcvn3Text kScrollReward(u8"phù nhận thưởng");
constexpr KTcvn3Text kWalkReward(u8"di chuyển <color=green>Dã Tẩu nhận thưởng<color>");
constexpr KTcvn3Text kNotDone(u8"chưa hoàn thành n.v");
constexpr KTcvn3Text kScrollCancel(u8"phù hủy nhiệm vụ");
constexpr KTcvn3Text kCannotComplete(u8"<color=yellow>không thể hoàn thành n.v<color>");
constexpr KTcvn3Text kWalkCancel(u8"di chuyển <color=green>hủy nv<color> Dã Tẩu");
constexpr KTcvn3Text kTooFewFragments(u8"không đủ <color=yellow>%d mảnh shxt<color> để hủy nv");
constexpr KTcvn3Text kCancel(u8"hủy n.v hiện có <color=yellow>%d mảnh shxt<color> ");
constexpr KTcvn3Text kWalkQuickComplete(u8"di chuyển <color=green>Dã Tẩu hoàn thành<color>");
constexpr KTcvn3Text kUseQuickToken(u8"dùng <color=green>LB Hoàn Thành Nhanh<color>");
constexpr KTcvn3Text kTakeQuickToken(u8"lấy LB hoàn thành từ rương ra");
constexpr KTcvn3Text kNoQuickToken(u8"Không tìm thấy <color=yellow>[ LB Reset Dã Tẩu]<color>");
constexpr KTcvn3Text kUnknownMethod(u8"<color=yellow>(%d) không xác định<color> phương thức hủy n.v");
constexpr KTcvn3Text kScrollHandIn(u8"phù kiểm tra hoàn thành");
constexpr KTcvn3Text kWalkHandIn(u8"di chuyển <color=green>Dã Tẩu giao vật phẩm<color>");
constexpr KTcvn3Text kOpenGiveBox(u8"<color=green>mở rương<color> giao vật phẩm");
constexpr KTcvn3Text kConfirmHandIn(u8"<color=green>xác nhận<color> giao vật phẩm");
constexpr KTcvn3Text kHandingIn(u8"tiến hành <color=green>giao vật phẩm<color>");
constexpr KTcvn3Text kWalkStorage(u8"di chuyển <color=green>rút tiền<color>");
constexpr KTcvn3Text kFetching(u8"lấy vật phẩm nv từ <color=green>rương %d<color>");
constexpr KTcvn3Text kDayComplete(u8"đã hoàn thành đủ <color=green>%dnv/ngày<color>");
constexpr KTcvn3Text kResetLimit(u8"LB Reset <color=green>đã đạt g.hạn<color> %dc/ngày");
constexpr KTcvn3Text kUseActivityToken(u8"dùng <color=green>[ LB hoạt động ]<color> Dã Tẩu");
constexpr KTcvn3Text kUseRenewToken(u8"dùng <color=green>[ LB làm mới ]<color> Dã Tẩu");
constexpr KTcvn3Text kTakeResetToken(u8"lấy LB Dã Tẩu ra khỏi rương");
constexpr KTcvn3Text kNoResetToken(u8"Không tìm thấy <color=yellow>[ LB Reset Dã Tẩu ]<color>");
constexpr KTcvn3Text kScrollFinish(u8"phù phù phù...");
constexpr KTcvn3Text kWalkCoachman(u8"di chuyển <color=green>xa phu<color>");
constexpr KTcvn3Text kNotOnUnlimited(u8"không tìm thấy trang bị trên <color=green>RVH<color>");
constexpr KTcvn3Text kSearchUnlimited(u8"gửi yêu cầu <color=green>tìm kiếm RVH<color>");
constexpr KTcvn3Text kCloseNotice(u8"đóng thông báo");
constexpr KTcvn3Text kUnknownStep(u8"default %d");
constexpr KTcvn3Text kChainOn(u8"đã kích hoạt <color=green>Auto [ Dã Tẩu ]<color>");
constexpr KTcvn3Text kChainFullBag(u8"<color=green>rương đầy<color>\ntự động dừng <color=green>Auto [ Dã Tẩu ]<color>");
// The work of the quest types.
constexpr KTcvn3Text kNotHeld(u8"chưa nhận nhiệm vụ");
constexpr KTcvn3Text kUnknownType(u8"Lỗi không xác định loại n.v dã tẩu");
constexpr KTcvn3Text kUnsupportedType(u8"<color=yellow>Không hỗ trợ loại n.v %d<color>");
constexpr KTcvn3Text kDone(u8"đã hoàn thành n.v");
constexpr KTcvn3Text kDoneGreen(u8"<color=green>đã hoàn thành n.v<color>");
constexpr KTcvn3Text kNoFortuneItem(u8"không có <color=green>Phúc Duyên Lộ<color> để sử dụng");
constexpr KTcvn3Text kRaiseFortune(u8"nâng cấp <color=green>Phúc Duyên %d/%d<color>");
constexpr KTcvn3Text kExperienceProgress(u8"nâng cấp exp tiến độ <color=green>%d%%<color>");
constexpr KTcvn3Text kToQuestPoint(u8"di chuyển lên <color=green>tọa độ nv<color>");
constexpr KTcvn3Text kSettingPoint(u8"thiếp lập tọa độ n.v");
constexpr KTcvn3Text kSucceeded(u8"    -> thành công");
constexpr KTcvn3Text kFailed(u8"    -> thất bại");
constexpr KTcvn3Text kMoneyShort(u8"không đủ tiền trong rương");
constexpr KTcvn3Text kWithdrawGoal(u8"rút tiền <color=green>%d lượng<color>");
constexpr KTcvn3Text kCarriedShort(u8"không đủ tiền <color=yellow>%d lượng<color>");
constexpr KTcvn3Text kBadQuestMap(u8"lỗi không xác định bản đồ nv dã tẩu <color=yellow>MapID: %d<color>");
constexpr KTcvn3Text kTravelMenu(u8"dùng <color=green>menu<color> Đi đến nơi làm nhiệm vụ [ %s ]");
constexpr KTcvn3Text kBackToOldPlace(u8"trở lại địa điểm cũ <color=green>lần thứ %d<color>");
constexpr KTcvn3Text kMapPieces(u8"<color=green>%d/%d<color> đồ chí\ntại [ %s ]");
constexpr KTcvn3Text kSecretPieces(u8"<color=green>%d/%d<color> mật chí\ntại [ %s ]");
constexpr KTcvn3Text kWrongQuestMap(u8"<color=green>bản đồ<color> nv dã tẩu không đúng [ %s ], phù phù phù");
constexpr KTcvn3Text kLostOnMap(u8"<color=green>lỗi không xác định<color> [ %s ]");
constexpr KTcvn3Text kQuestPointSet(u8"thiếp lập tọa độ n.v\n<color=green>[ %s ] <color>");
constexpr KTcvn3Text kNoQuestPoint(
    u8"Chưa thiết lập tọa độ\n<color=green>[ %s ]<color>\n-> sử dụng <color=green>Thần Hành Phù<color>");
constexpr KTcvn3Text kPiecesDone(u8"đã hoàn thành nv đồ chí/mật chí");

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The index check guards the Npc array. Without a valid NPC the answer is false, so the steps go
// on as if the character stood outside the fight.
bool InFightMode()
{
    const KPlayer& me = Me();
    return me.m_nIndex > 0 && me.m_nIndex < MAX_NPC && Npc[me.m_nIndex].m_nFightMode;
}

int FreeBagCells()
{
    return Me().m_ItemList.CalcFreeItemCellCount(1, 1, room_equipment);
}

struct KPoint
{
    int nMapId;
    int nX;
    int nY;
};
}   // namespace

int KAutoPlay::SendGeneralCommand(int nCommand, int nA, int nB, int nC)
{
    return Me().SendGeneralCommand(nCommand, nA, nB, nC) ? 1 : 0;
}

// Stores the text instead of showing it. RunQuestChain shows it after the step and clears the
// buffer, so it follows whatever the step showed itself, and a second call in the same step
// replaces the first. Text too long for the buffer is cut off.
void KAutoPlay::QuestText(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(m_Work.szStatus, sizeof(m_Work.szStatus), pszFormat, args);
    va_end(args);
}

// Returns 1 so that a step can return the call directly as its result. The quest step is left
// unchanged, and the chain repeats it once the character is out of the fight. Null uses the scroll
// without a message.
int KAutoPlay::LeaveByScroll(const char* pszText)
{
    if (pszText)
    {
        ShowStatus(pszText);
        ShowOverHead(pszText);
    }
    UseTownPortal();
    return 1;
}

// The answer field is cleared before asking, so an unanswered query reads as closed. Any non-zero
// answer counts as open, and callers look at the field afterwards where the value 1 differs from
// other answers.
bool KAutoPlay::IsQuestWindowOpen(int nQuery)
{
    int& nOpen = nQuery == APQ_REWARD_WINDOW_OPEN ? m_Work.m_bQuestWindowOpen : m_Work.m_bGiveWindowOpen;
    nOpen = 0;
    Ask(nQuery);
    return nOpen != 0;
}

// Asking for the state already set does nothing. Switching on starts from the first step after one
// full period. With 4 or fewer free cells the chain is switched off again at once and
// APQ_QUEST_SWITCH reports it. Switching off leaves step and counters alone, since the next start
// resets them.
void KAutoPlay::SetAutoDaTau(bool bOn)
{
    KAutoPlayWork& w = m_Work;
    if (bOn == (w.bQuestChain != 0))
        return;
    w.bQuestChain = bOn;
    if (!bOn)
        return;
    w.m_nQuestFrames = w.nQuestPeriod;
    w.nQuestStep = w.nQuestSubStep = w.nQuestCompleteRetries = 0;
    const bool bRoom = FreeBagCells() > kFreeCellsToSwitchOn;
    if (!bRoom)
    {
        w.bQuestChain = 0;
        Ask(APQ_QUEST_SWITCH, 0);
    }
    const char* pszText = bRoom ? kChainOn.c_str() : kChainFullBag.c_str();
    ShowStatus(pszText);
    ShowOverHead(pszText);
}

// Runs one step of the chain each time the countdown ends. With a period of 18, eighteen calls
// count down and the nineteenth works. Steps store the next step in nQuestStep and mostly carry
// out one action, whose outcome the next turn reads from the task values. The countdown is renewed
// before the step runs, so a step can replace it with a longer wait.
int KAutoPlay::RunQuestChain()
{
    KAutoPlayWork& w = m_Work;
    // 1.
    if (w.nMapKind == MAP_KIND_SPECIAL || IsNoActionMap(w.nMapId) || StaysIn520())
        return 0;
    // 2.
    if (w.m_nQuestFrames > 0)
    {
        // A long wait of the work step would otherwise hide that the pieces are complete, so this
        // check also runs during the countdown.
        if (w.nFrame == 0)
            CheckMapPiecesDone();
        // If the check has just set the countdown to 0, this makes it -1. The test above asks for
        // more than 0, so the next call runs the step all the same.
        --w.m_nQuestFrames;
        return 0;
    }
    // 3.
    w.m_nQuestFrames = w.nQuestPeriod;
    const KPlayerTask& task = Me().m_cTask;
    const int nDone = ZNT_StringGetValue(3, task.GetTaskValue(QUEST_TASK_DONE_TODAY), 1);
    const int nChain = task.GetTaskValue(QUEST_TASK_CHAIN);
    int nActed = 0;
    switch (w.nQuestStep)
    {
    case QUEST_STEP_START:
        nActed = QuestStart(nDone, nChain);
        break;
    case QUEST_STEP_ACCEPT:
        nActed = QuestAccept();
        break;
    case QUEST_STEP_WORK:
        HandleQuestTask();
        break;
    case QUEST_STEP_CHECK_DONE:
        nActed = QuestCheckDone();
        break;
    case QUEST_STEP_REWARD:
        nActed = QuestReward();
        break;
    case QUEST_STEP_NOT_ACCEPTED:
        // While the fight lasts only the scroll is used, and the step stays the same. The refusal
        // is handled on a later turn, outside the fight.
        nActed = InFightMode() ? LeaveByScroll(kScrollCancel.c_str()) : 0;
        if (!nActed)
            QuestNotAccepted();
        break;
    case QUEST_STEP_HAND_IN:
        nActed = QuestHandIn();
        break;
    case QUEST_STEP_FETCH:
        QuestFetch();
        break;
    case QUEST_STEP_DAY_DONE:
        QuestDayDone();
        break;
    case QUEST_STEP_FINISH:
        nActed = QuestFinish(nDone);
        break;
    case QUEST_STEP_UNLIMITED_CHEST:
        // The scroll is needed only before a search is sent. Once one has been counted, the step
        // merely judges its outcome and can do that anywhere.
        nActed = InFightMode() && !w.nUnlimitedSearches ? LeaveByScroll(nullptr) : 0;
        if (!nActed)
            QuestUnlimitedChest();
        break;
    case QUEST_STEP_CLOSE_NOTICE:
        ShowStatus(kCloseNotice.c_str());
        Ask(APQ_CLOSE_DIALOGS);
        // Back to the work step, which reads the held quest again and so decides whether the
        // search has helped.
        w.nQuestStep = QUEST_STEP_WORK;
        break;
    default:
        ShowStatusFormat(kUnknownStep.c_str(), w.nQuestStep);
        break;
    }
    // 4.
    if (w.szStatus[0])
    {
        ShowStatus(w.szStatus);
        w.szStatus[0] = 0;
    }
    return nActed;
}

// Sends the chain on to the day's end or to accepting. With 4 done the text reads 5/30. Accepting
// needs at least 10 free cells. With fewer the step does not change, so the room is counted again
// each period.
int KAutoPlay::QuestStart(int nDone, int nChain)
{
    KAutoPlayWork& w = m_Work;
    if (nDone >= kDailyQuests)
    {
        ShowStatusFormat(kDayFull.c_str(), kDailyQuests, nChain);
        w.nQuestStep = QUEST_STEP_DAY_DONE;
    }
    else if (FreeBagCells() > kFreeCellsToStart)
    {
        ShowStatusFormat(kNextQuest.c_str(), nDone + 1, kDailyQuests, nChain);
        w.nQuestStep = QUEST_STEP_ACCEPT;
    }
    else
    {
        ShowStatus(kEmptyTheBag.c_str());
        UseItemOfKind(USE_KIND_LIFE, 1);
    }
    return 0;
}

// The order of the checks matters: out of the fight, then to the town of the set point, then the
// held flag, and only then the quest giver. A request is not trusted to have worked. The next pass
// finds the flag set in the task value and moves on to the work.
int KAutoPlay::QuestAccept()
{
    KAutoPlayWork& w = m_Work;
    if (InFightMode())
        return LeaveByScroll(kScrollAccept.c_str());
    const int nTownMap = Slot(APS_TOWN_POINT, 0);
    if (nTownMap && nTownMap != CurrentMapId())
    {
        // Only hands the trip over by setting its state. The quest step stays at accepting, so the
        // chain resumes there when the current map is the town's.
        w.bGoingToTown = 1;
        w.nTownStep = kTownStepAtChest;
        return 1;
    }
    if (ZNT_StringGetValue(1, Me().m_cTask.GetTaskValue(QUEST_TASK_HELD), 1))
    {
        // Also the way in for a quest held before the chain was switched on: it goes straight to
        // work without a request.
        ShowStatus(kAccepted.c_str());
        w.nQuestRetries = 0;
        w.nQuestStep = QUEST_STEP_WORK;
        return 1;
    }
    w.nReturnCountdown = 0;
    const bool bDialog = IsDialogOpen();
    if (!bDialog && ApproachRole(ROLE_QUEST_GIVER, kWalkAccept.c_str()) == 2)
        return 1;
    QuestText(kCheckingHeld.c_str());
    if (!bDialog)
        return 0;
    Ask(APQ_CLOSE_NPC_DIALOG, w.nQuestStep);
    if (w.nMapKind != MAP_KIND_TOWN)
    {
        ShowStatus(kNotInTown.c_str());
        w.nQuestStep = QUEST_STEP_FINISH;
    }
    else if (++w.nQuestRetries <= kRetries)
    {
        ShowStatusFormat(kAcceptRequest.c_str(), w.nQuestRetries);
        SendGeneralCommand(kQuestCommand, w.nQuestStep, QUEST_ACCEPT, 0);
    }
    else
    {
        ShowStatus(kAcceptFailed.c_str());
        w.nQuestRetries = 0;
        w.nQuestStep = QUEST_STEP_FINISH;
    }
    return 0;
}

// Asks for completion until the reward window appears. An answer of 1 leads to the reward, another
// non-zero answer starts the chain over, and a closed window costs one of the five requests.
int KAutoPlay::QuestCheckDone()
{
    KAutoPlayWork& w = m_Work;
    if (InFightMode())
        return LeaveByScroll(nullptr);
    QuestText(kCheckingDone.c_str());
    const bool bOpen = IsQuestWindowOpen(APQ_REWARD_WINDOW_OPEN);
    if (!bOpen && ApproachRole(ROLE_QUEST_GIVER, kWalkCheckDone.c_str()) == 2)
        return 1;
    if (w.m_bQuestWindowOpen == 1)
    {
        w.nQuestCompleteRetries = 0;
        ShowStatus(kTakeReward.c_str());
        w.nQuestStep = QUEST_STEP_REWARD;
    }
    else if (bOpen)
        w.nQuestStep = QUEST_STEP_START;
    else if (++w.nQuestCompleteRetries <= kRetries)
    {
        ShowStatusFormat(kCompleteRequest.c_str(), w.nQuestCompleteRetries);
        SendGeneralCommand(kQuestCommand, 1, QUEST_COMPLETE, 0);
    }
    else
    {
        ShowStatus(kCompleteFailed.c_str());
        w.nQuestStep = QUEST_STEP_FINISH;
    }
    return 0;
}

// The preferred rewards first, then whatever the window offers, until a choice closes it.
int KAutoPlay::QuestReward()
{
    KAutoPlayWork& w = m_Work;
    if (InFightMode())
        return LeaveByScroll(kScrollReward.c_str());
    // The window is asked again after each choice below, because a choice may not be on offer.
    // Both loops end as soon as it has closed, so no further choice is sent.
    bool bOpen = IsQuestWindowOpen(APQ_REWARD_WINDOW_OPEN);
    if (!bOpen && ApproachRole(ROLE_QUEST_GIVER, kWalkReward.c_str()) == 2)
        return 1;
    if (!bOpen)
        ShowStatus(kNotDone.c_str());
    for (int nSlot = 0; bOpen && nSlot < APS_REWARD_CHOICE_SLOTS; ++nSlot)
    {
        Ask(APQ_CHOOSE_REWARD, Slot(APS_REWARD_CHOICE, nSlot));
        bOpen = IsQuestWindowOpen(APQ_REWARD_WINDOW_OPEN);
    }
    for (int nChoice = 0; bOpen && nChoice < kRewardChoices; ++nChoice)
    {
        Ask(APQ_CHOOSE_REWARD, nChoice);
        bOpen = IsQuestWindowOpen(APQ_REWARD_WINDOW_OPEN);
    }
    w.nUnlimitedSearches = 0;
    // Also taken when no window was open. The chain then passes through accepting, where a quest
    // still held sends it back to the work step.
    w.nQuestStep = QUEST_STEP_START;
    return 0;
}

// Setting 127 decides: 1 cancels with fragments, 2 uses the quick token, and 0, 3 and 4 end the
// chain. The last two are read again in QuestFinish to choose the destination.
void KAutoPlay::QuestNotAccepted()
{
    KAutoPlayWork& w = m_Work;
    const int nMethod = Value(APS_QUEST_NOT_ACCEPTED);
    switch (nMethod)
    {
    case 0:
    case kFinishToSecretRealm:
    case kFinishToReturnPoint:
        ShowStatus(kCannotComplete.c_str());
        w.nQuestStep = QUEST_STEP_FINISH;
        break;
    case 1:
        QuestCancel();
        break;
    case 2:
        QuestQuickToken();
        break;
    default:
        ShowStatusFormat(kUnknownMethod.c_str(), nMethod);
        w.nQuestStep = QUEST_STEP_FINISH;
        break;
    }
}

void KAutoPlay::QuestCancel()
{
    KAutoPlayWork& w = m_Work;
    if (!IsDialogOpen() && ApproachRole(ROLE_QUEST_GIVER, kWalkCancel.c_str()) == 2)
        return;
    const int nFragments = Me().m_cTask.GetTaskValue(QUEST_TASK_FRAGMENTS);
    // Exactly 100 fragments are not enough, the cancel request goes out from 101.
    if (nFragments <= kFragmentsToCancel)
    {
        ShowStatusFormat(kTooFewFragments.c_str(), kFragmentsToCancel);
        w.nQuestStep = QUEST_STEP_FINISH;
        return;
    }
    ShowStatusFormat(kCancel.c_str(), nFragments);
    // Set before the dialog is closed, because nQuestStep is passed along with that query and has
    // to be the new step.
    w.nQuestStep = QUEST_STEP_START;
    SendGeneralCommand(kQuestCommand, 1, QUEST_CANCEL, 0);
    Ask(APQ_CLOSE_DIALOGS);
    Ask(APQ_CLOSE_NPC_DIALOG, w.nQuestStep);
}

// May take several turns. A token in storage is fetched first while the step stays the same, and a
// later turn finds it in the bag and spends it. With no token in either place the chain finishes.
void KAutoPlay::QuestQuickToken()
{
    KAutoPlayWork& w = m_Work;
    if (!IsDialogOpen() && ApproachRole(ROLE_QUEST_GIVER, kWalkQuickComplete.c_str()) == 2)
        return;
    Ask(APQ_CLOSE_DIALOGS);
    if (CountItem(item_magicscript, kQuickToken, IP_BAG, 1))
    {
        ShowStatus(kUseQuickToken.c_str());
        SendGeneralCommand(kQuestCommand, 1, QUEST_QUICK_COMPLETE, 0);
        w.nQuestStep = QUEST_STEP_REWARD;
    }
    else if (TakeItemFromStorage(item_magicscript, kQuickToken))
        ShowStatus(kTakeQuickToken.c_str());
    else
    {
        ShowStatus(kNoQuickToken.c_str());
        w.nQuestStep = QUEST_STEP_FINISH;
    }
}

// Works over several turns: a request opens the box, the next turn moves the item in, and a later
// one finds the box filled and confirms. Each turn judges the state of the windows anew, so only
// the retry counter has to be remembered.
int KAutoPlay::QuestHandIn()
{
    KAutoPlayWork& w = m_Work;
    if (InFightMode())
        return LeaveByScroll(kScrollHandIn.c_str());
    QuestText(kCheckingDone.c_str());
    const bool bDialog = IsDialogOpen();
    const bool bGiving = IsQuestWindowOpen(APQ_HAND_IN_WINDOW_OPEN);
    if (!bDialog && !bGiving && ApproachRole(ROLE_QUEST_GIVER, kWalkHandIn.c_str()) == 2)
        return 1;
    if (!bGiving)
    {
        if (++w.nQuestCompleteRetries > kRetries)
        {
            ShowStatus(kCompleteFailed.c_str());
            w.nQuestStep = QUEST_STEP_FINISH;
            return 0;
        }
        Ask(APQ_CLOSE_DIALOGS);
        ShowStatus(kOpenGiveBox.c_str());
        SendGeneralCommand(kQuestCommand, 1, QUEST_COMPLETE, 0);
        return 0;
    }
    if (w.m_bGiveWindowOpen != 1)
    {
        w.nQuestStep = QUEST_STEP_START;
        return 0;
    }
    // Cleared before the query so that content from an earlier hand-in cannot be confirmed by
    // mistake.
    w.m_nGiveContent = 0;
    Ask(APQ_HAND_IN_CONTENT);
    if (w.m_nGiveContent)
    {
        ShowStatus(kConfirmHandIn.c_str());
        Ask(APQ_CONFIRM_HAND_IN);
        w.nQuestStep = QUEST_STEP_REWARD;
    }
    else
    {
        ShowStatus(kHandingIn.c_str());
        Me().MoveItemToBox(w.nQuestItem, 16);
    }
    // Reaching the box counts as progress, so the retries for opening it start again from zero.
    w.nQuestCompleteRetries = 0;
    w.nQuestItem = w.nQuestItemPlace = 0;
    return 0;
}

void KAutoPlay::QuestFetch()
{
    KAutoPlayWork& w = m_Work;
    if (!w.nQuestItem)
    {
        w.nQuestStep = QUEST_STEP_START;
        return;
    }
    // The hand is checked first, so with an item on the cursor the character does not even walk to
    // the storage. In both cases the step is kept and tried again.
    if (Me().m_ItemList.Hand() || !ReachWindow(APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkStorage.c_str()))
        return;
    ShowStatusFormat(kFetching.c_str(), w.nQuestItemPlace - IP_STORE1);
    Me().MoveItemToBox(w.nQuestItem, -1);
    // The work step then looks at the quest afresh. The item index and place are cleared with it,
    // since they described the item before the move.
    w.nQuestStep = QUEST_STEP_WORK;
    w.nQuestItem = w.nQuestItemPlace = 0;
}

// Setting 128 picks the token: 1 gives 2900, 2 gives 3202, and any other value means no reset and
// leads to the finish. The reset limit is checked before the bag, so no token is fetched from
// storage once it is reached.
void KAutoPlay::QuestDayDone()
{
    KAutoPlayWork& w = m_Work;
    const int nSetting = Value(APS_QUEST_DAY_DONE);
    const int nToken = nSetting == 1 ? kActivityToken : nSetting == 2 ? kRenewToken : 0;
    if (!nToken)
    {
        ShowStatusFormat(kDayComplete.c_str(), kDailyQuests);
        w.nQuestStep = QUEST_STEP_FINISH;
    }
    else if (Me().m_cTask.GetTaskValue(QUEST_TASK_RESETS) >= kMostResets)
    {
        ShowStatusFormat(kResetLimit.c_str(), kMostResets);
        w.nQuestStep = QUEST_STEP_FINISH;
    }
    else if (CountItem(item_magicscript, nToken, IP_BAG, 1))
    {
        ShowStatus(nToken == kActivityToken ? kUseActivityToken.c_str() : kUseRenewToken.c_str());
        SendGeneralCommand(kQuestCommand, 1, QUEST_RESET_DAY, nToken);
        // The start step reads the number of quests done again and by that decides whether the day
        // is open.
        w.nQuestStep = QUEST_STEP_START;
    }
    else if (TakeItemFromStorage(item_magicscript, nToken))
        ShowStatus(kTakeResetToken.c_str());
    else
    {
        ShowStatus(kNoResetToken.c_str());
        w.nQuestStep = QUEST_STEP_FINISH;
    }
}

// Ends the chain beside the coachman and sends the character on. Until the coachman is reached or
// a dialog is open, the chain stays on and repeats this step.
int KAutoPlay::QuestFinish(int nDone)
{
    KAutoPlayWork& w = m_Work;
    if (InFightMode())
        return LeaveByScroll(kScrollFinish.c_str());
    const bool bDialog = IsDialogOpen();
    if (!bDialog && ApproachRole(ROLE_COACHMAN, kWalkCoachman.c_str()) != 1)
        return 0;
    Ask(APQ_QUEST_SWITCH, 0);
    w.nQuestStep = QUEST_STEP_START;
    // The chain is switched off before the journey, so its steps cannot steer the character while
    // it is under way.
    w.bQuestChain = 0;
    w.nReturnCountdown = kFinishReturnCountdown;
    // The daily count tells why the chain ended. With 12 done it stopped on a quest, so setting
    // 127 chooses the way; with 30 done setting 128 does.
    const int nWay = Value(nDone < kDailyQuests ? APS_QUEST_NOT_ACCEPTED : APS_QUEST_DAY_DONE);
    if (nWay == kFinishToSecretRealm)
        TravelTo(Slot(APS_SECRET_REALM_POINT, 0), Slot(APS_SECRET_REALM_POINT, 1), Slot(APS_SECRET_REALM_POINT, 2));
    else if (nWay == kFinishToReturnPoint)
        TravelTo(Slot(APS_ROUTE_MAP, APS_RETURN_POINT), Slot(APS_ROUTE_X, APS_RETURN_POINT),
                 Slot(APS_ROUTE_Y, APS_RETURN_POINT));
    else
        ReturnByCoachman();
    return 0;
}

// Visited up to twice for one quest. The first visit sends the search, and the chain returns to
// the work step by way of closing the notice. If the work step leads here again, the counter is
// already set, which means nothing was found, and the quest is given up.
void KAutoPlay::QuestUnlimitedChest()
{
    KAutoPlayWork& w = m_Work;
    if (w.nUnlimitedSearches)
    {
        w.nUnlimitedSearches = 0;
        ShowStatus(kNotOnUnlimited.c_str());
        w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        return;
    }
    w.m_nWaitFrames = kUnlimitedChestWaitFrames;
    ++w.nUnlimitedSearches;
    ShowStatus(kSearchUnlimited.c_str());
    SendGeneralCommand(kQuestCommand, kUnlimitedChestSearch, 0, 0);
    w.nQuestStep = QUEST_STEP_CLOSE_NOTICE;
}

// ---- The held quest's work ----

void KAutoPlay::QuestTypeRefused(int nRow)
{
    const KRefusal& refusal = kRefusals[nRow];
    const int nMethod = Value(APS_QUEST_NOT_ACCEPTED);
    ShowStatus(nMethod == 1 ? refusal.szCancel.c_str() : nMethod == 2 ? refusal.szQuickToken.c_str()
                                                                       : refusal.szTraining.c_str());
    m_Work.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
}

// Turns the held quest into work. An equipment search is marked by a flag of its own and is
// settled before the type is read. A type whose setting is off goes to QuestTypeRefused with its
// own row.
void KAutoPlay::HandleQuestTask()
{
    KAutoPlayWork& w = m_Work;
    const KPlayerTask& task = Me().m_cTask;
    const int nHeld = task.GetTaskValue(QUEST_TASK_HELD);
    if (!ZNT_StringGetValue(1, nHeld, 1))
    {
        ShowStatus(kNotHeld.c_str());
        w.nQuestStep = QUEST_STEP_ACCEPT;
        return;
    }
    if (ZNT_StringGetValue(1, nHeld, 2))
    {
        if (Value(APS_QUEST_EQUIPMENT))
            SearchEquipment(nHeld);
        else
            QuestTypeRefused(REFUSE_SEARCH);
        return;
    }
    const int nType = ZNT_StringGetValue(2, nHeld, 4);
    const int nGoal = task.GetTaskValue(QUEST_TASK_GOAL);
    const int nStart = task.GetTaskValue(QUEST_TASK_START);
    switch (nType)
    {
    case QUEST_TYPE_NONE:
        ShowStatus(kUnknownType.c_str());
        w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        break;
    case QUEST_TYPE_FORTUNE:
        if (Value(APS_QUEST_FORTUNE))
            WorkFortune(nGoal, nStart);
        else
            QuestTypeRefused(REFUSE_FORTUNE);
        break;
    case QUEST_TYPE_EXPERIENCE:
        if (Value(APS_QUEST_EXPERIENCE))
            WorkExperience(nGoal, nStart);
        else
            QuestTypeRefused(REFUSE_EXPERIENCE);
        break;
    case QUEST_TYPE_MONEY:
        if (Value(APS_QUEST_MONEY))
            WorkMoney(nGoal);
        else
            QuestTypeRefused(REFUSE_MONEY);
        break;
    case QUEST_TYPE_MAP_PIECES:
    case QUEST_TYPE_SECRET_PIECES:
        if (Value(APS_QUEST_MAP_PIECES))
            WorkMapPieces(nType, nGoal);
        else
            QuestTypeRefused(nType == QUEST_TYPE_MAP_PIECES ? REFUSE_MAP_PIECES : REFUSE_SECRET_PIECES);
        break;
    default:
        ShowStatusFormat(kUnsupportedType.c_str(), nType);
        w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        break;
    }
}

// Alternates between two turns: one compares the value with the target, the next uses one item and
// returns to the comparison. With a start of 40 and a goal of 10, a value of 43 shows 3/10, and
// the quest is done at 50.
void KAutoPlay::WorkFortune(int nGoal, int nStart)
{
    KAutoPlayWork& w = m_Work;
    if (w.nQuestSubStep == SUB_USE_FORTUNE)
    {
        // Stops at the first item that could be used, so a larger one is spent only when the
        // smaller ones are missing.
        for (const KFortuneItem& fortune : kFortuneItems)
            if (UseItemOfDetail(fortune.nDetail))
            {
                ShowStatus(fortune.szUsed.c_str());
                w.nQuestSubStep = SUB_START;
                return;
            }
        ShowStatus(kNoFortuneItem.c_str());
        w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        return;
    }
    const int nFortune = Me().m_cTask.GetTaskValue(QUEST_TASK_FORTUNE);
    if (nFortune < nGoal + nStart)
    {
        w.nQuestSubStep = SUB_USE_FORTUNE;
        ShowStatusFormat(kRaiseFortune.c_str(), nFortune - nStart, nGoal);
        return;
    }
    ShowStatus(kDone.c_str());
    w.nQuestStep = QUEST_STEP_CHECK_DONE;
}

// In the fight it only measures progress, outside it the sub-steps bring the character to a
// training point. They go from start to travel to placing a point, one per period, and then
// alternate between the last two until the fight begins.
void KAutoPlay::WorkExperience(int nGoal, int nStart)
{
    KAutoPlayWork& w = m_Work;
    const KPlayer& me = Me();
    if (InFightMode())
    {
        const int nLevel = Npc[me.m_nIndex].m_nLevel;
        const int nTarget = ZNT_StringGetValue(3, me.m_cTask.GetTaskValue(QUEST_TASK_DATA), 3);
        // The level counts before the experience: below the target level the quest is open
        // whatever m_nExp says, and above it the quest is done.
        if (nLevel < nTarget || (nLevel == nTarget && me.m_nExp < nStart))
        {
            w.m_nQuestFrames = kWorkFrames;
            // A goal of 0 from the server would divide by zero: it reads as no progress to make.
            const int nProgress = nGoal > 0 ? (me.m_nExp - nStart) * 100 / nGoal + 100 : 100;
            ShowStatusFormat(kExperienceProgress.c_str(), nProgress);
        }
        else
        {
            ShowStatus(kDoneGreen.c_str());
            w.nQuestStep = QUEST_STEP_CHECK_DONE;
        }
        return;
    }
    switch (w.nQuestSubStep)
    {
    case SUB_START:
        w.nQuestSubStep = SUB_TRAVEL;
        break;
    case SUB_TRAVEL:
        ShowStatus(kToQuestPoint.c_str());
        ShowOverHead(kToQuestPoint.c_str());
        ReturnByCoachman();
        w.nQuestSubStep = SUB_PLACE_POINT;
        break;
    case SUB_PLACE_POINT:
    {
        ShowStatus(kSettingPoint.c_str());
        const KPoint realm = {Slot(APS_SECRET_REALM_POINT, 0), Slot(APS_SECRET_REALM_POINT, 1),
                              Slot(APS_SECRET_REALM_POINT, 2)};
        const KPoint back = {Slot(APS_ROUTE_MAP, APS_RETURN_POINT), Slot(APS_ROUTE_X, APS_RETURN_POINT),
                             Slot(APS_ROUTE_Y, APS_RETURN_POINT)};
        const KPoint route = {Slot(APS_ROUTE_MAP, 0), Slot(APS_ROUTE_X, 0), Slot(APS_ROUTE_Y, 0)};
        // A realm point with a map is taken without looking further. Without one, the return point
        // is used if it lies on a field map, else the first route point. The kind is tested once
        // more below, since neither the realm nor the route point has been checked yet.
        const KPoint& to = realm.nMapId ? realm : g_GetMapKind(back.nMapId) == MAP_KIND_FIELD ? back : route;
        if (to.nMapId > 0 && g_GetMapKind(to.nMapId) == MAP_KIND_FIELD)
        {
            SendGeneralCommand(kTravelCommand, to.nMapId, to.nX, to.nY);
            w.nQuestSubStep = SUB_TRAVEL;
            ShowStatus(kSucceeded.c_str());
        }
        else
        {
            ShowStatus(kFailed.c_str());
            w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        }
        break;
    }
    // The sub-step is shared by all quest types. A value left by another one, such as
    // SUB_WITHDRAW, starts again from the beginning here.
    default:
        w.nQuestSubStep = SUB_START;
        break;
    }
}

// The total is tested first, so the character does not walk to the storage for a goal it cannot
// meet. Then the carried money is compared, and if it is short the next turn withdraws. After that
// the sub-step returns to the start, where the amounts are read again.
void KAutoPlay::WorkMoney(int nGoal)
{
    KAutoPlayWork& w = m_Work;
    KItemList& list = Me().m_ItemList;
    if (list.GetMoneyAmount() < nGoal)
    {
        ShowStatus(kMoneyShort.c_str());
        w.nQuestStep = QUEST_STEP_NOT_ACCEPTED;
        return;
    }
    if (w.nQuestSubStep == SUB_WITHDRAW)
    {
        if (!ReachWindow(APQ_STORAGE_OPEN, ROLE_STORAGE, kWalkStorage.c_str()))
            return;
        ShowStatusFormat(kWithdrawGoal.c_str(), nGoal);
        list.WithDrawaMoney(room_repository, room_equipment, nGoal);
        w.nQuestSubStep = SUB_START;
        return;
    }
    if (list.GetEquipmentMoney() < nGoal)
    {
        ShowStatusFormat(kCarriedShort.c_str(), nGoal);
        w.nQuestSubStep = SUB_WITHDRAW;
        return;
    }
    ShowStatus(kDone.c_str());
    w.nQuestStep = QUEST_STEP_CHECK_DONE;
}

// The branches depend on sub-step, map and fight together, and their order matters. Starting off
// the map only sets the travel sub-step, and the trip itself follows a period later. The two
// travel branches need the character out of the fight, so in a fight the map decides.
void KAutoPlay::WorkMapPieces(int nType, int nGoal)
{
    KAutoPlayWork& w = m_Work;
    const int nData = Me().m_cTask.GetTaskValue(QUEST_TASK_DATA);
    const int nMap = ZNT_StringGetValue(3, nData, 1);
    const int nPieces = ZNT_StringGetValue(3, nData, 2);
    // The map number comes from the task value and indexes the map list, so it is checked before
    // the name is read. A bad number only shows a message, and the step is kept.
    if (nMap < 1 || nMap > g_SubWorldSet.m_nMapCount || !g_SubWorldSet.m_pMapList)
    {
        ShowStatusFormat(kBadQuestMap.c_str(), nMap);
        return;
    }
    const char* pszName = g_SubWorldSet.m_pMapList[nMap].szName;
    const bool bOnMap = nMap == CurrentMapId();
    const bool bFight = InFightMode();
    if (w.nQuestSubStep == SUB_START && !bOnMap)
        w.nQuestSubStep = SUB_TRAVEL;
    else if (w.nQuestSubStep == SUB_TRAVEL && !bFight)
        TravelToQuestMap(nMap, pszName);
    else if (w.nQuestSubStep == SUB_PLACE_POINT && !bFight)
        PlaceQuestMapPoint(nMap, pszName);
    else if (bOnMap)
    {
        // Arrival ends the trip: the counter is cleared so that a later journey begins with the
        // coachman again.
        w.nQuestTravels = 0;
        w.nQuestSubStep = SUB_START;
        if (nPieces >= nGoal)
        {
            ShowStatus(kDone.c_str());
            w.nQuestStep = QUEST_STEP_CHECK_DONE;
            return;
        }
        // Replaces the short period while the pieces are being gathered. CheckMapPiecesDone cuts
        // this wait short when the last one arrives.
        w.m_nQuestFrames = kWorkFrames;
        ShowStatusFormat(nType == QUEST_TYPE_MAP_PIECES ? kMapPieces.c_str() : kSecretPieces.c_str(), nPieces, nGoal,
                         pszName);
    }
    else if (bFight)
    {
        ShowStatusFormat(kWrongQuestMap.c_str(), pszName);
        // The sub-step is kept, so after the portal the interrupted travelling or placing goes on
        // as soon as the fight mode is off.
        UseTownPortal();
    }
    else
    {
        ShowStatusFormat(kLostOnMap.c_str(), pszName);
        w.nQuestSubStep = SUB_START;
    }
}

// One of the training points on the quest map takes the player there; otherwise the coachman
// first, and the server's menu after that.
void KAutoPlay::TravelToQuestMap(int nMap, const char* pszName)
{
    KAutoPlayWork& w = m_Work;
    const KPoint points[] = {
        {Slot(APS_SECRET_REALM_POINT, 0), Slot(APS_SECRET_REALM_POINT, 1), Slot(APS_SECRET_REALM_POINT, 2)},
        {Slot(APS_ROUTE_MAP, APS_RETURN_POINT), Slot(APS_ROUTE_X, APS_RETURN_POINT), Slot(APS_ROUTE_Y, APS_RETURN_POINT)},
        {Slot(APS_ROUTE_MAP, 0), Slot(APS_ROUTE_X, 0), Slot(APS_ROUTE_Y, 0)},
    };
    // The first match wins, which makes the order of the array the order of preference: realm
    // point, return point, first route point.
    const KPoint* pOnMap = nullptr;
    for (const KPoint& point : points)
        if (!pOnMap && point.nMapId == nMap)
            pOnMap = &point;
    if (pOnMap)
        TravelTo(pOnMap->nMapId, pOnMap->nX, pOnMap->nY);
    else if (++w.nQuestTravels > 1)
    {
        // Reached from the second attempt on. The first raises nQuestTravels to 1 and uses the
        // coachman, the next raises it to 2 and asks the server for the trip to the map.
        SendGeneralCommand(kQuestCommand, 1, QUEST_TRAVEL, nMap);
        ShowStatusFormat(kTravelMenu.c_str(), pszName);
        w.nQuestStep = QUEST_STEP_WORK;
    }
    else
    {
        ReturnByCoachman();
        ShowStatusFormat(kBackToOldPlace.c_str(), w.nQuestTravels);
    }
    // Set whichever way was taken. If the trip did not lead into the fight, the next turn tries
    // PlaceQuestMapPoint instead of repeating the same trip.
    w.nQuestSubStep = SUB_PLACE_POINT;
}

// The return point is preferred, but only with both coordinates set, and after it the first route
// point on the quest map. When no point fits or the map is not a field, the server's own trip is
// requested and the sub-step stays, so the next turn asks again.
void KAutoPlay::PlaceQuestMapPoint(int nMap, const char* pszName)
{
    KAutoPlayWork& w = m_Work;
    KPoint point = {0, 0, 0};
    const int nBackX = Slot(APS_ROUTE_X, APS_RETURN_POINT), nBackY = Slot(APS_ROUTE_Y, APS_RETURN_POINT);
    if (Slot(APS_ROUTE_MAP, APS_RETURN_POINT) == nMap && nBackX && nBackY)
        point = {nMap, nBackX, nBackY};
    for (int i = 0; !point.nMapId && i < APS_ROUTE_POINTS; ++i)
        if (Slot(APS_ROUTE_MAP, i) == nMap)
            point = {nMap, Slot(APS_ROUTE_X, i), Slot(APS_ROUTE_Y, i)};
    if (point.nMapId && g_GetMapKind(nMap) == MAP_KIND_FIELD)
    {
        w.nQuestSubStep = SUB_TRAVEL;
        SendGeneralCommand(kTravelCommand, point.nMapId, point.nX, point.nY);
        ShowStatusFormat(kQuestPointSet.c_str(), pszName);
    }
    else
    {
        SendGeneralCommand(kQuestCommand, 1, QUEST_TRAVEL, nMap);
        ShowStatusFormat(kNoQuestPoint.c_str(), pszName);
    }
}

// Repeats the tests of HandleQuestTask for a held quest of the two piece types and leaves without
// any change if one fails. With 7 of 8 pieces nothing happens, with 8 the chain goes to the
// completion check.
void KAutoPlay::CheckMapPiecesDone()
{
    KAutoPlayWork& w = m_Work;
    const KPlayerTask& task = Me().m_cTask;
    const int nHeld = task.GetTaskValue(QUEST_TASK_HELD);
    const int nType = ZNT_StringGetValue(2, nHeld, 4);
    if (!ZNT_StringGetValue(1, nHeld, 1) || ZNT_StringGetValue(1, nHeld, 2) ||
        (nType != QUEST_TYPE_MAP_PIECES && nType != QUEST_TYPE_SECRET_PIECES))
        return;
    if (ZNT_StringGetValue(3, task.GetTaskValue(QUEST_TASK_DATA), 2) < task.GetTaskValue(QUEST_TASK_GOAL))
        return;
    ShowStatus(kPiecesDone.c_str());
    w.nQuestStep = QUEST_STEP_CHECK_DONE;
    if (InFightMode())
        UseTownPortal();
    // Drops the rest of the long wait so that the completion check does not sit out up to 1080
    // frames.
    w.m_nQuestFrames = 0;
    w.m_nWaitFrames = KAutoPlayWork::SECOND_FRAMES;
}
