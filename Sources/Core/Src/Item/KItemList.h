#pragma once

// One player's possession of items: the hand, the 27 equipment places, fifteen grids (rooms), the
// compound and build slots, the money of each room, and what a cancelled trade is undone from.
// The items are records of the item table; the list holds their indexes only. It never decides
// alone: the server confirms every move, and the list applies it and tells the user interface.
#include <windows.h>

#include <cstdint>

#include "CoreApi.h"
#include "KInventory.h"
#include "KLinkArray.h"

class KItem;
class KNpc;
class KPlayer;
struct KMagicAttrib;

// The room the scripts search by position for a place code: the storage chests, the extra bag,
// the quick-use bar, the give box, the small box and room 13 (which has no grid) for place 16;
// the bag (room 0) for every other place, the bag itself and the two trade places included.
int g_ItemPlaceToRoom(int nPlace);

// Where an item lies: a place code (ITEM_PLACE), and its top-left cell or slot there.
struct ItemPos
{
    int nPlace;
    int nX;
    int nY;
};

// One entry of the list; an item's saved position (KItem::m_SavedPos) is a copy of one.
struct PlayerItem
{
    int nReserved;   // always 0
    int nIdx;
    int nPlace;
    int nX;
    int nY;
};
static_assert(sizeof(PlayerItem) == 20, "an entry is five 32-bit words");

enum
{
    MAX_PLAYER_ITEM = 698,     // entry 0 is the lists' head
    ITEM_ROOMS = 15,
    EQUIP_PLACES = 27,
    COMPOUND_SLOTS = 4,
    BUILD_SLOTS = 9,
    ORDINARY_EQUIP_PLACES = 10,   // places 0..9
    COMPANION_FIRST_PLACE = 17,   // places 17..26
};

// The rooms, by the places that name them.
enum ITEM_ROOM
{
    room_equipment = 0,   // the bag
    room_repository = 1,  // storage chest 1; chests 2..6 are rooms 2..6
    room_extrabag = 7,
    room_trade = 8,       // the player's own offer
    room_tradeback = 9,   // the bag as it was when the trade started
    room_trade1 = 10,     // the partner's offer
    room_immediacy = 11,  // the quick-use bar
    room_give = 12,
    room_unused = 13,
    room_smallbox = 14,
};

enum EQUIP_PLACE
{
    EP_HELM = 0,
    EP_ARMOR = 1,
    EP_BELT = 2,
    EP_WEAPON = 3,
    EP_BOOT = 4,
    EP_CUFF = 5,
    EP_AMULET = 6,
    EP_RING1 = 7,
    EP_RING2 = 8,
    EP_PENDANT = 9,
    EP_HORSE = 10,
    EP_MASK = 11,
    EP_MANTLE = 12,
    EP_SIGNET = 13,
    EP_SHIPIN = 14,
    EP_HOODS = 15,
    EP_CLOAK = 16,
};

// The results of UseItem.
enum
{
    USE_REFUSED = 0,
    USE_EATEN = 1,
    USE_ASK_SERVER = 2,
    USE_EXPIRED = 3,
};

// The requirement ids of an item's six requirement records.
enum
{
    REQ_STRENGTH = 32,
    REQ_DEXTERITY = 33,
    REQ_VITALITY = 34,
    REQ_ENERGY = 35,
    REQ_LEVEL = 36,
    REQ_SERIES = 37,
    REQ_SEX = 38,
    REQ_FACTION = 39,
    REQ_REBIRTH = 46,
    REQ_FORTUNE = 47,
};

class CORE_API KItemList
{
public:
    KItemList();
    ~KItemList();

    int Init(int nPlayerIndex);

    int  Add(int nIdx, int nPlace, int nX, int nY, bool bUnused = false);
    // Into the first free area of the bag in column order; pSize holds the width and height.
    int  Add(int nIdx, POINT* pSize, bool bUnused = false);
    int  Remove(int nIdx);
    void RemoveAll();
    void RemoveRoom(int nRoom);
    void ClearRoom(int nRoom);
    void ClearRoomItemOnly(int nRoom);
    void ExchangeItem(const ItemPos* pFrom, const ItemPos* pTo);
    int  AutoMoveItem(ItemPos from, ItemPos to);
    void MenuSetMouseItem();
    // Tells the user interface again of a listed item at its place, after the server changed it.
    void NotifyChanged(int nIdx) const;

