/*
 * Keeps a row of object boxes in step with a slot table behind KUiAutoPlayPage::Setting. A click
 * goes through ClickBoxOf or OpenPicker, which notes the slot and opens the skill picker; an id
 * for a slot comes in through Offer, which sends it on and shows it as the group's rule allows.
 * Load also goes through Offer, while Clear changes only the boxes and the stored ids.
 */
#include "KAutoPlaySlots.h"

#include <cstdio>

#include "AutoPlaySettingIds.h"
#include "KIniFile.h"
#include "KUiAutoPlay.h"
#include "KUiAutoPlayPage.h"
#include "KUiObject.h"
#include "KWndWindow.h"
#include "UiScriptHooks.h"

// The ids start at 0, which means empty. nCount must not exceed MAX_SLOTS, since every loop here
// runs to it over fixed arrays.
KAutoPlaySlots::KAutoPlaySlots(int nCount, int nContainer, int nPickerKind, int nSetting, RULE eRule)
    : m_nIds(), m_nCount(nCount), m_nContainer(nContainer), m_nPickerKind(nPickerKind), m_nSetting(nSetting),
      m_eRule(eRule)
{
}

void KAutoPlaySlots::AddTo(KWndWindow* pPage)
{
    for (int i = 0; i < m_nCount; ++i)
    {
        pPage->AddChild(&m_Boxes[i]);
        m_Boxes[i].EnablePickPut(false);
        m_Boxes[i].EnableHover(true);
        m_Boxes[i].SetContainerId(m_nContainer);
    }
}

void KAutoPlaySlots::Layout(KIniFile* pIni, const char* pszSection, int x, int y, int nStep, const int* pSteps)
{
    for (int i = 0; i < m_nCount; ++i)
    {
        // The gap before slot i is pSteps[i - 1], so pSteps needs one entry fewer than there are
        // slots. With x = 10 and nStep = 40 the boxes stand at 10, 50 and 90.
        if (i > 0)
            x += pSteps ? pSteps[i - 1] : nStep;
        m_Boxes[i].Init(pIni, pszSection);
        m_Boxes[i].SetPosition(x, y);
    }
}

int KAutoPlaySlots::Offer(int nSlot, int nId)
{
    // The picker's two empty entries become id 0 here, so that Show clears the box instead of
    // drawing them as skills.
    if (m_eRule != RULE_ID_FIRST && (nId == APS_PICKER_EMPTY_1 || nId == APS_PICKER_EMPTY_2))
        nId = 0;
    const bool bInGroup = nSlot >= 0 && nSlot < m_nCount;
    if (m_eRule == RULE_WITHOUT_ANSWER)
    {
        if (bInGroup)
            Show(nSlot, nId);
        KUiAutoPlayPage::Setting(m_nSetting, nSlot, nId);
        return bInGroup ? 1 : 0;
    }
    const int nAccepted = m_eRule == RULE_ID_FIRST ? KUiAutoPlayPage::Setting(m_nSetting, nId, nSlot)
                                                   : KUiAutoPlayPage::Setting(m_nSetting, nSlot, nId);
    // A refused id leaves the slot with what it held before.
    if (!nAccepted || !bInGroup)
        return 0;
    Show(nSlot, nId);
    return 1;
}

bool KAutoPlaySlots::OpenPicker(const KWndWindow* pBox)
{
    for (int i = 0; i < m_nCount; ++i)
    {
        if (pBox != &m_Boxes[i])
            continue;
        // The slot is noted before the picker opens, because the picker is told only the group's
        // kind.
        KUiAutoPlay::PickerSlot = i;
        if (g_UiScriptHooks.pfnOpenSkillTree)
            g_UiScriptHooks.pfnOpenSkillTree(m_nPickerKind);
        return true;
    }
    return false;
}

bool KAutoPlaySlots::ClickBoxOf(KAutoPlaySlots* pGroups, int nGroups, std::intptr_t lParam)
{
    for (int i = 0; i < nGroups; ++i)
        if (pGroups[i].OpenPicker(reinterpret_cast<const KWndWindow*>(lParam)))
            return true;
    return false;
}

void KAutoPlaySlots::Clear()
{
    for (int i = 0; i < m_nCount; ++i)
        Show(i, 0);
}

void KAutoPlaySlots::Load(KIniFile* pFile, const char* pszKeyFormat, int nFirstNumber)
{
    // An id refused by the setting leaves its slot unchanged, so call Clear first when old
    // contents must not remain.
    for (int i = 0; i < m_nCount; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, pszKeyFormat, nFirstNumber + i);
        int nId = 0;
        pFile->GetInteger(KUiAutoPlayPage::kSection, szKey, 0, &nId);
        Offer(i, nId);
    }
}

int KAutoPlaySlots::Save(KIniFile* pFile, const char* pszKeyFormat, int nFirstNumber) const
{
    int nResult = 1;
    for (int i = 0; i < m_nCount; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, pszKeyFormat, nFirstNumber + i);
        // One failed write turns the result to 0, but the remaining slots are still written.
        nResult &= pFile->WriteInteger5(KUiAutoPlayPage::kSection, szKey, m_nIds[i]);
    }
    return nResult;
}

void KAutoPlaySlots::Show(int nSlot, int nId)
{
    m_nIds[nSlot] = nId;
    if (nId)
        m_Boxes[nSlot].SetObject(UOG_SKILL_HAND, nId, 1, 1);
    else
        m_Boxes[nSlot].Clear();
}
