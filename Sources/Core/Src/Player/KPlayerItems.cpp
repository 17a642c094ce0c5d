// The player's item actions, money and world-object actions: each turns a request of the user
// interface or of automatic play into game messages; the server's item messages carry the result.
#include <cstdio>

#include "Start/CoreGlobals.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Object/KObj.h"
#include "Object/KObjSet.h"
#include "KPlayer.h"
#include "World/KRegion.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "Protocol/ClientMessages.h"
#include "Tcvn3Text.h"

namespace
{
constexpr KTcvn3Text kEquipLocked(u8"Tính năng\n[ khóa tháo trang bị ]\nđang được bật");
constexpr KTcvn3Text kCannotDrop(u8"Vật phẩm này <color=Yellow>không thể vứt bỏ<color>");
constexpr KTcvn3Text kBagFull(u8"Khoảng trống trong túi không đủ");
constexpr KTcvn3Text kMoneyGain(u8"nhận được <color=yellow>%d <color>lượng bạc");
constexpr KTcvn3Text kUpperRing(u8"Mang nhẫn trên...");
constexpr KTcvn3Text kLowerRing(u8"Mang nhẫn dưới...");

// The equipment place and its message for each kind ChangeItemInPlayer gives; kind 3 (rings) is
// chosen apart, kind 15 has no place.
struct KEquipKind
{
    int nPlace;
    const char* pszText;
};
constexpr KTcvn3Text kWearMelee(u8"Mang vũ khí cận chiến ...");
constexpr KTcvn3Text kWearRange(u8"Mang vũ khí tầm xa ...");
constexpr KTcvn3Text kWearArmor(u8"Mang y phục ...");
constexpr KTcvn3Text kWearAmulet(u8"Mang dây chuyền ...");
constexpr KTcvn3Text kWearBoots(u8"Mang giày ...");
constexpr KTcvn3Text kWearBelt(u8"Mang đai lưng ...");
constexpr KTcvn3Text kWearHelm(u8"Mang mũ ...");
constexpr KTcvn3Text kWearCuff(u8"Mang bao tay ...");
constexpr KTcvn3Text kWearPendant(u8"Mang ngọc bội ...");
constexpr KTcvn3Text kWearHorse(u8"Mang ngựa ...");
constexpr KTcvn3Text kWearMask(u8"Mang mặt nạ ...");
constexpr KTcvn3Text kWearMantle(u8"Mang phi phong ...");
constexpr KTcvn3Text kWearSignet(u8"Mang ấn chiến ...");
constexpr KTcvn3Text kWearOrnament(u8"Mang trang sức ...");
constexpr KTcvn3Text kWearOutfit(u8"Mang ngoại trang ...");
constexpr KTcvn3Text kWearCompWeapon(u8"[Đồng Hành] Mang vũ khí ...");
constexpr KTcvn3Text kWearCompArmor(u8"[Đồng Hành] mang áo ...");
constexpr KTcvn3Text kWearCompHelm(u8"[Đồng Hành] mang nón ...");
constexpr KTcvn3Text kWearCompCuff(u8"[Đồng Hành] mang tay ...");
constexpr KTcvn3Text kWearCompBoots(u8"[Đồng Hành] mang giầy ...");
constexpr KTcvn3Text kWearCompBelt(u8"[Đồng Hành] mang đai ...");
constexpr KTcvn3Text kWearCompAmulet(u8"[Đồng Hành] mang liên ...");
constexpr KTcvn3Text kWearCompRing(u8"[Đồng Hành] mang nhẫn ...");
constexpr KTcvn3Text kWearCompPendant(u8"[Đồng Hành] mang bội ...");
constexpr KTcvn3Text kWearCompCharm(u8"[Đồng Hành] mang phù ...");

// The row number is the kind, so a row may not be moved or left out: the two rows without a place
// hold the later ones in position. From 17 on, the place has the same number as the kind.
const KEquipKind kEquipKinds[] = {
    {EP_WEAPON, kWearMelee.c_str()},        {EP_WEAPON, kWearRange.c_str()},
    {EP_ARMOR, kWearArmor.c_str()},         {-1, nullptr},
    {EP_AMULET, kWearAmulet.c_str()},       {EP_BOOT, kWearBoots.c_str()},
    {EP_BELT, kWearBelt.c_str()},           {EP_HELM, kWearHelm.c_str()},
    {EP_CUFF, kWearCuff.c_str()},           {EP_PENDANT, kWearPendant.c_str()},
    {EP_HORSE, kWearHorse.c_str()},         {EP_MASK, kWearMask.c_str()},
    {EP_MANTLE, kWearMantle.c_str()},       {EP_SIGNET, kWearSignet.c_str()},
    {EP_SHIPIN, kWearOrnament.c_str()},     {-1, nullptr},
    {EP_CLOAK, kWearOutfit.c_str()},        {17, kWearCompWeapon.c_str()},
    {18, kWearCompArmor.c_str()},           {19, kWearCompHelm.c_str()},
    {20, kWearCompCuff.c_str()},            {21, kWearCompBoots.c_str()},
    {22, kWearCompBelt.c_str()},            {23, kWearCompAmulet.c_str()},
    {24, kWearCompRing.c_str()},            {25, kWearCompPendant.c_str()},
    {26, kWearCompCharm.c_str()},
};
const int EQUIP_KIND_RING = 3;
const int EQUIP_KIND_COUNT = sizeof(kEquipKinds) / sizeof(kEquipKinds[0]);

// The ring place filled last by a use: the next use of a ring with both places taken fills the other.
int s_nNextRing = -1;

// Maps where items are not used, or not from the extra bag.
const int MAP_NO_MEDICINE = 896;
const int kNoExtraBagUseMaps[] = {397, 710, 853, 968};

const int BOX_KIND_17_SLOTS = 3;

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

bool ValidObject(int nObj)
{
    // Index 0 means no object. The range is tested before the table is read, and a slot whose
    // m_nIndex is not positive counts as empty.
    return nObj > 0 && nObj < MAX_OBJECT && Object[nObj].m_nIndex > 0;
}

// The cell x of an item in the open item box, -1 when the box does not take it.
int ItemBoxCell(const KPlayer& player, const KItem& item, int nIdx, int* pnRemember)
{
    const int n = item.m_nNature, g = item.m_nGenre, d = item.m_nDetailType;
    *pnRemember = -1;
    switch (player.m_nItemBoxKind)
    {
    case 16:
        if (g != item_equip)
            return -1;
        return d == 3 ? 0 : d == 4 ? 1 : d == 9 ? 2 : -1;
    case 17:
        if (g != item_magicscript || !InRange(d, 501, 544))
            return -1;
        // The first slot that is empty or already holds this very item wins. The slot is only
        // reported through pnRemember; the caller records the item in it. With all three taken by
        // other items the box refuses.
        for (int i = 0; i < BOX_KIND_17_SLOTS; ++i)
            if (player.m_anBoxItem[i] == 0 || player.m_anBoxItem[i] == nIdx)
            {
                *pnRemember = i;
                return i;
            }
        return -1;
    case 18:
    case 19:
    case 20:
        if (g == item_magicscript)
        {
            if (InRange(d, 501, 544))
                return 1;
            if (InRange(d, 4858, 4863))
                return 2;
            if (d == 1794 && player.m_nItemBoxKind != 18)
                return 3;
            return -1;
        }
        // Equipment up to detail type 9 shares cell 0, but the nature must fit the box: normal for
        // kinds 18 and 19, purple for kind 20.
        if (g == item_equip && d <= 9 &&
            ((player.m_nItemBoxKind != 20 && n == NATURE_NORMAL) || (player.m_nItemBoxKind == 20 && n == NATURE_PURPLE)))
            return 0;
        return -1;
    case 22:
        if (g != item_magicscript)
            return -1;
        return d == 555 || d == 556 ? 1 : d == 557 ? 0 : -1;
    // Box kinds without a case of their own refuse nothing: whatever is offered gets cell 0, 1 or
    // 2. A quest item of detail 960, for example, lies between the ranges ending at 950 and
    // starting at 980, so it goes to cell 1.
    default:
        if (g == item_equip)
            return 0;
        if (g == item_quest)
            return InRange(d, 540, 950) || InRange(d, 980, 1315) || InRange(d, 1351, 2496) ? 0 : 1;
        if (g == item_magicscript)
        {
            if (d == 4056 || d == 4062)
                return 2;
            return InRange(d, 238, 394) || InRange(d, 446, 495) || InRange(d, 1412, 1419) ? 0 : 1;
        }
        return 1;
    }
}
}

