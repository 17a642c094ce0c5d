/*
 * Holds one player's items twice over: a table of entries says which item lies at which place and
 * position, and beside it the room grids, the arrays of worn, compound and build slots and the
 * hand index say what occupies each position. A move has to change both records, and most moves
 * then tell the user interface. Init prepares the grids and the free and used entry lists that the
 * other methods walk. The player's own moves pass through ExchangeItem with the hand as carrier,
 * while Add and Remove bring items in and release them. Putting on or taking off a piece also
 * adjusts its neighbours' hidden attributes and recalculates the owner. A trade works on a
 * snapshot that RecoverTrade can bring back.
 */
#include "KItemList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Start/CoreSeries.h"
#include "GameTime.h"
#include "ItemKindRules.h"
#include "KItem.h"
#include "KItemChangeRes.h"
#include "KItemSet.h"
#include "Start/KFactionTable.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "KUiSystemMessage.h"
#include "Protocol/ClientMessages.h"
#include "Tcvn3Text.h"

// For an equipment place, the two places whose pieces it can strengthen; InfectionNextEquip walks
// this table. It is the exact inverse of ms_ActivedEquip: place 0 names 4 and 7 here, and rows 4
// and 7 there both name 0. An edit to one table needs the matching edit in the other, or the
// hidden attributes applied would no longer fit the count from GetEquipEnhance. Places 10 to 16
// name only themselves.
const int KItemList::ms_ActiveEquip[EQUIP_PLACES][2] = {
    {4, 7},   {3, 0},   {1, 6},   {7, 4},   {5, 9},   {2, 8},   {0, 3},   {5, 9},   {6, 1},
    {2, 8},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {24, 21},
    {17, 19}, {21, 24}, {22, 25}, {20, 26}, {18, 23}, {19, 17}, {20, 26}, {23, 18}, {22, 25},
};

// For an equipment place, the two places that can strengthen it, as GetEquipEnhance counts them.
// Place 0 is strengthened from 1 and 6, so rows 1 and 6 of ms_ActiveEquip both contain 0.
const int KItemList::ms_ActivedEquip[EQUIP_PLACES][2] = {
    {1, 6},   {8, 2},   {9, 5},   {6, 1},   {3, 0},   {4, 7},   {2, 8},   {3, 0},   {5, 9},
    {4, 7},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {23, 18},
    {25, 22}, {18, 23}, {21, 24}, {17, 19}, {26, 20}, {22, 25}, {17, 19}, {20, 26}, {21, 24},
};

namespace
{
enum
{
    PLACE_COUNT = 18,       // place codes 1..17
    NO_ROOM = -1,
    SITTING = NPC_ACTION_SIT,
    ITEM_PARAM_NEW = -1,    // the server's parameter marks of an item not yet worn
    ITEM_PARAM_STORED = -101,
    ITEM_PARAM_WORN = -100,
    SERVER_ID_NONE = 0,
};

// Maps where fighting keeps the chests shut, and where nothing may be put on.
const int kFightLockedMaps[] = {397, 710};
const int kNoEquipMaps[] = {397, 710, 968};

struct KRoomShape
{
    int nWidth;
    int nHeight;
};
// Width and height in cells, by room number. Init passes over a shape of zero width, so that room
// gets no grid there.
const KRoomShape kRoomShapes[ITEM_ROOMS] = {
    {7, 12}, {7, 12}, {7, 12}, {7, 12}, {7, 12}, {7, 12}, {7, 12}, {7, 12},
    {7, 5},  {7, 12}, {7, 5},  {12, 1}, {7, 6},  {0, 0},  {2, 4},
};

// By place code: the room of a grid place, and the user interface's container.
const int kPlaceRoom[PLACE_COUNT] = {NO_ROOM, NO_ROOM, NO_ROOM, 0, 7, 1, 2, 3, 4, 5, 6, 8, 10, 11, 12,
                                     NO_ROOM, NO_ROOM, 14};
// Indexed by place code like kPlaceRoom. Notify sends container 0 for a place code out of range,
// the same number that places 0 and 12 have here.
const int kPlaceContainer[PLACE_COUNT] = {0,  UOC_HAND, UOC_EQUIPMENT, UOC_BAG, UOC_EXTRA_BAG, 11, 12, 13, 14, 15, 16,
                                          UOC_TRADE, 0, UOC_QUICKBAR, UOC_GIVE_BOX, UOC_CRAFT_BOX, UOC_GEM_BOX,
                                          UOC_SMALL_BOX};

// The answers of g_ItemPlaceToRoom, which differ from kPlaceRoom. Places without a room give 0
// instead of NO_ROOM, places 11 and 12 give 0 although their grids are rooms 8 and 10, and place
// 16 gives 13. Since place 3 also maps to room 0, an answer of 0 does not prove that the place has
// a grid.
const int kScriptPlaceRoom[PLACE_COUNT] = {0, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 0, 0, 11, 12, 0, 13, 14};

// The detail type each ordinary equipment place takes; the weapon place also takes ranged weapons,
// and both ring places take rings. Places 10..26 take the detail type of their own number.
const int kPlaceDetail[ORDINARY_EQUIP_PLACES] = {7, 2, 6, 0, 5, 8, 4, 3, 3, 9};
const int kDetailRangedWeapon = 1;

constexpr KTcvn3Text kExpiredItem(u8"<color=green>[ %s ]<color> đã hết hạn sử dụng");
// Takes two numbers, the current and the greatest durability. The requirement texts below take one
// argument or none, and CheckRequirement relies on that when it formats them.
constexpr KTcvn3Text kBroken(u8"Trang đã hư hỏng, độ bề %d/%d");
constexpr KTcvn3Text kExpiredEquip(u8"Trang đã hết hạn sử dụng. Không thể tiếp tục sử dụng");
constexpr KTcvn3Text kNeedStrength(u8"Yêu cầu sức mạnh: %d điểm");
constexpr KTcvn3Text kNeedDexterity(u8"Yêu cầu thân pháp: %d điểm");
constexpr KTcvn3Text kNeedVitality(u8"Yêu cầu sinh khí: %d điểm");
constexpr KTcvn3Text kNeedEnergy(u8"Yêu cầu nội công: %d điểm");
constexpr KTcvn3Text kNeedLevel(u8"Yêu cầu cấp độ: %d điểm");
constexpr KTcvn3Text kNeedMetal(u8"Yêu cầu ngũ hành: Hệ Kim");
constexpr KTcvn3Text kNeedWood(u8"Yêu cầu ngũ hành: Hệ Mộc");
constexpr KTcvn3Text kNeedWater(u8"Yêu cầu ngũ hành: Hệ Thủy");
constexpr KTcvn3Text kNeedFire(u8"Yêu cầu ngũ hành: Hệ Hỏa");
constexpr KTcvn3Text kNeedEarth(u8"Yêu cầu ngũ hành: Hệ Thổ");
constexpr KTcvn3Text kNeedNoSeries(u8"Yêu cầu ngũ hành: Vô Hệ");
constexpr KTcvn3Text kNeedMale(u8"Yêu cầu giới tính: Nam");
constexpr KTcvn3Text kNeedFemale(u8"Yêu cầu giới tính: Nữ");
constexpr KTcvn3Text kNeedFaction(u8"Yêu cầu môn phái: %s");
constexpr KTcvn3Text kNeedRebirth(u8"Yêu cầu trùng sinh: %d");
constexpr KTcvn3Text kNeedFortune(u8"Yêu cầu binh giáp: %d điểm");
// Indexed by the required series value, so the order metal, wood, water, fire, earth has to stay
// that of the series numbers.
const char* const kSeriesTexts[SERIES_COUNT] = {kNeedMetal.c_str(), kNeedWood.c_str(), kNeedWater.c_str(),
                                                kNeedFire.c_str(), kNeedEarth.c_str()};

// Index 0 stands for "no item" throughout the list, so an empty slot or hand fails this test and
// Item[] is not read for it.
bool ValidItem(int nIdx)
{
    return nIdx > 0 && nIdx < MAX_ITEM;
}

// Place codes start above 0, so a position that was zeroed reads as "no place". ExchangeGrid
// depends on this when it looks at an item's saved position.
bool ValidPlace(int nPlace)
{
    return nPlace >= IP_HAND && nPlace <= IP_SMALLBOX;
}

bool ValidEquipPlace(int nPlace)
{
    return nPlace >= 0 && nPlace < EQUIP_PLACES;
}

bool ValidRoom(int nRoom)
{
    return nRoom >= 0 && nRoom < ITEM_ROOMS;
}

bool IsGridPlace(int nPlace)
{
    return ValidPlace(nPlace) && kPlaceRoom[nPlace] != NO_ROOM;
}

// The range begins with the extra bag, so the rules for chests, such as the maps that lock them
// and the merging of stacks, hold for the extra bag as well.
bool IsChestPlace(int nPlace)
{
    return nPlace >= IP_EXTRABAG && nPlace <= IP_STORE6;
}

// Pieces in these places need no support from neighbours or a set: the enhancement methods give
// them the full count, 4 for hidden attributes and 2 for gold ones.
bool IsExtraPlace(int nPlace)
{
    return nPlace >= EP_HORSE && nPlace <= EP_CLOAK;
}

bool IsCompanionPlace(int nPlace)
{
    return nPlace >= COMPANION_FIRST_PLACE && nPlace < EQUIP_PLACES;
}

// Natures are ordered, so the comparison takes in gold and the natures above it, platina among
// them.
bool IsSetPiece(const KItem& item)
{
    return item.m_nNature >= NATURE_GOLD;
}

bool OneOf(int nValue, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), nValue) != values.end();
}

template <size_t N>
bool InList(int nValue, const int (&list)[N])
{
    return std::find(list, list + N, nValue) != list + N;
}

// Only the ordinary places are renumbered for the user interface; a higher place number is passed
// on as it stands.
int UiSlotOf(int nEquipPlace)
{
    return nEquipPlace >= 0 && nEquipPlace < ORDINARY_EQUIP_PLACES ? g_EquipPlaceToUiSlot[nEquipPlace] : nEquipPlace;
}

// Sums over items are built in 64 bits and brought back here, so a large total stops at the limit
// of int instead of wrapping round to the other sign.
int ClampToInt(long long llValue)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, llValue)));
}

// Stores the whole entry inside the item, so the place is found in the third element,
// m_SavedPos[2]. The copy is bytewise, which is why the sizes are checked at compile time.
void CopySavedPos(KItem& item, const PlayerItem& entry)
{
    static_assert(sizeof(item.m_SavedPos) == sizeof(PlayerItem), "a saved position is one entry");
    std::memcpy(item.m_SavedPos, &entry, sizeof(entry));
}
}

