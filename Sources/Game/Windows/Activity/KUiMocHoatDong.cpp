/*
 * Shows the activity points page: milestone rows with their rewards and a paged table of
 * activities. Refresh requests the milestones; the answer arrives in UpdateMilestones, which fills
 * the rows, then the rewards, and only then sets m_bLoaded, without which button clicks are
 * ignored. The activity list comes separately through UpdateActivityList, is parsed into m_Records
 * and drawn one page at a time with counters read from the core at each drawing. s_pSelf leads the
 * static entry points to the live page, and s_Poll repeats the request after a purchase.
 */
#include "KUiMocHoatDong.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ActivityTypes.h"
#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiMocNap.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "NumberWithDots.h"
#include "RewardRows.h"
#include "RewardEffect.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "iCoreShell.h"

KUiMocHoatDong* KUiMocHoatDong::s_pSelf = nullptr;
KPageRefreshPoll KUiMocHoatDong::s_Poll;

namespace
{
const char kLayoutFile[] = "UiMocHoatDong.ini";
// Size of the parsing buffers with the terminator: a text of 1023 characters is taken, one of 1024
// is refused.
const int kTextLimit = 1024;
const int kMilestoneTokens = 2 + 3 * KUiMocHoatDong::MILESTONES;
const int kRecordsPerPage = 8;
const int kLineSize = 80;
const int kSmallScreenLeft = 132;
const int kSmallScreenTop = -40;
const int kTaskChainMilestone = 200;
const int kApprenticeLevel = 80;
const int kTableEffect = 1;
// The second of the hub pages' containers: the core's tips tell this page's boxes by it.
const int kBoxContainer = UOC_HUB_PAGE1 + 1;

const auto kPointsFormat = KTcvn3Text(u8"Hiện có %s điểm hoạt động");
const auto kPackDaysFormat = KTcvn3Text(u8"đã mở khóa - còn %d ngày");
const auto kPackLocked = KTcvn3Text(u8"click để mở khóa");
const auto kRowFormat = KTcvn3Text(u8"%d. Khi đạt %s điểm");
const auto kNotReached = KTcvn3Text(u8"Chưa đạt");
const auto kClaim = KTcvn3Text(u8"Nhận");
const auto kClaimed = KTcvn3Text(u8"Đã nhận");
const auto kClosed = KTcvn3Text(u8"chưa mở");
const auto kRoundsFormat = KTcvn3Text(u8"Lượt %d/%d");
const auto kWeeklyExtraFormat = KTcvn3Text(u8"  Lượt thêm %d/%d");
const auto kDailyExtraFormat = KTcvn3Text(u8"  Làm mới %d/%d");
const auto kPointsGiven = KTcvn3Text(u8"+%d đhđ");
const auto kChainMilestone = KTcvn3Text(u8"Thưởng mốc mỗi %d nv");
const auto kApprentice = KTcvn3Text(u8"Sư phụ cấp %d trở lên");
const auto kWeeklyRenew = KTcvn3Text(u8"  Làm mới mỗi tuần");
const auto kAllDay = KTcvn3Text(u8"Mở cả ngày");

// Serves formats with one or two %d, as printf ignores a surplus argument. The result is cut at 79
// bytes.
std::string Format(const char* pszFormat, int a, int b = 0)
{
    char sz[kLineSize];
    std::snprintf(sz, sizeof sz, pszFormat, a, b);
    return sz;
}

// A schedule value as a time: D x 10000 + H x 100 + M with the weekday D (1..7, 8 Sunday).
std::string ScheduleTime(int nValue)
{
    // 21930 splits into day 2, hour 19 and minute 30 and gives "T2 19h30"; 80000 gives "CN"; 2100
    // has no weekday and gives "21h".
    const int nDay = nValue / 10000;
    const int nHour = (nValue / 100) % 100;
    const int nMinute = nValue % 100;
    std::string text;
    if (nDay >= 8)
        text = "CN";
    else if (nDay >= 1)
        text = "T" + std::to_string(nDay);
    if (nHour)
    {
        if (!text.empty())
            text += ' ';
        text += std::to_string(nHour) + "h";
        if (nMinute)
            text += std::to_string(nMinute);
    }
    return text;
}

// Turns the table's -1 for "no counter" into the value -1 and keeps an index beyond the block from
// reading past it.
int CounterOf(const int* pnCounters, int nIndex)
{
    return nIndex >= 0 && nIndex < KUiMocHoatDong::COUNTER_WORDS ? pnCounters[nIndex] : -1;
}

// Lines put together from several parts can outgrow kLineSize, so they are cut to 79 bytes here.
void SetLine(KWndText32& text, const std::string& line)
{
    text.SetText(line.substr(0, kLineSize - 1).c_str(), -1);
}
}

