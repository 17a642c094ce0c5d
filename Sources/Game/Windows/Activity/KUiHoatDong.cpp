/*
 * Runs the attendance page as a thin layer between the hub, the attendance tab and the server.
 * Refresh marks the tab as not loaded and requests its data; the answer comes in through
 * UpdateData, goes to the tab and may end the reload kept in s_Poll. Initialize must come before
 * LoadScheme, which does nothing while s_pSelf is null.
 */
#include "KUiHoatDong.h"

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiMocNap.h"
#include "SchemeLayout.h"
#include "iCoreShell.h"

KUiHoatDong* KUiHoatDong::s_pSelf = nullptr;
KPageRefreshPoll KUiHoatDong::s_Poll;

namespace
{
const char kLayoutFile[] = "UiDiemDanh.ini";

// Does not test g_pCoreShell; both callers do so first.
void RequestData()
{
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 1, 10, 0);
}
}

KUiHoatDong::~KUiHoatDong()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiHoatDong* KUiHoatDong::OpenWindow(bool bShow)
{
    if (bShow)
        KUiMocNap::OpenWindow(KUiMocNap::TAB_DIEM_DANH);
    return s_pSelf;
}

void KUiHoatDong::CloseWindow(bool bDestroy)
{
    if (s_pSelf && KUiMocNap::GetIfVisibleOn(KUiMocNap::TAB_DIEM_DANH))
        KUiMocNap::CloseWindow(bDestroy);
}

KUiHoatDong* KUiHoatDong::GetIfVisible()
{
    return KUiMocNap::GetIfVisibleOn(KUiMocNap::TAB_DIEM_DANH) ? s_pSelf : nullptr;
}

void KUiHoatDong::Initialize()
{
    s_pSelf = this;
    AddChild(&m_Tab);
    m_Tab.Initialize();
}

void KUiHoatDong::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!s_pSelf || !g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    Init(&ini, "Page");
    m_Tab.LoadScheme(ini);
}

void KUiHoatDong::Refresh()
{
    m_Tab.SetLoaded(false);
    if (!g_pCoreShell)
        return;
    g_pCoreShell->OperationRequest(COP_COMMAND_22, 0, 0, 0);
    RequestData();
}

void KUiHoatDong::Tick()
{
    m_Tab.Tick();
}

void KUiHoatDong::UpdateData(const char* pszText)
{
    // The poll hears of the data only when the tab accepted the text, so a rejected one cannot end
    // the reload with an old number of days.
    if (s_pSelf && s_pSelf->m_Tab.UpdateData(pszText))
        s_Poll.OnData(s_pSelf->m_Tab.GetState(KUiTab_DiemDanh::STATE_VIP_DAYS));
}

void KUiHoatDong::RequestRefresh(int nValue)
{
    s_Poll.Request(nValue);
}

// The page is reachable on any tab of the visible hub: the attendance data feed its tab's dot.
void KUiHoatDong::PollRefresh(unsigned nNow)
{
    // TakeDue stands last because it counts the request: while the hub is closed, none of the
    // three is used up.
    if (g_pCoreShell && s_pSelf && KUiMocNap::GetIfVisible() && s_Poll.TakeDue(nNow))
        RequestData();
}

void KUiHoatDong::CancelRefresh()
{
    s_Poll.Cancel();
}
