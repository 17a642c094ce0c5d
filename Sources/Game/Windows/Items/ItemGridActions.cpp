/*
 * Turns clicks, picks and drops on item grids into core requests, with the session's status
 * deciding what a gesture means. Clicks go through g_ItemGridObjectClick or g_ItemGridRightClick
 * to OnItemClick, which sells, asks, hints or uses the item. Picks and drops enter at
 * g_ItemGridPickDrop, which deals with trade, repair and binding first and leaves the rest to
 * g_ItemGridMove. A move request does not alter the grid here; g_ApplyItemChange does that from an
 * entry. The query helpers and g_ItemGridMove use g_pCoreShell unchecked, so it must exist before
 * they are called.
 */
#include "ItemGridActions.h"

#include <windows.h>

#include <cstdio>
#include <new>

#include "AppShells.h"
#include "Chat/KUiSysMsgCentre.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "ItemWindowHooks.h"
#include "KUiBreakItem.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiObjectServices.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// The kind of status check that asks for status 0.
const int kStatusKindNormal = 2;

// The confirmation's modes for a sale and a repair.
const int kConfirmSale = 2;
const int kConfirmRepair = 3;

// Tells the player that a right click with Shift held sells the item at once.
const auto kSellHint = KTcvn3Text(u8"Nhấn giữ phím Shift đồng thời nhấn chuột phải lập tức bán được vật phẩm!");

// A held key gives a negative state, as with GetKeyState. With no key hook set, keys count as not
// held.
bool KeyHeld(int nKey)
{
    return g_pfnWndKeyState && g_pfnWndKeyState(nKey) < 0;
}

int Status()
{
    return g_UiSession.GetStatus();
}

intptr_t AsArg(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

// The pointers passed through here are to locals of the calling function, so they are valid just
// for the length of the request. g_pCoreShell must not be null.
int Request(int nOperation, intptr_t p1, intptr_t p2)
{
    return g_pCoreShell->OperationRequest(nOperation, p1, p2, 0);
}

bool StallViewShown()
{
    return g_ItemWindowHooks.stallView.pfnIsVisible && g_ItemWindowHooks.stallView.pfnIsVisible();
}

// The quick form leaves the split to the core, while the other opens a window for the player to
// choose. Neither starts while that window is visible.
void SplitStack(const KUiObject* pObject, int nContainer, bool bQuick)
{
    if (!pObject || !g_pCoreShell || KUiBreakItem::GetIfVisible())
        return;
    if (bQuick)
    {
        g_pCoreShell->SplitItemStack(pObject, 0, 0);
        return;
    }
    const int nCount = g_pCoreShell->GetItemStackCount(pObject->nId);
    // A single item cannot be divided.
    if (nCount < 2)
        return;
    const KUiItemLocation location = g_ItemLocationOf(*pObject, nContainer);
    KUiItemTradeInfo info;
    // The result is not tested: a failed query still starts from a default record, which the
    // window then receives.
    g_ItemTradeInfoOf(location, GDC_ITEM_TRADE_INFO, &info);
    KUiBreakItem::OpenWindow(&location, &info, nCount);
}

// bRight selects the direct action, not always the real button: g_ItemGridObjectClick passes true
// in the sell status. A false value asks for confirmation of a sale. Nothing happens while the
// stall view is shown.
void OnItemClick(const KUiObject* pObject, int nContainer, bool bRight, fnUseGridItem pfnUse)
{
    if (!pObject || !g_pCoreShell || StallViewShown())
        return;
    const KUiItemLocation location = g_ItemLocationOf(*pObject, nContainer);
    const bool bPremiumShop = UiIsWindowVisible(UIW_SUPER_SHOP);
    if (!bRight)
    {
        if (!bPremiumShop)
            g_OpenItemTradeConfirm(location, GDC_ITEM_TRADE_INFO, kConfirmSale);
        return;
    }
    const int nStatus = Status();
    if (nStatus == UISTATUS_SELL || nStatus == UISTATUS_SHOP)
    {
        if (bPremiumShop)
            return;
        // The sell status is enough by itself; in the shop status Shift must be held, otherwise
        // the hint appears and nothing is sold.
        if (nStatus == UISTATUS_SELL || KeyHeld(VK_SHIFT))
            Request(COP_SELL_ITEM, AsArg(&location), 1);
        else
        {
            KUiSystemMessage message = {};
            std::snprintf(message.szText, sizeof message.szText, "%s", kSellHint.c_str());
            KUiSysMsgCentre::AddSystemMessage(&message, nullptr);
        }
        return;
    }
    // Outside selling, an item is used just in the normal status, so a pending repair or bind does
    // not consume it.
    if (g_UiSession.CheckStatus(kStatusKindNormal))
        pfnUse(location);
}
}

