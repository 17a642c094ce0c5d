/*
 * Runs the single pop-up menu: lays out a descriptor, takes mouse and keyboard input for it,
 * paints it and reports the choice to the owner window. g_ShowPopupMenu closes the open menu, then
 * LayOut fills in the sizes, Place the position, and only then does the descriptor become the open
 * menu. Input and painting work from that descriptor and share ItemsTop, Rows and Columns, so a
 * hit and the drawn item agree. The skin is shared state: its colours are copied into a descriptor
 * when that is initialised, while the border picture is read from the skin at each paint.
 */
#include "PopupMenu.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KWndWindow.h"
#include "UiDrawing.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "iRepresentShell.h"

// "弹出说明文字.ini" in GBK, as the scheme folders name it.
const char g_szPopupSkinFile[] = "\xB5\xAF\xB3\xF6\xCB\xB5\xC3\xF7\xCE\xC4\xD7\xD6.ini";

namespace
{
const int kDefaultFont = 12;
const int kAlphaLevel10 = 0x0A000000;   // the transparency level of the item backgrounds
const int kTab = 9;

struct KMenuSkin
{
    // A tile width of 0 or an empty image name makes g_ShowPopupMenu drop the border flag.
    int           nTileWidth, nTileHeight, nIndent, nFrame;
    char          szImage[128];
    std::uint32_t uBorderLineColor, uItemBgColor, uSelItemBgColor;
    std::uint32_t uTextColor, uTextBorderColor, uSelTextColor, uSelTextBorderColor;
};

// Until the skin's file has been read once.
KMenuSkin s_Skin = {0,          0,          0,          0,          "",         0xFF000000, 0x0A404040,
                    0x0A202020, 0xFFFFFFFF, 0xFF000000, 0xFFE0E0E0, 0xFF000000};

// Null means that no menu is open; the functions for items, painting and input dereference it only
// after their entry points have checked it.
KPopupMenuData* s_pMenu = nullptr;
KWndWindow*     s_pOwner = nullptr;
int             s_nOwnerValue = 0;
int             s_nColumns = 0;
// The height of the menu as one column, handed from LayOut to Place, which divides it for several
// columns.
int             s_nHeight = 0;

// Never returns 0, which PaintItem relies on when it divides the item height by the font size.
int FontOf(const KPopupMenuData& menu)
{
    return menu.byFontSize ? menu.byFontSize : kDefaultFont;
}

bool Has(const KPopupMenuData& menu, std::uint16_t uFlag)
{
    return (menu.uFlags & uFlag) != 0;
}

// Turns a column count of 0 or less into 1, so that Rows never divides by zero.
int Columns()
{
    return s_nColumns > 1 ? s_nColumns : 1;
}

// Rounds up so that a partly filled last column still fits: 7 items in 3 columns give (7 + 2) / 3
// = 3 rows. An open menu had at least one item when it was shown, so the result can serve as a
// divisor.
int Rows(const KPopupMenuData& menu)
{
    return (menu.nNumItem + Columns() - 1) / Columns();
}

// With a border the items start one tile height below the menu's top edge.
int ItemsTop(const KPopupMenuData& menu)
{
    return menu.nY + (Has(menu, PMF_BORDER) ? s_Skin.nTileHeight : 0);
}

// Clamps the caller's length to 0..64, so that no text call reads past szText; the text needs no
// terminating zero.
int TextLength(const KPopupMenuItem& item)
{
    const int nMax = static_cast<int>(sizeof(item.szText));
    return item.nTextLen < 0 ? 0 : item.nTextLen > nMax ? nMax : item.nTextLen;
}

// Items run down a column before the next one starts: with 3 rows, item 4 sits in column 1, row 1.
// ItemAt inverts this formula, so the two must change together.
void ItemPosition(const KPopupMenuData& menu, int nItem, int& x, int& y)
{
    const int nRows = Rows(menu);
    x = menu.nX + nItem / nRows * menu.nItemWidth;
    y = ItemsTop(menu) + nItem % nRows * menu.nItemHeight;
}

// The item under the point, -1 for none; bAlt tells a point in the item's right-hand area.
int ItemAt(const KPopupMenuData& menu, int x, int y, bool& bAlt)
{
    bAlt = false;
    const int nTop = ItemsTop(menu);
    const int nRows = Rows(menu);
    // The right and bottom edges are exclusive. In a single column the topmost pixel row belongs
    // to no item.
    if (menu.nItemWidth <= 0 || menu.nItemHeight <= 0 || x < menu.nX || x >= menu.nX + Columns() * menu.nItemWidth ||
        y < nTop || y >= nTop + nRows * menu.nItemHeight || (Columns() == 1 && y == nTop))
        return -1;
    const int nColumn = (x - menu.nX) / menu.nItemWidth;
    const int nItem = nColumn * nRows + (y - nTop) / menu.nItemHeight;
    // The last column may have empty cells: 7 items in 3 columns leave cells 7 and 8 without an
    // item.
    if (nItem >= menu.nNumItem)
        return -1;
    // Measured from the left edge of the item's own column: an item 100 wide with a right area of
    // 20 answers from offset 80 on.
    bAlt = menu.nRightAreaWidth > 0 &&
           x - (menu.nX + nColumn * menu.nItemWidth) >= menu.nItemWidth - menu.nRightAreaWidth;
    return nItem;
}

// Clears the menu and the owner before the block is freed, so neither static refers to a closed
// menu. A descriptor without PMF_OWNS_DATA stays with the caller. Calling it with no menu open
// does nothing.
void CloseMenu()
{
    KPopupMenuData* pMenu = s_pMenu;
    s_pMenu = nullptr;
    s_pOwner = nullptr;
    if (pMenu && Has(*pMenu, PMF_OWNS_DATA))
        std::free(pMenu);
}

// The owner hears of the choice after the menu has closed, so that it may open another.
void Choose(int nItem, bool bAlt)
{
    // Owner, owner value and item id are copied first, because CloseMenu clears the owner and may
    // free the descriptor that holds the id.
    KWndWindow* pOwner = s_pOwner;
    const int nOwnerValue = s_nOwnerValue;
    // A click outside the items still ends up here with -1 and is reported as UI_MENU_NO_ITEM.
    // Otherwise only the low 16 bits of the id are passed on.
    const int nId = nItem >= 0 ? static_cast<int>(s_pMenu->Items[nItem].uItemId & 0xFFFF) : UI_MENU_NO_ITEM;
    if (!Has(*s_pMenu, PMF_STAY_OPEN))
        CloseMenu();
    // The owner may open another menu in this call, so nothing after it may touch the menu of this
    // choice.
    if (pOwner)
        pOwner->WndProc(bAlt ? UIMSG_MENU_SELECT_ALT : UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pOwner),
                        UiMenuSelectParam(nOwnerValue, nId));
}