// Each request names one position as both source and target, so only the sequence tells picking up
// from laying down. The three must go out in this order, and nothing here waits for an answer
// between them.
void KPlayer::SendThreeMoves(const ItemPos& item, const ItemPos& to)
{
    // The server takes the item up, lays it on the target and confirms with the item's own cell.
    g_SendItemMoveRequest(&item, &item);
    g_SendItemMoveRequest(&to, &to);
    g_SendItemMoveRequest(&item, &item);
}

// Tries the item first as something to use, and falls back to putting it on only when the item
// list answers USE_REFUSED. The map, trade and ownership checks come before both ways, so an item
// they stop sends no message.
int KPlayer::UseItem(int nIdx, int nPlace, int nX, int nY)
{
    // 1.
    const int nMap = SubWorld[0].m_SubWorldID;
    if (nIdx <= 0 || nIdx >= MAX_ITEM)
        return 0;
    const KItem& item = Item[nIdx];
    if ((nMap == MAP_NO_MEDICINE && item.m_nGenre == item_medicine) || CheckTrading(false))
        return 0;
    // This ban goes by the place the item lies in, not by its type: on map 397 an item from the
    // extra bag is stopped here, while the same item from another place passes.
    if (nPlace == IP_EXTRABAG)
        for (int nRefused : kNoExtraBagUseMaps)
            if (nMap == nRefused)
                return 0;
    // Only the player's own items are used.
    if (!m_ItemList.FindSame(nIdx))
        return 0;
    // 2.
    const int r = m_ItemList.UseItem(nIdx);
    if (r != USE_REFUSED)
    {
        // An eaten item leaves the speaker name and the posture alone. Any other used item lends
        // its name to the speaker, cut to fit the buffer, and further down makes a sitting NPC
        // stand up.
        if (r != USE_EATEN)
            std::snprintf(m_szSpeakerName, sizeof(m_szSpeakerName), "%s", item.m_szName);
        g_SendUseItem(nPlace, nX, nY, nIdx);
        KNpc* pNpc = OwnNpc();
        if (r != USE_EATEN && pNpc && pNpc->m_nAction == NPC_ACTION_SIT)
            pNpc->SetCommand(NPC_CMD_STAND, 0, 0, 0);
        return 1;
    }
    // 3. Equipment is put on where it belongs.
    const int k = m_ItemList.ChangeItemInPlayer(nIdx);
    // The range is tested first because k indexes the table. Rings have no place in their row
    // either, so they are let through by their kind; the other row without a place ends here.
    if (k < 0 || k >= EQUIP_KIND_COUNT || (k != EQUIP_KIND_RING && kEquipKinds[k].nPlace < 0))
        return 0;
    int nTarget;
    const char* pszText;
    if (k == EQUIP_KIND_RING)
    {
        // An empty ring place is filled first, the upper before the lower. With both taken the
        // places alternate: at the start s_nNextRing is -1, so the upper ring is replaced and
        // EP_RING1 noted, which sends the next ring to the lower place.
        bool bUpper;
        if (!m_ItemList.GetEquipment(EP_RING2))
            bUpper = true;
        else if (!m_ItemList.GetEquipment(EP_RING1))
            bUpper = false;
        else
            bUpper = s_nNextRing != EP_RING1;
        nTarget = bUpper ? EP_RING2 : EP_RING1;
        pszText = bUpper ? kUpperRing.c_str() : kLowerRing.c_str();
        s_nNextRing = bUpper ? EP_RING1 : EP_RING2;
    }
    else
    {
        nTarget = kEquipKinds[k].nPlace;
        pszText = kEquipKinds[k].pszText;
    }
    // 4.
    if (m_bEquipLock)
    {
        g_ShowSystemMessage(kEquipLocked.c_str());
        return 0;
    }
    // 5.
    if (m_ItemList.CanEquip(nIdx, nTarget, 1))
    {
        const ItemPos own{nPlace, nX, nY};
        // An equipment position carries its slot in x; y has no cell to name and is sent as 255.
        const ItemPos equip{IP_EQUIP, nTarget, 255};
        SendThreeMoves(own, equip);
        g_ShowSystemMessage(pszText);
        // Locked only after the moves went out; when CanEquip refuses, the list stays unlocked.
        m_ItemList.LockOperation();
    }
    return 0;
}

