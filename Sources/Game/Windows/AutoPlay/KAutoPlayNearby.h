#pragma once

// The players around, as the last player menu of the moving or the team page listed them: the
// menu's item 0 is "N/A", item k names the player k - 1, until the next such menu of either page
// replaces them.
#include <vector>

#include "KUiNpcRef.h"

class KUiAutoPlayPage;
class KWndWindow;

class KAutoPlayNearby
{
public:
    // Asks the core for the players around and opens the menu at the control for the page.
    static void ShowMenu(KUiAutoPlayPage* pPage, KWndWindow* pAt, int nOwner);
    // The name of the menu's item: "" for item 0, null for an item past the players.
    static const char* NameOf(int nItem);

private:
    static std::vector<KUiNpcRef> s_Players;
};
