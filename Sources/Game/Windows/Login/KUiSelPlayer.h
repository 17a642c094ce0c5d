#pragma once

// The role-selection window: the account's roles (at most three) with an animated preview, name
// and level each; enter the game with one, create a role, or go back to the login window.
#include "KRolePreviewButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiSelPlayer : public KWndShowAnimate
{
public:
    static KUiSelPlayer* OpenWindow();
    static void          CloseWindow();
    static KUiSelPlayer* GetIfVisible();

    ~KUiSelPlayer() override;
    void Refresh() override { UpdateData(); }
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Hide() override;

    void UpdateData();
    void SelectRole(int nIndex, bool bSound);
    int  GetSelected() const { return m_nSelected; }
    int  GetRoleCount() const { return m_nRoleCount; }
    // A role's preview, which a click selects.
    const KWndWindow& GetRolePreview(int nIndex) const { return m_Player[nIndex]; }

    // The account value in seconds as the window shows it, with the words of "\Ui\Setting.ini".
    static void FormatLifeTime(unsigned uSeconds, char* pszBuffer, int nSize);

    enum { MAX_ROLES = 3 };

private:
    KUiSelPlayer();
    void Initialize();
    void LoadScheme();
    void PlaceRoles();
    void OnClick(KWndWindow* pButton, bool bDouble);
    void OnOk();
    void OnNew();
    void OnCancel();
    void OnDel();
    void OnKey(unsigned uKey);
    KWndButton* ButtonUnderCursor();
    void ReleasePreviews();

    static KUiSelPlayer* m_pSelf;

    KRolePreviewButton m_Player[MAX_ROLES];
    KWndText32         m_Name[MAX_ROLES];
    KWndText32         m_Level[MAX_ROLES];
    KWndImage          m_InfoBg[MAX_ROLES];
    KWndButton         m_Ok, m_Cancel, m_Del, m_New;
    KWndImage          m_Butterfly;
    KWndText80         m_LifeTime;

    int  m_nRoleCount;
    int  m_nSelected;       // -1: none
    bool m_bPlayOnce;       // the selected preview runs its first animation
    int  m_nSex[MAX_ROLES];
    int  m_nSeries[MAX_ROLES];
    char m_szSelSound[MAX_ROLES][128];
    char m_szLoginBg[32];
    char m_szPlayerImgPrefix[128];
    int  m_nPlayer2Pos[2];  // x offsets of places 0 and 1 with two roles
    int  m_nPlayer3Pos[2];  // of places 0 and 2 with three
    // Where the layout puts place 0's controls.
    int  m_nBaseX[4];
    int  m_nBaseY[4];
};
