/*
 * Drives the quest notebook window: a tree of activities, journal missions and quest guide
 * entries, and beside it the notes or guide text of the chosen one. A tree message only stores a
 * row code in m_nPendingRow; Tick turns it into ShowMission, ShowNode or ShowGuideEntry, which
 * fill the other side. Server notes enter through UpdateMissionRecord and activity limits through
 * UpdateTaskValues, while Tick polls the core for counters and quest statuses. OpenWindow loads
 * the mission memory when it creates the window, and CloseWindow saves and empties it, so the
 * memory's content follows the life of s_pSelf.
 */
#include "KUiTaskNote.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "AppShells.h"
#include "CoreNotifyRecords.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KTextCursor.h"
#include "MissionMemory.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
KUiTaskNote* s_pSelf = nullptr;

const char kLayout[] = "UiTaskNote.ini";
const int kWidth = 640;
const int kHeight = 480;
const int kCloseX = 612;
const int kCloseY = 3;
const int kTopOnNarrowScreen = 60;
const unsigned kUpdateMs = 500;
const unsigned kRequestMs = 1000;
const unsigned kActivityRequestMs = 30000;
const int kLastMissionId = 68;
const int kGuideHistoryMission = 12;

// The recorder's limits: the key field holds its terminator.
const int kMaxKeyLength = 31;
const int kMaxTextLength = 2055;
// The activities whose notes carry map targets, and which the server repeats.
const int kFirstTargetId = 5;
const int kLastTargetId = 7;
const char kTargetTag[] = "<qtarget=";
const int kTargetGroups = 3;

// Colours of the tree, the heading and the texts.
const unsigned int kNodeColour = 0xFFDED7A9;
const unsigned int kTextColour = 0xFFBDD9FB;
const unsigned int kDoneMissionColour = 0xFF808080;
const unsigned int kRewardColour = 0xFFE2C779;
const unsigned int kNotEligibleColour = 0xFFA0A0A0;
const unsigned int kQuestDoneColour = 0xFFFF0000;
const unsigned int kCountersColour = 0xFFDEFFA5;
// Indexed by QUEST_STATUS, so the order must follow that enum: QS_OPEN has the plain text colour,
// QS_DONE the third one. StatusColour guards the index.
const unsigned int kStatusColours[] = {kTextColour, 0xFFDEFFA5, 0xFF737272, 0xFFFF0000, 0xFFA0A0A0};

// The mission view: activity ids by their node, the counters' offsets in the core's record of
// 45 words (of which the core fills 43; the others read 0) and the history's lines.
enum MISSION_CATEGORY
{
    MC_NONE,
    MC_ACTIVITIES,
    MC_JOURNAL,
};
const int kJournalMission = 31;
const int kExpiredItemsMission = 68;
struct KCounterOffset
{
    int nId;
    int nOffset;
};
// Offsets count bytes in a record of 4-byte words, so Counter divides by 4: id 12 has 8 / 4, word
// 2, and id 47 has 120 / 4, word 30. An activity that is not listed, such as 11 or 21, has no
// counter and reads as -1.
const KCounterOffset kJoinedCounters[] = {
    {12, 8},   {13, 12},  {14, 16},  {15, 20}, {16, 24}, {17, 28}, {18, 80}, {19, 32}, {20, 100},
    {22, 40},  {23, 84},  {24, 44},  {25, 92}, {26, 96}, {27, 88}, {28, 48}, {29, 52}, {34, 56},
    {36, 64},  {38, 68},  {41, 72},  {42, 76}, {43, 104}, {44, 108}, {45, 112}, {46, 116}, {47, 120},
};
const KCounterOffset kUsedCounters[] = {
    {12, 136}, {13, 140}, {14, 144}, {15, 148}, {16, 152}, {17, 156}, {19, 160}, {28, 168}, {29, 172},
};
const int kCounterWords = 45;
// A note together with its prefix must stay below this many bytes. The two kind limits that follow
// are this value less the prefix, 1017 - 4 and 1017 - 8, so a longer or shorter prefix must change
// them too.
const int kHistoryLineLimit = 1017;
const int kPlainKindLimit = 1013;    // kinds 0 and 2: a colour of 4 bytes in front
const int kPictureKindLimit = 1009;  // the others: a picture, a colour and a space
// Holds the longest line before conversion: 1016 bytes of prefix and note plus 7 of time make
// 1023. The conversion then works in the same buffer.
const int kHistoryLineSize = 1100;

// The reward skills: eight 32-pixel icons a row, 40 pixels apart.
const int kRewardPitch = 40;
const int kRewardsPerRow = 8;
const int kLeastGuideHeight = 40;

// The frame: rectangles relative to the window, right and bottom exclusive, 0xRRGGBB.
struct KFrameRect
{
    int nLeft, nTop, nRight, nBottom;
    unsigned int uColour;
};
// Painted in this order, so a later rectangle covers an earlier one: {13, 68, 237, 442} over {12,
// 67, 238, 443} leaves a border one pixel wide. Another order could hide the inner rectangles.
const KFrameRect kFrame[] = {
    {0, 0, 640, 480, 0x151916},     {1, 1, 639, 479, 0x9A987C},     {3, 3, 637, 477, 0x414940},
    {5, 5, 635, 475, 0x292E29},     {5, 5, 635, 27, 0x18382B},      {12, 27, 628, 28, 0x8B8662},
    {12, 61, 628, 62, 0x656B56},    {12, 67, 238, 443, 0x92917A},   {244, 67, 628, 443, 0x92917A},
    {13, 68, 237, 442, 0x090C0A},   {245, 68, 627, 442, 0x090C0A},  {15, 70, 235, 440, 0x202320},
    {247, 70, 625, 440, 0x202320},  {254, 117, 606, 118, 0x555A45}, {12, 449, 628, 450, 0x656B56},
    {6, 6, 7, 22, 0xA5A17C},        {9, 6, 10, 18, 0xA5A17C},       {12, 6, 13, 14, 0xA5A17C},
    {620, 458, 621, 473, 0xA5A17C}, {623, 461, 624, 472, 0xA5A17C}, {626, 464, 627, 471, 0xA5A17C},
};

constexpr KTcvn3Text kActivitiesNode(u8"Hoạt Động");
constexpr KTcvn3Text kJournalNode(u8"Nhật Ký");
constexpr KTcvn3Text kEventsHeading(u8"Sự Kiện");
constexpr KTcvn3Text kWorldTitle(u8"Thế giới");
constexpr KTcvn3Text kNodeHint(u8"Chọn nhiệm vụ trong nhóm bên trái để xem nội dung. Các nhiệm vụ đang nhận sẽ "
                               u8"xuất hiện trong nhóm tương ứng.");
