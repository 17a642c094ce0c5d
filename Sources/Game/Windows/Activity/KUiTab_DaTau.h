#pragma once

// Tab 4 of the activity hub ("Dã Tẩu"): the milestones of the quest chain against the number of
// chain quests done, in pages of up to ten rows that the server sends one at a time for a request
// token, kept for the life of the hub. The rewards are previews the core makes for the rows drawn.
#include <map>

#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "KWndText.h"

const int DATAU_ROW_COUNT = 10;
const int DATAU_ROW_REWARDS = 6;
const int DATAU_REWARD_COUNT = DATAU_ROW_COUNT * DATAU_ROW_REWARDS;

// One page of milestones as the server sent it.
struct KDaTauPage
{
    int nRows;                                 // 0..10
    int anMilestone[DATAU_ROW_COUNT];          // quests needed, at least 1, strictly rising
    int anRewardCount[DATAU_ROW_COUNT];        // 0..6
    struct Reward
    {
        int nGenre;     // 0..6
        int nDetail;    // at least 1
        int nCount;     // at least 1
        int nBound;     // 0 or 1
    } Rewards[DATAU_REWARD_COUNT];             // reward k of row r at 6 r + k
};
static_assert(sizeof(KDaTauPage) == 1044, "KDaTauPage");

class KUiTab_DaTau : public KWndPage
{
public:
    KUiTab_DaTau();
    ~KUiTab_DaTau() override;

    // Asks for the current page (or draws it from the cache).
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Run by the hub's tick while this tab is current: the counter and the request's time-out.
    void Tick() override;

    void Initialize();
    // The tab's part of the hub's layout file.
    void LoadScheme(KIniFile& ini);
    // Notification 93, whether or not the hub is shown.
    void UpdateMilestones(const char* pszText);

    void RequestPage(int nPage);
    void ShowPage(int nPage);
    void RefreshCounters();
    void ClearRows();

    int                  GetPage() const { return m_nPage; }
    int                  GetPageCount() const { return m_nPageCount; }
    bool                 IsPending() const { return m_bPending != 0; }
    unsigned             GetToken() const { return m_uToken; }
    const KDaTauPage*    GetCachedPage(int nPage) const;
    KWndText80&          GetProgress() { return m_Progress; }
    KWndText80&          GetPageLabel() { return m_PageLabel; }
    KWndText256&         GetHint() { return m_Hint; }
    KWndLabeledButton&   GetPrevious() { return m_Previous; }
    KWndLabeledButton&   GetNext() { return m_Next; }
    KWndText80&          GetRowLabel(int nRow) { return m_Rows[nRow].Label; }
    KWndImageTextButton& GetRowProgress(int nRow) { return m_Rows[nRow].Progress; }
    KWndLabeledButton&   GetRowButton(int nRow) { return m_Rows[nRow].Button; }
    KWndObjectBox&       GetBox(int nCell) { return m_Boxes[nCell]; }
    KWndImage&           GetCheck(int nCell) { return m_Checks[nCell]; }

private:
    struct Row
    {
        KWndText80          Label;
        KWndImageTextButton Progress;
        KWndLabeledButton   Button;
    };
    bool ReadPage(const char* pszText, int* pnPage, int* pnPageCount, KDaTauPage* pRecord) const;
    int  ChainCount() const;
    void OfferRetry(const char* pszLabel);

    KWndText80     m_Progress;
    KWndText80     m_PageLabel;
    KWndText256    m_Hint;
    Row            m_Rows[DATAU_ROW_COUNT];
    KWndObjectBox  m_Boxes[DATAU_REWARD_COUNT];
    KWndImage      m_Checks[DATAU_REWARD_COUNT];
    KWndLabeledButton m_Previous;
    KWndLabeledButton m_Next;
    int            m_anPreview[DATAU_REWARD_COUNT];   // the core's preview items, 0 none
    int            m_anShownMilestone[DATAU_ROW_COUNT];
    int            m_nPage;
    int            m_nPageCount;
    int            m_nRowsShown;
    int            m_nChainCount;
    unsigned       m_uToken;
    unsigned       m_uRequestTime;
    unsigned char  m_bPending;
    std::map<int, KDaTauPage> m_Cache;
    int            m_nDrawnPage;   // 0: none
};

// The clock of the page requests' time-out (GetTickCount).
extern unsigned (*g_pfnDaTauClock)();