KUiMocHoatDong::~KUiMocHoatDong()
{
    // Clears the pointer only if it still names this object, so a page that has registered since
    // keeps its place.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMocHoatDong* KUiMocHoatDong::OpenWindow()
{
    KUiMocNap::OpenWindow(KUiMocNap::TAB_HOAT_DONG);
    return GetIfVisible();
}

// Acts only while this page is showing; otherwise closing it would take down the hub on another
// tab.
void KUiMocHoatDong::CloseWindow(bool bDestroy)
{
    if (GetIfVisible())
        KUiMocNap::CloseWindow(bDestroy);
}

// Needs three things at once: a registered page, the hub visible on this tab, and the page itself
// visible. UpdateActivityList relies on this before it uses s_pSelf.
KUiMocHoatDong* KUiMocHoatDong::GetIfVisible()
{
    return s_pSelf && KUiMocNap::GetIfVisibleOn(KUiMocNap::TAB_HOAT_DONG) && s_pSelf->IsVisible() ? s_pSelf
                                                                                                  : nullptr;
}

void KUiMocHoatDong::Initialize()
{
    // Registers the page for the static functions. The counts start at zero, so the table stays
    // blank and cannot be paged until a list arrives.
    s_pSelf = this;
    m_nRecordCount = 0;
    m_nPageCount = 0;
    // The casts give the braced list a single element type, which a range-based for needs to
    // deduce it.
    for (KWndWindow* pChild : {static_cast<KWndWindow*>(&m_Title), static_cast<KWndWindow*>(&m_SubTitle),
                               static_cast<KWndWindow*>(&m_Close), static_cast<KWndWindow*>(&m_TichLuyHienTai),
                               static_cast<KWndWindow*>(&m_ThoiGian), static_cast<KWndWindow*>(&m_BattlePack)})
        AddChild(pChild);
    for (int i = 0; i < MILESTONES; ++i)
    {
        AddChild(&m_RowLabels[i]);
        AddChild(&m_RowProgress[i]);
        AddChild(&m_RowButtons[i]);
    }
    for (KRewardCell& cell : m_Rewards)
    {
        AddChild(&cell.Effect);
        AddChild(&cell.Box);
        AddChild(&cell.Check);
        AddChild(&cell.Lock);
        cell.Box.SetObjectGenre(UOG_ITEM);
        cell.Box.SetContainerId(kBoxContainer);
    }
    AddChild(&m_LeftBtn);
    AddChild(&m_RightBtn);
    for (KTableCell& cell : m_Table)
    {
        AddChild(&cell.Effect);
        AddChild(&cell.Box);
        for (KWndText32& line : cell.Lines)
            AddChild(&line);
        cell.Box.SetObjectGenre(UOG_ITEM);
        cell.Box.SetContainerId(kBoxContainer);
    }
    // The scheme is loaded last, when all child windows are attached. The buffer starts as an
    // empty string, so LoadScheme gets a terminated text even if nothing is written to it.
    char szScheme[256] = "";
    g_UiSession.GetSchemePath(szScheme, sizeof szScheme);
    LoadScheme(szScheme);
}

void KUiMocHoatDong::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    // The shift for the small screen goes into the loaded ini, so it has to come before the Init
    // calls that read from it.
    if (g_IsScreen800x600())
        ini.ChangeWindowsPos(kSmallScreenLeft, kSmallScreenTop, "Main");
    Init(&ini, "Main");
    SetPosition(0, 0);
    LayOutMilestones(ini);
    LayOutTable(ini);
    m_Title.Init(&ini, "Title");
    m_SubTitle.Init(&ini, "SubTitle");
    m_Close.Init(&ini, "Close");
    m_Close.Hide();
    m_Title.Hide();
    m_TichLuyHienTai.Init(&ini, "TichLuyHienTai");
    m_ThoiGian.Init(&ini, "ThoiGian");
    m_BattlePack.Init(&ini, "BattlePack");
}

