#pragma once

// The activities page of the automatic-play window: five activity items, which activities to take
// part in, and a schedule of up to 20 times of day at which automatic play signs up for an
// activity, with its difficulty and whether alone or as a team.
#include "AutoPlaySettingIds.h"
#include "KAutoPlaySlots.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndShadow.h"
#include "KWndText.h"

class KUiAutoHoatDong : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_SIGN_UPS, C_KEEP_STATES, C_BATTLE_MAP_STATES, C_HOURLY_BATTLE, C_WANDER_480, C_WANDER_337, C_FRONT_876,
        C_EVENING_EVENT,
        C_COUNT
    };
    enum LABELED_BUTTON
    {
        L_DELETE, L_DELETE_ALL, L_ADD,
        L_COUNT
    };
    // A sign-up: the time of day, the activity kind (0 free, 1..3) and the code, 101 x team + difficulty.
    struct SignUp
    {
        int nHour;
        int nMinute;
        int nKind;
        int nCode;
    };
    static const CheckBox kChecks[C_COUNT];

    KUiAutoHoatDong();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // Sorts the schedule by time of day, gives it to the core anew and lists it.
    void RebuildSchedule();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndLabeledButton* GetTeamCheck() { return &m_TeamCheck; }
    KWndEdit32*        GetHourEdit() { return &m_HourEdit; }
    KWndEdit32*        GetMinuteEdit() { return &m_MinuteEdit; }
    KWndEdit32*        GetKindEdit() { return &m_KindEdit; }
    KWndButton*        GetKindPopupButton() { return &m_KindPopupBtn; }
    KWndEdit32*        GetModeEdit() { return &m_ModeEdit; }
    KWndButton*        GetModePopupButton() { return &m_ModePopupBtn; }
    KWndLabeledButton* GetButton(LABELED_BUTTON eButton) { return &m_Buttons[eButton]; }
    KWndList2*         GetScheduleList() { return &m_ScheduleList; }
    KAutoPlaySlots*    GetItems() { return &m_Items; }
    const SignUp&      GetSignUp(int nEntry) const { return m_Schedule[nEntry]; }

private:
    void OnMenu(int nOwner, int nItem);
    void OnButtonClick(std::uintptr_t wParam);
    void AddSignUp();
    void DeleteSignUp();

    KWndText32        m_Guide;
    KWndLabeledButton m_Checks[C_COUNT];
    KAutoPlaySlots    m_Items;
    KWndText80        m_ColumnText;
    KWndLabeledButton m_TeamCheck;
    KWndEdit32        m_HourEdit;
    KWndEdit32        m_MinuteEdit;
    KWndEdit32        m_KindEdit;
    KWndButton        m_KindPopupBtn;
    KWndEdit32        m_ModeEdit;
    KWndButton        m_ModePopupBtn;
    KWndLabeledButton m_Buttons[L_COUNT];
    KWndShadow        m_ScheduleShadow;
    KWndList2         m_ScheduleList;
    KWndScrollBar     m_ScheduleScroll;

    SignUp m_Schedule[APS_SIGN_UP_SLOTS];
    // What a new sign-up takes: the activity kind (0 none chosen yet) and the difficulty.
    int    m_nNewKind;
    int    m_nNewMode;
};
