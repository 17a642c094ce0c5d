#pragma once

// The premium shop: goods sorted into types shown as up to eight tabs that scroll by one, fifteen
// goods cells a page with list price, price and discount badge, and the cart that buys them.
// While it is shown the bag is in shop mode and the UI status is 2. Modal; one instance, made on
// first use. Main thread only.
#include <vector>

#include "KUiObject.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndSellItem.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"
#include "ShopRecords.h"

class KUiSuperShop : public KWndShowAnimate
{
public:
    enum
    {
        CELL_COUNT = 15,
        TAB_COUNT = 8,
    };

    // Null without a record.
    static KUiSuperShop* OpenWindow(const KUiShopRecord* pRecord);
    // Leaves the modal stack and shop mode, status 0.
    static void          CloseWindow(bool bDestroy);
    static KUiSuperShop* GetIfVisible();

    ~KUiSuperShop() override;
    // The record of a notification while the shop is shown: tabs, goods and selection anew.
    void UpdateData(const KUiShopRecord* pRecord);
    // The new-arrival marks' animation, every frame.
    void Tick() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The goods whose buy button was clicked last; genre 0 and id -1 when none.
    const KUiItemLocation& GetSelected() const { return m_Selected; }
    void ClearSelection();

    int  GetFirstType() const { return m_nFirstType; }
    int  GetCurrentType() const { return m_nCurrentType; }
    int  GetCurrentPage() const { return m_nCurrentPage; }
    int  GetPageCount() const { return m_nPageCount; }
    KWndSellItem&      GetCell(int nIndex) { return m_Cells[nIndex]; }
    KWndLabeledButton& GetTab(int nIndex) { return m_Tabs[nIndex]; }
    KWndLabeledButton& GetRight() { return m_Right; }
    KWndLabeledButton& GetLeft() { return m_Left; }
    KWndLabeledButton& GetNextPage() { return m_NextPage; }
    KWndLabeledButton& GetPreviousPage() { return m_PreviousPage; }
    KWndLabeledButton& GetShoppingCart() { return m_ShoppingCart; }
    KWndLabeledButton& GetClose() { return m_Close; }
    KWndText256&       GetGuide() { return m_Guide; }
    KWndText32&        GetPageInfo() { return m_PageInfo; }

private:
    KUiSuperShop();
    void Initialize();
    void Fill(const KUiShopRecord& record);
    void LabelTabs();
    void SelectTab(int nTab);
    void LoadGoods();
    void ShowPage(int nPage);
    void ShowPageText();
    void BuyCell(int nCell);
    void OpenCart();
    void OnButton(std::uintptr_t uButton);

    static KUiSuperShop* s_pSelf;

    KWndSellItem      m_Cells[CELL_COUNT];
    KWndLabeledButton m_Tabs[TAB_COUNT];
    KWndLabeledButton m_Right;
    KWndLabeledButton m_Left;
    KWndLabeledButton m_NextPage;
    KWndLabeledButton m_PreviousPage;
    KWndLabeledButton m_ShoppingCart;
    KWndLabeledButton m_Close;
    KWndText256       m_Guide;
    KWndText32        m_PageInfo;
    KWndText32        m_Title;
    KWndImage         m_Donate;
    KWndImage         m_DonateQr;
    KUiShopRecord     m_Record;
    int               m_nVisibleTabs;
    int               m_nTypeCount;
    int               m_nFirstType;
    int               m_nCurrentPage;
    int               m_nCurrentType;
    int               m_nPageCount;
    std::vector<KUiShopPageEntry> m_Goods;
    KUiItemLocation   m_CellGoods[CELL_COUNT];
    unsigned int      m_uColor;
    unsigned int      m_uSelectColor;
    KUiItemLocation   m_Selected;
};