int g_ItemPlaceToRoom(int nPlace)
{
    return nPlace >= 0 && nPlace < PLACE_COUNT ? kScriptPlaceRoom[nPlace] : 0;
}

KItemList::KItemList()
    : m_nPlayerIndex(0), m_nHand(0), m_nHandSaved(0), m_anCompound{}, m_nIterEntry(0), m_nMaskLock(0), m_anBuild{},
      m_nOperationLock(0), m_anPreview1{}, m_anPreview2{}, m_anPreview3{}, m_anPreview4{}, m_anPreview5{},
      m_anPreview6{}, m_anPreview7{}, m_anPreview8{}, m_anPreview9{}, m_aEntries{}, m_aEntriesSaved{}, m_anEquip{}
{
}

KItemList::~KItemList()
{
}

// Brings the list to its empty state and binds it to a player index. It zeroes the entries without
// releasing item records, so a list that still holds items needs RemoveAll first.
int KItemList::Init(int nPlayerIndex)
{
    m_nPlayerIndex = nPlayerIndex;
    for (int i = 0; i < ITEM_ROOMS; ++i)
        if (kRoomShapes[i].nWidth > 0)
            m_aRooms[i].Init(kRoomShapes[i].nWidth, kRoomShapes[i].nHeight);
    m_nHand = m_nHandSaved = 0;
    m_nOperationLock = m_nMaskLock = 0;
    m_nIterEntry = 0;
    std::memset(m_anEquip, 0, sizeof(m_anEquip));
    std::memset(m_aEntries, 0, sizeof(m_aEntries));
    std::memset(m_anCompound, 0, sizeof(m_anCompound));
    std::memset(m_anBuild, 0, sizeof(m_anBuild));
    m_FreeEntries.Init(MAX_PLAYER_ITEM);
    m_UsedEntries.Init(MAX_PLAYER_ITEM);
    // Entry 0 stays out of both lists, because 0 is the answer for "no entry" in EntryOf, FindSame
    // and the list walks. MAX_PLAYER_ITEM therefore gives room for one item less than its value.
    for (int i = MAX_PLAYER_ITEM - 1; i > 0; --i)
        m_FreeEntries.Insert(i);
    return 1;
}

KPlayer* KItemList::Owner() const
{
    return m_nPlayerIndex > 0 && m_nPlayerIndex < MAX_PLAYER ? &Player[m_nPlayerIndex] : nullptr;
}

// Null when the list has no valid player or the player has no valid npc index. Callers test the
// result, since the list can be in use while no npc stands for the player.
KNpc* KItemList::OwnerNpc() const
{
    const KPlayer* pPlayer = Owner();
    return pPlayer && pPlayer->m_nIndex > 0 && pPlayer->m_nIndex < MAX_NPC ? &Npc[pPlayer->m_nIndex] : nullptr;
}

bool KItemList::IsTrading() const
{
    const KPlayer* pPlayer = Owner();
    return pPlayer && pPlayer->CheckTrading(false);
}

// -1 when the owner's npc or its subworld is unknown. That value is in neither list of restricted
// maps, so the map rules do not apply then.
int KItemList::MapId() const
{
    const KNpc* pNpc = OwnerNpc();
    if (!pNpc || pNpc->m_nSubWorldIndex < 0 || pNpc->m_nSubWorldIndex >= MAX_SUBWORLD)
        return -1;
    return SubWorld[pNpc->m_nSubWorldIndex].m_SubWorldID;
}

// Finds the entry by walking the used list, so the cost grows with the number of items held. An
// entry has to be in m_UsedEntries before this can find it, which fixes the order of steps in Add.
int KItemList::EntryOf(int nIdx) const
{
    if (nIdx <= 0)
        return 0;
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
        if (m_aEntries[i].nIdx == nIdx)
            return i;
    return 0;
}

// Entry 0 is ignored, so the result of EntryOf can be passed on unchecked without writing into the
// unused first entry. Only the entry changes here; the caller has to update the grid, slot or hand
// itself.
void KItemList::SetEntry(int nEntry, int nPlace, int nX, int nY)
{
    if (nEntry <= 0)
        return;
    m_aEntries[nEntry].nPlace = nPlace;
    m_aEntries[nEntry].nX = nX;
    m_aEntries[nEntry].nY = nY;
}

// The record of an item at a place as the user interface shows it: equipment by its UI slot,
// compound and build slots in y, the hand at (0, 0).
void KItemList::Notify(unsigned uId, int nGenre, int nIdx, int nPlace, int nX, int nY, int bAdded) const
{
    KUiItemLocation location = {};
    // With no valid item the genre, id and size stay zero and only the position is sent, which is
    // how NotifyHandChange reports an empty side.
    if (ValidItem(nIdx))
    {
        location.nGenre = nGenre;
        location.nId = nIdx;
        location.nWidth = Item[nIdx].m_nWidth;
        location.nHeight = Item[nIdx].m_nHeight;
    }
    location.nX = nX;
    location.nY = nY;
    if (nPlace == IP_HAND)
        location.nX = location.nY = 0;
    else if (nPlace == IP_EQUIP)
        location.nX = 0, location.nY = UiSlotOf(nX);
    else if (nPlace == IP_COMPOUND || nPlace == IP_BUILD)
        location.nX = 0, location.nY = nX;
    location.nContainer = ValidPlace(nPlace) ? kPlaceContainer[nPlace] : 0;
    // The receiver gets the address of a local variable, so the record exists only for the length
    // of this call.
    g_NotifyCoreDataChanged(uId, reinterpret_cast<intptr_t>(&location), bAdded);
}

void KItemList::NotifyItem(int nIdx, int nPlace, int nX, int nY, int bAdded) const
{
    Notify(nPlace == IP_TRADEPEER ? CORENOTIFY_TRADE_ITEM : CORENOTIFY_CONTAINER_ITEM, UOG_ITEM, nIdx, nPlace, nX, nY,
           bAdded);
}

void KItemList::NotifyChanged(int nIdx) const
{
    if (const int nEntry = EntryOf(nIdx))
    {
        const PlayerItem& entry = m_aEntries[nEntry];
        NotifyItem(nIdx, entry.nPlace, entry.nX, entry.nY, 1);
    }
}

void KItemList::ShowMessage(const char* pszText) const
{
    g_ShowSystemMessage(pszText);
}

// An expiry of 0 or less means no time limit. The comparison is strict: an item that expires at
// second 1000 is still good at 1000 and expired at 1001.
bool KItemList::IsExpired(const KItem& item) const
{
    return item.m_nExpireTime > 0 && item.m_nExpireTime < ZNT_GetCurSec();
}

void KItemList::ShowExpired(const KItem& item) const
{
    char szText[sizeof(KUiSystemMessage::szText)];
    std::snprintf(szText, sizeof(szText), kExpiredItem.c_str(), item.m_szName);
    ShowMessage(szText);
}

void KItemList::StandUp() const
{
    KNpc* pNpc = OwnerNpc();
    if (pNpc && pNpc->m_nAction == SITTING)
        pNpc->SetCommand(NPC_CMD_STAND, 0, 0, 0);
}

// Takes over an item that already has a record with a server id, and returns its entry or 0. The
// switch checks and claims the place first, the entry is linked next, and Equip or the slot
// methods run last because they look the item up through EntryOf. The caller keeps an item that
// was refused.
int KItemList::Add(int nIdx, int nPlace, int nX, int nY, bool)
{
    if (!ValidItem(nIdx) || Item[nIdx].m_dwServerId == SERVER_ID_NONE || !ValidPlace(nPlace))
        return 0;
    const int nEntry = m_FreeEntries.GetNext(0);
    if (nEntry <= 0)
        return 0;
    const KItem& item = Item[nIdx];
    switch (nPlace)
    {
    case IP_HAND:
        if (m_nHand)
            return 0;
        m_nHand = nIdx;
        nX = nY = 0;
        break;
    case IP_EQUIP:
        if (!ValidEquipPlace(nX) || m_anEquip[nX])
            return 0;
        nY = 0;
        break;
    case IP_COMPOUND:
    case IP_BUILD:
    {
        const int nSlots = nPlace == IP_COMPOUND ? COMPOUND_SLOTS : BUILD_SLOTS;
        const int* pnSlots = nPlace == IP_COMPOUND ? m_anCompound : m_anBuild;
        if (nX < 0 || nX >= nSlots || pnSlots[nX])
            return 0;
        nY = 0;
        break;
    }
    // The player's own offer is not filled through Add; the partner's is, and only while a trade
    // is running.
    case IP_TRADE:
        return 0;
    default:
        if (nPlace == IP_TRADEPEER && !IsTrading())
            return 0;
        if (!m_aRooms[kPlaceRoom[nPlace]].PlaceItem(nX, nY, nIdx, item.m_nWidth, item.m_nHeight))
            return 0;
        break;
    }
    // The entry has to be complete and in the used list before Equip, PutCompound or BuildItem is
    // called, since each of them gives up when EntryOf finds nothing.
    m_aEntries[nEntry] = PlayerItem{0, nIdx, nPlace, nX, nY};
    m_FreeEntries.Remove(nEntry);
    m_UsedEntries.Insert(nEntry);

    // An item that may not be worn there is refused whole, so no entry claims a place it is not in.
    if (nPlace == IP_EQUIP && !Equip(nIdx, nX, 0))
    {
        m_aEntries[nEntry] = PlayerItem{};
        m_UsedEntries.Remove(nEntry);
        m_FreeEntries.Insert(nEntry);
        return 0;
    }
    if (nPlace == IP_COMPOUND)
        PutCompound(nIdx, nX);
    else if (nPlace == IP_BUILD)
        BuildItem(nIdx, nX);
    NotifyItem(nIdx, nPlace, nX, nY, 1);
    return nEntry;
}

// pSize is the item's size in cells, not a position. The item goes to the first free bag area of
// that size, and a full bag gives 0.
int KItemList::Add(int nIdx, POINT* pSize, bool bUnused)
{
    POINT pos;
    if (!pSize || !m_aRooms[room_equipment].FindRoom(pSize->x, pSize->y, &pos))
        return 0;
    return Add(nIdx, IP_BAG, pos.x, pos.y, bUnused);
}

