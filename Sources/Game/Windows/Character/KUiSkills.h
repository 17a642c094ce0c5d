#pragma once

// The skill sheet: the character's fight skills in groups with the unspent skill points, raised
// by a click and taken out onto the cursor by a right click. Made on first use and kept; the
// skill key toggles it, except in the automatic-play map, where it toggles the automatic play's
// skill picker instead.
#include "KUiFightSkill.h"
#include "KWndButton.h"
#include "KWndPageSet.h"
#include "KWndText.h"

struct KUiSkillData;

class KUiSkills : public KWndPageSet
{
public:
    // Null in the automatic-play map, or when the sheet cannot be made.
    static KUiSkills* OpenWindow();
    static void       CloseWindow(bool bDestroy);
    static KUiSkills* GetIfVisible();
    // The three layouts of the scheme folder (null: the current one) into the sheet, when it
    // exists; a shown sheet stays shown with its skills.
    static void       LoadScheme(const char* pszScheme);
    // The server's count of unspent points, while the sheet is shown.
    static void       UpdateRemainPoint(int nPoints);
    // A changed skill of the skill list refreshes the sheet when it exists.
    static void       UpdateSkillData(const KUiSkillData* pSkill);

    ~KUiSkills() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    enum BUTTON
    {
        BTN_CLOSE,
        BTN_TONG_SKILL,
        BTN_LIFE_SKILL,
        BTN_RESTORE,
        BTN_COUNT
    };
    KWndButton&    GetButton(BUTTON eButton) { return m_Buttons[eButton]; }
    KUiFightSkill& GetFightPage() { return m_Fight; }

private:
    KUiSkills();
    void LoadLayout(const char* pszScheme);
    void OnButton(int nButton);

    static KUiSkills* s_pSelf;
    KUiFightSkill m_Fight;
    KWndButton    m_FightTab;
    KWndText32    m_Title;
    KWndButton    m_Buttons[BTN_COUNT];
};
