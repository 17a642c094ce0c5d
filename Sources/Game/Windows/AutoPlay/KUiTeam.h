#pragma once

// The team page of the automatic-play window: whether automatic play teams up, how it answers and
// sends invitations (the party kind), up to 35 names for the kinds that go by the list, and two
// options for following the captain in PK.
#include "AutoPlaySettingIds.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"
#include "KWndShadow.h"

class KUiTeam : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_ATTACK_LEADER_TARGET, C_COPY_CAPTAIN_PK, C_TEAM_UP,
        C_COUNT
    };
    enum LABELED_BUTTON
    {
        L_ADD_NAME, L_CLEAR_NAMES,
        L_COUNT
    };
    enum
    {
        PARTY_KINDS = 6,
        PARTY_KIND_DEFAULT = 1,
    };
    static const CheckBox kChecks[C_COUNT];

    KUiTeam();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The core's team behaviour reset, then the kind's own.
    void SetPartyKind(int nKind);
    // All 35 names to the core, the names in the list.
    void RebuildPartyList();
    // The players around in a menu at the name list, its choice coming back with the owner value.
    void ShowPlayerMenu(int nOwner);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetKindEdit() { return &m_KindEdit; }
    KWndButton*        GetKindPopupButton() { return &m_KindPopupBtn; }
    KWndLabeledButton* GetButton(LABELED_BUTTON eButton) { return &m_Buttons[eButton]; }
    KWndList2*         GetNameList() { return &m_NameList; }
    int                GetPartyKind() const { return m_nPartyKind; }

private:
    void OnButtonClick(std::uintptr_t wParam);
    void AddName(const char* pszName);

    KWndLabeledButton m_Checks[C_COUNT];
    KWndEdit32        m_KindEdit;
    KWndButton        m_KindPopupBtn;
    KWndShadow        m_NameShadow;
    KWndList2         m_NameList;
    KWndScrollBar     m_NameScroll;
    KWndLabeledButton m_Buttons[L_COUNT];

    int  m_nPartyKind;
    char m_szNames[APS_PARTY_NAME_SLOTS][APS_TEXT_SIZE];
};
