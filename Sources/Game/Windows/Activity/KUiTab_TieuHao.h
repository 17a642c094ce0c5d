#pragma once

// Tab 3 of the activity hub ("Tiêu Hao"): the coins the player spent this period against eight
// spending milestones, each with up to five rewards, and the claim of a milestone reached.
#include "KRewardCell.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "KWndText.h"

const int SPEND_ROW_COUNT = 8;
const int SPEND_ROW_REWARDS = 5;
const int SPEND_REWARD_COUNT = SPEND_ROW_COUNT * SPEND_ROW_REWARDS;

class KUiTab_TieuHao : public KWndPage
{
public:
    KUiTab_TieuHao();

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Run by the hub's tick while this tab is current.
    void Tick() override;

    void Initialize();
    // The data count as not loaded, and the claims stay disabled, until the next text arrives.
    void Unload();
    // The tab's part of the hub's layout file.
    void LoadScheme(KIniFile& ini);
    // Notification 83: "total threshold claimed ... / rewards".
    void ShowMilestones(const char* pszText);
    // A milestone reached and not yet claimed: the hub's dot 3.
    bool HasClaimable() const;

    bool                 IsLoaded() const { return m_bLoaded != 0; }
    KWndText80&          GetTotal() { return m_Total; }
    KWndText32&          GetRowLabel(int nRow) { return m_Rows[nRow].Label; }
    KWndImageTextButton& GetRowProgress(int nRow) { return m_Rows[nRow].Progress; }
    KWndLabeledButton&   GetRowButton(int nRow) { return m_Rows[nRow].Button; }
    KRewardCell&         GetReward(int nCell) { return m_Rewards[nCell]; }

private:
    struct Row
    {
        KWndText32          Label;
        KWndImageTextButton Progress;
        KWndLabeledButton   Button;
    };
    struct Milestone
    {
        int nThreshold;
        int nClaimed;   // 1: taken
    };
    void ReadNumbers(char* pszNumbers);
    void ShowRow(int nRow);

    KWndText80     m_Total;
    KWndText80     m_Time;
    Row            m_Rows[SPEND_ROW_COUNT];
    KRewardCell    m_Rewards[SPEND_REWARD_COUNT];
    unsigned char  m_bLoaded;
    int            m_nTick;
    unsigned       m_uLastClaim;
    int            m_nSpent;
    Milestone      m_Milestones[SPEND_ROW_COUNT];
};
