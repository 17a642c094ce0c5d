/*
 * Shows one player listing of the market and opens the trade confirmation for it. SetGoods takes
 * the listing, asks the core for the item's name, picture and description, keeps the seller, entry
 * and price, and passes on to the methods that fill the picture, the price button and the details.
 * A click anywhere in the cell ends in Buy, which works from those kept values. The price carries
 * its currency in its sign: above 0 it counts ten-thousands (vạn), below -1 it is Xu, and
 * PRICE_EMPTY stands for no listing.
 */
#include "KWndSellItemOnline.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiTradeConfirm.h"
#include "LaunchGlobals.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const int kCurrencyXu = 1;
const int kCurrencyTenThousand = 8;
const unsigned kPositiveColor = 0xFFFFF700;
const unsigned kNegativeColor = 0xFFF70F1B;
const int kLineStepY = 12;        // between the rows of attribute lines
const int kColumnStepX = 62;      // from the left column of attribute lines to the right one
const int kBuyWithBackgroundX = 1;
const int kBuyX = 130;
const int kBuyY = 69;
const char kUnknownImage[] = "\\spr\\item\\unknown.spr";
const auto kUnknownName = KTcvn3Text(u8"unknown item");
const auto kUnknownPrice = KTcvn3Text(u8"Giá: ???");
const auto kPriceTip = KTcvn3Text(u8"Giá: <color=yellow>%d vạn<color>\nNgười bán: <color=yellow>%s<color>\nClick để mua");
const auto kXuFormat = KTcvn3Text(u8"%d xu");
const auto kVanFormat = KTcvn3Text(u8"%d vạn");

// The five-element marks of series 0..4.
const char* const kSeriesImages[] = {
    "\\spr\\pxkw\\icon\\r-4.spr", "\\spr\\pxkw\\icon\\r-1.spr", "\\spr\\pxkw\\icon\\r-2.spr",
    "\\spr\\pxkw\\icon\\r-3.spr", "\\spr\\pxkw\\icon\\r-0.spr",
};

// Where the picture stands in the cell by its kind and sub-kind (sub-kind 0: any other).
struct KPicturePlace
{
    int nKind, nSubKind, x, y;
};
// The first match wins, so the entry with sub-kind 0 must stay last within its kind. Kind 1 with
// sub-kind 2 gives 15, 25; kind 1 with sub-kind 1 falls through to 15, 31; a kind that isn't
// listed takes the default below.
const KPicturePlace kPicturePlaces[] = {
    {1, 2, 15, 25}, {1, 3, 12, 10}, {1, 4, 15, -5}, {1, 0, 15, 31},
    {2, 3, 5, 17}, {2, 1, 6, 35}, {2, 2, 2, 15}, {2, 4, 0, -10}, {2, 0, 15, 31},
};
const int kDefaultPictureX = 15, kDefaultPictureY = 31;

// The attribute lines' abbreviations by attribute number.
struct KAttribWord
{
    int nFirst, nLast;
    KTcvn3Text<16> name;
    KTcvn3Text<16> format;
};
// A range shares one word: 85, 86 and 87 all show "SL". The format belongs to the value, so
// attribute 139 with value 2 reads "2cấp". Numbers left out, such as 109 and 112, are shown as
// plain numbers by ShowDetails.
constexpr KAttribWord kAttribWords[] = {
    {85, 87, u8"SL", u8"%d"},       {88, 88, u8"PHSL", u8"%d"},    {89, 91, u8"NL", u8"%d"},
    {92, 92, u8"PHNL", u8"%d"},     {93, 95, u8"TL", u8"%d"},      {96, 96, u8"PHTL", u8"%d"},
    {97, 97, u8"SM", u8"%d"},       {98, 98, u8"TP", u8"%d"},      {99, 99, u8"SK", u8"%d"},
    {100, 100, u8"NC", u8"%d"},     {101, 101, u8"KĐộc", u8"%d"},  {102, 102, u8"KHỏa", u8"%d"},
    {103, 103, u8"KLôi", u8"%d"},   {104, 104, u8"PTVL", u8"%d"},  {105, 105, u8"KBăg", u8"%d"},
    {106, 106, u8"TgLC", u8"%d"},   {107, 107, u8"TgBỏg", u8"%d"}, {108, 108, u8"TgĐộc", u8"%d"},
    {110, 110, u8"Choág", u8"%d"},  {111, 111, u8"Chạy", u8"%d"},  {113, 113, u8"P.Hồi", u8"%d"},
    {114, 114, u8"KTC", u8"%d"},    {115, 115, u8"Tđánh", u8"%d"}, {121, 121, u8"STVL", u8"%d"},
    {122, 122, u8"HỏaNg", u8"%d"},  {123, 123, u8"BăgNg", u8"%d"}, {124, 124, u8"LôiNg", u8"%d"},
    {125, 125, u8"ĐộcNg", u8"%d"},  {126, 126, u8"STVL%", u8"%d"}, {134, 134, u8"CHST", u8"%d"},
    {135, 135, u8"MM", u8"%d"},     {136, 136, u8"HútSL", u8"%d"}, {137, 137, u8"HútNL", u8"%d"},
    {139, 139, u8"KNVC", u8"%dcấp"}, {140, 140, u8"STVLnội", u8"%d"}, {141, 141, u8"BăgNội", u8"%d"},
    {142, 142, u8"HỏaNội", u8"%d"}, {143, 143, u8"LôiNội", u8"%d"}, {144, 144, u8"ĐộcNội", u8"%d"},
    {166, 166, u8"C.Xác", u8"%d"},
};