constexpr KTcvn3Text kGroupHint(u8"Chọn một nhiệm vụ ở danh sách bên trái để xem hướng dẫn.");
constexpr KTcvn3Text kRewardWord(u8"Phần thưởng");
constexpr KTcvn3Text kNotEligible(u8"Chưa đủ điều kiện nhận nhiệm vụ");
constexpr KTcvn3Text kQuestDone(u8"Đã hoàn thành");
constexpr KTcvn3Text kNoSkillName(u8"Chưa có tên kỹ năng");
constexpr KTcvn3Text kRewardSkill(u8"Võ công thưởng: %.400s (SkillId %d)");
constexpr KTcvn3Text kDoneCount(u8"Hoàn thành: %d / %d nhiệm vụ");
constexpr KTcvn3Text kCounters(u8"Đã tham gia: %s/%s   Đã dùng lb reset: %s/%s");
constexpr KTcvn3Text kResetLine(u8"Làm mới vào lúc: 00:00 %s %02d/%02d/%04d");
constexpr KTcvn3Text kSunday(u8"Chủ Nhật");
constexpr KTcvn3Text kWeekday(u8"Thứ %d");
constexpr KTcvn3Text kUnknownTip(u8"Chưa rõ");
struct KDefaultTip
{
    int nId;
    KTcvn3Text<64> text;
};
constexpr KDefaultTip kDefaultTips[] = {
    {67, u8"Liên Đấu 2v2"},
    {68, u8"Danh sách vật phẩm đã hết hạn"},
    {31, u8"Lịch sử tham gia hoạt động"},
};
// "\spr\ui3\新任务系统\任务图标\icon_task_003.spr": the game data names the folders in GBK.
const char kDefaultMissionIcon[] = "\\spr\\ui3\\\xD0\xC2\xC8\xCE\xCE\xF1\xCF\xB5\xCD\xB3\\"
                                   "\xC8\xCE\xCE\xF1\xCD\xBC\xB1\xEA\\icon_task_003.spr";
const int kIconKeySize = 80;

const int kLinkCursor = 12;
const int kArrowCursor = 0;

// Also guards array indexes: an id that passes lies in 11..67, so UpdateStatusLine can index by
// m_nSelectedMission although that is -1 while no mission is chosen.
bool IsActivity(int nId)
{
    return nId >= 11 && nId <= 67 && nId != kJournalMission;
}

// Ids 0..10 belong to no category. UpdateMissionRecord accepts their notes, yet the tree has no
// row for them, since AddMissionRows lists the ids of one category at a time.
int CategoryOf(int nId)
{
    if (IsActivity(nId))
        return MC_ACTIVITIES;
    return nId == kJournalMission || nId == kExpiredItemsMission ? MC_JOURNAL : MC_NONE;
}

// Mission n is coded as TNR_FIRST_MISSION - n, counting down, so the ids 0..68 take 69 codes in a
// row. Subtracting a code from TNR_FIRST_MISSION gives the id back.
bool IsMissionRow(int nData)
{
    return nData <= TNR_FIRST_MISSION && nData >= TNR_FIRST_MISSION - kLastMissionId;
}

unsigned int StatusColour(int nStatus)
{
    return nStatus >= 1 && nStatus <= 4 ? kStatusColours[nStatus] : kTextColour;
}

bool IsNoText(const char* pText, int nLength)
{
    return nLength == 2 && pText[0] == '-' && pText[1] == '1';
}

// The record's counter of the id by the table, -1 when the id has none.
template <size_t N>
int Counter(const int (&anRecord)[kCounterWords], const KCounterOffset (&table)[N], int nId)
{
    for (const KCounterOffset& entry : table)
        if (entry.nId == nId)
            return anRecord[entry.nOffset / 4];
    return -1;
}

// The core's activity counters; false without a core.
bool ReadCounters(int (&anRecord)[kCounterWords])
{
    // Zeroed first because the core leaves some words alone and may be absent altogether.
    // UpdateMissionNames ignores the result and relies on these zeros.
    std::fill(std::begin(anRecord), std::end(anRecord), 0);
    // The comma drops what GetGameData returns: the answer is true whenever there is a core.
    return g_pCoreShell && (g_pCoreShell->GetGameData(GDC_TASK_VALUES, anRecord, 0, 0), true);
}

std::string NumberOr(int nValue, const char* pszNone)
{
    return nValue < 0 ? pszNone : std::to_string(nValue);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of a "<qtarget=x,y,z>" tag at the text, 0 when the text does not start with one.
int TargetTagLength(const char* pText, int nLeft)
{
    // The array's terminator is not part of the prefix, which is 9 bytes long. With x = 1, y = 22
    // and z = 3, the digits and commas add 6 and the closing bracket 1, so the result is 16.
    const int nPrefix = static_cast<int>(sizeof kTargetTag) - 1;
    if (nLeft < nPrefix || std::memcmp(pText, kTargetTag, static_cast<size_t>(nPrefix)) != 0)
        return 0;
    int i = nPrefix;
    for (int nGroup = 0; nGroup < kTargetGroups; ++nGroup)
    {
        // Groups after the first need a comma, and the test itself steps over it. A group without
        // a digit rejects the whole tag.
        if (nGroup > 0 && (i >= nLeft || pText[i++] != ','))
            return 0;
        const int nStart = i;
        while (i < nLeft && IsDigit(pText[i]))
            ++i;
        if (i == nStart)
            return 0;
    }
    return i < nLeft && pText[i] == '>' ? i + 1 : 0;
}

// The tags are for the notice panel's links; the history keeps the words. The byte after a
// dropped tag is copied without a test.
int DropLineTargets(const char* pText, int nLength, char* pOut)
{
    // The output never grows beyond the input, so nLength bytes are enough for pOut. A tag is
    // looked for at the start of the text and after each newline; one in the middle of a line is
    // kept as text.
    int nOut = 0;
    bool bLineStart = true;
    for (int i = 0; i < nLength; ++i)
    {
        if (bLineStart)
            i += TargetTagLength(pText + i, nLength - i);
        if (i >= nLength)
            break;
        pOut[nOut++] = pText[i];
        bLineStart = pText[i] == '\n';
    }
    return nOut;
}

// Only the oldest note of the id is compared: the server sends an activity's first note again.
bool RepeatsOldest(const KMissionSource& source)
{
    // The walk begins at the last index and follows pNext towards older notes, so the match that
    // remains at the end is the oldest. With no match the pointer stays null and the note counts
    // as new.
    const KMissionRecord* pOldest = nullptr;
    for (const KMissionRecord* pRecord = g_MissionMemoryGetRecord(g_MissionMemoryGetCount() - 1); pRecord;
         pRecord = pRecord->pNext)
        if (pRecord->nMissionId == source.nMissionId)
            pOldest = pRecord;
    return pOldest && pOldest->nKind == source.nKind && pOldest->nTextLength == source.nTextLength &&
           std::memcmp(pOldest->szText, source.pText, static_cast<size_t>(source.nTextLength)) == 0;
}

// The newest note of the id that fits a history line with its prefix; it alone keeps its colours.
const KMissionRecord* NewestShownNote(int nId)
{
    for (const KMissionRecord* pRecord = g_MissionMemoryGetRecord(g_MissionMemoryGetCount() - 1); pRecord;
         pRecord = pRecord->pNext)
    {
        // Must agree with the length test in ShowMissionHistory, which skips longer notes.
        // Otherwise the note picked here might not be listed, and no line would be shown as the
        // current one.
        const int nLimit = pRecord->nKind == 0 || pRecord->nKind == 2 ? kPlainKindLimit : kPictureKindLimit;
        if (pRecord->nMissionId == nId && pRecord->nTextLength >= 1 && pRecord->nTextLength < nLimit)
            return pRecord;
    }
    return nullptr;
}

int PutColour(unsigned char* p, unsigned int uColour)
{
    // The top byte is dropped: 0xFFBDD9FB becomes the control code followed by BD, D9, FB. The
    // caller provides 4 free bytes and advances by the result.
    p[0] = TEC_COLOR;
    p[1] = static_cast<unsigned char>(uColour >> 16);
    p[2] = static_cast<unsigned char>(uColour >> 8);
    p[3] = static_cast<unsigned char>(uColour);
    return 4;
}

int PutPicture(unsigned char* p, unsigned short uPicture)
{
    // The low byte goes first: picture 0x0102 is written as 02, 01 after the control code.
    p[0] = TEC_INLINE_PIC;
    p[1] = static_cast<unsigned char>(uPicture & 0xFF);
    p[2] = static_cast<unsigned char>(uPicture >> 8);
    return 3;
}

// "Làm mới vào lúc: ..." for the part's date, or empty when it has none or a bad one.
std::string ResetText(const char* pszPart)
{
    int nYear = 0, nMonth = 0, nDay = 0, nWeekday = 0;
    // Skips the four numbers that UpdateTaskValues reads itself and takes the next four. Skipped
    // fields are not counted by sscanf, so a complete date gives 4. The range tests also bound how
    // long the formatted text can become.
    if (std::sscanf(pszPart, "%*d %*d %*d %*d %d %d %d %d", &nYear, &nMonth, &nDay, &nWeekday) != 4 || nYear < 1970 ||
        nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nWeekday < 1 || nWeekday > 7)
        return std::string();
    char szDay[32];
    // Weekday 1 is Sunday, which has a name of its own; 2 to 7 are numbers in the Vietnamese names
    // too, so they go straight into the format.
    if (nWeekday == 1)
        std::snprintf(szDay, sizeof szDay, "%s", kSunday.c_str());
    else
        std::snprintf(szDay, sizeof szDay, kWeekday.c_str(), nWeekday);
    char szText[128];
    std::snprintf(szText, sizeof szText, kResetLine.c_str(), szDay, nDay, nMonth, nYear);
    return szText;
}

}