// Frees the place, tells the user interface, releases the item record and gives the entry back, in
// that order: the notice still reads the item's size from the record. After a return of 1 the
// index no longer names this item. A return of 0 means the list has no entry for it, or its place
// is unknown, and nothing was changed.
int KItemList::Remove(int nIdx)
{
    const int nEntry = EntryOf(nIdx);
    if (!nEntry)
        return 0;
    const PlayerItem entry = m_aEntries[nEntry];
    const KItem& item = Item[nIdx];
    switch (entry.nPlace)
    {
    case IP_HAND:
        m_nHand = 0;
        break;
    case IP_EQUIP:
        // -1 makes UnEquip find the place itself. The two slot methods below treat -1 in the same
        // way and search all their slots.
        UnEquip(nIdx, -1);
        break;
    case IP_COMPOUND:
        DropCompound(nIdx, -1);
        break;
    case IP_BUILD:
        UnBuildItem(nIdx, -1);
        break;
    default:
        if (!IsGridPlace(entry.nPlace))
            return 0;
        m_aRooms[kPlaceRoom[entry.nPlace]].PickUpItem(nIdx, entry.nX, entry.nY, item.m_nWidth, item.m_nHeight);
        break;
    }
    if (entry.nPlace == IP_HAND)
        Notify(CORENOTIFY_CONTAINER_ITEM, UOG_NONE, nIdx, IP_HAND, 0, 0, 0);
    else
        NotifyItem(nIdx, entry.nPlace, entry.nX, entry.nY, 0);
    g_ItemSet.Remove(nIdx);
    m_aEntries[nEntry] = PlayerItem{};
    m_UsedEntries.Remove(nEntry);
    m_FreeEntries.Insert(nEntry);
    return 1;
}

void KItemList::RemoveAll()
{
    int nEntry = m_UsedEntries.GetNext(0);
    while (nEntry > 0)
    {
        // The next entry is read first, because Remove unlinks the current one and moves it to the
        // free list.
        const int nNext = m_UsedEntries.GetNext(nEntry);
        Remove(m_aEntries[nEntry].nIdx);
        nEntry = nNext;
    }
}

// Removes what a grid shows, entry and record included, whereas ClearRoom and ClearRoomItemOnly
// touch only the grid and leave the entries as they are. After a successful Remove the scan goes
// on from the same cell, now empty.
void KItemList::RemoveRoom(int nRoom)
{
    if (!ValidRoom(nRoom))
        return;
    KInventory& room = m_aRooms[nRoom];
    int nX = 0;
    int nY = 0;
    for (int nIdx; (nIdx = room.GetNextItem(0, nX, nY, &nX, &nY)) > 0;)
    {
        // When Remove fails the cells stay filled, so without a step forward the scan would find
        // the same index for ever. In a room 7 wide, the step after (6, 2) is (0, 3). ClearItem at
        // the end wipes such leftovers.
        if (Remove(nIdx))
            continue;
        // An index without an entry: go on after it.
        if (++nX >= room.GetWidth())
            nX = 0, ++nY;
        if (nY >= room.GetHeight())
            break;
    }
    room.ClearItem();
}

void KItemList::ClearRoom(int nRoom)
{
    if (ValidRoom(nRoom))
        m_aRooms[nRoom].Clear();
}

void KItemList::ClearRoomItemOnly(int nRoom)
{
    if (ValidRoom(nRoom))
        m_aRooms[nRoom].ClearItem();
}

// The hand holds one item, so it has to be empty or already emptied by the caller, and the item
// must have left its old grid or slot. This sets only the hand and the entry.
void KItemList::TakeIntoHand(int nIdx)
{
    m_nHand = nIdx;
    SetEntry(EntryOf(nIdx), IP_HAND, 0, 0);
}

// Both positions have to name the same place: an item travels from bag to chest in two exchanges,
// first into the hand and then out of it. The rules look at the held item, so most limits concern
// putting something in, and an empty hand may still take things out.
bool KItemList::MayExchange(const ItemPos& from, const ItemPos& to) const
{
    const KPlayer* pPlayer = Owner();
    const KNpc* pNpc = OwnerNpc();
    if (!pPlayer || !pNpc || pNpc->m_bStall || from.nPlace != to.nPlace || !ValidPlace(from.nPlace))
        return false;
    const int nPlace = from.nPlace;
    // While items are restricted to a valid place, exchanges are possible in the bag and in that
    // place and nowhere else.
    if (pPlayer->m_nItemRestrict && ValidPlace(pPlayer->m_nItemRestrictPlace) && nPlace != IP_BAG &&
        nPlace != pPlayer->m_nItemRestrictPlace)
        return false;
    if (pNpc->m_nFightMode && IsChestPlace(nPlace) && InList(MapId(), kFightLockedMaps))
        return false;
    const bool bTrading = IsTrading();
    const int nHeld = m_nHand;
    switch (nPlace)
    {
    case IP_HAND:
        return false;
    case IP_TRADEPEER:
    case IP_BAG:
    case IP_GIVEBOX:
        return true;
    case IP_EQUIP:
        return !bTrading && ValidEquipPlace(from.nX) && ValidEquipPlace(to.nX);
    case IP_EXTRABAG:
        // An extra bag whose time has run out still gives items back, but takes none.
        return !bTrading && !(nHeld && pPlayer->m_nExtraBagExpiry <= ZNT_GetCurSec());
    case IP_STORE1:
    case IP_SMALLBOX:
        return !bTrading;
    case IP_TRADE:
        return bTrading;
    case IP_QUICKBAR:
        // Only an item marked for immediate use may be dropped here, and not when the quick bar
        // already has the same kind. Taking one off the bar passes, because nothing is held.
        return !bTrading && !(nHeld && (!Item[nHeld].GetImmediacy() || m_aRooms[room_immediacy].CheckSameImmediacyItem(nHeld)));
    case IP_COMPOUND:
        return !bTrading && from.nX >= 0 && from.nX < COMPOUND_SLOTS && to.nX >= 0 && to.nX < COMPOUND_SLOTS;
    case IP_BUILD:
        return !bTrading && from.nX >= 0 && from.nX < BUILD_SLOTS && to.nX >= 0 && to.nX < BUILD_SLOTS;
    default:   // storage chests 2..6
        // Chest 2 lies one place after the first and needs a value of at least 1, chest 6 needs 5.
        // With fewer, a chest may still be emptied but not filled.
        return !bTrading && !(nHeld && pPlayer->m_nExtraValue2 < nPlace - IP_STORE1);
    }
}

// Swaps the hand with what lies at a position. MayExchange has to pass first, because the helpers
// below use the place and slot numbers as array indexes without testing them again. The position
// arguments are copied before anything moves.
void KItemList::ExchangeItem(const ItemPos* pFrom, const ItemPos* pTo)
{
    if (!pFrom || !pTo || !MayExchange(*pFrom, *pTo))
        return;
    const ItemPos from = *pFrom;
    const ItemPos to = *pTo;
    const int nPlace = from.nPlace;
    if (IsChestPlace(nPlace) && m_nHand && Item[m_nHand].m_nGenre == item_equip &&
        Item[m_nHand].m_nParam == ITEM_PARAM_NEW)
        Item[m_nHand].m_nParam = ITEM_PARAM_STORED;

    // Comparing the hand before and after decides whether the user interface is told, so an
    // attempt that was refused and undone sends no notice.
    const int nOldHand = m_nHand;
    if (nPlace == IP_EQUIP)
        ExchangeEquip(from, to);
    else if (nPlace == IP_COMPOUND || nPlace == IP_BUILD)
        ExchangeSlots(from, to);
    else if (nPlace != IP_TRADEPEER && !ExchangeGrid(from, to))
        return;
    if (m_nHand != nOldHand)
        NotifyHandChange(from, to, nOldHand);
    StandUp();
}

void KItemList::ExchangeEquip(const ItemPos& from, const ItemPos& to)
{
    KNpc* pNpc = OwnerNpc();
    const int nOld = m_anEquip[from.nX];
    const int nHeld = m_nHand;
    // The wearing rules are tested while the old piece is still on, so attributes it lends the
    // player count towards the new piece. Testing after UnEquip, which recalculates the owner,
    // could give another answer.
    const bool bMayEquip = nHeld && CanEquip(nHeld, to.nX, 1);
    if (nOld)
        UnEquip(nOld, from.nX);
    if (!nHeld)
    {
        if (nOld)
            TakeIntoHand(nOld);
        return;
    }
    if (to.nX != EP_HORSE && pNpc && pNpc->m_bRideHorse == 0 && m_anEquip[EP_HORSE])
        pNpc->m_bRideHorse = 1;
    // Equip moves the held item's entry to its place, so the hand only has to be cleared before
    // the old piece goes into it. If the new piece cannot be worn, the old one is put back on and
    // the hand keeps what it held.
    if (bMayEquip && Equip(nHeld, to.nX, 0))
    {
        m_nHand = 0;
        if (nOld)
            TakeIntoHand(nOld);
    }
    else if (nOld)
    {
        Equip(nOld, from.nX, 0);
    }
}

// Pours the held stack into the one at the target cell, up to the greatest stack size. With a
// limit of 20, a target of 15 and 8 in hand, 5 move: the target becomes 20 and 3 stay in hand.
// When nothing is left, Remove releases the held item and reports the empty hand itself.
bool KItemList::MergeStacks(KInventory& room, const ItemPos& from, int nTarget)
{
    const int nHeld = m_nHand;
    if (!IsChestPlace(from.nPlace) && from.nPlace != IP_BAG)
        return false;
    if (!nHeld || !nTarget || !CanCombie(nTarget, nHeld))
        return false;
    KItem& target = Item[nTarget];
    KItem& held = Item[nHeld];
    const int nGiven = g_ItemStacks(held) ? held.m_nStackCount : 1;
    const int nTaken = std::max(0, std::min(nGiven, target.m_nMaxStack - target.m_nStackCount));
    target.m_nStackCount += nTaken;
    if (nGiven - nTaken <= 0)
        Remove(nHeld);
    else
        held.m_nStackCount = nGiven - nTaken;
    // ExchangeGrid has already lifted the target out of the grid, so it has to go back to its old
    // cells here; its entry did not change.
    room.PlaceItem(from.nX, from.nY, nTarget, target.m_nWidth, target.m_nHeight);
    return true;
}

