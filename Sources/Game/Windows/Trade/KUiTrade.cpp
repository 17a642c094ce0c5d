/*
 * Runs the trade window between the player and one peer: bag, both offers, and the lock and
 * confirm steps. The core holds the trade; this window sends it requests and redraws from its
 * answers, with UpdateTradeState asking for the lock and confirm flags at each call. Typed amounts
 * change the figures at once but are sent only after a rest counted in Tick, and the window's
 * buttons are ignored until then. In number mode a dialog also asks for a number, and its answer
 * comes back through WndProc.
 */
#include "KUiTrade.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "GameDataCodes.h"
#include "Items/ItemGridActions.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KPopupDescWnd.h"
#include "KUiSession.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// The one instance, set by OpenWindow and cleared by the destructor.
KUiTrade* s_pSelf = nullptr;

const char kLayoutFile[] = "UiTrade.ini";
const int kLeft1024 = 300, kTop1024 = 80;
// The offer goes once the edits have rested this many ticks.
const int kOfferRestTicks = 15;
const int kCellSize = 26;
const int kOtherItemTipMs = 3000;
const int kNumberMaxLength = 16;
const int kCurrencyXu = 1;
// Where a right-clicked item comes from, for the core's automatic move.
const int kRightClickFromBag = 6, kRightClickFromOffer = 7;

// Passed to the core by TradeState as the argument of GDC_TRADE_STATE.
enum TRADE_STATE_QUERY
{
    TSQ_OWN_LOCKED = 1,
    TSQ_OWN_CONFIRMED = 2,
    TSQ_OTHER_LOCKED = 3,
    TSQ_OTHER_CONFIRMED = 4,
};

// The texts are written as UTF-8 literals and reach the controls through the c_str() of
// KTcvn3Text.
constexpr KTcvn3Text kMoneyUnit(u8"lượng");
constexpr KTcvn3Text kWaitConfirm(u8"Chờ xác nhận");
constexpr KTcvn3Text kOtherLocked(u8"Đối phương đã khóa giao dịch");
constexpr KTcvn3Text kOtherNumbering(u8"Đối phương đang ra số");
constexpr KTcvn3Text kOtherConfirmed(u8"Đối phương đã xác nhận");
constexpr KTcvn3Text kWaitOtherLock(u8"Chờ đối phương khóa giao dịch");
constexpr KTcvn3Text kAskMatch(u8"Mời đối số");
constexpr KTcvn3Text kAskNumber(u8"Mời ra số");

// The query number travels in the pointer argument and is not an address. Without a core the
// answer is false, so both sides read as neither locked nor confirmed.
bool TradeState(int nWhich)
{
    return g_pCoreShell && g_pCoreShell->GetGameData(GDC_TRADE_STATE, reinterpret_cast<void*>(intptr_t(nWhich)), 0, 0);
}

// The amount typed, 0 to INT_MAX whatever the digits.
int TypedAmount(const KWndEdit& edit)
{
    // An empty edit gives 0, since strtoll finds no digits. A number too long for long long stops
    // at that type's limit and is then cut to INT_MAX.
    char szText[40] = {};
    edit.GetText(szText, sizeof szText, true);
    const long long nValue = std::strtoll(szText, nullptr, 10);
    return nValue < 0 ? 0 : nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

// The typed amount cut to what is held (the edit rewritten then); the rest stays in the bag.
void CommitAmount(KWndEdit& edit, int& nOffered, int& nKept)
{
    // Offered plus kept is what the player holds, and the split leaves that sum unchanged, so it
    // is taken before either part is written. With 100 offered and 400 kept, typing 200 gives 200
    // and 300; typing 700 gives 500 and 0.
    const int nHeld = nOffered + nKept;
    int nTyped = TypedAmount(edit);
    if (nTyped > nHeld)
    {
        nTyped = nHeld;
        edit.SetIntText(nTyped);
    }
    nKept = nHeld - nTyped;
    nOffered = nTyped;
}

// The number entered for the confirmation, as the core's value.
intptr_t EnteredNumber(const char* pszNumber)
{
    // Held to the range of int even where intptr_t is wider. Unlike in TypedAmount, a negative
    // number stays negative.
    const long long nValue = std::strtoll(pszNumber, nullptr, 10);
    return nValue < INT_MIN ? INT_MIN : nValue > INT_MAX ? INT_MAX : static_cast<intptr_t>(nValue);
}

void SetMoneyText(KWndText& text, int nAmount)
{
    text.SetLargeNumberText(nAmount, false, kMoneyUnit.c_str());
}

// Copies just the base part, which is what g_ApplyItemChange is given; whatever the location adds
// to it is dropped.
KUiObjectEntry EntryOf(const KUiItemLocation& location)
{
    return location;
}
}

