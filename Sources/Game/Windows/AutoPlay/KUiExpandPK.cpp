/*
 * Keeps the settings for fighting other players in step between the controls, the file and the
 * core. Initialize adds the controls, LoadScheme places them, and LoadSettings fills both controls
 * and core from the file. After that a click or menu choice arrives in WndProc, is matched by the
 * control's address or the menu's owner value, and goes to the core at once; the file changes only
 * in SaveSettings. The tables are indexed by the class's enums, so a row's position ties a control
 * to its key and setting.
 */
#include "KUiExpandPK.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiObject.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"

namespace
{
const char kDebuffTargetKey[] = "CHECK_DEBUFF_%d";
const char kDebuffTargetSection[] = "CheckDoiTuongDebuff_%d";
const char kSelMagicKey[] = "UiExpandPK_SelMagic_%d";
// Taken when the file has no key for the support P choice; 2 is the third name in the first row of
// kSupportNames.
const int  kSupportPDefault = 2;

// These three tables and kChoiceOwners share the order of CHOICE: one index gives a choice's text,
// edit, button and menu owner.
const char* const kChoiceTexts[KUiExpandPK::CH_COUNT] = {"SupportPTxt", "ChonMTPTxt", "SupportBTxt"};
const char* const kChoiceEdits[KUiExpandPK::CH_COUNT] = {"SupportPEdit", "ChonMTPEdit", "SupportBEdit"};
const char* const kChoicePopups[KUiExpandPK::CH_COUNT] = {"SupportPPopupBtn", "ChonMTPopupBtn", "SupportBPopupBtn"};

// The position of a name is the value saved and sent to the core, so reordering the names would
// change what existing files mean.
constexpr KTcvn3Text<24> kTargetNames[KUiExpandPK::TARGET_CHOICES] = {u8"N/A", u8"gần nhất", u8"click chuột",
                                                                      u8"máu thấp", u8"% máu thấp"};
// The owner value comes back with the menu's answer and is all OnMenuSelect has to tell the three
// menus apart.
const int kChoiceOwners[KUiExpandPK::CH_COUNT] = {KUiExpandPK::MENU_SUPPORT_P, KUiExpandPK::MENU_TARGET,
                                                  KUiExpandPK::MENU_SUPPORT_B};
// The first index is 0 for support P and 1 for support B; the second is the value kept in
// m_nSelMagic.
constexpr KTcvn3Text<24> kSupportNames[2][KUiExpandPK::SUPPORT_CHOICES] = {{u8"N/A", u8"thổ địa phù", u8"đánh Trả"},
                                                                           {u8"N/A", u8"né Boss", u8"ưu Tiên"}};

// In the order of the file's keys.
struct KGroupPlace
{
    const char* pszKey;
    int         x;
    int         y;
};
// One row for each GROUP, in that order: the key pattern of its slots and the place handed to
// Layout.
const KGroupPlace kGroupPlaces[KUiExpandPK::G_COUNT] = {
    {"UU_TIEN_PK_%d", -7, 100},
    {"SWITCH_SKILL_%d", 154, 225},
    {"PK_SKILL_%d", 80, 315},
    {"DEBUFF_SKILL_%d", 15, 170},
};
const int kSlotStep = 46;
// The priorities stand in two threes.
const int kPrioritySteps[APS_SERIES_SLOTS - 1] = {41, 41, 61, 41, 41};
}

// Row i belongs to m_Checks[i], so the rows must follow the order of CHECK; a swapped pair would
// load, save and send each other's setting. Only the series preference is on when its key is
// absent.
const KUiAutoPlayPage::CheckBox KUiExpandPK::kChecks[C_COUNT] = {
    {"AutoSwichSkillCK", "AutoSwitch_MainSkill", 0, APS_SWITCH_AFTER_CAST},
    {"BoQuaMT_DoJump", "BoQuaMT_DoJump", 0, APS_SKIP_JUMPING},
    {"BoQuaMT_DoRun", "BoQuaMT_DoRun", 0, APS_SKIP_RUNNING},
    {"SwichSkillCK", "Switch_MainSkill", 0, APS_ALLOW_SKILL_SWITCH},
    {"DebuffGuide", "DebuffGuide", 0, APS_CAST_DEBUFFS},
    {"PKSkillTxt", "PKSkillGuide", 0, APS_USE_PK_SKILLS},
    {"UuTienHeTxt", "UuTienHeGuide", 1, APS_PREFER_SERIES},
    {"BoQuaHeTxt", "BoQuaHeGuide", 0, APS_IGNORE_SERIES},
    {"AttackOnlyPlayer", "AttackOnlyPlayer", 0, APS_PLAYERS_ONLY},
};

