/*
 * Shows spending milestones with their rewards and sends a claim when a row's button is pressed.
 * ShowMilestones takes a text of the form "numbers/rewards", has ReadNumbers store the total and
 * the milestones, draws each row through ShowRow and then asks the core for the reward previews.
 * m_bLoaded is set only at the end of that path, and both HasClaimable and the claim clicks depend
 * on it. Unload closes them again until the next complete text.
 */
#include "KUiTab_TieuHao.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "NumberWithDots.h"
#include "RewardRows.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
const int kTextLimit = 1024;
const int kRewardContainer = 26;
const int kClaimCommand = 3;

const KTcvn3Text<64> kTotalFormat(u8"Đã tiêu hao %s xu");
const KTcvn3Text<64> kRowFormat(u8"[Mốc %d] cần tiêu hao %s");
const KTcvn3Text<32> kNotReached(u8"Chưa nhận");
const KTcvn3Text<32> kTaken(u8"Đã nhận");
const KTcvn3Text<32> kClaim(u8"Nhận");
}

KUiTab_TieuHao::KUiTab_TieuHao() : m_bLoaded(0), m_nTick(0), m_uLastClaim(0), m_nSpent(0), m_Milestones{}
{
}

void KUiTab_TieuHao::Initialize()
{
    AddChild(&m_Total);
    AddChild(&m_Time);
    for (Row& row : m_Rows)
    {
        AddChild(&row.Label);
        AddChild(&row.Progress);
        AddChild(&row.Button);
    }
    for (KRewardCell& cell : m_Rewards)
        cell.AddTo(*this, kRewardContainer);
}

void KUiTab_TieuHao::LoadScheme(KIniFile& ini)
{
    m_Total.Init(&ini, "TichLuyHienTai");
    m_Time.Init(&ini, "ThoiGian");
    KRewardRowSettings set;
    set.Read(ini);
    for (int j = 0; j < SPEND_ROW_COUNT; ++j)
    {
        Row& row = m_Rows[j];
        row.Label.Init(&ini, "RowLabel");
        // Labels and progress bars are spaced by rs, buttons by bs and rewards by oy, so the
        // layout file must keep the three in step for a row to line up. The bar is offset from its
        // label, while the button and rewards have starts of their own.
        row.Label.SetPosition(set.lx + set.px, j * set.rs + set.ly + set.py);
        row.Progress.Init(&ini, "RowProgress");
        row.Progress.SetPosition(set.gx + set.lx + set.px, j * set.rs + set.gy + set.ly + set.py);
        row.Button.Init(&ini, "RowButton");
        row.Button.SetPosition(set.bx + set.px, j * set.bs + set.by + set.py);
        for (int k = 0; k < SPEND_ROW_REWARDS; ++k)
            m_Rewards[SPEND_ROW_REWARDS * j + k].LoadScheme(ini, k * set.ox + set.ex + set.px,
                                                            j * set.oy + set.ey + set.py);
    }
}

void KUiTab_TieuHao::Unload()
{
    m_bLoaded = 0;
    for (Row& row : m_Rows)
        row.Button.Enable(false);
}

// The total, then threshold and claimed of each milestone; what is missing keeps its value.
void KUiTab_TieuHao::ReadNumbers(char* pszNumbers)
{
    // The list names eight milestones by hand. If SPEND_ROW_COUNT grows, it must grow too, because
    // entries left out would be null pointers that the loop below writes through.
    int* const apnValues[1 + 2 * SPEND_ROW_COUNT] = {
        &m_nSpent,
        &m_Milestones[0].nThreshold, &m_Milestones[0].nClaimed, &m_Milestones[1].nThreshold,
        &m_Milestones[1].nClaimed,   &m_Milestones[2].nThreshold, &m_Milestones[2].nClaimed,
        &m_Milestones[3].nThreshold, &m_Milestones[3].nClaimed,   &m_Milestones[4].nThreshold,
        &m_Milestones[4].nClaimed,   &m_Milestones[5].nThreshold, &m_Milestones[5].nClaimed,
        &m_Milestones[6].nThreshold, &m_Milestones[6].nClaimed,   &m_Milestones[7].nThreshold,
        &m_Milestones[7].nClaimed,
    };
    char* pszToken = std::strtok(pszNumbers, " ");
    for (int* pnValue : apnValues)
    {
        if (!pszToken)
            break;
        *pnValue = std::atoi(pszToken);
        pszToken = std::strtok(nullptr, " ");
    }
}