void KPlayer::MoveItemToBox(int nIdx, int nKind)
{
    // The entry shows that the player holds the item and also supplies the source position for the
    // moves. Nothing is sent until a target is settled, so each early return leaves the item where
    // it is.
    const int nEntry = m_ItemList.FindSame(nIdx);
    if (!nEntry)
        return;
    const PlayerItem& entry = m_ItemList.m_aEntries[nEntry];
    const KItem& item = Item[nIdx];
    ItemPos to{0, 0, 0};
    if (nKind == -1)
    {
        POINT cell;
        if (!m_ItemList.m_aRooms[room_equipment].FindRoom(item.m_nWidth, item.m_nHeight, &cell))
            return;
        to = ItemPos{IP_BAG, static_cast<int>(cell.x), static_cast<int>(cell.y)};
    }
    else if (nKind >= 5 && nKind <= 17)
    {
        // Kinds 5..17 become rooms 1..13. Ordinary rooms open with m_nExtraValue2: at 2, rooms
        // 1..3 (kinds 5..7) pass and kind 8, room 4, is refused. Rooms 7, 8, 9 and 12 do not
        // depend on it.
        const int i = nKind - 4;
        if (i > m_nExtraValue2 + 1 && i != 7 && i != 8 && i != 9 && i != 12)
            return;
        POINT cell;
        // Room 9 stands for the bag and is searched as room_equipment, so kind 13 ends at the same
        // target as kind -1.
        if (!m_ItemList.m_aRooms[i == 9 ? room_equipment : i].FindRoom(item.m_nWidth, item.m_nHeight, &cell))
            return;
        // An ordinary room gets its kind back as the place: kind 6 is room 2 and place 6. The four
        // special rooms have named places instead.
        const int b = i == 12 ? IP_GIVEBOX : i == 8 ? IP_TRADE : i == 9 ? IP_BAG : i == 7 ? IP_EXTRABAG : i + 4;
        to = ItemPos{b, static_cast<int>(cell.x), static_cast<int>(cell.y)};
    }
    else if (nKind == 18)
    {
        int nRemember;
        const int x = ItemBoxCell(*this, item, nIdx, &nRemember);
        if (x < 0)
            return;
        // Noted at once rather than on the server's answer, so another item put in straight
        // afterwards is given the next slot.
        if (nRemember >= 0)
            m_anBoxItem[nRemember] = nIdx;
        to = ItemPos{IP_COMPOUND, x, 0};
    }
    else
    {
        return;
    }
    SendThreeMoves(ItemPos{entry.nPlace, entry.nX, entry.nY}, to);
}