// Consumes every mouse message it is given, also outside the menu and for buttons it does not act
// on, so windows below get none while a menu is open. Moving off the items clears the highlight.
int HandleMouse(unsigned int uMsg, std::intptr_t lParam)
{
    bool bAlt = false;
    const int nItem = ItemAt(*s_pMenu, UiMouseX(lParam), UiMouseY(lParam), bAlt);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        s_pMenu->nSelItem = static_cast<std::int16_t>(nItem);
        break;
    case WM_LBUTTONDOWN:
        s_pMenu->nSelItem = static_cast<std::int16_t>(nItem);
        Choose(nItem, bAlt);
        break;
    case WM_RBUTTONDOWN:
        s_pMenu->nSelItem = static_cast<std::int16_t>(nItem);
        // The right button counts as the alternative choice wherever the item is hit.
        Choose(nItem, true);
        break;
    }
    return 1;
}

// Returns 0 for a key that changes nothing, such as Down on the last item or Return without a
// highlight, so the caller can pass it on.
int HandleKey(std::uintptr_t wParam)
{
    KPopupMenuData& menu = *s_pMenu;
    switch (wParam)
    {
    case VK_ESCAPE:
        CloseMenu();
        return 1;
    case VK_DOWN:
        // Without a highlight nSelItem is -1, so the first Down selects item 0.
        if (menu.nSelItem + 1 >= menu.nNumItem)
            return 0;
        ++menu.nSelItem;
        return 1;
    case VK_UP:
        if (menu.nSelItem <= 0)
            return 0;
        --menu.nSelItem;
        return 1;
    case VK_RETURN:
        if (menu.nSelItem < 0)
            return 0;
        Choose(menu.nSelItem, false);
        return 1;
    default:
        return 0;
    }
}

