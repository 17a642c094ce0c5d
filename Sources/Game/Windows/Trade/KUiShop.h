#pragma once

// The NPC shop: the goods of the shop the core has opened on pages of a grid (container 10), the
// shop's name, the tax and VAT of the place, the player's holding in the shop's currency, and the
// check buttons of buy, sell and repair mode, which set the UI operation status (the bag sells and
// repairs, the shop buys). While it is open the bag is click-only and the status is 2..5. One
// instance, made on first use; main thread only.
#include <vector>

#include "KUiObject.h"
#include "KWndLabeledButton.h"
#include "KWndObjectMatrix.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiShop : public KWndShowAnimate
{
public:
    enum
    {
        SHOP_NAME_COUNT = 36,
    };

    // Not in the places where shops are barred: there an open shop closes. Opens the bag and the
    // status window beside it.
    static KUiShop* OpenWindow();
    // Leaves shop mode, closes the confirmation for good and sets the status to 0.
    static void     CloseWindow(bool bDestroy);
    static KUiShop* GetIfVisible();
    static void     LoadScheme(const char* pszScheme);
    // Whether the place of that map id bars the shop.
    static bool     IsBarredMap(int nMapId);

    ~KUiShop() override;
    // The goods and the texts anew from the core; without goods nothing changes.
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int  GetPageCount() const { return m_nPageCount; }
    int  GetCurrentPage() const { return m_nCurrentPage; }
    KWndObjectMatrix&  GetItemBox() { return m_ItemBox; }
    KWndText32&        GetTitle() { return m_Title; }
    KWndText32&        GetTax() { return m_Tax; }
    KWndText32&        GetVat() { return m_Vat; }
    KWndText80&        GetMoney() { return m_Money; }
    KWndLabeledButton& GetBuy() { return m_Buy; }
    KWndLabeledButton& GetSell() { return m_Sell; }
    KWndLabeledButton& GetRepair() { return m_Repair; }
    KWndLabeledButton& GetRepairAll() { return m_RepairAll; }
    KWndLabeledButton& GetLeft() { return m_Left; }
    KWndLabeledButton& GetRight() { return m_Right; }
    KWndLabeledButton& GetClose() { return m_Close; }

private:
    KUiShop();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void ShowPage(int nPage);
    void ShowHolding();
    void OnButton(std::uintptr_t uButton);
    void OnEscape();

    static KUiShop* s_pSelf;

    KWndText32        m_Title;
    KWndText32        m_Tax;
    KWndText32        m_Vat;
    KWndText32        m_MoneyTitle;
    KWndText80        m_Money;
    KWndObjectMatrix  m_ItemBox;
    KWndLabeledButton m_Buy;
    KWndLabeledButton m_Sell;
    KWndLabeledButton m_Repair;
    KWndLabeledButton m_RepairAll;
    KWndLabeledButton m_Left;
    KWndLabeledButton m_Right;
    KWndLabeledButton m_Close;
    std::vector<KUiShopPageEntry> m_Goods;
    int               m_nPageCount;
    int               m_nCurrentPage;
};