int g_TaskNoteKeyValue(const KUiTaskNoteData& note)
{
    char szKey[sizeof note.szKey];
    // A length outside 0..31 is clamped, so the terminator lands at index 31 at the latest. A key
    // that does not begin with a number reads as 0.
    const int nLength = note.nKeyLength < 0 ? 0 : note.nKeyLength > kMaxKeyLength ? kMaxKeyLength : note.nKeyLength;
    std::memcpy(szKey, note.szKey, static_cast<size_t>(nLength));
    szKey[nLength] = 0;
    // strtol is atoi with a defined end: a number too large for an int reads as the largest.
    const long nValue = std::strtol(szKey, nullptr, 10);
    // Where long has 32 bits, as on Windows, strtol has already stopped at these limits; the clamp
    // matters where long is wider.
    return nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
}

// The last request is set one interval into the past, so the first call of RequestActivityData is
// not held back. Both limits start at -1 for unknown, shown as dashes, because 0 is a limit that
// UpdateTaskValues accepts.
KUiTaskNote::KUiTaskNote()
    : m_abDone(), m_anLimitA(), m_anLimitB(), m_bActivitiesExpanded(1), m_bJournalExpanded(1),
      m_nSelectedMission(-1), m_nSelectedRow(TNR_NONE), m_nPendingRow(TNR_NONE), m_nPage(0), m_uHookPic(0),
      m_uHookOkPic(0), m_uExplainColor(0), m_uHookColor(0), m_uHookOkColor(0), m_uHookFnColor(0), m_nGuideWidth(0),
      m_nGuideHeight(0), m_uLastUpdate(g_GetUiTickCount()), m_uLastRequest(g_GetUiTickCount() - kRequestMs)
{
    std::fill(std::begin(m_anLimitA), std::end(m_anLimitA), -1);
    std::fill(std::begin(m_anLimitB), std::end(m_anLimitB), -1);
    for (KMissionTab& tab : m_Tabs)
        tab.nMissionId = -1;
}

KUiTaskNote::~KUiTaskNote()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiTaskNote* KUiTaskNote::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTaskNote;
        if (!s_pSelf)
            return nullptr;
        // The order matters: the layout brings the tips from which the mission names are made, the
        // notes must be loaded before LoadQuestGuide builds the tree from them, and ShowPage needs
        // the guide's entries to select the first one.
        s_pSelf->Initialize();
        g_MissionMemoryLoad();
        s_pSelf->LoadQuestGuide();
        s_pSelf->ShowPage(0);
    }
    KUiTaskNote& self = *s_pSelf;
    // From here on the steps also run for a window that already exists. A row chosen earlier but
    // not yet handled must not replace the selection made below.
    self.m_nPendingRow = TNR_NONE;
    self.m_bActivitiesExpanded = 1;
    // The history of this mission is preferred when it has text, then the guide's first entry.
    // With neither, the earlier selection stays.
    if (g_MissionMemoryHasText(kGuideHistoryMission))
        self.ShowMission(kGuideHistoryMission);
    else if (!self.m_Guide.GetEntries().empty())
        self.ShowGuideEntry(0);
    self.m_Tree.SetTopItemIndex(0);
    self.m_TreeScroll.SetScrollPos(0);
    self.RebuildTree();
    UiPlaySoundByIndex(0);
    self.BringToTop();
    self.Show();
    // Needed when the branch taken above made no request. If ShowMission has just sent one, the
    // one-second limit drops this call.
    self.RequestActivityData();
    return s_pSelf;
}

void KUiTaskNote::CloseWindow(bool)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    // Save must come before clear: while the notebook exists, UpdateMissionRecord adds notes
    // without saving them, so clearing first would lose them. The parameter is ignored and the
    // window is destroyed either way.
    g_MissionMemorySave();
    g_MissionMemoryClear();
    s_pSelf->Destroy();
    s_pSelf = nullptr;
}

KUiTaskNote* KUiTaskNote::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

// Checks a server note and stores it. A bad key or text length, a text of just "-1" or an id
// outside 0..68 ends the call before the mission memory is touched.
void KUiTaskNote::UpdateMissionRecord(const KUiTaskNoteData* pRecord)
{
    if (!pRecord || pRecord->nKeyLength < 1 || pRecord->nKeyLength > kMaxKeyLength || pRecord->nDataLength < 1 ||
        pRecord->nDataLength > kMaxTextLength || IsNoText(pRecord->szData, pRecord->nDataLength))
        return;
    const int nId = g_TaskNoteKeyValue(*pRecord);
    if (nId < 0 || nId > kLastMissionId)
        return;
    const bool bTargets = nId >= kFirstTargetId && nId <= kLastTargetId;
    char szFiltered[sizeof pRecord->szData];
    KMissionSource source = {static_cast<std::int64_t>(std::time(nullptr)), pRecord->nKind, pRecord->nExtra, nId,
                             pRecord->nDataLength, pRecord->szData};
    // The tags go before RepeatsOldest compares, because the stored notes of these ids have lost
    // theirs as well; a raw text would not match. A note that was only a tag leaves nothing to
    // store.
    if (bTargets)
    {
        source.nTextLength = DropLineTargets(pRecord->szData, pRecord->nDataLength, szFiltered);
        source.pText = szFiltered;
        if (source.nTextLength == 0)
            return;
    }

    // While the notebook exists the notes live in it; otherwise in the file.
    const bool bOpen = s_pSelf != nullptr;
    // Without a notebook the notes are loaded, changed, saved and dropped within this one call, so
    // the next OpenWindow starts from the file. A hidden notebook still counts as open, since the
    // test is on s_pSelf and not on visibility.
    if (!bOpen)
        g_MissionMemoryLoad();
    const bool bAdded = !(bTargets && RepeatsOldest(source)) && g_MissionMemoryAdd(&source);
    if (bOpen)
    {
        // Rebuilds the tree and shows the selected mission again, so the new note appears at once.
        if (bAdded)
            s_pSelf->ShowPage(0);
        return;
    }
    if (bAdded)
        g_MissionMemorySave();
    g_MissionMemoryClear();
}

