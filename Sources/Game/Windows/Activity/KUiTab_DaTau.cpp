/*
 * Shows the quest-chain milestones page by page and marks those the player's chain count has
 * reached. RequestPage draws a page from the cache or sends a request under a fresh token;
 * UpdateMilestones takes the reply, has ReadPage check it, stores it and lets ShowPage draw it.
 * The rewards are drawn as preview items obtained from the core, which the tab holds until
 * ClearRows gives them back. Tick follows the chain count and ends a request that has waited too
 * long, after which the Next button serves as a retry.
 */
#include "KUiTab_DaTau.h"

#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
const int kPageCommand = 30;
// In the units of g_pfnDaTauClock, which are milliseconds with the default GetTickCount.
const unsigned kRequestTimeout = 5000;
const int kBoxContainer = 2;
const int kBoxSize = 32;
const int kObjectDrawSize = 30;
const int kRewardGenres = 6;   // item genres 0..6
const unsigned kReachedColor = 0xFF7CFF7D;
const unsigned kLabelColor = 0xFFFFFFFF;
const unsigned kNotReachedColor = 0xFFB0B0B0;

const KTcvn3Text<64>  kLoading(u8"Đang tải mốc thưởng...");
const KTcvn3Text<32>  kNextLabel(u8"Sau >");
const KTcvn3Text<32>  kRetryLabel(u8"Thử lại");
const KTcvn3Text<64>  kLoadFailed(u8"Không thể tải. Bấm Thử lại.");
const KTcvn3Text<64>  kTimedOut(u8"Hết thời gian. Bấm Thử lại.");
const KTcvn3Text<64>  kNoMilestones(u8"Chưa có mốc thưởng");
// Used as a snprintf format with one int, as is kRowFormat, so a changed text must keep exactly
// one %d.
const KTcvn3Text<64>  kProgressFormat(u8"Tích lũy chuỗi nhiệm vụ: %d");
const KTcvn3Text<160> kHint(u8"Quà tự động trao khi đạt mốc.\nTừ mốc tối đa, tiếp tục nhận quà này ở mỗi mốc kế tiếp.");
const KTcvn3Text<32>  kRowFormat(u8"Mốc %d nhiệm vụ");
const KTcvn3Text<32>  kReached(u8"Đã đạt");
const KTcvn3Text<32>  kNotReached(u8"Chưa đạt");

// Every request of the process takes the next token, 1 to 0x7FFFFFFF and round again, never 0.
unsigned s_uLastToken = 0;

unsigned NextToken()
{
    // The modulo comes before the increment, which keeps 0 out: 0 gives 1, and 0x7FFFFFFF gives 0
    // + 1 = 1.
    s_uLastToken = s_uLastToken % 0x7FFFFFFFu + 1;
    return s_uLastToken;
}

unsigned SystemTickCount()
{
    return GetTickCount();
}
}

// Both the request time and the timeout tests read the time through this pointer, so a replacement
// clock governs them together. It must not be null.
unsigned (*g_pfnDaTauClock)() = &SystemTickCount;

// A page count of 1 lets the first request for page 1 pass the range test before the server has
// told the real count. A chain count of -1 can never equal ChainCount, which is at least 0, so the
// first Tick with a core fills in the counters. Drawn page 0 means none, as pages start at 1.
KUiTab_DaTau::KUiTab_DaTau()
    : m_anPreview{}, m_anShownMilestone{}, m_nPage(1), m_nPageCount(1), m_nRowsShown(0), m_nChainCount(-1),
      m_uToken(0), m_uRequestTime(0), m_bPending(0), m_nDrawnPage(0)
{
}

KUiTab_DaTau::~KUiTab_DaTau()
{
    // Gives the preview items back to the core, which the window members would not do on their
    // own.
    ClearRows();
}

