#pragma once

// The team side bar: a box for each member of the player's team (captain first, at most eight)
// with faction icon, name, life and mana bars, level and experience, and a menu of actions on the
// member; a text under the head with the team's experience and skill bonuses. A button folds the
// bar to its head; unfolded it refreshes itself every five seconds. The core shows and hides it.
#include <cstdint>
#include <vector>

#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"
#include "TeamRecords.h"

const int TEAM_BAR_ROWS = 8;

class KUiTeamManageBar : public KWndShowAnimate
{
public:
    static KUiTeamManageBar* OpenWindow();
    // The team forgotten; hidden, or with bDestroy destroyed and forgotten.
    static void              CloseWindow(bool bDestroy);
    static KUiTeamManageBar* GetIfVisible();
    static void              LoadScheme(const char* pszScheme);

    ~KUiTeamManageBar() override;
    // The rows again: the given summary or the core's.
    void UpdateData(const KUiTeamSummary* pSummary);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    struct KRow
    {
        KWndButton          Box;
        KWndButton          IconFaction;
        KWndText32          RoleName;
        KWndText32          Level;
        KWndImageTextButton Life;
        KWndText32          Map;
        KWndImageTextButton Mana;
        KWndText32          Exp;
    };
    KRow*       GetRow(int nRow) { return &m_Rows[nRow]; }
    KWndText32* GetExpInfo() { return &m_TextExpInfo; }
    KWndButton* GetShowHideButton() { return &m_ButtonShowHide; }
    KWndImage*  GetCaptainFlag() { return &m_CaptainFlag; }
    bool        IsUnfolded() const { return m_bUnfolded; }

private:
    KUiTeamManageBar();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void Forget();
    void ShowRow(int nRow, bool bShow);
    void FillRow(int nRow, const KUiTeamPlayer& member);
    void ShowBonus(int nMembers);
    void Fold();
    // The row whose box, icon or bars the control is, -1 none.
    int  RowOf(std::uintptr_t wParam) const;
    void OpenMenu(int nRow);
    void OnMenu(int nRow, int nItem);

    KRow       m_Rows[TEAM_BAR_ROWS];
    KWndImage  m_CaptainFlag;
    KWndButton m_ButtonShowHide;
    KWndText32 m_TextExpInfo;
    bool       m_bUnfolded;
    unsigned   m_uLastRefresh;
    KUiTeamSummary m_Summary;
    std::vector<KUiTeamPlayer> m_Members;
};
