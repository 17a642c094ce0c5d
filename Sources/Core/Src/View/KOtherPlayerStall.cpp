/*
 * Keeps the goods of another player's stall as items in the shared pool. ApplyView clears the list
 * and asks the server; messages 156 then add one item each through AddItem, while message 155
 * opens or closes the view. When message 157 reports a change, the same request is sent again.
 * Slots and kept values are parallel arrays filled from the front, with m_nItemCount as the next
 * free position.
 */
#include "KOtherPlayerStall.h"

#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KUiNpcRef.h"
#include "Protocol/KCoreProtocol.h"
#include "Protocol/KProtocolReader.h"
#include "Tcvn3Text.h"

KOtherPlayerStall g_OtherPlayerStall;

namespace
{
enum
{
    // One byte of message number and four of owner id.
    C2S_VIEW_STALL = 121,
    C2S_VIEW_STALL_SIZE = 5,
    GENERATION_VALUES = 16,   // four records of four int32
};

// The pool index of an item a message asked for, 0 when the pool refused it.
bool IsPoolIndex(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_ITEM;
}
}

KOtherPlayerStall::KOtherPlayerStall()
{
    // The slots have no values yet, so Clear must not run here.
    Init();
}

void KOtherPlayerStall::Init()
{
    m_nOwner = 0;
    m_nItemCount = 0;
    std::memset(m_Slot, 0, sizeof m_Slot);
    std::memset(m_nKeptValue, 0, sizeof m_nKeptValue);
}

void KOtherPlayerStall::Clear()
{
    // Gives the items back while their indices are still known; Init then wipes them.
    for (KSlot& slot : m_Slot)
        if (IsPoolIndex(slot.nItem))
            g_ItemSet.Remove(slot.nItem);
    Init();
}

void KOtherPlayerStall::ApplyView(int bRequest, int nOwnerId, int bRefresh)
{
    // With both flags zero the present view is left as it is.
    if (!bRequest && !bRefresh)
        return;
    // Cleared before the request goes out, so arriving items start again at slot 0. The owner is 0
    // until OnViewOpened sets it.
    Clear();
    unsigned char message[C2S_VIEW_STALL_SIZE] = {C2S_VIEW_STALL};
    std::memcpy(message + 1, &nOwnerId, sizeof nOwnerId);
    g_SendNetMessage(message, sizeof message);
}

int KOtherPlayerStall::GetServerItemId(int nItemIndex) const
{
    // Unused slots hold 0, so an index of 0 would match one of them.
    if (nItemIndex <= 0)
        return 0;
    for (int i = 0; i < MAX_ITEMS; ++i)
        if (m_Slot[i].nItem == nItemIndex)
            return m_nKeptValue[i];
    return 0;
}

void KOtherPlayerStall::AddItem(const KProtocolReader& msg)
{
    const std::uint32_t dwServerId = msg.U32(1);
    // An item without a server id, or one beyond the last slot, is dropped before it takes a place
    // in the pool.
    if (!dwServerId || m_nItemCount >= MAX_ITEMS || m_nItemCount < 0)
        return;
    int nGeneration[GENERATION_VALUES];
    // The sixteen values fill bytes 18 to 81, right up to the next field at 82.
    for (int i = 0; i < GENERATION_VALUES; ++i)
        nGeneration[i] = msg.I32(18 + 4 * i);
    const int nIndex = g_ItemSet.Add(msg.U8(5), msg.U8(6), msg.U8(15), msg.U8(16), msg.U8(17), msg.I32(7),
                                     msg.I32(11), nGeneration, msg.U16(82), msg.I32(84));
    // When the pool refuses the item, the count stays put and the next item takes this slot.
    if (!IsPoolIndex(nIndex))
        return;
    KItem& item = Item[nIndex];
    item.m_dwServerId = dwServerId;
    const int nCount = msg.U16(104);
    // The count is kept between 1 and the item's maximum: with a maximum of 20, a count of 35
    // becomes 20 and 0 becomes 1. Items with a maximum below 2 get 1.
    item.m_nStackCount = item.m_nMaxStack < 2 || nCount == 0 ? 1 : (nCount < item.m_nMaxStack ? nCount : item.m_nMaxStack);
    item.m_nReserved2 = msg.I32(106);   // item value 10, where the item message 111 keeps it
    item.m_nParam = msg.I32(110);
    item.m_nFortune = msg.I32(114);
    item.m_nPrice = msg.I32(92);
    // The stall's price is what the stall window shows and what buying charges
    item.m_nListedPrice = item.m_nPrice;
    // The slot and its kept value must use the same position, because GetServerItemId finds the
    // item in one array and answers from the other. The count goes up after both are written.
    KSlot& slot = m_Slot[m_nItemCount];
    slot.nItem = nIndex;
    slot.nX = msg.I32(96);
    slot.nY = msg.I32(100);
    m_nKeptValue[m_nItemCount] = msg.I32(88);
    ++m_nItemCount;
}

void KOtherPlayerStall::OnViewOpened(int nOwnerId)
{
    m_nOwner = nOwnerId;
    KUiNpcRef record = {};
    record.uNpcId = static_cast<unsigned>(nOwnerId);
    const int nIndex = nOwnerId ? NpcSet.SearchID(static_cast<std::uint32_t>(nOwnerId)) : 0;
    // For an NPC the client does not know, the record carries just the id.
    if (nIndex > 0 && nIndex < MAX_NPC)
    {
        // Leaves the last byte alone, which is zero from the initializer.
        std::memcpy(record.szName, Npc[nIndex].m_szName, sizeof record.szName - 1);
        record.nNpcIndex = nIndex;
        record.nSpecialState = Npc[nIndex].GetSpecialState();
    }
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_SHOP, reinterpret_cast<intptr_t>(&record), 0);
}

// The items stay in their slots here; the next Clear returns them to the pool.
void KOtherPlayerStall::OnViewClosed()
{
    constexpr KTcvn3Text kPutAway(u8"Người bày bán đã cất đi rồi");
    g_ShowSystemMessage(kPutAway.c_str());
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_SHOP_CLOSE, 0, 0);
}

namespace
{
void s2cStallView(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // A nonzero second value means the stall opened, and the first is then the owner's id.
    if (msg.I32(5))
        g_OtherPlayerStall.OnViewOpened(msg.I32(1));
    else
        g_OtherPlayerStall.OnViewClosed();
}

void s2cStallItem(const unsigned char* pMsg)
{
    g_OtherPlayerStall.AddItem(KProtocolReader(pMsg));
}

void s2cStallChanged(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // The request flag is 0, so the message's own refresh value decides whether anything is sent.
    g_OtherPlayerStall.ApplyView(0, msg.I32(1), msg.I32(5));
}

void s2cStallWithoutPrices(const unsigned char*)
{
    constexpr KTcvn3Text kNoPrices(u8"Bạn chưa định giá cho bất kỳ vật phẩm nào");
    g_ShowSystemMessageEx(kNoPrices.c_str(), 0, 0, 1);
}
}

// The sizes follow the fields read: 9 is the message number and two 4-byte values, and 118 is
// where the item's last value, at 114, ends.
TQ_PROTOCOL_HANDLER(155, 9, s2cStallView);
TQ_PROTOCOL_HANDLER(156, 118, s2cStallItem);
TQ_PROTOCOL_HANDLER(157, 9, s2cStallChanged);
TQ_PROTOCOL_HANDLER(158, 1, s2cStallWithoutPrices);
