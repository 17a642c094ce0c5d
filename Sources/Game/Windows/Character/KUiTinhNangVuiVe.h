#pragma once

// The feature hub: one window of four tabbed pages, the gold-equipment sets, the five elements,
// the expiring items and the outfit catalogue. It ticks the page it shows, which the window
// manager, ticking only top-level windows, would not.
#include "KUiItemExpire.h"
#include "KUiItemGoldEquip.h"
#include "KUiSkin.h"
#include "KUiXemNguHanh.h"
#include "KWndLabeledButton.h"
#include "KWndPageSet.h"

class KUiTinhNangVuiVe : public KWndPageSet
{
public:
    enum PAGE
    {
        PAGE_GOLD_EQUIP,
        PAGE_FIVE_ELEMENTS,
        PAGE_EXPIRE,
        PAGE_SKIN,
        PAGE_COUNT
    };

    // Creates the hub on first use, shows it on the page.
    static KUiTinhNangVuiVe* OpenWindow(int nPage);
    static void              CloseWindow(bool bDestroy);
    static KUiTinhNangVuiVe* GetIfVisible();
    static KUiTinhNangVuiVe* GetInstance() { return s_pSelf; }

    ~KUiTinhNangVuiVe() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;
    void LoadScheme();

    KUiItemGoldEquip&  GetGoldPage() { return m_Gold; }
    KUiXemNguHanh&     GetElementsPage() { return m_Elements; }
    KUiItemExpire&     GetExpirePage() { return m_Expire; }
    KUiSkin&           GetSkinPage() { return m_Skin; }
    KWndLabeledButton& GetTab(int nPage) { return m_Tabs[nPage]; }

private:
    KUiTinhNangVuiVe();
    void Initialize();
    void ColourTabs();

    KUiItemGoldEquip  m_Gold;
    KUiXemNguHanh     m_Elements;
    KUiItemExpire     m_Expire;
    KUiSkin           m_Skin;
    KWndLabeledButton m_Tabs[PAGE_COUNT];

    static KUiTinhNangVuiVe* s_pSelf;
};
