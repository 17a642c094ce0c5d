#pragma once

// The refining-stone shop: goods grouped by up to eight type buttons, each type on pages of a grid
// (container 10) with a page text, and the buy, sell and repair modes of the NPC shop. Made by the
// core's notice with the shop record and destroyed on every close; while it exists the bag is
// click-only. Main thread only.
#include <vector>

#include "KUiObject.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectMatrix.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"
#include "ShopRecords.h"

class KUiDynamicShop : public KWndShowAnimate
{
public:
    enum
    {
        TYPE_BUTTON_COUNT = 8,
    };

    // Null without a record; a shop already shown stays as it is.
    static KUiDynamicShop* OpenWindow(const KUiShopRecord* pRecord);
    // Leaves shop mode, closes the confirmation for good, sets the status to 0 and destroys it.
    static void            CloseWindow();
    static KUiDynamicShop* GetIfVisible();

    ~KUiDynamicShop() override;
    // The goods of the current type anew, on their first page.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int  GetCurrentType() const { return m_nCurrentType; }
    int  GetPageCount() const { return m_nPageCount; }
    int  GetCurrentPage() const { return m_nCurrentPage; }
    KWndLabeledButton& GetTypeButton(int nIndex) { return m_TypeButtons[nIndex]; }
    KWndObjectMatrix&  GetItemBox() { return m_ItemBox; }
    KWndLabeledButton& GetBuy() { return m_Buy; }
    KWndLabeledButton& GetSell() { return m_Sell; }
    KWndLabeledButton& GetRepair() { return m_Repair; }
    KWndLabeledButton& GetLeft() { return m_Left; }
    KWndLabeledButton& GetRight() { return m_Right; }
    KWndText32&        GetPageText() { return m_PageText; }

private:
    KUiDynamicShop();
    void Initialize();
    void ShowPage(int nPage);
    void SelectType(int nType);
    void OnButton(std::uintptr_t uButton);

    static KUiDynamicShop* s_pSelf;

    KWndLabeledButton m_TypeButtons[TYPE_BUTTON_COUNT];
    KWndObjectMatrix  m_ItemBox;
    KWndLabeledButton m_Buy;
    KWndLabeledButton m_Sell;
    KWndLabeledButton m_Repair;
    KWndLabeledButton m_Left;
    KWndLabeledButton m_Right;
    KWndLabeledButton m_Close;
    KWndText32        m_PageText;
    KWndImage         m_TitleImage;
    KUiShopRecord     m_Record;
    int               m_nCurrentType;
    std::vector<KUiShopPageEntry> m_Goods;
    int               m_nPageCount;
    int               m_nCurrentPage;
};
