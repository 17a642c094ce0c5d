#pragma once

// The moving page of the automatic-play window: whom to follow and how, up to 35 training
// positions that automatic play walks through, a position in the secret realm and the training
// position to go back to after death.
#include "AutoPlaySettingIds.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndShadow.h"
#include "KWndText.h"

class KUiMoving : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_WALK_ROUTE, C_FOLLOW, C_FLY_FOLLOW, C_RIDE_TO_LEADER, C_FOLLOW_CAPTAIN, C_RIDE_IN_BATTLE, C_WAIT_FOR_ROUTE,
        C_STAY_IN_520, C_SYSTEM_POINTS,
        C_COUNT
    };
    enum LABELED_BUTTON
    {
        L_ADD_POSITION, L_CLEAR_POSITIONS,
        L_COUNT
    };
    // The special positions: the secret realm's and the training position after death.
    enum SPOT
    {
        S_SECRET_REALM, S_TRAINING,
        S_COUNT
    };
    // A position in world coordinates; map 0 is none.
    struct Position
    {
        int nMap;
        int nX;
        int nY;
    };
    static const CheckBox kChecks[C_COUNT];

    KUiMoving();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // Drops the entries of maps the route may not use, sends all 35 to the core and lists the
    // rest.
    void RebuildMapList();
    // The players around in a menu at the follow name, its choice coming back with the owner value.
    void ShowPlayerMenu(int nOwner);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetFollowEdit() { return &m_FollowEdit; }
    KWndEdit32*        GetFollowRadiusEdit() { return &m_FollowRadius; }
    KWndList2*         GetPositionList() { return &m_PositionList; }
    KWndButton*        GetFollowPopupButton() { return &m_FollowPopupBtn; }
    KWndLabeledButton* GetButton(LABELED_BUTTON eButton) { return &m_Buttons[eButton]; }
    KWndLabeledButton* GetSpotButton(SPOT eSpot) { return &m_SpotButtons[eSpot]; }
    const Position&    GetPosition(int nEntry) const { return m_Positions[nEntry]; }
    const Position&    GetSpot(SPOT eSpot) const { return m_Spots[eSpot]; }

private:
    void LoadPositions(KIniFile* pFile);
    int  SavePositions(KIniFile* pFile) const;
    void LoadSpot(KIniFile* pFile, SPOT eSpot);
    int  SaveSpot(KIniFile* pFile, SPOT eSpot);
    void SendSpot(SPOT eSpot);
    void OnButtonClick(std::uintptr_t wParam);
    void OnFollowChoice(int nItem);
    void AddCurrentPosition();
    // The special position after its button toggled: the current one, or none.
    void SetSpot(SPOT eSpot);

    KWndText32        m_FollowText;
    KWndLabeledButton m_Checks[C_COUNT];
    KWndEdit32        m_FollowEdit;
    KWndButton        m_FollowPopupBtn;
    KWndEdit32        m_FollowRadius;
    KWndShadow        m_PositionShadow;
    KWndList2         m_PositionList;
    KWndScrollBar     m_PositionScroll;
    KWndLabeledButton m_Buttons[L_COUNT];
    KWndText256       m_SpotGuides[S_COUNT];
    KWndLabeledButton m_SpotButtons[S_COUNT];

    Position m_Positions[APS_ROUTE_POINTS];
    char     m_szFollowName[APS_TEXT_SIZE];
    Position m_Spots[S_COUNT];
    char     m_szSpotNames[S_COUNT][80];
};
