#pragma once

// The status window's first page: experience, the free attribute points and their spending, the
// attack and defence figures and the five resistances. A point goes at once with Ctrl held; a
// plain click asks how many. The figures change with the next sheet, which brings the core's.
#include <cstdint>

#include "KWndButton.h"
#include "KWndPage.h"
#include "KWndText.h"
#include "PlayerSheetRecords.h"

class KIniFile;

class KUiPageBaseInfo : public KWndPage
{
public:
    enum
    {
        ATTRIBUTE_COUNT = 4,   // strength, dexterity, vitality, energy
        ELEMENT_COUNT = 5,     // physical, cold, lightning, fire, poison
    };
    enum LABEL
    {
        T_EXP, T_REMAIN_POINT, T_STRENGTH, T_DEXTERITY, T_VITALITY, T_ENERGY, T_DAMAGE, T_DAMAGE2,
        T_TEXT_DAMAGE, T_TEXT_DAMAGE2, T_ATTACK, T_DEFENSE, T_MOVE_SPEED, T_ATTACK_SPEED,
        T_RESIST, T_RESIST_PLUS = T_RESIST + ELEMENT_COUNT,
        T_COUNT = T_RESIST_PLUS + ELEMENT_COUNT
    };

    KUiPageBaseInfo();
    ~KUiPageBaseInfo() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void LoadLayout(KIniFile* pIni);
    void UpdateData(const KUiPlayerAttribute& sheet);
    // The experience and the experience the level needs, joined by "/".
    void SetExperience(int nExp, int nNeeded);

    KWndText*   GetText(LABEL eLabel) { return &m_Texts[eLabel]; }
    KWndButton* GetAddButton(int nAttribute) { return &m_AddButtons[nAttribute]; }
    KWndButton* GetResistSwitch() { return &m_ResistSwitch; }
    int         GetRemainPoints() const { return m_nRemainPoints; }

private:
    void EnableAddButtons();
    void OnAdd(int nAttribute);
    void Spend(int nAttribute, int nCount);
    void ShowResistances(const int* f);

    KWndText32 m_Texts[T_COUNT];
    KWndButton m_AddButtons[ATTRIBUTE_COUNT];
    KWndButton m_ResistSwitch;
    int        m_nRemainPoints;
};
