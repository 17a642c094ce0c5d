#pragma once

// Tab 1 of the activity hub, the activity points page: the points of the period against eight
// milestones of three normal and two VIP rewards (the VIP ones need the battle pack), and a paged
// table of the game's activities with the player's own counters, the points each gives and when it
// is open. The milestones come as one text (notification 85), the table as another (86).
#include <cstdint>

#include "KPageRefreshPoll.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "KWndText.h"

class KIniFile;

class KUiMocHoatDong : public KWndPage
{
public:
    enum
    {
        MILESTONES = 8,
        REWARDS_PER_ROW = 5,   // three normal, then two VIP
        REWARD_CELLS = MILESTONES * REWARDS_PER_ROW,
        TABLE_CELLS = 8,
        MAX_RECORDS = 80,
        SCHEDULE_SIZE = 5,
        COUNTER_WORDS = 45,
    };
    static constexpr unsigned kGrey = 0xFF636363;
    static constexpr unsigned kWhite = 0xFFFFFFFF;
    static constexpr unsigned kGreen = 0xFF0DFF00;

    struct KMilestone
    {
        int nThreshold;
        int nClaimed;      // 1: the normal rewards were received
        int nVipClaimed;   // 1: the VIP rewards were received
    };
    struct KRecord
    {
        int nType;
        int nOpen;
        int nLimit;
        int nExtraLimit;
        int nPoints;
        int anSchedule[SCHEDULE_SIZE];
        int nScheduleCount;
    };
    struct KRewardCell
    {
        KWndObjectBox Box;
        KWndImage     Effect;
        KWndImage     Check;
        KWndImage     Lock;
    };
    struct KTableCell
    {
        KWndObjectBox Box;
        KWndImage     Effect;
        KWndText32    Lines[3];
    };

    // Opens the hub on this page; the page when it is then visible.
    static KUiMocHoatDong* OpenWindow();
    static void            CloseWindow(bool bDestroy);
    static KUiMocHoatDong* GetIfVisible();
    // Notification 85 (the hub visible).
    static void UpdateMilestones(const char* pszText);
    // Notification 86, after the quest notebook had the text.
    static void UpdateActivityList(const char* pszKey, const char* pszText);
    static void RequestRefresh(int nValue);
    static void PollRefresh(unsigned nNow);
    static void CancelRefresh();
    static bool IsRefreshPending() { return s_Poll.IsPending(); }

    ~KUiMocHoatDong() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    void Initialize();
    void LoadScheme(const char* pszScheme);
    void ShowMilestones(const char* pszText);
    void ShowActivityTable();
    bool HasClaimable() const;

    bool               IsLoaded() const { return m_bLoaded; }
    int                GetTablePage() const { return m_nTablePage; }
    int                GetTablePageCount() const { return m_nPageCount; }
    int                GetRecordCount() const { return m_nRecordCount; }
    KWndText80&        GetPointsText() { return m_TichLuyHienTai; }
    KWndLabeledButton& GetBattlePack() { return m_BattlePack; }
    KWndText80&        GetRowLabel(int nRow) { return m_RowLabels[nRow]; }
    KWndLabeledButton& GetRowButton(int nRow) { return m_RowButtons[nRow]; }
    KRewardCell&       GetRewardCell(int nCell) { return m_Rewards[nCell]; }
    KTableCell&        GetTableCell(int nCell) { return m_Table[nCell]; }
    KWndButton&        GetLeftButton() { return m_LeftBtn; }
    KWndButton&        GetRightButton() { return m_RightBtn; }

private:
    bool ReadMilestones(char* pszNumbers);
    void ShowRow(int nRow);
    void ShowRewards(const char* pszRewards);
    void ReadActivityList(const char* pszText);
    void ShowRecord(KTableCell& cell, const KRecord& record, const int* pnCounters);
    void LayOutMilestones(KIniFile& ini);
    void LayOutTable(KIniFile& ini);

    bool              m_bLoaded = false;
    int               m_nTick = 0;
    int               m_nTablePage = 0;
    unsigned          m_uLastClaim = 0;
    int               m_nDays = 0;
    int               m_nPoints = 0;
    KMilestone        m_Milestones[MILESTONES] = {};
    KWndText32        m_Title;
    KWndText32        m_SubTitle;
    KWndButton        m_Close;
    KWndText80        m_TichLuyHienTai;
    KWndText80        m_ThoiGian;
    KWndLabeledButton m_BattlePack;
    KWndText80        m_RowLabels[MILESTONES];
    KWndImageTextButton m_RowProgress[MILESTONES];
    KWndLabeledButton m_RowButtons[MILESTONES];
    KRewardCell       m_Rewards[REWARD_CELLS];
    KWndButton        m_LeftBtn;
    KWndButton        m_RightBtn;
    KTableCell        m_Table[TABLE_CELLS];
    KRecord           m_Records[MAX_RECORDS] = {};
    int               m_nRecordCount = 0;
    int               m_nPageCount = 0;

    static KUiMocHoatDong*  s_pSelf;
    static KPageRefreshPoll s_Poll;
};
