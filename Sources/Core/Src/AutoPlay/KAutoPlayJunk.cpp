// What automatic play sells, drops, stores or repairs: the junk rules, selling in town and on the
// spot, putting items into storage, sorting the bag, and the wear that calls for a repair.
#include "KAutoPlay.h"

#include "AutoPlayMaps.h"
#include "Item/ItemKindRules.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Protocol/ClientMessages.h"
#include "Shell/CoreClientPlayer.h"
#include "Tcvn3Text.h"

namespace
{
// Automatic play's own items of genre 6, which it needs at hand.
const int kOwnItems[] = {71, 121, 122, 123, 124, 155, 156, 189, 2900, 3201, 3202, 3542, 4717, 4749, 4854, 4855};
// Actions in which nothing is sold: fighting, dying and casting on the run.
const int kBusyActions[] = {5, NPC_ACTION_MAGIC, NPC_ACTION_ATTACK, NPC_ACTION_DEATH, NPC_ACTION_DEAD,
                            NPC_ACTION_RUNCAST};

const int kLastJunkDetail = 9;      // details above are horses, masks and other kept pieces
const int kWornSlots = 6;
const int kSellWaitFrames = 2;
const int kSortWaitFrames = 36;
const int kSortCommand = 23;
const int kSortBag = 801;
const int kSortBagPlace = -3;
const int kStoragePages = 6;

constexpr KTcvn3Text kWearing(u8"<color=blue>[ %s ]<color> sắp hỏng\nđộ bền chỉ còn %d/%d");
constexpr KTcvn3Text kNoFilter(u8"chưa bật lọc đồ, không thể bác rác tại chổ");
constexpr KTcvn3Text kSortingBag(u8"tiến hành <color=green>xếp đồ<color>");

bool IsJewellery(int nDetail)
{
    return nDetail == 3 || nDetail == 4 || nDetail == 9;
}

bool IsOwnItem(int nDetail)
{
    for (int nOwn : kOwnItems)
        if (nOwn == nDetail)
            return true;
    return false;
}

// Index 0 stands for no item, so an empty slot or hand fails here just as an index out of range
// does.
bool ValidIndex(int nIdx)
{
    return nIdx > 0 && nIdx < MAX_ITEM;
}
}   // namespace

// Stops at the first worn piece that needs repair. A piece whose current durability is 0 or less,
// or whose maximum is 0, does not ask for one. Outside a town trip the finding is also shown to
// the player; on a trip it is silent.
int KAutoPlay::NeedsRepair()
{
    const KItemList& list = g_ClientPlayer().m_ItemList;
    for (int nPlace = 0; nPlace < kWornSlots; ++nPlace)
    {
        const int nIdx = list.GetEquipment(nPlace);
        if (!ValidIndex(nIdx))
            continue;
        const KItem& item = Item[nIdx];
        const int nMax = item.GetMaxDurability();
        if (item.m_nCurDurability <= 0 || nMax == 0)
            continue;
        // On the way to town any wear is worth the repair.
        if (m_Work.bGoingToTown)
        {
            if (item.m_nCurDurability < nMax)
                return 1;
            continue;
        }
        // With the setting at 5, a piece at 5 of 40 is reported and one at 6 is not, while on a
        // town trip 39 of 40 is already enough.
        if (item.m_nCurDurability <= Value(APS_DAMAGED_DURABILITY))
        {
            ShowStatusFormat(kWearing.c_str(), item.m_szName, item.m_nCurDurability, nMax);
            return 1;
        }
    }
    return 0;
}

// Equipment of the bag that may be sold and that neither its kind nor a keep rule keeps. The
// shortcut of setting 38 sells what has few attributes whatever they are.
bool KAutoPlay::IsJunkItem(int nIdx, bool bShortcut) const
{
    const KItem& item = Item[nIdx];
    // Each of these conditions alone keeps the item. The last counts only while its setting is on,
    // and then an m_nParam of -1 is what lets the item through.
    if (!item.m_btTradeState || item.m_nGenre != item_equip || item.m_nDetailType < 0 ||
        item.m_nDetailType > kLastJunkDetail || g_ItemLocked(item) || item.m_nMantle != 0 || item.m_nNature > 0 ||
        (Value(APS_NO_SELL_BOUND) && item.m_nParam != -1))
        return false;
    const int nAttribs = item.CountActiveAttribs();
    // This must stand before the keep rules, as it overrides them: with a limit of 3, a ring with
    // 2 active attributes is junk here whatever its level or attributes.
    if (bShortcut && Value(APS_SELL_AT_OR_BELOW) && Value(APS_KEEP_BY_ATTRIB_COUNT) &&
        nAttribs <= Value(APS_ATTRIB_COUNT_LIMIT))
        return true;
    // The level has to lie above the setting; a ring exactly at that level is not kept by this
    // rule and goes on to the next ones.
    if (Value(APS_KEEP_JEWELLERY) && IsJewellery(item.m_nDetailType) && item.m_nLevel > Value(APS_JEWELLERY_LEVEL))
        return false;
    if (Value(APS_KEEP_BY_ATTRIB_COUNT) && nAttribs > Value(APS_ATTRIB_COUNT_LIMIT))
        return false;
    return !HasKeptAttribute(nIdx);
}

