#pragma once

// A tabbed sliding window: pages, each paired with a tab button, one page shown at a time and
// exactly the active page's tab checked. The windows belong to the caller; the set keeps the
// pairs.
#include <vector>

#include "KWndShowAnimate.h"

class KWndButton;

class KWndPageSet : public KWndShowAnimate
{
public:
    KWndPageSet();
    ~KWndPageSet() override;

    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The page becomes a child; the first page added is activated. 0 for a null page or button.
    int         AddPage(KWndWindow* pPage, KWndButton* pTab);
    // 0 for an index out of range or the active page.
    int         ActivePage(int nIndex);
    int         ActivePageByTab(KWndButton* pTab);
    KWndWindow* GetActivePage() const;
    int         GetActivePageIndex() const { return m_nActivePage; }
    int         GetPageCount() const { return int(m_Pages.size()); }

private:
    struct Page
    {
        KWndWindow* pPage;
        KWndButton* pTab;
    };
    int  PageOfTab(std::uintptr_t wParam) const;
    void CheckOnly(KWndButton* pTab);

    std::vector<Page> m_Pages;
    int               m_nActivePage;
};