KUiTrade::KUiTrade()
    : m_nMoneyOffered(0), m_nMoneyKept(0), m_nXuOffered(0), m_nXuKept(0), m_nOfferCountdown(0), m_Other(),
      m_nNumberMode(0), m_uWaitTradeMsgColor(0xFFFFFFFF), m_uLockMsgColor(0xFFFFFFFF), m_uUnlockMsgColor(0xFFFFFFFF)
{
}

KUiTrade::~KUiTrade()
{
    // Clearing the pointer lets the next OpenWindow make a new window.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiTrade* KUiTrade::OpenWindow(const KUiNpcRef* pOther, int nNumberMode)
{
    // A trade opens only from the normal status, so not during a shop or another trade.
    if (g_UiSession.GetStatus() != UISTATUS_NORMAL)
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTrade;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->m_Other = pOther ? *pOther : KUiNpcRef{};
    // strnlen stops at the size of the array, so a name that fills it without a terminator is not
    // read past its end.
    s_pSelf->m_OtherName.SetText(s_pSelf->m_Other.szName,
                                 static_cast<int>(strnlen(s_pSelf->m_Other.szName, sizeof s_pSelf->m_Other.szName)));
    // Has to be set before UpdateTradeState, which reads it to choose the info text and to decide
    // on a number dialog.
    s_pSelf->m_nNumberMode = nNumberMode;
    s_pSelf->LoadSelf();
    s_pSelf->UpdateTradeState(0, 0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    g_UiSession.SetStatus(UISTATUS_TRADE);
    return s_pSelf;
}

// Ends the window only and tells the core nothing; CancelTrade does that.
void KUiTrade::CloseWindow()
{
    if (!s_pSelf)
        return;
    // The tip and the number dialog refer to this window as owner and requester, so they are
    // closed before it goes.
    if (KPopupDescWnd::IsOwner(s_pSelf, 0))
        KPopupDescWnd::Cancel();
    KUiGetString::CloseForRequester(s_pSelf);
    g_UiSession.SetStatus(UISTATUS_NORMAL);
    g_CloseInstance(s_pSelf, true);
}

KUiTrade* KUiTrade::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTrade::LoadScheme(const char* pszScheme)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszScheme);
}

// Sends the cancel to the core and then closes. Without a window there is no trade to cancel here,
// and nothing is sent.
void KUiTrade::CancelTrade()
{
    if (!s_pSelf)
        return;
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_TRADE_CANCEL, 0, 0, 0);
    CloseWindow();
}