// Labels, buttons and rewards each have a vertical step of their own (rs, bs and oy), so the three
// columns can be spaced independently. The progress bar is placed relative to its label.
void KUiMocHoatDong::LayOutMilestones(KIniFile& ini)
{
    KRewardRowSettings rows;
    rows.Read(ini);
    const int px = rows.px, py = rows.py, lx = rows.lx, ly = rows.ly, rs = rows.rs, gx = rows.gx, gy = rows.gy;
    const int bx = rows.bx, by = rows.by, bs = rows.bs, ex = rows.ex, ey = rows.ey, ox = rows.ox, oy = rows.oy;
    int v = 0;
    ini.GetInteger("Setting", "PaddingVip", 0, &v);
    for (int i = 0; i < MILESTONES; ++i)
    {
        m_RowLabels[i].Init(&ini, "RowLabel");
        m_RowLabels[i].SetPosition(lx + px, i * rs + ly + py);
        m_RowProgress[i].Init(&ini, "RowProgress");
        m_RowProgress[i].SetPosition(gx + lx + px, i * rs + gy + ly + py);
        m_RowButtons[i].Init(&ini, "RowButton");
        m_RowButtons[i].SetPosition(bx + px, i * bs + by + py);
        for (int k = 0; k < REWARDS_PER_ROW; ++k)
        {
            KRewardCell& cell = m_Rewards[i * REWARDS_PER_ROW + k];
            // From the fourth reward on, the cells move right by PaddingVip, which sets the
            // battle-pack rewards apart. With ox 40 and PaddingVip 12, the cell k = 4 lies 4 * 40
            // + 12 = 172 to the right of the first.
            const int x = k * ox + ex + px + (k >= 3 ? v : 0);
            const int y = i * oy + ey + py;
            cell.Effect.Init(&ini, "RowObjectEffect");
            cell.Effect.SetPosition(x, y);
            cell.Box.Init(&ini, "RowObject");
            cell.Box.SetPosition(x, y);
            cell.Check.Init(&ini, "RowTagCheckDaNhan");
            cell.Check.SetPosition(x, y);
            cell.Check.Hide();
            cell.Lock.Init(&ini, "RowTagCheckLock");
            cell.Lock.SetPosition(x - 4, y + 21);
            cell.Lock.Hide();
        }
    }
}

// Fills the table row by row in two columns: cell 5 goes to column 5 % 2 = 1 and row 5 / 2 = 2.
// The three text lines are offset from the cell's own corner, with paddings read once for all
// cells.
void KUiMocHoatDong::LayOutTable(KIniFile& ini)
{
    int px = 0, py = 0, ex = 0, ey = 0, ox = 0, oy = 0;
    ini.GetInteger2("Setting_HoatDong", "PaddingTopLeft", &px, &py);
    ini.GetInteger2("Setting_HoatDong", "RowObjectEffect", &ex, &ey);
    ini.GetInteger2("Setting_HoatDong", "RowButtonPadding", &ox, &oy);
    int anLinePadding[3][2] = {};
    for (int n = 0; n < 3; ++n)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "PaddingLineText%d", n);
        ini.GetInteger2("Setting_HoatDong", szKey, &anLinePadding[n][0], &anLinePadding[n][1]);
    }
    m_LeftBtn.Init(&ini, "LeftBtn");
    m_RightBtn.Init(&ini, "RightBtn");
    for (int c = 0; c < TABLE_CELLS; ++c)
    {
        KTableCell& cell = m_Table[c];
        const int x = (c % 2) * ox + ex + px;
        const int y = (c / 2) * oy + ey + py;
        cell.Effect.Init(&ini, "RowObjectEffect");
        cell.Effect.SetPosition(x, y);
        // The effect is set once here, because showing a record changes only the box and the
        // lines.
        g_ShowRewardEffect(cell.Effect, kTableEffect);
        cell.Box.Init(&ini, "RowObject");
        cell.Box.SetPosition(x, y);
        for (int n = 0; n < 3; ++n)
        {
            char szSection[16];
            std::snprintf(szSection, sizeof szSection, "LineText%d", n);
            cell.Lines[n].Init(&ini, szSection);
            cell.Lines[n].SetPosition(x + anLinePadding[n][0], y + anLinePadding[n][1]);
        }
    }
}

