#pragma once

// The one item search text that the bag, the extra bag and the storage chest share: typed into
// any of their boxes, it shows in all three boxes and dims their grids alike. It outlives the
// windows; closing the bag or the extra bag clears it.
#include "KUiItemMatrix.h"

class KUiItemSearchBox;

// At most 79 characters, unfolded.
extern char g_ItemSearchFilter[ITEM_SEARCH_TEXT_SIZE];

// The windows that show the filter, in the order it reaches them; each window's registration
// fills its entry, and an empty entry is skipped.
enum ITEM_SEARCH_VIEW
{
    ISV_BAG, ISV_EXPAND_ITEM, ISV_STORE_BOX,
    ISV_COUNT
};
typedef void (*fnShowItemSearch)(const char* pszFilter);
extern fnShowItemSearch g_ItemSearchViews[ISV_COUNT];

// The text, cut to 79 characters, becomes the filter and every view shows it. Putting it into a
// box makes the box report a change, which calls this again: that call returns at once.
void g_SetItemSearchFilter(const char* pszText);
// A window's search box changed: its text becomes the filter.
void g_ItemSearchEdited(const KUiItemSearchBox& box);
// What a view does with the filter: the box takes the text only when it differs, the grid folds it.
void g_ShowItemSearch(KUiItemSearchBox& box, KUiItemMatrix& grid, const char* pszFilter);
