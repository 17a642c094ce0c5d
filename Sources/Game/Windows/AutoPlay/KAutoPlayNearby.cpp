/*
 * Fills one static player list from the core, shows it as a menu, and later turns the chosen item
 * back into a name.
 */
#include "KAutoPlayNearby.h"

#include <new>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KUiAutoPlayPage.h"
#include "iCoreShell.h"

namespace
{
constexpr KTcvn3Text kNone(u8"N/A");
}

std::vector<KUiNpcRef> KAutoPlayNearby::s_Players;

// The core fills at most the records it counted, into zeroed ones: the menu lists what came back
// and never a record it did not write.
void KAutoPlayNearby::ShowMenu(KUiAutoPlayPage* pPage, KWndWindow* pAt, int nOwner)
{
    s_Players.clear();
    const int nCount = g_pCoreShell ? g_pCoreShell->GetGameData(GDC_ALL_NEARBY_PLAYERS, nullptr, 0, 0) : 0;
    if (nCount > 0)
    {
        try
        {
            s_Players.resize(static_cast<size_t>(nCount));
        }
        catch (const std::bad_alloc&)
        {
            s_Players.clear();
        }
    }
    if (!s_Players.empty())
    {
        int nFilled = g_pCoreShell->GetGameData(GDC_ALL_NEARBY_PLAYERS, s_Players.data(), nCount, 0);
        // The number of players may change between the two calls, so the answer is held within the
        // buffer: with 5 counted, -1 becomes 0 and 7 becomes 5.
        nFilled = nFilled < 0 ? 0 : nFilled > nCount ? nCount : nFilled;
        s_Players.resize(static_cast<size_t>(nFilled));
    }
    // The items point into s_Players, so they are gathered only after its last resize.
    std::vector<const char*> items;
    items.push_back(kNone.c_str());
    for (KUiNpcRef& player : s_Players)
    {
        player.szName[sizeof player.szName - 1] = 0;
        items.push_back(player.szName);
    }
    pPage->OpenMenu(pAt, nOwner, items.data(), static_cast<int>(items.size()));
}

const char* KAutoPlayNearby::NameOf(int nItem)
{
    if (nItem == 0)
        return "";
    // With 3 players, items 1 to 3 give indices 0 to 2 and item 4 gives null.
    if (nItem < 0 || nItem > static_cast<int>(s_Players.size()))
        return nullptr;
    return s_Players[static_cast<size_t>(nItem - 1)].szName;
}
