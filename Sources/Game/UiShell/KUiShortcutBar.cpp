/*
 * Fills one HUD control according to the kind it was built with. Refresh branches on that kind,
 * fetches a fresh record from the core or the experience hook, and hands it to ShowVital,
 * ShowExperience or the text setters, so the class itself caches no value. The shared
 * g_bShowValueText flags decide whether a bar carries its numbers. A click on a bar runs the
 * toggle script and refreshes at once.
 */
#include "KUiShortcutBar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Tcvn3Text.h"
#include "UiScript.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"
#include "iCoreShell.h"

namespace
{
const char kToggleNumbers[] = "Switch([[showplayernumber]])";
constexpr KTcvn3Text kExpTip(u8"Kinh nghiệm %d/%d");
}

KUiShortcutBar::~KUiShortcutBar() = default;

// nNext - nCurrent is what is still missing, and the rest of nSpan is what has been gained. With
// nNext 1000, nSpan 400 and nCurrent 700, 300 are missing and 100 of 400 gained: 25 percent. The
// result is not clamped.
double KUiShortcutBar::ExperiencePercent(int nNext, int nSpan, int nCurrent)
{
    if (nSpan == 0)
        return 100.0;
    return (static_cast<double>(nSpan) - nNext + nCurrent) * 100.0 / nSpan;
}

void KUiShortcutBar::ShowVital(int nValue, int nMax, bool bShowText)
{
    if (nValue < 1)
        nValue = 0;
    SetPart(nValue, nMax);
    if (bShowText)
        SetFractionText(nValue, nMax, '/');
    else
        SetText("", 0);
}

void KUiShortcutBar::ShowExperience()
{
    int nNext = 0, nSpan = 0, nCurrent = 0;
    // A missing or failing hook leaves the bar and its text as they were.
    if (!g_UiScriptHooks.pfnGetExperience || !g_UiScriptHooks.pfnGetExperience(&nNext, &nSpan, &nCurrent))
        return;
    const double dPercent = ExperiencePercent(nNext, nSpan, nCurrent);
    int nBar = static_cast<int>(dPercent);
    // Only the bar is held to 0..100; the text below is made from the unclamped percentage.
    nBar = nBar < 0 ? 0 : nBar > 100 ? 100 : nBar;
    SetPart(nBar, 100);
    if (!g_bShowValueText[UVT_EXP])
    {
        SetText("", 0);
        return;
    }
    char szText[32];
    // Cut to two decimals before formatting, because the format would round: 99.999 must read
    // 99.99%, not 100.00% before the level is complete.
    const int nLength = std::snprintf(szText, sizeof szText, "%6.2f%%", std::trunc(dPercent * 100.0) / 100.0);
    SetText(szText, nLength);
}

void KUiShortcutBar::Refresh()
{
    if (!g_pCoreShell)
        return;
    switch (m_eKind)
    {
    case SBK_LIFE:
    case SBK_MANA:
    case SBK_STAMINA:
    {
        KUiPlayerRuntimeInfo info = {};
        g_pCoreShell->GetGameData(GDC_PLAYER_RUNTIME, &info, 0, 0);
        if (m_eKind == SBK_LIFE)
            ShowVital(info.nLife, info.nLifeMax, g_bShowValueText[UVT_LIFE]);
        else if (m_eKind == SBK_MANA)
            ShowVital(info.nMana, info.nManaMax, g_bShowValueText[UVT_MANA]);
        else
            ShowVital(info.nStamina, info.nStaminaMax, g_bShowValueText[UVT_STAMINA]);
        break;
    }
    case SBK_EXP: ShowExperience(); break;
    case SBK_LEVEL:
    {
        int values[2] = {};
        g_pCoreShell->GetGameData(GDC_MONEY_AND_LEVEL, values, 0, 0);
        char szLevel[16];
        SetText(szLevel, std::snprintf(szLevel, sizeof szLevel, "%d", values[1]));
        break;
    }
    case SBK_FACTION_RANK:
    case SBK_WORLD_RANK:
    {
        KUiNpcBaseInfo info = {};
        g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, 0, 0);
        SetRankText(m_eKind == SBK_WORLD_RANK ? info.nWorldRank : info.nFactionRank);
        break;
    }
    }
}

void KUiShortcutBar::OnButtonClick()
{
    if (m_eKind == SBK_LEVEL)
        return;
    if (m_eKind == SBK_FACTION_RANK || m_eKind == SBK_WORLD_RANK)
    {
        if (!UiIsWindowVisible(UIW_STRENGTH_RANK))
            UiOpenWindow(UIW_STRENGTH_RANK, true);
        return;
    }
    g_ExecuteUiScript(kToggleNumbers);
    Refresh();
}

int KUiShortcutBar::GetToolTipText(char* pBuffer, int nSize)
{
    if (m_eKind != SBK_EXP)
        return KWndImageTextButton::GetToolTipText(pBuffer, nSize);
    int nNext = 0, nSpan = 0, nCurrent = 0;
    if (!pBuffer || nSize <= 0 || !g_UiScriptHooks.pfnGetExperience ||
        !g_UiScriptHooks.pfnGetExperience(&nNext, &nSpan, &nCurrent))
        return 0;
    char szTip[64];
    const int nLength = std::snprintf(szTip, sizeof szTip, kExpTip.c_str(), nCurrent, nNext);
    // A text of exactly nSize characters still fits, since it is copied without a terminator; the
    // returned length alone marks its end.
    if (nLength <= 0 || nLength > nSize)
        return 0;
    std::memcpy(pBuffer, szTip, nLength);
    return nLength;
}