// False when the exchange stops here: refused, or ended by merging two stacks.
bool KItemList::ExchangeGrid(const ItemPos& from, const ItemPos& to)
{
    const int nPlace = from.nPlace;
    KInventory& room = m_aRooms[kPlaceRoom[nPlace]];
    const int nTarget = room.FindItem(from.nX, from.nY);
    if (nTarget < 0)
        return false;
    // The target is lifted before the held item is placed, so that the held item may cover the
    // cells it leaves. Each refusal after this point has to call putBack, or the target would keep
    // its entry but have no cells.
    if (nTarget > 0 &&
        !room.PickUpItem(nTarget, from.nX, from.nY, Item[nTarget].m_nWidth, Item[nTarget].m_nHeight))
        return false;
    auto putBack = [&] {
        if (nTarget > 0)
            room.PlaceItem(from.nX, from.nY, nTarget, Item[nTarget].m_nWidth, Item[nTarget].m_nHeight);
    };
    if (MergeStacks(room, from, nTarget))
        return false;

    const KPlayer* pPlayer = Owner();
    // The owner is not tested for null, because MayExchange has already refused a list without
    // one.
    const bool bRestricted = nPlace == IP_BAG && pPlayer->m_nItemRestrict;
    const int nHeld = m_nHand;
    if (!nHeld)
    {
        if (nTarget > 0)
        {
            // The saved position has to be taken before TakeIntoHand, which overwrites the entry
            // with the hand's place. The swap further down keeps the same order.
            if (bRestricted)
                CopySavedPos(Item[nTarget], m_aEntries[EntryOf(nTarget)]);
            TakeIntoHand(nTarget);
        }
        return true;
    }
    KItem& held = Item[nHeld];
    // While restricted, only an item that remembers where it came from may be dropped into the bag.
    if (bRestricted && !ValidPlace(held.m_SavedPos[2]))
    {
        putBack();
        return false;
    }
    if (!room.PlaceItem(to.nX, to.nY, nHeld, held.m_nWidth, held.m_nHeight))
    {
        putBack();
        // True with the hand unchanged: the swap failed and was undone, and ExchangeItem sees the
        // same hand and sends no notice.
        return true;
    }
    SetEntry(EntryOf(nHeld), nPlace, to.nX, to.nY);
    if (bRestricted)
    {
        // Back in the bag the item needs no remembered origin. Zeroing makes its saved place
        // invalid, so the next time it is lifted under the restriction a new one is recorded.
        std::memset(held.m_SavedPos, 0, sizeof(held.m_SavedPos));
        if (nTarget > 0)
            CopySavedPos(Item[nTarget], m_aEntries[EntryOf(nTarget)]);
    }
    m_nHand = 0;
    if (nTarget > 0)
        TakeIntoHand(nTarget);
    return true;
}

// The held item is written over the old one first. DropCompound and UnBuildItem then clear only a
// slot that still holds the old index, so when both positions are the same slot the new item stays
// in it. If the slot refuses the held item, nothing has moved.
void KItemList::ExchangeSlots(const ItemPos& from, const ItemPos& to)
{
    const bool bCompound = from.nPlace == IP_COMPOUND;
    const int nOld = bCompound ? m_anCompound[from.nX] : m_anBuild[from.nX];
    const int nHeld = m_nHand;
    if (nHeld)
    {
        if (!(bCompound ? PutCompound(nHeld, to.nX) : BuildItem(nHeld, to.nX)))
            return;
        m_nHand = 0;
    }
    if (!nOld)
        return;
    if (bCompound)
        DropCompound(nOld, from.nX);
    else
        UnBuildItem(nOld, from.nX);
    TakeIntoHand(nOld);
}

// Two removals, then two additions. When A is in hand and B is clicked, B leaves its cell, A
// leaves the mouse, B appears on the mouse and A appears at the target. An empty side is sent as
// UOG_NONE.
void KItemList::NotifyHandChange(const ItemPos& from, const ItemPos& to, int nOldHand) const
{
    const int nNewHand = m_nHand;
    Notify(CORENOTIFY_CONTAINER_ITEM, nNewHand ? UOG_ITEM : UOG_NONE, nNewHand, from.nPlace, from.nX, from.nY, 0);
    Notify(CORENOTIFY_MOUSE_ITEM, nOldHand ? UOG_ITEM : UOG_NONE, nOldHand, to.nPlace, to.nX, to.nY, 0);
    Notify(CORENOTIFY_MOUSE_ITEM, nNewHand ? UOG_ITEM : UOG_NONE, nNewHand, from.nPlace, from.nX, from.nY, 1);
    Notify(CORENOTIFY_CONTAINER_ITEM, nOldHand ? UOG_ITEM : UOG_NONE, nOldHand, to.nPlace, to.nX, to.nY, 1);
}

// Moves an item from the bag straight to the quick bar without using the hand. Equipment is
// refused, and so is every move during a trade. If the bar has no room the item goes back to its
// old bag cells, so the entry is changed only after both grids have agreed.
int KItemList::AutoMoveItem(ItemPos from, ItemPos to)
{
    if (IsTrading() || from.nPlace != IP_BAG || to.nPlace != IP_QUICKBAR)
        return 0;
    KInventory& bag = m_aRooms[room_equipment];
    const int nIdx = bag.FindItem(from.nX, from.nY);
    const int nEntry = EntryOf(nIdx);
    if (nIdx <= 0 || !nEntry || Item[nIdx].m_nGenre == item_equip)
        return 0;
    const KItem& item = Item[nIdx];
    if (!bag.PickUpItem(nIdx, from.nX, from.nY, item.m_nWidth, item.m_nHeight))
        return 0;
    if (!m_aRooms[room_immediacy].PlaceItem(to.nX, to.nY, nIdx, item.m_nWidth, item.m_nHeight))
    {
        bag.PlaceItem(from.nX, from.nY, nIdx, item.m_nWidth, item.m_nHeight);
        return 0;
    }
    SetEntry(nEntry, IP_QUICKBAR, to.nX, to.nY);
    NotifyItem(nIdx, IP_BAG, from.nX, from.nY, 0);
    NotifyItem(nIdx, IP_QUICKBAR, to.nX, to.nY, 1);
    return 1;
}

// Sends the state of the hand to the user interface again without changing it; an empty hand goes
// out as a notice without a record.
void KItemList::MenuSetMouseItem()
{
    if (!m_nHand)
    {
        g_NotifyCoreDataChanged(CORENOTIFY_MOUSE_ITEM, 0, 0);
        return;
    }
    Notify(CORENOTIFY_MOUSE_ITEM, UOG_ITEM, m_nHand, IP_HAND, 0, 0, 0);
}

// Both forms of FindSame return an entry number, not an item index; SearchID does the step from
// entry to index.
int KItemList::FindSame(int nIdx) const
{
    return EntryOf(nIdx);
}

int KItemList::FindSame(std::uint32_t dwServerId) const
{
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
        if (ValidItem(m_aEntries[i].nIdx) && Item[m_aEntries[i].nIdx].m_dwServerId == dwServerId)
            return i;
    return 0;
}

int KItemList::SearchID(std::uint32_t dwServerId) const
{
    if (!IsBound())
        return 0;
    const int nEntry = FindSame(dwServerId);
    return nEntry ? m_aEntries[nEntry].nIdx : 0;
}

// Begins a walk with GetNextItem over the used entries. With an empty list it returns entry 0,
// whose nIdx is 0, rather than null.
PlayerItem* KItemList::GetFirstItem()
{
    m_nIterEntry = m_UsedEntries.GetNext(0);
    return &m_aEntries[std::max(m_nIterEntry, 0)];
}

// After the last item it returns entry 0 once and null from then on, so a loop should stop on nIdx
// 0 as well as on null. The position is kept in m_nIterEntry, so two walks cannot be nested, and
// removing the current entry takes away the link the walk goes on from.
PlayerItem* KItemList::GetNextItem()
{
    if (m_nIterEntry <= 0)
        return nullptr;
    m_nIterEntry = std::max(m_UsedEntries.GetNext(m_nIterEntry), 0);
    return &m_aEntries[m_nIterEntry];
}

int KItemList::GetEquipment(int nPlace) const
{
    return ValidEquipPlace(nPlace) ? m_anEquip[nPlace] : 0;
}

int KItemList::GetCompoundItem(int nSlot) const
{
    return nSlot >= 0 && nSlot < COMPOUND_SLOTS ? m_anCompound[nSlot] : 0;
}

int KItemList::GetBuildItem(int nSlot) const
{
    return nSlot >= 0 && nSlot < BUILD_SLOTS ? m_anBuild[nSlot] : 0;
}

int KItemList::PositionToIndex(int nPlace, int nSlot) const
{
    return nPlace == IP_EQUIP ? GetEquipment(nSlot) : 0;
}

// Returns the detail type, and 0 for an item not in the list. Detail type 0 also exists, so the
// two cases look the same to a caller.
int KItemList::ChangeItemInPlayer(int nIdx) const
{
    return EntryOf(nIdx) ? Item[nIdx].m_nDetailType : 0;
}

// Counts entries, so a stack of 20 counts as one.
int KItemList::GetItemCountRoom(int nPlace) const
{
    int nCount = 0;
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
        nCount += m_aEntries[i].nPlace == nPlace;
    return nCount;
}

int KItemList::GetItemNum(int nGenre, int nDetail, int nParticular, int nLevel) const
{
    int nCount = 0;
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
    {
        const int nIdx = m_aEntries[i].nIdx;
        if (!ValidItem(nIdx))
            continue;
        const KItem& item = Item[nIdx];
        if (item.m_nGenre != nGenre || item.m_nDetailType != nDetail || item.m_nParticularType != nParticular ||
            item.m_nLevel != nLevel)
            continue;
        if (g_ItemStacks(item))
            return nCount + item.m_nStackCount;
        ++nCount;
    }
    return nCount;
}

// Negative detail, level and series match any value, and place -1 matches any place. Asking for
// the bag counts the quick bar too. A stack adds its size: a bag stack of 15 and a single matching
// piece give 16. With bTimed, items without an expiry are left out.
int KItemList::CountCommonItem(int nNature, int nGenre, int nDetail, int nLevel, int nSeries, int nPlace,
                               int bTimed) const
{
    int nCount = 0;
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
    {
        const PlayerItem& entry = m_aEntries[i];
        if (!ValidItem(entry.nIdx))
            continue;
        const KItem& item = Item[entry.nIdx];
        const bool bPlace = nPlace == -1 || entry.nPlace == nPlace || (nPlace == IP_BAG && entry.nPlace == IP_QUICKBAR);
        if (item.m_nNature == nNature && item.m_nGenre == nGenre && (nDetail < 0 || item.m_nDetailType == nDetail) &&
            (nLevel < 0 || item.m_nLevel == nLevel) && (nSeries < 0 || item.m_nSeries == nSeries) && bPlace &&
            (!bTimed || item.m_nExpireTime > 0))
            nCount += g_ItemStacks(item) ? item.m_nStackCount : 1;
    }
    return nCount;
}

// Uses the same wildcards as CountCommonItem, but returns the entry number of the first match in
// the used list, or 0.
int KItemList::FindItem(int nNature, int nGenre, int nDetail, int nLevel, int nSeries) const
{
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
    {
        const int nIdx = m_aEntries[i].nIdx;
        if (!ValidItem(nIdx))
            continue;
        const KItem& item = Item[nIdx];
        if (item.m_nNature == nNature && item.m_nGenre == nGenre && (nDetail < 0 || item.m_nDetailType == nDetail) &&
            (nLevel < 0 || item.m_nLevel == nLevel) && (nSeries < 0 || item.m_nSeries == nSeries))
            return i;
    }
    return 0;
}