// Null when no range holds the number; the caller then has to supply its own text.
const KAttribWord* FindAttribWord(int nAttrib)
{
    for (const KAttribWord& word : kAttribWords)
        if (nAttrib >= word.nFirst && nAttrib <= word.nLast)
            return &word;
    return nullptr;
}

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

bool SameName(const char* pszSeller, const char* pszName)
{
    // An empty local name matches nobody; otherwise a listing without a seller would count as the
    // player's own. The comparison stops at 31 characters, as the stored seller name is cut to
    // that length.
    return pszName[0] && std::strncmp(pszSeller, pszName, 31) == 0;
}
}

KWndSellItemOnline::KWndSellItemOnline()
    : m_nOwnerId(0), m_nServerValue(0), m_nEntry(0), m_nPrice(PRICE_EMPTY), m_szSeller()
{
    AddChild(&m_Background);
    AddChild(&m_Picture);
    AddChild(&m_Series);
    AddChild(&m_ObjectBox);
    AddChild(&m_Name);
    AddChild(&m_Buy);
    for (int i = 0; i < ATTRIB_LINES; ++i)
    {
        AddChild(&m_AttribName[i]);
        AddChild(&m_AttribValue[i]);
    }
    AddChild(&m_Info);
    AddChild(&m_Info2);
    m_ObjectBox.SetContainerId(UOC_MARKET);
}

void KWndSellItemOnline::LoadLayout(KIniFile* pIni)
{
    Init(pIni, "MarketGoods");
    m_Background.Init(pIni, "MarketGoods_ItemBg");
    m_Name.Init(pIni, "MarketGoods_GoodsName");
    m_Picture.Init(pIni, "MarketGoods_ItemBox");
    m_ObjectBox.Init(pIni, "MarketGoods_ItemObjectBox");
    m_Buy.Init(pIni, "MarketGoods_Buy");
    m_Info.Init(pIni, "MarketGoods_ItemInfo");
    m_Info2.Init(pIni, "MarketGoods_ItemInfo2");
    m_Series.Init(pIni, "MarketGoods_ItemInfoSeries");
    int xName = 0, yName = 0, xValue = 0, yValue = 0;
    for (int i = 0; i < ATTRIB_LINES; ++i)
    {
        m_AttribName[i].Init(pIni, "MarketGoods_MA");
        m_AttribValue[i].Init(pIni, i % 2 ? "MarketGoods_VA2" : "MarketGoods_VA");
        if (i == 0)
        {
            m_AttribName[0].GetPosition(&xName, &yName);
            m_AttribValue[0].GetPosition(&xValue, &yValue);
        }
        const int dx = i % 2 ? kColumnStepX : 0, dy = (i / 2) * kLineStepY;
        m_AttribName[i].SetPosition(xName + dx, yName + dy);
        m_AttribValue[i].SetPosition(xValue + dx, yValue + dy);
    }
    // The button stays disabled until ShowPrice has a price to put on it.
    m_Buy.Enable(false);
}

