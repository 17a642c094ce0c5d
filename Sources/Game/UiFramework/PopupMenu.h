#pragma once

// The pop-up menu: at most one is open. A window builds a descriptor, opens the menu for itself
// with an owner value, and receives the choice as UIMSG_MENU_SELECT (or UIMSG_MENU_SELECT_ALT for
// the right button or an item's right-hand area) once the menu has closed. While it is open the
// menu sees every input message first and is painted above every window. Its look comes from the
// scheme's pop-up file.
#include <cstddef>
#include <cstdint>

class KWndWindow;

const std::int16_t POPUP_AT_CURSOR = -607;   // in nX: place the menu at the cursor

enum POPUP_MENU_FLAG : std::uint16_t
{
    PMF_BORDER = 0x01,          // the skin's border picture along the top and bottom
    PMF_LARGE_HIGHLIGHT = 0x02, // the highlight 4 pixels larger on every side
    PMF_TABBED = 0x04,          // items drawn in tab columns
    PMF_SEPARATORS = 0x08,      // lines between the items
    PMF_OWNS_DATA = 0x10,       // the menu frees the descriptor (with free) when it closes
    PMF_STAY_OPEN = 0x20,       // stays open after a choice
};

struct KPopupMenuItem
{
    char          szText[64];   // encoded text
    int           nTextLen;
    std::uint32_t uBgColor;
    unsigned int  uItemId;      // 16 bits used: what the choice reports
};
static_assert(sizeof(KPopupMenuItem) == 76, "KPopupMenuItem");

// A header and its items in one block: allocate PopupMenuDataSize(count) bytes (with malloc when
// the menu is to own it).
struct KPopupMenuData
{
    std::int16_t  nX, nY;               // top-left corner; POPUP_AT_CURSOR in nX: at the cursor
    std::int16_t  nReqX, nReqY;         // the position asked for, kept when the menu opens
    std::int16_t  nItemWidth;           // 0: computed
    std::int16_t  nRightAreaWidth;      // the right-hand part of an item; negative: from the tab column
    std::int16_t  nItemHeight;          // 0: computed
    std::int16_t  nNumItem;
    std::int16_t  nSelItem;             // the highlighted item, -1 none
    std::uint16_t uFlags;               // POPUP_MENU_FLAG
    std::uint8_t  byFontSize;           // 0 counts as 12
    std::uint8_t  byTextTop;
    std::int16_t  nTextLeft;            // 255: the skin's indent
    std::uint32_t uBorderLineColor;     // 0 none
    std::uint32_t uSelItemBgColor;      // 0: the item's own background
    std::uint32_t uTextColor;           // 0 draws no text
    std::uint32_t uTextBorderColor;
    std::uint32_t uSelTextColor;        // 0: the normal text colours
    std::uint32_t uSelTextBorderColor;
    KPopupMenuItem Items[1];
};
static_assert(offsetof(KPopupMenuData, uFlags) == 18 && offsetof(KPopupMenuData, nTextLeft) == 22 &&
                  offsetof(KPopupMenuData, uBorderLineColor) == 24 && offsetof(KPopupMenuData, Items) == 48,
              "KPopupMenuData");

constexpr std::size_t PopupMenuDataSize(int nCount)
{
    return offsetof(KPopupMenuData, Items) + sizeof(KPopupMenuItem) * static_cast<std::size_t>(nCount > 1 ? nCount : 1);
}

// Empty items with the ids 0 to count - 1, no highlight, at the cursor, in the skin's colours.
void g_InitPopupMenuData(KPopupMenuData* pData, int nCount);
// Replaces an open menu without telling its owner. nColumns 0 or 1: one column.
void g_ShowPopupMenu(KPopupMenuData* pData, KWndWindow* pOwner, int nOwnerValue, int nColumns);
// The open menu, null when none is open.
const KPopupMenuData* g_GetPopupMenu();
// Close without a message.
void g_ClosePopupMenu();
void g_ClosePopupMenuOf(KWndWindow* pWnd);
// Nonzero when the open menu consumed the message; 0 when no menu is open.
int  g_PopupMenuHandleInput(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);
void g_PaintPopupMenu();
// The skin from the scheme folder's pop-up file; a file that cannot be loaded keeps the skin.
void g_LoadPopupMenuIni(const char* pszSchemeFolder);

// The scheme folder's file of the pop-up menu and the pop-up description.
extern const char g_szPopupSkinFile[];