int KItemList::FindItemByIndex(int nNature, int nGoldRow) const
{
    for (int i = m_UsedEntries.GetNext(0); i > 0; i = m_UsedEntries.GetNext(i))
    {
        const int nIdx = m_aEntries[i].nIdx;
        if (ValidItem(nIdx) && Item[nIdx].m_nNature == nNature && Item[nIdx].m_nGoldRow == nGoldRow)
            return i;
    }
    return 0;
}

// Adds the item in a quick bar slot to those of its kind in the bag. The bar has a single row, so
// the slot number is the column.
int KItemList::GetSameDetailItemNum(int nSlot) const
{
    if (nSlot < 0 || nSlot >= kRoomShapes[room_immediacy].nWidth)
        return 0;
    const int nIdx = m_aRooms[room_immediacy].FindItem(nSlot, 0);
    if (!ValidItem(nIdx))
        return 0;
    const KItem& item = Item[nIdx];
    return (g_ItemStacks(item) ? item.m_nStackCount : 1) +
           m_aRooms[room_equipment].CalcSameDetailType(item.m_nNature, item.m_nGenre, item.m_nDetailType, item.m_nLevel,
                                                       item.m_nSeries);
}

// Full stacks are refused on either side, so dropping onto a full stack makes ExchangeGrid swap
// the two instead of merging nothing. Locked and unlocked items stay apart, because a merged stack
// could carry only one lock state.
int KItemList::CanCombie(int nIdx1, int nIdx2) const
{
    const KPlayer* pPlayer = Owner();
    if (!ValidItem(nIdx1) || !ValidItem(nIdx2) || IsTrading() || (pPlayer && pPlayer->m_nItemRestrict))
        return 0;
    const KItem& a = Item[nIdx1];
    const KItem& b = Item[nIdx2];
    return g_ItemStacks(a) && g_ItemStacks(b) && g_ItemsAlike(a, b) && g_ItemLocked(a) == g_ItemLocked(b) &&
           !g_StackFull(a) && !g_StackFull(b);
}

int KItemList::CompareRemoveItem(int nIdx1, int nIdx2) const
{
    if (!ValidItem(nIdx1) || !ValidItem(nIdx2) || IsTrading())
        return 0;
    const KItem& a = Item[nIdx1];
    const KItem& b = Item[nIdx2];
    return g_ItemsAlike(a, b) && a.m_nGoldRow == b.m_nGoldRow && g_ItemStacks(a) == g_ItemStacks(b);
}

int KItemList::SearchPosition(POINT size, ItemPos* pPos) const
{
    return SearchPosition(size.x, size.y, pPos, true);
}

// The four search methods over the bag only look: they reserve nothing, so the area found is good
// until the next change to the grid.
int KItemList::SearchPosition(int nWidth, int nHeight, ItemPos* pPos, bool bNoHand) const
{
    return SearchBag(&KInventory::FindRoom, nWidth, nHeight, pPos, bNoHand);
}

int KItemList::SearchPositionBottom2Top(int nWidth, int nHeight, ItemPos* pPos, bool bNoHand) const
{
    return SearchBag(&KInventory::FindRoomBottom2Top, nWidth, nHeight, pPos, bNoHand);
}

// A free bag area in the search's order; a full bag offers the empty hand unless bNoHand.
int KItemList::SearchBag(int (KInventory::*pFind)(int, int, POINT*) const, int nWidth, int nHeight, ItemPos* pPos,
                         bool bNoHand) const
{
    if (!pPos)
        return 0;
    POINT pos;
    if ((m_aRooms[room_equipment].*pFind)(nWidth, nHeight, &pos))
    {
        *pPos = ItemPos{IP_BAG, static_cast<int>(pos.x), static_cast<int>(pos.y)};
        return 1;
    }
    // The hand is offered without regard to the item's size, as it has no cells.
    if (bNoHand || m_nHand)
        return 0;
    *pPos = ItemPos{IP_HAND, 0, 0};
    return 1;
}

int KItemList::SearchEquipment(int nWidth, int nHeight) const
{
    POINT pos;
    return m_aRooms[room_equipment].FindRoom(nWidth, nHeight, &pos);
}

int KItemList::SearchStoreBox(int nChests, int nWidth, int nHeight, ItemPos* pPos) const
{
    if (nWidth < 0 || nHeight < 0 || !pPos)
        return 0;
    for (int nChest = 1; nChest <= 6; ++nChest)
    {
        POINT pos;
        // nChests counts the chests beyond the first, which is tried in any case. With nChests 2
        // the search covers chests 1, 2 and 3: at chest 4 the test 2 <= 2 ends it. This is the
        // same limit that MayExchange sets on putting items in.
        if (nChest > 1 && nChests <= nChest - 2)
            break;
        if (m_aRooms[room_repository + nChest - 1].FindRoom(nWidth, nHeight, &pos))
        {
            *pPos = ItemPos{IP_STORE1 + nChest - 1, static_cast<int>(pos.x), static_cast<int>(pos.y)};
            return 1;
        }
    }
    return 0;
}

// Tries the bag first, then the extra bag if its time has not run out. The three outputs are
// written only when a place is found.
int KItemList::CheckCanPlaceInEquipment(int nWidth, int nHeight, int* pnPlace, int* pnX, int* pnY) const
{
    if (nWidth <= 0 || nHeight <= 0 || !pnPlace || !pnX || !pnY)
        return 0;
    const KPlayer* pPlayer = Owner();
    const bool bExtraBag = pPlayer && pPlayer->m_nExtraBagExpiry > ZNT_GetCurSec();
    const int anRooms[2] = {room_equipment, room_extrabag};
    const int anPlaces[2] = {IP_BAG, IP_EXTRABAG};
    for (int n = 0; n < (bExtraBag ? 2 : 1); ++n)
    {
        POINT pos;
        if (m_aRooms[anRooms[n]].FindRoomTop2Bottom(nWidth, nHeight, &pos))
        {
            *pnPlace = anPlaces[n];
            *pnX = pos.x;
            *pnY = pos.y;
            return 1;
        }
    }
    return 0;
}

int KItemList::CalcFreeItemCellCount(int nWidth, int nHeight, int nRoom) const
{
    return ValidRoom(nRoom) ? m_aRooms[nRoom].FindFreeCell(nWidth, nHeight) : 0;
}

// The slot is overwritten without a look at what it held: Add tests for a free slot beforehand,
// while ExchangeSlots counts on the overwriting. The item has to have an entry already, which then
// moves to the slot.
int KItemList::PutInSlot(int* pnSlots, int nSlots, int nPlace, int nIdx, int nSlot)
{
    const int nEntry = EntryOf(nIdx);
    if (!IsBound() || !nEntry || nSlot < 0 || nSlot >= nSlots)
        return 0;
    pnSlots[nSlot] = nIdx;
    SetEntry(nEntry, nPlace, nSlot, 0);
    return 1;
}

// A slot number of 0 or less means "search all slots", so slot 0 is found by the search rather
// than directly. The index has to match in either case, so a slot that has been given to another
// item is left alone.
void KItemList::TakeFromSlot(int* pnSlots, int nSlots, int nIdx, int nSlot)
{
    for (int i = 0; i < nSlots; ++i)
        if ((nSlot <= 0 || i == nSlot) && pnSlots[i] == nIdx)
        {
            pnSlots[i] = 0;
            return;
        }
}

int KItemList::PutCompound(int nIdx, int nSlot)
{
    return PutInSlot(m_anCompound, COMPOUND_SLOTS, IP_COMPOUND, nIdx, nSlot);
}

void KItemList::DropCompound(int nIdx, int nSlot)
{
    TakeFromSlot(m_anCompound, COMPOUND_SLOTS, nIdx, nSlot);
}

int KItemList::BuildItem(int nIdx, int nSlot)
{
    return PutInSlot(m_anBuild, BUILD_SLOTS, IP_BUILD, nIdx, nSlot);
}

void KItemList::UnBuildItem(int nIdx, int nSlot)
{
    TakeFromSlot(m_anBuild, BUILD_SLOTS, nIdx, nSlot);
}

int KItemList::GetMoney(int nRoom) const
{
    return ValidRoom(nRoom) ? m_aRooms[nRoom].GetMoney() : 0;
}

int KItemList::AddMoney(int nRoom, int nMoney)
{
    return ValidRoom(nRoom) ? m_aRooms[nRoom].AddMoney(nMoney) : 0;
}

int KItemList::CostMoney(int nMoney)
{
    // INT_MIN has no positive counterpart in int, so negating it below would overflow.
    if (nMoney == INT_MIN || GetEquipmentMoney() < nMoney)
        return 0;
    return m_aRooms[room_equipment].AddMoney(-nMoney);
}

// Takes from the bag first and the rest from the first chest. With 300 carried and 500 stored, a
// cost of 400 leaves 0 and 400. Each part is limited to what is there, so positive sums do not
// fall below zero, and 1 is returned even when both together hold less than asked.
int KItemList::DecMoney(int nMoney)
{
    if (nMoney < 0)
        return 0;
    KInventory& bag = m_aRooms[room_equipment];
    KInventory& store = m_aRooms[room_repository];
    const int nFromBag = std::min(nMoney, bag.GetMoney());
    bag.SetMoney(bag.GetMoney() - nFromBag);
    store.SetMoney(store.GetMoney() - std::min(nMoney - nFromBag, store.GetMoney()));
    return 1;
}

void KItemList::SetMoney(int nCarried, int nStored, int nOffered)
{
    m_aRooms[room_equipment].SetMoney(nCarried);
    m_aRooms[room_repository].SetMoney(nStored);
    m_aRooms[room_trade].SetMoney(nOffered);
    KUiItemLocation money = {};
    money.nGenre = UOG_MONEY;
    money.nId = nStored;
    money.nContainer = UOC_STORE1;
    g_NotifyCoreDataChanged(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&money), 1);
}

void KItemList::SetRoomMoney(int nRoom, int nMoney)
{
    if (ValidRoom(nRoom))
        m_aRooms[nRoom].SetMoney(nMoney);
}

// Changes no sum here: it sends a request to the server, and nothing at all for other pairs of
// rooms or in fight mode. The direction code is 0 for bag to chest and 1 for chest to bag, the
// reverse of what WithDrawaMoney sends.
void KItemList::ExchangeMoney(int nFromRoom, int nToRoom, int nMoney)
{
    const KNpc* pNpc = OwnerNpc();
    if (!pNpc || pNpc->m_nFightMode || nFromRoom < 0 || nFromRoom > room_trade || nToRoom < 0 || nToRoom > room_trade)
        return;
    if (nFromRoom == room_equipment && nToRoom == room_repository)
        g_SendExchangeMoney(0, nMoney);
    else if (nFromRoom == room_repository && nToRoom == room_equipment)
        g_SendExchangeMoney(1, nMoney);
}