void KUiTab_DaTau::Initialize()
{
    AddChild(&m_Progress);
    AddChild(&m_PageLabel);
    AddChild(&m_Hint);
    for (int r = 0; r < DATAU_ROW_COUNT; ++r)
    {
        AddChild(&m_Rows[r].Label);
        AddChild(&m_Rows[r].Progress);
        AddChild(&m_Rows[r].Button);
        for (int k = 0; k < DATAU_ROW_REWARDS; ++k)
        {
            AddChild(&m_Boxes[DATAU_ROW_REWARDS * r + k]);
            AddChild(&m_Checks[DATAU_ROW_REWARDS * r + k]);
        }
    }
    AddChild(&m_Previous);
    AddChild(&m_Next);
}

void KUiTab_DaTau::LoadScheme(KIniFile& ini)
{
    m_Progress.Init(&ini, "RewardProgress");
    m_PageLabel.Init(&ini, "RewardPageLabel");
    m_Hint.Init(&ini, "RewardHint");
    m_Previous.Init(&ini, "RewardPrevious");
    m_Next.Init(&ini, "RewardNext");
    int nRowStep = 86, nColumnStep = 260, nOriginX = 20, nOriginY = 112;
    ini.GetInteger("Setting", "RewardRowStep", 86, &nRowStep);
    ini.GetInteger("Setting", "RewardColumnStep", 260, &nColumnStep);
    ini.GetInteger2("Setting", "RewardOrigin", &nOriginX, &nOriginY);
    for (int c = 0; c < DATAU_ROW_COUNT; ++c)
    {
        // Rows fill two columns, left to right and then down: with the default steps and origin, c
        // = 3 gives x = 20 + 260 = 280 and y = 112 + 86 = 198.
        const int x = nOriginX + (c % 2) * nColumnStep, y = nOriginY + (c / 2) * nRowStep;
        Row& row = m_Rows[c];
        row.Label.Init(&ini, "RowLabel");
        row.Label.SetPosition(x, y);
        row.Label.SetSize(155, 20);
        row.Progress.Init(&ini, "RowProgress");
        row.Progress.SetPosition(x, y + 24);
        row.Button.Init(&ini, "RowButton");
        row.Button.SetPosition(x + 160, y + 2);
        // The row button only displays whether the milestone is reached; WndProc acts on the two
        // paging buttons alone.
        row.Button.Enable(false);
        for (int k = 0; k < DATAU_ROW_REWARDS; ++k)
        {
            KWndObjectBox& box = m_Boxes[DATAU_ROW_REWARDS * c + k];
            box.Init(&ini, "RowObject");
            // A step of 36 for boxes of 32 leaves a gap of 4. The check mark gets the same
            // position so that it lies on its box.
            box.SetPosition(x + 36 * k, y + 34);
            box.SetSize(kBoxSize, kBoxSize);
            box.SetObjectGenre(UOG_ITEM);
            box.SetContainerId(kBoxContainer);
            box.EnablePickPut(false);
            box.SetObjectDrawSize(kObjectDrawSize, kObjectDrawSize, true);
            KWndImage& check = m_Checks[DATAU_ROW_REWARDS * c + k];
            check.Init(&ini, "RowTagCheckDaNhan");
            check.SetPosition(x + 36 * k, y + 34);
            check.Hide();
        }
    }
    // Leaves the rows hidden and no page marked as drawn, so the next ShowPage draws in full over
    // the new layout.
    ClearRows();
}

const KDaTauPage* KUiTab_DaTau::GetCachedPage(int nPage) const
{
    const auto found = m_Cache.find(nPage);
    return found != m_Cache.end() ? &found->second : nullptr;
}

void KUiTab_DaTau::Refresh()
{
    RequestPage(m_nPage);
}

