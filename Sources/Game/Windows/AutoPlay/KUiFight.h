#pragma once

// The fight page of the automatic-play window: fighting range and radius, attacking on its own,
// target handling, the life threshold for healing, five support items, three items to buy with
// their counts, three support skills and two aura skills.
#include "AutoPlaySettingIds.h"
#include "KAutoPlaySlots.h"
#include "KUiAutoPlayPage.h"
#include "KWndEdit.h"

class KUiFight : public KUiAutoPlayPage
{
public:
    enum CHECK
    {
        C_SPACE_HELD, C_BUFF_TEAM, C_ALLOW_SKIP, C_KEEP_TARGET, C_SELF_BUFFS, C_BUY_POTIONS, C_FIELD_STATES,
        C_AURAS, C_NO_CHASE, C_CLOSE_IN, C_ATTACK, C_HEAL_TEAM,
        C_COUNT
    };
    enum NUMBER
    {
        E_FIGHT_RANGE, E_HEAL_BELOW, E_RADIUS,
        E_COUNT
    };
    enum GROUP
    {
        G_SUPPORT_ITEMS, G_BUY_ITEMS, G_SUPPORT_SKILLS, G_AURA_SKILLS,
        G_COUNT
    };
    static const CheckBox kChecks[C_COUNT];
    static const Number   kNumbers[E_COUNT];

    KUiFight();
    void Initialize();
    void LoadScheme(KIniFile* pIni);
    void LoadSettings(KIniFile* pFile);
    int  SaveSettings(KIniFile* pFile);
    // The numbers and the buy counts to the core, in their order.
    void ApplyEdits();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton* GetCheck(CHECK eCheck) { return &m_Checks[eCheck]; }
    KWndEdit32*        GetEdit(NUMBER eNumber) { return &m_Edits[eNumber]; }
    KWndEdit32*        GetBuyCountEdit(int nSlot) { return &m_BuyCountEdits[nSlot]; }
    KAutoPlaySlots*    GetGroup(GROUP eGroup) { return &m_Groups[eGroup]; }
    int                GetBuyCount(int nSlot) const { return m_nBuyCounts[nSlot]; }

private:
    KWndLabeledButton m_Checks[C_COUNT];
    KWndEdit32        m_Edits[E_COUNT];
    KWndEdit32        m_BuyCountEdits[APS_BUY_SLOTS];
    KAutoPlaySlots    m_Groups[G_COUNT];
    int               m_nBuyCounts[APS_BUY_SLOTS];
};
