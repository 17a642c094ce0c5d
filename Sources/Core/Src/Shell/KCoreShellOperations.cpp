// The core shell's general command entry: the numbered operations the user interface asks for.
#include "KCoreShell.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "AutoPlayMaps.h"
#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreClientPlayer.h"
#include "CoreOperations.h"
#include "Start/CoreSettings.h"
#include "Start/CoreSoundCache.h"
#include "GameDataRecords.h"
#include "Item/KBuySell.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Start/KOption.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KUiPlayerBaseInfo.h"
#include "KWavSound.h"
#include "Item/MarketGoods.h"
#include "Protocol/ClientMessages.h"
#include "Protocol/OperationMessages.h"
#include "Scene/KScenePlaceC.h"
#include "Script/ScriptRecords.h"
#include "Tcvn3Text.h"
#include "View/KOtherPlayerEquip.h"
#include "View/KOtherPlayerStall.h"
#include "iRepresentShell.h"

namespace
{
// A hand that carries this value in SetHandSkills keeps the skill it has.
const int kKeepSkill = 2222;
// Used by HandSkill when a type 0 weapon's particular lies outside the table or its table entry is
// 0; the next constant does the same for type 1.
const int kMeleeFallbackSkill = 53;
const int kRangeFallbackSkill = 2;
// Genre and detail of the item that Travel counts before it asks for a secret realm map.
const int kItemGenreTravelToken = 6;
const int kTravelTokenDetail = 4717;
const int kUiValueCount = 3;
const int kCraftMaterialCount = 4;
// Clears the craft materials when both parameters of COP_CRAFT_MATERIAL carry it; in the first
// parameter alone it is an index out of range and changes nothing.
const int kClearCraftMaterials = 99;
const int kItemSlotBase = 6;          // op 67's destination + 6 is the kind of the automatic move
const int kReadyToTradeState = 2;     // the player NPC's special state while its trade is open
const int kMarketCommand = 18;
const int kDetail71 = 71;              // the genre-6 item the windows use with one button

const auto kTooMuchMoney = KTcvn3Text(u8"Số tiền quá lớn, không thể thao tác!");
const auto kNoSitOnHorse = KTcvn3Text(u8"Lúc cưỡi ngựa không thể thiền tọa");
const auto kBagFull = KTcvn3Text(u8"Khoảng trống trong túi không đủ");
const auto kNoMoney = KTcvn3Text(u8"Bạn không có đủ ngân lượng");
// Holds one %s, which g_ShowNamedMessage is given the asked player's name for.
const auto kFriendAsked = KTcvn3Text(u8"Bạn đến [%s] xin phép được kết giao.");
const auto kNotHere = KTcvn3Text(u8"Chức năng này không thể sử dụng tại đây");
// RepairAll fills this with snprintf: first the item name for %s, then the int cost for %d. The
// order and types here must match that call.
const auto kRepairMoney = KTcvn3Text(u8"Không đủ tiền sửa đồ [%s] %d lượng");
const auto kNoTravelToken = KTcvn3Text(
    u8"Không tìm thấy <color=green>[ Bí Cảnh Tharnel ]<color> không thể di chuyển lên bản đồ này");

// What the operations keep between calls: the front end's values and the sound-cache hint.
struct KOperationState
{
    // Indexed by UiValue, which derives the slot from the operation number.
    int nUiValue[kUiValueCount];
    // A request with a zero kind is ignored by COP_CRAFT_RECIPE_KIND, so the last nonzero kind
    // stays.
    int nCraftKind;
    // Written by CraftMaterial, one entry per index 0 to 3, or zeroed as a whole.
    int nCraftMaterial[kCraftMaterialCount];
    // The node the last sound lookup returned, handed back to the cache at the next lookup. It is
    // null before the first sound and after a lookup that finds nothing.
    KCacheNode* pSoundHint;
};
// Zero-initialised, so a front-end value read before it is set answers 0 and the first sound
// lookup starts with a null hint.
KOperationState s_State = {};

KItemList& MyItems()
{
    return g_ClientPlayer().m_ItemList;
}

// Turns an item index into its slot. Index 0 means no item, so valid indices run from 1 to
// MAX_ITEM - 1 and the rest give null. The range is all that is tested; what the slot holds is up
// to the caller.
KItem* ItemAt(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_ITEM ? &Item[nIndex] : nullptr;
}

// Reads an operation parameter as the address of a record. A parameter of 0 becomes a null
// pointer, which the callers test for. Nothing checks the type: the operation number alone decides
// which record the caller must pass.
template <typename T>
const T* Record(intptr_t p)
{
    return reinterpret_cast<const T*>(p);
}

// The same for a parameter that carries the address of a zero-terminated string; 0 becomes null.
const char* Text(intptr_t p)
{
    return reinterpret_cast<const char*>(p);
}

// Notification 77: the text's length and the text.
void AutoPlayMessage(const char* pszText)
{
    // The length leaves out the terminating zero. The receiver gets the caller's own pointer, and
    // RepairAll passes a buffer that lives for one loop step, so the text can be relied on during
    // the notification and not after it.
    g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_MESSAGE, static_cast<intptr_t>(std::strlen(pszText)),
                            reinterpret_cast<intptr_t>(pszText));
}

// Sends a numbered command with three values through the player. Most operations drop the result;
// commands 8 and 9 pass it on through LinkResult.
bool Command(int nCommand, int nA, int nB, int nC)
{
    return g_ClientPlayer().SendGeneralCommand(nCommand, nA, nB, nC);
}

// 1 when sent, 0 without a link: the operations that need the link answer so.
int LinkResult(bool bSent)
{
    // The message has already been attempted when this runs, because the send is the argument.
    // Both its result and the existing network client are needed for a 1.
    return bSent && g_pNetClient ? 1 : 0;
}

