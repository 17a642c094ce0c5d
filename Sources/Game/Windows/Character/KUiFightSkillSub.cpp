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
    int nLeft = 0, nTop = 0;
    pLiveIni->GetInteger("Main", "Left", 0, &nLeft);
    pLiveIni->GetInteger("Main", "Top", 0, &nTop);
    pLiveIni->WriteInteger("Main", "Left", 0);
    pLiveIni->WriteInteger("Main", "Top", 0);
    Init(pLiveIni, "Main");
    pLiveIni->WriteInteger("Main", "Left", nLeft);
    pLiveIni->WriteInteger("Main", "Top", nTop);
    m_GridTab.Init(pLiveIni, "SubPageBtn_0");
    m_GridTab.Hide();
    m_Grid.LoadLayout(pGridIni);
    Show();
}

void KUiFightSkillSub::Refresh()
{
    m_Grid.UpdateSkills();
}