void KUiTaskNote::Initialize()
{
    for (KWndLabeledButton& button : m_PageButtons)
        AddChild(&button);
    AddChild(&m_GuideCaption);
    AddChild(&m_GuideCount);
    AddChild(&m_GuideHeading);
    AddChild(&m_GuideStatus);
    AddChild(&m_GuideResetStatus);
    AddChild(&m_GuideHint);
    AddChild(&m_Tree);
    AddChild(&m_TreeScroll);
    m_Tree.SetScrollbar(&m_TreeScroll);
    AddChild(&m_GuideText);
    AddChild(&m_GuideScroll);
    m_GuideText.SetScrollbar(&m_GuideScroll);
    for (KWndButton& icon : m_RewardIcons)
    {
        AddChild(&icon);
        // The reward icons have no section in the layout, so their size is fixed here;
        // ShowRewardSkills sets their positions.
        icon.SetSize(32, 32);
        icon.Hide();
    }
    for (KMissionTab& tab : m_Tabs)
    {
        AddChild(&tab.Button);
        AddChild(&tab.Hover);
        AddChild(&tab.Icon);
    }
    AddChild(&m_BgTitleQuest);
    AddChild(&m_TitleQuest);
    AddChild(&m_History);
    AddChild(&m_GroupIcon);
    AddChild(&m_BtnClose);
    LoadLayout();
    m_GuideStatus.Hide();
    m_GuideResetStatus.Hide();
    m_GroupIcon.Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiTaskNote::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeFile(&ini, kLayout))
        return;
    if (g_IsScreen1024x768())
    {
        // Replaces the position in the loaded ini; this has to happen before Init reads the
        // section.
        ini.WriteInteger("Main", "Left", 320);
        ini.WriteInteger("Main", "Top", 100);
    }
    Init(&ini, "Main");
    const char* const kPageSections[TASK_NOTE_PAGE_BUTTONS] = {"BtnGut", "BtnTask", "BtnEvent", "BtnGuide"};
    for (int i = 0; i < TASK_NOTE_PAGE_BUTTONS; ++i)
        m_PageButtons[i].Init(&ini, kPageSections[i]);
    m_GuideCaption.Init(&ini, "GuideCaption");
    m_GuideCount.Init(&ini, "GuideCount");
    m_GuideHeading.Init(&ini, "GuideHeading");
    m_GuideStatus.Init(&ini, "GuideStatus");
    m_GuideResetStatus.Init(&ini, "GuideResetStatus");
    m_GuideHint.Init(&ini, "GuideHint");
    m_Tree.Init(&ini, "GuideTree");
    m_TreeScroll.Init(&ini, "GuideTreeScroll");
    m_GuideText.Init(&ini, "GuideText");
    m_GuideScroll.Init(&ini, "GuideScroll");
    // Keeps the full size of the text box. ShowRewardSkills makes the box smaller and
    // ClearRewardSkills restores it from these two, so they must be set before an entry is shown.
    m_GuideText.GetSize(&m_nGuideWidth, &m_nGuideHeight);
    for (KMissionTab& tab : m_Tabs)
        tab.Button.Init(&ini, "btn");
    m_BgTitleQuest.Init(&ini, "BgTitleQuest");
    m_TitleQuest.Init(&ini, "TitleQuest");
    m_History.Init(&ini, "RList");
    m_GroupIcon.Init(&ini, "GuideGroupIcon");
    m_BtnClose.Init(&ini, "BtnClose");
    ReadHistoryStyle(ini);
    for (int nId = 0; nId < TASK_NOTE_MISSION_COUNT; ++nId)
    {
        char szKey[16], szText[kIconKeySize];
        std::snprintf(szKey, sizeof szKey, "%d", nId);
        // The id alone is the key of the icon, and the id with "_Tip" that of the tip, as in "31"
        // and "31_Tip". A missing tip falls back to kDefaultTips, or to kUnknownTip for an id not
        // listed there.
        ini.GetString("Main", szKey, kDefaultMissionIcon, szText, sizeof szText);
        m_TabIcons[nId] = szText;
        const char* pszTip = kUnknownTip.c_str();
        for (const KDefaultTip& tip : kDefaultTips)
            if (tip.nId == nId)
                pszTip = tip.text.c_str();
        std::snprintf(szKey, sizeof szKey, "%d_Tip", nId);
        ini.GetString("Main", szKey, pszTip, szText, sizeof szText);
        m_Tips[nId] = szText;
    }
}

// The history's pictures and colours; without the picture sink the notes show without them.
void KUiTaskNote::ReadHistoryStyle(KIniFile& ini)
{
    if (!g_pInlinePicSink)
        return;
    char szText[260];
    unsigned short* const apPictures[] = {&m_uHookPic, &m_uHookOkPic};
    const char* const kPictureKeys[] = {"Hook14", "Hook14Ok"};
    for (int i = 0; i < 2; ++i)
    {
        ini.GetString("RList", kPictureKeys[i], "", szText, sizeof szText);
        unsigned short uPicture = 0;
        // A picture that has no name or cannot be added leaves its member at 0.
        if (szText[0] && g_pInlinePicSink->AddCustomPic(&uPicture, szText) >= 0)
            *apPictures[i] = uPicture;
    }
    unsigned int* const apColours[] = {&m_uExplainColor, &m_uHookColor, &m_uHookOkColor, &m_uHookFnColor};
    const char* const kColourKeys[] = {"ExplainColor", "HookColor", "HookOkColor", "HookFnColor"};
    for (int i = 0; i < 4; ++i)
    {
        ini.GetString("RList", kColourKeys[i], "", szText, sizeof szText);
        *apColours[i] = g_ParseColorString(szText);
    }
}

// The page number is ignored, so every page button leads to the same view. After the fixed parts
// are shown, the current selection is displayed again: the mission first, then the guide row, then
// entry 0 when nothing is selected. No branch calls ShowNode, because that would flip the node
// open or closed.
void KUiTaskNote::ShowPage(int)
{
    SetSize(kWidth, kHeight);
    m_BtnClose.SetPosition(kCloseX, kCloseY);
    for (KWndLabeledButton& button : m_PageButtons)
        button.Hide();
    m_BgTitleQuest.Hide();
    m_TitleQuest.Hide();
    for (KMissionTab& tab : m_Tabs)
    {
        tab.Button.Hide();
        tab.Hover.Hide();
        tab.Icon.Hide();
    }
    const int nScreenWidth = g_IsScreen1024x768() ? 1024 : 800;
    int x = 0, y = 0;
    GetPosition(&x, &y);
    // A window that reaches past the screen is centred: (1024 - 640) / 2 = 192 from the left, or
    // 80 on a screen 800 wide. The height is checked against 600 in both cases.
    if (x + kWidth > nScreenWidth || y + kHeight > 600)
    {
        m_nStartX = (nScreenWidth - kWidth) / 2;
        m_nStartY = kTopOnNarrowScreen;
        SetPosition(m_nStartX, m_nStartY);
    }
    m_GuideCaption.Show();
    m_GuideCount.Show();
    m_GuideHeading.Show();
    m_GuideHint.Show();
    m_Tree.Show();
    m_TreeScroll.Show();
    UpdateGuideStatus();
    RebuildTree();
    if (m_nSelectedMission >= 0)
        ShowMission(m_nSelectedMission);
    else if (m_nSelectedRow >= 0)
        ShowGuideEntry(m_nSelectedRow);
    else if (m_nSelectedRow == TNR_NONE && !m_Guide.GetEntries().empty())
        ShowGuideEntry(0);
}