// Here 0 means chest to bag and 1 bag to chest, so the codes cannot be shared with ExchangeMoney.
void KItemList::WithDrawaMoney(int nFromRoom, int nToRoom, int nMoney)
{
    const KNpc* pNpc = OwnerNpc();
    if (!pNpc || pNpc->m_nFightMode || nFromRoom < 0 || nFromRoom > room_trade || nToRoom < 0 || nToRoom > room_trade)
        return;
    if (nFromRoom == room_repository && nToRoom == room_equipment)
        g_SendWithdrawMoney(0, nMoney);
    else if (nFromRoom == room_equipment && nToRoom == room_repository)
        g_SendWithdrawMoney(1, nMoney);
}

// Saves the three things that RecoverTrade brings back: bag cells, entries and hand. Worn pieces
// and the other grids are not copied. The backup grid gets the bag's size at first use, and the
// cells are copied only while both sizes agree, as the copy length is taken from the bag.
void KItemList::BackupTrade()
{
    KInventory& bag = m_aRooms[room_equipment];
    KInventory& saved = m_aRooms[room_tradeback];
    if (!saved.GetCells())
        saved.Init(bag.GetWidth(), bag.GetHeight());
    if (bag.GetCells() && saved.GetWidth() == bag.GetWidth() && saved.GetHeight() == bag.GetHeight())
        std::memcpy(saved.GetCells(), bag.GetCells(), sizeof(int) * bag.GetWidth() * bag.GetHeight());
    std::memcpy(m_aEntriesSaved, m_aEntries, sizeof(m_aEntries));
    m_nHandSaved = m_nHand;
}

void KItemList::StartTrade()
{
    // The snapshot has to be taken before the player can move anything into the offer, since
    // RecoverTrade puts back exactly this state. Both offer grids then start empty.
    BackupTrade();
    m_aRooms[room_trade].Clear();
    m_aRooms[room_trade1].Clear();
}

// Derives both lists from the entries alone: an entry with an item index is used, the others are
// free. It is needed after the entries have been overwritten as a block, because the old links
// describe the state before.
void KItemList::RebuildEntryLists()
{
    m_FreeEntries.Init(MAX_PLAYER_ITEM);
    m_UsedEntries.Init(MAX_PLAYER_ITEM);
    for (int i = MAX_PLAYER_ITEM - 1; i > 0; --i)
    {
        if (m_aEntries[i].nIdx)
            m_UsedEntries.Insert(i);
        else
            m_FreeEntries.Insert(i);
    }
}

// An item the server added while the trade ran has no saved entry: it keeps its place, and a bag
// item its cells when the restored bag leaves them free, else the first free area. One that finds
// no room is released, and the user interface is told.
void KItemList::KeepItemAddedInTrade(const PlayerItem& entry)
{
    const KItem& item = Item[entry.nIdx];
    // The bag and the hand were just restored from the snapshot and have to take this item anew.
    // The slots and grids of other places were not replaced, so there the entry is carried over as
    // it stands.
    PlayerItem kept = entry;
    bool bPlaced = true;
    if (entry.nPlace == IP_BAG)
    {
        KInventory& bag = m_aRooms[room_equipment];
        POINT pos = {entry.nX, entry.nY};
        if (!bag.CheckRoom(pos.x, pos.y, item.m_nWidth, item.m_nHeight))
            bag.FindRoom(item.m_nWidth, item.m_nHeight, &pos);
        bPlaced = bag.PlaceItem(pos.x, pos.y, entry.nIdx, item.m_nWidth, item.m_nHeight) != 0;
        kept.nX = pos.x;
        kept.nY = pos.y;
    }
    else if (entry.nPlace == IP_HAND)
    {
        // The restored hand has precedence: an item that came into the hand during the trade is
        // kept only when the hand was empty at the start.
        bPlaced = m_nHand == 0;
        if (bPlaced)
            m_nHand = entry.nIdx;
    }
    const int nEntry = m_FreeEntries.GetNext(0);
    if (!bPlaced || nEntry <= 0)
    {
        NotifyItem(entry.nIdx, entry.nPlace, entry.nX, entry.nY, 0);
        g_ItemSet.Remove(entry.nIdx);
        return;
    }
    m_aEntries[nEntry] = kept;
    m_FreeEntries.Remove(nEntry);
    m_UsedEntries.Insert(nEntry);
}

// Undoes a cancelled trade: the bag, the entries and the hand as they were at its start, without
// the partner's items. The entry lists are built again from the restored entries, and the other
// grids follow them; items the server took away meanwhile stay away, and items it added stay.
void KItemList::RecoverTrade()
{
    KInventory& bag = m_aRooms[room_equipment];
    const KInventory& saved = m_aRooms[room_tradeback];
    if (bag.GetCells() && saved.GetCells() && saved.GetWidth() == bag.GetWidth() &&
        saved.GetHeight() == bag.GetHeight())
        std::memcpy(bag.GetCells(), saved.GetCells(), sizeof(int) * bag.GetWidth() * bag.GetHeight());
    // The partner's items go while the current entries and lists are still in force, because
    // Remove finds them through the used list. Once the saved entries are back they could no
    // longer be found and their records would not be released.
    for (int i = m_UsedEntries.GetNext(0); i > 0;)
    {
        const int nNext = m_UsedEntries.GetNext(i);
        if (m_aEntries[i].nPlace == IP_TRADEPEER)
            Remove(m_aEntries[i].nIdx);
        i = nNext;
    }

    // Taken after the partner's items are gone and before the saved entries overwrite the table.
    // The steps below compare the two states to see what was taken away, moved or added during the
    // trade.
    PlayerItem aCurrent[MAX_PLAYER_ITEM];
    std::memcpy(aCurrent, m_aEntries, sizeof(aCurrent));
    auto currentOf = [&aCurrent](int nIdx) -> const PlayerItem* {
        for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
            if (aCurrent[i].nIdx == nIdx)
                return &aCurrent[i];
        return nullptr;
    };
    auto wasSaved = [this](int nIdx) {
        for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
            if (m_aEntriesSaved[i].nIdx == nIdx)
                return true;
        return false;
    };

    std::memcpy(m_aEntries, m_aEntriesSaved, sizeof(m_aEntries));
    m_nHand = m_nHandSaved;
    for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
    {
        PlayerItem& entry = m_aEntries[i];
        // An item in the snapshot but not in the current state was taken by the server. Its index
        // came back with the bag cells, the hand and the entry, so it has to be erased from all
        // three.
        if (!entry.nIdx || currentOf(entry.nIdx))
            continue;
        if (entry.nPlace == IP_BAG && ValidItem(entry.nIdx))
            bag.PickUpItem(entry.nIdx, entry.nX, entry.nY, Item[entry.nIdx].m_nWidth, Item[entry.nIdx].m_nHeight);
        if (m_nHand == entry.nIdx)
            m_nHand = 0;
        entry = PlayerItem{};
    }
    // Grids that are not restored whole (the give box) give back what moved there, then take back
    // what moved away; the bag is restored whole, the own offer keeps its cells until the next trade.
    auto otherGrid = [](int nPlace) { return IsGridPlace(nPlace) && nPlace != IP_BAG && nPlace != IP_TRADE; };
    // All moved items are lifted before the first is placed. If A and B had changed cells in the
    // give box, placing A at once would find B still in the way.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
        {
            const PlayerItem& saved = m_aEntries[i];
            const PlayerItem* pNow = saved.nIdx ? currentOf(saved.nIdx) : nullptr;
            if (!pNow || !ValidItem(saved.nIdx) ||
                (pNow->nPlace == saved.nPlace && pNow->nX == saved.nX && pNow->nY == saved.nY))
                continue;
            const KItem& item = Item[saved.nIdx];
            if (pass == 0 && otherGrid(pNow->nPlace))
                m_aRooms[kPlaceRoom[pNow->nPlace]].PickUpItem(saved.nIdx, pNow->nX, pNow->nY, item.m_nWidth,
                                                              item.m_nHeight);
            if (pass == 1 && otherGrid(saved.nPlace))
                m_aRooms[kPlaceRoom[saved.nPlace]].PlaceItem(saved.nX, saved.nY, saved.nIdx, item.m_nWidth,
                                                             item.m_nHeight);
        }
    // Has to come before the loop below, since KeepItemAddedInTrade takes its entry from the free
    // list.
    RebuildEntryLists();
    for (int i = 1; i < MAX_PLAYER_ITEM; ++i)
        if (aCurrent[i].nIdx && ValidItem(aCurrent[i].nIdx) && !wasSaved(aCurrent[i].nIdx))
            KeepItemAddedInTrade(aCurrent[i]);
}

// Decides what the caller does next: an expired item is reported whatever its genre, equipment is
// refused because it is worn and not used, and medicine is applied here at once. For other genres
// USE_ASK_SERVER leaves the effect to the server.
int KItemList::UseItem(int nIdx)
{
    if (!IsBound() || !EntryOf(nIdx))
        return USE_REFUSED;
    const KItem& item = Item[nIdx];
    if (IsExpired(item))
    {
        ShowExpired(item);
        return USE_EXPIRED;
    }
    if (item.m_nGenre == item_equip)
        return USE_REFUSED;
    if (item.m_nGenre == item_medicine)
        return NowEatItem(nIdx) ? USE_EATEN : USE_REFUSED;
    return USE_ASK_SERVER;
}

// Applies the effect of medicine to the owner's npc and returns whether the use may go on. It
// neither lowers the stack nor removes the item. Other genres get no effect here and are refused
// while the player is restricted without a place.
int KItemList::NowEatItem(int nIdx)
{
    if (!IsBound() || !ValidItem(nIdx))
        return 0;
    KItem& item = Item[nIdx];
    if (IsExpired(item))
    {
        ShowExpired(item);
        return 0;
    }
    StandUp();
    KNpc* pNpc = OwnerNpc();
    if (item.m_nGenre == item_medicine && pNpc)
        item.ApplyMagicAttrib(pNpc, 4, 0, -1, false);
    const KPlayer* pPlayer = Owner();
    if (item.m_nGenre != item_equip && item.m_nGenre != item_medicine && pPlayer && pPlayer->m_nItemRestrict &&
        pPlayer->m_nItemRestrictPlace <= 0)
        return 0;
    return 1;
}

// ---- Equipment rules ----

