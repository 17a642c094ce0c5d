#pragma once

// The Dã Tẩu page of the automatic-play window: the switch of the automated quest chain, which
// tasks and rewards to take, four reward priorities and what to do when a task cannot be completed
// and when the day's tasks are done.
#include "KAutoPlaySlots.h"
#include "KUiAutoPlayPage.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndText.h"

class KUiAutoDaTau : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_ACTIVE, C_EQUIPMENT, C_MAP_PIECES, C_MAT_CHI, C_EXPERIENCE, C_FORTUNE, C_MONEY, C_FULL_2H, C_R1, C_R2,
        C_R3, C_R4, C_R5, C_UNLIMITED_CHEST, C_PLACE4, C_BOUND_ITEMS,
        C_COUNT
    };
    enum CHOICE
    {
        CH_NOT_COMPLETED, CH_DAY_DONE,
        CH_COUNT
    };
    enum
    {
        CHOICE_ENTRIES = 5,
    };
    static const CheckBox kChecks[C_COUNT];

    KUiAutoDaTau();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The automation's switch, as the core or another client sets it.
    void SetActive(bool bOn);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetChoiceEdit(CHOICE eChoice) { return &m_ChoiceEdits[eChoice]; }
    KWndButton*        GetChoiceButton(CHOICE eChoice) { return &m_ChoiceButtons[eChoice]; }
    KAutoPlaySlots*    GetRewards() { return &m_Rewards; }
    int                GetChoice(CHOICE eChoice) const { return m_nChoices[eChoice]; }

private:
    void LoadChoice(KIniFile* pFile, CHOICE eChoice);
    void Choose(CHOICE eChoice, int nEntry);
    void OnButtonClick(std::uintptr_t wParam);

    KWndLabeledButton m_Checks[C_COUNT];
    KWndText32        m_ChestsText;
    KWndText80        m_RewardsText;
    KWndText32        m_ChoiceTexts[CH_COUNT];
    KWndEdit32        m_ChoiceEdits[CH_COUNT];
    KWndButton        m_ChoiceButtons[CH_COUNT];
    KAutoPlaySlots    m_Rewards;
    int               m_nChoices[CH_COUNT];
};