void KUiTaskNote::ShowGroupIcon(const std::string& icon)
{
    if (icon.empty())
    {
        m_GroupIcon.ClearImage();
        m_GroupIcon.Hide();
        return;
    }
    m_GroupIcon.SetImage(IMAGE_TYPE_SPRITE, icon.c_str(), false);
    m_GroupIcon.Show();
}

void KUiTaskNote::ShowGuideText(bool bShow)
{
    if (bShow)
    {
        m_History.Hide();
        m_GuideText.Show();
        m_GuideScroll.Show();
    }
    else
    {
        m_GuideText.Hide();
        m_GuideScroll.Hide();
        m_History.Show();
    }
}

void KUiTaskNote::ClearGuideText()
{
    m_GuideText.Clear();
    m_GuideText.ClearLinks();
}

// Drops the selected and the pending row together with the entries. Both can be indexes into the
// guide, and after a new Load the same index may mean another entry.
void KUiTaskNote::ResetGuideDisplay()
{
    ShowGroupIcon("");
    m_Guide.Clear();
    ClearRewardSkills();
    ClearGuideText();
    m_nPendingRow = TNR_NONE;
    m_nSelectedRow = TNR_NONE;
}

void KUiTaskNote::LoadQuestGuide()
{
    ResetGuideDisplay();
    m_Guide.Load();
    RebuildTree();
}

void KUiTaskNote::UpdateGuideStatus()
{
    KQuestGuideUpdate update;
    // Without a core the count, the colours and the text stay as they were.
    if (!m_Guide.UpdateStatus(&update))
        return;
    char szCount[80];
    std::snprintf(szCount, sizeof szCount, kDoneCount.c_str(), update.nDoneQuests, update.nQuests);
    m_GuideCount.SetText(szCount, -1);
    // Only a closed group changes which rows exist. Other status changes are handled by
    // RecolourTree, which leaves the rows and the scroll position alone.
    if (update.bCollapsed)
        RebuildTree();
    RecolourTree();
    const int nRow = m_nSelectedRow;
    // The text is written again only when a guide entry is on view and something in it changed.
    // ShowGuideEntry scrolls to the top, so the first visible line is saved and put back;
    // otherwise the player would lose the place while reading.
    if (m_nSelectedMission < 0 && nRow >= 0 && size_t(nRow) < update.Changed.size() && update.Changed[size_t(nRow)])
    {
        const int nFirst = m_GuideText.GetFirstShowLine();
        ShowGuideEntry(nRow);
        m_GuideText.SetFirstShowLine(nFirst);
        m_GuideScroll.SetScrollPos(nFirst);
    }
}

void KUiTaskNote::RecolourTree()
{
    const std::vector<KQuestGuideEntry>& entries = m_Guide.GetEntries();
    for (int i = 0; i < m_Tree.GetCount(); ++i)
    {
        const int nData = m_Tree.GetItemData(i);
        // Fixed nodes and mission rows carry codes instead of entry indexes, so they fail this
        // test and keep their colours.
        if (nData >= 0 && size_t(nData) < entries.size())
            m_Tree.SetItemColor(i, StatusColour(entries[size_t(nData)].nStatus));
    }
}

void KUiTaskNote::AddMissionRows(int nCategory)
{
    // An id gets one row however many notes it has. The rows follow the order in which the walk
    // from index 0 first meets a usable note of each id.
    bool abListed[TASK_NOTE_MISSION_COUNT] = {};
    for (int i = 0; i < g_MissionMemoryGetCount(); ++i)
    {
        const KMissionRecord* pRecord = g_MissionMemoryGetRecord(i);
        const int nId = pRecord->nMissionId;
        if (nId < 0 || nId > kLastMissionId || abListed[nId] || CategoryOf(nId) != nCategory ||
            pRecord->nTextLength <= 0 || IsNoText(pRecord->szText, pRecord->nTextLength))
            continue;
        abListed[nId] = true;
        const std::string row = "  " + m_MissionNames[nId];
        const int nItem = m_Tree.AddItem(m_Tree.GetCount(), row.c_str(), false);
        m_Tree.SetItemData(nItem, TNR_FIRST_MISSION - nId);
        m_Tree.SetItemColor(nItem, m_abDone[nId] ? kDoneMissionColour : kTextColour);
        // SetItemTip takes writable text, hence the copy of the name.
        std::string tip = m_MissionNames[nId];
        m_Tree.SetItemTip(nItem, &tip[0], int(tip.size()));
    }
}

// Adds the children of nParent, each open one followed directly by its own children through the
// recursion, so the rows come out in display order. RebuildTree starts it with -1, the parent of
// the top-level groups.
void KUiTaskNote::AddGuideRows(int nParent)
{
    std::vector<KQuestGuideEntry>& entries = m_Guide.GetEntries();
    for (int i = 0; i < int(entries.size()); ++i)
    {
        const KQuestGuideEntry& entry = entries[size_t(i)];
        if (entry.nParent != nParent)
            continue;
        // The search starts behind i, so it relies on a parent standing before its children in the
        // guide.
        const bool bChildren = std::any_of(entries.begin() + i + 1, entries.end(),
                                           [i](const KQuestGuideEntry& e) { return e.nParent == i; });
        // Entry 0 appears in the tree under a fixed title, whatever its own is. The indent is two
        // spaces a level, so an entry of depth 2 starts with four.
        const std::string title = i == 0 ? kWorldTitle.c_str() : entry.Title;
        const std::string row = std::string(size_t(2 * entry.nDepth), ' ') +
                                (bChildren ? (entry.bExpanded ? "[-] " : "[+] ") : "") + title;
        const int nItem = m_Tree.AddItem(m_Tree.GetCount(), row.c_str(), false);
        m_Tree.SetItemData(nItem, i);
        m_Tree.SetItemColor(nItem, StatusColour(entry.nStatus));
        std::string tip = title;
        m_Tree.SetItemTip(nItem, &tip[0], int(tip.size()));
        if (bChildren && entry.bExpanded)
            AddGuideRows(i);
    }
}

void KUiTaskNote::RebuildTree()
{
    // Has to run first: AddMissionRows takes the names and the done flags from what this call
    // stores.
    UpdateMissionNames();
    // The top row is kept across ResetContent and limited afterwards, since rows may have gone.
    // With 20 rows of which 15 are visible, the top row can be 5 at most, so a saved 8 becomes 5.
    const int nTop = m_Tree.GetTopItemIndex();
    m_Tree.ResetContent();
    const struct
    {
        int nData;
        const char* pszText;
        unsigned char bExpanded;
        int nCategory;
    } kNodes[] = {{TNR_ACTIVITIES, kActivitiesNode.c_str(), m_bActivitiesExpanded, MC_ACTIVITIES},
                  {TNR_JOURNAL, kJournalNode.c_str(), m_bJournalExpanded, MC_JOURNAL}};
    for (const auto& node : kNodes)
    {
        const std::string text = std::string(node.bExpanded ? "[-] " : "[+] ") + node.pszText;
        const int nItem = m_Tree.AddItem(m_Tree.GetCount(), text.c_str(), false);
        m_Tree.SetItemData(nItem, node.nData);
        m_Tree.SetItemColor(nItem, kNodeColour);
        if (node.bExpanded)
            AddMissionRows(node.nCategory);
    }
    AddGuideRows(-1);
    SelectTreeRow();
    const int nMostTop = std::max(m_Tree.GetCount() - m_Tree.GetVisibleItemCount(), 0);
    m_Tree.SetTopItemIndex(std::min(nTop, nMostTop));
    m_TreeScroll.SetScrollPos(m_Tree.GetTopItemIndex());
}

