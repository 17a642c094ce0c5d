#pragma once

// The skill sheet's fight page: the unspent skill points with their caption above the page set
// of the skill grid.
#include "KUiFightSkillSub.h"
#include "KWndPage.h"
#include "KWndText.h"

class KIniFile;

class KUiFightSkill : public KWndPage
{
public:
    KUiFightSkill();
    ~KUiFightSkill() override;

    // The points from the core, then the grid laid out again.
    void Refresh() override;

    void LoadLayout(KIniFile* pLiveIni, KIniFile* pGridIni);
    // Points the server reported: shown and kept as the grid's to spend.
    void UpdateRemainPoint(int nPoints);
    KUiFightSkillSubPage& GetGrid() { return m_Sub.GetGrid(); }
    KWndText32&           GetRemainPointText() { return m_RemainPoint; }

private:
    KWndText32       m_RemainPoint;
    KWndText32       m_TitleRemainPoint;
    KUiFightSkillSub m_Sub;
};