void KUiTrade::Initialize()
{
    KWndWindow* const children[] = {
        &m_Title,         &m_TitleFeeTradeXu, &m_TakewithItemsBox, &m_SelfItemsBox,   &m_OkBtn,
        &m_CancelBtn,     &m_TradeBtn,        &m_OtherName,        &m_OtherItemsBox,  &m_InfoText,
        &m_TakewithMoney, &m_SelfMoney,       &m_OtherMoney,       &m_TakewithXu,     &m_SelfXu,
        &m_OtherXu,       &m_TakewithXuIcon,  &m_SelfXuIcon,       &m_OtherXuIcon};
    for (KWndWindow* pChild : children)
        AddChild(pChild);
    // The layout is read first, so that the start values and button states set below are not
    // replaced by an Init.
    LoadLayout(nullptr);
    m_TakewithItemsBox.SetContainerId(UOC_BAG);
    m_SelfItemsBox.SetContainerId(UOC_TRADE);
    m_OtherItemsBox.SetContainerId(UOC_TRADE_PEER);
    for (KWndEdit32* pEdit : {&m_SelfMoney, &m_SelfXu})
        pEdit->SetIntText(0);
    for (KWndText32* pText : {&m_OtherMoney, &m_TakewithMoney, &m_TakewithXu})
        pText->SetPlainIntText(0);
    m_OtherXu.SetCurrencyText(0, kCurrencyXu);
    m_InfoText.SetText("", 0);
    m_OtherName.SetText("", 0);
    m_OkBtn.Enable(true);
    m_TradeBtn.Enable(false);
    // The peer's grid is for looking only; it changes through UpdateOtherItem.
    m_OtherItemsBox.EnablePickPut(false);
    // Keeps the window hidden until OpenWindow has filled it and calls Show.
    m_uFlags &= ~WND_S_VISIBLE;
    g_AddTopWindow(this, WL_NORMAL);
}

// Runs at creation without a scheme name and again from LoadScheme on an existing window. When the
// layout cannot be loaded, the controls stay as they were.
void KUiTrade::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadItemLayout(ini, kLayoutFile, pszScheme, kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_TitleFeeTradeXu.Init(&ini, "TitleFeeTradeXu");
    m_TakewithItemsBox.Init(&ini, "TakewithItemsBox");
    m_SelfItemsBox.Init(&ini, "SelfItemsBox");
    m_OkBtn.Init(&ini, "OkBtn");
    m_CancelBtn.Init(&ini, "CancelBtn");
    m_TradeBtn.Init(&ini, "TradeBtn");
    m_OtherName.Init(&ini, "OtherName");
    m_OtherItemsBox.Init(&ini, "OtherItemsBox");
    m_InfoText.Init(&ini, "InfoText");
    // Set again after the control's Init, so the peer's name is still there when the scheme
    // changes during a trade. At creation m_Other is still empty.
    m_OtherName.SetText(m_Other.szName, static_cast<int>(strnlen(m_Other.szName, sizeof m_Other.szName)));
    m_TakewithMoney.Init(&ini, "TakewithMoney");
    m_SelfMoney.Init(&ini, "SelfMoney");
    m_OtherMoney.Init(&ini, "OtherMoney");
    m_TakewithXu.Init(&ini, "TakewithXu");
    m_SelfXu.Init(&ini, "SelfXu");
    m_OtherXu.Init(&ini, "OtherXu");
    m_TakewithXuIcon.Init(&ini, "TakewithXuIcon");
    m_SelfXuIcon.Init(&ini, "SelfXuIcon");
    m_OtherXuIcon.Init(&ini, "OtherXuIcon");
    // The last argument is the default, white, for a layout that gives no colour.
    m_uWaitTradeMsgColor = g_ReadColor(&ini, "InfoText", "WaitTradeMsgColor", "255,255,255");
    m_uLockMsgColor = g_ReadColor(&ini, "InfoText", "LockMsgColor", "255,255,255");
    m_uUnlockMsgColor = g_ReadColor(&ini, "InfoText", "UnlockMsgColor", "255,255,255");
    m_TakewithItemsBox.EnableDropHint(true);
    m_SelfItemsBox.EnableDropHint(true);
}

