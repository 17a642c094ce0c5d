/*
 * Shows a grid of boxes whose contents depend on the chosen page, and passes the player's choice
 * to the core as a travel request. The instance is made on first use, with the boxes' parts
 * attached before the layout places them. Opening turns the game world's input off and CloseWindow
 * turns it on again, so each way of closing the guide has to go through CloseWindow.
 */
#include "KUiSelMap.h"

#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiSelMap* s_pSelf = nullptr;

const int kBoxesPerRow = 3;
}

KUiSelMap::KUiSelMap()
{
}

KUiSelMap::~KUiSelMap()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiSelMap* KUiSelMap::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiSelMap;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    g_EnableGameSpaceInput(false);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiSelMap::CloseWindow(bool bDestroy)
{
    if (s_pSelf)
    {
        if (bDestroy)
        {
            s_pSelf->Destroy();
            // Cleared at once, so that the next OpenWindow builds a new guide instead of showing
            // the one being destroyed.
            s_pSelf = nullptr;
        }
        else
            s_pSelf->Hide();
    }
    // Done even without an instance, so a repeated close still leaves the world's input on.
    g_EnableGameSpaceInput(true);
}

KUiSelMap* KUiSelMap::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiSelMap::Travel(int nTarget)
{
    if (!g_pCoreShell)
        return;
    // Hidden, not destroyed: the call can come from a box inside the guide, whose handler goes on
    // to its base class after this returns.
    CloseWindow(false);
    g_pCoreShell->OperationRequest(COP_COMMAND_19, 0, nTarget, 0);
}

void KUiSelMap::Initialize()
{
    for (KWndMapItem& box : m_Boxes)
    {
        box.AddParts();
        AddChild(&box);
    }
    AddChild(&m_CloseBtn);
    AddChild(&m_ReturnBtn);
    AddChild(&m_Title);
    AddChild(&m_HoatDongBtn);
    AddChild(&m_LuyenCongBtn);
    g_AddTopWindow(this, WL_NORMAL);
    LoadLayout();
}

void KUiSelMap::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, "UiSelMap.ini", "Main", 220, 50))
        return;
    Init(&ini, "Main");
    m_HoatDongBtn.Init(&ini, "HoatDongBtn");
    m_LuyenCongBtn.Init(&ini, "LuyenCongBtn");
    int nStartX = 0, nStartY = 0, nDiffX = 0, nDiffY = 0, nWidth = 0, nHeight = 0;
    ini.GetInteger2("MapBox", "Start", &nStartX, &nStartY);
    ini.GetInteger2("MapBox", "Diff", &nDiffX, &nDiffY);
    ini.GetInteger("MapBox", "Width", 0, &nWidth);
    ini.GetInteger("MapBox", "Height", 0, &nHeight);
    for (int j = 0; j < SELMAP_BOX_COUNT; ++j)
    {
        m_Boxes[j].InitParts(&ini);
        // The remainder gives the column and the quotient the row. Box 7 is in column 1, row 2:
        // one step right of the start and two steps down, a step being the box's size plus the
        // gap. Fifteen boxes fill five rows of three.
        m_Boxes[j].SetPosition(nStartX + j % kBoxesPerRow * (nWidth + nDiffX),
                               nStartY + j / kBoxesPerRow * (nHeight + nDiffY));
    }
    m_CloseBtn.Init(&ini, "CloseBtn");
    m_ReturnBtn.Init(&ini, "QuayLaiDiaDiemCuBtn");
    m_Title.Init(&ini, "FakeLabelTitle");
    SetPage(0);
}

void KUiSelMap::SetPage(int nPage)
{
    for (int i = 0; i < SELMAP_BOX_COUNT; ++i)
        m_Boxes[i].SetType(SELMAP_BOX_COUNT * nPage + i);
}

int KUiSelMap::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    const KWndWindow* pFrom = reinterpret_cast<const KWndWindow*>(wParam);
    if (pFrom == &m_CloseBtn)
        CloseWindow(true);
    else if (pFrom == &m_HoatDongBtn)
        SetPage(0);
    else if (pFrom == &m_LuyenCongBtn)
        SetPage(1);
    else if (pFrom == &m_ReturnBtn)
        Travel(SELMAP_RETURN_TARGET);
    else
        return 0;
    return 1;
}
