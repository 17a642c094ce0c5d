#pragma once

// One listing of the player market: the item's picture and name, the price on its buy button with
// the seller in the tip, and either the item's description or up to six abbreviated attributes
// with the five-element mark. A click on the cell or its button buys the listing, or takes back
// an own one, through the confirmation. Main thread only.
#include "GameDataRecords.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndText.h"

class KIniFile;

class KWndSellItemOnline : public KWndObjectBox
{
public:
    enum
    {
        ATTRIB_LINES = 6,
        OBJECT_ID_BASE = 1500,   // the object box's id is this plus the cell index
        PRICE_EMPTY = -1,
    };

    KWndSellItemOnline();

    // The cell's sections of the market layout; the buy button starts disabled.
    void LoadLayout(KIniFile* pIni);
    // A listing of the server's answer: an empty one hides the cell.
    void SetGoods(const KMarketGoods& goods);
    // The listing hidden and forgotten until the next answer.
    void ClearGoods();
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The label of the buy button for a price: vạn above 0, Xu below -1, "???" for 0.
    static void FormatPrice(int nPrice, char* pOut, int nSize);

    int                GetPrice() const { return m_nPrice; }
    const char*        GetSeller() const { return m_szSeller; }
    KWndLabeledButton& GetBuy() { return m_Buy; }
    KWndText80&        GetName() { return m_Name; }
    KWndText256&       GetInfo() { return m_Info; }
    KWndText32&        GetInfo2() { return m_Info2; }
    KWndText32&        GetAttribName(int nLine) { return m_AttribName[nLine]; }
    KWndText32&        GetAttribValue(int nLine) { return m_AttribValue[nLine]; }
    KWndImage&         GetPicture() { return m_Picture; }
    KWndImage&         GetSeries() { return m_Series; }
    KWndImage&         GetBackground() { return m_Background; }
    KWndObjectBox&     GetObjectBox() { return m_ObjectBox; }

private:
    void ShowPicture(const KUiMarketGoodsInfo& info, int nKind, int nSubKind);
    void ShowPrice();
    void ShowDetails(const KMarketGoods& goods, const KUiMarketGoodsInfo& info);
    // Mode 1 for another's listing, 5 for the player's own.
    void Buy();

    KWndImage         m_Background;
    KWndImage         m_Picture;
    KWndImage         m_Series;
    KWndObjectBox     m_ObjectBox;
    KWndText80        m_Name;
    KWndLabeledButton m_Buy;
    KWndText32        m_AttribName[ATTRIB_LINES];
    KWndText32        m_AttribValue[ATTRIB_LINES];
    KWndText256       m_Info;
    KWndText32        m_Info2;
    int               m_nOwnerId;
    int               m_nServerValue;
    int               m_nEntry;
    int               m_nPrice;
    char              m_szSeller[32];
};