// Money moves only while the receiving room stays inside the int range; a negative amount is
// refused as well, since the server would read it as a move the other way.
int ExchangeMoney(intptr_t p1, intptr_t p2)
{
    // A p1 of 0 takes money out of the repository into the money carried; other values put it in.
    const int nFrom = p1 == 0 ? room_repository : room_equipment;
    const int nTo = p1 == 0 ? room_equipment : room_repository;
    // Kept wide until the range test has passed, so that an amount beyond int is refused and not
    // cut down to a different number.
    const long long nAmount = p2;
    // The first two tests keep INT_MAX - nAmount from overflowing. With 2147483000 in the
    // receiving room, an amount of 647 gives a limit of 2147483000 and is refused, while 646
    // passes and leaves 2147483646. A room therefore cannot be filled to INT_MAX itself.
    if (nAmount < 0 || nAmount > INT_MAX || MyItems().GetMoney(nTo) >= INT_MAX - nAmount)
    {
        g_ShowSystemMessageEx(kTooMuchMoney.c_str(), 0, 0, 0);
        return 1;
    }
    MyItems().ExchangeMoney(nFrom, nTo, static_cast<int>(nAmount));
    return 1;
}

// Action 1 toggles running, 2 toggles sitting and 4 asks to mount or dismount; other numbers
// change nothing and still answer 1. During a trade the whole request is refused with 0.
int PlayerAction(intptr_t p1)
{
    if (g_ClientPlayer().CheckTrading(false))
        return 0;
    KNpc* pNpc = g_ClientPlayerNpc();
    if (p1 == 1)
        g_ClientPlayer().m_RunStatus = !g_ClientPlayer().m_RunStatus;
    else if (p1 == 2 && pNpc)
    {
        // Comes before the riding and sitting tests, so that they and the new command work on the
        // NPC after this step.
        pNpc->ApplyPendingPos();
        if (pNpc->m_bRideHorse)
            g_ShowSystemMessageEx(kNoSitOnHorse.c_str(), 0, 0, 0);
        else if (pNpc->m_nAction == NPC_ACTION_SIT)
        {
            // The local command and the message to the server go together in both branches;
            // sending one without the other would leave the two sides with different postures.
            pNpc->SetCommand(NPC_CMD_STAND, 0, 0, 0);
            g_SendSit(false);
        }
        else
        {
            pNpc->SetCommand(NPC_CMD_SIT, 0, 0, 0);
            g_SendSit(true);
        }
    }
    else if (p1 == 4)
        g_SendRideHorse();
    return 1;
}

// A value of 0 or less takes the basic attack of the weapon in hand.
int HandSkill(int nValue, int nCurrent)
{
    // Turns a requested hand value into a skill id: positive values pass as they are, the rest go
    // by weapon type.
    if (nValue >= 1)
        return nValue;
    const int nType = MyItems().GetWeaponType();
    const int nParticular = MyItems().GetWeaponParticular();
    // Guards both table lookups below. A particular of -1, for example, skips the table and gives
    // skill 53 for type 0 or skill 2 for type 1; an entry of 0 leads to the same fallbacks.
    const bool bInTable = nParticular >= 0 && nParticular < WEAPON_SKILL_TYPES;
    if (nType == 0)
        return bInTable && g_MeleeWeaponSkill[nParticular] ? g_MeleeWeaponSkill[nParticular] : kMeleeFallbackSkill;
    if (nType == 1)
        return bInTable && g_RangeWeaponSkill[nParticular] ? g_RangeWeaponSkill[nParticular] : kRangeFallbackSkill;
    // Type -1 has no particular to look up, so it takes the one default skill.
    if (nType == -1)
        return g_DefaultWeaponSkill;
    // A weapon type without a rule returns the current skill, so the caller's set leaves that hand
    // as it was.
    return nCurrent;
}

int SetHandSkills(intptr_t p1, intptr_t p2)
{
    // A zero left value ends the request for both hands. The basic attack of the left hand is
    // therefore asked for with a negative value, while 0 works for the right hand as long as the
    // left value is not 0.
    if (!p1)
        return 1;
    const int nLeft = static_cast<int>(p1), nRight = static_cast<int>(p2);
    // With p1 2222 and p2 0, the left hand is untouched and the right hand gets the basic attack
    // of the weapon.
    if (nLeft != kKeepSkill)
        g_ClientPlayer().SetLeftSkill(HandSkill(nLeft, g_ClientPlayer().m_nLeftSkill));
    if (nRight != kKeepSkill)
        g_ClientPlayer().SetRightSkill(HandSkill(nRight, g_ClientPlayer().m_nRightSkill));
    return 1;
}

// Packs the answer into a zeroed record for SelectFromUI. The record kind and the mode are
// separate values: the box and the on-screen dialog each pass their own pair.
int DialogAnswer(int nAnswer, int nRecordKind, int nMode)
{
    KPlayerSelectAnswer answer = {};
    answer.nAnswer = nAnswer;
    answer.nKind = nRecordKind;
    g_ClientPlayer().SelectFromUI(&answer, nMode);
    return 1;
}

// The item place and position of a user-interface box's cell; false for a box without one.
bool PlaceOfLocation(const KUiItemLocation& location, ItemPos* pPos)
{
    // The cell is copied first and stands for the grid boxes. The slot boxes below replace nX with
    // a slot number. On false nPlace is left unwritten, so the caller must not use the position.
    const int x = location.nX, y = location.nY;
    pPos->nX = x;
    pPos->nY = y;
    switch (location.nContainer)
    {
    case UOC_QUICKBAR:
        pPos->nPlace = IP_QUICKBAR;
        return true;
    case UOC_BAG:
        pPos->nPlace = IP_BAG;
        return true;
    case UOC_EXTRA_BAG:
        pPos->nPlace = IP_EXTRABAG;
        return true;
    case UOC_TRADE:
        pPos->nPlace = IP_TRADE;
        return true;
    case UOC_EQUIPMENT:
        // The slot number comes in y; an x of 1 is refused whatever y says. The range test also
        // protects the table lookup below.
        if (x == 1 || y < 0 || y >= UI_EQUIP_SLOT_COUNT)
            return false;
        pPos->nPlace = IP_EQUIP;
        // Slots 0 to 9 are translated by the table; from 10 on the window's slot number is the
        // equipment place itself. The place goes into nX, and nY keeps the window's slot.
        pPos->nX = y < 10 ? g_UiSlotToEquipPlace[y] : y;
        return true;
    case UOC_GIVE_BOX:
        pPos->nPlace = IP_GIVEBOX;
        return true;
    case UOC_GEM_BOX:
    case UOC_CRAFT_BOX:
    {
        // The two boxes differ in slot count and place but share the rule that the slot number
        // comes in y and goes out in nX.
        const int nSlots = location.nContainer == UOC_GEM_BOX ? BUILD_SLOTS : COMPOUND_SLOTS;
        if (x == 1 || y < 0 || y >= nSlots)
            return false;
        pPos->nPlace = location.nContainer == UOC_GEM_BOX ? IP_BUILD : IP_COMPOUND;
        pPos->nX = y;
        return true;
    }
    case UOC_SMALL_BOX:
        pPos->nPlace = IP_SMALLBOX;
        return true;
    default:
        if (location.nContainer >= UOC_STORE1 && location.nContainer <= UOC_STORE6)
        {
            // Relies on the six store boxes and their item places being numbered in the same
            // unbroken order: the third box lies 2 after UOC_STORE1 and maps to IP_STORE1 + 2.
            pPos->nPlace = IP_STORE1 + location.nContainer - UOC_STORE1;
            return true;
        }
        return false;
    }
}