// A running trade or stall does not stop moves as such; only a move out of the trade place is held
// back, once the own side is locked.
void KPlayer::ApplyMoveItem(const ItemPos* pFrom, const ItemPos* pTo)
{
    if (!pFrom || !pTo)
        return;
    // The own offer stays as it is once its side is locked.
    if (CheckTrading(false) && pFrom->nPlace == IP_TRADE && m_cTrade.m_nOwnLock)
        return;
    g_SendMoveItem(pFrom, pTo);
}

int KPlayer::ApplyThrowAwayItem()
{
    const int nHand = m_ItemList.Hand();
    if (nHand <= 0 || nHand >= MAX_ITEM || CheckTrading(false))
        return 0;
    const KItem& item = Item[nHand];
    // Only an item without width or height, or with nature and genre both 0, may go. For anything
    // else no request is sent and the player is told so.
    if (item.m_nWidth == 0 || item.m_nHeight == 0 || (item.m_nNature == 0 && item.m_nGenre == 0))
    {
        g_SendThrowAwayItem();
        return 1;
    }
    g_ShowSystemMessage(kCannotDrop.c_str());
    return 0;
}

// Only a question: the position found is discarded and nothing is reserved, so the answer holds
// just until the bag changes.
bool KPlayer::HasRoomForItem(int nIdx) const
{
    if (nIdx <= 0 || nIdx >= MAX_ITEM)
        return false;
    ItemPos pos;
    return m_ItemList.SearchPosition(Item[nIdx].m_nWidth, Item[nIdx].m_nHeight, &pos, true) != 0;
}

void KPlayer::DoPickUp(int nObj)
{
    if (CheckTrading(false) || !ValidObject(nObj))
        return;
    const KObj& obj = Object[nObj];
    ItemPos pos{0, 0, 0};
    if (obj.m_nKind == Obj_Kind_Item)
    {
        // A size that is missing or not positive counts as one cell: width 0 and height 2 searches
        // for a space of 1 by 2.
        const int nWidth = obj.m_nValue[OBJ_VALUE_ITEM_WIDTH] > 0 ? obj.m_nValue[OBJ_VALUE_ITEM_WIDTH] : 1;
        const int nHeight = obj.m_nValue[OBJ_VALUE_ITEM_HEIGHT] > 0 ? obj.m_nValue[OBJ_VALUE_ITEM_HEIGHT] : 1;
        if (!m_ItemList.SearchPosition(nWidth, nHeight, &pos, true))
        {
            g_ShowSystemMessage(kBagFull.c_str());
            return;
        }
    }
    // The request names the position found above. Money needs no cell, so it skips the search and
    // sends zeros.
    g_SendPickUp(obj.m_nID, pos.nPlace, pos.nX, pos.nY);
}

