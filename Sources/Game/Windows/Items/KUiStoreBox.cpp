/*
 * Shows one storage chest at a time and turns clicks, drags and the money dialog's answer into
 * requests to the core. OpenWindow makes the single instance, and ShowBox then refills the grid
 * from the core's list for the chosen chest. Later changes come in through UpdateItem, so the
 * handlers here send requests without altering the grid or the money themselves. Chest numbers
 * start at -1, which is why tables and buttons are indexed by the number plus one. Opening turns
 * the world view's input off, and each way of closing has to pass through Leave to turn it on
 * again.
 */
#include "KUiStoreBox.h"

#include <cstdio>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetMoney.h"
#include "GameDataCodes.h"
#include "ItemGridActions.h"
#include "ItemSearchFilter.h"
#include "ItemWindowHooks.h"
#include "KIniFile.h"
#include "KUiItem.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiStoreBox* KUiStoreBox::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiStoreBox.ini";
const int kLeft1024 = 55;
const int kTop1024 = 110;

// Indexed by BUTTON, so the names must keep the order of that enum.
const char* const kButtonSections[KUiStoreBox::BTN_COUNT] = {
    "GetMoneyBtn", "CloseBtn", "AutoSortBtn", "LeftBtn", "RightBtn",
};
const char* const kChestButtonSections[KUiStoreBox::CHEST_BUTTONS] = {
    "StoreBoxBtn1", "StoreBoxBtn2", "StoreBoxBtn3", "StoreBoxBtn4", "StoreBoxBtn5", "StoreBoxBtn6",
};
const int kChestButtonsPerRow = 3;

const int kSoundOpen = 0;
const int kSoundItem = 3;

const int kCommandSort = 801;
// Operation 5's withdrawal; the money dialog's request.
const int kWithdraw = 0;
const int kAskWithdraw = 0;
const unsigned kNotOwnedColor = 0x191079A5;

const auto kChest0 = KTcvn3Text(u8"Rương chứa đồ");
const auto kChest1 = KTcvn3Text(u8"Rương mở rộng 1");
const auto kChest2 = KTcvn3Text(u8"Rương mở rộng 2");
const auto kChest3 = KTcvn3Text(u8"Rương mở rộng 3");
const auto kChest4 = KTcvn3Text(u8"Rương mở rộng 4");
const auto kChest5 = KTcvn3Text(u8"Rương mở rộng 5");
const auto kWithdrawTitle = KTcvn3Text(u8"Rút tiền");

// By the chest shown, from the main chest (-1) on.
struct KChest
{
    unsigned    uQuery;
    int         nContainer;
    const char* pszName;
};
// Must stay below the names: objects of one source file are initialized in order, and the rows
// keep pointers into those texts.
const KChest kChests[KUiStoreBox::LAST_CHEST + 2] = {
    {GDC_STORE1_ITEMS, UOC_STORE1, kChest0.c_str()},     {GDC_STORE1_ITEMS + 1, UOC_STORE1 + 1, kChest1.c_str()},
    {GDC_STORE1_ITEMS + 2, UOC_STORE1 + 2, kChest2.c_str()}, {GDC_STORE1_ITEMS + 3, UOC_STORE1 + 3, kChest3.c_str()},
    {GDC_STORE1_ITEMS + 4, UOC_STORE1 + 4, kChest4.c_str()}, {GDC_STORE6_ITEMS, UOC_STORE6, kChest5.c_str()},
};

// Chest -1 reads row 0 and chest 4 row 5. There is no range check, so callers must keep nBox
// within MAIN_CHEST and LAST_CHEST.
const KChest& ChestOf(int nBox)
{
    return kChests[nBox - KUiStoreBox::MAIN_CHEST];
}

