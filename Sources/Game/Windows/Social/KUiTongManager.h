#pragma once

// The guild window: one guild, the player's own or another player's, with its record, its three
// member lists (directors, managers, members) received page by page and kept in the member cache,
// and the actions the player's rank in it allows. The core feeds it with the guild notifications.
// Main thread only.
#include <cstdint>
#include <vector>

#include "KUiNpcRef.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndText.h"
#include "TongRecords.h"

class KUiTongManager : public KWndImage
{
public:
    enum { LIST_MEMBER = 0, LIST_MANAGER = 1, LIST_DIRECTOR = 2, LISTS = 3 };
    enum { RANK_MASTER = 3, RANK_UNKNOWN = -1 };
    enum { JIYU_BUTTONS = 5, CELLS = 10 };

    // The guild of the player (null or unnamed: the player's own); null without the core.
    static KUiTongManager* OpenWindow(const KUiNpcRef* pPlayer = nullptr);
    // Shown again as it was, without asking the core anew.
    static KUiTongManager* OpenWithoutRefresh();
    static void            CloseWindow(bool bDestroy);
    static KUiTongManager* GetIfVisible();
    static void            UpdateTongInfo(const KUiTongRank* pRank, const KUiTongInfo* pInfo);
    static void            UpdateMemberList(const KUiTongListHead* pHead, const KPilgarlicItem* pEntries);
    static void            UpdateActionResult(const KUiTongResult* pResult, bool bSuccess);
    static void            DeleteMemberCache();

    ~KUiTongManager() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int  GetListType() const { return m_nListType; }
    int  GetPage() const { return m_nPage; }
    int  GetSettings() const { return m_Info.nSettings; }
    const std::vector<KPilgarlicItem>& GetEntries(int nList) const { return m_Lists[nList]; }
    KWndList2&         GetList() { return m_List; }
    // A control of the layout by its section (not the JiyuPopup and cell buttons); null for none.
    KWndWindow*        GetControl(const char* pszSection);
    KWndButton&        GetTab(int nList) { return m_Tabs[nList]; }
    KWndLabeledButton& GetJiyuButton(int n) { return m_Jiyu[n]; }
    KWndEdit512&       GetNotice() { return m_Notice; }

private:
    struct Control
    {
        const char* pszSection;
        KWndWindow* pWnd;
    };

    KUiTongManager();
    void Initialize();
    void LoadLayout();
    // The controls before the JiyuPopup and cell buttons and those after them, in layout order.
    std::vector<Control> HeadControls();
    std::vector<Control> TailControls();
    void LoadGuildOf(const KUiNpcRef* pPlayer);
    void Reload();
    void UpdateButtons(int nRank, bool bPending);
    void FillView();
    void ChooseList(int nList);
    void ReadCacheSection(int nList);
    // From the cache, else the first page from the core.
    void LoadList(int nList);
    int  TotalOf(int nList) const;
    void RequestPage(int nList, int nStart);
    void ReloadList(int nList);
    void AddPage(const KUiTongListHead& head, const KPilgarlicItem* pEntries);
    void UpdateListView();
    void UpdatePaging();
    void SelectionChanged(int nIndex);
    const KPilgarlicItem* SelectedEntry() const;
    bool IsOwnName(const char* pszName) const;
    void ApplyResult(const KUiTongResult& result);
    void RedrawList();
    void MemberOperation(int nCommand, const char* pszText, bool bShownPlayer);
    void OnButton(KWndWindow* pButton, std::intptr_t lParam);
    void OnAnswer(std::uintptr_t uParam, std::intptr_t lParam);
    void OnMoney(bool bWithdraw, int nAmount);
    void OpenJiyuMenu(int n);
    void ChooseJiyu(int n, int nItem);
    void OpenTitleInput(int nParam);
    void Leave();

    KWndText32        m_TitleWindows, m_TongName, m_MasterName, m_Faction, m_MemberCount, m_Level, m_TotalEff,
                      m_Money, m_TitleTongInfo;
    KWndLabeledButton m_TitleNotify, m_ToSkill, m_PhucLoi, m_NhatKy, m_Dismiss, m_Assign, m_Demise, m_Leave,
                      m_Recruit, m_Apply, m_Cancel;
    KWndButton        m_Tabs[LISTS];
    KWndButton        m_LeagueList;
    KWndText80        m_TitleList;
    KWndList2         m_List;
    KWndScrollBar     m_ListScroll;
    KWndLabeledButton m_Prev, m_Next, m_ChangeCamp, m_Refresh;
    KWndButton        m_Close, m_Deposit, m_Take;
    KWndLabeledButton m_SaveSetting, m_QingXiangTitle, m_JiyuTitle;
    KWndLabeledButton m_Jiyu[JIYU_BUTTONS];
    KWndLabeledButton m_Buildings[CELLS], m_LifeSkills[CELLS];
    KWndEdit512       m_Notice;
    KWndLabeledButton m_ChangeTitle, m_MaleTitle, m_FemaleTitle;
    KWndImage         m_SkillBackground;
    KWndLabeledButton m_SkillTitle, m_BuildingTitle;

    KUiTongInfo                 m_Info;
    KUiTongSettingBlock         m_Fees;
    std::vector<KPilgarlicItem> m_Lists[LISTS];
    int                         m_nLoaded[LISTS];
    int                         m_nListType;
    int                         m_nPage;
    int                         m_nRank;
    bool                        m_bOtherGuild;
    unsigned                    m_uTongId;
    KUiNpcRef                   m_Player;
    char                        m_szTargetName[32];
    char m_szDismiss[64], m_szAssign[128], m_szDemise[64], m_szLeave[256], m_szSave[128], m_szJustice[16],
        m_szBalance[16], m_szEvil[16], m_szConfirm[16], m_szCancel[16];
    int m_nNameLen, m_nAgnameLen;

    static KUiTongManager* s_pSelf;
};
