#pragma once

// The confirmation of one purchase, sale, repair or taking back of an own market listing: the
// item's name, its unit price in its currency, the count (stepped or typed where the mode lets it
// change), the total in the colour of whether the player can pay, and OK and Cancel. A modal
// dialog at the cursor, made on first use and reused; the shops, the bag and the stall close it
// when they close. Main thread only.
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiTradeConfirm : public KWndImage
{
public:
    enum MODE
    {
        MODE_NONE = 0,
        MODE_BUY = 1,          // from an NPC shop or the market
        MODE_SELL = 2,
        MODE_REPAIR = 3,
        MODE_BUY_STALL = 4,    // from another player's stall
        MODE_TAKE_BACK = 5,    // an own market listing
    };
    enum
    {
        COUNT_STEP_MAX = 99,   // the + button stops here
        COUNT_MAX = 255,       // what one purchase carries
    };

    // Null without a location or a record, and for a record of genre 4 with detail type 1.
    static KUiTradeConfirm* OpenWindow(const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo, int nMode);
    static void             CloseWindow(bool bDestroy);
    static KUiTradeConfirm* GetIfVisible();

    ~KUiTradeConfirm() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // At the cursor, the count as the mode allows it, on top of the modal stack.
    void Show() override;
    void Hide() override;
    // The price line, every frame.
    void Tick() override;

    int                GetMode() const { return m_nMode; }
    KWndEdit32&        GetCount() { return m_Count; }
    KWndText32&        GetTitle() { return m_Title; }
    KWndText80&        GetItemName() { return m_ItemName; }
    KWndText32&        GetPrice() { return m_Price; }
    KWndText32&        GetMoneyUnit() { return m_MoneyUnit; }
    KWndText80&        GetPriceDesc() { return m_PriceDesc; }
    KWndLabeledButton& GetIncrease() { return m_Increase; }
    KWndLabeledButton& GetDecrease() { return m_Decrease; }
    KWndLabeledButton& GetOk() { return m_Ok; }
    KWndLabeledButton& GetCancel() { return m_Cancel; }
    unsigned int       GetPriceColor() const { return m_uPriceColor; }
    unsigned int       GetCantBuyColor() const { return m_uCantBuyColor; }

private:
    KUiTradeConfirm();
    void Initialize();
    void ShowPrice(long long nValue);
    void UpdatePriceLine();
    void ClampCount();
    void StepCount(int nStep);
    void Confirm();
    void Buy();
    bool CountFixed() const;

    static KUiTradeConfirm* s_pSelf;

    KWndText32        m_Title;
    KWndText80        m_ItemName;
    KWndText32        m_TextLeft;
    KWndText32        m_TextLeft2;
    KWndText80        m_PriceDesc;
    KWndText32        m_Price;
    KWndText32        m_MoneyUnit;
    KWndEdit32        m_Count;
    KWndLabeledButton m_Increase;
    KWndLabeledButton m_Decrease;
    KWndLabeledButton m_Ok;
    KWndLabeledButton m_Cancel;
    int               m_nMode;
    KUiItemLocation   m_Location;
    KUiItemTradeInfo  m_Info;
    int               m_nCurrency;   // the kind in force; -1 before the first purchase
    long long         m_nTotal;      // the total last shown
    unsigned int      m_uPriceColor;
    unsigned int      m_uCantBuyColor;
    int               m_nHolding;
};
