/*
 * Edits the fighting settings through check boxes, numbers, slot groups and a count edit on each
 * buy slot. Boxes and slots act on their own clicks, but the edits are handled together: a change
 * in one makes ApplyEdits send all numbers and buy counts. Loaded numbers reach the core by that
 * same path, since LoadSettings only fills the edits. Saving reads the edits, not m_nBuyCounts.
 */
#include "KUiFight.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiObject.h"
#include "UiMessages.h"

namespace
{
const char kBuyCountKey[] = "BuyNum_%d";
const int  kBuyCountDefault = 1;
// A buy count's edit sits on its slot, this far in.
const int  kBuyCountDx = 3;
const int  kBuyCountDy = 2;

struct KGroupPlace
{
    const char* pszSection;
    const char* pszKey;
    int         x;
    int         y;
    int         nStep;
};
// Row i serves m_Groups[i]. The first group stands 56 apart, the others 46.
const KGroupPlace kGroupPlaces[KUiFight::G_COUNT] = {
    {"TempObjectItem", "SupportItem_%d", -7, 120, 56},
    {"TempObjectItem", "BuyItem_%d", 0, 290, 46},
    {"TempObjectSkill", "SupportSkill_%d", 0, 193, 46},
    {"TempObjectSkill", "AuraSkill_%d", 160, 193, 46},
};
}

// Row i belongs to m_Checks[i]. Section and key can differ, as in the last row, so neither may be
// derived from the other. Only the attack box is on when its key is absent.
const KUiAutoPlayPage::CheckBox KUiFight::kChecks[C_COUNT] = {
    {"FightUseSBCK", "FightUseSBCK", 0, APS_SPACE_HELD_ONLY},
    {"BuffTeam", "BuffTeam", 0, APS_BUFF_TEAM},
    {"SpaceDoiMucTieu", "SpaceDoiMucTieu", 0, APS_ALLOW_SKIP},
    {"DanhToiChet", "DanhToiChet", 0, APS_KEEP_TARGET},
    {"FightGuide", "FightGuide", 0, APS_CAST_SELF_BUFFS},
    {"BuyItem_Guide", "BuyItem_Guide", 0, APS_BUY_POTIONS},
    {"TuDung_Guide", "TuDung_Guide", 0, APS_KEEP_FIELD_STATES},
    {"AuraGuide", "AuraGuide", 0, APS_ALTERNATE_AURAS},
    {"OverTargetCK", "OverTargetCK", 0, APS_NO_CHASE},
    {"FightNearCK", "FightNearCK", 0, APS_CLOSE_IN},
    {"AutoAttackCK", "AutoAttackCK", 1, APS_ATTACK_TARGETS},
    {"LifeReplenishCK", "LifeRepCK", 0, APS_HEAL_TEAM},
};

// Only the heal threshold is capped, at 100; a cap of 0 leaves the other two unlimited. With
// kNoLeast, loading keeps even a negative number as it stands.
const KUiAutoPlayPage::Number KUiFight::kNumbers[E_COUNT] = {
    {"FightNearEdit", "FightNearEdit", 800, APS_FIGHT_RADIUS, 0, kNoLeast},
    {"LifeReplenishEdit", "LifeRep", 50, APS_HEAL_BELOW_PCT, 100, kNoLeast},
    {"RadiusNearEdit", "RadiusNearEdit", 90, APS_CLOSE_IN_DISTANCE, 0, kNoLeast},
};

KUiFight::KUiFight()
    : m_Groups{{APS_STATE_ITEM_SLOTS, UOC_QUICKBAR, 2, APS_FIELD_STATE_ITEM, KAutoPlaySlots::RULE_SLOT_FIRST},
               {APS_BUY_SLOTS, UOC_HAND_SKILLS, 9, APS_BUY_POTION, KAutoPlaySlots::RULE_SLOT_FIRST},
               {APS_SELF_BUFF_SLOTS, UOC_HAND_SKILLS, 3, APS_SELF_BUFF_SKILL, KAutoPlaySlots::RULE_SLOT_FIRST},
               {APS_AURA_SKILL_SLOTS, UOC_HAND_SKILLS, 4, APS_AURA_SKILL, KAutoPlaySlots::RULE_SLOT_FIRST}},
      m_nBuyCounts()
{
}

void KUiFight::Initialize()
{
    for (int& nCount : m_nBuyCounts)
        nCount = 0;
    AddSyncButton();
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    for (KWndEdit32& edit : m_Edits)
        AddChild(&edit);
    for (KAutoPlaySlots& group : m_Groups)
        group.AddTo(this);
    // Added after the slots, so that the counts paint over them.
    for (KWndEdit32& edit : m_BuyCountEdits)
        AddChild(&edit);
}

