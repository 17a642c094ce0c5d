/*
 * Builds its children from the layout and keeps them in m_Items, which owns them until Clear. Init
 * creates each through the class registry, lets it read its own section and then links it in.
 * Messages that the base window answers with 0 go on to the parent.
 */
#include "KWndToolBar.h"

#include <cstdio>
#include <cstring>

#include "KIniFile.h"
#include "KWndClassRegistry.h"

KWndToolBar::KWndToolBar()
{
}

KWndToolBar::~KWndToolBar()
{
    Clear();
}

void KWndToolBar::Clear()
{
    // Each child's destructor unlinks it from the bar, so no dangling link remains.
    for (KToolBarItem& item : m_Items)
        delete item.pWnd;
    m_Items.clear();
}

const KToolBarItem* KWndToolBar::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < int(m_Items.size()) ? &m_Items[size_t(nIndex)] : nullptr;
}

void KWndToolBar::Refresh()
{
    for (KToolBarItem& item : m_Items)
        item.pWnd->Refresh();
}

int KWndToolBar::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndImage::Init(pIni, pszSection))
        return 0;
    for (int n = 0;; ++n)
    {
        char szKey[32], szChild[32] = "", szClass[32] = "";
        std::snprintf(szKey, sizeof(szKey), "Button%d", n);
        if (!pIni->GetString(pszSection, szKey, "", szChild, sizeof(szChild)))
            break;
        // A section without a usable class is skipped and the numbering goes on, so an item's
        // index can be lower than its button number.
        if (!pIni->GetString(szChild, "ClassType", "", szClass, sizeof(szClass)) || !szClass[0])
            continue;
        KWndWindow* pWnd = g_CreateWindowByClass(g_GetWindowClassRegistry(), szClass);
        if (!pWnd)
            continue;
        KToolBarItem item = {pWnd, {}};
        std::memcpy(item.szSection, szChild, sizeof(item.szSection));
        pWnd->Init(pIni, szChild);
        AddChild(pWnd);
        m_Items.push_back(item);
    }
    return 1;
}

int KWndToolBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int nResult = KWndWindow::WndProc(uMsg, wParam, lParam);
    if (nResult || !m_pParent)
        return nResult;
    return m_pParent->WndProc(uMsg, wParam, lParam);
}

void KWndToolBar::PaintWindow()
{
    KWndImage::PaintWindow();
}