// Takes the kept money, the kept Xu and the bag's items from the core and leaves the offered
// amounts alone. UpdateBagItem uses it as a full refresh.
void KUiTrade::LoadSelf()
{
    m_TakewithItemsBox.Clear();
    if (!g_pCoreShell)
        return;
    // The pointer argument picks the currency: null for money, 1 for Xu.
    m_nMoneyKept = g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, nullptr, 0, 0);
    SetMoneyText(m_TakewithMoney, m_nMoneyKept);
    m_nXuKept = g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, reinterpret_cast<void*>(1), 0, 0);
    m_TakewithXu.SetPlainIntText(m_nXuKept);
    for (const KUiObjectEntry& entry : g_QueryItemEntries(GDC_BAG_ITEMS))
        g_ApplyItemChange(m_TakewithItemsBox, entry, true);
}

// Runs at each change of an edit and once more before the offer is sent, so the amounts sent are
// already cut to what the player holds.
void KUiTrade::CommitEdits()
{
    CommitAmount(m_SelfMoney, m_nMoneyOffered, m_nMoneyKept);
    SetMoneyText(m_TakewithMoney, m_nMoneyKept);
    CommitAmount(m_SelfXu, m_nXuOffered, m_nXuKept);
    m_TakewithXu.SetCurrencyText(m_nXuKept, kCurrencyXu);
}

void KUiTrade::Tick()
{
    KWndShowAnimate::Tick();
    // Zero means that no offer is waiting. A change of an edit sets 1 and a tick adds one, so with
    // a rest of 15 the offer goes on the fifteenth tick after the last change, when the count
    // reaches 16.
    if (m_nOfferCountdown == 0)
        return;
    if (++m_nOfferCountdown <= kOfferRestTicks)
        return;
    CommitEdits();
    // Back at 0, OnButton acts on clicks again.
    m_nOfferCountdown = 0;
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_TRADE_MONEY, m_nMoneyOffered, m_nXuOffered, 0);
}

// The two arguments only say whether a number dialog may open now; the flags come from the core.
// Callers that just want a redraw pass 0 for both.
void KUiTrade::UpdateTradeState(int bAskNumber, int bAskMatch)
{
    const bool bLocked = TradeState(TSQ_OWN_LOCKED), bConfirmed = TradeState(TSQ_OWN_CONFIRMED),
               bOtherLocked = TradeState(TSQ_OTHER_LOCKED), bOtherConfirmed = TradeState(TSQ_OTHER_CONFIRMED);
    const bool bNumbers = m_nNumberMode != 0;
    m_OkBtn.CheckButton(bLocked);
    // This prompt answers a peer who has already confirmed; the one further down follows the
    // player's own confirmation.
    if (bAskMatch && bLocked && bOtherLocked && bNumbers && bOtherConfirmed)
        AskNumber(kAskMatch.c_str());
    if (bConfirmed)
    {
        m_TradeBtn.Enable(true);
        m_TradeBtn.CheckButton(true);
        m_InfoText.SetText(kWaitConfirm.c_str(), -1);
        m_InfoText.SetTextColor(m_uWaitTradeMsgColor);
        if (bAskNumber && bLocked && bOtherLocked && bNumbers)
            AskNumber(kAskNumber.c_str());
    }
    else
    {
        m_TradeBtn.CheckButton(false);
        // Confirming becomes possible once both sides have locked.
        m_TradeBtn.Enable(bLocked && bOtherLocked);
        // Tested in the order in which the peer moves on. A peer who has locked and confirmed
        // gives kOtherNumbering in number mode and kOtherConfirmed without it.
        const char* pszInfo = !bOtherLocked      ? kWaitOtherLock.c_str()
                              : !bOtherConfirmed ? kOtherLocked.c_str()
                              : bNumbers         ? kOtherNumbering.c_str()
                                                 : kOtherConfirmed.c_str();
        m_InfoText.SetText(pszInfo, -1);
        m_InfoText.SetTextColor(bOtherLocked ? m_uLockMsgColor : m_uUnlockMsgColor);
    }
    // The player's own lock freezes the offer: both amounts, both of the player's grids and the
    // lock button go off. The cancel button is not in the list, so the trade can still be left.
    // The casts give the list one element type.
    for (KWndWindow* pControl : {static_cast<KWndWindow*>(&m_OkBtn), static_cast<KWndWindow*>(&m_SelfItemsBox),
                                 static_cast<KWndWindow*>(&m_SelfMoney), static_cast<KWndWindow*>(&m_TakewithItemsBox),
                                 static_cast<KWndWindow*>(&m_SelfXu)})
        pControl->Enable(!bLocked);
}