bool KItemList::Fit(const KItem* pItem, int nPlace) const
{
    if (!pItem || !ValidEquipPlace(nPlace))
        return false;
    const int nDetail = pItem->m_nDetailType;
    // From place 10 on, the place number is itself the detail type, so kPlaceDetail, which has
    // only the ordinary places, must not be read.
    if (nPlace >= ORDINARY_EQUIP_PLACES)
        return nDetail == nPlace;
    return nDetail == kPlaceDetail[nPlace] || (nPlace == EP_WEAPON && nDetail == kDetailRangedWeapon);
}

bool KItemList::Fit(int nIdx, int nPlace) const
{
    return ValidItem(nIdx) && Fit(&Item[nIdx], nPlace);
}

// Gives the first place that takes a detail type, or -1. Rings, detail type 3, therefore give
// place 7 and not 8; a caller that wants the second ring place has to name it.
int KItemList::GetEquipPlace(int nDetailType) const
{
    if (nDetailType == kDetailRangedWeapon)
        return EP_WEAPON;
    for (int nPlace = 0; nPlace < ORDINARY_EQUIP_PLACES; ++nPlace)
        if (kPlaceDetail[nPlace] == nDetailType)
            return nPlace;
    return nDetailType >= ORDINARY_EQUIP_PLACES && nDetailType < EQUIP_PLACES ? nDetailType : -1;
}

int KItemList::CanEquip(int nIdx, int nPlace, int bMessage) const
{
    if (!IsBound() || !ValidItem(nIdx) || Item[nIdx].m_nGenre != item_equip)
        return 0;
    return CanEquip(&Item[nIdx], nPlace, bMessage);
}

// Tests in order the map, durability, fit, expiry and requirements. The first failure ends it, so
// at most one message is shown. Place -1 leaves out the test of fit. Durability has to be exactly
// 0 to count as broken; a negative one passes.
int KItemList::CanEquip(KItem* pItem, int nPlace, int bMessage) const
{
    if (!IsBound() || !pItem || InList(MapId(), kNoEquipMaps))
        return 0;
    char szText[sizeof(KUiSystemMessage::szText)];
    if (pItem->m_nCurDurability == 0)
    {
        if (bMessage)
        {
            std::snprintf(szText, sizeof(szText), kBroken.c_str(), 0, pItem->GetMaxDurability());
            ShowMessage(szText);
        }
        return 0;
    }
    if (nPlace != -1 && !Fit(pItem, nPlace))
        return 0;
    if (IsExpired(*pItem))
    {
        if (bMessage)
            ShowMessage(kExpiredEquip.c_str());
        return 0;
    }
    for (int i = 0; i < ITEM_REQUIRE_ATTRIBS; ++i)
        if (!CheckRequirement(pItem->GetRequireAttrib(i), bMessage != 0))
            return 0;
    return 1;
}

int KItemList::EnoughAttrib(const KMagicAttrib* pRequire) const
{
    return CheckRequirement(pRequire, false);
}

int KItemList::EnoughAttribMesage(const KMagicAttrib* pRequire) const
{
    return CheckRequirement(pRequire, true);
}

// A missing requirement or one of an unknown type counts as met, even without an owner. A known
// one cannot be checked without player and npc and then counts as not met.
int KItemList::CheckRequirement(const KMagicAttrib* pRequire, bool bMessage) const
{
    if (!pRequire)
        return 1;
    const KPlayer* pPlayer = Owner();
    const KNpc* pNpc = OwnerNpc();
    const int nValue = pRequire->nValue[0];
    const int nId = pRequire->nAttribType;
    const bool bKnown = OneOf(nId, {REQ_STRENGTH, REQ_DEXTERITY, REQ_VITALITY, REQ_ENERGY, REQ_LEVEL, REQ_SERIES,
                                    REQ_SEX, REQ_FACTION, REQ_REBIRTH, REQ_FORTUNE});
    if (!bKnown)
        return 1;
    if (!pPlayer || !pNpc)
        return 0;
    bool bMet = true;
    const char* pszFormat = nullptr;
    const char* pszName = nullptr;
    switch (nId)
    {
    case REQ_STRENGTH:
        bMet = pPlayer->m_nCurStrength >= nValue, pszFormat = kNeedStrength.c_str();
        break;
    case REQ_DEXTERITY:
        bMet = pPlayer->m_nCurDexterity >= nValue, pszFormat = kNeedDexterity.c_str();
        break;
    case REQ_VITALITY:
        bMet = pPlayer->m_nCurVitality >= nValue, pszFormat = kNeedVitality.c_str();
        break;
    case REQ_ENERGY:
        bMet = pPlayer->m_nCurEnergy >= nValue, pszFormat = kNeedEnergy.c_str();
        break;
    case REQ_LEVEL:
        bMet = pNpc->m_nLevel >= nValue, pszFormat = kNeedLevel.c_str();
        break;
    case REQ_SERIES:
        bMet = pNpc->m_nSeries == nValue;
        // A required series outside the table, such as -1, is shown as "no series" instead of
        // reading past the texts.
        pszFormat = nValue >= 0 && nValue < SERIES_COUNT ? kSeriesTexts[nValue] : kNeedNoSeries.c_str();
        break;
    case REQ_SEX:
        bMet = pNpc->m_nGender == nValue, pszFormat = nValue == 0 ? kNeedMale.c_str() : kNeedFemale.c_str();
        break;
    case REQ_FACTION:
    {
        bMet = pPlayer->GetFaction() == nValue;
        const KFactionInfo* pInfo = KFactionTable::GetInfo(nValue);
        // With an unknown faction number pszFormat stays null: the item is still refused, but no
        // message is shown.
        if (pInfo)
            pszFormat = kNeedFaction.c_str(), pszName = pInfo->szName;
        break;
    }
    case REQ_REBIRTH:
        bMet = pNpc->m_btTransLife >= nValue, pszFormat = kNeedRebirth.c_str();
        break;
    case REQ_FORTUNE:
        bMet = GetPlayerFortune() >= nValue, pszFormat = kNeedFortune.c_str();
        break;
    }
    if (!bMet && bMessage && pszFormat)
    {
        char szText[sizeof(KUiSystemMessage::szText)];
        if (pszName)
            std::snprintf(szText, sizeof(szText), pszFormat, pszName);
        else
            std::snprintf(szText, sizeof(szText), pszFormat, nValue);
        // Some texts, such as those for series and sex, contain no placeholder; printf functions
        // ignore the surplus argument.
        ShowMessage(szText);
    }
    return bMet ? 1 : 0;
}

int KItemList::EquipPlaceOf(int nIdx) const
{
    if (nIdx <= 0)
        return -1;
    for (int nPlace = 0; nPlace < EQUIP_PLACES; ++nPlace)
        if (m_anEquip[nPlace] == nIdx)
            return nPlace;
    return -1;
}

void KItemList::RefreshOwner()
{
    if (KPlayer* pPlayer = Owner())
    {
        pPlayer->RefreshEquipDamage();
        pPlayer->RecalcAllAttributes();
    }
}

// Puts an item on without testing the requirements, which is the work of CanEquip; Add goes
// straight to this method. Place -1 picks the place from the detail type. A piece already there
// would simply be overwritten, so callers free the place first.
int KItemList::Equip(int nIdx, int nPlace, int)
{
    KNpc* pNpc = OwnerNpc();
    const int nEntry = EntryOf(nIdx);
    if (!IsBound() || !ValidItem(nIdx) || !pNpc || Item[nIdx].m_nGenre != item_equip || !nEntry)
        return 0;
    KItem& item = Item[nIdx];
    if (nPlace == -1)
        nPlace = GetEquipPlace(item.m_nDetailType);
    if (!Fit(&item, nPlace))
        return 0;
    if (nPlace == EP_HORSE)
        pNpc->m_nHorseType = item.m_nNature == NATURE_GOLD
                                 ? g_ItemChangeRes.GetGoldEquipRes(item.m_nDetailType, item.m_nGoldRow, false)
                                 : g_ItemChangeRes.GetHorseRes(item.m_nParticularType, item.m_nLevel);
    // The slot has to be filled before the neighbours are strengthened: InfectionNextEquip reads
    // the piece from it, and GetEquipEnhance has to count it. The owner is recalculated last, when
    // both are done.
    m_anEquip[nPlace] = nIdx;
    SetEntry(nEntry, IP_EQUIP, nPlace, 0);
    InfectionNextEquip(nPlace, true);
    RefreshOwner();
    if (OneOf(item.m_nParam, {ITEM_PARAM_NEW, ITEM_PARAM_STORED, -102, -113}))
        item.m_nParam = ITEM_PARAM_WORN;
    return 1;
}

int KItemList::UnEquip(int nIdx, int nPlace)
{
    if (nIdx <= 0)
        return 0;
    // 0 is treated like -1 and looked up, so place 0 works too: the search finds the piece there
    // by its index. If the piece is not at the place named, nothing changes.
    if (nPlace <= 0)
        nPlace = EquipPlaceOf(nIdx);
    if (!ValidEquipPlace(nPlace) || m_anEquip[nPlace] != nIdx)
        return 0;
    KNpc* pNpc = OwnerNpc();
    if (nPlace == EP_HORSE)
    {
        if (pNpc)
            pNpc->m_bRideHorse = 0;
        InfectionNextEquip(EP_HORSE, false);
        m_anEquip[EP_HORSE] = 0;
        if (pNpc)
            pNpc->m_nHorseType = -1;
    }
    else
    {
        if (pNpc && m_anEquip[EP_HORSE] && pNpc->m_bRideHorse == 0)
            pNpc->m_bRideHorse = 1;
        // The neighbours lose their support while the piece is still in its slot. Cleared first,
        // the slot would make InfectionNextEquip return at once and the hidden attributes would
        // stay applied.
        InfectionNextEquip(nPlace, false);
        m_anEquip[nPlace] = 0;
    }
    RefreshOwner();
    return 1;
}

// Tells how many hidden attributes of a worn piece are active. One comes from the owner when his
// series generates the piece's, and one from each of the two places in ms_ActivedEquip whose piece
// does so, which gives 0 to 3. An extra place or a complete set gives 4. A generating owner and
// one generating neighbour make 2.
int KItemList::GetEquipEnhance(int nPlace) const
{
    if (!IsBound() || !ValidEquipPlace(nPlace) || !ValidItem(m_anEquip[nPlace]))
        return 0;
    const int nSeries = Item[m_anEquip[nPlace]].m_nSeries;
    const KNpc* pNpc = OwnerNpc();
    int nCount = 0;
    if (pNpc && pNpc->m_nSeries >= 0 && pNpc->m_nSeries < SERIES_COUNT && nSeries == g_SeriesGenerate[pNpc->m_nSeries])
        nCount = 1;
    for (int nBy : ms_ActivedEquip[nPlace])
    {
        const int nOther = m_anEquip[nBy];
        if (!ValidItem(nOther))
            continue;
        const int nOtherSeries = Item[nOther].m_nSeries;
        if (nOtherSeries >= 0 && nOtherSeries < SERIES_COUNT && nSeries == g_SeriesGenerate[nOtherSeries])
            ++nCount;
    }
    if (IsExtraPlace(nPlace) || (nPlace < ORDINARY_EQUIP_PLACES && IsEnoughToActive()) ||
        (IsCompanionPlace(nPlace) && IsDongHanhSetActive(m_anEquip)))
        return 4;
    return nCount;
}