// The count of expansion chests, without the main one. The core must exist; callers test for it
// first.
int OwnedChests()
{
    return g_pCoreShell->GetGameData(GDC_EXTRA_CHESTS, nullptr, 0, 0);
}

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiStoreBox::KUiStoreBox() : m_nMoney(0), m_nBox(MAIN_CHEST), m_nOwned(0), m_uLastSortTime(0)
{
}

KUiStoreBox::~KUiStoreBox()
{
    // Cleared here so that the static calls see no window after a destruction, whoever caused it.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiStoreBox::Initialize()
{
    AddChild(&m_CurPage);
    AddChild(&m_Money);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    AddChild(&m_SearchBox);
    AddChild(&m_ItemBox);
    for (KWndLabeledButton& button : m_ChestButtons)
        AddChild(&button);
    m_nBox = MAIN_CHEST;
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    g_AddTopWindow(this, WL_NORMAL);
}

// The money dialog, the shared search text and the world view's input go with the chest.
void KUiStoreBox::Leave()
{
    // Done before the instance test, so the dialog closes even when no chest window was ever made.
    if (KUiGetMoney::GetIfVisible())
        KUiGetMoney::CloseWindow(false);
    // Without an instance the filter and the world input are left as they are, since this window
    // has not changed them.
    if (!s_pSelf)
        return;
    KUiItem::SetSearchFilter("");
    g_EnableGameSpaceInput(true);
}

KUiStoreBox* KUiStoreBox::OpenWindow(int nBox)
{
    if (!g_pCoreShell || nBox < MAIN_CHEST || nBox > LAST_CHEST)
        return nullptr;
    // The map is asked for at every opening, because the player may have moved since the last one.
    KUiPlayerBaseInfo me = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    if (g_IsItemRoomBarredMap(me.nMapId))
    {
        // Leave runs before the hiding, so a chest that was still open gives the world input back.
        Leave();
        if (s_pSelf)
            s_pSelf->Hide();
        return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiStoreBox;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    if (!UiIsWindowVisible(UIW_STATUS))
        UiOpenWindow(UIW_STATUS, true);
    // The bag belongs to a usable chest: WndProc drops a withdrawal while the bag is not visible.
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, true);
    UiPlaySoundByIndex(kSoundOpen);
    // The grid is filled before the window is shown, so the previous contents do not appear first.
    s_pSelf->ShowBox(nBox);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // Paired with the call in Leave.
    g_EnableGameSpaceInput(false);
    return s_pSelf;
}

KUiStoreBox* KUiStoreBox::OpenWindow()
{
    return OpenWindow(s_pSelf ? s_pSelf->m_nBox : MAIN_CHEST);
}

void KUiStoreBox::CloseWindow(bool bDestroy)
{
    // Leave must come first. Destroying the instance clears s_pSelf, and Leave would then return
    // before turning the world input on again.
    Leave();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiStoreBox* KUiStoreBox::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

int KUiStoreBox::GetCurrentBox()
{
    return s_pSelf ? s_pSelf->m_nBox : 0;
}

void KUiStoreBox::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiStoreBox::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    // If the layout cannot be loaded, the window keeps the one it had.
    if (!g_LoadItemLayout(ini, kLayoutFile, pszScheme, kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_Money.Init(&ini, "Money");
    m_Buttons[BTN_GET_MONEY].Init(&ini, kButtonSections[BTN_GET_MONEY]);
    m_Buttons[BTN_SORT].Init(&ini, kButtonSections[BTN_SORT]);
    m_Buttons[BTN_CLOSE].Init(&ini, kButtonSections[BTN_CLOSE]);
    m_SearchBox.Init(&ini, "SearchBox");
    KUiItem::SetSearchFilter(KUiItem::GetSearchFilter());
    m_ItemBox.Init(&ini, "ItemBox");
    m_ItemBox.EnableDropHint(true);
    m_CurPage.Init(&ini, "CurPage");
    // The chest's name is kept in this hidden text; ShowBox still sets it and GetChestName hands
    // it out.
    m_CurPage.Hide();
    m_Buttons[BTN_LEFT].Init(&ini, kButtonSections[BTN_LEFT]);
    m_Buttons[BTN_RIGHT].Init(&ini, kButtonSections[BTN_RIGHT]);
    // Two rows of three, laid out from the first button's place and size.
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // Each button reads its own section, but from the second on its position is replaced. Button 4
    // lands in column 4 % 3 = 1 and row 4 / 3 = 1, at x0 + w, y0 + h.
    for (int i = 0; i < CHEST_BUTTONS; ++i)
    {
        m_ChestButtons[i].Init(&ini, kChestButtonSections[i]);
        if (i == 0)
        {
            m_ChestButtons[0].GetPosition(&x0, &y0);
            m_ChestButtons[0].GetSize(&w, &h);
        }
        else
            m_ChestButtons[i].SetPosition(x0 + (i % kChestButtonsPerRow) * w, y0 + (i / kChestButtonsPerRow) * h);
    }
    UpdateBoxButtons();
}

void KUiStoreBox::ShowSearchFilter(const char* pszFilter)
{
    if (s_pSelf)
        g_ShowItemSearch(s_pSelf->m_SearchBox, s_pSelf->m_ItemBox, pszFilter);
}

void KUiStoreBox::UpdateBoxButtons()
{
    m_ChestButtons[0].Enable(m_nBox == MAIN_CHEST);
    m_ChestButtons[0].CheckButton(m_nBox == MAIN_CHEST);
    for (int k = 0; k <= LAST_CHEST; ++k)
    {
        // Button k + 1 stands for expansion chest k. With two chests owned, k = 0 and 1 are
        // enabled and 2 to 4 are not.
        m_ChestButtons[k + 1].Enable(m_nOwned > k);
        m_ChestButtons[k + 1].CheckButton(m_nBox == k);
    }
}

void KUiStoreBox::SetMoney(int nMoney)
{
    m_nMoney = nMoney;
    m_Money.SetMoneyText(nMoney);
}

void KUiStoreBox::ShowBox(int nBox)
{
    // Read anew on each switch, as both the buttons and the cover in PaintWindow depend on it.
    m_nOwned = OwnedChests();
    m_nBox = nBox;
    UpdateBoxButtons();
    const KChest& chest = ChestOf(nBox);
    m_ItemBox.Clear();
    m_nMoney = 0;
    m_ItemBox.SetContainerId(chest.nContainer);
    m_CurPage.SetText(chest.pszName, -1);
    // The stored money comes in the same list as the items, as an entry whose nId is the amount.
    for (const KUiObjectEntry& entry : g_QueryItemEntries(chest.uQuery))
    {
        UiPlaySoundByIndex(kSoundItem);
        if (entry.nGenre == UOG_MONEY)
            SetMoney(entry.nId);
        else
        {
            g_ApplyItemChange(m_ItemBox, entry, true);
        }
    }
}

void KUiStoreBox::UpdateItem(int nBox, const KUiItemLocation* pLocation, bool bAdd)
{
    if (!s_pSelf || !pLocation)
        return;
    // For money nId is the new total, not a difference, so bAdd plays no part.
    if (pLocation->nGenre == UOG_MONEY)
        s_pSelf->SetMoney(pLocation->nId);
    else if (nBox == s_pSelf->m_nBox)
    {
        // A change to a chest that is not shown is dropped without a sound; ShowBox queries the
        // whole chest when it is next chosen.
        g_ApplyItemChange(s_pSelf->m_ItemBox, *pLocation, bAdd);
    }
    else
        return;
    UiPlaySoundByIndex(kSoundItem);
}

void KUiStoreBox::PaintWindow()
{
    KWndShowAnimate::PaintWindow();
    // The main chest is -1 and passes even with nothing owned. With two owned, chest 1 stays clear
    // and chest 2 gets the cover.
    if (m_nBox < m_nOwned || !g_pRepresentShell)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    m_ItemBox.GetAbsolutePos(&x, &y);
    m_ItemBox.GetSize(&w, &h);
    KDrawLine rect = {x, y, 0, x + w, y + h, 0, kNotOwnedColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

void KUiStoreBox::OnButton(KWndWindow* pButton)
{
    if (!g_pCoreShell)
        return;
    for (int i = 0; i < CHEST_BUTTONS; ++i)
        if (pButton == &m_ChestButtons[i])
        {
            m_nOwned = OwnedChests();
            const int nBox = i - 1;
            // A chest button opens only an owned chest. A refused click still refreshes the
            // buttons, so the check mark stays on the chest shown.
            if (nBox == MAIN_CHEST || nBox < m_nOwned)
                ShowBox(nBox);
            else
                UpdateBoxButtons();
            return;
        }
    if (pButton == &m_Buttons[BTN_LEFT])
    {
        // The arrows stop at both ends but do not ask about ownership; this is how a covered chest
        // comes to be shown.
        if (m_nBox > MAIN_CHEST)
            ShowBox(m_nBox - 1);
    }
    else if (pButton == &m_Buttons[BTN_RIGHT])
    {
        if (m_nBox < LAST_CHEST)
            ShowBox(m_nBox + 1);
    }
    else if (pButton == &m_Buttons[BTN_GET_MONEY])
        KUiGetMoney::OpenWindow(kWithdrawTitle.c_str(), 0, m_nMoney, this, kAskWithdraw, &m_Money);
    else if (pButton == &m_Buttons[BTN_SORT])
    {
        // Clicks within the interval are dropped, not queued: 1000 ms after the last sort is still
        // too early, 1001 ms is enough.
        if (g_GetUiTickCount() - m_uLastSortTime > SORT_INTERVAL_MS)
        {
            m_uLastSortTime = g_GetUiTickCount();
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kCommandSort, m_nBox, 0);
        }
    }
    else if (pButton == &m_Buttons[BTN_CLOSE])
        CloseWindow(false);
}

int KUiStoreBox::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_PICKDROP:
    {
        // Outside the normal status a drag is swallowed and nothing moves.
        if (!g_pCoreShell || g_UiSession.GetStatus() != UISTATUS_NORMAL)
            return 0;
        const KUiObjectPlace* pPicked = reinterpret_cast<const KUiObjectPlace*>(wParam);
        const KUiObjectPlace* pDrop = reinterpret_cast<const KUiObjectPlace*>(lParam);
        const int nContainer = ChestOf(m_nBox).nContainer;
        g_ItemGridMove(m_ItemBox, nContainer, pPicked, pDrop);
        return 0;
    }
    case UIMSG_OBJECT_RCLICK:
        if (g_pCoreShell && wParam)
        {
            // The request gets the address of this local, which is valid only during the call.
            const KUiItemLocation location =
                g_ItemLocationOf(*reinterpret_cast<const KUiObject*>(wParam), ChestOf(m_nBox).nContainer);
            g_pCoreShell->OperationRequest(COP_ITEM_SLOT_CLEAR, reinterpret_cast<intptr_t>(&location), m_nBox, 0);
        }
        return 0;
    case UIMSG_BUTTON_CLICK:
        OnButton(reinterpret_cast<KWndWindow*>(wParam));
        return 0;
    case UIMSG_REQUEST_RESULT:
        // wParam carries the request number given when the dialog was opened, lParam the amount.
        // Zero or less sends nothing.
        if (wParam == kAskWithdraw && lParam > 0 && KUiItem::GetIfVisible() && g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_EXCHANGE_MONEY, kWithdraw, lParam, 0);
        return 0;
    case UIMSG_EDIT_CHANGED:
        // Told apart by the sender's address, so only the search box's edits change the filter.
        if (wParam == AsParam(m_SearchBox))
            g_ItemSearchEdited(m_SearchBox);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
