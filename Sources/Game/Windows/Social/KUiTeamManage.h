#pragma once

// The team window: the player's team (captain first) and the players nearby who are in no team
// with the player, the leadership level that limits the team, and the team's actions: invite,
// kick, appoint a captain, leave or dismiss, open or close the team. All team state lives in the
// core; the window copies it on every team notification and sends every action back to it.
#include <cstdint>
#include <string>
#include <vector>

#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"
#include "TeamRecords.h"

class KUiTeamManage : public KWndShowAnimate
{
public:
    static KUiTeamManage* OpenWindow();
    // Lists emptied, actions disabled, then marked for deletion and forgotten.
    static void           CloseWindow();
    static KUiTeamManage* GetIfVisible();
    static void           LoadScheme(const char* pszScheme);
    // Everything again: the given summary (the team notification's) or the core's.
    static void           UpdateData(const KUiTeamSummary* pSummary);

    // A list line for the record at 1-based position n: the number and name on the left, level and
    // faction abbreviation on the right, spaced to the members' or nearby players' width.
    static std::string    FormatLine(int n, KUiTeamPlayer& player, bool bNearby);

    ~KUiTeamManage() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndMessageListBox* GetMemberList() { return &m_MemberList; }
    KWndMessageListBox* GetNearbyList() { return &m_NearbyList; }
    KWndMessageListBox* GetNearbyActionList() { return &m_NearbyAction; }
    KWndText32*         GetLeaderAbility() { return &m_LeaderAbility; }
    KWndText32*         GetLeaderTeamSize() { return &m_LeaderTeamSize; }
    KWndLabeledButton*  GetInvite() { return &m_Invite; }
    KWndLabeledButton*  GetKick() { return &m_Kick; }
    KWndLabeledButton*  GetAppoint() { return &m_Appoint; }
    KWndLabeledButton*  GetLeave() { return &m_Leave; }
    KWndLabeledButton*  GetDismiss() { return &m_Dismiss; }
    KWndLabeledButton*  GetRefresh() { return &m_Refresh; }
    KWndLabeledButton*  GetCloseTeam() { return &m_CloseTeam; }
    KWndButton*         GetCancel() { return &m_Cancel; }

private:
    KUiTeamManage();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void Clear();
    void Fill(const KUiTeamSummary* pSummary);
    void ShowLeadership();
    void ReloadNearby();
    bool MayInvite() const;
    void Invite(int nNearby);
    void OnMemberSelected(int nIndex);
    KUiTeamPlayer* SelectedMember();
    void OnButton(KWndWindow* pButton);

    KWndText32         m_Title;
    KWndText32         m_MyTeam;
    KWndText80         m_TitleNear;
    KWndText32         m_LeaderTeamSize;
    KWndText32         m_LeaderAbility;
    KWndMessageListBox m_MemberList;
    KWndMessageListBox m_NearbyList;
    KWndMessageListBox m_NearbyAction;
    KWndScrollBar      m_MemberScroll;
    KWndScrollBar      m_NearbyScroll;
    KWndLabeledButton  m_Invite;
    KWndLabeledButton  m_Kick;
    KWndLabeledButton  m_Appoint;
    KWndLabeledButton  m_Leave;
    KWndLabeledButton  m_Dismiss;
    KWndLabeledButton  m_Refresh;
    KWndLabeledButton  m_CloseTeam;
    KWndButton         m_Cancel;
    KUiTeamSummary     m_Summary;
    std::vector<KUiTeamPlayer> m_Members;
    std::vector<KUiTeamPlayer> m_Nearby;
};
