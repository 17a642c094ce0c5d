/*
 * Runs the bag: fills a grid from the core's entries, keeps the two money texts current, and turns
 * clicks into core requests, shared grid actions or other windows. OpenWindow makes the instance
 * through Initialize, which attaches the children before the layout is read, and Refresh fills it
 * before it is shown. From then on UpdateItem applies the core's changes, while Tick polls the
 * money and the stall state. WndProc passes messages to the handlers, and a dialog's answer
 * returns to OnRequestResult under the number it was opened with. What a click does also depends
 * on the shared status in g_UiSession, which the price button and Tick change.
 */
#include "KUiItem.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetMoney.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "ItemGridActions.h"
#include "ItemSearchFilter.h"
#include "ItemWindowHooks.h"
#include "KIniFile.h"
#include "KUiBreakItem.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiScript.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

// Set by OpenWindow on first use and cleared by the destructor, so the static functions may find
// it null.
KUiItem* KUiItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiItem.ini";
const int kLeft1024 = 800;
const int kTop1024 = 110;

// Indexed by BUTTON, so the order must follow the enum: BTN_SORT is 6 and takes "XepDoBtn".
const char* const kButtonSections[KUiItem::BTN_COUNT] = {
    "GetMoneyBtn", "CloseBtn", "OpenStatus", "MarkPriceBtn", "MakeStallBtn", "MakeAdvBtn",
    "XepDoBtn",    "OpenShopBtn", "OpenBoxBtn", "HuyVatPham", "RuongVoHan",
};

// UI sounds: a window opens, an item moves.
const int kSoundOpen = 0;
const int kSoundItem = 3;

// The feature commands of the bag's buttons.
const int kCommandDestroyItem = 999;
const int kCommandSortBag = 804;
const int kSortBagAll = -3;

// The automatic moves of a right click (operation 67): into the extra bag, the hand-in box and the
// crafting boxes; a storage chest goes by its own index.
const int kMoveToExtraBag = 5;
const int kMoveToGiveBox = 10;
const int kMoveToCraftBox = 12;

// The requests the bag asks its dialogs, and what it deposits.
const int kAskDeposit = 0;
// OnRequestResult tells the dialogs' answers apart by these numbers, so they must differ.
const int kAskStallName = 1;
const int kDepositIntoStore = 1;

const auto kStallRefused = KTcvn3Text(u8"Trạng thái không được bảo vệ\nkhông thể tiến hành bày bán");
const auto kClose = KTcvn3Text(u8"Đóng");
const auto kDepositTitle = KTcvn3Text(u8"Gửi tiền");
const auto kStallNameTitle = KTcvn3Text(u8"Tên shop bày bán");

// The key state is negative while a key is down. Without the hook no key counts as held.
bool KeyHeld(int nKey)
{
    return g_pfnWndKeyState && g_pfnWndKeyState(nKey) < 0;
}

int Status()
{
    return g_UiSession.GetStatus();
}

// Uses g_pCoreShell unchecked, so the caller must know that the core is there; OnButton and
// OnRequestResult test it first.
int Request(int nOperation, intptr_t p1, intptr_t p2 = 0, intptr_t p3 = 0)
{
    return g_pCoreShell->OperationRequest(nOperation, p1, p2, p3);
}

intptr_t AsArg(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}

// Every window that shows shop goods or takes the bag's items keeps the extra bag closed.
bool ExpandBagBlocked()
{
    // The extra bag is in its own list, so one that is already shown is not opened a second time.
    const UI_WINDOW kBlocking[] = {UIW_SHOP, UIW_SHOP_ONLINE, UIW_SUPER_SHOP, UIW_GIVE, UIW_EXPAND_ITEM};
    for (UI_WINDOW eWindow : kBlocking)
        if (UiIsWindowVisible(eWindow))
            return true;
    return false;
}
}

KUiItem::KUiItem()
    : m_nMoneyShown(0), m_nGoldShown(0), m_uLastSortTime(0), m_bStall(false), m_szStallName()
{
}