// The bag's free cell for an item of that size; false, with the message, when the bag has none.
bool FreeBagCell(const KItem& item, ItemPos* pPos)
{
    // A successful search is not enough, because it may report a cell in another place than the
    // bag; such a cell counts as no room.
    if (MyItems().SearchPosition(item.m_nWidth, item.m_nHeight, pPos, true) && pPos->nPlace == IP_BAG)
        return true;
    g_ShowSystemMessageEx(kBagFull.c_str(), 1, 1, 1);
    return false;
}

// Dragging shop goods into the bag buys one unit of them, when they fit and the money does.
int BuyDraggedGoods(const KUiItemLocation& goods)
{
    // The dragged id is a position in the current shop row, so it is turned into a goods index
    // before the goods are fetched. Goods that cannot be found end the request without a message.
    const KItem* pGoods = g_BuySell.GetGoods(g_BuySell.GetGoodsIndex(g_BuySell.GetCurrentShopRow(), goods.nId));
    if (!pGoods)
        return 1;
    ItemPos pos = {};
    if (!FreeBagCell(*pGoods, &pos))
        return 0;
    // A positive m_nPrice takes precedence over m_nCurPrice.
    const long long nPrice = pGoods->m_nPrice > 0 ? pGoods->m_nPrice : pGoods->m_nCurPrice;
    const KNpc* pNpc = g_ClientPlayerNpc();
    const long long nRate = pNpc ? pNpc->GetPriceLevel() : 0;
    // The price level is a percentage on top, rounded down: a price of 99 at level 10 adds 990 /
    // 100 = 9 and needs 108. The wide type keeps the product from overflowing int. Money equal to
    // the total is enough.
    if (MyItems().GetEquipmentMoney() < nPrice + nPrice * nRate / 100)
    {
        g_ShowSystemMessageEx(kNoMoney.c_str(), 1, 1, 1);
        return 0;
    }
    // The server is told the page, the position and a count of 1. The cell found above served as a
    // test for room and is not sent.
    g_SendBuyItem(g_ClientPlayer().m_BuyInfo.nCurrentPage, goods.nId, 1);
    return 1;
}

// Resolves the source and destination boxes to item places and asks the player for the move. One
// of the two records may be missing, both missing does nothing, and a source in the shop turns the
// drag into a purchase.
int MoveItem(intptr_t p1, intptr_t p2)
{
    const KUiItemLocation* pFrom = Record<KUiItemLocation>(p1);
    const KUiItemLocation* pTo = Record<KUiItemLocation>(p2);
    if (!pFrom && !pTo)
        return 1;
    ItemPos from = {}, to = {};
    bool bFrom = false, bTo = false;
    if (pFrom)
    {
        // Taken before places are resolved, since the shop has no item place. The destination is
        // not looked at: goods are bought into the bag wherever they were dropped.
        if (pFrom->nContainer == UOC_SHOP)
        {
            if (pFrom->nGenre == UOG_GOODS)
                return BuyDraggedGoods(*pFrom);
            return 1;
        }
        bFrom = PlaceOfLocation(*pFrom, &from);
    }
    // A shop as destination leaves bTo false, so the last test drops the move.
    if (pTo && pTo->nContainer != UOC_SHOP)
    {
        bTo = PlaceOfLocation(*pTo, &to);
        // While the server restricts the moves, an item put back where it came from goes to
        // the very cell it was taken from.
        const KItem* pItem = ItemAt(pTo->nId);
        // The saved position is read here as place at 2, column at 3 and row at 4. The correction
        // applies when the requested place equals the saved one; a move to another place keeps its
        // own cell.
        if (bTo && pItem && g_ClientPlayer().m_nItemRestrict && to.nPlace == pItem->m_SavedPos[2])
        {
            to.nX = pItem->m_SavedPos[3];
            to.nY = pItem->m_SavedPos[4];
        }
    }
    // With one record given, both ends become the same cell. The validity flag is copied with the
    // position, so an unresolved box stays unresolved.
    if (!pFrom)
    {
        from = to;
        bFrom = bTo;
    }
    if (!pTo)
    {
        to = from;
        bTo = bFrom;
    }
    // Both ends must have resolved; otherwise nothing is sent, though the answer is still 1.
    if (bFrom && bTo)
        g_ClientPlayer().ApplyMoveItem(&from, &to);
    return 1;
}

// The right click's automatic move of an item: into a room or the item box of the window in
// front (kind 5..17 a room, 18 the item box), or back into the bag (-1). The player sends the
// server the three moves of the item's own cell, the destination and the item's cell again.
int MoveToBox(intptr_t p1, int nKind)
{
    const KUiItemLocation* pItem = Record<KUiItemLocation>(p1);
    // Id 0 is an empty cell, and genres other than the two item ones do not name an item.
    if (pItem && (pItem->nGenre == UOG_ITEM || pItem->nGenre == UOG_QUICK_ITEM) && pItem->nId)
        g_ClientPlayer().MoveItemToBox(pItem->nId, nKind);
    return 1;
}

// Items are used from the quick-use boxes, the bag and the extra bag only.
int UseItem(intptr_t p1, intptr_t p2)
{
    const KUiItemLocation* pItem = Record<KUiItemLocation>(p1);
    if (!pItem || (pItem->nGenre != UOG_ITEM && pItem->nGenre != UOG_QUICK_ITEM) || !pItem->nId)
        return 1;
    // p2 names the container the click came from; one outside the three gives -1 and stops the use
    // below.
    const int nPlace = p2 == UOC_QUICKBAR ? IP_QUICKBAR : p2 == UOC_BAG ? IP_BAG : p2 == UOC_EXTRA_BAG ? IP_EXTRABAG : -1;
    // The genre is read after the player reports the use as done, so a failed use of a town portal
    // does not mark automatic play.
    if (nPlace >= 0 && g_ClientPlayer().UseItem(pItem->nId, nPlace, pItem->nX, pItem->nY) &&
        Item[pItem->nId].m_nGenre == item_townportal)
        g_ClientPlayer().m_cAutoPlay.MarkItemUsed();
    return 1;
}