// The selection shows the selected mission or row; selecting is no click of the player's.
void KUiTaskNote::SelectTreeRow()
{
    // WndProc stores a pending row when the tree reports an item, so a report caused by SetCurSel
    // would look like the player's choice. Saving and restoring the value prevents that, and also
    // keeps a real choice that still waits.
    const int nPending = m_nPendingRow;
    // A selected mission takes precedence over a row. The wanted row may be missing, for example
    // inside a closed group; then the loop selects nothing.
    const int nWanted = m_nSelectedMission >= 0 ? TNR_FIRST_MISSION - m_nSelectedMission : m_nSelectedRow;
    for (int i = 0; i < m_Tree.GetCount(); ++i)
        if (m_Tree.GetItemData(i) == nWanted)
        {
            m_Tree.SetCurSel(i);
            break;
        }
    m_nPendingRow = nPending;
}

void KUiTaskNote::ClearRewardSkills()
{
    for (KWndButton& icon : m_RewardIcons)
    {
        icon.Hide();
        icon.ClearImage();
        icon.ClearToolTipText();
    }
    m_GuideText.SetSize(m_nGuideWidth, m_nGuideHeight);
}

void KUiTaskNote::ShowRewardSkills(const KQuestGuideEntry& entry)
{
    if (!g_pCoreShell)
        return;
    const int nCount = std::min(int(entry.RewardSkills.size()), TASK_NOTE_REWARD_ICONS);
    if (nCount <= 0)
        return;
    // Rounds up: 9 skills take (9 + 7) / 8 = 2 rows, so the text box gives up 80 pixels, but keeps
    // a height of at least 40.
    const int nRows = (nCount + kRewardsPerRow - 1) / kRewardsPerRow;
    m_GuideText.SetSize(m_nGuideWidth, std::max(m_nGuideHeight - kRewardPitch * nRows, kLeastGuideHeight));
    int nLeft = 0, nTop = 0;
    m_GuideText.GetPosition(&nLeft, &nTop);
    for (int i = 0; i < nCount; ++i)
    {
        const int nSkill = entry.RewardSkills[size_t(i)];
        char szIcon[MAX_PATH] = "", szName[CORE_SKILL_NAME_SIZE] = "";
        g_pCoreShell->GetSkillIcon(nSkill, szIcon);
        g_pCoreShell->GetSkillName(nSkill, szName);
        szName[sizeof szName - 1] = 0;
        char szText[512];
        std::snprintf(szText, sizeof szText, kRewardSkill.c_str(), szName[0] ? szName : kNoSkillName.c_str(), nSkill);
        // A skill without an icon becomes a line of text. Its place in the icon grid stays empty,
        // because i counts it as well.
        if (!szIcon[0])
        {
            m_GuideText.AddGuideText(szText, 0, kRewardColour);
            continue;
        }
        KWndButton& icon = m_RewardIcons[i];
        icon.SetImage(IMAGE_TYPE_SPRITE, szIcon, false);
        icon.SetFrame(0);
        icon.SetToolTipText(szText, -1);
        // The icons fill the strip freed below the text, which is why the full height is used and
        // not the reduced one. Skill 8 gets column 8 % 8 = 0 in row 8 / 8 = 1.
        icon.SetPosition(nLeft + (i % kRewardsPerRow) * kRewardPitch,
                         nTop + m_nGuideHeight - kRewardPitch * nRows + (i / kRewardsPerRow) * kRewardPitch);
        icon.Show();
    }
}

void KUiTaskNote::ShowGuideEntry(int nIndex)
{
    ClearRewardSkills();
    ClearGuideText();
    m_GuideStatus.Hide();
    m_GuideResetStatus.Hide();
    const std::vector<KQuestGuideEntry>& entries = m_Guide.GetEntries();
    // A bad index leaves the text empty but does not touch the selection.
    if (nIndex < 0 || size_t(nIndex) >= entries.size())
        return;
    m_nSelectedRow = nIndex;
    std::string icon;
    // Climbs from the entry through its parents to the nearest icon, so a quest shows that of its
    // group. If none has one, the climb ends at parent -1 with an empty string, and ShowGroupIcon
    // hides the picture.
    for (int i = nIndex; i >= 0 && icon.empty(); i = entries[size_t(i)].nParent)
        icon = entries[size_t(i)].Icon;
    ShowGroupIcon(icon);
    m_nSelectedMission = -1;
    m_nPage = 3;
    ShowGuideText(true);
    const KQuestGuideEntry& entry = entries[size_t(nIndex)];
    // Comes before the steps, so the lines for skills without an icon stand at the top, and the
    // box already has its final height when the steps are added.
    ShowRewardSkills(entry);

    m_GuideHeading.SetText(entry.Title.c_str(), -1);
    m_GuideHeading.SetTextColor(StatusColour(entry.nStatus));
    // Done adds a status line for quests only; a finished group shows it by its colour alone.
    if (entry.nStatus == QS_NOT_ELIGIBLE || (entry.IsQuest() && entry.nStatus == QS_DONE))
    {
        const bool bDone = entry.nStatus == QS_DONE;
        m_GuideStatus.SetText(bDone ? kQuestDone.c_str() : kNotEligible.c_str(), -1);
        m_GuideStatus.SetTextColor(bDone ? kQuestDoneColour : kNotEligibleColour);
        m_GuideStatus.Show();
    }
    if (!entry.IsQuest())
    {
        m_GuideText.AddGuideText(kGroupHint.c_str(), 0, kTextColour);
        m_GuideText.AddGuideText(" ", 0, kTextColour);
        // A group lists its direct children only, each in the colour of its status.
        for (size_t i = size_t(nIndex) + 1; i < entries.size(); ++i)
            if (entries[i].nParent == nIndex)
                m_GuideText.AddGuideText(entries[i].Title.c_str(), 0, StatusColour(entries[i].nStatus));
    }
    const size_t nRewardLength = std::strlen(kRewardWord.c_str());
    for (const KQuestGuideStep& step : entry.Steps)
    {
        if (!step.bVisible)
            continue;
        const char* pszText = step.Text.c_str();
        // A step that begins with the reward word is split: the word gets a line in the reward
        // colour, and the rest continues behind the first colon and its spaces. Without a colon
        // the whole text follows, the word included.
        if (step.Text.compare(0, nRewardLength, kRewardWord.c_str()) == 0)
        {
            m_GuideText.AddGuideText(kRewardWord.c_str(), 0, kRewardColour);
            if (const char* pColon = std::strchr(pszText, ':'))
                for (pszText = pColon + 1; *pszText == ' '; ++pszText)
                    ;
        }
        m_GuideText.AddGuideText(pszText, step.nMapId, StatusColour(step.nStatus));
        m_GuideText.AddGuideText(" ", 0, StatusColour(step.nStatus));
    }
    m_GuideText.SetFirstShowLine(0);
    m_GuideScroll.SetScrollPos(0);
}

// A fixed node: its icon and an explanation instead of a mission.
void KUiTaskNote::ShowNode(int nNode)
{
    const bool bActivities = nNode == TNR_ACTIVITIES;
    ShowGroupIcon(m_Guide.GetRootIcon(bActivities ? 0 : 1));
    unsigned char& bExpanded = bActivities ? m_bActivitiesExpanded : m_bJournalExpanded;
    // Showing a node also opens or closes it, so two calls in a row restore the tree. RebuildTree
    // at the end makes the change visible and needs the selection set below to mark the node's
    // row.
    bExpanded = !bExpanded;
    m_nSelectedMission = -1;
    m_nSelectedRow = nNode;
    ShowGuideText(true);
    ClearRewardSkills();
    ClearGuideText();
    m_GuideStatus.Hide();
    m_GuideResetStatus.Hide();
    m_GuideHeading.SetText(bActivities ? kActivitiesNode.c_str() : kEventsHeading.c_str(), -1);
    m_GuideHeading.SetTextColor(kNodeColour);
    m_GuideText.AddGuideText(kNodeHint.c_str(), 0, kTextColour);
    m_GuideText.SetFirstShowLine(0);
    m_GuideScroll.SetScrollPos(0);
    RebuildTree();
}

