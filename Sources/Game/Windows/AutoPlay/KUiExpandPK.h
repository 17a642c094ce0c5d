#pragma once

// The PK page of the automatic-play window: fighting other players: which debuffed targets to
// take, five debuff skills, two skills to alternate, four PK skills, six series priorities, the
// target priority and two support choices.
#include "AutoPlaySettingIds.h"
#include "KAutoPlaySlots.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndText.h"

class KUiExpandPK : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_SWITCH_AFTER_CAST, C_SKIP_JUMPING, C_SKIP_RUNNING, C_ALLOW_SWITCH, C_DEBUFFS, C_PK_SKILLS,
        C_PREFER_SERIES, C_IGNORE_SERIES, C_PLAYERS_ONLY,
        C_COUNT
    };
    enum CHOICE
    {
        CH_SUPPORT_P, CH_TARGET, CH_SUPPORT_B,
        CH_COUNT
    };
    enum GROUP
    {
        G_PRIORITIES, G_FIGHT_SKILLS, G_PK_SKILLS, G_DEBUFF_SKILLS,
        G_COUNT
    };
    enum
    {
        SEL_MAGIC_VALUES = 9,
        SEL_MAGIC_SUPPORT_P = 5,
        SEL_MAGIC_SUPPORT_B = 6,
        MENU_SUPPORT_P = 48,
        MENU_SUPPORT_B = 50,
        MENU_TARGET = 54,
        TARGET_CHOICES = 5,
        SUPPORT_CHOICES = 3,
    };
    static const CheckBox kChecks[C_COUNT];

    KUiExpandPK();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // which 0 support P, 1 support B: 1 and 2 are kept and shown, any other value keeps 0 and
    // shows "N/A"; the core is told the value as given.
    void SetSupportChoice(int nWhich, int nValue);
    // A priority outside the table becomes 0.
    void SetTargetPriority(int nValue);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndLabeledButton* GetDebuffTarget(int n) { return &m_DebuffTargets[n]; }
    KWndEdit32*        GetChoiceEdit(CHOICE eChoice) { return &m_ChoiceEdits[eChoice]; }
    KWndButton*        GetChoiceButton(CHOICE eChoice) { return &m_ChoiceButtons[eChoice]; }
    KAutoPlaySlots*    GetGroup(GROUP eGroup) { return &m_Groups[eGroup]; }
    int                GetSelMagic(int n) const { return m_nSelMagic[n]; }
    int                GetTargetPriority() const { return m_nTargetPriority; }

private:
    void OnMenuSelect(int nOwner, int nItem);
    // false when the button is none of the page's own.
    bool OnButtonClick(std::uintptr_t wParam);
    void OpenChoice(CHOICE eChoice);

    KWndLabeledButton m_Checks[C_COUNT];
    KWndLabeledButton m_DebuffTargets[APS_DEBUFF_TARGET_SLOTS];
    KWndText32        m_ChoiceTexts[CH_COUNT];
    KWndEdit32        m_ChoiceEdits[CH_COUNT];
    KWndButton        m_ChoiceButtons[CH_COUNT];
    KAutoPlaySlots    m_Groups[G_COUNT];
    int               m_nSelMagic[SEL_MAGIC_VALUES];
    int               m_nTargetPriority;
};
