/*
 * Hands out one shared skill object per id and level, built the first time that pair is asked for.
 * Init first fills the per-id settings from the skills table. Until it has run, each nRow is 0 and
 * GetSkill answers null. GetSkill then reads those settings to decide whether an id exists and
 * where its row lies, and writes back which level was built first, so the settings and the cache
 * must stay in step.
 */
#include "KSkillManager.h"

#include <cstring>

#include "Start/CoreSettings.h"
#include "KSkill.h"

KSkillManager g_SkillManager;

KSkillManager::KSkillManager() : m_Settings(), m_pCache() {}

// Skills once made are never freed (callers keep their pointers); a new Init only forgets them.
int KSkillManager::Init()
{
    // The cache and the settings are cleared together: an nFirstLevel left over an emptied cache
    // would make GetSkill copy from a null pointer.
    memset(m_pCache, 0, sizeof m_pCache);
    memset(m_Settings, 0, sizeof m_Settings);
    KTabFile& table = g_OrdinSkillsSetting;
    for (int nRow = 2; nRow <= table.GetHeight(); ++nRow)
    {
        int nId = -1, nStyle = -1, nMaxLevel = 20, nAttrib = 0;
        table.GetInteger(nRow, "SkillId", -1, &nId, 1);
        table.GetInteger(nRow, "SkillStyle", -1, &nStyle, 1);
        table.GetInteger(nRow, "MaxLevel", 20, &nMaxLevel, 1);
        table.GetInteger(nRow, "Attrib", 0, &nAttrib, 1);
        if (nId < 1 || nId > MAX_SKILL)
            continue;
        KSkillSetting& setting = m_Settings[nId - 1];
        // A negative style stores row 0, so GetSkill treats the id as absent. When an id occurs
        // twice, the later row wins.
        if (nStyle < 0)
            setting = KSkillSetting{0, -1, setting.nFirstLevel, 0, 0};
        else
            setting = KSkillSetting{nRow, nStyle, setting.nFirstLevel, nMaxLevel, nAttrib};
    }
    return table.GetHeight() >= 2;
}

KSkill* KSkillManager::GetSkill(int nId, int nLevel)
{
    // 1.
    KSkillSetting& setting = m_Settings[nId - 1];
    if (setting.nRow < 1 || setting.nStyle < 0 || setting.nStyle > 3)
        return nullptr;
    // 2.
    KSkill*& pCached = m_pCache[nId - 1][nLevel - 1];
    if (pCached)
        return pCached;
    // 3.
    KSkill* pSkill = new KSkill;
    // The level asked for first reads the table row, whichever level it is. If 5 is made before 3,
    // then 3 copies its row data from the cached 5.
    if (setting.nFirstLevel)
        pSkill->CopyRowData(*m_pCache[nId - 1][setting.nFirstLevel - 1]);
    else
    {
        pSkill->LoadRow(setting.nRow);
        setting.nFirstLevel = nLevel;
    }
    // A level whose script fails keeps its row's data: the reason is on the standard output.
    pSkill->LoadLevelData(nLevel, setting.nRow);
    // 4.
    pSkill->m_nId = nId;
    pSkill->m_nLevel = nLevel;
    pCached = pSkill;
    return pSkill;
}

KSkill* KSkillManager::GetCachedSkill(int nId, int nLevel)
{
    // GetSkill subtracts 1 and indexes without a check, so id 0 would reach element -1.
    if (nId < 1 || nId > MAX_SKILL || nLevel < 1 || nLevel > MAX_SKILL_LEVEL)
        return nullptr;
    return GetSkill(nId, nLevel);
}

int KSkillManager::GetMaxLevel(int nId) const
{
    return nId >= 1 && nId <= MAX_SKILL ? m_Settings[nId - 1].nMaxLevel : 0;
}

int KSkillManager::GetAttrib(int nId) const
{
    return nId >= 1 && nId <= MAX_SKILL ? m_Settings[nId - 1].nAttrib : 0;
}
