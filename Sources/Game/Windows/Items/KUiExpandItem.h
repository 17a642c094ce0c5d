#pragma once

// The extra bag: the rented second item room (container 6) in the bag's searchable grid, with the
// rental time left as its title, a dimmed grid once the time is up, three tidy-up requests to the
// server and the choice of opening it together with the bag. One instance, made on first use;
// main thread only.
#include "KUiItemMatrix.h"
#include "KUiItemSearchBox.h"
#include "KWndLabeledButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiItemLocation;

class KUiExpandItem : public KWndShowAnimate
{
public:
    enum BUTTON
    {
        BTN_CLOSE, BTN_OPEN_WITH_BAG, BTN_COLLECT_LAG, BTN_COLLECT_STACK, BTN_SORT,
        BTN_COUNT
    };
    enum
    {
        REQUEST_INTERVAL_MS = 1000,
    };

    // Null without a core, and in the maps where the extra bag is not offered (there an open one
    // is hidden and the search text cleared).
    static KUiExpandItem* OpenWindow();
    // Clears the shared search text first.
    static void           CloseWindow(bool bDestroy);
    static KUiExpandItem* GetIfVisible();
    static void           LoadScheme(const char* pszScheme);
    // The core's change of the extra bag: a null location refreshes the window.
    static void           UpdateItem(const KUiItemLocation* pLocation, int bAdd);
    static void           SetShopMode(int bOn);
    static void           ShowSearchFilter(const char* pszFilter);

    ~KUiExpandItem() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // The rental time left as the title, and the grid dimmed once it is up.
    void PaintWindow() override;

    KUiItemMatrix&     GetItemBox() { return m_ItemBox; }
    KUiItemSearchBox&  GetSearchBox() { return m_SearchBox; }
    KWndText32&        GetTitle() { return m_Title; }
    KWndLabeledButton& GetButton(BUTTON eButton) { return m_Buttons[eButton]; }

private:
    KUiExpandItem();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void OnButton(int nButton);
    // One tidy-up request per second, whichever of the three buttons asks.
    void RequestTidyUp(int nCommand, int nParam);
    static void UseOrMove(const KUiItemLocation& location);

    static KUiExpandItem* s_pSelf;

    KWndText32        m_Title;
    KUiItemSearchBox  m_SearchBox;
    KUiItemMatrix     m_ItemBox;
    KWndLabeledButton m_Buttons[BTN_COUNT];
    unsigned          m_uLastRequestTime;
};