void KWndSellItemOnline::FormatPrice(int nPrice, char* pOut, int nSize)
{
    if (nPrice < -1)
        std::snprintf(pOut, size_t(nSize), kXuFormat.c_str(), -nPrice);
    else if (nPrice <= 0)
        std::snprintf(pOut, size_t(nSize), "???");
    else if (nPrice < 1000)
        std::snprintf(pOut, size_t(nSize), kVanFormat.c_str(), nPrice);
    else if (nPrice % 1000)
        std::snprintf(pOut, size_t(nSize), "%dk%dv", nPrice / 1000, nPrice % 1000);
    else
        std::snprintf(pOut, size_t(nSize), "%dkv", nPrice / 1000);
}

void KWndSellItemOnline::ClearGoods()
{
    // Makes Buy ignore the cell even if a click still reaches it.
    m_nPrice = PRICE_EMPTY;
    m_szSeller[0] = 0;
    Hide();
}

void KWndSellItemOnline::SetGoods(const KMarketGoods& goods)
{
    if (goods.nPrice == PRICE_EMPTY)
    {
        Hide();
        return;
    }
    KUiMarketGoodsInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_MARKET_GOODS, &info, goods.nEntry, 0);
    info.szName[sizeof info.szName - 1] = 0;
    info.szImage[sizeof info.szImage - 1] = 0;
    info.szIntro[sizeof info.szIntro - 1] = 0;
    // The item's width and height serve as kind and sub-kind for placing the picture, and go to
    // the object box as its size at the end. An item without an image is treated as 1 by 1.
    int nKind = info.nWidth, nSubKind = info.nHeight;
    if (!info.szImage[0])
    {
        nKind = nSubKind = 1;
        std::snprintf(info.szImage, sizeof info.szImage, "%s", kUnknownImage);
    }
    if (!info.szName[0])
        std::snprintf(info.szName, sizeof info.szName, "%s", kUnknownName.c_str());
    // The values Buy and ShowPrice need are copied before anything is shown, so the caller's
    // record isn't needed afterwards.
    m_nOwnerId = goods.nOwnerId;
    m_nServerValue = goods.nServerValue;
    m_nEntry = goods.nEntry;
    m_nPrice = goods.nPrice;
    std::snprintf(m_szSeller, sizeof m_szSeller, "%.31s", goods.szSeller);
    ShowPicture(info, nKind, nSubKind);
    Show();
    m_Name.SetText(info.szName, -1);
    ShowPrice();
    ShowDetails(goods, info);
    // The box's object id is the entry shifted by OBJECT_ID_BASE, while Buy sends the bare entry;
    // the two must not be mixed up.
    m_ObjectBox.SetObject(UOG_ITEM, OBJECT_ID_BASE + goods.nEntry, nKind, nSubKind);
}

void KWndSellItemOnline::ShowPicture(const KUiMarketGoodsInfo& info, int nKind, int nSubKind)
{
    int x = kDefaultPictureX, y = kDefaultPictureY;
    for (const KPicturePlace& place : kPicturePlaces)
        if (place.nKind == nKind && (place.nSubKind == nSubKind || place.nSubKind == 0))
        {
            x = place.x;
            y = place.y;
            break;
        }
    m_Picture.SetImage(IMAGE_TYPE_SPRITE, info.szImage, true);
    m_Picture.SetPosition(x - 2, y - 2);
    // Only a 1 by 1 item gets the background, and the buy button then moves from x 130 to x 1.
    const bool bBackground = nKind == 1 && nSubKind == 1;
    if (bBackground)
        m_Background.Show();
    else
        m_Background.Hide();
    m_Buy.SetPosition(bBackground ? kBuyWithBackgroundX : kBuyX, kBuyY);
}

void KWndSellItemOnline::ShowPrice()
{
    char szLabel[WNDLBTN_LABEL_SIZE];
    // Relies on SetGoods having stored the price and the seller, which also go into the tooltip.
    FormatPrice(m_nPrice, szLabel, sizeof szLabel);
    m_Buy.Enable(true);
    m_Buy.SetLabel(szLabel);
    if (m_nPrice > 0)
        m_Buy.SetLabelColor(kPositiveColor);
    else if (m_nPrice < 0)
        m_Buy.SetLabelColor(kNegativeColor);
    char szTip[WNDTEXT_TIP_SIZE];
    if (m_nPrice < 1)
        std::snprintf(szTip, sizeof szTip, "%s", kUnknownPrice.c_str());
    else
        std::snprintf(szTip, sizeof szTip, kPriceTip.c_str(), m_nPrice, m_szSeller);
    m_Buy.SetToolTipText(szTip, int(std::strlen(szTip)));
}

