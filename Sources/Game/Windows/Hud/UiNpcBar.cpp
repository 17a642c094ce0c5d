/*
 * Drives the target bar from one record that the core fills on each poll. OpenWindow makes the
 * single instance and Initialize reads its layout and adds it, hidden, to the top windows. From
 * then on Tick fetches the record, hides the bar when it names no NPC, updates the kept target and
 * hands the record to ShowTarget. ShowTarget compares level, faction, series and colour with the
 * values last shown to skip repeated work, while name, life and mana are set on each call.
 */
#include "UiNpcBar.h"

#include <cstdint>
#include <cstdio>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "UiClock.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

UiNpcBar* UiNpcBar::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiNpcBar-HRZN.ini";
// Also sets the linger time: LINGER_POLLS of 10 at this interval keep a lost target for about five
// seconds.
const unsigned int kPollMs = 500;

unsigned int KindColor(int nKind)
{
    switch (nKind)
    {
    case 0: return 0xFFFFFFFF;
    case 1: return 0xFF00A2FF;
    case 2: return 0xFFFFD94E;
    case 3: return 0xFFEB8500;
    default: return 0xFF000000;
    }
}

// Above 100000 the maximum is cut to hundreds first, so the share is rounded down twice.
int LifePercent(int nLife, int nLifeMax)
{
    // A maximum of zero would otherwise be a divisor.
    if (nLifeMax < 1)
        return 0;
    // Widened before the multiplication, since a life above 21,474,836 times 100 overflows an int.
    // For 45000 of 120050 the divisor is 1200 and the result 37.
    const long long nPercent = nLifeMax <= 100000 ? static_cast<long long>(nLife) * 100 / nLifeMax
                                                  : static_cast<long long>(nLife) / (nLifeMax / 100);
    // Life below zero counts as 0 and life above the maximum as 100, so the bar is never given a
    // share outside its range.
    return nPercent < 0 ? 0 : nPercent > 100 ? 100 : static_cast<int>(nPercent);
}
}

UiNpcBar::UiNpcBar()
{
    AddChild(&m_Level);
    AddChild(&m_RoleName);
    AddChild(&m_Hp);
    AddChild(&m_Series);
    AddChild(&m_Faction);
    AddChild(&m_Life);
    AddChild(&m_Mana);
}

UiNpcBar::~UiNpcBar()
{
    // Without this the next OpenWindow would use a deleted bar instead of making a new one.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

UiNpcBar* UiNpcBar::OpenWindow(int nShow)
{
    if (!s_pSelf)
    {
        s_pSelf = new UiNpcBar;
        s_pSelf->Initialize();
    }
    // A new bar leaves Initialize hidden, so the same visibility test serves both a new and an
    // existing one.
    if (nShow <= 0)
        s_pSelf->Hide();
    else if (!s_pSelf->IsVisible())
        s_pSelf->Show();
    return s_pSelf;
}

void UiNpcBar::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

UiNpcBar* UiNpcBar::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void UiNpcBar::Initialize()
{
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        m_Level.Init(&ini, "Level");
        m_RoleName.Init(&ini, "RoleName");
        m_Hp.Init(&ini, "HP");
        m_Series.Init(&ini, "Series");
        m_Faction.Init(&ini, "Faction");
        m_Life.Init(&ini, "Life");
        m_Mana.Init(&ini, "Mana");
    }
    // Runs even when the layout could not be loaded, and before the bar joins the top windows, so
    // it stays unseen until OpenWindow shows it. The class name makes the call skip overrides.
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_TOPMOST);
}

// Clicks on the bar belong to the world under it.
int UiNpcBar::PtInWindow(int, int)
{
    return 0;
}

void UiNpcBar::Tick()
{
    if (!g_pCoreShell || !g_CheckInterval(kPollMs, &m_uLastPoll))
        return;
    m_uLastPoll = g_GetUiTickCount();
    // Room beyond the record, zeroed, as the core may grow it.
    union
    {
        KUiTargetInfo info;
        unsigned char bytes[128];
    } target = {};
    g_pCoreShell->GetGameData(GDC_TARGET_INFO, &target.info, m_nTarget, 0);
    if (target.info.nNpcIndex == 0)
    {
        Hide();
        return;
    }
    // Counts down before the focus is looked at, so a poll with a focus restarts at 10. Without
    // one, the tenth poll clears m_nTarget but still shows the record already fetched; the
    // eleventh asks with 0.
    if (m_nLinger > 0 && --m_nLinger == 0)
        m_nTarget = 0;
    if (target.info.nFocusIndex != 0)
    {
        m_nTarget = target.info.nFocusIndex;
        m_nLinger = LINGER_POLLS;
    }
    ShowTarget(target.info);
}

void UiNpcBar::ShowTarget(const KUiTargetInfo& info)
{
    char sz[64];
    int nPercent = 100;
    // A leading '-' marks a target without life figures: "-abc" puts " abc " where the life text
    // goes, the second name in the name field, and leaves the life bar full.
    if (info.szName[0] == '-')
    {
        m_RoleName.SetText(info.szSecondName, -1);
        std::snprintf(sz, sizeof sz, " %.30s ", info.szName + 1);
        m_Hp.SetText(sz, -1);
    }
    else
    {
        m_RoleName.SetText(info.szName, -1);
        if (info.nLevel != m_nLevelShown)
        {
            m_nLevelShown = info.nLevel;
            m_Level.SetPlainIntText(info.nLevel);
        }
        nPercent = LifePercent(info.nLife, info.nLifeMax);
        char szLife[24];
        g_FormatGroupedDigits(info.nLife, szLife, sizeof szLife);
        std::snprintf(sz, sizeof sz, "%d%% / %s", nPercent, szLife);
        m_Hp.SetText(sz, -1);
    }
    // Uses the percentage from the text, so bar and figure agree; mana goes in as raw current and
    // maximum.
    m_Life.SetPart(nPercent, 100);
    m_Mana.SetPart(info.nMana, info.nManaMax);

    // An id of 0 or more loads a picture when it changes. Storing -1 on hiding makes the same
    // faction count as a change later, which shows the picture again. Other negative ids leave it
    // as it is.
    if (info.nFactionId >= 0 && info.nFactionId != m_nFactionShown)
    {
        m_nFactionShown = info.nFactionId;
        std::snprintf(sz, sizeof sz, "\\spr\\Ui3\\UiTeamManageBar\\%d.spr", info.nFactionId);
        m_Faction.SetImage(IMAGE_TYPE_SPRITE, sz, true);
        m_Faction.Show();
    }
    else if (info.nFactionId == -1)
    {
        m_nFactionShown = -1;
        m_Faction.Hide();
    }
    // Values outside 0 to 4 keep the icon already shown.
    if (info.nSeries >= 0 && info.nSeries <= 4 && info.nSeries != m_nSeriesShown)
    {
        m_nSeriesShown = info.nSeries;
        std::snprintf(sz, sizeof sz, "\\Spr\\Ui3\\Npc\\series%d.spr", info.nSeries);
        m_Series.SetImage(IMAGE_TYPE_SPRITE, sz, true);
    }
    if (info.btKind != m_nColorKind)
    {
        m_nColorKind = info.btKind;
        const unsigned int uColor = KindColor(m_nColorKind);
        m_RoleName.SetTextColor(uColor);
        m_Hp.SetTextColor(uColor);
        m_Level.SetTextColor(uColor);
    }
}
