/*
 * Copies figures from the player sheet's integer array into labels and turns clicks on the four
 * add buttons into requests to the core. UpdateData also keeps the number of free points, which
 * enables the buttons and limits each spend. A click travels from WndProc to OnAdd, which spends
 * one point at once or opens a number input whose answer comes back to WndProc as
 * UIMSG_REQUEST_RESULT. Both ways end in Spend, which lowers the local count without waiting for
 * the next sheet.
 */
#include "KUiPageBaseInfo.h"

#include <windows.h>

#include <cstdio>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "KIniFile.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// The order must match the LABEL enum, since LoadLayout pairs entry i with m_Texts[i]: T_RESIST is
// 14, "ResistPhy", and T_RESIST_PLUS is 19, "ResistPhyPlus".
const char* const kTextSections[KUiPageBaseInfo::T_COUNT] = {
    "Exp",        "RemainPoint",  "Strength",       "Dexterity",  "Vitality",     "Energy",
    "Damage",     "Damage2",      "TextDamage",     "TextDamage2", "Attack",      "Defense",
    "MoveSpeed",  "AttackSpeed",  "ResistPhy",      "ResistCold", "ResistLighting", "ResistFire",
    "ResistPoison", "ResistPhyPlus", "ResistColdPlus", "ResistLightingPlus", "ResistFirePlus", "ResistPoisonPlus",
};
// The same index selects the button, its title below and the attribute number sent to the core.
const char* const kAddSections[KUiPageBaseInfo::ATTRIBUTE_COUNT] = {"AddStrength", "AddDexterity", "AddVitality",
                                                                     "AddEnergy"};
constexpr KTcvn3Text<32> kAddTitles[KUiPageBaseInfo::ATTRIBUTE_COUNT] = {
    u8"Tăng: Sức Mạnh", u8"Tăng: Thân Pháp", u8"Tăng: Sinh Khí", u8"Tăng: Nội Công"};
const int kInputLength = 16;

// The sheet's figures: the free points and the four attributes, then the attack and defence.
const int kFreePoints = 2;
const int kAttributes = 3;
const int kAttack = 9;
const int kDefense = 10;
const int kMoveSpeed = 11;
const int kAttackSpeeds = 12;
const int kDamage = 15;
// Each element carries four figures from here: the capped resistance, a second one, its
// addition in hundredths and the maximum.
const int kResistances = 37;
// Element i starts at 37 + 4 * i, so fire, i = 3, owns figures 49 to 52.
const int kResistStep = 4;
const int kCappedResistance = 100;
}

// With 0 points OnAdd ignores clicks until the first sheet arrives.
KUiPageBaseInfo::KUiPageBaseInfo() : m_nRemainPoints(0)
{
    for (KWndText32& text : m_Texts)
        AddChild(&text);
    for (KWndButton& button : m_AddButtons)
        AddChild(&button);
    AddChild(&m_ResistSwitch);
}

KUiPageBaseInfo::~KUiPageBaseInfo()
{
}

void KUiPageBaseInfo::LoadLayout(KIniFile* pIni)
{
    Init(pIni, "PageBaseInfo");
    for (int i = 0; i < T_COUNT; ++i)
        m_Texts[i].Init(pIni, kTextSections[i]);
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
        m_AddButtons[i].Init(pIni, kAddSections[i]);
    m_ResistSwitch.Init(pIni, "ResitTipBtn");
    m_ResistSwitch.CheckButton(1);
}

// Has to run after each change of m_nRemainPoints.
void KUiPageBaseInfo::EnableAddButtons()
{
    for (KWndButton& button : m_AddButtons)
        button.Enable(m_nRemainPoints > 0);
}

void KUiPageBaseInfo::SetExperience(int nExp, int nNeeded)
{
    m_Texts[T_EXP].SetFractionText(nExp, nNeeded, '/');
}

void KUiPageBaseInfo::UpdateData(const KUiPlayerAttribute& sheet)
{
    const int* f = sheet.an;
    m_nRemainPoints = f[kFreePoints];
    EnableAddButtons();
    m_Texts[T_REMAIN_POINT].SetPlainIntText(f[kFreePoints]);
    // Relies on the four attribute labels being consecutive and in the sheet's order.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
        m_Texts[T_STRENGTH + i].SetPlainIntText(f[kAttributes + i]);
    m_Texts[T_DAMAGE].SetGroupedIntText(f[kDamage]);
    m_Texts[T_DEFENSE].SetPlainIntText(f[kDefense]);
    m_Texts[T_MOVE_SPEED].SetPlainIntText(f[kMoveSpeed]);
    m_Texts[T_ATTACK_SPEED].SetPairText(f[kAttackSpeeds], f[kAttackSpeeds + 1], '-', '/');
    // An attack of 0 is shown as a slash instead of a number.
    if (f[kAttack])
        m_Texts[T_ATTACK].SetPlainIntText(f[kAttack]);
    else
        m_Texts[T_ATTACK].SetText("/", -1);
    // From the cap on the core's figures are not resistances to show; the last ones stay.
    if (f[kResistances] < kCappedResistance)
        ShowResistances(f);
}

void KUiPageBaseInfo::ShowResistances(const int* f)
{
    // The checked switch shows an element's first figure, the unchecked one its third; for fire
    // that is index 49 or 51.
    const int nShown = m_ResistSwitch.IsButtonChecked() ? 0 : 2;
    for (int i = 0; i < ELEMENT_COUNT; ++i)
    {
        const int* pElement = f + kResistances + i * kResistStep;
        // The longest int, -2147483648, needs 13 bytes with the percent sign and the terminator.
        char sz[16];
        std::snprintf(sz, sizeof sz, "%d%%", pElement[nShown]);
        m_Texts[T_RESIST + i].SetText(sz, -1);
        if (pElement[3])
            m_Texts[T_RESIST_PLUS + i].SetHundredthsText(pElement[3], '+');
        else
            m_Texts[T_RESIST_PLUS + i].Clear();
    }
}

void KUiPageBaseInfo::OnAdd(int nAttribute)
{
    if (m_nRemainPoints <= 0)
        return;
    // A held key sets the high bit of the key state, which makes the value negative.
    if (g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0)
    {
        Spend(nAttribute, 1);
        return;
    }
    // The attribute number returns as wParam of the answer. The points may have changed by then,
    // so WndProc checks the count again.
    KUiGetString::OpenWindow(KUiGetString::KIND_AT_CURSOR, kAddTitles[nAttribute].c_str(), "", this,
                             static_cast<std::uintptr_t>(nAttribute), m_nRemainPoints, 0, kInputLength);
}

// Callers make sure nCount is from 1 to m_nRemainPoints, so the count cannot fall below 0: 5
// points less 3 leave 2 and the buttons stay enabled.
void KUiPageBaseInfo::Spend(int nAttribute, int nCount)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_ADD_ATTRIBUTE_POINTS, nAttribute, nCount, 0);
    m_nRemainPoints -= nCount;
    EnableAddButtons();
}

int KUiPageBaseInfo::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        // wParam holds the address of the clicked button.
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_AddButtons[i]))
            {
                OnAdd(i);
                return 1;
            }
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ResistSwitch))
            return 1;
    }
    else if (uMsg == UIMSG_REQUEST_RESULT)
    {
        // The input clamps the number to the points left; a cancel or a 0 spends nothing.
        if (wParam < ATTRIBUTE_COUNT && lParam > 0 && lParam <= m_nRemainPoints)
            Spend(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
