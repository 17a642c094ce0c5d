/*
 * Lists the items that expire within a chosen number of days, one page of boxes at a time. Refresh
 * reads the list from the core, recounts the pages and fills the boxes for m_nPage. Edits reach it
 * with a delay: WndProc starts a countdown on an edit change, and Tick calls Refresh when it runs
 * out. TurnPage changes the page and writes its number into the edit, relying on that same path to
 * show the items. The page lives inside the hub window, so opening, closing and finding it go
 * through the hub.
 */
#include "KUiItemExpire.h"

#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiTinhNangVuiVe.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiItemExpire.ini";
const int kColumns = 5;
const int kDefaultDays = 3;
// Boxes keep this much room between them beyond the layout's padding.
const int kBoxGap = 3;
// Ticks an edit rests before the list follows it.
const int kRefreshDelay = 9;
}

KUiItemExpire::KUiItemExpire() : m_nPage(0), m_nPageCount(0), m_nCountdown(0), m_bRefreshing(false)
{
}

KUiItemExpire::~KUiItemExpire()
{
}

void KUiItemExpire::OpenWindow()
{
    if (KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_EXPIRE))
        pHub->GetExpirePage().Refresh();
}

void KUiItemExpire::CloseWindow(bool bDestroy)
{
    KUiTinhNangVuiVe::CloseWindow(bDestroy);
}

KUiItemExpire* KUiItemExpire::GetIfVisible()
{
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::GetIfVisible();
    // The hub can be showing another of its pages, so its own visibility is not enough.
    return pHub && pHub->GetExpirePage().IsVisible() ? &pHub->GetExpirePage() : nullptr;
}

void KUiItemExpire::AddChildren()
{
    m_nPage = m_nPageCount = 0;
    for (KWndObjectBox& box : m_Boxes)
    {
        AddChild(&box);
        box.SetObjectGenre(UOG_ITEM);
    }
    AddChild(&m_DontShowAgain);
    AddChild(&m_Right);
    AddChild(&m_Left);
    AddChild(&m_PageEdit);
    AddChild(&m_TimeText);
    AddChild(&m_TimeEdit);
}

void KUiItemExpire::LoadScheme()
{
    KIniFile ini;
    if (!ini.Load(kLayoutFile))
        return;
    Init(&ini, "Main");
    m_DontShowAgain.Init(&ini, "KhongHienThiLai");
    m_Right.Init(&ini, "RightBtn");
    m_Left.Init(&ini, "LeftBtn");
    m_PageEdit.Init(&ini, "PageEdit");
    m_TimeText.Init(&ini, "TimeText");
    m_TimeEdit.Init(&ini, "TimeEdit");
    // Set before the closing Refresh, which takes the number of days from this edit.
    m_TimeEdit.SetIntText(kDefaultDays);
    int anStart[2] = {}, anPadding[2] = {};
    ini.GetInteger2("Setting", "Start", &anStart[0], &anStart[1]);
    ini.GetInteger2("Setting", "Padding", &anPadding[0], &anPadding[1]);
    int x0 = 0, y0 = 0;
    for (int i = 0; i < EXPIRE_PAGE_BOXES; ++i)
    {
        m_Boxes[i].Init(&ini, "ItemObjectBox");
        // Box 0's layout position is the origin and has to be read before SetPosition moves that
        // box. With a padding of 40 by 40, box 7 is column 2 of row 1 and lies 86 right and 43
        // down from the first.
        if (i == 0)
            m_Boxes[0].GetPosition(&x0, &y0);
        const int nRow = i / kColumns, nColumn = i % kColumns;
        m_Boxes[i].SetPosition(x0 + anStart[0] + nColumn * (anPadding[0] + kBoxGap),
                               y0 + anStart[1] + nRow * (anPadding[1] + kBoxGap));
    }
    Refresh();
}

// The list is read whole, so that every page of it can be turned to.
void KUiItemExpire::Refresh()
{
    if (!g_pCoreShell)
        return;
    // While this is set, WndProc swallows edit changes without starting another countdown.
    m_bRefreshing = true;
    // Drops a refresh that is still pending, as this one covers it.
    m_nCountdown = 0;
    int nDays = m_TimeEdit.GetIntNumber();
    if (nDays < 1)
        nDays = kDefaultDays;
    // Asked twice: with a null buffer for the number of entries, then with a buffer of that size.
    const int nCount = g_pCoreShell->GetGameData(GDC_EXPIRING_ITEMS, nullptr, nDays, 0);
    std::vector<KUiObjectEntry> entries(static_cast<size_t>(nCount > 0 ? nCount : 0));
    const int nFilled =
        entries.empty() ? 0 : g_pCoreShell->GetGameData(GDC_EXPIRING_ITEMS, entries.data(), nDays, nCount);
    // The second answer is held within the first, so the boxes are never filled from beyond the
    // vector.
    const int nShown = nFilled < 0 ? 0 : nFilled > nCount ? nCount : nFilled;
    // Rounds up: 41 items give (41 + 19) / 20 = 3 pages, and an empty list gives 0.
    m_nPageCount = (nShown + EXPIRE_PAGE_BOXES - 1) / EXPIRE_PAGE_BOXES;
    // A shorter list can leave the page past the end; it then falls back to the last page, or to 0
    // when there is none.
    if (m_nPage >= m_nPageCount)
        m_nPage = m_nPageCount > 0 ? m_nPageCount - 1 : 0;
    for (int i = 0; i < EXPIRE_PAGE_BOXES; ++i)
    {
        const int nAt = m_nPage * EXPIRE_PAGE_BOXES + i;
        m_Boxes[i].Clear();
        if (nAt < nShown)
        {
            const KUiObjectEntry& entry = entries[static_cast<size_t>(nAt)];
            m_Boxes[i].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
        }
    }
    m_bRefreshing = false;
}

void KUiItemExpire::TurnPage(int nDelta)
{
    // Wraps at both ends. With 3 pages, index 2 plus 1 becomes 0, and 0 minus 1 becomes 2; with no
    // pages it stays 0. The edit shows the index plus one.
    m_nPage += nDelta;
    if (m_nPage > m_nPageCount - 1)
        m_nPage = 0;
    if (m_nPage < 0)
        m_nPage = m_nPageCount - 1 < 0 ? 0 : m_nPageCount - 1;
    m_PageEdit.SetIntText(m_nPage + 1);
}

void KUiItemExpire::Tick()
{
    // Testing for a positive value first keeps the idle countdown at 0 instead of running below
    // it.
    if (m_nCountdown > 0 && --m_nCountdown == 0)
        Refresh();
}

int KUiItemExpire::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_EDIT_CHANGED)
    {
        // Each further change starts the full wait again, so a run of quick edits ends in one
        // refresh.
        if (!m_bRefreshing)
            m_nCountdown = kRefreshDelay;
        return 1;
    }
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_DontShowAgain))
        {
            if (g_pCoreShell)
                g_pCoreShell->OperationRequest(COP_SET_UI_VALUE_2, m_DontShowAgain.IsButtonChecked(), 0, 0);
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Right))
            TurnPage(1);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Left))
            TurnPage(-1);
        else
            return KWndPage::WndProc(uMsg, wParam, lParam);
        return 1;
    }
    return KWndPage::WndProc(uMsg, wParam, lParam);
}
