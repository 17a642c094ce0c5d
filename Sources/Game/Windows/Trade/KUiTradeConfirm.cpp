/*
 * Runs one reusable modal dialog through a fixed path: OpenWindow copies the request into the
 * members, Show lays the controls out for the mode, and Tick recomputes the price line every frame
 * while the dialog is visible. Clicks, keys and typed counts arrive in WndProc, which steps or
 * clamps the count, hides the dialog or goes to Confirm. Confirm turns the mode and the stored
 * location into a core operation and hides the dialog, except that an NPC shop purchase can leave
 * it open when the price has to be looked at again. The mode, the item record, the holding and the
 * last shown total are shared by all these steps.
 */
#include "KUiTradeConfirm.h"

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
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "TradeWindowHooks.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

// The single instance: OpenWindow creates it on demand and the destructor clears it, so a later
// OpenWindow can build a new one.
KUiTradeConfirm* KUiTradeConfirm::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiTradeConfirmWnd.ini";
const int kSoundOpen = 0;
const int kTenThousand = 10000;
const int kCurrencyMoney = 0;
const int kCurrencyActivity = 7;
// No total shown yet: the next price line writes its total whatever it is.
const long long kNoTotal = LLONG_MIN;
// The item the dialog refuses: genre 4 with detail type 1.
const int kRefusedGenre = 4;
const int kRefusedDetail = 1;

const auto kTitleBuy = KTcvn3Text(u8"Mua vật phẩm");
const auto kTitleSell = KTcvn3Text(u8"Bán vật phẩm");
const auto kTitleTakeBack = KTcvn3Text(u8"Thu hồi");
const auto kTitleRepair = KTcvn3Text(u8"Sử chữa trang bị");
const auto kPriceChanged = KTcvn3Text(u8"Giá bán đã thay đổi, vui lòng cập nhật game rồi thử lại");

// Child controls name themselves in wParam by their address, so WndProc compares a message's
// sender with this value.
std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Without a core the operation is dropped silently; the callers go on and hide the dialog all the
// same.
void Request(int nOperation, intptr_t p1, intptr_t p2)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(nOperation, p1, p2, 0);
}

// The market buys (or takes back) its listings 0..14 while it is shown.
void BuyMarketEntry(int nEntry)
{
    // Both conditions are checked when the player confirms, as the market may have been closed
    // since the dialog opened; an entry of 15 or more, or below 0, sends nothing.
    if (UiIsWindowVisible(UIW_SHOP_ONLINE) && nEntry >= 0 && nEntry < UI_MARKET_ENTRY_COUNT)
        Request(COP_MARKET_ENTRY, 0, nEntry);
}
}

KUiTradeConfirm::KUiTradeConfirm()
    : m_nMode(MODE_NONE), m_Location(), m_Info(), m_nCurrency(-1), m_nTotal(0), m_uPriceColor(0),
      m_uCantBuyColor(0), m_nHolding(0)
{
}

KUiTradeConfirm::~KUiTradeConfirm()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiTradeConfirm::Initialize()
{
    AddChild(&m_ItemName);
    AddChild(&m_Price);
    AddChild(&m_MoneyUnit);
    AddChild(&m_Count);
    AddChild(&m_Increase);
    AddChild(&m_Decrease);
    AddChild(&m_PriceDesc);
    AddChild(&m_TextLeft);
    AddChild(&m_TextLeft2);
    AddChild(&m_Title);
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    KIniFile ini;
    // If the layout can't be loaded the dialog still exists, with its controls uninitialised by
    // any section and both price colours left at 0.
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        m_ItemName.Init(&ini, "ItemName");
        m_Price.Init(&ini, "Price");
        m_MoneyUnit.Init(&ini, "MoneyUnit");
        m_Count.Init(&ini, "BuyNumber");
        m_Increase.Init(&ini, "Increase");
        m_Decrease.Init(&ini, "Decrease");
        m_uPriceColor = g_ReadColor(&ini, "Price", "Color");
        m_uCantBuyColor = g_ReadColor(&ini, "Price", "CantBuyColor");
        m_PriceDesc.Init(&ini, "TextPriceDesc");
        m_TextLeft.Init(&ini, "TextLeft");
        m_TextLeft2.Init(&ini, "TextLeft2");
        m_Title.Init(&ini, "Title");
        m_Ok.Init(&ini, "OkBtn");
        m_Cancel.Init(&ini, "CancelBtn");
    }
    // Above the shop and the bag that open it.
    g_AddTopWindow(this, WL_TOPMOST);
}

