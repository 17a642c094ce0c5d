/*
 * Copies the texts into one allocated menu block and hands it to the pop-up menu; without memory
 * no menu opens.
 */
#include "TextMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PopupMenu.h"

void g_OpenTextMenu(KWndWindow* pOwner, int nOwnerValue, const char* const* ppszItems, int nCount, int x, int y,
                    int nColumns, int nSelected)
{
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nCount);
    // The block is not freed here; the flag marks it as the menu's own.
    pMenu->uFlags |= PMF_OWNS_DATA;
    for (int i = 0; i < nCount; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::snprintf(item.szText, sizeof item.szText, "%s", ppszItems[i]);
        // Measured on the copy, which may be shorter than the source.
        item.nTextLen = static_cast<int>(std::strlen(item.szText));
    }
    pMenu->nSelItem = static_cast<std::int16_t>(nSelected);
    pMenu->nX = static_cast<std::int16_t>(x);
    pMenu->nY = static_cast<std::int16_t>(y);
    g_ShowPopupMenu(pMenu, pOwner, nOwnerValue, nColumns);
}
