#pragma once

// The grid of the skill sheet: 28 skill boxes in four rows of seven with their backgrounds, a
// caption over each row that holds a group, the check button that switches between the grouped
// and the list layout, and the level of each learnt skill drawn beside its icon. A click on a skill
// raises it with the unspent points (through the number input); a right click takes it out onto
// the cursor for the player bar's boxes.
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndPage.h"
#include "SkillSheetLayout.h"

class KIniFile;

class KUiFightSkillSubPage : public KWndPage
{
public:
    KUiFightSkillSubPage();
    ~KUiFightSkillSubPage() override;

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // Section "Main" and the controls' sections of the sub-page's layout.
    void LoadLayout(KIniFile* pIni);
    // The core's skill list laid out in the mode the check button shows.
    void UpdateSkills();
    // The points the player may still spend here.
    void SetRemainPoint(int nPoints) { m_nRemainSkillPoint = nPoints; }
    int  GetRemainPoint() const { return m_nRemainSkillPoint; }

    KWndObjectBox&     GetSkillBox(int nBox) { return m_SkillBoxes[nBox]; }
    KWndLabeledButton& GetCaption(int nRow) { return m_Captions[nRow]; }
    KWndButton&        GetModeButton() { return m_ModeButton; }

private:
    void PlaceGrid();
    void ReadTextSettings(KIniFile* pIni);
    void PaintSkill(const KWndObjectBox& box, const KUiObject& skill);
    void AskRaise(int nSkillId);
    void Raise(int nSkillId, int nCount);
    void TakeOut(int nSkillId);

    KWndObjectBox     m_SkillBoxes[SKILL_SHEET_BOXES];
    KWndImage         m_SkillBackgrounds[SKILL_SHEET_BOXES];
    KWndLabeledButton m_Captions[SKILL_SHEET_ROWS];
    KWndButton        m_ModeButton;
    int               m_nRemainSkillPoint;
    int               m_nLevelFont;
    int               m_nLevelOffsetX;
    int               m_nLevelOffsetY;
    unsigned int      m_uLevelColor;
    unsigned int      m_uLevelColor2;   // skills whose state is 1
};
