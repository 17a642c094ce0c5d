/*
 * Turns clicks on shop goods into purchases, and keeps the mode buttons, the page display and the
 * bag in step with the session status. Entering, resetting or switching a mode writes the status
 * in g_UiSession, and a later click on goods reads it back to choose between an instant purchase,
 * a hint and the confirmation. The windows keep their own goods lists and page numbers and pass
 * them in with each call.
 */
#include "ShopGoods.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "AppShells.h"
#include "Chat/KUiSysMsgCentre.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Items/KUiItem.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "KUiTradeConfirm.h"
#include "KWndButton.h"
#include "KWndObjectMatrix.h"
#include "KWndText.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const auto kShiftBuyHint = KTcvn3Text(u8"Nhấn giữ phím Shift đồng thời nhấn chuột phải lập tức mua được vật phẩm!");
// Indexed by SHOP_MODE_BUTTON, so the order here must follow that enum.
const int kModeStatus[SMB_COUNT] = {UISTATUS_BUY, UISTATUS_SELL, UISTATUS_REPAIR};
const int kSoundOpen = 0;
const int kSoundItem = 3;

void ShowHint()
{
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof message.szText, "%s", kShiftBuyHint.c_str());
    KUiSysMsgCentre::AddSystemMessage(&message, nullptr);
}

// The request to the core is addressed by location: the entry part of the clicked object is copied
// and its container is forced to the shop's.
void BuyOrAsk(const KUiObject* pObject, bool bRight)
{
    if (!pObject || !g_pCoreShell)
        return;
    KUiItemLocation location = {};
    static_cast<KUiObjectEntry&>(location) = *pObject;
    location.nContainer = UOC_SHOP;
    const int nStatus = g_UiSession.GetStatus();
    // A negative key state means the key is down. Without the key hook Shift counts as released,
    // so a right click outside buy mode then shows the hint.
    const bool bShift = g_pfnWndKeyState && g_pfnWndKeyState(VK_SHIFT) < 0;
    // The instant purchases have no earlier price to compare with: the server charges its own.
    if (nStatus == UISTATUS_BUY || (bRight && bShift))
    {
        g_pCoreShell->OperationRequest(COP_BUY_GOODS, reinterpret_cast<intptr_t>(&location), 1, 0);
        return;
    }
    if (bRight)
    {
        ShowHint();
        return;
    }
    KUiItemTradeInfo info = {};
    // The left button gets here in any status but buy. No confirmation opens when the core has no
    // trade info for the item, or in sell and repair mode.
    if (g_pCoreShell->GetGameData(GDC_ITEM_TRADE_INFO, &location, reinterpret_cast<intptr_t>(&info), 0) &&
        nStatus != UISTATUS_SELL && nStatus != UISTATUS_REPAIR)
        KUiTradeConfirm::OpenWindow(&location, &info, KUiTradeConfirm::MODE_BUY);
}
}

void g_EnterShopMode(bool bWithExtraBag)
{
    KUiItem::SetShopMode(true);
    if (!UiIsWindowVisible(UIW_STATUS))
        UiOpenWindow(UIW_STATUS, true);
    // A bag already on screen is left as it is, so bWithExtraBag matters only when the bag is
    // opened here.
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, bWithExtraBag);
    // A bag made just now starts click-only too.
    KUiItem::SetShopMode(true);
    g_UiSession.SetStatus(UISTATUS_SHOP);
    UiPlaySoundByIndex(kSoundOpen);
}

void g_LeaveShopMode()
{
    KUiItem::SetShopMode(false);
    KUiTradeConfirm::CloseWindow(true);
    g_UiSession.SetStatus(UISTATUS_NORMAL);
}

int g_ShopPageCount(const std::vector<KUiShopPageEntry>& goods)
{
    // Counts on the entries being in page order, since only the last one is looked at: a last
    // nPage of 2 gives 3 pages.
    return goods.empty() ? 0 : goods.back().nPage + 1;
}

void g_ShowShopPage(KWndObjectMatrix& grid, const std::vector<KUiShopPageEntry>& goods, int nPage, bool bSound)
{
    grid.Clear();
    for (const KUiShopPageEntry& entry : goods)
    {
        // Pages count from 0 here. A page number that no entry has leaves the grid empty.
        if (entry.nPage != nPage || entry.nGenre == UOG_MONEY)
            continue;
        KUiObject object = {};
        static_cast<KUiObjectEntry&>(object) = entry;
        grid.AddObjects(&object, 1);
        if (bSound)
            UiPlaySoundByIndex(kSoundItem);
    }
}

void g_ShowShopPageText(KWndText& text, KWndButton& next, KWndButton& previous, bool bGoods, int nPage,
                        int nPageCount)
{
    // At least one page is assumed, so an empty shop on page 0 gets both buttons disabled. Page 1
    // of 3 reads "2/3" with both enabled.
    const int nPages = std::max(nPageCount, 1);
    char sz[32];
    if (bGoods)
        std::snprintf(sz, sizeof sz, "%d/%d", nPage + 1, nPages);
    else
        std::snprintf(sz, sizeof sz, "_/_");
    text.SetText(sz, -1);
    next.Enable(nPage < nPages - 1);
    previous.Enable(nPage > 0);
}

void g_PlaceGoodsCells(KIniFile& ini, KWndWindow* const* ppCells, int nCount)
{
    const int kCellsPerRow = 3;
    int xStart = 0, yStart = 0, dx = 0, dy = 0, nWidth = 0, nHeight = 0;
    ini.GetInteger2("MarketGoods", "Start", &xStart, &yStart);
    ini.GetInteger2("MarketGoods", "Diff", &dx, &dy);
    ini.GetInteger("MarketGoods", "Width", 0, &nWidth);
    ini.GetInteger("MarketGoods", "Height", 0, &nHeight);
    // Diff is the gap between cells, not their pitch. With Start x 10, Width 100 and a gap of 5,
    // cell 4 is in column 1 of row 1, at x = 10 + 105 = 115.
    for (int i = 0; i < nCount; ++i)
        ppCells[i]->SetPosition(xStart + (i % kCellsPerRow) * (nWidth + dx), yStart + (i / kCellsPerRow) * (nHeight + dy));
}

void g_OnShopModeButton(KWndButton* const (&buttons)[SMB_COUNT], int nClicked)
{
    if (nClicked < 0 || nClicked >= SMB_COUNT)
        return;
    // The button has already toggled, so unchecked here means the active mode was clicked again,
    // which returns to the plain shop status.
    if (!buttons[nClicked]->IsButtonChecked())
    {
        g_UiSession.SetStatus(UISTATUS_SHOP);
        return;
    }
    for (int i = 0; i < SMB_COUNT; ++i)
        if (i != nClicked)
            buttons[i]->CheckButton(0);
    g_UiSession.SetStatus(kModeStatus[nClicked]);
}

void g_ResetShopModes(KWndButton* const (&buttons)[SMB_COUNT])
{
    for (KWndButton* pButton : buttons)
        pButton->CheckButton(0);
    g_UiSession.SetStatus(UISTATUS_SHOP);
}

bool g_OnShopGoodsMessage(unsigned int uMsg, std::uintptr_t wParam)
{
    if (uMsg != UIMSG_OBJECT_CLICK && uMsg != UIMSG_OBJECT_RCLICK)
        return false;
    // The message counts as handled even when nothing is bought or opened, as with a null object.
    BuyOrAsk(reinterpret_cast<const KUiObject*>(wParam), uMsg == UIMSG_OBJECT_RCLICK);
    return true;
}
