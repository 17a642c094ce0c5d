/*
 * Holds one kind of goods from the premium shop and buys a chosen count of it. OpenWindow copies
 * the goods and their trade info, Refresh reads the player's holding, and Tick redraws the sums
 * and enables the buy button from the count. Typing, the plus and minus buttons and Enter all
 * arrive in WndProc. Confirm asks the core for the price again before it sends the order for the
 * shop's selection. Buying, removing the goods and closing destroy the instance, while Escape in
 * shop status only hides it.
 */
#include "KUiShoppingCart.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "Chat/KUiSysMsgCentre.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "KUiSuperShop.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiShoppingCart* KUiShoppingCart::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiShopPing.ini";
const auto kPriceChanged = KTcvn3Text(u8"Giá bán đã thay đổi, vui lòng cập nhật game rồi thử lại");

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Cuts a 64-bit sum to what the int parameter of SetCurrencyText can take: 255 pieces at
// 20,000,000 make 5,100,000,000, which is displayed as 2,147,483,647. Only the display is cut;
// CanBuy works with the full sum.
int Shown(long long nValue)
{
    return nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : int(nValue);
}
}

KUiShoppingCart::KUiShoppingCart()
    : m_Goods(), m_Info(), m_nCount(1), m_nPrice(0), m_nListPrice(0), m_nHolding(0)
{
}

KUiShoppingCart::~KUiShoppingCart()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiShoppingCart::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_TotalCostTitle);
    AddChild(&m_TotalSaveTitle);
    AddChild(&m_OwnTitle);
    AddChild(&m_TotalCostValue);
    AddChild(&m_TotalSaveValue);
    AddChild(&m_OwnValue);
    AddChild(&m_GoodsInfo);
    AddChild(&m_ItemBox);
    AddChild(&m_GoodsName);
    AddChild(&m_TotalPrice);
    AddChild(&m_DelItem);
    AddChild(&m_AddCount);
    AddChild(&m_DelCount);
    AddChild(&m_CountEdit);
    AddChild(&m_Scroll);
    AddChild(&m_Confirm);
    AddChild(&m_Close);
    m_ItemBox.SetContainerId(UOC_SHOP);
    g_AddTopWindow(this, WL_NORMAL);
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_TotalCostTitle.Init(&ini, "TotalCostTitleText");
    m_TotalSaveTitle.Init(&ini, "TotalSaveTitleText");
    m_OwnTitle.Init(&ini, "OwnTitleText");
    m_TotalCostValue.Init(&ini, "TotalCostValueText");
    m_TotalSaveValue.Init(&ini, "TotalSaveValueText");
    m_OwnValue.Init(&ini, "OwnValueText");
    m_GoodsInfo.Init(&ini, "GoodsInfo");
    m_ItemBox.Init(&ini, "GoodsInfo_ItemBox");
    m_GoodsName.Init(&ini, "GoodsInfo_GoodsName");
    m_TotalPrice.Init(&ini, "GoodsInfo_TotalPrice");
    m_DelItem.Init(&ini, "GoodsInfo_DelItem");
    m_AddCount.Init(&ini, "GoodsInfo_AddCount");
    m_DelCount.Init(&ini, "GoodsInfo_DelCount");
    m_CountEdit.Init(&ini, "GoodsInfo_CountEdit");
    m_Scroll.Init(&ini, "Scroll");
    m_Confirm.Init(&ini, "ConfirmBuy");
    m_Close.Init(&ini, "CloseBtn");
    // The box only displays the goods; nothing may be dragged out of it or dropped into it.
    m_ItemBox.EnablePickPut(false);
}