void KUiTab_DaTau::RequestPage(int nPage)
{
    // Page numbers start at 1, and the upper limit is the count from the last accepted reply.
    if (!g_pCoreShell || nPage < 1 || nPage > m_nPageCount)
        return;
    if (GetCachedPage(nPage))
    {
        ShowPage(nPage);
        return;
    }
    // The same page is already on its way, so no second request is sent. The unsigned subtraction
    // survives the clock's wrap: from 0xFFFFFF00 to 0x100 it gives 0x200, or 512. A request for a
    // different page goes on below, and its new token makes the earlier reply invalid.
    if (m_bPending && m_nPage == nPage && g_pfnDaTauClock() - m_uRequestTime < kRequestTimeout)
    {
        RefreshCounters();
        return;
    }
    ClearRows();
    m_nPage = nPage;
    // The pending flag and the token are set before the request goes out, because UpdateMilestones
    // ignores a reply without the one and ReadPage rejects it without the other.
    m_bPending = 1;
    m_uRequestTime = g_pfnDaTauClock();
    m_uToken = NextToken();
    m_Previous.Enable(false);
    m_Next.Enable(false);
    m_Next.SetLabel(kNextLabel.c_str());
    m_PageLabel.SetText(kLoading.c_str(), -1);
    RefreshCounters();
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kPageCommand, nPage, static_cast<intptr_t>(m_uToken));
}

// "page count rows token", then per row its milestone and reward count and per reward genre,
// detail, count and bound flag; anything out of order or range, or a word after the last, spoils
// the whole page. Rows -1 (the server could not load it) leaves the record empty.
bool KUiTab_DaTau::ReadPage(const char* pszText, int* pnPage, int* pnPageCount, KDaTauPage* pRecord) const
{
    // With token 7 awaited, "1 2 1 7 10 1 0 5 3 1" reads as page 1 of 2 with one row: milestone 10
    // and one reward of genre 0, detail 5, count 3, bound. The outputs may be partly written when
    // the result is false, so the caller must not use them then.
    std::istringstream in(pszText);
    unsigned uToken = 0;
    int nRows = 0;
    if (!(in >> *pnPage >> *pnPageCount >> nRows >> uToken) || uToken != m_uToken || *pnPageCount < 1 ||
        *pnPage < 1 || *pnPage > *pnPageCount || nRows < -1 || nRows > DATAU_ROW_COUNT)
        return false;
    *pRecord = {};
    pRecord->nRows = nRows;
    for (int r = 0; r < nRows; ++r)
    {
        int& nMilestone = pRecord->anMilestone[r];
        int& nCount = pRecord->anRewardCount[r];
        // Milestones must rise strictly within a page. The reward count is checked before the loop
        // below uses it to index the row's share of the reward array.
        if (!(in >> nMilestone >> nCount) || nMilestone < 1 || (r > 0 && nMilestone <= pRecord->anMilestone[r - 1]) ||
            nCount < 0 || nCount > DATAU_ROW_REWARDS)
            return false;
        for (int k = 0; k < nCount; ++k)
        {
            KDaTauPage::Reward& reward = pRecord->Rewards[DATAU_ROW_REWARDS * r + k];
            if (!(in >> reward.nGenre >> reward.nDetail >> reward.nCount >> reward.nBound) || reward.nGenre < 0 ||
                reward.nGenre > kRewardGenres || reward.nDetail < 1 || reward.nCount < 1 ||
                (reward.nBound != 0 && reward.nBound != 1))
                return false;
        }
    }
    std::string extra;
    // For -1 rows the rest of the text is not examined; otherwise reading one more word must fail.
    return nRows < 0 || !(in >> extra);
}

