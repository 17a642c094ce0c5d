/*
 * Draws the attendance tab from one server text and turns its two buttons into server requests.
 * Initialize hooks up the child windows, LoadScheme places them from the layout file, and
 * UpdateData fills them when a text arrives. UpdateData first unpacks the numbers into m_anState,
 * which the checks, labels, buttons and weekly tiers read, and then has the core preview the
 * rewards. A click changes nothing locally: the tab keeps its look until the next text comes
 * through UpdateData.
 */
#include "KUiTab_DiemDanh.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "RewardEffect.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "iCoreShell.h"

namespace
{
// Size of the working copy including its terminator, so the longest text accepted has 1023
// characters.
const int kTextLimit = 1024;
const int kTokenLimit = 26;
const int kVipTextStep = 18;

// Where each token of the numbers part is kept.
const int kStateOfToken[kTokenLimit] = {0,  1,  2,  3,  4,  5,  6,  7,  36, 37, 38, 40, 41,
                                        42, 16, 17, 18, 19, 20, 21, 22, 32, 33, 34, 35, 39};

const KTcvn3Text<8> kDayNames[KUiTab_DiemDanh::DAY_COUNT] = {u8"T2", u8"T3", u8"T4", u8"T5",
                                                             u8"T6", u8"T7", u8"CN", u8"7/7"};
const auto kCheckIn = KTcvn3Text(u8"Điểm danh");
const auto kCheckedIn = KTcvn3Text(u8"Đã đ.danh");
const auto kPointsFormat = KTcvn3Text(u8"Tích Lũy: %d điểm");
const auto kPackDaysFormat = KTcvn3Text(u8"Vip Tháng: %d ngày");
const auto kPackLeftFormat = KTcvn3Text(u8"VIP còn %d ngày");
const auto kPackOffer = KTcvn3Text(u8"Kích hoạt ngay");
const auto kTierFormat = KTcvn3Text(u8"%s điểm");

// Distances from one layout section. The days use them all: x, y start the grid, px, py step
// between columns and rows, v shifts the VIP half, ox, oy offset the box and cx, cy the check. The
// weeks use only x, y, px and v, where v shifts the right-hand tiers instead.
struct KGrid
{
    int x = 0, y = 0, px = 0, py = 0, v = 0, ox = 0, oy = 0, cx = 0, cy = 0;
};

KGrid ReadGrid(KIniFile& ini, const char* pszSection)
{
    KGrid grid;
    ini.GetInteger2(pszSection, "TempItem", &grid.x, &grid.y);
    ini.GetInteger2(pszSection, "TempItemPadding", &grid.px, &grid.py);
    ini.GetInteger(pszSection, "VipPadding", 0, &grid.v);
    ini.GetInteger2(pszSection, "ObjectPadding", &grid.ox, &grid.oy);
    ini.GetInteger2(pszSection, "CheckPadding", &grid.cx, &grid.cy);
    return grid;
}

// The format must hold exactly one %d. The result is cut at 79 characters.
void SetLabelText(KWndText& text, const char* pszFormat, int nValue)
{
    char sz[80];
    std::snprintf(sz, sizeof sz, pszFormat, nValue);
    text.SetText(sz, -1);
}
}

int g_AttendanceToday()
{
    SYSTEMTIME now = {};
    g_pfnUiLocalTime(&now);
    // SYSTEMTIME counts from Sunday as 0, so adding 6 modulo 7 turns Sunday into 6 and Monday (1)
    // into 0. The result directly indexes the first seven entries of m_anState.
    return (now.wDayOfWeek + 6) % 7;
}

KUiTab_DiemDanh::~KUiTab_DiemDanh()
{
}

void KUiTab_DiemDanh::Initialize()
{
    std::memset(m_anState, 0, sizeof m_anState);
    m_nTick = 0;
    m_bLoaded = false;
    AddChild(&m_Layout);
    for (KWndText80& title : m_SectionTitles)
        AddChild(&title);
    for (KWndText80& text : m_TextDacQuyenVIP)
        AddChild(&text);
    AddChild(&m_TextDiemTichLuy);
    AddChild(&m_TextThoiGianGoiThang);
    for (KWndText32& label : m_DayLabels)
        AddChild(&label);
    for (int t = 0; t < WEEK_TIERS; ++t)
    {
        AddChild(&m_WeekLabels[t]);
        AddChild(&m_WeekLabelsVip[t]);
    }
    AddChild(&m_DiemDanhButton);
    AddChild(&m_DangKyGoiThangButton);
    for (KCell& cell : m_Cells)
    {
        AddChild(&cell.Box);
        AddChild(&cell.Effect);
        AddChild(&cell.Check);
        AddChild(&cell.Tag);
        // The tag's text hangs under the tag, not under the page. The rest of the code places,
        // shows and hides only the tag.
        cell.Tag.AddChild(&cell.TagText);
    }
}