    int FindSame(int nIdx) const;
    int FindSame(std::uint32_t dwServerId) const;
    int SearchID(std::uint32_t dwServerId) const;
    PlayerItem* GetFirstItem();
    PlayerItem* GetNextItem();

    int Hand() const { return m_nHand; }
    int GetEquipment(int nPlace) const;
    int GetHorseIdx() const { return m_anEquip[EP_HORSE]; }
    int GetCompoundItem(int nSlot) const;
    int GetBuildItem(int nSlot) const;
    int PositionToIndex(int nPlace, int nSlot) const;
    int ChangeItemInPlayer(int nIdx) const;
    int GetItemCountRoom(int nPlace) const;
    int GetItemNum(int nGenre, int nDetail, int nParticular, int nLevel) const;
    int CountCommonItem(int nNature, int nGenre, int nDetail, int nLevel, int nSeries, int nPlace, int bTimed) const;
    int FindItem(int nNature, int nGenre, int nDetail, int nLevel, int nSeries) const;
    int FindItemByIndex(int nNature, int nGoldRow) const;
    int GetSameDetailItemNum(int nSlot) const;
    int CanCombie(int nIdx1, int nIdx2) const;
    int CompareRemoveItem(int nIdx1, int nIdx2) const;

    int SearchPosition(POINT size, ItemPos* pPos) const;
    int SearchPosition(int nWidth, int nHeight, ItemPos* pPos, bool bNoHand) const;
    int SearchPositionBottom2Top(int nWidth, int nHeight, ItemPos* pPos, bool bNoHand) const;
    int SearchEquipment(int nWidth, int nHeight) const;
    int SearchStoreBox(int nChests, int nWidth, int nHeight, ItemPos* pPos) const;
    int CheckCanPlaceInEquipment(int nWidth, int nHeight, int* pnPlace, int* pnX, int* pnY) const;
    int CalcFreeItemCellCount(int nWidth, int nHeight, int nRoom) const;

    int  PutCompound(int nIdx, int nSlot);
    void DropCompound(int nIdx, int nSlot);
    int  BuildItem(int nIdx, int nSlot);
    void UnBuildItem(int nIdx, int nSlot);

    int  GetMoney(int nRoom) const;
    int  GetEquipmentMoney() const { return m_aRooms[room_equipment].GetMoney(); }
    int  GetRepositoryMoney() const { return m_aRooms[room_repository].GetMoney(); }
    int  GetTradeMoney() const { return m_aRooms[room_trade].GetMoney(); }
    int  GetMoneyAmount() const { return GetEquipmentMoney() + GetRepositoryMoney(); }
    int  AddMoney(int nRoom, int nMoney);
    int  CostMoney(int nMoney);
    int  DecMoney(int nMoney);
    void SetMoney(int nCarried, int nStored, int nOffered);
    void SetRoomMoney(int nRoom, int nMoney);
    void ExchangeMoney(int nFromRoom, int nToRoom, int nMoney);
    void WithDrawaMoney(int nFromRoom, int nToRoom, int nMoney);

    void BackupTrade();
    void RecoverTrade();
    void StartTrade();

    void LockOperation() { m_nOperationLock = 1; }
    void UnlockOperation() { m_nOperationLock = 0; }
    bool IsLockOperation() const { return m_nOperationLock != 0; }
    void SetMaskLock(int nFlag) { m_nMaskLock = nFlag; }
    int  GetMaskLock() const { return m_nMaskLock; }

    int UseItem(int nIdx);
    int NowEatItem(int nIdx);