// The refusals come before anything is created or changed, so a refused request leaves a dialog
// that is already open as it was. An accepted one overwrites the former request, as there is one
// instance for all modes.
KUiTradeConfirm* KUiTradeConfirm::OpenWindow(const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo, int nMode)
{
    if (!pLocation || !pInfo || (pInfo->nGenre == kRefusedGenre && pInfo->nDetailType == kRefusedDetail))
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTradeConfirm;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiTradeConfirm& dialog = *s_pSelf;
    dialog.m_nMode = nMode;
    // The first price line is always written: a free item must not keep the last one's colours.
    dialog.m_nTotal = kNoTotal;
    dialog.m_Title.SetText(nMode == MODE_BUY || nMode == MODE_BUY_STALL ? kTitleBuy.c_str()
                           : nMode == MODE_SELL                         ? kTitleSell.c_str()
                           : nMode == MODE_TAKE_BACK                    ? kTitleTakeBack.c_str()
                                                                        : kTitleRepair.c_str(),
                           -1);
    // A sale costs the player nothing, so the holding isn't asked for, and UpdatePriceLine accepts
    // any total in this mode. The other modes read the holding here once; Tick doesn't refresh it.
    if (nMode == MODE_SELL)
    {
        dialog.m_Price.SetTextColor(dialog.m_uPriceColor);
        dialog.m_Ok.Enable(true);
    }
    else
    {
        dialog.m_nCurrency = pInfo->nShopMode;
        dialog.m_nHolding = g_pCoreShell ? g_pCoreShell->GetPlayerCurrency(unsigned(pInfo->nShopMode)) : 0;
    }
    // Location and record are copied, as the caller's may be gone by the time the player confirms.
    // Both must be in place before Show, which reads the name, the currency and the location's
    // genre.
    dialog.m_Location = *pLocation;
    dialog.m_Info = *pInfo;
    // The name is cut at the last byte so that an unterminated one can't run past the field when
    // it is shown.
    dialog.m_Info.szName[sizeof dialog.m_Info.szName - 1] = 0;
    UiPlaySoundByIndex(kSoundOpen);
    dialog.BringToTop();
    dialog.Show();
    return s_pSelf;
}

void KUiTradeConfirm::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiTradeConfirm* KUiTradeConfirm::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// A market listing is bought one at a time, as its operation carries no count.
bool KUiTradeConfirm::CountFixed() const
{
    // The count is free in MODE_BUY alone, and there just for locations other than UOG_TABLE_ITEM.
    // Show hides the step buttons and disables the edit when this is true, which holds the count
    // at the 1 it writes.
    return m_nMode != MODE_BUY || m_Location.nGenre == UOG_TABLE_ITEM;
}

void KUiTradeConfirm::Show()
{
    m_ItemName.SetText(m_Info.szName, -1);
    m_MoneyUnit.SetCurrencyName(m_Info.nShopMode);
    int x = 0, y = 0, w = 0, h = 0;
    GetSize(&w, &h);
    // The size goes in and the position comes out, so GetSize has to come first.
    g_AdjustPopupPosition(&x, &y, w, h, false, false);
    SetPosition(x, y);
    if (m_Info.nShopMode == kCurrencyActivity)
        m_PriceDesc.Show();
    else
        m_PriceDesc.Hide();
    // Taking back shows no price, though UpdatePriceLine still works on the hidden control and
    // decides whether OK is enabled.
    if (m_nMode == MODE_TAKE_BACK)
    {
        m_Price.Hide();
        m_MoneyUnit.Hide();
    }
    else
    {
        m_Price.Show();
        m_MoneyUnit.Show();
    }
    if (m_nMode == MODE_REPAIR)
    {
        m_Count.Hide();
        m_Increase.Hide();
        m_Decrease.Hide();
    }
    else
    {
        m_Count.Show();
        // Each opening starts again from 1, so a count typed for the former item isn't carried
        // over to the next.
        m_Count.SetIntText(1);
        const bool bFixed = CountFixed();
        m_Count.Enable(!bFixed);
        if (bFixed)
        {
            m_Increase.Hide();
            m_Decrease.Hide();
        }
        else
        {
            m_Increase.Show();
            m_Decrease.Show();
        }
    }
    KWndImage::Show();
    if (m_nMode != MODE_REPAIR && !CountFixed())
        g_SetFocusWindow(&m_Count);
    g_PushModalWindow(this);
    // Comes last because it multiplies by the count written above. With the total reset by
    // OpenWindow the line is written even when the new total equals the former item's.
    UpdatePriceLine();
}

void KUiTradeConfirm::Hide()
{
    // Leaves the modal stack before hiding, since a hidden window left there would go on holding
    // the input.
    g_RemoveModalWindow(this);
    KWndImage::Hide();
}