void KUiMocHoatDong::Refresh()
{
    // Until the answer arrives, WndProc ignores button clicks and HasClaimable says no, so nothing
    // is claimed on the strength of old numbers. PollRefresh sends the same request without this
    // reset, and the page stays usable meanwhile.
    m_bLoaded = false;
    for (KWndLabeledButton& button : m_RowButtons)
        button.Enable(false);
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 4, 0, 0);
}

void KUiMocHoatDong::UpdateMilestones(const char* pszText)
{
    if (s_pSelf)
        s_pSelf->ShowMilestones(pszText);
}

void KUiMocHoatDong::ShowMilestones(const char* pszText)
{
    // A text that is too long is refused whole, since a cut one could end in the middle of a
    // number and still be read.
    if (!pszText || std::strlen(pszText) >= static_cast<size_t>(kTextLimit))
        return;
    char szText[kTextLimit];
    std::snprintf(szText, sizeof szText, "%s", pszText);
    // Both halves are split off before ReadMilestones runs, because strtok keeps a single position
    // and the inner split by spaces would lose the outer one. The text before the first "/" holds
    // the numbers, the next part the rewards.
    char* pszNumbers = std::strtok(szText, "/");
    char* pszRewards = pszNumbers ? std::strtok(nullptr, "/") : nullptr;
    if (!pszNumbers || !pszRewards || !ReadMilestones(pszNumbers))
        return;
    char szPoints[32];
    char szLine[128];
    g_FormatNumberWithDots(m_nPoints, szPoints, sizeof szPoints);
    std::snprintf(szLine, sizeof szLine, kPointsFormat.c_str(), szPoints);
    m_TichLuyHienTai.SetText(szLine, -1);
    if (m_nDays > 0)
        m_BattlePack.SetLabel(Format(kPackDaysFormat.c_str(), m_nDays).c_str());
    else
        m_BattlePack.SetLabel(kPackLocked.c_str());
    // The rows come before the rewards: ShowRow sets locks and checks without knowing whether a
    // cell has a reward, and ShowRewards then hides them on the empty ones.
    for (int i = 0; i < MILESTONES; ++i)
        ShowRow(i);
    // ShowRewards uses the shell without testing it. Without a shell the page also stays marked as
    // not loaded.
    if (!g_pCoreShell)
        return;
    ShowRewards(pszRewards);
    m_bLoaded = true;
    // The battle-pack days are the value the reload waits for, so it ends once they reach the
    // number passed to RequestRefresh.
    s_Poll.OnData(m_nDays);
}

// All 26 numbers or nothing: the points, the battle-pack days and three a milestone.
bool KUiMocHoatDong::ReadMilestones(char* pszNumbers)
{
    // The numbers go into a local array first, so a short text leaves the points, days and
    // milestones of the last answer untouched.
    int anValues[kMilestoneTokens];
    int nCount = 0;
    for (char* pszToken = std::strtok(pszNumbers, " "); pszToken && nCount < kMilestoneTokens;
         pszToken = std::strtok(nullptr, " "))
        anValues[nCount++] = std::atoi(pszToken);
    if (nCount < kMilestoneTokens)
        return false;
    m_nPoints = anValues[0];
    m_nDays = anValues[1];
    // The milestone with index 2 takes the values at 8, 9 and 10. Tokens beyond the expected count
    // are ignored.
    for (int i = 0; i < MILESTONES; ++i)
        m_Milestones[i] = {anValues[2 + 3 * i], anValues[3 + 3 * i], anValues[4 + 3 * i]};
    return true;
}

void KUiMocHoatDong::ShowRow(int nRow)
{
    const KMilestone& milestone = m_Milestones[nRow];
    char szThreshold[32];
    char szLine[128];
    g_FormatNumberWithDots(milestone.nThreshold, szThreshold, sizeof szThreshold);
    std::snprintf(szLine, sizeof szLine, kRowFormat.c_str(), nRow + 1, szThreshold);
    m_RowLabels[nRow].SetText(szLine, -1);
    // The reward cells lie in one flat array, row after row; this is the first cell of the row.
    KRewardCell* pCells = &m_Rewards[nRow * REWARDS_PER_ROW];
    for (int k = 0; k < REWARDS_PER_ROW; ++k)
    {
        pCells[k].Check.Hide();
        // The first three rewards are free of the battle pack; the later ones carry a lock while
        // no days are left.
        if (k >= 3 && m_nDays == 0)
            pCells[k].Lock.Show();
        else
            pCells[k].Lock.Hide();
    }
    m_RowProgress[nRow].SetPart(m_nPoints, milestone.nThreshold);
    KWndLabeledButton& button = m_RowButtons[nRow];
    // Below the threshold the row ends here, with the button disabled and the checks hidden above
    // still hidden.
    if (m_nPoints < milestone.nThreshold)
    {
        button.SetLabel(kNotReached.c_str());
        button.Enable(false);
        return;
    }
    button.SetLabel(milestone.nClaimed == 0 ? kClaim.c_str() : kClaimed.c_str());
    button.Enable(milestone.nClaimed == 0);
    // The two reward groups have separate claimed flags, so the first three cells can be checked
    // while the battle-pack cells are not. The button depends on nClaimed alone.
    for (int k = 0; k < REWARDS_PER_ROW; ++k)
        if ((k < 3 && milestone.nClaimed == 1) || (k >= 3 && milestone.nVipClaimed == 1))
            pCells[k].Check.Show();
}