// A reference of the user interface that names an NPC by its slot counts only while the slot
// still holds that NPC, a player.
const KNpc* PlayerOfRef(intptr_t p)
{
    const KUiNpcRef* pRef = Record<KUiNpcRef>(p);
    // The range test must come before the array access. Slot 0 is refused with the negative ones.
    if (!pRef || pRef->nNpcIndex <= 0 || pRef->nNpcIndex >= MAX_NPC)
        return nullptr;
    const KNpc& npc = Npc[pRef->nNpcIndex];
    // Slots can be reused, so the index alone proves nothing: a reference to slot 12 fails once
    // slot 12 holds an NPC with another server id.
    if (npc.m_nIndex != pRef->nNpcIndex || npc.m_dwServerId != pRef->uNpcId || npc.m_nKind != kind_player)
        return nullptr;
    return &npc;
}

// Selects the referenced player. A player who keeps a stall cannot select others this way, and a
// stale reference is ignored.
int TargetPlayer(intptr_t p1)
{
    KNpc* pOwn = g_ClientPlayerNpc();
    const KNpc* pTarget = PlayerOfRef(p1);
    if (pOwn && pTarget && !pOwn->m_bStall)
        pOwn->SetSelectedNpc(pTarget->m_nIndex, true);
    return 1;
}

// The nearby NPC of a name, when it is a player and the own player keeps no stall.
int TargetPlayerByName(intptr_t p1)
{
    KNpc* pOwn = g_ClientPlayerNpc();
    const int nFound = g_ClientPlayer().m_cAutoPlay.FindNearbyNpcByName(Text(p1));
    // The search result is an index into Npc, so it passes the same range test before the kind is
    // read.
    if (pOwn && nFound > 0 && nFound < MAX_NPC && Npc[nFound].m_nKind == kind_player && !pOwn->m_bStall)
        pOwn->SetSelectedNpc(nFound, true);
    return 1;
}

// Asks to see the stall of the referenced player by server id. Refused with 0 during a trade; a
// stale reference does nothing and answers 1.
int ViewStall(intptr_t p1)
{
    if (g_ClientPlayer().CheckTrading(false))
        return 0;
    if (const KNpc* pOwner = PlayerOfRef(p1))
        g_OtherPlayerStall.ApplyView(1, static_cast<int>(pOwner->m_dwServerId), 0);
    return 1;
}

// Tells whether the player's own trade is open. Without an NPC the answer is false.
bool ReadyToTrade()
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    return pNpc && pNpc->GetSpecialState() == kReadyToTradeState;
}

// Works as a switch: a nonzero p2 opens the trade, but the same request once the trade is open
// closes it, as does a p2 of 0. Values above INT_MAX are capped, so the narrowing cannot change
// their sign.
int OpenOrCloseTrade(intptr_t p1, intptr_t p2)
{
    if (p2 && !ReadyToTrade())
        g_ClientPlayer().ApplyTradeOpen(Text(p1), p2 > INT_MAX ? INT_MAX : static_cast<int>(p2));
    else
        g_ClientPlayer().ApplyTradeClose();
    return 1;
}

// The two confirmations of a trade: the first once both sides have locked, the second after it.
int ConfirmTrade(intptr_t p1, bool bFinal)
{
    KPlayer& me = g_ClientPlayer();
    const KPlayerTrade& trade = me.m_cTrade;
    // The own decision separates the stages. While it is 0 the first confirmation passes and sends
    // decision 1; once it is nonzero the final one passes and sends 2. A confirmation at the wrong
    // stage is dropped without a message.
    if (me.CheckTrading(false) && trade.m_nOwnLock == 1 && trade.m_nPartnerLock == 1 &&
        (trade.m_nOwnDecision != 0) == bFinal)
        me.TradeDecision(bFinal ? 2 : 1, static_cast<int>(p1));
    return 1;
}

// Without the range test, a p1 of 3000000000 on a 64-bit build would narrow to -1294967296; here
// it becomes -1.
int TradeMoney(intptr_t p1, intptr_t p2)
{
    // An amount outside the int range is refused as a negative one is.
    const int nAmount = p1 < 0 || p1 > INT_MAX ? -1 : static_cast<int>(p1);
    g_ClientPlayer().TradeSetMoney(nAmount, static_cast<int>(p2));
    return 1;
}

// An open trade is closed before the stall name goes out, so the close request precedes the name.
int NameStall(intptr_t p1)
{
    if (ReadyToTrade())
        g_ClientPlayer().ApplyTradeClose();
    g_SendStallName(Text(p1));
    return 1;
}

// The item must fit into the bag and its listed price into the money carried; the item list then
// stays locked until the server answers.
int BuyFromStall(intptr_t p1)
{
    KItemList& items = MyItems();
    // After a purchase the list is locked, so a second click before the answer sends nothing and
    // returns 0.
    if (items.IsLockOperation())
        return 0;
    const KUiObject* pObject = Record<KUiObject>(p1);
    if (!pObject || pObject->nGenre != UOG_STALL_ITEM)
        return 1;
    const KItem* pItem = ItemAt(pObject->nId);
    if (!pItem)
        return 1;
    ItemPos pos = {};
    if (!FreeBagCell(*pItem, &pos))
        return 0;
    // The listed price is compared as it stands, without the price level that shop purchases add.
    // Money equal to the price is enough.
    if (pItem->m_nListedPrice > items.GetEquipmentMoney())
    {
        g_ShowSystemMessageEx(kNoMoney.c_str(), 1, 1, 1);
        return 0;
    }
    // The local item index is translated to the id the server knows, and the bag cell found above
    // is sent along for the item to land in.
    g_SendStallBuy(g_OtherPlayerStall.GetServerItemId(pObject->nId), g_OtherPlayerStall.GetOwner(), pos.nX, pos.nY);
    items.LockOperation();
    return 1;
}