void KUiTab_DaTau::UpdateMilestones(const char* pszText)
{
    if (!pszText || !m_bPending || !g_pCoreShell)
        return;
    int nPage = 0, nPageCount = 0;
    KDaTauPage record;
    // A rejected text leaves the request pending, so a stale or malformed reply does not cancel
    // the wait; the right one may still arrive, or Tick times out.
    if (!ReadPage(pszText, &nPage, &nPageCount, &record))
        return;
    // Nothing is cached for a failed load, so pressing retry sends a real request again.
    if (record.nRows < 0)
    {
        m_bPending = 0;
        OfferRetry(kLoadFailed.c_str());
        return;
    }
    // A different page count means the division into pages has changed, so pages stored under the
    // old count are dropped before this one is added.
    if (nPageCount != m_nPageCount)
        m_Cache.clear();
    m_Cache[nPage] = record;
    m_nPage = nPage;
    m_nPageCount = nPageCount;
    m_bPending = 0;
    // A hidden tab only stores the page, without obtaining preview items; a later Refresh finds it
    // in the cache and draws it.
    if (IsVisible() && GetParent() && GetParent()->IsVisible())
        ShowPage(nPage);
}

void KUiTab_DaTau::OfferRetry(const char* pszLabel)
{
    m_PageLabel.SetText(pszLabel, -1);
    m_Next.SetLabel(kRetryLabel.c_str());
    m_Next.Enable(true);
}

void KUiTab_DaTau::ShowPage(int nPage)
{
    const KDaTauPage* pRecord = GetCachedPage(nPage);
    if (!pRecord || !g_pCoreShell)
        return;
    // The page is already drawn, so its preview items are kept and only the values that depend on
    // the chain count are renewed.
    if (nPage == m_nDrawnPage)
    {
        RefreshCounters();
        return;
    }
    // Must come before the assignments below, since it resets the shown row count and the drawn
    // page and frees the previous page's items.
    ClearRows();
    m_nPage = nPage;
    m_nRowsShown = pRecord->nRows;
    m_nDrawnPage = nPage;
    // Showing a page ends any wait, so a reply to an earlier request is ignored from here on.
    m_bPending = 0;
    char szLabel[80];
    std::snprintf(szLabel, sizeof szLabel, "Trang %d / %d", nPage, m_nPageCount);
    m_PageLabel.SetText(pRecord->nRows ? szLabel : kNoMilestones.c_str(), -1);
    m_Previous.Enable(nPage > 1);
    m_Next.SetLabel(kNextLabel.c_str());
    m_Next.Enable(nPage < m_nPageCount);
    for (int r = 0; r < pRecord->nRows; ++r)
    {
        m_anShownMilestone[r] = pRecord->anMilestone[r];
        for (int k = 0; k < pRecord->anRewardCount[r]; ++k)
        {
            const int nCell = DATAU_ROW_REWARDS * r + k;
            const KDaTauPage::Reward& reward = pRecord->Rewards[nCell];
            int anWanted[4] = {reward.nGenre, reward.nDetail, reward.nCount, reward.nBound};
            KUiObjectEntry entry = {};
            const int nId = g_pCoreShell->GetGameData(GDC_SINGLE_PREVIEW, &entry, reinterpret_cast<intptr_t>(anWanted), 0);
            // Without a preview the box stays hidden and its id stays 0, which also keeps
            // RefreshCounters from showing a check mark there.
            if (!nId)
                continue;
            // The id is recorded so that ClearRows can free the item; an id lost here would never
            // be given back.
            m_anPreview[nCell] = nId;
            m_Boxes[nCell].SetObject(UOG_ITEM, nId, entry.nWidth, entry.nHeight);
            m_Boxes[nCell].Show();
        }
    }
    RefreshCounters();
}

int KUiTab_DaTau::ChainCount() const
{
    // With no core, or with a negative value from it, the count is 0, so the comparisons and
    // progress bars never see a negative number.
    const int nCount = g_pCoreShell ? g_pCoreShell->GetGameData(GDC_TASK_19, nullptr, 0, 0) : 0;
    return nCount < 0 ? 0 : nCount;
}