// Copies just the KUiObjectEntry part of the object; the remaining fields start at zero and the
// container is added.
KUiItemLocation g_ItemLocationOf(const KUiObject& object, int nContainer)
{
    KUiItemLocation location = {};
    static_cast<KUiObjectEntry&>(location) = object;
    location.nContainer = nContainer;
    return location;
}

// The location is taken by value, so the query has its own copy to point to. The record is reset
// first, so old contents do not survive a failure.
bool g_ItemTradeInfoOf(KUiItemLocation location, unsigned uQuery, KUiItemTradeInfo* pInfo)
{
    *pInfo = KUiItemTradeInfo();
    return g_pCoreShell->GetGameData(uQuery, &location, AsArg(pInfo), 0) != 0;
}

void g_OpenItemTradeConfirm(const KUiItemLocation& location, unsigned uQuery, int nMode)
{
    KUiItemTradeInfo info;
    // The hook is tested first, so without a confirmation window the core is not queried.
    if (g_ItemWindowHooks.pfnOpenTradeConfirm && g_ItemTradeInfoOf(location, uQuery, &info))
        g_ItemWindowHooks.pfnOpenTradeConfirm(&location, &info, nMode);
}

// Asks twice: a null buffer gets the number of entries, then a buffer of that size is filled. No
// entries or no memory gives an empty list.
std::vector<KUiObjectEntry> g_QueryItemEntries(unsigned uCode)
{
    std::vector<KUiObjectEntry> entries;
    const int nCount = g_pCoreShell->GetGameData(uCode, nullptr, 0, 0);
    if (nCount <= 0)
        return entries;
    try
    {
        entries.resize(size_t(nCount));
    }
    catch (const std::bad_alloc&)
    {
        return entries;
    }
    const int nFilled = g_pCoreShell->GetGameData(uCode, entries.data(), nCount, 0);
    // The second answer may differ from the first. With 12 entries announced, 10 filled leaves 10,
    // a reply of 15 is held to 12, and a negative one leaves none.
    entries.resize(size_t(nFilled < 0 ? 0 : nFilled < nCount ? nFilled : nCount));
    return entries;
}

void g_ApplyItemChange(KUiItemMatrix& grid, const KUiObjectEntry& entry, bool bAdd)
{
    KUiObject object = {};
    static_cast<KUiObjectEntry&>(object) = entry;
    if (bAdd)
        grid.AddObjects(&object, 1);
    else
        grid.RemoveObject(&object);
}

bool g_LoadItemLayout(KIniFile& ini, const char* pszFile, const char* pszScheme, int nLeft1024, int nTop1024)
{
    if (!g_LoadSchemeLayout(ini, pszFile, pszScheme))
        return false;
    // The given position replaces the one in the layout at this resolution; at others the file's
    // own stands.
    if (g_IsScreen1024x768())
        ini.ChangeWindowsPos(nLeft1024, nTop1024, "Main");
    return true;
}