// Caps only what is displayed: 255 pieces at 20,000,000 make 5,100,000,000, shown as
// 2,147,483,647, while the caller compares the full total with the holding. Money above 10,000
// takes the ten-thousand form; exactly 10,000 and the other currencies are shown as grouped
// digits.
void KUiTradeConfirm::ShowPrice(long long nValue)
{
    const int nShown = nValue > 0x7FFFFFFF ? 0x7FFFFFFF : int(nValue);
    if (m_nCurrency == kCurrencyMoney && nShown > kTenThousand)
        m_Price.SetTenThousandText(nShown, false);
    else
        m_Price.SetGroupedIntText(nShown);
}

// Called every frame, so it writes to the controls only when the total differs from the last one
// shown. Code that changes the price, the currency or the holding must set m_nTotal to kNoTotal
// first, or the old line stays.
void KUiTradeConfirm::UpdatePriceLine()
{
    if (m_nMode == MODE_NONE)
        return;
    const long long nUnit = m_Info.nPrice;
    // The holding is kept in an int but read as unsigned: 3,000,000,000 is stored as a negative
    // number and becomes itself again here.
    const long long nHolding = static_cast<unsigned>(m_nHolding);
    if (m_nMode == MODE_REPAIR)
    {
        // The repair cost is paid from whatever is held; the total stays 0.
        ShowPrice(nUnit);
        m_Ok.Enable(true);
        m_Price.SetTextColor(m_uPriceColor);
        m_Ok.SetLabelColor(m_uPriceColor);
        return;
    }
    const int nCount = m_Count.GetIntNumber();
    if (nCount == 0)
    {
        ShowPrice(nUnit);
        // Forgets the former total, so retyping the same count counts as a change: at a price of
        // 300, going from 3 to 0 and back to 3 gives 900 against 0 and the line is written again.
        m_nTotal = 0;
        m_Ok.Enable(false);
        m_Price.SetTextColor(m_uCantBuyColor);
        m_Ok.SetLabelColor(m_uCantBuyColor);
        return;
    }
    // The price is a long long, so the product is computed in 64 bits and can't overflow for an
    // int count and an int price; nor can it ever reach kNoTotal.
    const long long nTotal = nCount * nUnit;
    if (nTotal == m_nTotal)
        return;
    m_nTotal = nTotal;
    ShowPrice(nTotal);
    const bool bAffordable = nHolding >= nTotal || m_nMode == MODE_SELL;
    m_Ok.Enable(bAffordable);
    const unsigned int uColor = bAffordable ? m_uPriceColor : m_uCantBuyColor;
    m_Price.SetTextColor(uColor);
    m_Ok.SetLabelColor(uColor);
}

void KUiTradeConfirm::Tick()
{
    if (IsVisible())
        UpdatePriceLine();
}

// The count stays between 0 and what the holding pays for, and within one purchase's byte.
void KUiTradeConfirm::ClampCount()
{
    // With a holding of 1,000 and a price of 300 a typed 7 becomes 3, as 1,000 / 300 is 3. A price
    // of 0 skips this limit, which also avoids dividing by zero, and leaves just the range 0 to
    // 255.
    long long nCount = m_Count.GetIntNumber();
    if ((m_nMode == MODE_BUY || m_nMode == MODE_BUY_STALL || m_nMode == MODE_TAKE_BACK) && m_Info.nPrice > 0)
    {
        const long long nAffordable = static_cast<unsigned>(m_nHolding) / static_cast<unsigned>(m_Info.nPrice);
        if (nCount > nAffordable)
            nCount = nAffordable;
    }
    if (nCount < 0)
        nCount = 0;
    if (nCount > COUNT_MAX)
        nCount = COUNT_MAX;
    char szValue[16], szShown[32] = {};
    std::snprintf(szValue, sizeof szValue, "%lld", nCount);
    // Compares texts and not numbers, so a field that reads differently from the plain number is
    // rewritten, and one that already matches is left alone while the player types.
    m_Count.GetText(szShown, sizeof szShown, false);
    if (std::strcmp(szValue, szShown) != 0)
        m_Count.SetText(szValue, -1);
}

void KUiTradeConfirm::StepCount(int nStep)
{
    const int nCount = m_Count.GetIntNumber();
    // The buttons work from 1 to 99 while typing reaches 255: at a typed 150 the plus does nothing
    // and the minus gives 149. From 0 the plus leads back to 1.
    if ((nStep > 0 && nCount < COUNT_STEP_MAX) || (nStep < 0 && nCount > 1))
        m_Count.SetIntText(nCount + nStep);
    g_SetFocusWindow(&m_Count);
}