// The result tells whether the entry is junk, and with bCheckOnly it is found without any effect.
// The scans stop at the first 1, so one call of theirs handles one item.
int KAutoPlay::IsJunk(int nEntry, int bDirect, int bCheckOnly)
{
    KPlayer& player = g_ClientPlayer();
    const PlayerItem& entry = player.m_ItemList.m_aEntries[nEntry];
    if (entry.nPlace != IP_BAG || !ValidIndex(entry.nIdx) || !IsJunkItem(entry.nIdx, true))
        return 0;
    if (bCheckOnly)
        return 1;
    const KNpc* pNpc = g_ClientPlayerNpc();
    const bool bSpecial = player.IsSpecialValueSet();
    const bool bInField = pNpc && pNpc->m_nFightMode && m_Work.nMapKind == MAP_KIND_FIELD;
    m_Work.m_nActWaitFrames = kSellWaitFrames;
    // With bDirect the setting alone decides. Without it the player's special value must be set
    // and the character must be fighting in a field, or the item goes to the cursor instead.
    if (Value(APS_SELL_JUNK_IN_TOWN) && (bDirect || bSpecial) && (bDirect || bInField))
    {
        g_SendAutoSellItem(static_cast<int>(Item[entry.nIdx].m_dwServerId));
        return 1;
    }
    if (!bDirect)
    {
        // Moving the item onto its own cell takes it onto the cursor, from where it is dropped.
        const ItemPos at{entry.nPlace, entry.nX, entry.nY};
        player.ApplyMoveItem(&at, &at);
    }
    return 1;
}

// The used entries form a chain that starts after 0 and ends when GetNext gives 0. The walk ends
// at the first junk item, so emptying the bag of junk takes repeated calls.
int KAutoPlay::SellJunk(int bCheckOnly)
{
    const KItemList& list = g_ClientPlayer().m_ItemList;
    for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
        if (IsJunk(i, 1, bCheckOnly))
            return 1;
    return 0;
}

// Dropping an item takes more than one call. With an empty hand a call sells one piece or puts it
// on the cursor; a later call finds it in the hand and throws it away.
void KAutoPlay::SellJunkHere()
{
    KPlayer& player = g_ClientPlayer();
    const KNpc* pNpc = g_ClientPlayerNpc();
    // 1.
    if (!pNpc || player.CheckTrading(false))
        return;
    for (int nAction : kBusyActions)
        if (pNpc->m_nAction == nAction)
            return;
    // 2.
    const bool bSelling = Value(APS_SELL_JUNK_IN_TOWN) || Value(APS_SELL_JUNK_HERE);
    // With APS_SKIP_SOLD_ITEMS on, neither stop below applies. With it off, the special value
    // together with a selling setting ends in a message, and no selling setting at all ends
    // silently.
    if (!Value(APS_SKIP_SOLD_ITEMS))
    {
        if (bSelling && player.IsSpecialValueSet())
        {
            ShowStatus(kNoFilter.c_str());
            return;
        }
        if (!bSelling)
            return;
    }
    // 3.
    const KItemList& list = player.m_ItemList;
    const int nHand = list.Hand();
    if (nHand <= 0)
    {
        for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
            if (IsJunk(i, 0, 0))
                return;
        return;
    }
    // 4.
    if (ValidIndex(nHand) && IsJunkItem(nHand, false))
    {
        // The id is read before the throw is sent, while nHand still names this item.
        RememberSoldItem(static_cast<int>(Item[nHand].m_dwServerId));
        g_SendThrowAwayItem();
        m_Work.m_nActWaitFrames = kSellWaitFrames;
    }
}

