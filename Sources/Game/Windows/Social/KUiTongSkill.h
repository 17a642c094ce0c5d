#pragma once

// The guild skill window: thirty skills in three groups of ten and three further skills, each with
// its level out of the maximum, the guild's remaining skill points and its reset count. A click on
// one of the thirty asks the server to raise it. The server's "tongskill" view fills it.
// Main thread only.
#include <cstdint>

#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndObjectBox.h"
#include "KWndScrollBar.h"
#include "KWndText.h"

class KUiTongSkill : public KWndImage
{
public:
    enum
    {
        GROUPS = 3,
        GROUP_SKILLS = 10,
        GROUPED_SKILLS = GROUPS * GROUP_SKILLS,
        FURTHER_SKILLS = 3,
        CELLS = GROUPED_SKILLS + FURTHER_SKILLS,
        FIRST_SKILL = 1800,
        POINTS_PER_LEVEL = 5,
    };

    // Asks the server for the skill data each time.
    static KUiTongSkill* OpenWindow();
    static void          CloseWindow(bool bDestroy);
    static KUiTongSkill* GetIfVisible();
    // The view "tongskill": pszText is "<resets> <bonus points>".
    static void          UpdateData(const char* pszText);
    // The level of the player's guild, which the guild manager learns from the guild record (the
    // core has no query for it): the skill points follow it.
    static void          SetGuildLevel(int nLevel);

    ~KUiTongSkill() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int         GetRemainPoints() const { return m_nRemainPoints; }
    KWndText32& GetCellLevel(int nCell) { return m_Cells[nCell].level; }
    KWndText32& GetRemainText() { return m_RemainPoint; }
    KWndText32& GetResetText() { return m_CountTayTuy; }
    KWndLabeledButton& GetResetButton() { return m_TayTuy; }
    KWndLabeledButton& GetManagerButton() { return m_ToManager; }
    KWndMessageListBox& GetRules() { return m_Rules; }

private:
    struct Cell
    {
        KWndImage     background;
        KWndText32    level;
        KWndObjectBox icon;
    };

    KUiTongSkill();
    void Initialize();
    void LoadLayout();
    void PlaceCell(Cell& cell, int x, int y, int nSkillId);
    void Refresh(const char* pszText);
    void ClickSkill(int nSkillId);

    KWndText32         m_Title;
    KWndButton         m_Close;
    KWndText512        m_SubTitle;
    KWndLabeledButton  m_CongTrinhTitle;
    KWndMessageListBox m_Rules;
    KWndScrollBar      m_RulesScroll;
    KWndLabeledButton  m_ToManager, m_TayTuy;
    KWndText32         m_TitleRemain, m_RemainPoint, m_TitleCount, m_CountTayTuy;
    KWndLabeledButton  m_GroupTitles[GROUPS];
    Cell               m_Cells[CELLS];
    int                m_nRemainPoints;
    int                m_nBonusPoints;
    int                m_nResetCount;

    static KUiTongSkill* s_pSelf;
    static int           s_nGuildLevel;
};