// Clears the pointer only when it names this object; the next OpenWindow then makes a new window.
KUiItem::~KUiItem()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiItem::Initialize()
{
    AddChild(&m_SearchBox);
    AddChild(&m_Money);
    AddChild(&m_Gold);
    AddChild(&m_Buttons[BTN_GET_MONEY]);
    AddChild(&m_Buttons[BTN_CLOSE]);
    AddChild(&m_ItemBox);
    // Relies on the two buttons added above being the first two values of BUTTON; another value
    // put before BTN_OPEN_STATUS would be left out or added twice.
    for (int i = BTN_OPEN_STATUS; i < BTN_COUNT; ++i)
        AddChild(&m_Buttons[i]);
    m_bStall = false;
    m_szStallName[0] = 0;
    char szScheme[128];
    // Without a scheme path the window stays without a layout until LoadScheme brings one.
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    m_ItemBox.SetContainerId(UOC_BAG);
    // Only the remembered amounts are reset. The texts are first written by the forced update in
    // Refresh, so an amount of 0 is written too.
    m_nMoneyShown = m_nGoldShown = 0;
    g_AddTopWindow(this, WL_NORMAL);
}

KUiItem* KUiItem::OpenWindow(bool bShow, bool bWithExpand)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    // A caller that only needs the object gets it here, with no refresh, no sound and no change of
    // visibility.
    if (!bShow)
        return s_pSelf;
    KUiItem& bag = *s_pSelf;
    bag.OpenExpandIfWanted(bWithExpand);
    UiPlaySoundByIndex(kSoundOpen);
    // Filled before Show, so the window does not appear with the contents of its last opening.
    bag.Refresh();
    bag.BringToTop();
    bag.Show();
    return s_pSelf;
}

void KUiItem::OpenExpandIfWanted(bool bWithExpand)
{
    // The setting, the caller's wish, time left on the extra bag and no blocking window are all
    // needed; 0 seconds left keeps it closed. The core is tested before it is asked.
    if (g_bOpenExpandWithBag && bWithExpand && g_pCoreShell &&
        g_pCoreShell->GetGameData(GDC_EXTRA_BAG_SECONDS, nullptr, 0, 0) > 0 && !ExpandBagBlocked())
        UiOpenWindow(UIW_EXPAND_ITEM, true);
}