    // Equipment rules.
    int CanEquip(int nIdx, int nPlace = -1, int bMessage = 0) const;
    int CanEquip(KItem* pItem, int nPlace = -1, int bMessage = 0) const;
    int EnoughAttrib(const KMagicAttrib* pRequire) const;
    int EnoughAttribMesage(const KMagicAttrib* pRequire) const;
    int Equip(int nIdx, int nPlace = -1, int nUnused = 0);
    int UnEquip(int nIdx, int nPlace = -1);
    int GetActiveAttribNum(int nIdx) const;
    int GetGoldActiveAttribNum(int nIdx) const;
    // The activation counts of the item in a place, as the player's attribute rebuild reads them.
    int GetEquipEnhance(int nPlace) const;
    int GetGoldEquipEnhance(int nPlace) const;
    int IsEnoughToActive() const;
    int GetWeaponType() const;
    int GetWeaponParticular() const;
    void GetWeaponDamage(int* pnMin, int* pnMax) const;
    int GetPlayerFortune() const;
    int HaveDamageItem(int nDurability) const;

    // For place p, the two places whose items p's item activates, and the two that activate it.
    static const int ms_ActiveEquip[EQUIP_PLACES][2];
    static const int ms_ActivedEquip[EQUIP_PLACES][2];

    int        m_nPlayerIndex;
    int        m_nHand;
    int        m_nHandSaved;
    int        m_anCompound[COMPOUND_SLOTS];
    KLinkArray m_FreeEntries;
    KLinkArray m_UsedEntries;
    int        m_nIterEntry;
    int        m_nMaskLock;
    int        m_anBuild[BUILD_SLOTS];
    int        m_nOperationLock;
    int        m_anPreview1[40];
    int        m_anPreview2[40];
    int        m_anPreview3[40];
    int        m_anPreview4[18];
    int        m_anPreview5[16];
    int        m_anPreview6[32];
    int        m_anPreview7[60];
    int        m_anPreview8[10];
    int        m_anPreview9[100];
    PlayerItem m_aEntries[MAX_PLAYER_ITEM];
    PlayerItem m_aEntriesSaved[MAX_PLAYER_ITEM];
    KInventory m_aRooms[ITEM_ROOMS];
    int        m_anEquip[EQUIP_PLACES];

private:
    bool     IsBound() const { return Owner() != nullptr; }
    KPlayer* Owner() const;
    KNpc*    OwnerNpc() const;
    bool     IsTrading() const;
    int      MapId() const;
    // The entry that holds the item, 0 when none.
    int      EntryOf(int nIdx) const;
    void     SetEntry(int nEntry, int nPlace, int nX, int nY);
    void     Notify(unsigned uId, int nGenre, int nIdx, int nPlace, int nX, int nY, int bAdded) const;
    void     NotifyItem(int nIdx, int nPlace, int nX, int nY, int bAdded) const;
    void     ShowMessage(const char* pszText) const;
    bool     IsExpired(const KItem& item) const;
    void     ShowExpired(const KItem& item) const;
    void     StandUp() const;

    // ExchangeItem's steps.
    bool MayExchange(const ItemPos& from, const ItemPos& to) const;
    void ExchangeEquip(const ItemPos& from, const ItemPos& to);
    bool ExchangeGrid(const ItemPos& from, const ItemPos& to);
    void ExchangeSlots(const ItemPos& from, const ItemPos& to);
    // Merges the hand's stack onto the target; true when it applied (the target is back in place).
    bool MergeStacks(KInventory& room, const ItemPos& from, int nTarget);
    void TakeIntoHand(int nIdx);
    void NotifyHandChange(const ItemPos& from, const ItemPos& to, int nOldHand) const;
    void RebuildEntryLists();
    int  PutInSlot(int* pnSlots, int nSlots, int nPlace, int nIdx, int nSlot);
    void TakeFromSlot(int* pnSlots, int nSlots, int nIdx, int nSlot);
    int  SearchBag(int (KInventory::*pFind)(int, int, POINT*) const, int nWidth, int nHeight, ItemPos* pPos,
                   bool bNoHand) const;
    void KeepItemAddedInTrade(const PlayerItem& entry);

    bool Fit(int nIdx, int nPlace) const;
    bool Fit(const KItem* pItem, int nPlace) const;
    int  GetEquipPlace(int nDetailType) const;
    int  CheckRequirement(const KMagicAttrib* pRequire, bool bMessage) const;
    int  IsDongHanhSetActive(const int* pnEquip) const;
    void InfectionNextEquip(int nPlace, bool bApply);
    int  EquipPlaceOf(int nIdx) const;
    void RefreshOwner();

    KItemList(const KItemList&) = delete;
    KItemList& operator=(const KItemList&) = delete;
};