void KUiTab_DiemDanh::LoadScheme(KIniFile& ini)
{
    Init(&ini, "Page");
    m_Layout.Init(&ini, "Layout_DiemDanh");
    m_Layout.Hide();
    for (int i = 0; i < 3; ++i)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "SectionTitle%d", i);
        m_SectionTitles[i].Init(&ini, szSection);
    }
    m_DiemDanhButton.Init(&ini, "DiemDanhButton");
    m_DangKyGoiThangButton.Init(&ini, "DangKyGoiThangButton");
    m_TextDiemTichLuy.Init(&ini, "TextDiemTichLuy");
    m_TextThoiGianGoiThang.Init(&ini, "TextThoiGianGoiThang");
    for (int k = 0; k < VIP_TEXTS; ++k)
    {
        m_TextDacQuyenVIP[k].Init(&ini, "TextDacQuyenVIP");
        // Every line is initialised from the same section and so starts at the same place. Each
        // one after the first is moved 18 below its predecessor, which must already be placed; the
        // fourth ends 54 below the first.
        if (k > 0)
        {
            int x = 0, y = 0;
            m_TextDacQuyenVIP[k - 1].GetPosition(&x, &y);
            m_TextDacQuyenVIP[k].SetPosition(x, y + kVipTextStep);
        }
        char szKey[16];
        char szText[128] = "";
        std::snprintf(szKey, sizeof szKey, "Text_%d", k);
        ini.GetString("TextDacQuyenVIP", szKey, "", szText, sizeof szText);
        m_TextDacQuyenVIP[k].SetText(szText, -1);
    }
    LayOutDays(ini);
    // Leaves both buttons disabled, so nothing can be requested before UpdateData has taken a
    // text.
    SetLoaded(false);
    LayOutWeeks(ini);
    for (KCell& cell : m_Cells)
    {
        // Tags are placed relative to their boxes, so this loop has to follow both LayOutDays and
        // LayOutWeeks.
        int x = 0, y = 0;
        cell.Box.GetPosition(&x, &y);
        cell.Tag.Init(&ini, "VipItemTag");
        cell.Tag.SetPosition(x + 1, y + 1);
        cell.TagText.Init(&ini, "VipItemTagText");
        cell.Tag.Hide();
    }
}

void KUiTab_DiemDanh::LayOutDays(KIniFile& ini)
{
    const KGrid grid = ReadGrid(ini, "Setting");
    for (int d = 0; d < DAY_COUNT; ++d)
    {
        // Four days to a row: day 5 (Saturday) lands in column 1 of row 1. Its normal half is cell
        // 10 and its VIP half cell 11, the 2 * d + h numbering that ShowDayChecks and
        // ShowDayRewards rely on.
        const int c = d % 4;
        const int r = d / 4;
        for (int h = 0; h < 2; ++h)
        {
            KWndText32& label = m_DayLabels[2 * d + h];
            KCell& cell = GetDayCell(2 * d + h);
            const int dx = c * grid.px + h * grid.v;
            label.Init(&ini, "DayLabel");
            label.SetText(kDayNames[d].c_str(), -1);
            label.SetPosition(grid.x - 9 + dx, grid.y + 4 + r * grid.py);
            cell.Box.Init(&ini, "TempItem");
            cell.Box.SetPosition(grid.x + dx + grid.ox, grid.y + r * grid.py + grid.oy);
            cell.Effect.Init(&ini, "TempEffect");
            cell.Effect.Hide();
            cell.Effect.SetPosition(grid.x + 3 + dx, grid.y + 6 + r * grid.py);
            cell.Check.Init(&ini, "TempCheck");
            cell.Check.Hide();
            cell.Check.SetPosition(grid.x + 3 + dx + grid.cx, grid.y + 6 + r * grid.py + grid.cy);
        }
    }
}