void KUiTaskNote::HandlePendingRow()
{
    const int nData = m_nPendingRow;
    // Reset before the handlers run, so a choice is handled once and a row stored meanwhile is not
    // wiped out.
    m_nPendingRow = TNR_NONE;
    if (IsMissionRow(nData))
        ShowMission(TNR_FIRST_MISSION - nData);
    else if (nData == TNR_ACTIVITIES || nData == TNR_JOURNAL)
        ShowNode(nData);
    else if (nData >= 0 && size_t(nData) < m_Guide.GetEntries().size())
    {
        // The entry is shown first, so the tree built below marks it as selected. Only an entry
        // with children is opened or closed; for the others the tree stays as it is.
        ShowGuideEntry(nData);
        std::vector<KQuestGuideEntry>& entries = m_Guide.GetEntries();
        if (std::any_of(entries.begin() + nData + 1, entries.end(),
                        [nData](const KQuestGuideEntry& e) { return e.nParent == nData; }))
        {
            entries[size_t(nData)].bExpanded = !entries[size_t(nData)].bExpanded;
            RebuildTree();
        }
    }
}

void KUiTaskNote::ShowMission(int nId)
{
    if (nId < 0 || nId > kLastMissionId)
        return;
    m_GuideStatus.Hide();
    m_GuideResetStatus.Hide();
    m_nSelectedMission = nId;
    // Mission and guide row exclude each other: ShowGuideEntry and ShowNode set the mission to -1
    // in the same way. Code that asks what is on view tests the mission first.
    m_nSelectedRow = TNR_NONE;
    const int nCategory = CategoryOf(nId);
    m_nPage = nCategory;
    std::string icon = m_Guide.GetMissionIcon(nId);
    // A mission without an icon borrows the one of its category's node; an id of no category shows
    // none.
    if (icon.empty() && nCategory != MC_NONE)
        icon = m_Guide.GetRootIcon(nCategory == MC_ACTIVITIES ? 0 : 1);
    ShowGroupIcon(icon);
    // ShowMissionHistory takes the id from the tab, so this must be set before the call. That call
    // also shows the title bar, which is hidden again afterwards because the heading already
    // carries the mission's title.
    m_Tabs[0].nMissionId = nId;
    m_Tabs[0].Icon.SetImage(IMAGE_TYPE_SPRITE, m_TabIcons[nId].c_str(), false);
    ClearRewardSkills();
    ShowGuideText(false);
    ShowMissionHistory(0);
    m_BgTitleQuest.Hide();
    m_TitleQuest.Hide();
    m_GuideHeading.SetText(m_Tips[nId].c_str(), -1);
    m_GuideHeading.SetTextColor(kTextColour);
    UpdateStatusLine();
    if (IsActivity(nId))
        RequestActivityData();
}

void KUiTaskNote::ShowMissionHistory(int nTab)
{
    KWndMessageListBox& history = *m_History.GetMessageListBox();
    history.Clear();
    if (nTab < 0 || nTab >= TASK_NOTE_TABS || m_Tabs[nTab].nMissionId < 0 || m_Tabs[nTab].nMissionId > kLastMissionId)
    {
        m_TitleQuest.Hide();
        return;
    }
    const int nId = m_Tabs[nTab].nMissionId;
    // A note adds at most two lines, a date and itself, so twice the number of notes is enough.
    history.SetCapacity(2 * g_MissionMemoryCountById(nId));
    const KMissionRecord* pShown = NewestShownNote(nId);
    char szLastDate[32] = "";
    for (const KMissionRecord* pRecord = g_MissionMemoryGetRecord(g_MissionMemoryGetCount() - 1); pRecord;
         pRecord = pRecord->pNext)
    {
        if (pRecord->nMissionId != nId || pRecord->nTextLength <= 0)
            continue;
        unsigned char szLine[kHistoryLineSize];
        int nPrefix = 0;
        if (pRecord->nKind == 0 || pRecord->nKind == 2)
            nPrefix = PutColour(szLine, pRecord->nKind == 0 ? m_uExplainColor : m_uHookFnColor);
        else
        {
            // Just one line can have the current picture and colour: the newest note that fits,
            // and only when its kind is 1. The other notes with a picture get the second pair.
            const bool bCurrent = pRecord == pShown && pRecord->nKind == 1;
            nPrefix = PutPicture(szLine, bCurrent ? m_uHookPic : m_uHookOkPic);
            nPrefix += PutColour(szLine + nPrefix, bCurrent ? m_uHookColor : m_uHookOkColor);
            szLine[nPrefix++] = ' ';
        }
        // A note that is too long is left out, not cut: for kind 0 the prefix is 4 bytes, so 1013
        // bytes of text are already too many.
        if (pRecord->nTextLength >= kHistoryLineLimit - nPrefix)
            continue;
        // This text stays when the note has no time or localtime fails. It is as long as a real
        // time, 7 characters, so the texts begin at the same place.
        char szTime[16] = "--:--  ";
        if (pRecord->nTime > 0)
        {
            const std::time_t nTime = static_cast<std::time_t>(pRecord->nTime);
            if (const std::tm* pLocal = std::localtime(&nTime))
            {
                char szDate[32];
                std::strftime(szDate, sizeof szDate, "%d/%m/%Y", pLocal);
                // A date line is added only where the day differs from that of the dated note
                // before it, so the notes of one day share a heading.
                if (std::strcmp(szDate, szLastDate) != 0)
                {
                    std::strcpy(szLastDate, szDate);
                    history.AddOneMessage(szDate, -1, 0, -1, nullptr);
                }
                std::strftime(szTime, sizeof szTime, "%H:%M  ", pLocal);
            }
        }
        unsigned char* pText = szLine + nPrefix;
        const int nTime = int(std::strlen(szTime));
        std::memcpy(pText, szTime, size_t(nTime));
        std::memcpy(pText + nTime, pRecord->szText, size_t(pRecord->nTextLength));
        int nLength = TEncodeText(pText, nTime + pRecord->nTextLength, nullptr);
        // Older notes lose the colours inside their text. The calls work on pText, behind the
        // prefix, so the colour set by PutColour survives.
        if (pRecord != pShown)
        {
            nLength = TClearSpecialCtrlInEncodedText(pText, nLength, TEC_COLOR);
            nLength = TClearSpecialCtrlInEncodedText(pText, nLength, TEC_COLOR_RESTORE);
        }
        history.AddOneMessage(reinterpret_cast<const char*>(szLine), nPrefix + nLength, 0, -1, nullptr);
    }
    history.SetFirstShowLine(0);
    m_History.GetScrollBar()->SetScrollPos(0);
    m_BgTitleQuest.Show();
    m_TitleQuest.SetText(m_Tips[nId].c_str(), -1);
    m_TitleQuest.Show();
}

