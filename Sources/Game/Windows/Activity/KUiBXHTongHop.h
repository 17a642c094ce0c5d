#pragma once

// Tab 2 of the activity hub: the week's overall rankings in eight fixed rows (two guild places,
// three groups of fighters, three of personal activity), the names that hold each place, the
// place's rewards, and its claim button, shown only on Sunday from 22:00 local time.
#include "KRewardCell.h"
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "KWndText.h"

const int BXH_ROW_COUNT = 8;
const int BXH_ROW_NAMES = 5;
const int BXH_NAME_SIZE = 80;
const int BXH_ROW_REWARDS = 5;
const int BXH_REWARD_COUNT = BXH_ROW_COUNT * BXH_ROW_REWARDS;

// The ranking data as one notification 84 leaves them.
struct KBXHRankingData
{
    int  nRowCount;                                        // 0..8
    int  anNameCount[BXH_ROW_COUNT];                       // 0..5
    int  anState[BXH_ROW_COUNT];                           // 0: the place's reward not taken
    char szNames[BXH_ROW_COUNT][BXH_ROW_NAMES][BXH_NAME_SIZE];
};
static_assert(sizeof(KBXHRankingData) == 3268, "KBXHRankingData");

class KUiBXHTongHop : public KWndPage
{
public:
    KUiBXHTongHop();
    ~KUiBXHTongHop() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    // Opens the hub on this page; the page when it is then visible.
    static KUiBXHTongHop* OpenWindow();
    static void           CloseWindow(bool bDestroy);
    // The page is "visible" only while the hub shows it.
    static KUiBXHTongHop* GetIfVisible();
    // Notification 84 while the hub is visible.
    static void UpdateData(intptr_t p1, const char* pszText);

    void Initialize();
    void LoadScheme(const char* pszScheme);
    void ShowRanking(const char* pszText);
    bool HasClaimable() const;

    bool                   IsLoaded() const { return m_bLoaded != 0; }
    const KBXHRankingData& GetData() const { return m_Data; }
    KWndText32&            GetRowLabel(int nRow) { return m_Rows[nRow].Label; }
    KWndText512&           GetRowNames(int nRow, int nLine) { return m_Rows[nRow].Names[nLine]; }
    KWndLabeledButton&     GetRowButton(int nRow) { return m_Rows[nRow].Button; }
    KRewardCell&           GetReward(int nCell) { return m_Rewards[nCell]; }

private:
    struct Row
    {
        KWndText32        Label;
        KWndText512       Names[2];
        KWndLabeledButton Button;
    };
    void ParseRows(char* pszRows);
    void ShowRows();
    void ShowRewards(const char* pszRewards);
    bool RowMayClaim(int nRow, const char* pszPlayer, const char* pszGuild) const;

    unsigned char   m_bLoaded;
    int             m_nTick;
    unsigned        m_uLastClaim;
    KBXHRankingData m_Data;
    KWndText80      m_Title;
    KWndText512     m_SubTitle;
    KWndText512     m_SubTitle2;
    KWndButton      m_Close;
    Row             m_Rows[BXH_ROW_COUNT];
    KRewardCell     m_Rewards[BXH_REWARD_COUNT];
};