// An NPC shop's price is asked again: a price that changed since the dialog opened is shown and
// not bought before the player confirms it.
void KUiTradeConfirm::Buy()
{
    const int nCount = m_Count.GetIntNumber();
    switch (m_Location.nGenre)
    {
    case UOG_TABLE_ITEM:
        // With the chat item window open the listing is requested with the value its hook
        // supplies, and that window is closed after the request; otherwise it is an entry of the
        // visible market.
        if (UiIsWindowVisible(UIW_CHAT_ITEM) && g_TradeWindowHooks.pfnChatItemValue)
        {
            Request(COP_MARKET_ENTRY, g_TradeWindowHooks.pfnChatItemValue(), m_Location.nId);
            UiCloseWindow(UIW_CHAT_ITEM, false);
        }
        else
            BuyMarketEntry(m_Location.nId);
        break;
    case UOG_GOODS:
    {
        if (!g_pCoreShell)
            break;
        KUiItemTradeInfo now = {};
        if (!g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &m_Location, reinterpret_cast<intptr_t>(&now), 0))
        {
            // No fresh price could be had, so nothing is bought; the line is forced to be written
            // again and the dialog stays open.
            m_nTotal = kNoTotal;
            UpdatePriceLine();
            return;
        }
        if (now.nPrice != m_Info.nPrice || now.nShopMode != m_Info.nShopMode)
        {
            // The new record, currency and holding are stored before ClampCount, which divides the
            // one by the other. The return keeps the dialog open, so the next confirmation is
            // compared with this new price.
            m_Info = now;
            m_Info.szName[sizeof m_Info.szName - 1] = 0;
            m_nCurrency = now.nShopMode;
            m_nHolding = g_pCoreShell->GetPlayerCurrency(unsigned(now.nShopMode));
            KUiSystemMessage message = {};
            std::snprintf(message.szText, sizeof message.szText, "%s", kPriceChanged.c_str());
            KUiSysMsgCentre::AddSystemMessage(&message, nullptr);
            m_ItemName.SetText(m_Info.szName, -1);
            m_MoneyUnit.SetCurrencyName(m_Info.nShopMode);
            ClampCount();
            m_nTotal = kNoTotal;
            UpdatePriceLine();
            return;
        }
        // A count of 0 sends no request, but the dialog still closes.
        if (nCount > 0)
            Request(COP_BUY_GOODS, reinterpret_cast<intptr_t>(&m_Location), nCount);
        break;
    }
    case UOG_STALL_ITEM:
        Request(COP_BUY_FROM_STALL, reinterpret_cast<intptr_t>(&m_Location), 0);
        break;
    default:
        break;
    }
    Hide();
}

void KUiTradeConfirm::Confirm()
{
    switch (m_nMode)
    {
    case MODE_BUY:
    case MODE_BUY_STALL:
        // Returns without the Hide below, as Buy decides itself whether the dialog closes.
        Buy();
        return;
    case MODE_SELL:
        // The count is fixed for a sale, so 1 is sent whatever the edit holds.
        Request(COP_SELL_ITEM, reinterpret_cast<intptr_t>(&m_Location), 1);
        break;
    case MODE_TAKE_BACK:
        BuyMarketEntry(m_Location.nId);
        break;
    default:
        Request(COP_REPAIR_ITEM, reinterpret_cast<intptr_t>(&m_Location), 0);
        break;
    }
    Hide();
}

int KUiTradeConfirm::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
    case UIMSG_EDIT_SPECIAL_KEY:
    {
        // The key is in wParam when the dialog gets it directly and in lParam when the count's
        // edit passes it on.
        const std::intptr_t nKey = uMsg == WM_KEYDOWN ? std::intptr_t(wParam) : lParam;
        // Enter confirms only where OK could be clicked, or in a sale; otherwise it closes the
        // dialog like Escape and no operation is sent.
        if (nKey == VK_RETURN && (m_Ok.IsEnabled() || m_nMode == MODE_SELL))
            Confirm();
        else if (nKey == VK_RETURN || nKey == VK_ESCAPE)
            Hide();
        else
            return 0;
        return 1;
    }
    case UIMSG_EDIT_CHANGED:
        // Clamps at once on typing; the price line follows with the next Tick.
        if (wParam == AsParam(m_Count))
            ClampCount();
        return 0;
    case UIMSG_BUTTON_CLICK:
        if (wParam == AsParam(m_Increase))
            StepCount(1);
        else if (wParam == AsParam(m_Decrease))
            StepCount(-1);
        else if (wParam == AsParam(m_Ok))
            Confirm();
        else if (wParam == AsParam(m_Cancel))
            Hide();
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