void KUiTaskNote::UpdateStatusLine()
{
    const int nId = m_nSelectedMission;
    int anRecord[kCounterWords];
    if (!IsActivity(nId) || !ReadCounters(anRecord))
        return;
    const int nJoined = Counter(anRecord, kJoinedCounters, nId);
    const int nUsed = Counter(anRecord, kUsedCounters, nId);
    // Without a counter of its own, an activity with a limit of 0 shows 0/0; with another limit
    // the used part is shown as dashes.
    const std::string used = nUsed < 0 && m_anLimitB[nId] == 0 ? "0" : NumberOr(nUsed, "--");
    char szText[128];
    std::snprintf(szText, sizeof szText, kCounters.c_str(), NumberOr(nJoined, "--").c_str(),
                  NumberOr(m_anLimitA[nId], "--").c_str(), used.c_str(), NumberOr(m_anLimitB[nId], "--").c_str());
    m_GuideStatus.SetText(szText, -1);
    m_GuideStatus.SetTextColor(kCountersColour);
    m_GuideStatus.Show();
    m_GuideResetStatus.SetText(m_ResetTexts[nId].c_str(), -1);
    if (m_ResetTexts[nId].empty())
        m_GuideResetStatus.Hide();
    else
        m_GuideResetStatus.Show();
}

bool KUiTaskNote::UpdateMissionNames()
{
    int anRecord[kCounterWords];
    ReadCounters(anRecord);
    bool bChanged = false;
    for (int nId = 0; nId < TASK_NOTE_MISSION_COUNT; ++nId)
    {
        std::string name = m_Tips[nId];
        unsigned char bDone = 0;
        if (IsActivity(nId))
        {
            const int nJoined = std::max(Counter(anRecord, kJoinedCounters, nId), 0);
            // A missing counter counts as 0 here. With 2 joined and a limit of 3 the name begins
            // with "2/3 ", and with an unknown limit with "2/- ".
            name = std::to_string(nJoined) + "/" + NumberOr(m_anLimitA[nId], "-") + " " + name;
            // A limit of 0 or an unknown one must not count as done; without the first test 0
            // joined of 0 would turn the row grey.
            bDone = m_anLimitA[nId] > 0 && nJoined >= m_anLimitA[nId];
        }
        // The result tells the callers whether a row's text or colour would differ, so Tick does
        // not rebuild the tree every half second for nothing.
        bChanged = bChanged || name != m_MissionNames[nId] || bDone != m_abDone[nId];
        m_MissionNames[nId] = name;
        m_abDone[nId] = bDone;
    }
    return bChanged;
}

void KUiTaskNote::UpdateTaskValues(const char* pszText)
{
    KUiTaskNote* pSelf = GetIfVisible();
    // A text without an end in its first 1024 bytes is refused, and limits that arrive while the
    // notebook is hidden are not kept.
    if (!pSelf || !pszText || strnlen(pszText, 1024) >= 1024)
        return;
    std::string text = pszText;
    // Splits at semicolons: from "12 0 3 1;13 0 2 0" id 12 gets the limits 3 and 1, and id 13 gets
    // 2 and 0. The last part needs no semicolon, and an empty part yields no numbers and is
    // skipped.
    for (size_t nStart = 0; nStart <= text.size();)
    {
        const size_t nEnd = std::min(text.find(';', nStart), text.size());
        const std::string part = text.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        int nIndex = 0, nIgnored = 0, nA = 0, nB = 0;
        if (std::sscanf(part.c_str(), "%d %d %d %d", &nIndex, &nIgnored, &nA, &nB) != 4 || nA < 0 || nB < 0 ||
            nIndex < 11 || nIndex > kLastMissionId)
            continue;
        pSelf->m_anLimitA[nIndex] = nA;
        pSelf->m_anLimitB[nIndex] = nB;
        pSelf->m_ResetTexts[nIndex] = ResetText(part.c_str());
    }
    pSelf->UpdateStatusLine();
    if (pSelf->UpdateMissionNames())
        pSelf->RebuildTree();
}

void KUiTaskNote::RequestActivityData()
{
    const unsigned int uNow = g_GetUiTickCount();
    // The unsigned difference stays right when the tick count wraps around. The time is moved only
    // when a request is really sent, so a missing core does not use up the interval.
    if (uNow - m_uLastRequest < kRequestMs || !g_pCoreShell)
        return;
    m_uLastRequest = uNow;
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 4, 1, 0);
}

void KUiTaskNote::Tick()
{
    if (g_CheckInterval(kUpdateMs, &m_uLastUpdate))
    {
        UpdateStatusLine();
        if (UpdateMissionNames())
            RebuildTree();
        // The 30 seconds run from the last request, whoever made it, so choosing an activity
        // postpones the periodic one.
        if (IsActivity(m_nSelectedMission) && g_GetUiTickCount() - m_uLastRequest >= kActivityRequestMs)
            RequestActivityData();
        UpdateGuideStatus();
    }
    // Stands outside the interval, so a choice is handled on the next tick instead of up to half a
    // second later. It is not done in WndProc because the handlers can rebuild the tree that sent
    // the message.
    if (m_nPendingRow != TNR_NONE)
        HandlePendingRow();
}

void KUiTaskNote::HoverTab(const KWndWindow* pButton)
{
    for (KMissionTab& tab : m_Tabs)
        if (&tab.Button == pButton)
            tab.Hover.Show();
        else
            tab.Hover.Hide();
}

int KUiTaskNote::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const KWndWindow* pFrom = reinterpret_cast<const KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_MOUSE_LEAVE:
    case UIMSG_CHILD_MOUSE_LEAVE:
        g_SwitchCursor(kArrowCursor);
        for (KMissionTab& tab : m_Tabs)
            tab.Hover.Hide();
        break;
    case UIMSG_BUTTON_CLICK:
        if (pFrom == &m_BtnClose)
        {
            // Nothing of the object may be used after this call, which has already called Destroy
            // on it, so the return follows at once.
            CloseWindow(true);
            return 1;
        }
        for (const KWndLabeledButton& button : m_PageButtons)
            if (pFrom == &button)
                ShowPage(0);
        for (int i = 0; i < TASK_NOTE_TABS; ++i)
            if (pFrom == &m_Tabs[i].Button)
                ShowMissionHistory(i);
        return 1;
    case UIMSG_BUTTON_OVER:
        for (const KMissionTab& tab : m_Tabs)
            if (pFrom == &tab.Button)
            {
                HoverTab(pFrom);
                g_SwitchCursor(kLinkCursor);
                return 1;
            }
        break;
    case UIMSG_SCROLL_POS:
        if (pFrom == &m_TreeScroll)
            m_Tree.SetTopItemIndex(static_cast<int>(lParam));
        else if (pFrom == &m_GuideScroll)
            m_GuideText.SetFirstShowLine(static_cast<int>(lParam));
        return 1;
    case UIMSG_LIST_ITEM_DBLCLK:
    case UIMSG_LIST_ITEM_OVER:
        if (pFrom == &m_Tree && lParam >= 0)
        {
            // Only the code is stored; of two choices before the next tick, the later one counts.
            m_nPendingRow = m_Tree.GetItemData(static_cast<int>(lParam));
            return 1;
        }
        break;
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}

void KUiTaskNote::PaintWindow()
{
    KWndShowAnimate::PaintWindow();
    if (!g_pRepresentShell)
        return;
    for (const KFrameRect& rect : kFrame)
    {
        // The absolute corner is added at each paint, so the frame follows the window when it
        // moves.
        KDrawLine fill = {m_nAbsoluteLeft + rect.nLeft,  m_nAbsoluteTop + rect.nTop,    0,
                          m_nAbsoluteLeft + rect.nRight, m_nAbsoluteTop + rect.nBottom, 0,
                          rect.uColour};
        g_pRepresentShell->DrawPrimitives(1, &fill, DRAW_GENRE_FILL_RECT, true);
    }
}