int KItemList::GetActiveAttribNum(int nIdx) const
{
    const int nPlace = EquipPlaceOf(nIdx);
    if (nPlace < 0)
        return 0;
    return IsExtraPlace(nPlace) ? 4 : GetEquipEnhance(nPlace);
}

// Adds or takes away the hidden attribute that the piece at nPlace unlocks in the two places it
// supports. A neighbour is touched only when this piece's series generates its own.
void KItemList::InfectionNextEquip(int nPlace, bool bApply)
{
    KNpc* pNpc = OwnerNpc();
    if (!pNpc || !ValidEquipPlace(nPlace) || !ValidItem(m_anEquip[nPlace]))
        return;
    const int nSeries = Item[m_anEquip[nPlace]].m_nSeries;
    if (nSeries < 0 || nSeries >= SERIES_COUNT)
        return;
    for (int nTo : ms_ActiveEquip[nPlace])
    {
        const int nOther = m_anEquip[nTo];
        if (!ValidItem(nOther) || Item[nOther].m_nSeries != g_SeriesGenerate[nSeries])
            continue;
        // Read with the supporting piece in its slot, both when it is put on and when it is taken
        // off, so the count includes that piece either way.
        const int n = GetEquipEnhance(nTo);
        if (bApply)
            Item[nOther].ApplyHiddenAttrib(pNpc, n);
        else
            Item[nOther].RemoveHiddenAttrib(pNpc, n);
    }
}

// Looks for a complete set among the ordinary places by counting pieces per set group until a
// count reaches the set size of a piece. Two rings with the same group and index count as one:
// three other pieces and such a pair make 4, which is not enough for a set of 5.
int KItemList::IsEnoughToActive() const
{
    struct KGroup
    {
        int nSetGroup;
        int nCount;
    };
    // The ordinary places hold ten pieces, so there cannot be more than ten different groups.
    KGroup aGroups[10];
    int nGroups = 0;
    const bool bPairedRings = ValidItem(m_anEquip[EP_RING1]) && ValidItem(m_anEquip[EP_RING2]) &&
                              Item[m_anEquip[EP_RING1]].m_nSetGroup == Item[m_anEquip[EP_RING2]].m_nSetGroup &&
                              Item[m_anEquip[EP_RING1]].m_nSetIndex == Item[m_anEquip[EP_RING2]].m_nSetIndex;
    for (int nPlace = 0; nPlace < ORDINARY_EQUIP_PLACES; ++nPlace)
    {
        const int nIdx = m_anEquip[nPlace];
        if ((nPlace == EP_RING1 && bPairedRings) || !ValidItem(nIdx))
            continue;
        const KItem& item = Item[nIdx];
        if (!IsSetPiece(item) || item.m_nSetSize <= 0)
            continue;
        KGroup* pGroup = std::find_if(aGroups, aGroups + nGroups,
                                      [&item](const KGroup& g) { return g.nSetGroup == item.m_nSetGroup; });
        if (pGroup == aGroups + nGroups)
        {
            if (nGroups == 10)
                continue;
            *pGroup = KGroup{item.m_nSetGroup, 0};
            ++nGroups;
        }
        if (++pGroup->nCount >= item.m_nSetSize)
            return 1;
    }
    return 0;
}

// Works on an array handed in, indexed by equipment place, so it is not tied to the pieces worn in
// this list. It counts each companion piece of a group and has no rule for equal rings.
int KItemList::IsDongHanhSetActive(const int* pnEquip) const
{
    if (!pnEquip)
        return 0;
    for (int nPlace = COMPANION_FIRST_PLACE; nPlace < EQUIP_PLACES; ++nPlace)
    {
        if (!ValidItem(pnEquip[nPlace]))
            continue;
        const KItem& item = Item[pnEquip[nPlace]];
        if (!IsSetPiece(item) || item.m_nSetSize <= 0)
            continue;
        int nCount = 0;
        for (int q = COMPANION_FIRST_PLACE; q < EQUIP_PLACES; ++q)
            nCount += ValidItem(pnEquip[q]) && IsSetPiece(Item[pnEquip[q]]) &&
                      Item[pnEquip[q]].m_nSetGroup == item.m_nSetGroup;
        if (nCount >= item.m_nSetSize)
            return 1;
    }
    return 0;
}

// Tells how many gold attributes are active. An extra place or a complete set gives 2 and a piece
// outside a set 0; otherwise the pieces of the group are divided by the set divisor, rounded down,
// so 5 pieces with a divisor of 3 give 1. Companion pieces are counted among companion places
// only, and their result stops at 2.
int KItemList::GetGoldEquipEnhance(int nPlace) const
{
    if (!IsBound() || !ValidEquipPlace(nPlace) || !ValidItem(m_anEquip[nPlace]))
        return 0;
    const KItem& item = Item[m_anEquip[nPlace]];
    const bool bCompanion = IsCompanionPlace(nPlace);
    const int nFirst = bCompanion ? COMPANION_FIRST_PLACE : 0;
    const int nEnd = bCompanion ? EQUIP_PLACES : ORDINARY_EQUIP_PLACES;
    // Counts the set pieces of the item's group in the range, leaving out the first ring when told.
    auto countGroup = [&](bool bSkipRing1) {
        int nCount = 0;
        for (int q = nFirst; q < nEnd; ++q)
        {
            const int nOther = m_anEquip[q];
            if ((q == EP_RING1 && bSkipRing1) || !ValidItem(nOther))
                continue;
            nCount += IsSetPiece(Item[nOther]) && Item[nOther].m_nSetGroup == item.m_nSetGroup;
        }
        return nCount;
    };
    const int nRing1 = m_anEquip[EP_RING1];
    const int nRing2 = m_anEquip[EP_RING2];
    const bool bBothRings = !bCompanion && ValidItem(nRing1) && ValidItem(nRing2);
    bool bFull = false;
    if (IsSetPiece(item) && item.m_nSetSize > 0)
    {
        // For a complete set the two rings are compared with each other. The later test for a
        // partial set compares the first ring with the piece asked about, so there a ring is left
        // out only when it is the same set piece.
        const bool bSkip = bBothRings && Item[nRing2].m_nSetGroup == Item[nRing1].m_nSetGroup &&
                           Item[nRing2].m_nSetIndex == Item[nRing1].m_nSetIndex;
        bFull = countGroup(bSkip) >= item.m_nSetSize;
    }
    if (IsExtraPlace(nPlace) || bFull)
        return 2;
    if (!IsSetPiece(item))
        return 0;
    const bool bSkip = bBothRings && Item[nRing1].m_nSetGroup == item.m_nSetGroup &&
                       Item[nRing1].m_nSetIndex == item.m_nSetIndex;
    const int nResult = item.m_nSetDivisor >= 1 ? countGroup(bSkip) / item.m_nSetDivisor : 0;
    return bCompanion ? std::min(nResult, 2) : nResult;
}

int KItemList::GetGoldActiveAttribNum(int nIdx) const
{
    const int nPlace = EquipPlaceOf(nIdx);
    if (nPlace < 0)
        return 0;
    return IsExtraPlace(nPlace) ? 2 : GetGoldEquipEnhance(nPlace);
}

int KItemList::GetWeaponType() const
{
    const int nIdx = m_anEquip[EP_WEAPON];
    return ValidItem(nIdx) ? Item[nIdx].m_nDetailType : -1;
}

int KItemList::GetWeaponParticular() const
{
    const int nIdx = m_anEquip[EP_WEAPON];
    return ValidItem(nIdx) ? Item[nIdx].m_nParticularType : -1;
}

// Without a weapon, both limits are a quarter of the strength, so strength 50 gives 12. With one,
// attribute types 28 and 29 add to the lower and upper base value and type 40 is a percentage on
// the sum: a base of 50 with 10 added and 20 percent gives 60 * 120 / 100 = 72.
void KItemList::GetWeaponDamage(int* pnMin, int* pnMax) const
{
    if (!pnMin || !pnMax)
        return;
    const int nIdx = m_anEquip[EP_WEAPON];
    if (!ValidItem(nIdx))
    {
        const KPlayer* pPlayer = Owner();
        *pnMin = *pnMax = pPlayer ? pPlayer->m_nCurStrength / 4 : 0;
        return;
    }
    const KItem& weapon = Item[nIdx];
    // 64-bit sums make the additions and the multiplication run in 64 bits; the product could
    // overflow int before the division by 100.
    long long s28 = 0, s29 = 0, s40 = 0;
    for (const KMagicAttrib& attrib : weapon.m_aryMagicAttrib)
    {
        if (attrib.nAttribType == 28)
            s28 += attrib.nValue[0];
        else if (attrib.nAttribType == 29)
            s29 += attrib.nValue[0];
        else if (attrib.nAttribType == 40)
            s40 += attrib.nValue[0];
    }
    *pnMin = ClampToInt((weapon.m_aryBaseAttrib[0].nValue[0] + s28) * (100 + s40) / 100);
    *pnMax = ClampToInt((weapon.m_aryBaseAttrib[1].nValue[0] + s29) * (100 + s40) / 100);
}

// The sum over all worn pieces, which CheckRequirement compares for REQ_FORTUNE. A piece about to
// be put on is not in it yet.
int KItemList::GetPlayerFortune() const
{
    long long llSum = 0;
    for (int nIdx : m_anEquip)
        if (ValidItem(nIdx))
            llSum += Item[nIdx].m_nFortune;
    return ClampToInt(llSum);
}

// Returns the index of the first worn piece whose durability is at or below the limit, or 0. A
// negative durability, or a greatest durability of 0, means that wear does not apply to the piece,
// so it is passed over.
int KItemList::HaveDamageItem(int nDurability) const
{
    for (int nIdx : m_anEquip)
    {
        if (!ValidItem(nIdx))
            continue;
        const KItem& item = Item[nIdx];
        if (item.m_nCurDurability >= 0 && item.m_nCurDurability <= nDurability && item.GetMaxDurability() > 0)
            return nIdx;
    }
    return 0;
}
