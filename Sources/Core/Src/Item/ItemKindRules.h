#pragma once

// When two items count as the same kind: for merging stacks, for moving together and for the
// removal counts of the item list and its grids.
class KItem;

enum
{
    STACK_EXPIRY_WINDOW = 600,   // seconds: stacks whose expiry times lie further apart stay apart
};

// Nature, genre, detail and particular type, series, level, parameter, the identity values (the
// first and third count as 1 for quest keys), mantle, and expiry times within the window.
bool g_ItemsAlike(const KItem& a, const KItem& b);
bool g_ItemStacks(const KItem& item);
bool g_ItemLocked(const KItem& item);
bool g_StackFull(const KItem& item);
