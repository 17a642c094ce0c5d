/*
 * Fills one shop cell from a goods entry and its trade record. The constructor builds the
 * children, LoadLayout places them and leaves the cell empty, and from then on SetGoods and
 * ClearGoods switch it between filled and empty. The cell keeps no copy of the goods outside its
 * controls, so on a buy click it only names itself to its parent, which has to know what the cell
 * holds.
 */
#include "KWndSellItem.h"

#include <cstdio>

#include "KIniFile.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iRepresentShell.h"

namespace
{
// "\spr\Ui3\买卖\新奇珍阁界面\%d_vn.spr": the game data names the folder in GBK.
const char kBadgeFormat[] = "\\spr\\Ui3\\\xC2\xF2\xC2\xF4\\\xD0\xC2\xC6\xE6\xD5\xE4\xB8\xF3\xBD\xE7\xC3\xE6\\%d_vn.spr";
const int kNewArrivalFrames = 2;
const auto kListPriceTitle = KTcvn3Text(u8"Giá gốc:");
const auto kPriceTitle = KTcvn3Text(u8"Giá bán:");
}

KWndSellItem::KWndSellItem()
{
    AddChild(&m_Background);
    AddChild(&m_ItemBox);
    AddChild(&m_Badge);
    AddChild(&m_NewArrival);
    AddChild(&m_Name);
    AddChild(&m_ListPriceTitle);
    AddChild(&m_ListPriceNumber);
    AddChild(&m_PriceTitle);
    AddChild(&m_PriceNumber);
    AddChild(&m_Buy);
    m_ItemBox.SetContainerId(UOC_SHOP);
}

void KWndSellItem::LoadLayout(KIniFile* pIni)
{
    Init(pIni, "MarketGoods");
    m_Name.Init(pIni, "MarketGoods_GoodsName");
    m_Background.Init(pIni, "MarketGoods_ItemBg");
    m_Badge.Init(pIni, "MarketGoods_DisCount");
    m_NewArrival.Init(pIni, "MarketGoods_imgNewArrival");
    m_ListPriceTitle.Init(pIni, "MarketGoods_OriginalPrice");
    m_ListPriceNumber.Init(pIni, "MarketGoods_OriginalPrice_Number");
    m_PriceTitle.Init(pIni, "MarketGoods_Price");
    m_PriceNumber.Init(pIni, "MarketGoods_Price_Number");
    m_ItemBox.Init(pIni, "MarketGoods_ItemBox");
    m_Buy.Init(pIni, "MarketGoods_Buy");
    // The picture is for display: goods can't be dragged out of the cell or dropped into it.
    m_ItemBox.EnablePickPut(false);
    m_Badge.Hide();
    m_NewArrival.Hide();
    m_Background.Hide();
    m_Buy.Hide();
}

// Works out the discount in whole percent: 70 against a list price of 100 gives 30 and the picture
// "30_vn.spr", while 95 gives 5 and no picture. The division cuts fractions, so 701 against 1,000
// counts as 70 percent and also gives 30. The output is emptied first, so nSize must be at least
// 1.
void KWndSellItem::BadgeImage(int nPrice, int nListPrice, char* pOut, int nSize)
{
    pOut[0] = 0;
    if (nListPrice <= 0 || nPrice >= nListPrice)
        return;
    // Multiplied as long long, since an int would overflow at prices above 21,474,836.
    const long long nOff = 100 - static_cast<long long>(nPrice) * 100 / nListPrice;
    if (nOff >= 10 && nOff <= 90 && nOff % 10 == 0)
        std::snprintf(pOut, size_t(nSize), kBadgeFormat, int(nOff));
}

void KWndSellItem::ClearGoods()
{
    m_Badge.Hide();
    m_NewArrival.Hide();
    m_Background.Hide();
    m_Name.Clear();
    m_ListPriceTitle.Clear();
    m_ListPriceNumber.Clear();
    m_PriceTitle.Clear();
    m_PriceNumber.Clear();
    m_ItemBox.Clear();
    m_Buy.Hide();
}

void KWndSellItem::SetGoods(const KUiObjectEntry& goods, const KUiItemTradeInfo& info)
{
    char szName[sizeof info.szName];
    // Reads at most 63 bytes of the name, so it needs no terminating zero within them.
    std::snprintf(szName, sizeof szName, "%.63s", info.szName);
    m_Name.SetText(szName, -1);
    m_Name.Show();
    m_ListPriceTitle.SetText(kListPriceTitle.c_str(), -1);
    m_PriceTitle.SetText(kPriceTitle.c_str(), -1);
    m_Badge.Hide();
    if (info.nPrice < info.nBasePrice)
    {
        char szBadge[128];
        BadgeImage(info.nPrice, info.nBasePrice, szBadge, sizeof szBadge);
        if (szBadge[0])
            m_Badge.SetImage(IMAGE_TYPE_SPRITE, szBadge, false);
        m_Badge.Show();
    }
    // Here btPriceByte acts as a flag: any value but 0 shows the new-arrival mark.
    if (info.btPriceByte)
        m_NewArrival.Show();
    else
        m_NewArrival.Hide();
    m_PriceNumber.SetCurrencyText(info.nPrice, info.nShopMode);
    m_ListPriceNumber.SetCurrencyText(info.nBasePrice, info.nShopMode);
    m_ListPriceTitle.Show();
    m_ListPriceNumber.Show();
    m_Buy.Show();
    m_Background.Show();
    m_ItemBox.SetObject(goods.nGenre, goods.nId, goods.nWidth, goods.nHeight);
}

void KWndSellItem::StepNewArrival()
{
    // A hidden mark isn't advanced; the owner can call this for every cell, filled or empty.
    if (!m_NewArrival.IsVisible())
        return;
    if (m_NewArrival.GetFrame() < kNewArrivalFrames)
        m_NewArrival.NextFrame();
    else
        m_NewArrival.SetFrame(0);
}

// The children paint; the cell's own box stays empty.
void KWndSellItem::PaintWindow()
{
    // Names KWndWindow directly, which skips any painting of KWndObjectBox.
    KWndWindow::PaintWindow();
}

int KWndSellItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_Buy))
    {
        // The cell's own address replaces the button's in wParam, so the parent can tell which
        // cell was clicked. Without a parent the click is swallowed.
        if (m_pParent)
            m_pParent->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(this), 0);
        return 0;
    }
    return KWndObjectBox::WndProc(uMsg, wParam, lParam);
}
