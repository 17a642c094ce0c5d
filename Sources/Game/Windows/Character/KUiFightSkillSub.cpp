#include "KUiFightSkillSub.h"

#include "KIniFile.h"

KUiFightSkillSub::KUiFightSkillSub()
{
    AddPage(&m_Grid, &m_GridTab);
}

KUiFightSkillSub::~KUiFightSkillSub()
{
}

void KUiFightSkillSub::LoadLayout(KIniFile* pLiveIni, KIniFile* pGridIni)
{
    // The page's own section, the set lying at the page's top-left.
    pLiveIni->WriteInteger("Main", "Left", 0);
    pLiveIni->WriteInteger("Main", "Top", 0);
    Init(pLiveIni, "Main");
    m_GridTab.Init(pLiveIni, "SubPageBtn_0");
    m_GridTab.Hide();
    m_Grid.LoadLayout(pGridIni);
    Show();
}

void KUiFightSkillSub::Refresh()
{
    m_Grid.UpdateSkills();
}