void KUiItem::CloseWindow(bool bDestroy)
{
    // These dependent windows close even when the bag itself then stays open or was never made.
    KUiBreakItem::CloseWindow(false);
    UiCloseWindow(UIW_SHOP, false);
    if (g_ItemWindowHooks.stallView.pfnClose)
        g_ItemWindowHooks.stallView.pfnClose(0);
    UiCloseWindow(UIW_TRADE_CONFIRM, false);
    UiCloseWindow(UIW_EXPAND_ITEM, false);
    // The hand-in box and the crafting window take their items from the bag.
    if (UiIsWindowVisible(UIW_GIVE) || UiIsWindowVisible(UIW_CRAFTING) || !s_pSelf)
        return;
    // Reached only when the bag really closes, so the search text survives a call that the hand-in
    // box or the crafting window held back.
    SetSearchFilter("");
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiItem* KUiItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiItem::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiItem::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    // When the file cannot be loaded the controls keep the layout they had.
    if (!g_LoadItemLayout(ini, kLayoutFile, pszScheme, kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_SearchBox.Init(&ini, "SearchBox");
    // The current filter is set again rather than cleared, so a change of scheme keeps what the
    // player searched for.
    SetSearchFilter(g_ItemSearchFilter);
    m_Money.Init(&ini, "Money");
    m_Gold.Init(&ini, "Gold");
    m_Buttons[BTN_GET_MONEY].Init(&ini, kButtonSections[BTN_GET_MONEY]);
    m_Buttons[BTN_CLOSE].Init(&ini, kButtonSections[BTN_CLOSE]);
    m_ItemBox.Init(&ini, "ItemBox");
    m_Buttons[BTN_OPEN_STATUS].Init(&ini, kButtonSections[BTN_OPEN_STATUS]);
    m_ItemBox.EnableDropHint(true);
    // A new button needs a place in this list as well as in the enum and kButtonSections;
    // otherwise its layout is never read.
    const BUTTON kRest[] = {BTN_MAKE_ADV, BTN_SORT, BTN_MARK_PRICE, BTN_MAKE_STALL, BTN_OPEN_SHOP, BTN_OPEN_BOX,
                            BTN_DESTROY, BTN_UNLIMITED_CHEST};
    for (BUTTON eButton : kRest)
        m_Buttons[eButton].Init(&ini, kButtonSections[eButton]);
}

void KUiItem::SetShopMode(bool bOn)
{
    // The extra bag is told even when the bag window has not been made yet.
    if (g_ItemWindowHooks.pfnSetExpandShopMode)
        g_ItemWindowHooks.pfnSetExpandShopMode(bOn ? 1 : 0);
    // The sense is reversed: shop mode on means picking up and putting down off.
    if (s_pSelf)
        s_pSelf->m_ItemBox.EnablePickPut(!bOn);
}

const char* KUiItem::GetSearchFilter()
{
    return g_ItemSearchFilter;
}

void KUiItem::SetSearchFilter(const char* pszText)
{
    g_SetItemSearchFilter(pszText);
}

void KUiItem::ShowSearchFilter(const char* pszFilter)
{
    if (s_pSelf)
        g_ShowItemSearch(s_pSelf->m_SearchBox, s_pSelf->m_ItemBox, pszFilter);
}

void KUiItem::UpdateItem(const KUiItemLocation* pLocation, int bAdd)
{
    // The instance is enough: a hidden bag is kept up to date as well.
    if (!s_pSelf)
        return;
    // The full refresh ends here without the item sound, which is for single changes.
    if (!pLocation)
    {
        s_pSelf->Refresh();
        return;
    }
    g_ApplyItemChange(s_pSelf->m_ItemBox, *pLocation, bAdd != 0);
    UiPlaySoundByIndex(kSoundItem);
}

void KUiItem::Refresh()
{
    // Cleared before the core is tested, so without a core the grid is empty rather than out of
    // date.
    m_ItemBox.Clear();
    if (!g_pCoreShell)
        return;
    UpdateMoney(true);
    // Entries go in through the same function as the single changes of UpdateItem, so both ways of
    // filling the grid follow one rule.
    for (const KUiObjectEntry& entry : g_QueryItemEntries(GDC_BAG_ITEMS))
        g_ApplyItemChange(m_ItemBox, entry, true);
}

// The texts are written again only when an amount changed, unless forced.
void KUiItem::UpdateMoney(bool bForce)
{
    // Needs the core; Refresh and Tick test for it before they call.
    const int nMoney = g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, nullptr, 0, 0);
    // The pointer argument serves as a plain number here: null asks for the money, 1 for the coin.
    const int nGold = g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, reinterpret_cast<void*>(1), 0, 0);
    if (bForce || nMoney != m_nMoneyShown)
    {
        m_Money.SetMoneyText(nMoney);
        m_nMoneyShown = nMoney;
    }
    if (bForce || nGold != m_nGoldShown)
    {
        m_Gold.SetPlainIntText(nGold);
        m_nGoldShown = nGold;
    }
}

void KUiItem::Tick()
{
    if (!g_pCoreShell)
        return;
    // The core decides whether a stall is open. A stall that ended is noticed here, on the next
    // tick, and the buttons come back.
    if (!g_pCoreShell->GetNpcStallState(0, 0))
    {
        SetStallButtons(false);
        m_bStall = false;
    }
    else if (!m_bStall)
    {
        // Runs only on the tick that first sees the stall and ends price marking. Once m_bStall is
        // set later ticks skip it, so they do not overwrite the status.
        g_UiSession.SetStatus(UISTATUS_NORMAL);
        SetStallButtons(true);
        m_bStall = true;
    }
    UpdateMoney(false);
}

// While the player keeps a stall its button stays down and its name is not asked.
void KUiItem::SetStallButtons(bool bStall)
{
    KWndLabeledButton& name = m_Buttons[BTN_MAKE_ADV];
    m_Buttons[BTN_MAKE_STALL].CheckButton(bStall ? 1 : 0);
    // Tick comes here on each tick without a stall, so the name button is touched only when its
    // visibility has to change.
    if (bStall && name.IsVisible())
        name.Hide();
    else if (!bStall && !name.IsVisible())
        name.Show();
}

void KUiItem::OnObjectClick(const KUiObject* pObject)
{
    // The shared grid action gets the click first. Only a click it did not handle, made while
    // prices are being marked, goes on to the price dialog.
    if (g_ItemGridObjectClick(pObject, UOC_BAG, &UseOrMove) || Status() != UISTATUS_STALL_PRICE)
        return;
    if (pObject && g_pCoreShell && g_ItemWindowHooks.pfnOpenSetPrice)
    {
        const KUiItemLocation location = g_ItemLocationOf(*pObject, UOC_BAG);
        KUiItemTradeInfo info;
        // Without trade info for the item no price dialog opens.
        if (g_ItemTradeInfoOf(location, GDC_ITEM_TRADE_INFO, &info))
            g_ItemWindowHooks.pfnOpenSetPrice(g_pCoreShell->GetItemSpecialPrice(location.nId), &location, &info);
    }
}

