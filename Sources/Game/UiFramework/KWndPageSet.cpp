/*
 * Keeps pages and tabs in pairs, with one index naming the page shown. AddPage and tab clicks both
 * lead to ActivePage, which swaps the visible page and relinks the tabs. A click reaches WndProc
 * with the button's address in wParam; PageOfTab turns that into an index, and a button it does
 * not know goes on to KWndWindow.
 */
#include "KWndPageSet.h"

#include "KWndButton.h"
#include "UiMessages.h"

KWndPageSet::KWndPageSet() : m_nActivePage(-1)
{
}

KWndPageSet::~KWndPageSet()
{
}

int KWndPageSet::AddPage(KWndWindow* pPage, KWndButton* pTab)
{
    if (!pPage || !pTab)
        return 0;
    AddChild(pPage);
    m_Pages.push_back({pPage, pTab});
    if (m_Pages.size() == 1)
        ActivePage(0);
    else
    {
        pPage->Hide();
        // Activating the active page again lays the tabs over the new page.
        const int nActive = m_nActivePage;
        // ActivePage refuses the index that is already active, so it is cleared first.
        m_nActivePage = -1;
        ActivePage(nActive);
    }
    return 1;
}

int KWndPageSet::ActivePage(int nIndex)
{
    if (nIndex < 0 || nIndex >= int(m_Pages.size()) || nIndex == m_nActivePage)
        return 0;
    if (m_nActivePage >= 0 && m_nActivePage < int(m_Pages.size()))
        m_Pages[size_t(m_nActivePage)].pPage->Hide();
    m_nActivePage = nIndex;
    m_Pages[size_t(nIndex)].pPage->Show();
    for (size_t i = 0; i < m_Pages.size(); ++i)
    {
        // Every tab is relinked, not just the new one, because the added page would lie over the
        // earlier tabs too.
        m_Pages[i].pTab->Unlink();
        AddChild(m_Pages[i].pTab);
        m_Pages[i].pTab->CheckButton(int(i) == nIndex);
    }
    return 1;
}

KWndWindow* KWndPageSet::GetActivePage() const
{
    return m_nActivePage >= 0 ? m_Pages[size_t(m_nActivePage)].pPage : nullptr;
}

int KWndPageSet::PageOfTab(std::uintptr_t wParam) const
{
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (reinterpret_cast<std::uintptr_t>(m_Pages[i].pTab) == wParam)
            return int(i);
    return -1;
}

void KWndPageSet::CheckOnly(KWndButton* pTab)
{
    for (const Page& page : m_Pages)
        page.pTab->CheckButton(page.pTab == pTab);
}

int KWndPageSet::ActivePageByTab(KWndButton* pTab)
{
    const int nPage = PageOfTab(reinterpret_cast<std::uintptr_t>(pTab));
    if (nPage < 0)
        return 0;
    ActivePage(nPage);
    // ActivePage returns early when the tab's page is already showing, so the check marks are set
    // again here.
    CheckOnly(pTab);
    return 1;
}

int KWndPageSet::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && PageOfTab(wParam) >= 0)
    {
        ActivePageByTab(reinterpret_cast<KWndButton*>(wParam));
        return 0;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}