KUiShoppingCart* KUiShoppingCart::OpenWindow(const KUiItemLocation* pGoods, const KUiItemTradeInfo* pInfo)
{
    if (!pGoods || !pInfo)
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiShoppingCart;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiShoppingCart& cart = *s_pSelf;
    // The instance survives when it is only hidden, so opening it again for the same id keeps the
    // count chosen before. The test has to come before m_Goods is overwritten.
    if (pGoods->nId != cart.m_Goods.nId)
        cart.m_nCount = 1;
    cart.m_Goods = *pGoods;
    cart.m_Info = *pInfo;
    // Terminates the copied name, which Refresh passes on as a C string.
    cart.m_Info.szName[sizeof cart.m_Info.szName - 1] = 0;
    cart.m_nPrice = pInfo->nPrice;
    cart.m_nListPrice = pInfo->nBasePrice;
    // Refresh reads m_Goods and m_Info, including the shop mode that selects the currency, so both
    // must be set by now.
    cart.Refresh();
    cart.BringToTop();
    cart.Show();
    return s_pSelf;
}

void KUiShoppingCart::CloseWindow()
{
    g_CloseInstance(s_pSelf, true);
}

KUiShoppingCart* KUiShoppingCart::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiShoppingCart::Refresh()
{
    if (!g_pCoreShell)
        return;
    m_ItemBox.SetObject(m_Goods.nGenre, m_Goods.nId, m_Goods.nWidth, m_Goods.nHeight);
    m_GoodsName.SetText(m_Info.szName, -1);
    m_nHolding = g_pCoreShell->GetPlayerCurrency(unsigned(m_Info.nShopMode));
}

void KUiShoppingCart::Show()
{
    KWndShowAnimate::Show();
    g_SetFocusWindow(&m_CountEdit);
    // Focus goes to the count box so that a number can be typed at once.
    g_PushModalWindow(this);
}

void KUiShoppingCart::Hide()
{
    // Taken off the modal stack before hiding, as a hidden window left there would still count as
    // modal.
    g_RemoveModalWindow(this);
    KWndShowAnimate::Hide();
}

bool KUiShoppingCart::CanBuy() const
{
    // The product is formed in 64 bits, since an int could overflow and turn negative. A count of
    // 0 is never affordable, even for goods with price 0.
    return m_nCount > 0 && static_cast<long long>(m_nHolding) >= static_cast<long long>(m_nCount) * m_nPrice;
}

void KUiShoppingCart::Tick()
{
    char szShown[16], szCount[16];
    std::snprintf(szCount, sizeof szCount, "%d", m_nCount);
    m_CountEdit.GetText(szShown, sizeof szShown, false);
    // Rewritten only when the text differs from the count, so a typed 300 becomes 255 while a
    // matching text is left alone.
    if (std::strcmp(szShown, szCount) != 0)
        m_CountEdit.SetText(szCount, -1);
    const long long nTotal = static_cast<long long>(m_nCount) * m_nPrice;
    const long long nLeft = m_nHolding - nTotal;
    // The field names do not tell what is shown: m_TotalCostValue gets the holding,
    // m_TotalSaveValue the total and m_OwnValue the rest. With 120 held and 3 pieces at 50 they
    // show 120, 150 and -30, the rest in NEGATIVE_COLOR, and the buy button is off.
    m_TotalCostValue.SetCurrencyText(m_nHolding, m_Info.nShopMode);
    m_TotalPrice.SetCurrencyText(m_nPrice, m_Info.nShopMode);
    m_TotalSaveValue.SetCurrencyText(Shown(nTotal), m_Info.nShopMode);
    m_OwnValue.SetCurrencyText(Shown(nLeft), m_Info.nShopMode);
    m_OwnValue.SetTextColor(nLeft < 0 ? NEGATIVE_COLOR : POSITIVE_COLOR);
    m_Confirm.Enable(CanBuy());
}

void KUiShoppingCart::SetCount(long long nCount)
{
    // Takes a long long so that a caller can add 1 to the largest int without overflow. 0 is a
    // valid count here, and CanBuy refuses it.
    m_nCount = int(nCount < 0 ? 0 : nCount > COUNT_MAX ? COUNT_MAX : nCount);
}

// The typed number is the count, cut to what one purchase carries.
void KUiShoppingCart::OnCountTyped()
{
    SetCount(m_CountEdit.GetIntNumber());
}