// Fills one of two layouts: the description with the stack size, or the attribute lines with the
// series mark. Cells are reused for other listings, so each branch also hides the texts of the
// other.
void KWndSellItemOnline::ShowDetails(const KMarketGoods& goods, const KUiMarketGoodsInfo& info)
{
    // The description flag rides in the field of the item's genre.
    if (goods.nGenre)
    {
        for (int i = 0; i < ATTRIB_LINES; ++i)
        {
            m_AttribName[i].Hide();
            m_AttribValue[i].Hide();
        }
        m_Info.SetText(info.szIntro, -1);
        m_Info.Show();
        // A single piece shows no number; the count is written from 2 up.
        if (info.btStack > 1)
        {
            char sz[8];
            std::snprintf(sz, sizeof sz, "%d", info.btStack);
            m_Info2.SetText(sz, -1);
        }
        else
            m_Info2.Clear();
        return;
    }
    for (int i = 0; i < ATTRIB_LINES; ++i)
    {
        const int nAttrib = goods.Attrib[i].nId;
        // An id of 0 marks an unused line. Its pair is hidden where it stands and the later lines
        // don't move up.
        if (!nAttrib)
        {
            m_AttribName[i].Hide();
            m_AttribValue[i].Hide();
            continue;
        }
        char szName[16], szValue[32];
        const KAttribWord* pWord = FindAttribWord(nAttrib);
        if (pWord)
        {
            std::snprintf(szName, sizeof szName, "%s", pWord->name.c_str());
            std::snprintf(szValue, sizeof szValue, pWord->format.c_str(), goods.Attrib[i].nValue);
        }
        else
        {
            std::snprintf(szName, sizeof szName, "%d", nAttrib);
            std::snprintf(szValue, sizeof szValue, "%d", goods.Attrib[i].nValue);
        }
        m_AttribName[i].SetText(szName, -1);
        m_AttribValue[i].SetText(szValue, -1);
        m_AttribName[i].Show();
        m_AttribValue[i].Show();
    }
    m_Info.Hide();
    m_Info2.Clear();
    // The series is used as an index, so anything outside 0 to 4 must not reach the image table.
    if (goods.nSeries >= 0 && goods.nSeries < int(sizeof kSeriesImages / sizeof kSeriesImages[0]))
    {
        m_Series.SetImage(IMAGE_TYPE_SPRITE, kSeriesImages[goods.nSeries], false);
        m_Series.Show();
    }
}

// Builds the location and record for the confirmation dialog from what the cell kept. The dialog
// copies both, so locals are enough. Nothing opens while the UIW_GIVE window is visible.
void KWndSellItemOnline::Buy()
{
    if (m_nPrice == PRICE_EMPTY || UiIsWindowVisible(UIW_GIVE))
        return;
    KUiItemTradeInfo info = {};
    // The name is taken from the text control, as the cell keeps no other copy of it.
    m_Name.GetText(info.szName, sizeof info.szName);
    KUiItemLocation location = {};
    location.nGenre = UOG_TABLE_ITEM;
    location.nId = m_nEntry;
    location.nContainer = UOC_MARKET;
    // Starts as the taking back of an own listing and becomes a purchase unless the seller is the
    // player's role or account name.
    int nMode = KUiTradeConfirm::MODE_TAKE_BACK;
    info.nShopMode = kCurrencyTenThousand;
    info.nPrice = m_nPrice;
    if (!SameName(m_szSeller, g_RoleName) && !SameName(m_szSeller, g_AccountName))
    {
        nMode = KUiTradeConfirm::MODE_BUY;
        // The sign is turned back into a currency: -50 becomes 50 with the Xu currency, while 50
        // stays 50 in ten-thousands.
        if (m_nPrice < 0)
        {
            info.nShopMode = kCurrencyXu;
            info.nPrice = -m_nPrice;
        }
    }
    KUiTradeConfirm::OpenWindow(&location, &info, nMode);
}

int KWndSellItemOnline::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    // A press on the cell, a click on the object box and a click on the button arrive as three
    // different messages and all lead to Buy. None of them goes on to KWndObjectBox.
    case WM_LBUTTONDOWN:
        Buy();
        return 1;
    case UIMSG_OBJECT_CLICK:
        Buy();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == AsParam(m_Buy))
            Buy();
        return 0;
    default:
        return KWndObjectBox::WndProc(uMsg, wParam, lParam);
    }
}