// A right click moves the item into the other item window that is open, or uses it.
void KUiItem::UseOrMove(const KUiItemLocation& location)
{
    const intptr_t nItem = AsArg(&location);
    // The first match wins: with both a storage box and the hand-in box shown, the item goes to
    // storage. Ctrl without the extra bag, or a storage box without its hook, falls through to the
    // next case. Using the item is what remains when no case fits.
    if (KeyHeld(VK_CONTROL) && UiIsWindowVisible(UIW_EXPAND_ITEM))
        Request(COP_ITEM_SLOT, nItem, kMoveToExtraBag);
    else if (UiIsWindowVisible(UIW_STORE_BOX) && g_ItemWindowHooks.pfnGetStoreCurrentBox)
        Request(COP_ITEM_SLOT, nItem, g_ItemWindowHooks.pfnGetStoreCurrentBox());
    else if (UiIsWindowVisible(UIW_GIVE))
        Request(COP_ITEM_SLOT, nItem, kMoveToGiveBox);
    else if (UiIsWindowVisible(UIW_CRAFTING))
    {
        if (g_ItemWindowHooks.pfnReportCraftMaterials)
            g_ItemWindowHooks.pfnReportCraftMaterials();
        Request(COP_ITEM_SLOT, nItem, kMoveToCraftBox);
    }
    else
        Request(COP_USE_ITEM, nItem, UOC_BAG);
}

void KUiItem::OnButton(int nButton)
{
    // While the hand-in box is shown no button of the bag works, not even close.
    if (UiIsWindowVisible(UIW_GIVE) || !g_pCoreShell)
        return;
    KUiPlayerBaseInfo me = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    // While prices are marked, close, shop, chest, destroy and the unlimited chest are ignored;
    // status, deposit and sorting still work.
    const bool bPricing = Status() == UISTATUS_STALL_PRICE;
    switch (nButton)
    {
    case BTN_CLOSE:
        if (!bPricing)
            CloseWindow(false);
        break;
    case BTN_OPEN_SHOP:
        if (!bPricing)
            g_ExecuteUiScript("Switch([[openshop]])");
        break;
    case BTN_OPEN_BOX:
        if (!bPricing)
            g_ExecuteUiScript("Switch([[openruongchuado]])");
        break;
    case BTN_DESTROY:
        if (!bPricing)
            Request(COP_FEATURE_COMMAND, kCommandDestroyItem, 1, 0);
        break;
    case BTN_UNLIMITED_CHEST:
        if (!bPricing)
            Request(COP_COMMAND_20, 0);
        break;
    case BTN_OPEN_STATUS:
        g_ExecuteUiScript("Open([[status]])");
        break;
    case BTN_GET_MONEY:
        // Money can be deposited only while the storage box is shown. The amount carried now goes
        // to the dialog, whose answer arrives in OnRequestResult as kAskDeposit.
        if (UiIsWindowVisible(UIW_STORE_BOX))
            KUiGetMoney::OpenWindow(kDepositTitle.c_str(), 0, g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, nullptr, 0, 0),
                                    this, kAskDeposit, &m_Money);
        break;
    case BTN_SORT:
        // Limits how often the server is asked to sort. The interval must be exceeded: after a
        // sort at 5000, a click at 6000 is dropped and one at 6001 sorts.
        if (g_GetUiTickCount() - m_uLastSortTime > SORT_INTERVAL_MS)
        {
            m_uLastSortTime = g_GetUiTickCount();
            Request(COP_FEATURE_COMMAND, kCommandSortBag, kSortBagAll, 0);
        }
        break;
    default:
        // The three buttons left over are those of the stall: name, prices and opening.
        OnStallButton(nButton, me.nFightMode != 0);
        break;
    }
}