void KUiShoppingCart::Empty()
{
    m_nCount = 1;
    m_nPrice = 0;
    m_nHolding = 0;
    // Destroys this object, so callers must not use any member after Empty returns.
    CloseWindow();
}

// The price is asked again: a changed one is shown with a message and bought only on a second
// confirmation.
void KUiShoppingCart::Confirm()
{
    if (!g_pCoreShell)
        return;
    KUiItemTradeInfo now = {};
    // When the core gives no trade info nothing is bought, and the cart stays open with its
    // holding read again.
    if (!g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &m_Goods, reinterpret_cast<intptr_t>(&now), 0))
    {
        Refresh();
        return;
    }
    if (now.nPrice != m_Info.nPrice || now.nShopMode != m_Info.nShopMode)
    {
        // Storing the new info makes the next Confirm compare equal, unless the price has moved
        // once more.
        m_Info = now;
        m_Info.szName[sizeof m_Info.szName - 1] = 0;
        m_nPrice = now.nPrice;
        m_nListPrice = now.nBasePrice;
        KUiSystemMessage message = {};
        std::snprintf(message.szText, sizeof message.szText, "%s", kPriceChanged.c_str());
        KUiSysMsgCentre::AddSystemMessage(&message, nullptr);
        Refresh();
        return;
    }
    KUiSuperShop* pShop = KUiSuperShop::GetIfVisible();
    const KUiItemLocation* pSelected = pShop ? &pShop->GetSelected() : nullptr;
    // The order carries the shop's selection and not m_Goods. Without a visible shop or a
    // selection of genre UOG_GOODS nothing is sent, and the cart still closes.
    if (pSelected && pSelected->nGenre == UOG_GOODS)
    {
        g_pCoreShell->OperationRequest(COP_BUY_GOODS, reinterpret_cast<intptr_t>(pSelected), m_nCount, 0);
        // pSelected points into the shop, so the selection may be cleared only after the request
        // has used it.
        pShop->ClearSelection();
    }
    Empty();
}

int KUiShoppingCart::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
    case UIMSG_EDIT_SPECIAL_KEY:
    {
        // WM_KEYDOWN has the key in wParam, while the edit box reports it in lParam.
        const std::intptr_t nKey = uMsg == WM_KEYDOWN ? std::intptr_t(wParam) : lParam;
        if (nKey == VK_ESCAPE)
        {
            if (g_UiSession.GetStatus() == UISTATUS_SHOP)
                Hide();
            else
                g_UiSession.SetStatus(UISTATUS_SHOP);
            return 1;
        }
        // Enter does not go through the button, so visibility and affordability are tested here.
        // Confirm may destroy the window, hence the plain return after it.
        if (nKey == VK_RETURN && m_Confirm.IsVisible() && CanBuy())
        {
            Confirm();
            return 1;
        }
        return 0;
    }
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_CountEdit))
            OnCountTyped();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == AsParam(m_AddCount))
        {
            SetCount(static_cast<long long>(m_CountEdit.GetIntNumber()) + 1);
            // The next click counts from the text in the box, so Tick writes the new count there
            // now instead of waiting for the next frame.
            Tick();
            g_SetFocusWindow(&m_CountEdit);
        }
        else if (wParam == AsParam(m_DelCount))
        {
            const int nValue = m_CountEdit.GetIntNumber();
            // 2 goes to 1, and 1 or less goes to 0.
            SetCount(nValue >= 2 ? nValue - 1 : 0);
            Tick();
            g_SetFocusWindow(&m_CountEdit);
        }
        else if (wParam == AsParam(m_DelItem))
        {
            if (KUiSuperShop* pShop = KUiSuperShop::GetIfVisible())
                pShop->ClearSelection();
            Empty();
        }
        else if (wParam == AsParam(m_Confirm))
            Confirm();
        else if (wParam == AsParam(m_Close))
            CloseWindow();
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