// The groups must stand in the order of GROUP, because layout, loading and saving pair m_Groups[i]
// with kGroupPlaces[i].
KUiExpandPK::KUiExpandPK()
    : m_Groups{{APS_SERIES_SLOTS, UOC_HAND_SKILLS, 8, APS_SERIES, KAutoPlaySlots::RULE_WITHOUT_ANSWER},
               {APS_FIGHT_SKILL_SLOTS, UOC_HAND_SKILLS, 6, APS_FIGHT_SKILL, KAutoPlaySlots::RULE_SLOT_FIRST},
               {APS_PK_SKILL_SLOTS, UOC_HAND_SKILLS, 7, APS_PK_SKILL, KAutoPlaySlots::RULE_SLOT_FIRST},
               {APS_DEBUFF_SKILL_SLOTS, UOC_QUICKBAR, 5, APS_DEBUFF_SKILL, KAutoPlaySlots::RULE_SLOT_FIRST}},
      m_nSelMagic(), m_nTargetPriority(0)
{
}

void KUiExpandPK::Initialize()
{
    for (int& nValue : m_nSelMagic)
        nValue = 0;
    m_nTargetPriority = 0;
    AddSyncButton();
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    for (KWndLabeledButton& check : m_DebuffTargets)
        AddChild(&check);
    for (int i = 0; i < CH_COUNT; ++i)
    {
        AddChild(&m_ChoiceTexts[i]);
        AddChild(&m_ChoiceEdits[i]);
        AddChild(&m_ChoiceButtons[i]);
    }
    for (KAutoPlaySlots& group : m_Groups)
        group.AddTo(this);
}

void KUiExpandPK::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    for (int i = 0; i < APS_DEBUFF_TARGET_SLOTS; ++i)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, kDebuffTargetSection, i);
        m_DebuffTargets[i].Init(pIni, szSection);
    }
    for (int i = 0; i < CH_COUNT; ++i)
    {
        m_ChoiceTexts[i].Init(pIni, kChoiceTexts[i]);
        m_ChoiceEdits[i].Init(pIni, kChoiceEdits[i]);
        m_ChoiceButtons[i].Init(pIni, kChoicePopups[i]);
    }
    // The priorities pass their own steps, whose wider 61 in the middle parts the two threes; the
    // other groups pass null beside the even step of 46.
    for (int i = 0; i < G_COUNT; ++i)
        m_Groups[i].Layout(pIni, "TempObjectSkill", kGroupPlaces[i].x, kGroupPlaces[i].y, kSlotStep,
                           i == G_PRIORITIES ? kPrioritySteps : nullptr);
}

void KUiExpandPK::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    for (int i = 0; i < APS_DEBUFF_TARGET_SLOTS; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, kDebuffTargetKey, i);
        const int bOn = ReadInt(pFile, szKey, 0) > 0 ? 1 : 0;
        m_DebuffTargets[i].CheckButton(bOn);
        // The slot travels as the value and the state as the index, so slot 2 switched on is sent
        // as (2, 1). OnButtonClick uses the same order.
        Setting(APS_DEBUFF_TARGET, i, bOn);
    }
    LoadChecks(pFile, kChecks, m_Checks, C_SWITCH_AFTER_CAST, C_PLAYERS_ONLY);
    // Going through the setter keeps the stored number, the name shown and the core in agreement.
    SetTargetPriority(ReadInt(pFile, "UU_TIEN_MUC_TIEU", 0));
    // Just two of the nine values, 5 and 6, have a control here. The other seven are carried from
    // load to save unchanged, so that saving doesn't wipe them.
    for (int i = 0; i < SEL_MAGIC_VALUES; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, kSelMagicKey, i);
        const int nValue = ReadInt(pFile, szKey, i == SEL_MAGIC_SUPPORT_P ? kSupportPDefault : 0);
        if (i == SEL_MAGIC_SUPPORT_P)
            SetSupportChoice(0, nValue);
        else if (i == SEL_MAGIC_SUPPORT_B)
            SetSupportChoice(1, nValue);
        else
            m_nSelMagic[i] = nValue;
    }
    for (int i = 0; i < G_COUNT; ++i)
        m_Groups[i].Load(pFile, kGroupPlaces[i].pszKey, 0);
}

