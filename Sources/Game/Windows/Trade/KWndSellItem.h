#pragma once

// One goods cell of the premium shop: the goods' picture, name, list price and price in its
// currency, the discount badge when it is sold below its list price, the new-arrival mark and the
// buy button that puts the goods into the cart. The cell paints nothing itself. Main thread only.
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndText.h"

class KIniFile;

class KWndSellItem : public KWndObjectBox
{
public:
    KWndSellItem();

    // The cell's sections of the premium shop's layout.
    void LoadLayout(KIniFile* pIni);
    // The goods with the trade information the core gave for them.
    void SetGoods(const KUiObjectEntry& goods, const KUiItemTradeInfo& info);
    // Badge, mark, background and button hidden, texts and box cleared.
    void ClearGoods();
    // The new-arrival mark's animation: frames 0 and 1 over and over.
    void StepNewArrival();
    void PaintWindow() override;
    // The buy button's click reaches the shop as a click of the cell.
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The badge's picture for a price below its list price; empty when the discount is no whole
    // multiple of ten between 10 and 90 %.
    static void BadgeImage(int nPrice, int nListPrice, char* pOut, int nSize);

    KWndLabeledButton& GetBuy() { return m_Buy; }
    KWndImage&         GetBadge() { return m_Badge; }
    KWndImage&         GetNewArrival() { return m_NewArrival; }
    KWndImage&         GetBackground() { return m_Background; }
    KWndObjectBox&     GetItemBox() { return m_ItemBox; }
    KWndText80&        GetName() { return m_Name; }
    KWndText32&        GetPrice() { return m_PriceNumber; }
    KWndText32&        GetListPrice() { return m_ListPriceNumber; }

private:
    KWndImage         m_Background;
    KWndObjectBox     m_ItemBox;
    KWndImage         m_Badge;
    KWndImage         m_NewArrival;
    KWndText80        m_Name;
    KWndText32        m_ListPriceTitle;
    KWndText32        m_ListPriceNumber;
    KWndText32        m_PriceTitle;
    KWndText32        m_PriceNumber;
    KWndLabeledButton m_Buy;
};