// The black market: p1 0 buys entry p2 as the server listed it; otherwise p1 is a price for p2.
int MarketEntry(intptr_t p1, intptr_t p2)
{
    const int n2 = static_cast<int>(p2);
    // The two forms differ in the second value: a price of 500 for 3 sends 3, -1, 500, while
    // buying listed entry 3 sends its server value, 3 and its price. The index is tested before
    // the list is read, and an entry with server value 0 counts as empty.
    if (p1)
        Command(kMarketCommand, n2, -1, static_cast<int>(p1));
    else if (p2 >= 0 && p2 < UI_MARKET_ENTRY_COUNT && g_MarketGoods[p2].nServerValue)
        Command(kMarketCommand, g_MarketGoods[p2].nServerValue, n2, g_MarketGoods[p2].nPrice);
    return 1;
}

// The repair price at the NPC's price level.
int RepairCost(const KItem& item)
{
    // Without a player NPC the level is 0.
    const KNpc* pNpc = g_ClientPlayerNpc();
    return item.GetRepairPriceAt(pNpc ? pNpc->GetPriceLevel() : 0);
}

int RepairItem(intptr_t p1)
{
    const KUiObject* pObject = Record<KUiObject>(p1);
    if (!pObject || pObject->nGenre != UOG_ITEM)
        return 1;
    KItem* pItem = ItemAt(pObject->nId);
    // Equipment with a durability of -1 takes no part in repair, and neither does a piece at or
    // above its maximum; both answer 0 without a message.
    if (!pItem || pItem->m_nGenre != item_equip || pItem->m_nCurDurability == -1 ||
        pItem->m_nCurDurability >= pItem->GetMaxDurability())
        return 0;
    const int nCost = RepairCost(*pItem);
    // Money equal to the cost is enough. The server gets the item's id and not the price.
    if (MyItems().GetEquipmentMoney() >= nCost)
    {
        g_SendRepairItem(static_cast<int>(pItem->m_dwServerId));
        return 1;
    }
    g_ShowSystemMessageEx(kNoMoney.c_str(), 0, 0, 0);
    return 0;
}

// Goes through the ordinary equipment places one by one. A piece that cannot be paid for is
// reported and the loop goes on, so a cheaper piece later can still be repaired.
int RepairAll()
{
    for (int nPlace = 0; nPlace < ORDINARY_EQUIP_PLACES; ++nPlace)
    {
        KItem* pItem = ItemAt(MyItems().GetEquipment(nPlace));
        if (!pItem)
            continue;
        const int nCost = RepairCost(*pItem);
        // A cost of 0 or less means there is nothing to ask for, which also keeps such pieces out
        // of the money message.
        if (nCost <= 0)
            continue;
        if (MyItems().GetEquipmentMoney() >= nCost)
            g_SendRepairItem(static_cast<int>(pItem->m_dwServerId));
        else
        {
            char szText[256];
            // A long item name is cut to fit the 256 bytes, terminating zero included.
            std::snprintf(szText, sizeof(szText), kRepairMoney.c_str(), pItem->m_szName, nCost);
            AutoPlayMessage(szText);
        }
    }
    return 1;
}

// Sends a purchase of p2 units from the current shop page. Quantities below 1 and records that are
// not goods are dropped with an answer of 1.
int BuyGoods(intptr_t p1, intptr_t p2)
{
    const KUiObject* pObject = Record<KUiObject>(p1);
    if (pObject && pObject->nGenre == UOG_GOODS && p2 >= 1)
        g_SendBuyItem(g_ClientPlayer().m_BuyInfo.nCurrentPage, pObject->nId, static_cast<int>(p2));
    return 1;
}

// Answers 0 when the index names no item slot, but 1 when the record is missing or of another
// genre.
int SellItem(intptr_t p1, intptr_t p2)
{
    const KUiObject* pObject = Record<KUiObject>(p1);
    if (!pObject || pObject->nGenre != UOG_ITEM)
        return 1;
    const KItem* pItem = ItemAt(pObject->nId);
    if (!pItem)
        return 0;
    g_SendSellItem(static_cast<int>(pItem->m_dwServerId), static_cast<int>(p2));
    return 1;
}

// Binding asks for an item of genre 0 with a server id; the lock state tells which way it may go.
int BindItem(intptr_t p1, bool bBind)
{
    const KUiObject* pObject = Record<KUiObject>(p1);
    const KItem* pItem = pObject ? ItemAt(pObject->nId) : nullptr;
    if (!pItem || pItem->m_nGenre != item_equip || !pItem->m_dwServerId)
        return 0;
    // The signed state is read as 16 unsigned bits, so -1 shows up as 65535.
    const int nLock = static_cast<std::uint16_t>(pItem->m_sLockState);
    // Binding is refused at 65535 and unbinding at 0 or 1. An item at state 0 can thus be bound
    // but not unbound, and one at 65535 the reverse.
    if (bBind ? nLock == 65535 : (nLock == 0 || nLock == 1))
        return 0;
    return LinkResult(g_SendItemBind(bBind, pItem->m_dwServerId));
}

// A price of 0 is sent like the others; an index that names no item slot sends nothing.
int StallPrice(intptr_t p1, intptr_t p2)
{
    const KUiObject* pObject = Record<KUiObject>(p1);
    const KItem* pItem = pObject ? ItemAt(pObject->nId) : nullptr;
    if (pItem)
        g_SendStallPrice(pItem->m_dwServerId, static_cast<int>(p2));
    return 1;
}

// Sends the width and height of the items lying in place p1. A p1 of 0 is taken as no request.
int SendItemSizes(intptr_t p1)
{
    if (!p1)
        return 1;
    KItemList& items = MyItems();
    // GetNextItem takes no argument, so the list itself keeps the position of this walk; starting
    // another walk inside the loop would disturb it. An entry with index 0 ends the walk.
    for (PlayerItem* pEntry = items.GetFirstItem(); pEntry && pEntry->nIdx; pEntry = items.GetNextItem())
    {
        const KItem* pItem = ItemAt(pEntry->nIdx);
        if (pItem && pEntry->nPlace == p1)
            g_SendItemSize(static_cast<int>(pItem->m_dwServerId), pItem->m_nWidth, pItem->m_nHeight);
    }
    return 1;
}

