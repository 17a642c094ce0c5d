#pragma once

// What a click on an item of the bag or the extra bag does, by the UI operation status: pick up
// and put down, split, sell, repair, bind and unbind, or the window's own use of the item. The
// two windows differ only in their container and in that use.
#include <vector>

#include "KUiItemMatrix.h"
#include "KUiObject.h"

class KIniFile;
struct KUiItemTradeInfo;

// The window's answer to a right click in status 0: it uses the item or moves it elsewhere.
typedef void (*fnUseGridItem)(const KUiItemLocation& location);

KUiItemLocation g_ItemLocationOf(const KUiObject& object, int nContainer);
// The item's sale (or repair) information, when the core has it; the record is cleared first.
bool g_ItemTradeInfoOf(KUiItemLocation location, unsigned uQuery, KUiItemTradeInfo* pInfo);
// The shop's confirmation in the mode for the item, when the core has its information.
void g_OpenItemTradeConfirm(const KUiItemLocation& location, unsigned uQuery, int nMode);

// A container's records from the core's data query (count first, then the records); none when
// the core has none or the room cannot be had.
std::vector<KUiObjectEntry> g_QueryItemEntries(unsigned uCode);

// The core moves, swaps or stacks the picked item (or none) and the held one put down at the drop
// cell (or none), both in the grid's container.
void g_ItemGridMove(KUiItemMatrix& grid, int nContainer, const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop);
// The core's record of an item put into the grid (bAdd) or taken out of it.
void g_ApplyItemChange(KUiItemMatrix& grid, const KUiObjectEntry& entry, bool bAdd);
// An item window's layout: its file from the scheme folder, first moved to its place on the
// 1024 x 768 screen; false without the file.
bool g_LoadItemLayout(KIniFile& ini, const char* pszFile, const char* pszScheme, int nLeft1024, int nTop1024);
// The grid's pick-and-drop report.
void g_ItemGridPickDrop(KUiItemMatrix& grid, int nContainer, const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop);
// A click in click-only mode in status 2, 3 and 5; 0 when the status is another's.
bool g_ItemGridObjectClick(const KUiObject* pObject, int nContainer, fnUseGridItem pfnUse);
// A right click: Shift in status 0 splits one off at once.
void g_ItemGridRightClick(const KUiObject* pObject, int nContainer, fnUseGridItem pfnUse);