void KUiTab_DiemDanh::LayOutWeeks(KIniFile& ini)
{
    for (int t = 0; t < WEEK_TIERS; ++t)
    {
        char szPoints[16];
        char szLabel[32];
        // The labels read 7, 14, 21 and 28 points. ShowWeekRewards tests the same 7 * (t + 1), so
        // both must change together.
        std::snprintf(szPoints, sizeof szPoints, "%d", 7 * (t + 1));
        std::snprintf(szLabel, sizeof szLabel, kTierFormat.c_str(), szPoints);
        m_WeekLabels[t].Init(&ini, "WeekLabel");
        m_WeekLabels[t].SetLabel(szLabel);
        // Tiers form a two by two block: tier 3 goes to 290, 450. The 110 between the tier rows is
        // repeated for the cells below.
        m_WeekLabels[t].SetPosition(40 + (t % 2) * 250, 340 + (t / 2) * 110);
        m_WeekLabelsVip[t].Init(&ini, "WeekLabelVip");
        m_WeekLabelsVip[t].Hide();
        m_WeekLabelsVip[t].SetPosition(40 + (t % 2) * 250, 370 + (t / 2) * 110);
    }
    const KGrid grid = ReadGrid(ini, "SettingWeek");
    int nHeight = 37;
    ini.GetInteger("TempItem", "Height", 37, &nHeight);
    // Distance from a tier's normal row down to its VIP row, 47 with the default height of 37.
    const int s = nHeight + 10;
    for (int l = 0; l < WEEK_CELLS; ++l)
    {
        // Eight cells to a tier, four normal and then four VIP. Cell 21 is tier 2, VIP half,
        // position 1, so it sits one px to the right and s + 110 below the grid's start.
        const int t = l / 8;
        const int h = (l / 4) % 2;
        const int j = l % 4;
        const int x = grid.x + j * grid.px + (t % 2) * grid.v;
        const int y = grid.y + h * s + (t / 2) * 110;
        KCell& cell = GetWeekCell(l);
        cell.Box.Init(&ini, "TempItem");
        cell.Box.SetPosition(x, y);
        cell.Effect.Init(&ini, "TempEffect");
        cell.Effect.SetPosition(x, y);
        cell.Check.Init(&ini, "TempCheck");
        cell.Check.SetPosition(x, y);
        cell.Check.Hide();
    }
}

bool KUiTab_DiemDanh::UpdateData(const char* pszText)
{
    // A text turned away here or for a missing part leaves the earlier numbers and pictures as
    // they were.
    if (!pszText || std::strlen(pszText) >= static_cast<size_t>(kTextLimit))
        return false;
    char szText[kTextLimit];
    std::snprintf(szText, sizeof szText, "%s", pszText);
    // Both parts are cut out before the numbers are split, because strtok remembers only one
    // string at a time and the inner loop would lose the place of the outer one.
    char* pszNumbers = std::strtok(szText, "/");
    char* pszRewards = pszNumbers ? std::strtok(nullptr, "/") : nullptr;
    if (!pszNumbers || !pszRewards)
        return false;
    // Cleared first, so that numbers left out of a shorter text read as 0 instead of keeping old
    // values.
    std::memset(m_anState, 0, sizeof m_anState);
    // Tokens are not stored in their own order: token 8 goes to entry 36 (VIP active), token 9 to
    // 37 (points) and tokens 14 to 20 to entries 16 to 22, the daily VIP flags. Tokens past the
    // 26th are ignored. Entries of the table must stay below STATE_COUNT.
    int nToken = 0;
    for (char* pszToken = std::strtok(pszNumbers, " "); pszToken && nToken < kTokenLimit;
         pszToken = std::strtok(nullptr, " "))
        m_anState[kStateOfToken[nToken++]] = std::atoi(pszToken);
    // Has to come after the numbers are stored, since it derives the check-in button from today's
    // entry.
    SetLoaded(true);
    ShowDayChecks();
    ShowTexts();
    if (!g_pCoreShell)
        return false;
    ShowDayRewards(pszRewards);
    ShowWeekRewards();
    return true;
}

void KUiTab_DiemDanh::ShowDayChecks()
{
    const bool bVip = m_anState[STATE_VIP_ACTIVE] != 0;
    for (int d = 0; d < DAY_COUNT; ++d)
    {
        KWndImage& normal = GetDayCell(2 * d).Check;
        KWndImage& vip = GetDayCell(2 * d + 1).Check;
        normal.Hide();
        vip.Hide();
        if (m_anState[d] == 0)
            continue;
        // A weekday's VIP check needs both an active VIP and that day's own VIP flag. The eighth
        // column has no such flag: its entry is a count, and its checks appear only when that
        // count is exactly 7.
        if (d < 7)
        {
            normal.Show();
            if (bVip && m_anState[STATE_DAY_VIP + d])
                vip.Show();
        }
        else if (m_anState[STATE_BONUS] == 7)
        {
            normal.Show();
            if (bVip)
                vip.Show();
        }
    }
}

void KUiTab_DiemDanh::ShowTexts()
{
    SetLabelText(m_TextDiemTichLuy, kPointsFormat.c_str(), m_anState[STATE_POINTS]);
    SetLabelText(m_TextThoiGianGoiThang, kPackDaysFormat.c_str(), m_anState[STATE_VIP_DAYS]);
    if (m_anState[STATE_VIP_DAYS] > 0)
    {
        char sz[32];
        std::snprintf(sz, sizeof sz, kPackLeftFormat.c_str(), m_anState[STATE_VIP_DAYS]);
        m_DangKyGoiThangButton.SetLabel(sz);
    }
    else
        m_DangKyGoiThangButton.SetLabel(kPackOffer.c_str());
}