// The first rule that matches decides, so the order matters. Medicine and town portals stay in the
// bag before m_nNature is looked at, and quest items go to storage before any other test.
bool KAutoPlay::ShouldStore(int nIdx) const
{
    const KItem& item = Item[nIdx];
    switch (item.m_nGenre)
    {
    case item_medicine:
    case item_townportal:
        return false;
    case item_quest:
        return true;
    default:
        break;
    }
    if (item.m_nNature != 0)
        return true;
    if (item.m_nGenre == item_equip && (item.m_nParam != -1 || item.m_nDetailType > kLastJunkDetail))
        return true;
    // Magic scripts are settled here and never reach the attribute rules. An nValue517 of 0 means
    // that no further kind is held back besides the own items.
    if (item.m_nGenre == item_magicscript)
        return !IsOwnItem(item.m_nDetailType) && (m_Work.nValue517 == 0 || item.m_nDetailType != m_Work.nValue517);
    const int nAttribs = item.CountActiveAttribs();
    const bool bJewellery = IsJewellery(item.m_nDetailType) && item.m_nLevel > Value(APS_JEWELLERY_LEVEL);
    // These are the limits IsJunkItem keeps by, so what they save from sale goes to storage: with
    // an attribute limit of 3, a piece with 4 is stored, and one with 3 depends on the other two
    // rules.
    return (Value(APS_KEEP_BY_ATTRIB_COUNT) && nAttribs > Value(APS_ATTRIB_COUNT_LIMIT)) ||
           (Value(APS_KEEP_JEWELLERY) && bJewellery) || HasKeptAttribute(nIdx);
}

// Returns the position in the entry list, not the item index; 0 means that nothing is to be
// stored.
int KAutoPlay::FindItemToStore() const
{
    const KItemList& list = g_ClientPlayer().m_ItemList;
    for (int i = list.m_UsedEntries.GetNext(0); i > 0; i = list.m_UsedEntries.GetNext(i))
    {
        const PlayerItem& entry = list.m_aEntries[i];
        if (entry.nPlace == IP_BAG && ValidIndex(entry.nIdx) && ShouldStore(entry.nIdx))
            return i;
    }
    return 0;
}

// Moves one item per call. What lies in the hand goes first and is not put to ShouldStore, which
// clears the cursor. False means either that nothing is left to store or that no page has room for
// this item.
bool KAutoPlay::StoreItem()
{
    KPlayer& player = g_ClientPlayer();
    const KItemList& list = player.m_ItemList;
    int nIdx = list.Hand();
    ItemPos from{IP_HAND, 0, 0};
    if (!ValidIndex(nIdx))
    {
        const int nEntry = FindItemToStore();
        if (!nEntry)
            return false;
        const PlayerItem& entry = list.m_aEntries[nEntry];
        nIdx = entry.nIdx;
        from = ItemPos{entry.nPlace, entry.nX, entry.nY};
    }
    // The first page is there even when m_nExtraValue2 is 0; a value of 2 gives 3 pages, and 9 is
    // cut to 6.
    const int nPages = player.m_nExtraValue2 + 1 < kStoragePages ? player.m_nExtraValue2 + 1 : kStoragePages;
    for (int nPage = 1; nPage <= nPages; ++nPage)
    {
        POINT room;
        // Pages count from 1, so page 3 is room_repository + 2 here and IP_STORE1 + 2 below. The
        // rooms and the places must be numbered in the same order.
        if (!list.m_aRooms[room_repository + nPage - 1].FindRoom(Item[nIdx].m_nWidth, Item[nIdx].m_nHeight, &room))
            continue;
        const ItemPos to{IP_STORE1 + nPage - 1, static_cast<int>(room.x), static_cast<int>(room.y)};
        player.ApplyMoveItem(&from, &to);
        return true;
    }
    return false;
}

// Resetting nBagSortSeconds makes Activate wait out the full interval before it sorts again, and
// m_nWaitFrames holds its other work back for 36 frames meanwhile. The result is always 1, which
// ends the frame.
int KAutoPlay::SortBag()
{
    ShowStatus(kSortingBag.c_str());
    ShowOverHead(kSortingBag.c_str());
    m_Work.nBagSortSeconds = 0;
    m_Work.m_nWaitFrames = kSortWaitFrames;
    g_ClientPlayer().SendGeneralCommand(kSortCommand, kSortBag, kSortBagPlace, 0);
    return 1;
}
