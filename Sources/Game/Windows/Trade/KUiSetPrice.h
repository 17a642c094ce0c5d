#pragma once

// The price entry of an item of the player's own stall: the item's name, the price typed (at most
// 200000000 lượng), shown in vạn and lượng, and OK and Cancel; Cancel clears the price. A modal
// dialog at the cursor, opened by the bag while prices are marked and destroyed after each
// answer. Main thread only.
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiSetPrice : public KWndImage
{
public:
    enum
    {
        PRICE_MAX = 200000000,
    };

    // Null without a record; the edit starts at the item's current price.
    static KUiSetPrice* OpenWindow(int nPrice, const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo);
    static void         CloseWindow(bool bDestroy);
    static KUiSetPrice* GetIfVisible();

    ~KUiSetPrice() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Show() override;
    void Hide() override;

    KWndEdit32&        GetPriceEdit() { return m_PriceEdit; }
    KWndText32&        GetItemName() { return m_ItemName; }
    KWndText32&        GetPrice() { return m_Price; }
    KWndLabeledButton& GetOk() { return m_Ok; }
    KWndLabeledButton& GetCancel() { return m_Cancel; }

private:
    KUiSetPrice();
    void Initialize();
    void ClampPrice();
    // Operation 53 with the price, then the dialog is gone.
    void Answer(int nPrice);

    static KUiSetPrice* s_pSelf;

    KWndText32        m_Title;
    KWndText32        m_TextLeft;
    KWndText32        m_ItemName;
    KWndEdit32        m_PriceEdit;
    KWndLabeledButton m_Ok;
    KWndLabeledButton m_Cancel;
    KWndText32        m_Price;
    KUiItemLocation   m_Location;
    KUiItemTradeInfo  m_Info;
};
