#pragma once

// The page set inside the skill sheet's fight page: it holds the grid page with its (hidden) tab
// and lays the grid out again whenever it is refreshed.
#include "KUiFightSkillSubPage.h"
#include "KWndButton.h"
#include "KWndPageSet.h"

class KIniFile;

class KUiFightSkillSub : public KWndPageSet
{
public:
    KUiFightSkillSub();
    ~KUiFightSkillSub() override;

    void Refresh() override;

    // The set from section "Main" of the fight page's layout (read by the page first) at the
    // top-left of its parent, its tab from "SubPageBtn_0"; the grid from its own layout.
    void LoadLayout(KIniFile* pLiveIni, KIniFile* pGridIni);
    KUiFightSkillSubPage& GetGrid() { return m_Grid; }

private:
    KUiFightSkillSubPage m_Grid;
    KWndButton           m_GridTab;
};