// The widest text and the most lines of the items, and for a tabbed menu the widest right part.
void Measure(const KPopupMenuData& menu, int& nLines, int& nWidest, int& nWidestRight)
{
    // Widths are counted in half font sizes, not pixels; LayOut converts them, so a width of 10 at
    // font 12 becomes 60 pixels.
    nLines = nWidest = nWidestRight = 0;
    const int nFont = FontOf(menu);
    for (int n = 0; n < menu.nNumItem; ++n)
    {
        const unsigned char* pText = reinterpret_cast<const unsigned char*>(menu.Items[n].szText);
        const int nLength = TextLength(menu.Items[n]);
        int nWidth = 0;
        const int nItemLines = TGetEncodedTextLineCount(pText, nLength, 0, &nWidth, nFont, 0, 0, 0);
        nLines = nItemLines > nLines ? nItemLines : nLines;
        nWidest = nWidth > nWidest ? nWidth : nWidest;
        const int nTab = TFindSpecialCtrlInEncodedText(pText, nLength, 0, kTab, 0);
        if (nTab < 0)
            continue;
        // Measures only what follows the tab character; items without a tab add nothing to the
        // right part.
        TGetEncodedTextLineCount(pText + nTab + 1, nLength - nTab - 1, 0, &nWidth, nFont, 0, 0, 0);
        nWidestRight = nWidth > nWidestRight ? nWidth : nWidestRight;
    }
}

// Replaces the descriptor's placeholders with real sizes and leaves sizes the caller has set. The
// text indent must be resolved before this, since it enters the width.
void LayOut(KPopupMenuData& menu)
{
    const int nFont = FontOf(menu);
    const bool bTabbed = Has(menu, PMF_TABBED);
    const bool bSeparators = Has(menu, PMF_SEPARATORS);
    int nLines, nWidest, nWidestRight;
    Measure(menu, nLines, nWidest, nWidestRight);
    // Has to come before the item width, which adds the right area when the menu is not tabbed.
    if (menu.nRightAreaWidth < 0)
        menu.nRightAreaWidth = static_cast<std::int16_t>(bTabbed ? nWidestRight * nFont / 2 : 0);
    if (menu.nItemWidth == 0)
        menu.nItemWidth = static_cast<std::int16_t>(bTabbed ? 2 * menu.nTextLeft + nFont * (nWidest + 3) / 2
                                                            : 2 * menu.nTextLeft + nWidest * nFont / 2 +
                                                                  menu.nRightAreaWidth);
    // A separator takes one pixel row of each item: one line at font 12 with a text top of 1 gives
    // 2 + 12 + 1 = 15.
    if (menu.nItemHeight == 0)
        menu.nItemHeight = static_cast<std::int16_t>(2 * menu.byTextTop + nFont * nLines + (bSeparators ? 1 : 0));
    if (menu.nItemHeight < 1)
        menu.nItemHeight = 1;
    // Painting and Return index Items with this value, so a highlight past the end is removed.
    if (menu.nSelItem >= menu.nNumItem)
        menu.nSelItem = -1;
    // Five items of 15 with separators give 74; a border of tile height 8 adds 16, which makes 90.
    s_nHeight = menu.nNumItem * menu.nItemHeight - (bSeparators ? 1 : 0) +
                (Has(menu, PMF_BORDER) ? 2 * s_Skin.nTileHeight : 0);
}

// Moves the menu to where g_AdjustPopupPosition puts it, given its size. The requested position is
// saved before nX and nY are overwritten. The raw column count is used here, so 0 shifts the menu
// down by nothing and 1 by 5 pixels.
void Place(KPopupMenuData& menu, int nColumns)
{
    int nWidth = menu.nItemWidth, nHeight = s_nHeight;
    if (nColumns > 1)
    {
        nWidth = nColumns * (menu.nItemWidth + 10);
        nHeight = s_nHeight / nColumns;
    }
    // POPUP_AT_CURSOR is recognised in nX alone; nY does not decide it.
    const bool bAtPoint = menu.nX != POPUP_AT_CURSOR;
    int x = menu.nX + menu.nItemWidth / 2, y = menu.nY;
    g_AdjustPopupPosition(&x, &y, nWidth, nHeight, bAtPoint, true);
    menu.nReqX = menu.nX;
    menu.nReqY = static_cast<std::int16_t>(5 * nColumns + menu.nY);
    menu.nX = static_cast<std::int16_t>(x);
    menu.nY = static_cast<std::int16_t>(y + 5 * nColumns);
}

