/*
 * Holds the single hub window and ties its pages, tabs and dots together by one tab index.
 * OpenWindow builds the window on first use, makes it modal, selects a tab and asks the other
 * sources for their data. SelectTab switches the visible page and its tab's look together, then
 * asks that tab's source. Tick recomputes the dots on each call, so they follow the pages' state
 * without being told of a change. Escape and the close button only hide the window, and the next
 * OpenWindow shows the same object again.
 */
#include "KUiMocNap.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiMocNap* KUiMocNap::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiMocNap.ini";
const int kDotInset = 12;

// In the order of the TAB_ values, since LoadScheme picks a label by tab index.
const KTcvn3Text<16> kTabLabels[KUiMocNap::TAB_COUNT] = {u8"Điểm Danh", u8"Hoạt Động", u8"Xếp Hạng", u8"Tiêu Hao",
                                                          u8"Dã Tẩu"};

struct KSmallScreenPlace
{
    const char* pszSection;
    int nLeft;
    int nTop;
};
// Positions that replace those of the named layout sections on an 800x600 screen.
const KSmallScreenPlace kSmallScreenPlaces[] = {{"Main", 132, -10}, {"ThoiGian", 210, 570}, {"RewardHint", 24, 575}};
}

// The order must match the TAB_ values: SelectTab, Tick and LoadScheme all index this array with
// them. The pages are members of the hub, so the pointers live as long as it does.
KUiMocNap::KUiMocNap()
    : m_apPages{&m_HoatDong, &m_MocHoatDong, &m_BXHTongHop, &m_SpendingPage, &m_ChainPage}
{
}

KUiMocNap::~KUiMocNap()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiMocNap* KUiMocNap::OpenWindow(int nPage)
{
    if (!s_pSelf)
    {
        KUiMocNap* pHub = new (std::nothrow) KUiMocNap;
        if (!pHub)
            return nullptr;
        // Set before Initialize, so a failure there has to clear it again before the delete.
        s_pSelf = pHub;
        if (!pHub->Initialize())
        {
            s_pSelf = nullptr;
            delete pHub;
            return nullptr;
        }
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    // Paired with g_RemoveModalWindow in Dismiss; hiding the hub without that call would leave it
    // registered as modal.
    g_PushModalWindow(s_pSelf);
    s_pSelf->Show();
    s_pSelf->SelectTab(nPage);
    // Every source but the one the tab just asked, once: each tab's dot needs its data.
    for (int nTab : {TAB_TIEU_HAO, TAB_HOAT_DONG, TAB_XEP_HANG, TAB_DIEM_DANH})
        if (nTab != nPage)
            s_pSelf->RefreshSource(nTab);
    s_pSelf->UpdateTabDots();
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, true);
    return s_pSelf;
}

void KUiMocNap::CloseWindow(bool bDestroy)
{
    g_CloseModalInstance(s_pSelf, bDestroy);
}

KUiMocNap* KUiMocNap::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

KUiMocNap* KUiMocNap::GetIfVisibleOn(int nTab)
{
    KUiMocNap* pHub = GetIfVisible();
    return pHub && pHub->GetActivePageIndex() == nTab ? pHub : nullptr;
}

bool KUiMocNap::Initialize()
{
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (!AddPage(m_apPages[i], &m_Tabs[i]))
            return false;
        // The dot is a child of its tab, so LoadScheme places it relative to the tab's corner and
        // it moves with the tab.
        m_Tabs[i].AddChild(&m_Dots[i]);
    }
    m_BXHTongHop.Initialize();
    m_MocHoatDong.Initialize();
    m_HoatDong.Initialize();
    AddChild(&m_SubTitle);
    AddChild(&m_Close);
    char szScheme[256] = "";
    g_UiSession.GetSchemePath(szScheme, sizeof szScheme);
    LoadScheme(szScheme);
    g_AddTopWindow(this, WL_NORMAL);
    return true;
}

