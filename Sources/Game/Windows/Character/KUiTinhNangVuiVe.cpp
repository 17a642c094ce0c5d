/*
 * Keeps one hub window and switches it between its four pages. OpenWindow builds the instance on
 * demand, and Initialize pairs each page with its tab before the layout is read and the window
 * joins the manager's normal layer. The active tab is marked only by its label colour, so
 * ColourTabs runs again after an open, a layout load and a click.
 */
#include "KUiTinhNangVuiVe.h"

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiTinhNangVuiVe* KUiTinhNangVuiVe::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiTinhNangVuiVe.ini";
const char* const kTabSections[KUiTinhNangVuiVe::PAGE_COUNT] = {"GoldEquipBtn", "FiveElementsBtn", "ExpireBtn",
                                                                 "SkinBtn"};
const unsigned kActiveTabColour = 0xFFFFD94E;
const unsigned kTabColour = 0xFF808080;
}

KUiTinhNangVuiVe::KUiTinhNangVuiVe()
{
}

KUiTinhNangVuiVe::~KUiTinhNangVuiVe()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiTinhNangVuiVe* KUiTinhNangVuiVe::OpenWindow(int nPage)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiTinhNangVuiVe;
        s_pSelf->Initialize();
    }
    // The page is chosen before the colouring, because ColourTabs reads the active page index.
    s_pSelf->ActivePage(nPage);
    s_pSelf->ColourTabs();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiTinhNangVuiVe::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // Game-space input comes back on whether the hub is hidden or destroyed; with no hub, input is
    // left as it was.
    g_EnableGameSpaceInput(true);
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiTinhNangVuiVe* KUiTinhNangVuiVe::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTinhNangVuiVe::Initialize()
{
    m_Gold.AddChildren();
    m_Elements.AddChildren();
    m_Expire.AddChildren();
    m_Skin.AddChildren();
    AddPage(&m_Gold, &m_Tabs[PAGE_GOLD_EQUIP]);
    AddPage(&m_Elements, &m_Tabs[PAGE_FIVE_ELEMENTS]);
    AddPage(&m_Expire, &m_Tabs[PAGE_EXPIRE]);
    AddPage(&m_Skin, &m_Tabs[PAGE_SKIN]);
    LoadScheme();
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

// The pages read their layouts only after the hub's own.
void KUiTinhNangVuiVe::LoadScheme()
{
    KIniFile ini;
    if (ini.Load(kLayoutFile))
    {
        Init(&ini, "Main");
        for (int i = 0; i < PAGE_COUNT; ++i)
            m_Tabs[i].Init(&ini, kTabSections[i]);
        m_Gold.LoadScheme(nullptr);
        m_Elements.LoadScheme(nullptr);
        m_Expire.LoadScheme();
        // The tick box starts from the value the core holds; without a core it stays as LoadScheme
        // left it.
        if (g_pCoreShell)
            m_Expire.GetDontShowAgain().CheckButton(g_pCoreShell->OperationRequest(COP_GET_UI_VALUE_2, 0, 0, 0) != 0);
        m_Skin.LoadScheme();
    }
    ColourTabs();
}

void KUiTinhNangVuiVe::ColourTabs()
{
    for (int i = 0; i < PAGE_COUNT; ++i)
        m_Tabs[i].SetLabelColor(i == GetActivePageIndex() ? kActiveTabColour : kTabColour);
}

int KUiTinhNangVuiVe::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int nResult = KWndPageSet::WndProc(uMsg, wParam, lParam);
    // The base class has handled the click by now, so the colours follow the page index it leaves.
    if (uMsg == UIMSG_BUTTON_CLICK)
        ColourTabs();
    return nResult;
}

void KUiTinhNangVuiVe::Tick()
{
    KWndPageSet::Tick();
    if (KWndWindow* pPage = GetActivePage())
        pPage->Tick();
}