int KUiExpandPK::SaveSettings(KIniFile* pFile)
{
    // No file counts as success, so that a caller joining results with & isn't turned to failure
    // by it.
    if (!pFile)
        return 1;
    // A 0 from one write makes the whole result 0, yet the writes after it still run, since &=
    // doesn't stop early.
    int nResult = 1;
    for (int i = 0; i < APS_DEBUFF_TARGET_SLOTS; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, kDebuffTargetKey, i);
        nResult &= WriteInt(pFile, szKey, m_DebuffTargets[i].IsButtonChecked());
    }
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_SWITCH_AFTER_CAST, C_PLAYERS_ONLY);
    nResult &= WriteInt(pFile, "UU_TIEN_MUC_TIEU", m_nTargetPriority);
    for (int i = 0; i < SEL_MAGIC_VALUES; ++i)
    {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, kSelMagicKey, i);
        nResult &= WriteInt(pFile, szKey, m_nSelMagic[i]);
    }
    for (int i = 0; i < G_COUNT; ++i)
        nResult &= m_Groups[i].Save(pFile, kGroupPlaces[i].pszKey, 0);
    return nResult;
}

void KUiExpandPK::SetSupportChoice(int nWhich, int nValue)
{
    // Reduced before use because it indexes a row of three names; a 7 from a damaged file would
    // otherwise read past the row.
    const int nShown = nValue == 1 || nValue == 2 ? nValue : 0;
    // SaveSettings writes this number and never reads the edit's text back, so it must change
    // together with the text.
    m_nSelMagic[nWhich == 0 ? SEL_MAGIC_SUPPORT_P : SEL_MAGIC_SUPPORT_B] = nShown;
    m_ChoiceEdits[nWhich == 0 ? CH_SUPPORT_P : CH_SUPPORT_B].SetText(kSupportNames[nWhich == 0 ? 0 : 1][nShown].c_str(), -1);
    Setting(nWhich == 0 ? APS_PLAYER_TARGETS : APS_NAME_COLOUR_RULE, nValue);
}

void KUiExpandPK::SetTargetPriority(int nValue)
{
    // The table holds 0 to 4, so 5 or -1 becomes 0. Unlike a support choice, the core is told the
    // bounded value.
    m_nTargetPriority = nValue >= 0 && nValue < TARGET_CHOICES ? nValue : 0;
    m_ChoiceEdits[CH_TARGET].SetText(kTargetNames[m_nTargetPriority].c_str(), -1);
    Setting(APS_TARGET_CHOICE, m_nTargetPriority);
}

// The item number is used directly as the value, which holds because OpenChoice lists the names in
// table order.
void KUiExpandPK::OnMenuSelect(int nOwner, int nItem)
{
    if (nOwner == MENU_SUPPORT_P)
        SetSupportChoice(0, nItem);
    else if (nOwner == MENU_SUPPORT_B)
        SetSupportChoice(1, nItem);
    else if (nOwner == MENU_TARGET)
        SetTargetPriority(nItem);
}

void KUiExpandPK::OpenChoice(CHOICE eChoice)
{
    // Sized for the longer list: five targets, or three support names that fill only the front.
    // nCount leaves the loop as the number filled.
    const char* apszItems[TARGET_CHOICES];
    int nCount = 0;
    if (eChoice == CH_TARGET)
        for (; nCount < TARGET_CHOICES; ++nCount)
            apszItems[nCount] = kTargetNames[nCount].c_str();
    else
        for (; nCount < SUPPORT_CHOICES; ++nCount)
            apszItems[nCount] = kSupportNames[eChoice == CH_SUPPORT_P ? 0 : 1][nCount].c_str();
    // The menu opens at the edit showing the current name, not at the button that was clicked.
    OpenChoiceMenu(m_ChoiceEdits[eChoice], kChoiceOwners[eChoice], apszItems, nCount);
}

bool KUiExpandPK::OnButtonClick(std::uintptr_t wParam)
{
    // These boxes share one setting and differ by slot, so they have no rows in kChecks and are
    // matched separately.
    for (int i = 0; i < APS_DEBUFF_TARGET_SLOTS; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_DebuffTargets[i]))
        {
            Setting(APS_DEBUFF_TARGET, i, m_DebuffTargets[i].IsButtonChecked());
            return true;
        }
    if (ClickCheck(wParam, kChecks, m_Checks, C_COUNT))
        return true;
    for (int i = 0; i < CH_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ChoiceButtons[i]))
        {
            // Nothing changes yet: the new value arrives later as UIMSG_MENU_SELECT.
            OpenChoice(static_cast<CHOICE>(i));
            return true;
        }
    return false;
}

int KUiExpandPK::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        // An item with this bit set lies outside the name tables, so without the test, closing the
        // target menu without a choice would put the priority back to 0.
        if (!(UiMenuSelectItem(lParam) & kMenuNoItemBit))
            OnMenuSelect(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 0;
    case UIMSG_OBJECT_CLICK:
        // A click on none of the groups' boxes, like an unknown button below, breaks out to the
        // base class instead of being swallowed.
        if (!KAutoPlaySlots::ClickBoxOf(m_Groups, G_COUNT, lParam))
            break;
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (!OnButtonClick(wParam))
            break;
        return 0;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}