void KUiTab_DiemDanh::ShowDayRewards(const char* pszRewards)
{
    // Zeroed so that a slot the core does not fill has genre 0 and is drawn as an empty cell.
    KUiObjectEntry rewards[DAY_CELLS] = {};
    g_pCoreShell->GetGameData(GDC_PAIRED_PREVIEW, rewards, reinterpret_cast<intptr_t>(pszRewards), 0);
    for (int i = 0; i < DAY_CELLS; ++i)
    {
        const KUiObjectEntry& reward = rewards[i];
        KCell& cell = GetDayCell(i);
        cell.Box.Clear();
        cell.Tag.Hide();
        cell.Effect.Hide();
        if (!reward.nGenre)
            continue;
        cell.Box.SetObject(reward.nGenre, reward.nId, reward.nWidth, reward.nHeight);
        // Odd cells are the VIP halves.
        if (i % 2)
            cell.Tag.Show();
        // The preview's first place field carries the reward's effect number.
        if (reward.nX)
            g_ShowRewardEffect(cell.Effect, reward.nX);
    }
}

void KUiTab_DiemDanh::ShowWeekRewards()
{
    KUiObjectEntry rewards[WEEK_CELLS] = {};
    const int nCount = g_pCoreShell->GetGameData(GDC_SPECIAL_PREVIEW, rewards, 0, 0);
    for (int l = 0; l < WEEK_CELLS; ++l)
    {
        KCell& cell = GetWeekCell(l);
        cell.Box.Clear();
        cell.Tag.Hide();
        cell.Effect.Hide();
        cell.Check.Hide();
        const KUiObjectEntry& reward = rewards[l];
        // Unlike the daily cells, an empty weekly cell hides its box too. It is shown again once a
        // later preview fills it.
        if (nCount == 0 || !reward.nGenre)
        {
            cell.Box.Hide();
            continue;
        }
        const int nTier = l / 8;
        const bool bVipHalf = (l / 4) % 2 == 1;
        cell.Box.Show();
        if (bVipHalf)
            cell.Tag.Show();
        cell.Box.SetObject(reward.nGenre, reward.nId, reward.nWidth, reward.nHeight);
        if (reward.nX)
            g_ShowRewardEffect(cell.Effect, reward.nX);
        // With 15 points, tiers 0 and 1 (7 and 14) are reached and tier 2 (21) is not. The normal
        // half is checked on points alone; the VIP half also needs an active VIP and the tier's
        // own flag.
        const bool bReached = m_anState[STATE_POINTS] >= 7 * (nTier + 1);
        if (bReached && (!bVipHalf || (m_anState[STATE_VIP_ACTIVE] && m_anState[STATE_TIER_VIP + nTier])))
            cell.Check.Show();
    }
}

void KUiTab_DiemDanh::SetLoaded(bool bLoaded)
{
    m_bLoaded = bLoaded;
    // Done is judged for the local day at the time of this call. The button is not redrawn by Tick
    // when the day changes, only by the next call.
    const bool bDone = m_anState[g_AttendanceToday()] != 0;
    m_DiemDanhButton.SetLabel(bDone ? kCheckedIn.c_str() : kCheckIn.c_str());
    m_DiemDanhButton.Enable(bLoaded && !bDone);
    m_DiemDanhButton.SetLabelColor(bDone ? kCheckedInColour : kCheckInColour);
    m_DangKyGoiThangButton.Enable(bLoaded);
}

bool KUiTab_DiemDanh::IsCheckInPending() const
{
    // Before a text is loaded the entries say nothing about today, so the answer is false.
    return m_bLoaded && m_anState[g_AttendanceToday()] == 0;
}

int KUiTab_DiemDanh::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndPage::WndProc(uMsg, wParam, lParam);
    if (!m_bLoaded || !g_pCoreShell)
        return 0;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_DiemDanhButton))
    {
        // Today is worked out again at the click, as the day may have changed since the button was
        // last drawn.
        if (m_anState[g_AttendanceToday()] == 0)
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 1, 1, 0);
    }
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_DangKyGoiThangButton))
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 1, 2, 0);
    return 0;
}

void KUiTab_DiemDanh::Tick()
{
    ++m_nTick;
    // Effects advance on two ticks out of three: ticks 1 and 2 step them, tick 3 holds. Hidden
    // effects are not stepped.
    if (m_nTick % 3)
        for (KCell& cell : m_Cells)
            if (cell.Effect.IsVisible())
                cell.Effect.NextFrame();
    // The pack button is animated only while no VIP days are left, when its label is the offer.
    if (m_anState[STATE_VIP_DAYS] == 0)
        m_DangKyGoiThangButton.NextFrame();
}
