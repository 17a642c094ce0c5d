#pragma once

// Small answers about items that the shell and the data queries share.
class KItem;

// The tier of a gold or platina item's frame, from the sum s of the two halves of its luck word:
// below 10 none (0), below 14 6, below 20 7, else 8.
int g_GetItemLuckTier(const KItem* pItem);