// This window is passed as the requester; the answer returns as UIMSG_REQUEST_RESULT, and
// CloseWindow closes the dialog by the same pointer.
void KUiTrade::AskNumber(const char* pszTitle)
{
    KUiGetString::OpenWindow(KUiGetString::KIND_REPORT_CANCEL, pszTitle, "", this, 0, 0, 1, kNumberMaxLength);
}

// The answer does not tell which prompt it belongs to, so the state decides. After the player's
// own confirmation the number goes out as the final one; otherwise, if the peer has confirmed, it
// goes with the player's confirmation. If neither has, it is dropped.
void KUiTrade::OnNumber(const char* pszNumber)
{
    if (!g_pCoreShell || !pszNumber)
        return;
    if (TradeState(TSQ_OWN_CONFIRMED))
        g_pCoreShell->OperationRequest(COP_TRADE_CONFIRM_FINAL, EnteredNumber(pszNumber), 0, 0);
    else if (TradeState(TSQ_OTHER_CONFIRMED))
        g_pCoreShell->OperationRequest(COP_TRADE_CONFIRM, EnteredNumber(pszNumber), 0, 0);
}

void KUiTrade::UpdateOtherItem(const KUiItemLocation* pLocation, int bAdd)
{
    if (!pLocation)
        return;
    // For money and Xu nId carries the amount, which replaces the one shown whatever bAdd says.
    if (pLocation->nGenre == UOG_MONEY)
        SetMoneyText(m_OtherMoney, pLocation->nId);
    else if (pLocation->nGenre == UOG_XU)
        m_OtherXu.SetCurrencyText(pLocation->nId, kCurrencyXu);
    else
    {
        g_ApplyItemChange(m_OtherItemsBox, EntryOf(*pLocation), bAdd != 0);
        if (bAdd)
            ShowItemTip(*pLocation);
        else if (KPopupDescWnd::IsOwner(this, 0))
            KPopupDescWnd::Cancel();
    }
}

void KUiTrade::ShowItemTip(const KUiItemLocation& location)
{
    int x = 0, y = 0;
    m_OtherItemsBox.GetAbsolutePos(&x, &y);
    // Puts the tip at the right edge of the item's first cell: with the grid at 100,200 an item in
    // column 2, row 1 gets its tip at 178,226.
    KPopupDescWnd::ShowObjectDesc(this, 0, static_cast<unsigned>(location.nGenre), location.nId, 0,
                                  x + location.nX * kCellSize + kCellSize, y + location.nY * kCellSize,
                                  kOtherItemTipMs, false);
}

void KUiTrade::UpdateBagItem(const KUiItemLocation* pLocation, int bAdd)
{
    // Without a location the whole bag is read anew.
    if (!pLocation)
    {
        LoadSelf();
        return;
    }
    UiPlaySoundByIndex(3);
    g_ApplyItemChange(m_TakewithItemsBox, EntryOf(*pLocation), bAdd != 0);
}

void KUiTrade::UpdateSelfItem(const KUiItemLocation* pLocation, int bAdd)
{
    if (!pLocation)
        return;
    if (pLocation->nGenre == UOG_MONEY)
    {
        // Written to both the member and the edit, so that the next CommitEdits starts from the
        // same figure.
        m_nMoneyOffered = pLocation->nId;
        m_SelfMoney.SetIntText(pLocation->nId);
        return;
    }
    UiPlaySoundByIndex(3);
    g_ApplyItemChange(m_SelfItemsBox, EntryOf(*pLocation), bAdd != 0);
}