// A reward without an effect number is not shown.
void KUiMocHoatDong::ShowRewards(const char* pszRewards)
{
    // Starts zeroed, so an entry the core does not fill has no genre and its cell is hidden below.
    KUiObjectEntry rewards[REWARD_CELLS] = {};
    g_pCoreShell->GetGameData(GDC_REWARD_PREVIEW_C, rewards, reinterpret_cast<intptr_t>(pszRewards), 0);
    for (int i = 0; i < REWARD_CELLS; ++i)
    {
        const KUiObjectEntry& reward = rewards[i];
        KRewardCell& cell = m_Rewards[i];
        // Removes the object of the previous answer, which would otherwise remain in a cell that
        // has no reward now.
        cell.Box.Clear();
        if (!reward.nGenre)
        {
            cell.Check.Hide();
            cell.Lock.Hide();
        }
        // The preview's first place field carries the reward's effect number.
        if (reward.nGenre && reward.nX)
        {
            cell.Box.SetObject(reward.nGenre, reward.nId, reward.nWidth, reward.nHeight);
            cell.Box.Show();
            g_ShowRewardEffect(cell.Effect, reward.nX);
        }
        else
        {
            cell.Lock.Hide();
            cell.Check.Hide();
            cell.Effect.Hide();
            cell.Box.Hide();
        }
    }
}

// Uses the same test that enables the button in ShowRow and also skips milestones with a threshold
// of 0, which any number of points would reach.
bool KUiMocHoatDong::HasClaimable() const
{
    if (!m_bLoaded)
        return false;
    for (const KMilestone& milestone : m_Milestones)
        if (milestone.nThreshold > 0 && m_nPoints >= milestone.nThreshold && milestone.nClaimed == 0)
            return true;
    return false;
}

void KUiMocHoatDong::UpdateActivityList(const char*, const char* pszText)
{
    if (!GetIfVisible())
        return;
    // A null or overlong text keeps the records already held; the table is still redrawn, which
    // brings its counters up to date.
    if (pszText && std::strlen(pszText) < static_cast<size_t>(kTextLimit))
        s_pSelf->ReadActivityList(pszText);
    s_pSelf->ShowActivityTable();
}

void KUiMocHoatDong::ReadActivityList(const char* pszText)
{
    char szText[kTextLimit];
    std::snprintf(szText, sizeof szText, "%s", pszText);
    int nCount = 0;
    // Records are separated by ";" and those beyond MAX_RECORDS are dropped. "14 1 3 1 50
    // 21930,41930" gives type 14, open 1, limit 3, extra limit 1, 50 points and two schedule
    // values.
    for (char* pszPiece = std::strtok(szText, ";"); pszPiece && nCount < MAX_RECORDS;
         pszPiece = std::strtok(nullptr, ";"))
    {
        KRecord& record = m_Records[nCount++];
        // Clears what the last list left in this slot, since sscanf leaves fields untouched when
        // the piece is too short to supply them.
        record = {};
        char szSchedule[128] = "";
        // The width 127 leaves room for the terminator in szSchedule. %s stops at white space, so
        // the schedule has to be one word, with commas between its values.
        std::sscanf(pszPiece, "%d %d %d %d %d %127s", &record.nType, &record.nOpen, &record.nLimit,
                    &record.nExtraLimit, &record.nPoints, szSchedule);
        const char* p = szSchedule;
        while (*p && record.nScheduleCount < SCHEDULE_SIZE)
        {
            // atoi stops at the comma, so each value can be read in place. Values beyond
            // SCHEDULE_SIZE are ignored.
            record.anSchedule[record.nScheduleCount++] = std::atoi(p);
            const char* pComma = std::strchr(p, ',');
            if (!pComma)
                break;
            p = pComma + 1;
        }
    }
    m_nRecordCount = nCount;
    // Rounds up: 17 records make (17 + 7) / 8 = 3 pages, and an empty list makes none.
    m_nPageCount = (nCount + kRecordsPerPage - 1) / kRecordsPerPage;
}