KDrawPicturePart BorderTile()
{
    KDrawPicturePart tile = {};
    tile.colour = 0xFF000000;
    tile.imageType = IMAGE_TYPE_SPRITE;
    tile.cacheIndex = -1;
    tile.frame = static_cast<std::int16_t>(s_Skin.nFrame);
    std::snprintf(tile.name, sizeof(tile.name), "%s", s_Skin.szImage);
    return tile;
}

// The border picture tiled along a row; the last, partial tile cut to what is left.
void PaintBorderRow(int x, int y, int nWidth)
{
    // For a row of 100 and tiles 32 wide, three whole tiles reach 96 and the fourth is cut to a
    // width of 4. The tile width must be above 0, or the loop would not advance; g_ShowPopupMenu
    // sees to that by dropping the border.
    KDrawPicturePart tile = BorderTile();
    for (int nAt = 0; nAt < nWidth; nAt += s_Skin.nTileWidth)
    {
        tile.x = x + nAt;
        tile.y = y;
        if (nAt + s_Skin.nTileWidth <= nWidth)
            g_pRepresentShell->DrawPrimitives(1, &tile, DRAW_GENRE_PICTURE, true);
        else
        {
            tile.srcLeft = tile.srcTop = 0;
            tile.srcRight = nWidth - nAt;
            tile.srcBottom = s_Skin.nTileHeight;
            g_pRepresentShell->DrawPrimitives(1, &tile, DRAW_GENRE_PICTURE_PART, true);
        }
    }
}

void Line(int x1, int y1, int x2, int y2, std::uint32_t uColour, std::uint32_t uGenre)
{
    KDrawLine line = {x1, y1, 0, x2, y2, 0, uColour};
    g_pRepresentShell->DrawPrimitives(1, &line, uGenre, true);
}

void PaintItem(const KPopupMenuData& menu, int nItem)
{
    const KPopupMenuItem& item = menu.Items[nItem];
    const bool bSelected = nItem == menu.nSelItem;
    const int nFont = FontOf(menu);
    int x, y;
    ItemPosition(menu, nItem, x, y);
    const int nGrow = bSelected && Has(menu, PMF_LARGE_HIGHLIGHT) ? 4 : 0;
    // Leaves the item's first pixel row to the separator line, which g_PaintPopupMenu draws before
    // the items.
    const int nTop = Has(menu, PMF_SEPARATORS) ? y + 1 : y;
    std::uint32_t uBg = bSelected && menu.uSelItemBgColor ? menu.uSelItemBgColor : item.uBgColor;
    Line(x - nGrow, nTop - nGrow, x + menu.nItemWidth + nGrow, y + menu.nItemHeight + nGrow, uBg, DRAW_GENRE_FILL_RECT);
    if (bSelected && menu.uBorderLineColor)
        Line(x - 1, y - 1, x + menu.nItemWidth - 1, y + menu.nItemHeight - 1, menu.uBorderLineColor,
             DRAW_GENRE_RECT_FRAME);

    // Text and outline colour switch together, decided by uSelTextColor alone, so a selected
    // outline colour has no effect without it.
    const bool bSelColours = bSelected && menu.uSelTextColor;
    KTextOutParam param = {};
    param.x = x + menu.nTextLeft;
    param.y = y + menu.byTextTop;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = static_cast<std::int16_t>(menu.nItemHeight / nFont + 1);
    param.colour = bSelColours ? menu.uSelTextColor : menu.uTextColor;
    param.borderColour = bSelColours ? menu.uSelTextBorderColor : menu.uTextBorderColor;
    const int nLength = TextLength(item);
    // The background and frame are already drawn at this point; a text colour of 0 suppresses only
    // the text.
    if (!param.colour || nLength == 0)
        return;
    if (Has(menu, PMF_TABBED))
        g_DrawTabbedEncodedText(item.szText, nLength, menu.nItemWidth, nFont, &param);
    else
        g_pRepresentShell->DrawEncodedText(nFont, &param, item.szText, nLength, 0);
}
}