void KUiFight::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    for (int i = 0; i < E_COUNT; ++i)
        m_Edits[i].Init(pIni, kNumbers[i].pszSection);
    for (int i = 0; i < G_COUNT; ++i)
        m_Groups[i].Layout(pIni, kGroupPlaces[i].pszSection, kGroupPlaces[i].x, kGroupPlaces[i].y, kGroupPlaces[i].nStep);
    for (int i = 0; i < APS_BUY_SLOTS; ++i)
    {
        int x = 0, y = 0;
        // The slots must be laid out before this loop, because each count takes its place from its
        // slot's box.
        m_Groups[G_BUY_ITEMS].GetBox(i)->GetPosition(&x, &y);
        m_BuyCountEdits[i].Init(pIni, "BuyItem_Num");
        // One section serves all the counts, so each is moved after Init: a slot at 46, 290 puts
        // its count at 49, 292.
        m_BuyCountEdits[i].SetPosition(x + kBuyCountDx, y + kBuyCountDy);
    }
}

void KUiFight::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    // Each filled edit can set off ApplyEdits, which also sends edits not loaded yet with whatever
    // they hold. The later fills send again, so the core ends with the loaded numbers.
    LoadNumber(pFile, kNumbers[E_FIGHT_RANGE], m_Edits[E_FIGHT_RANGE]);
    LoadNumber(pFile, kNumbers[E_RADIUS], m_Edits[E_RADIUS]);
    LoadChecks(pFile, kChecks, m_Checks, C_SPACE_HELD, C_HEAL_TEAM);
    LoadNumber(pFile, kNumbers[E_HEAL_BELOW], m_Edits[E_HEAL_BELOW]);
    m_Groups[G_SUPPORT_ITEMS].Load(pFile, kGroupPlaces[G_SUPPORT_ITEMS].pszKey, 0);
    m_Groups[G_BUY_ITEMS].Load(pFile, kGroupPlaces[G_BUY_ITEMS].pszKey, 0);
    for (int i = 0; i < APS_BUY_SLOTS; ++i)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, kBuyCountKey, i);
        // Filled directly because the key carries the slot number, which a Number row can't. A
        // slot without a key starts at 1.
        m_BuyCountEdits[i].SetIntText(ReadInt(pFile, szKey, kBuyCountDefault));
    }
    m_Groups[G_SUPPORT_SKILLS].Load(pFile, kGroupPlaces[G_SUPPORT_SKILLS].pszKey, 0);
    m_Groups[G_AURA_SKILLS].Load(pFile, kGroupPlaces[G_AURA_SKILLS].pszKey, 0);
}

int KUiFight::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    // The first write starts the result and the others are joined with &=, so one 0 marks the save
    // as failed without skipping the rest.
    int nResult = SaveNumber(pFile, kNumbers[E_FIGHT_RANGE], m_Edits[E_FIGHT_RANGE]);
    nResult &= SaveNumber(pFile, kNumbers[E_RADIUS], m_Edits[E_RADIUS]);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_SPACE_HELD, C_HEAL_TEAM);
    nResult &= SaveNumber(pFile, kNumbers[E_HEAL_BELOW], m_Edits[E_HEAL_BELOW]);
    nResult &= m_Groups[G_SUPPORT_ITEMS].Save(pFile, kGroupPlaces[G_SUPPORT_ITEMS].pszKey, 0);
    nResult &= m_Groups[G_BUY_ITEMS].Save(pFile, kGroupPlaces[G_BUY_ITEMS].pszKey, 0);
    for (int i = 0; i < APS_BUY_SLOTS; ++i)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, kBuyCountKey, i);
        // Read from the edit itself, so the count saved is the one on screen.
        nResult &= WriteInt(pFile, szKey, m_BuyCountEdits[i].GetIntNumber());
    }
    nResult &= m_Groups[G_SUPPORT_SKILLS].Save(pFile, kGroupPlaces[G_SUPPORT_SKILLS].pszKey, 0);
    nResult &= m_Groups[G_AURA_SKILLS].Save(pFile, kGroupPlaces[G_AURA_SKILLS].pszKey, 0);
    return nResult;
}

// Sends everything because the caller doesn't pass on which edit changed. A heal threshold of 150
// is set back to 100 inside SendNumber, which can enter this method again; that inner pass finds
// 100 and ends, and the outer one then sends 100 once more.
void KUiFight::ApplyEdits()
{
    for (int i = 0; i < E_COUNT; ++i)
        SendNumber(kNumbers[i], m_Edits[i]);
    for (int i = 0; i < APS_BUY_SLOTS; ++i)
    {
        m_nBuyCounts[i] = m_BuyCountEdits[i].GetIntNumber();
        // The count is the value and the slot the index: 5 potions in slot 2 go out as (5, 2).
        Setting(APS_BUY_COUNT, m_nBuyCounts[i], i);
    }
}

int KUiFight::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_CLICK:
        if (!KAutoPlaySlots::ClickBoxOf(m_Groups, G_COUNT, lParam))
            break;
        return 0;
    case UIMSG_BUTTON_CLICK:
        // A button that is none of the check boxes, such as the page's sync button, goes on to the
        // base class.
        if (!ClickCheck(wParam, kChecks, m_Checks, C_COUNT))
            break;
        return 0;
    // This page opens no menu of its own, so an answer is dropped here and doesn't reach the base
    // class.
    case UIMSG_MENU_SELECT:
        return 0;
    case UIMSG_EDIT_CHANGED:
        ApplyEdits();
        return 0;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}