void KUiMocHoatDong::ShowActivityTable()
{
    if (!g_pCoreShell)
        return;
    // Read once for the whole table, so all the cells of one drawing show counters from the same
    // moment.
    int anCounters[COUNTER_WORDS] = {};
    g_pCoreShell->GetGameData(GDC_TASK_VALUES, anCounters, 0, 0);
    // Page 0 starts at record 0 and page 1 at record 8.
    int nIndex = m_nTablePage * kRecordsPerPage;
    for (KTableCell& cell : m_Table)
    {
        // nIndex does not advance on this path, so the condition holds again for each cell that
        // follows. A record of type 0 therefore ends the page just as the end of the list does.
        if (nIndex >= m_nRecordCount || nIndex >= MAX_RECORDS || m_Records[nIndex].nType == 0)
        {
            // The first blank ends the page: every later cell stays blank too.
            for (KWndText32& line : cell.Lines)
                line.SetText("", 0);
            cell.Box.Clear();
            continue;
        }
        ShowRecord(cell, m_Records[nIndex++], anCounters);
    }
}

void KUiMocHoatDong::ShowRecord(KTableCell& cell, const KRecord& record, const int* pnCounters)
{
    // Stands in for a type the table does not know: the record still takes a cell, but with no
    // name and no counters.
    static const KActivityType kUnknown = {0, u8"", -1, -1, -1, AL_EMPTY, u8""};
    const KActivityType* pFound = g_FindActivityType(record.nType);
    const KActivityType& type = pFound ? *pFound : kUnknown;
    const bool bWeekly = g_IsWeeklyActivity(record.nType);
    const int nCounter = CounterOf(pnCounters, type.nCounter);
    const int nExtra = CounterOf(pnCounters, type.nExtra);
    cell.Lines[0].SetText(type.Name.c_str(), -1);
    std::string line1;
    std::string line2;
    // A closed activity shows only the closed text; its counters, points and schedule are left
    // out.
    if (record.nOpen <= 0)
        line1 = kClosed.c_str();
    else
    {
        // Type 14 with counter 1 of 3 and extra counter 0 of 1 reads "Lượt 1/3  Lượt thêm 0/1".
        switch (type.eLine)
        {
        case AL_WORD_COUNT:
        {
            char sz[kLineSize];
            std::snprintf(sz, sizeof sz, "%s %d/%d", type.Text.c_str(), nCounter, record.nLimit);
            line1 = sz;
            break;
        }
        case AL_ROUNDS: line1 = Format(kRoundsFormat.c_str(), nCounter, record.nLimit); break;
        case AL_FIXED: line1 = type.Text.c_str(); break;
        case AL_LIMIT: line1 = Format(type.Text.c_str(), record.nLimit); break;
        case AL_EMPTY: break;
        }
        // Added only when the record sets an extra limit and the type has an extra counter.
        if (record.nExtraLimit && type.nExtra >= 0)
            line1 += Format(bWeekly ? kWeeklyExtraFormat.c_str() : kDailyExtraFormat.c_str(), nExtra,
                            record.nExtraLimit);
        if (record.nPoints > 0)
            line2 = Format(kPointsGiven.c_str(), record.nPoints);
        // Without points and schedule only types 12 and 37 have a text of their own. Otherwise the
        // weekly note goes before any schedule, a first value of 0 means open all day, and first
        // values above 10 are listed as times. A daily type with 50 points and 21930,41930 reads
        // "+50 đhđ   T2 19h30 T4 19h30".
        if (record.nPoints <= 0 && record.nScheduleCount == 0)
        {
            if (record.nType == 12)
                line2 += Format(kChainMilestone.c_str(), kTaskChainMilestone);
            else if (record.nType == 37)
                line2 += Format(kApprentice.c_str(), kApprenticeLevel);
        }
        else if (bWeekly)
            line2 += kWeeklyRenew.c_str();
        else if (record.nScheduleCount > 0 && record.anSchedule[0] == 0)
            line2 += std::string(record.nPoints <= 99 ? "   " : "  ") + kAllDay.c_str();
        else if (record.nScheduleCount > 0 && record.anSchedule[0] > 10)
            for (int i = 0; i < record.nScheduleCount; ++i)
                line2 += (i == 0 ? "   " : " ") + ScheduleTime(record.anSchedule[i]);
    }
    SetLine(cell.Lines[1], line1);
    SetLine(cell.Lines[2], line2);
    const bool bDone = nExtra == record.nExtraLimit && nCounter == record.nLimit;
    // A record that is not open is grey whatever its counters say.
    const bool bGrey = record.nOpen <= 0 || bDone;
    cell.Lines[0].SetTextColor(bGrey ? kGrey : kGreen);
    cell.Lines[1].SetTextColor(bGrey ? kGrey : kWhite);
    cell.Lines[2].SetTextColor(bGrey ? kGrey : kWhite);
    cell.Box.Clear();
    // Zeroed first, so the box stays empty when the catalogue supplies nothing for this icon
    // number.
    KUiObjectEntry icon = {};
    g_pCoreShell->GetGameData(GDC_APPEARANCE_CATALOGUE, &icon, type.nIcon, 0);
    if (icon.nGenre)
        cell.Box.SetObject(icon.nGenre, icon.nId, icon.nWidth, icon.nHeight);
}