// The block must hold PopupMenuDataSize(nCount) bytes, since all of them are cleared. Zeroed item
// sizes ask LayOut to compute them, and the zero right area means none. The caller sets texts,
// lengths and further flags afterwards; a skin loaded later does not change these colours.
void g_InitPopupMenuData(KPopupMenuData* pData, int nCount)
{
    if (!pData || nCount < 1)
        return;
    std::memset(pData, 0, PopupMenuDataSize(nCount));
    pData->uFlags = s_Skin.uBorderLineColor ? PMF_SEPARATORS : 0;
    pData->byFontSize = kDefaultFont;
    pData->byTextTop = 1;
    pData->nTextLeft = 255;
    pData->nX = pData->nY = pData->nReqX = pData->nReqY = POPUP_AT_CURSOR;
    pData->nNumItem = static_cast<std::int16_t>(nCount);
    pData->nSelItem = -1;
    pData->uBorderLineColor = s_Skin.uBorderLineColor;
    pData->uSelItemBgColor = s_Skin.uSelItemBgColor;
    pData->uTextColor = s_Skin.uTextColor;
    pData->uTextBorderColor = s_Skin.uTextBorderColor;
    pData->uSelTextColor = s_Skin.uSelTextColor;
    pData->uSelTextBorderColor = s_Skin.uSelTextBorderColor;
    for (int n = 0; n < nCount; ++n)
    {
        pData->Items[n].uBgColor = s_Skin.uItemBgColor;
        pData->Items[n].uItemId = static_cast<unsigned int>(n);
    }
}

const KPopupMenuData* g_GetPopupMenu()
{
    return s_pMenu;
}

void g_ShowPopupMenu(KPopupMenuData* pData, KWndWindow* pOwner, int nOwnerValue, int nColumns)
{
    // Set ahead of LayOut and Place and read through Columns for as long as the menu is open.
    s_nColumns = nColumns;
    CloseMenu();
    if (!pData)
        return;
    // An owned descriptor is freed even though no menu opens, so the caller has given it up on
    // every path.
    if (pData->nNumItem <= 0)
    {
        if (Has(*pData, PMF_OWNS_DATA))
            std::free(pData);
        return;
    }
    s_pOwner = pOwner;
    s_nOwnerValue = nOwnerValue;
    // Must happen before LayOut, which adds the border to the height.
    if (!s_Skin.szImage[0] || s_Skin.nTileWidth == 0)
        pData->uFlags &= static_cast<std::uint16_t>(~PMF_BORDER);
    if (pData->nTextLeft == 255)
        pData->nTextLeft = static_cast<std::int16_t>(s_Skin.nIndent);
    LayOut(*pData);
    Place(*pData, nColumns);
    s_pMenu = pData;
}

void g_ClosePopupMenu()
{
    CloseMenu();
}

// The null check matters because a menu opened without an owner has a null owner too and would
// otherwise match.
void g_ClosePopupMenuOf(KWndWindow* pWnd)
{
    if (s_pMenu && pWnd && pWnd == s_pOwner)
        CloseMenu();
}

int g_PopupMenuHandleInput(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!s_pMenu)
        return 0;
    // The range covers the button, double-click and wheel messages as well as moves; hovering has
    // a number outside it.
    if ((uMsg >= WM_MOUSEMOVE && uMsg <= WM_XBUTTONDBLCLK) || uMsg == WM_MOUSEHOVER)
        return HandleMouse(uMsg, lParam);
    return uMsg == WM_KEYDOWN ? HandleKey(wParam) : 0;
}

