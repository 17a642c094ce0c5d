#pragma once

// The premium shop's cart: one kind of goods with a count, what the player holds of its currency,
// the total and what would be left, and the button that buys them once the price is asked again.
// The count is one purchase's byte at most and the sums are 64-bit, so no count makes a total
// that looks affordable. Modal; destroyed after each purchase. Main thread only.
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiShoppingCart : public KWndShowAnimate
{
public:
    enum
    {
        COUNT_MAX = 255,   // what one purchase carries
        NEGATIVE_COLOR = 0x00008785,
        POSITIVE_COLOR = 0x00FFD94F,
    };

    // Null without goods; other goods than the cart's start at a count of 1.
    static KUiShoppingCart* OpenWindow(const KUiItemLocation* pGoods, const KUiItemTradeInfo* pInfo);
    static void             CloseWindow();
    static KUiShoppingCart* GetIfVisible();

    ~KUiShoppingCart() override;
    // The goods, their name and the holding of their currency anew from the core.
    void Refresh() override;
    void Show() override;
    void Hide() override;
    // The count and the sums, every frame.
    void Tick() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int                GetCount() const { return m_nCount; }
    KWndEdit32&        GetCountEdit() { return m_CountEdit; }
    KWndText80&        GetHolding() { return m_TotalCostValue; }
    KWndText80&        GetTotal() { return m_TotalSaveValue; }
    KWndText80&        GetLeft() { return m_OwnValue; }
    KWndText80&        GetUnitPrice() { return m_TotalPrice; }
    KWndLabeledButton& GetConfirm() { return m_Confirm; }
    KWndLabeledButton& GetDelItem() { return m_DelItem; }
    KWndButton&        GetAddCount() { return m_AddCount; }
    KWndButton&        GetDelCount() { return m_DelCount; }
    KWndButton&        GetClose() { return m_Close; }

private:
    KUiShoppingCart();
    void Initialize();
    bool CanBuy() const;
    void SetCount(long long nCount);
    void OnCountTyped();
    void Confirm();
    // Count 1, price and holding 0, destroyed.
    void Empty();

    static KUiShoppingCart* s_pSelf;

    KWndText80        m_Title;
    KWndText80        m_TotalCostTitle;
    KWndText80        m_TotalSaveTitle;
    KWndText80        m_OwnTitle;
    KWndText80        m_TotalCostValue;
    KWndText80        m_TotalSaveValue;
    KWndText80        m_OwnValue;
    KWndScrollBar     m_Scroll;
    KWndImage         m_GoodsInfo;
    KWndObjectBox     m_ItemBox;
    KWndText80        m_GoodsName;
    KWndText80        m_TotalPrice;
    KWndLabeledButton m_DelItem;
    KWndButton        m_AddCount;
    KWndButton        m_DelCount;
    KWndEdit32        m_CountEdit;
    KWndLabeledButton m_Confirm;
    KWndButton        m_Close;
    KUiItemLocation   m_Goods;
    KUiItemTradeInfo  m_Info;
    int               m_nCount;
    int               m_nPrice;
    int               m_nListPrice;
    int               m_nHolding;
};