void KPlayer::PickUpObject(int nObj)
{
    // Unlike DoObjectAction, this leaves the selection and the approach untouched and ignores
    // boxes and props.
    if (ValidObject(nObj) && (Object[nObj].m_nKind == Obj_Kind_Item || Object[nObj].m_nKind == Obj_Kind_Money))
        DoPickUp(nObj);
}

void KPlayer::ActOnObject(int nObj)
{
    if (CheckTrading(false) || !ValidObject(nObj))
        return;
    const KObj& obj = Object[nObj];
    if (obj.m_nKind == Obj_Kind_Box || obj.m_nKind == Obj_Kind_Prop)
        g_SendObjectAction(obj.m_nID, obj.m_nRegionId);
}

void KPlayer::ClearObjectSelection(int nKind)
{
    // The kind is tested as a range, so this depends on the order of the Obj_Kind values. The
    // approach and the mouse selection below are cleared whatever the kind is.
    if (nKind >= Obj_Kind_Box && nKind <= Obj_Kind_Prop)
        if (KNpc* pNpc = OwnNpc())
            pNpc->m_nTargetObj = 0;
    m_nApproachObj = 0;
    m_nSelectedObj = 0;
}

void KPlayer::DoObjectAction(int nObj)
{
    // Read before acting, because the clearing at the end needs it too; -1 marks an object that is
    // gone and matches no action.
    const int nKind = ValidObject(nObj) ? Object[nObj].m_nKind : -1;
    switch (nKind)
    {
    case Obj_Kind_Item:
    case Obj_Kind_Money:
        DoPickUp(nObj);
        break;
    case Obj_Kind_Box:
    case Obj_Kind_Prop:
        ActOnObject(nObj);
        break;
    default:
        break;
    }
    // Runs even when the action sent nothing, for example with a full bag, so an approach ends
    // after one attempt.
    ClearObjectSelection(nKind);
}

void KPlayer::PickUpObjectAtFeet()
{
    const KNpc* pNpc = OwnNpc();
    // The region index is checked before it is used on the region table; an NPC outside any region
    // picks up nothing.
    if (!pNpc || pNpc->m_RegionIndex < 0 || pNpc->m_RegionIndex >= MAX_REGION)
        return;
    const int nObj = SubWorld[0].m_Region[pNpc->m_RegionIndex].FindObject(pNpc->m_nCellX, pNpc->m_nCellY, false);
    if (!ValidObject(nObj) || (Object[nObj].m_nState != 3 && Object[nObj].m_nState != 4))
        return;
    DoObjectAction(nObj);
}

void KPlayer::SetMoney(const unsigned char* pMsg, unsigned uSize)
{
    // One leading byte and three integers of four bytes make 13; anything shorter would be read
    // past its end.
    if (!pMsg || uSize < 13)
        return;
    // Lowest byte first: 232, 3, 0, 0 gives 232 + 3 * 256 = 1000. The upper bytes are widened to
    // unsigned so that shifting the highest one cannot overflow a signed int.
    auto I32 = [pMsg](unsigned uAt) {
        return static_cast<int>(pMsg[uAt] | unsigned(pMsg[uAt + 1]) << 8 | unsigned(pMsg[uAt + 2]) << 16 |
                                unsigned(pMsg[uAt + 3]) << 24);
    };
    const int c = I32(1), s = I32(5), t = I32(9);
    if (m_cTradeState.m_nState == TRADE_STATE_TRADING)
    {
        // The amount t comes off c first and any shortfall off s: with c 100, s 500 and t 300, d
        // is -200 and the list gets 0, 300 and 300. The difference is taken in 64 bits so it
        // cannot overflow. The trade itself is given c and s unreduced.
        const long long d = static_cast<long long>(c) - t;
        m_ItemList.SetMoney(d > 0 ? static_cast<int>(d) : 0, static_cast<int>(s + (d < 0 ? d : 0)), t);
        m_cTrade.OnMoneyChanged(c, s);
        return;
    }
    // Read before SetMoney replaces it, to show the gain: from 100 to 250 the message says 150. A
    // fall or an equal amount is silent.
    const int nCarried = m_ItemList.GetEquipmentMoney();
    if (c > nCarried)
    {
        char szText[256];
        std::snprintf(szText, sizeof(szText), kMoneyGain.c_str(), c - nCarried);
        g_ShowSystemMessage(szText);
    }
    m_ItemList.SetMoney(c, s, t);
}