int PlayUiSound(intptr_t p1)
{
    const char* pszFile = Text(p1);
    if (!pszFile)
        return 1;
    // The result replaces the hint even when it is null, so the next call starts without one.
    s_State.pSoundHint = g_SoundCache.GetNode(pszFile, s_State.pSoundHint);
    KWavSound* pSound = s_State.pSoundHint ? static_cast<KWavSound*>(s_State.pSoundHint->m_lpData) : nullptr;
    // A sound still playing is left to finish instead of being restarted. The volume setting
    // becomes an attenuation: 100 gives 0, 80 gives -2000 and 0 gives -10000.
    if (pSound && !pSound->IsPlaying())
        pSound->Play(0, (g_Option.GetSoundVolume() - 100) * 100, 0);
    return 1;
}

// Passes one option to the part that keeps it: renderer, scene, option store or display flags.
// Unknown options are ignored and still answer 1.
int SetOption(intptr_t p1, intptr_t p2)
{
    const int nValue = static_cast<int>(p2);
    switch (p1)
    {
    case COPT_RENDER_OPTION_1:
        // The renderer may not exist, so its calls are guarded here and below.
        if (g_pRepresent)
            g_pRepresent->SetRenderOption(1, nValue != 0);
        break;
    case COPT_SCENE_DRAW:
        // The scene and the renderer both hold this switch and are set together.
        g_ScenePlace.SetDrawOption(nValue != 0);
        if (g_pRepresent)
            g_pRepresent->SetRenderOption(0, nValue != 0);
        break;
    case COPT_MUSIC_VOLUME:
        g_Option.SetMusicVolume(nValue);
        break;
    case COPT_SOUND_VOLUME:
        g_Option.SetSoundVolume(nValue);
        break;
    case COPT_BRIGHTNESS:
        g_Option.SetBrightness(nValue);
        break;
    case COPT_WEATHER:
        g_ScenePlace.EnableWeather(nValue != 0);
        break;
    case COPT_SELECTION_NOTICE:
        g_SetDisplayOption(COPT_SELECTION_NOTICE, nValue);
        // The option is stored first; switching it off then sends a selection notification with
        // zero values.
        if (nValue == 0)
            g_NotifyCoreDataChanged(CORENOTIFY_SELECTED_NPC, 0, 0);
        break;
    default:
        // Two inclusive ranges of display options. They depend on the numbering of the constants,
        // so an option inserted inside a range is passed on here without a case of its own.
        if ((p1 >= COPT_DISPLAY_6 && p1 <= COPT_BATCHED_NUMBERS) ||
            (p1 >= COPT_REGION_BORDERS && p1 <= COPT_DEBUG_MARKS_2))
            g_SetDisplayOption(static_cast<int>(p1), nValue);
        break;
    }
    return 1;
}

// The client never asks to travel from or to the maps that automatic play keeps out of, whatever
// the record another client shared says.
int Travel(intptr_t p1)
{
    const KUiPlayerBaseInfo* pTarget = Record<KUiPlayerBaseInfo>(p1);
    if (!pTarget)
        return 1;
    const KAutoPlay& autoPlay = g_ClientPlayer().m_cAutoPlay;
    const int nMap = pTarget->nMapId;
    // Map 0 asks about the map the player is on. Both ends of the journey must be allowed.
    if (!autoPlay.IsMapAllowed(0) || !autoPlay.IsMapAllowed(nMap))
        return 0;
    // The token is looked for when the target is a secret realm map; other maps skip the count.
    if (g_IsSecretRealmMap(nMap) && !autoPlay.CountItem(kItemGenreTravelToken, kTravelTokenDetail, -1, 0))
    {
        AutoPlayMessage(kNoTravelToken.c_str());
        return 0;
    }
    Command(30, nMap, pTarget->nX, pTarget->nY);
    return 1;
}

// A target on the current map is walked to through the place map and sends no travel command;
// another map goes out as command 30. The map id and both coordinates must be positive.
int TravelToPosition(intptr_t p1)
{
    const KUiPlayerBaseInfo* pTarget = Record<KUiPlayerBaseInfo>(p1);
    if (!pTarget || !g_ClientPlayerNpc() || pTarget->nMapId <= 0 || pTarget->nX <= 0 || pTarget->nY <= 0)
        return 0;
    if (pTarget->nMapId == g_ClientSubWorld().m_SubWorldID)
        g_ScenePlace.m_PlaceMap.MoveToPos(pTarget->nX, pTarget->nY);
    else
        Command(30, pTarget->nMapId, pTarget->nX, pTarget->nY);
    return 1;
}

int CraftMaterial(intptr_t p1, intptr_t p2)
{
    // Both parameters must be 99 to clear. An index of 2 with value 99 is an ordinary store, while
    // index 99 with another value falls outside 0 to 3 and is ignored.
    if (p1 == kClearCraftMaterials && p2 == kClearCraftMaterials)
        std::memset(s_State.nCraftMaterial, 0, sizeof(s_State.nCraftMaterial));
    else if (p1 >= 0 && p1 < kCraftMaterialCount)
        s_State.nCraftMaterial[p1] = static_cast<int>(p2);
    return 1;
}

int UiValue(int nOp, intptr_t p1)
{
    // Needs the six operation numbers to be consecutive in the order set, get, set, get.
    // COP_SET_UI_VALUE_2 is at offset 2, so slot 1 with remainder 0 stores; COP_GET_UI_VALUE_2 is
    // at offset 3, so slot 1 with remainder 1 reads.
    const int nSlot = (nOp - COP_SET_UI_VALUE_1) / 2;
    if ((nOp - COP_SET_UI_VALUE_1) % 2 == 0)
    {
        s_State.nUiValue[nSlot] = static_cast<int>(p1);
        return 1;
    }
    // The value itself is the operation's answer, so a 0 here is not a refusal.
    return s_State.nUiValue[nSlot];
}
}   // namespace