void KUiTab_DaTau::RefreshCounters()
{
    // Stored for Tick, which calls this method again only when the count differs from it.
    m_nChainCount = ChainCount();
    char szText[80];
    std::snprintf(szText, sizeof szText, kProgressFormat.c_str(), m_nChainCount);
    m_Progress.SetText(szText, -1);
    m_Hint.SetText(kHint.c_str(), -1);
    for (int r = 0; r < m_nRowsShown; ++r)
    {
        const int m = m_anShownMilestone[r];
        const bool bReached = m_nChainCount >= m;
        Row& row = m_Rows[r];
        std::snprintf(szText, sizeof szText, kRowFormat.c_str(), m);
        row.Label.SetText(szText, -1);
        row.Label.SetTextColor(bReached ? kReachedColor : kLabelColor);
        row.Label.Show();
        // The bar is capped at its milestone: for a milestone of 100, a count of 40 shows 40 of
        // 100 and a count of 120 shows 100 of 100.
        row.Progress.SetPart(bReached ? m : m_nChainCount, m);
        row.Progress.Show();
        row.Button.SetLabel(bReached ? kReached.c_str() : kNotReached.c_str());
        row.Button.SetLabelColor(bReached ? kReachedColor : kNotReachedColor);
        row.Button.Show();
        for (int k = 0; k < DATAU_ROW_REWARDS; ++k)
        {
            const int nCell = DATAU_ROW_REWARDS * r + k;
            if (bReached && m_anPreview[nCell])
                m_Checks[nCell].Show();
            else
                m_Checks[nCell].Hide();
        }
    }
}

void KUiTab_DaTau::ClearRows()
{
    for (int r = 0; r < DATAU_ROW_COUNT; ++r)
    {
        m_Rows[r].Label.Hide();
        m_Rows[r].Progress.Hide();
        m_Rows[r].Button.Hide();
    }
    for (int nCell = 0; nCell < DATAU_REWARD_COUNT; ++nCell)
    {
        // The box lets go of its object before the item is freed below, so it does not keep the id
        // of a freed item.
        m_Boxes[nCell].Clear();
        m_Boxes[nCell].Hide();
        m_Checks[nCell].Hide();
        if (m_anPreview[nCell])
        {
            // If the core is already gone, the id is simply forgotten. Zeroing it in either case
            // makes a repeated call harmless, which matters because the destructor calls this too.
            if (g_pCoreShell)
                g_pCoreShell->GetGameData(GDC_FREE_ITEM, nullptr, m_anPreview[nCell], 0);
            m_anPreview[nCell] = 0;
        }
    }
    for (int& nMilestone : m_anShownMilestone)
        nMilestone = 0;
    m_nRowsShown = 0;
    m_nDrawnPage = 0;
}

void KUiTab_DaTau::Tick()
{
    if (g_pCoreShell && ChainCount() != m_nChainCount)
        RefreshCounters();
    // The counterpart of the test in RequestPage: at exactly 5000 the request counts as expired in
    // both places. Clearing the flag also means that a reply arriving later is ignored, even with
    // the right token.
    if (m_bPending && g_pfnDaTauClock() - m_uRequestTime >= kRequestTimeout)
    {
        m_bPending = 0;
        // RequestPage had disabled both paging buttons. Previous comes back only if there is an
        // earlier page, while OfferRetry enables Next under its retry label.
        m_Previous.Enable(m_nPage > 1);
        OfferRetry(kTimedOut.c_str());
    }
}

int KUiTab_DaTau::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const bool bPrevious = wParam == reinterpret_cast<std::uintptr_t>(&m_Previous);
    const bool bNext = wParam == reinterpret_cast<std::uintptr_t>(&m_Next);
    if (uMsg != UIMSG_BUTTON_CLICK || !IsVisible() || !(bPrevious || bNext))
        return KWndPage::WndProc(uMsg, wParam, lParam);
    // Clicks are consumed during a wait, so quick presses cannot start a chain of requests.
    if (m_bPending)
        return 1;
    if (bPrevious)
    {
        if (m_nPage > 1)
            RequestPage(m_nPage - 1);
    }
    else if (m_nRowsShown == 0)
        RequestPage(m_nPage);
    else if (m_nPage < m_nPageCount)
        RequestPage(m_nPage + 1);
    return 1;
}