void KUiMocNap::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    // The sections are changed in the loaded layout before any Init reads them; done later, the
    // windows would already have taken their normal places.
    if (g_IsScreen800x600())
        for (const KSmallScreenPlace& place : kSmallScreenPlaces)
            ini.ChangeWindowsPos(place.nLeft, place.nTop, place.pszSection);
    Init(&ini, "Main");
    m_HoatDong.LoadScheme(pszScheme);
    m_SubTitle.Init(&ini, "SubTitle");
    m_Close.Init(&ini, "Close");
    int nTabStep = 20;
    int nTabTop = 40;
    int nStartX = 0;
    ini.GetInteger2("Setting", "RewardTabPadding", &nTabStep, &nTabTop);
    ini.GetInteger("Setting", "START_X", 0, &nStartX);
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (i == TAB_TIEU_HAO || i == TAB_DA_TAU)
            m_apPages[i]->Init(&ini, "RewardPage");
        m_Tabs[i].Init(&ini, "RewardTab");
        // Tabs stand in one row at a fixed step: with a step of 20 and a start of 0, tab 2 gets x
        // = 2 * 20 + 0 = 40.
        m_Tabs[i].SetPosition(i * nTabStep + nStartX, nTabTop);
        int nWidth = 0, nHeight = 0;
        m_Tabs[i].GetSize(&nWidth, &nHeight);
        m_Dots[i].Init(&ini, "RewardTabDot");
        // Puts the dot near the tab's right edge: a tab 60 wide gives x = 48. One narrower than
        // the inset, say 8, gives 0 and not -4.
        m_Dots[i].SetPosition(std::max(nWidth - kDotInset, 0), 0);
        m_Dots[i].Hide();
        m_Tabs[i].SetLabel(kTabLabels[i].c_str());
    }
}

void KUiMocNap::SelectTab(int nTab)
{
    // The cast turns a negative index into a huge unsigned one, so a single test catches both ends
    // before the value indexes the arrays below.
    if (static_cast<unsigned>(nTab) > TAB_DA_TAU)
        nTab = TAB_TIEU_HAO;
    ActivePage(nTab);
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (i == nTab)
            m_apPages[i]->Show();
        else
            m_apPages[i]->Hide();
        m_Tabs[i].CheckButton(i == nTab);
        m_Tabs[i].SetLabelColor(i == nTab ? kCurrentTabColour : kTabColour);
    }
    RefreshSource(nTab);
}

// The spending milestones are the hub's own; every other tab's page asks for its data itself.
void KUiMocNap::RefreshSource(int nTab)
{
    switch (nTab)
    {
    case TAB_TIEU_HAO: Refresh(); break;
    case TAB_XEP_HANG: m_BXHTongHop.Refresh(); break;
    case TAB_HOAT_DONG: m_MocHoatDong.Refresh(); break;
    case TAB_DIEM_DANH: m_HoatDong.Refresh(); break;
    default: break;
    }
}

void KUiMocNap::Refresh()
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, 2, 0, 0);
}

void KUiMocNap::UpdateTabDots()
{
    // Only the first two tabs have a condition; the remaining elements are initialized to false,
    // so their dots stay hidden.
    const bool abShown[TAB_COUNT] = {m_HoatDong.GetTab().IsCheckInPending(), m_MocHoatDong.HasClaimable()};
    for (int i = 0; i < TAB_COUNT; ++i)
    {
        if (abShown[i])
            m_Dots[i].Show();
        else
            m_Dots[i].Hide();
    }
}

void KUiMocNap::Tick()
{
    UpdateTabDots();
    const int nTab = GetActivePageIndex();
    // Only the first three pages are ticked from here, and just the current one, so a page behind
    // another tab does not advance.
    if (nTab >= TAB_DIEM_DANH && nTab <= TAB_XEP_HANG)
        m_apPages[nTab]->Tick();
}

void KUiMocNap::Dismiss()
{
    g_RemoveModalWindow(this);
    Hide();
}

int KUiMocNap::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == WM_KEYDOWN)
    {
        // Other keys end here with 0 and do not reach the base class.
        if (wParam != VK_ESCAPE)
            return 0;
        Dismiss();
        return 1;
    }
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndPageSet::WndProc(uMsg, wParam, lParam);
    for (int i = 0; i < TAB_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Tabs[i]))
        {
            // A click on the current tab only sets its checked state again; going through
            // SelectTab would send another request for data already on show.
            if (i == GetActivePageIndex())
                m_Tabs[i].CheckButton(true);
            else
                SelectTab(i);
            return 1;
        }
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
    {
        Dismiss();
        return 1;
    }
    return 0;
}