// Dispatches on the operation number, which fixes what the parameters mean: a value, a record's
// address or a string's address. In many cases 1 says the request was taken, even if nothing had
// to be sent, and 0 that it was refused; the value getters and the automatic-play answer return
// their own results.
int KCoreShell::OperationRequest(int nOp, intptr_t p1, intptr_t p2, intptr_t p3)
{
    // These copies are for plain values. Addresses must be taken from p1 and p2 themselves,
    // because an int would cut off half of a 64-bit pointer.
    const int n1 = static_cast<int>(p1), n2 = static_cast<int>(p2), n3 = static_cast<int>(p3);
    switch (nOp)
    {
    case COP_CLOSE_WORLD:
    case COP_CLOSE_WORLD_FOR_CHANGE:
        g_SubWorldSet.Close();
        g_ScenePlace.ClosePlace();
        return 1;
    case COP_CLOSE_SUBWORLDS:
        // Leaves the scene place open, unlike the two operations above.
        g_SubWorldSet.Close();
        return 1;
    case COP_RELOAD_MAP:
        g_ClientSubWorld().ReloadMap();
        return 1;
    case COP_MOVE_ITEM:
        return MoveItem(p1, p2);
    case COP_ITEM_SLOT:
        return MoveToBox(p1, static_cast<int>(p2) + kItemSlotBase);
    case COP_ITEM_SLOT_CLEAR:
        return MoveToBox(p1, -1);
    case COP_EXCHANGE_MONEY:
        return ExchangeMoney(p1, p2);
    case COP_PLAYER_ACTION:
        return PlayerAction(p1);
    case COP_NOTICE_ANSWER:
        g_SendNoticeAnswer();
        return 1;
    case COP_DIALOG_ANSWER:
        return DialogAnswer(n2, SELECT_KIND_BOX, SELECT_FROM_BOX);
    case COP_DIALOG_CHOICE:
        // Only the dialog on screen takes a choice, and only once; the record's kind word is 1.
        if (!g_ClientPlayer().m_bDialogWaiting)
            return 0;
        // Cleared before the answer is handed on, so a second choice arriving during that call is
        // already refused.
        g_ClientPlayer().m_bDialogWaiting = 0;
        return DialogAnswer(n2, 1, SELECT_FROM_DIALOG);
    case COP_USE_ITEM:
        return UseItem(p1, p2);
    case COP_SET_HAND_SKILLS:
        return SetHandSkills(p1, p2);
    case COP_ADD_SKILL_POINTS:
        g_ClientPlayer().ApplyAddSkillLevel(n1, n2);
        return 1;
    case COP_ADD_ATTRIBUTE_POINTS:
        // Zero points are not worth a message and are dropped here.
        if (p2)
            g_ClientPlayer().ApplyAddBaseAttribute(n1, n2);
        return 1;
    case COP_TRADE_MONEY:
        return TradeMoney(p1, p2);
    case COP_TRADE_OPEN:
        return OpenOrCloseTrade(p1, p2);
    case COP_TRADE_LOCK:
        if (g_ClientPlayer().CheckTrading(false))
            g_ClientPlayer().TradeLock();
        return 1;
    case COP_TRADE_CONFIRM:
        return ConfirmTrade(p1, false);
    case COP_TRADE_CONFIRM_FINAL:
        return ConfirmTrade(p1, true);
    case COP_TRADE_CANCEL:
        if (g_ClientPlayer().CheckTrading(false))
            g_ClientPlayer().TradeDecision(0, -1);
        return 1;
    case COP_DUEL_ANSWER:
        // The front end passes the acceptance; the reply takes a refusal flag.
        if (const KUiNpcRef* pNpc = Record<KUiNpcRef>(p1))
            g_ClientPlayer().m_cPK.ReplyExercise(pNpc->uNpcId, p2 ? 0 : 1);
        return 1;
    case COP_SET_PK_MODE:
        g_ClientPlayer().m_cPK.ApplySetPKMode(n2);
        return 1;
    case COP_DECLARE_ENMITY:
        if (const KUiNpcRef* pNpc = Record<KUiNpcRef>(p1))
            g_ClientPlayer().m_cPK.ApplyEnmity(pNpc->uNpcId);
        return 1;
    case COP_DUEL_REQUEST:
        if (const KUiNpcRef* pNpc = Record<KUiNpcRef>(p1))
            g_ClientPlayer().m_cPK.ApplyExercise(pNpc->uNpcId);
        return 1;
    case COP_VIEW_EQUIPMENT:
        if (const KUiNpcRef* pNpc = Record<KUiNpcRef>(p1))
        {
            // One byte longer than the record's name and zeroed, so the copy is terminated even
            // when the name fills its whole array.
            char szName[sizeof(pNpc->szName) + 1] = {};
            std::memcpy(szName, pNpc->szName, sizeof(pNpc->szName));
            g_OtherPlayerEquip.ApplyView(static_cast<int>(pNpc->uNpcId), szName);
        }
        return 1;
    case COP_CLEAR_EQUIPMENT_VIEW:
        g_OtherPlayerEquip.Clear();
        return 1;
    case COP_TARGET_PLAYER:
        return TargetPlayer(p1);
    case COP_VIEW_STALL:
        return ViewStall(p1);
    case COP_PICK_UP_AT_FEET:
        g_ClientPlayer().PickUpObjectAtFeet();
        return 1;
    case COP_STALL_NAME:
        return NameStall(p1);
    case COP_CLEAR_STALL_VIEW:
        g_OtherPlayerStall.Clear();
        g_SendStallLeave();
        return 1;
    case COP_BUY_FROM_STALL:
        return BuyFromStall(p1);
    case COP_MARKET_ENTRY:
        return MarketEntry(p1, p2);
    case COP_PICKER_VALUE:
        if (const KUiObject* pObject = Record<KUiObject>(p1))
            g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_VALUE, p2, pObject->nId);
        return 1;
    case COP_TRADE_REQUEST_ANSWER:
    case COP_CONTEST_REQUEST_ANSWER:
        if (const KUiNpcRef* pNpc = Record<KUiNpcRef>(p1))
            g_SendReplyPlayerRequest(pNpc->nNpcIndex, p2 != 0, nOp == COP_TRADE_REQUEST_ANSWER ? 0 : 1);
        return 1;
    case COP_BUY_GOODS:
        return BuyGoods(p1, p2);
    case COP_SELL_ITEM:
        return SellItem(p1, p2);
    case COP_REPAIR_ITEM:
        return RepairItem(p1);
    case COP_REPAIR_ALL:
        return RepairAll();
    case COP_FRIEND_REQUEST:
        if (!Text(p1))
            return 0;
        g_SendFriendRequest(Text(p1));
        g_ShowNamedMessage(kFriendAsked.c_str(), Text(p1));
        return 1;
    case COP_FRIEND_ANSWER:
        if (Text(p1))
            g_SendFriendAnswer(Text(p1), p2 != 0);
        return 1;
    case COP_SET_OPTION:
        return SetOption(p1, p2);
    case COP_PLAY_UI_SOUND:
        return PlayUiSound(p1);
    case COP_SHOW_NPC_NAMES:
        NpcSet.SetShowNameFlag(p2 != 0);
        return 1;
    case COP_SHOW_LIFE_BARS:
        NpcSet.SetShowLifeFlag(p2 != 0);
        return 1;
    case COP_SHOW_OBJECT_NAMES:
        NpcSet.SetShowObjNameFlag(p2 != 0);
        return 1;
    case COP_RANKING_REQUEST:
        g_SendRankingRequest(n1);
        return 1;
    case COP_SEND_TEXT_129:
    case COP_SEND_TEXT_129_B:
        // Both operations send the same request and answer 0 without a link, whereas the next text
        // operation answers 1 regardless.
        return LinkResult(g_SendTextRequest(c2s_textrequest, Text(p1)));
    case COP_SEND_TEXT_130:
        g_SendTextRequest(c2s_textrequest2, Text(p1));
        return 1;
    case COP_TRACKER_0:
        return LinkResult(g_SendTrackerCode(0, 0));
    case COP_TRACKER_1:
        return LinkResult(g_SendTrackerCode(1, n1));
    case COP_TRACKER_4:
        return LinkResult(g_SendTrackerCode(4, 0));
    case COP_TRACKER_6:
        return LinkResult(g_SendTrackerCode(6, 0));
    case COP_TRACKER_29:
        return LinkResult(g_SendTrackerCode(29, n1));
    case COP_BIND_ITEM:
        return BindItem(p1, true);
    case COP_UNBIND_ITEM:
        return BindItem(p1, false);
    case COP_OFFLINE_TRAINING:
        g_SendOfflineTraining();
        return 1;
    case COP_STALL_PRICE:
        return StallPrice(p1, p2);
    case COP_SEND_134:
        g_SendPairRequest(c2s_pairrequest, n1, n2);
        return 1;
    case COP_SEND_135:
        // A zero first value sends nothing, which the operation above does not test for.
        if (p1)
            g_SendPairRequest(c2s_pairrequest2, n1, n2);
        return 1;
    case COP_TASK_OPTION:
        g_SendDaTauTaskSelect(n1);
        return 1;
    case COP_RUN_SERVER_SCRIPT:
        // The server checks the script name it runs; the client only passes the user's text.
        if (p1)
            g_SendExecuteScript(n1, Text(p2));
        return 1;
    case COP_SEND_ITEM_SIZES:
        return SendItemSizes(p1);
    case COP_LOADING_FINISHED:
        g_SendLoadingFinished(n1);
        return 1;
    case COP_COMMAND_8:
        return LinkResult(Command(8, 0, 0, 0));
    case COP_COMMAND_9:
        return LinkResult(Command(9, 0, 0, 0));
    case COP_MARKET_QUERY:
        if (const KMarketGoods* pQuery = Record<KMarketGoods>(p1))
            g_SendMarketQuery(*pQuery);
        return 1;
    case COP_COMMAND_16:
        Command(16, 0, 0, 0);
        return 1;
    case COP_COMMAND_17:
        Command(17, n2, 0, 0);
        return 1;
    case COP_COMMAND_19:
        Command(19, n2, 0, 0);
        return 1;
    case COP_COMMAND_20:
        Command(20, 0, 0, 0);
        return 1;
    case COP_COMMAND_21:
        Command(21, 0, 0, 0);
        return 1;
    case COP_COMMAND_22:
        Command(22, n1, n2, 0);
        return 1;
    case COP_FEATURE_COMMAND:
        // The one operation that uses the third parameter.
        Command(23, n1, n2, n3);
        return 1;
    case COP_COMMAND_24:
        Command(24, n1, n2, 0);
        return 1;
    case COP_COMMAND_25:
        Command(25, n1, n2, 0);
        return 1;
    case COP_COMMAND_32:
        Command(32, n1, n2, 0);
        return 1;
    case COP_COMMAND_31:
        if (p1)
            Command(31, n1, 0, 0);
        return 1;
    case COP_NOT_HERE_MESSAGE:
        g_ShowSystemMessageEx(kNotHere.c_str(), 1, 1, 1);
        return 1;
    case COP_TRAVEL:
        return Travel(p1);
    case COP_TRAVEL_TO_POSITION:
        return TravelToPosition(p1);
    case COP_AUTOPLAY_MESSAGE:
        // The caller supplies what AutoPlayMessage would work out: the text's length in p1 and its
        // address in p2.
        g_NotifyCoreDataChanged(CORENOTIFY_AUTOPLAY_MESSAGE, p1, p2);
        return 1;
    case COP_AUTOPLAY_ANSWER:
        return g_ClientPlayer().m_cAutoPlay.StoreAnswer(n1, n2);
    case COP_AUTOPLAY_USE_KIND_6:
        g_ClientPlayer().m_cAutoPlay.UseItemOfKind(KAutoPlay::USE_KIND_CHEST, 0);
        return 1;
    case COP_AUTOPLAY_USE_KIND_2:
        g_ClientPlayer().m_cAutoPlay.UseItemOfKind(KAutoPlay::USE_KIND_TOWN_PORTAL, 0);
        return 1;
    case COP_AUTOPLAY_USE_STATE_ITEMS:
        g_ClientPlayer().m_cAutoPlay.UseStateItems();
        return 1;
    case COP_AUTOPLAY_USE_DETAIL_71:
        g_ClientPlayer().m_cAutoPlay.UseItemOfDetail(kDetail71);
        return 1;
    case COP_AUTOPLAY_COMMAND:
        g_ClientPlayer().m_cAutoPlay.SendGeneralCommand(26, 1, 1, 1);
        return 1;
    case COP_TARGET_PLAYER_BY_NAME:
        return TargetPlayerByName(p1);
    case COP_CRAFT_RECIPE_KIND:
        if (p1)
            s_State.nCraftKind = n1;
        return 1;
    case COP_CRAFT_MATERIAL:
        return CraftMaterial(p1, p2);
    case COP_SET_UI_VALUE_1:
    case COP_GET_UI_VALUE_1:
    case COP_SET_UI_VALUE_2:
    case COP_GET_UI_VALUE_2:
    case COP_SET_UI_VALUE_3:
    case COP_GET_UI_VALUE_3:
        return UiValue(nOp, p1);
    default:
        // An unknown operation gives the same answer as a refused one.
        return 0;
    }
}
