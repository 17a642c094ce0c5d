/*
 * Fans one layout file out to the page, its two point texts and the page set, and passes each new
 * point count both to the text and to the grid, which checks spending against it.
 */
#include "KUiFightSkill.h"

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "iCoreShell.h"

KUiFightSkill::KUiFightSkill()
{
    AddChild(&m_TitleRemainPoint);
    AddChild(&m_RemainPoint);
    AddChild(&m_Sub);
}

KUiFightSkill::~KUiFightSkill()
{
}

void KUiFightSkill::LoadLayout(KIniFile* pLiveIni, KIniFile* pGridIni)
{
    Init(pLiveIni, "Main");
    m_RemainPoint.Init(pLiveIni, "RemainPoint");
    m_TitleRemainPoint.Init(pLiveIni, "TitleRemainPoint");
    m_Sub.LoadLayout(pLiveIni, pGridIni);
}

void KUiFightSkill::UpdateRemainPoint(int nPoints)
{
    m_RemainPoint.SetPlainIntText(nPoints);
    m_Sub.GetGrid().SetRemainPoint(nPoints);
}

void KUiFightSkill::Refresh()
{
    // Without a core the count shown and spendable is 0.
    UpdateRemainPoint(g_pCoreShell ? g_pCoreShell->GetGameData(GDC_FREE_SKILL_POINTS, nullptr, 0, 0) : 0);
    m_Sub.Refresh();
}