// The status matters just when something is picked; a drop alone goes straight to the move.
// Statuses without a case of their own also end as a move.
void g_ItemGridPickDrop(KUiItemMatrix& grid, int nContainer, const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop)
{
    if (!g_pCoreShell)
        return;
    KUiItemLocation picked = {};
    if (pPicked)
    {
        KUiObject object = {};
        grid.GetObjectAt(&object, pPicked->x, pPicked->y);
        picked = g_ItemLocationOf(object, nContainer);
        switch (Status())
        {
        case UISTATUS_SELL:
            Request(COP_SELL_ITEM, AsArg(&picked), 1);
            return;
        case UISTATUS_BUY:
            return;
        case UISTATUS_REPAIR:
            // An undamaged item sends no request.
            if (g_pCoreShell->IsItemDamaged(picked.nId))
                Request(COP_REPAIR_ITEM, AsArg(&picked), 0);
            return;
        case UISTATUS_BIND:
            // Back to normal before the request goes out, so one choice of the bind mode serves
            // one pick. Unbinding does the same.
            g_UiSession.SetStatus(UISTATUS_NORMAL);
            Request(COP_BIND_ITEM, AsArg(&picked), 1);
            return;
        case UISTATUS_UNBIND:
            g_UiSession.SetStatus(UISTATUS_NORMAL);
            Request(COP_UNBIND_ITEM, AsArg(&picked), 2);
            return;
        default:
            // Shift turns the pick into a split, so the item is not lifted as well.
            if (KeyHeld(VK_SHIFT) && Status() == UISTATUS_NORMAL)
            {
                SplitStack(&object, nContainer, false);
                return;
            }
            break;
        }
    }
    g_ItemGridMove(grid, nContainer, pPicked, pDrop);
}

// Either side may be null: a pick alone, a drop alone, or both for an exchange. The absent side is
// sent as 0.
void g_ItemGridMove(KUiItemMatrix& grid, int nContainer, const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop)
{
    KUiItemLocation picked = {};
    if (pPicked)
    {
        KUiObject object = {};
        grid.GetObjectAt(&object, pPicked->x, pPicked->y);
        picked = g_ItemLocationOf(object, nContainer);
    }
    KUiItemLocation dropped = {};
    if (pDrop)
    {
        KUiObject held = {};
        g_GetHeldObject(&held);
        dropped = g_ItemLocationOf(held, nContainer);
        // The held object's own coordinates give way to the cell it is dropped on.
        dropped.nX = pDrop->x;
        dropped.nY = pDrop->y;
    }
    Request(COP_MOVE_ITEM, pPicked ? AsArg(&picked) : 0, pDrop ? AsArg(&dropped) : 0);
}

// True means the status claimed the click, even on an empty cell; false leaves it to the caller.
bool g_ItemGridObjectClick(const KUiObject* pObject, int nContainer, fnUseGridItem pfnUse)
{
    switch (Status())
    {
    case UISTATUS_SELL:
        OnItemClick(pObject, nContainer, true, pfnUse);
        return true;
    // Passed as a left click, so the shop status asks before selling, where the sell status sells
    // at once.
    case UISTATUS_SHOP:
        OnItemClick(pObject, nContainer, false, pfnUse);
        return true;
    case UISTATUS_REPAIR:
        if (pObject && g_pCoreShell)
            g_OpenItemTradeConfirm(g_ItemLocationOf(*pObject, nContainer), GDC_ITEM_REPAIR_INFO, kConfirmRepair);
        return true;
    default:
        return false;
    }
}

// Shift splits in the normal status alone; in the shop status the same gesture reaches OnItemClick
// and sells.
void g_ItemGridRightClick(const KUiObject* pObject, int nContainer, fnUseGridItem pfnUse)
{
    if (KeyHeld(VK_SHIFT) && Status() == UISTATUS_NORMAL)
        SplitStack(pObject, nContainer, true);
    else
        OnItemClick(pObject, nContainer, true, pfnUse);
}