void g_PaintPopupMenu()
{
    if (!s_pMenu || !g_pRepresentShell)
        return;
    const KPopupMenuData& menu = *s_pMenu;
    const int nWidth = Columns() * menu.nItemWidth;
    // The last row gives up one pixel with separators, matching the height in LayOut: 5 rows of 15
    // give 74.
    const int nItemsHeight = Rows(menu) * menu.nItemHeight - (Has(menu, PMF_SEPARATORS) ? 1 : 0);
    const int nTop = ItemsTop(menu);
    const int nBottom = nTop + nItemsHeight;
    if (Has(menu, PMF_BORDER))
    {
        PaintBorderRow(menu.nX, menu.nY, nWidth);
        PaintBorderRow(menu.nX, nBottom, nWidth);
    }
    // The distance from nY to nBottom already holds the upper border, so only the lower one is
    // added.
    const int nHeight = nBottom - menu.nY + (Has(menu, PMF_BORDER) ? s_Skin.nTileHeight : 0);
    if (menu.uBorderLineColor)
    {
        Line(menu.nX - 1, menu.nY, menu.nX - 1, menu.nY + nHeight, menu.uBorderLineColor, DRAW_GENRE_LINE);
        Line(menu.nX + nWidth, menu.nY, menu.nX + nWidth, menu.nY + nHeight, menu.uBorderLineColor, DRAW_GENRE_LINE);
    }
    if (Has(menu, PMF_SEPARATORS))
    {
        for (int nRow = 0; nRow < Rows(menu); ++nRow)
            Line(menu.nX, nTop + nRow * menu.nItemHeight, menu.nX + nWidth, nTop + nRow * menu.nItemHeight,
                 menu.uBorderLineColor, DRAW_GENRE_LINE);
        Line(menu.nX, nBottom, menu.nX + nWidth, nBottom, menu.uBorderLineColor, DRAW_GENRE_LINE);
    }
    for (int n = 0; n < menu.nNumItem; ++n)
        if (n != menu.nSelItem)
            PaintItem(menu, n);
    // The highlighted item goes last, because its frame and the larger highlight reach over its
    // neighbours and would be painted over by them.
    if (menu.nSelItem >= 0)
        PaintItem(menu, menu.nSelItem);
}

// Affects menus initialised afterwards through the colours. Once the file loads, every skin field
// is replaced, with missing keys falling back to 0 or an empty name rather than to the previous
// skin.
void g_LoadPopupMenuIni(const char* pszSchemeFolder)
{
    if (!pszSchemeFolder)
        return;
    char szFile[260];
    std::snprintf(szFile, sizeof(szFile), "%s\\%s", pszSchemeFolder, g_szPopupSkinFile);
    KIniFile ini;
    if (!ini.Load(szFile))
        return;
    ini.GetInteger("Main", "ImgWidth", 0, &s_Skin.nTileWidth);
    ini.GetInteger("Main", "ImgHeight", 0, &s_Skin.nTileHeight);
    s_Skin.nTileWidth = s_Skin.nTileWidth < 0 ? 0 : s_Skin.nTileWidth;
    s_Skin.nTileHeight = s_Skin.nTileHeight < 0 ? 0 : s_Skin.nTileHeight;
    ini.GetInteger("Main", "Indent", 0, &s_Skin.nIndent);
    ini.GetInteger("Main", "Frame", 0, &s_Skin.nFrame);
    ini.GetString("Main", "Image", "", s_Skin.szImage, sizeof(s_Skin.szImage));
    // A key the file lacks gives 0: no lines, no text or the item's own background.
    struct
    {
        const char*    pszKey;
        std::uint32_t* puColor;
        // Marks the background colours, whose top byte is replaced by the fixed level: 0xFF404040
        // becomes 0x0A404040.
        bool           bLevel;
    } colours[] = {{"BorderLineColor", &s_Skin.uBorderLineColor, false},
                   {"ItemBgColor", &s_Skin.uItemBgColor, true},
                   {"SelItemBgColor", &s_Skin.uSelItemBgColor, true},
                   {"TextColor", &s_Skin.uTextColor, false},
                   {"TextBorderColor", &s_Skin.uTextBorderColor, false},
                   {"SelTextColor", &s_Skin.uSelTextColor, false},
                   {"SelTextBorderColor", &s_Skin.uSelTextBorderColor, false}};
    for (const auto& colour : colours)
    {
        char szValue[64];
        if (!ini.GetString("Menu", colour.pszKey, "", szValue, sizeof(szValue)))
        {
            *colour.puColor = 0;
            continue;
        }
        const std::uint32_t uColor = g_ParseColorString(szValue);
        *colour.puColor = colour.bLevel ? (uColor & 0x00FFFFFF) | kAlphaLevel10 : uColor;
    }
}