// The stall's buttons refuse a player who is not protected (in the fight state) and switch the
// automatic play off before anything else.
void KUiItem::OnStallButton(int nButton, bool bUnprotected)
{
    const bool bStallShown = m_Buttons[BTN_MAKE_STALL].IsButtonChecked() != 0;
    const int nStatus = Status();
    // Naming needs the normal status and no stall, opening needs the normal status. Marking prices
    // asks only for no stall, because the same button must also work in the price status to leave
    // it.
    const bool bAllowed = nButton == BTN_MAKE_ADV     ? !bStallShown && nStatus == UISTATUS_NORMAL
                          : nButton == BTN_MARK_PRICE ? !bStallShown
                          : nButton == BTN_MAKE_STALL ? nStatus == UISTATUS_NORMAL
                                                      : false;
    if (!bAllowed)
        return;
    if (bUnprotected)
    {
        ShowStallRefused();
        return;
    }
    if (g_UiAutoPlayHooks.pfnSetAutoState)
        g_UiAutoPlayHooks.pfnSetAutoState(0);
    if (nButton == BTN_MAKE_ADV)
        AskStallName();
    else if (nButton == BTN_MAKE_STALL)
    {
        // Without a name the player is asked first; the answer then opens the stall from
        // OnRequestResult, so one press is enough.
        if (m_szStallName[0])
            OpenStall();
        else
            AskStallName();
    }
    else if (nStatus == UISTATUS_NORMAL)
    {
        // Only the price button gets this far, and it works as a switch. The status and the
        // click-only grids change together both ways; in any other status the press does nothing.
        g_UiSession.SetStatus(UISTATUS_STALL_PRICE);
        SetShopMode(true);
    }
    else if (nStatus == UISTATUS_STALL_PRICE)
    {
        g_UiSession.SetStatus(UISTATUS_NORMAL);
        SetShopMode(false);
    }
}

void KUiItem::ShowStallRefused()
{
    g_ShowMessageBox(kStallRefused.c_str(), nullptr, kClose.c_str(), nullptr, 0, -1);
}

void KUiItem::AskStallName()
{
    // The answer comes back to this window under kAskStallName, whichever of the two buttons
    // asked, so giving a name also opens the stall.
    KUiGetString::OpenWindow(KUiGetString::KIND_ADVANCED, kStallNameTitle.c_str(), m_szStallName, this, kAskStallName,
                             0, STALL_NAME_MIN, STALL_NAME_MAX);
}

// Without a link to the server the stall does not open, and its buttons say so.
void KUiItem::OpenStall()
{
    // On success the buttons are left alone: Tick sets them once the core reports the stall.
    if (Request(COP_STALL_NAME, AsArg(m_szStallName)) == 0)
        SetStallButtons(false);
}

void KUiItem::OnRequestResult(std::uintptr_t uParam, std::intptr_t nResult)
{
    if (!g_pCoreShell)
        return;
    if (uParam == kAskDeposit)
    {
        // The storage box may have been closed while the dialog was open, so it is tested again.
        // Zero and negative amounts are dropped.
        if (nResult > 0 && UiIsWindowVisible(UIW_STORE_BOX))
            Request(COP_EXCHANGE_MONEY, kDepositIntoStore, nResult);
        return;
    }
    // For the name the result is a pointer to text, so 0 and -1 must be turned away before it is
    // read.
    if (uParam != kAskStallName || nResult == 0 || nResult == -1)
        return;
    // Copied into the window's own field, cut to fit its 16 bytes with the terminator.
    std::snprintf(m_szStallName, sizeof m_szStallName, "%s", reinterpret_cast<const char*>(nResult));
    if (m_szStallName[0])
        OpenStall();
}

int KUiItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_PICKDROP:
        g_ItemGridPickDrop(m_ItemBox, UOC_BAG, reinterpret_cast<const KUiObjectPlace*>(wParam),
                           reinterpret_cast<const KUiObjectPlace*>(lParam));
        return 0;
    case UIMSG_OBJECT_CLICK:
        OnObjectClick(reinterpret_cast<const KUiObject*>(wParam));
        return 0;
    case UIMSG_OBJECT_RCLICK:
        g_ItemGridRightClick(reinterpret_cast<const KUiObject*>(wParam), UOC_BAG, &UseOrMove);
        return 0;
    case UIMSG_BUTTON_CLICK:
        // The message carries the address of the clicked window; comparing it with the window's
        // own buttons gives the BUTTON index.
        for (int i = 0; i < BTN_COUNT; ++i)
            if (wParam == AsParam(m_Buttons[i]))
                OnButton(i);
        return 0;
    case UIMSG_REQUEST_RESULT:
        OnRequestResult(wParam, lParam);
        return 0;
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_SearchBox))
            g_ItemSearchEdited(m_SearchBox);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