// Unlike CancelTrade this sends no request. Closing sets the normal status before the bag is
// opened.
void KUiTrade::EndTrade(int bReopenBag)
{
    CloseWindow();
    if (bReopenBag)
        KUiItem::OpenWindow(true, false);
}

void KUiTrade::OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop)
{
    // The picked place decides which grid is meant, and the drop place counts only when nothing
    // was picked. A place in another grid, such as the peer's, is ignored.
    const KUiObjectPlace* pPlace = pPicked ? pPicked : pDrop;
    if (!pPlace)
        return;
    if (pPlace->pControl == &m_SelfItemsBox)
        g_ItemGridMove(m_SelfItemsBox, UOC_TRADE, pPicked, pDrop);
    else if (pPlace->pControl == &m_TakewithItemsBox)
        g_ItemGridMove(m_TakewithItemsBox, UOC_BAG, pPicked, pDrop);
}

void KUiTrade::OnRightClick(const KUiObject& object, const KWndWindow* pGrid)
{
    if (!g_pCoreShell || (pGrid != &m_TakewithItemsBox && pGrid != &m_SelfItemsBox))
        return;
    // The request carries the address of this local, which lives only until the method returns.
    // The code 6 or 7 tells the core which grid was clicked.
    const KUiItemLocation location = g_ItemLocationOf(object, UOC_TRADE);
    g_pCoreShell->OperationRequest(COP_ITEM_SLOT, reinterpret_cast<intptr_t>(&location),
                                   pGrid == &m_TakewithItemsBox ? kRightClickFromBag : kRightClickFromOffer, 0);
}

// Cancel passes through here too, from its button and from Escape, so it also waits for a pending
// offer.
void KUiTrade::OnButton(const KWndWindow* pButton)
{
    // A lock never goes before the last offer.
    if (m_nOfferCountdown || !g_pCoreShell)
        return;
    if (pButton == &m_OkBtn)
    {
        g_pCoreShell->OperationRequest(COP_TRADE_LOCK, 0, 0, 0);
        UpdateTradeState(0, 0);
    }
    else if (pButton == &m_TradeBtn)
    {
        // The button confirms with 0; OnNumber sends the same request with the number entered.
        g_pCoreShell->OperationRequest(COP_TRADE_CONFIRM, 0, 0, 0);
        UpdateTradeState(0, 0);
    }
    else if (pButton == &m_CancelBtn)
        CancelTrade();
}

int KUiTrade::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnButton(reinterpret_cast<const KWndWindow*>(wParam));
        return 0;
    case UIMSG_EDIT_CHANGED:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_SelfMoney) ||
            wParam == reinterpret_cast<std::uintptr_t>(&m_SelfXu))
        {
            // The kept amounts follow the typing at once, while setting the countdown back to 1
            // restarts the rest, so quick typing ends in a single offer.
            CommitEdits();
            m_nOfferCountdown = 1;
        }
        return 0;
    case UIMSG_OBJECT_PICKDROP:
        OnPickDrop(reinterpret_cast<const KUiObjectPlace*>(wParam), reinterpret_cast<const KUiObjectPlace*>(lParam));
        return 0;
    case UIMSG_OBJECT_RCLICK:
        if (wParam)
            OnRightClick(*reinterpret_cast<const KUiObject*>(wParam), reinterpret_cast<const KWndWindow*>(lParam));
        return 0;
    case UIMSG_REQUEST_RESULT:
        // -1 means the dialog was cancelled and has to be tested before lParam is read as a
        // pointer to the text.
        if (lParam == -1)
            CancelTrade();
        else
            OnNumber(reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            break;
        // Escape takes the path of the cancel button and counts as handled even when OnButton does
        // nothing; other keys go on to the base class.
        OnButton(&m_CancelBtn);
        return 1;
    case UIMSG_EDIT_SPECIAL_KEY:
        // Escape in an edit is the window's: it goes no further, to the game's Escape and its menu.
        if (lParam != VK_ESCAPE)
            return 0;
        OnButton(&m_CancelBtn);
        return 1;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
