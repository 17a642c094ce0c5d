/*
 * Keeps one search text for several item windows: an edited box hands its text to
 * g_SetItemSearchFilter, which stores it and calls the registered views, and g_ShowItemSearch is
 * the step that brings a box and its grid up to date.
 */
#include "ItemSearchFilter.h"

#include <cstdio>
#include <cstring>

#include "KUiItemSearchBox.h"

char g_ItemSearchFilter[ITEM_SEARCH_TEXT_SIZE] = {};
fnShowItemSearch g_ItemSearchViews[ISV_COUNT] = {};

void g_SetItemSearchFilter(const char* pszText)
{
    static bool s_bApplying = false;
    if (s_bApplying)
        return;
    s_bApplying = true;
    // The text may be the filter itself, as a window re-applying it passes it.
    char szText[ITEM_SEARCH_TEXT_SIZE];
    // A null text clears the filter. The copy is needed because snprintf must not read from the
    // buffer it writes.
    std::snprintf(szText, sizeof szText, "%s", pszText ? pszText : "");
    std::memcpy(g_ItemSearchFilter, szText, sizeof szText);
    for (fnShowItemSearch pfnShow : g_ItemSearchViews)
        if (pfnShow)
            pfnShow(g_ItemSearchFilter);
    s_bApplying = false;
}

void g_ShowItemSearch(KUiItemSearchBox& box, KUiItemMatrix& grid, const char* pszFilter)
{
    char szShown[ITEM_SEARCH_TEXT_SIZE] = {};
    box.GetText(szShown, sizeof szShown, false);
    if (std::strcmp(szShown, pszFilter) != 0)
        box.SetText(pszFilter, -1);
    grid.SetSearchText(pszFilter);
}

void g_ItemSearchEdited(const KUiItemSearchBox& box)
{
    char szText[ITEM_SEARCH_TEXT_SIZE] = {};
    box.GetText(szText, sizeof szText, false);
    g_SetItemSearchFilter(szText);
}