int KUiMocHoatDong::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Keys are handled before the test for loaded data, so Escape closes the hub even while an
    // answer is awaited. It is reported as handled in any case.
    if (uMsg == WM_KEYDOWN)
    {
        if (wParam != VK_ESCAPE)
            return 0;
        if (GetIfVisible())
            KUiMocNap::CloseWindow(false);
        return 1;
    }
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndPage::WndProc(uMsg, wParam, lParam);
    // Up to the answer to Refresh, no button of the page acts, neither paging nor the battle pack.
    if (!GetIfVisible() || !m_bLoaded || !g_pCoreShell)
        return 0;
    const KWndWindow* pControl = reinterpret_cast<const KWndWindow*>(wParam);
    if (pControl == &m_Close)
    {
        CloseWindow(false);
        return 1;
    }
    if (pControl == &m_RightBtn || pControl == &m_LeftBtn)
    {
        const int nPage = m_nTablePage + (pControl == &m_RightBtn ? 1 : -1);
        // Turning a page sends no request: it redraws from the records at hand. With no records
        // m_nPageCount is 0 and no page passes the test.
        if (nPage >= 0 && nPage < m_nPageCount)
        {
            m_nTablePage = nPage;
            ShowActivityTable();
        }
        return 0;
    }
    if (pControl == &m_BattlePack)
    {
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 6, 0, 0);
        return 0;
    }
    // Placed after paging and the battle pack, so those clicks do not depend on the claim turn.
    if (!g_TakeClaimTurn(m_uLastClaim))
        return 0;
    // The server counts milestones from 1, so the button of row 0 sends 1. The page changes
    // nothing itself; the new state comes with the next milestone data.
    for (int i = 0; i < MILESTONES; ++i)
        if (pControl == &m_RowButtons[i])
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 5, i + 1, 0);
    return 1;
}

void KUiMocHoatDong::Tick()
{
    ++m_nTick;
    // Skips every third tick, which slows the animation to two frames in three ticks: 1, 2, 4 and
    // 5 advance, 3 and 6 do not.
    if (m_nTick % 3 == 0)
        return;
    for (KRewardCell& cell : m_Rewards)
        if (cell.Effect.IsVisible())
            cell.Effect.NextFrame();
    // The battle-pack button is animated only while the pack is locked.
    if (m_nDays == 0)
        m_BattlePack.NextFrame();
}

void KUiMocHoatDong::RequestRefresh(int nValue)
{
    s_Poll.Request(nValue);
}

void KUiMocHoatDong::PollRefresh(unsigned nNow)
{
    // Polls only while this very page is showing, whereas the attendance page polls on any tab.
    // TakeDue comes last because it counts the request, so a hidden page keeps its remaining ones.
    if (g_pCoreShell && GetIfVisible() && s_Poll.TakeDue(nNow))
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 4, 0, 0);
}

void KUiMocHoatDong::CancelRefresh()
{
    s_Poll.Cancel();
}