void KUiTab_TieuHao::ShowRow(int nRow)
{
    Row& row = m_Rows[nRow];
    const Milestone& milestone = m_Milestones[nRow];
    char szNumber[128], szText[160];
    g_FormatNumberWithDots(milestone.nThreshold, szNumber, sizeof szNumber);
    std::snprintf(szText, sizeof szText, kRowFormat.c_str(), nRow + 1, szNumber);
    row.Label.SetText(szText, -1);
    // Cleared before the state is chosen, so a row that is no longer claimed loses its old checks.
    for (int k = 0; k < SPEND_ROW_REWARDS; ++k)
        m_Rewards[SPEND_ROW_REWARDS * nRow + k].ShowCheck(false);
    row.Progress.SetPart(m_nSpent, milestone.nThreshold);
    // With 500 spent, a threshold of 800 is not reached and disables the button. A threshold of
    // 300 gives an enabled claim button, or the taken label with checked rewards if nClaimed is 1.
    // Any other nClaimed value counts as unclaimed.
    if (m_nSpent < milestone.nThreshold)
    {
        row.Button.SetLabel(kNotReached.c_str());
        row.Button.Enable(false);
    }
    else if (milestone.nClaimed == 1)
    {
        for (int k = 0; k < SPEND_ROW_REWARDS; ++k)
            m_Rewards[SPEND_ROW_REWARDS * nRow + k].ShowCheck(true);
        row.Button.SetLabel(kTaken.c_str());
        row.Button.Enable(false);
    }
    else
    {
        row.Button.SetLabel(kClaim.c_str());
        row.Button.Enable(true);
    }
}

void KUiTab_TieuHao::ShowMilestones(const char* pszText)
{
    // The length test is what lets the strcpy below fit, terminator included.
    if (!pszText || std::strlen(pszText) >= size_t(kTextLimit))
        return;
    char szText[kTextLimit];
    std::strcpy(szText, pszText);
    // Both parts are cut before ReadNumbers, which starts strtok afresh on the numbers. The
    // rewards pointer stays valid because it points further on in the same buffer.
    char* pszNumbers = std::strtok(szText, "/");
    char* pszRewards = pszNumbers ? std::strtok(nullptr, "/") : nullptr;
    if (!pszRewards)
        return;
    ReadNumbers(pszNumbers);
    char szNumber[128], szTotal[192];
    g_FormatNumberWithDots(m_nSpent, szNumber, sizeof szNumber);
    std::snprintf(szTotal, sizeof szTotal, kTotalFormat.c_str(), szNumber);
    m_Total.SetText(szTotal, -1);
    for (int i = 0; i < SPEND_ROW_COUNT; ++i)
        ShowRow(i);
    // Without the core the numbers and rows are already redrawn, but m_bLoaded keeps its earlier
    // value.
    if (!g_pCoreShell)
        return;
    // Zeroed so that slots the core leaves alone reach Show as empty entries.
    KUiObjectEntry rewards[SPEND_REWARD_COUNT] = {};
    g_pCoreShell->GetGameData(GDC_REWARD_PREVIEW_A, rewards, reinterpret_cast<intptr_t>(pszRewards), 0);
    for (int i = 0; i < SPEND_REWARD_COUNT; ++i)
        m_Rewards[i].Show(rewards[i]);
    m_bLoaded = 1;
}

bool KUiTab_TieuHao::HasClaimable() const
{
    if (!m_bLoaded)
        return false;
    // The same test as ShowRow's claim case, except that a threshold of 0 is passed over, since
    // any total from 0 up would reach it.
    for (const Milestone& milestone : m_Milestones)
        if (milestone.nThreshold > 0 && m_nSpent >= milestone.nThreshold && milestone.nClaimed != 1)
            return true;
    return false;
}

void KUiTab_TieuHao::Tick()
{
    g_StepRewardEffects(m_nTick, m_Rewards, SPEND_REWARD_COUNT);
}

int KUiTab_TieuHao::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Clicks that come while the tab is hidden or not loaded go to the base class like any other
    // message.
    if (uMsg != UIMSG_BUTTON_CLICK || !IsVisible() || !m_bLoaded || !g_pCoreShell)
        return KWndPage::WndProc(uMsg, wParam, lParam);
    // The turn is asked for before the button is looked up; a refusal drops the click.
    if (!g_TakeClaimTurn(m_uLastClaim))
        return 0;
    for (int i = 0; i < SPEND_ROW_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Rows[i].Button))
        {
            // Milestones are numbered from 1 in the request, as in the row labels: the first row
            // sends 1. The row itself changes only when ShowMilestones gets a new text.
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kClaimCommand, i + 1, 0);
            return 1;
        }
    return 0;
}
