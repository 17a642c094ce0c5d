#pragma once

// What the shops share: the bag's shop mode while one is open, the goods laid out on pages, the
// three check buttons of buy, sell and repair mode (the UI operation status 4, 3 and 5; 2 with none
// checked) and what a click on goods does.
#include <cstdint>
#include <vector>

#include "KUiObject.h"

class KIniFile;
class KWndButton;
class KWndObjectMatrix;
class KWndText;
class KWndWindow;

// A shop opens: the bag click-only, the status window and the bag shown beside it (the bag with
// the extra bag when asked), the status 2 and the opening sound.
void g_EnterShopMode(bool bWithExtraBag);
// A shop closes: the bag takes items again, the confirmation is closed for good, the status is 0.
void g_LeaveShopMode();
// The page of the last entry plus one; 0 without goods.
int  g_ShopPageCount(const std::vector<KUiShopPageEntry>& goods);
// The grid cleared and given the goods of the page at their cells, without money lines; each
// entry added plays the item sound when asked to.
void g_ShowShopPage(KWndObjectMatrix& grid, const std::vector<KUiShopPageEntry>& goods, int nPage, bool bSound);

// The page line of a shop with goods on pages: "page/count" from 1, or "_/_" without goods; the
// next page's button off on the last page, the previous one's on the first.
void g_ShowShopPageText(KWndText& text, KWndButton& next, KWndButton& previous, bool bGoods, int nPage,
                        int nPageCount);
// The goods cells of the market and the premium shop, three a row from the keys Start, Diff,
// Width and Height of the layout's section "MarketGoods".
void g_PlaceGoodsCells(KIniFile& ini, KWndWindow* const* ppCells, int nCount);

enum SHOP_MODE_BUTTON
{
    SMB_BUY, SMB_SELL, SMB_REPAIR,
    SMB_COUNT
};

// The button's click has checked or unchecked it: a checked one unchecks the other two.
void g_OnShopModeButton(KWndButton* const (&buttons)[SMB_COUNT], int nClicked);
// Every mode button unchecked, status 2.
void g_ResetShopModes(KWndButton* const (&buttons)[SMB_COUNT]);
// A click or right click on goods of the grid (container 10), false for any other message: in buy
// mode, or with Shift on a right click, one piece is bought at once; a right click without Shift
// shows how to; a left click opens the confirmation in mode 1 unless the shop sells or repairs.
bool g_OnShopGoodsMessage(unsigned int uMsg, std::uintptr_t wParam);
