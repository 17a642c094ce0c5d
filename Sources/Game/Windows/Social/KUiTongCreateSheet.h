#pragma once

// The guild's creation sheet: founds a guild with a name and a camp, showing the core's
// eligibility answer in words, or, opened by the guild manager in camp-change mode, answers the
// chosen camp to it (UIMSG_REQUEST_RESULT, its parameter, the camp 1..3). Refusals show in the
// sheet, which stays. Modal while shown; destroyed once it has answered.
#include <cstdint>

#include "KTongDialog.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiTongCreateSheet : public KTongDialog<KUiTongCreateSheet>
{
    friend class KTongDialog<KUiTongCreateSheet>;

public:
    enum { CAMPS = 3, NAME_LIMIT = 15 };

    static KUiTongCreateSheet* OpenWindow();

    // uParam not 0.
    void SetCampChange(const char* pszTongName, int nCurrentCamp, std::uintptr_t uParam);

    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // Camp 1..3.
    KWndLabeledButton& GetCampButton(int nCamp) { return m_Camps[nCamp - 1]; }
    KWndLabeledButton& GetDoneButton() { return m_Done; }
    KWndEdit32&        GetInput() { return m_Input; }
    KWndText32&        GetTitle() { return m_Title; }
    KWndText80&        GetErrorBox() { return m_ErrorBox; }

private:
    KUiTongCreateSheet();
    void Initialize();
    void ChooseCamp(int nCamp);
    void Done();
    void Found();

    KWndText32        m_Title;
    KWndText80        m_TxtTongName, m_TxtTongCamp, m_ErrorBox;
    KWndEdit32        m_Input;
    KWndLabeledButton m_Camps[CAMPS];      // BtnOrder, BtnChaos, BtnNatural
    KWndLabeledButton m_Done, m_Cancel;
    std::uintptr_t    m_uParam;
    int               m_nCamp;
    char              m_szWithoutName[32];
    char              m_szWithoutFaction[32];
    char              m_szChangeFaction[32];
};
