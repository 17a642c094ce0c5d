/*
 * Rebuilds another player's worn items from one server message and tells the front end. ApplyView
 * sends the request; when message 149 arrives, SetData clears the old view, copies the owner's
 * details, creates the items in the shared pool and sends the notification. The object owns the
 * pool items whose indices it holds, so they have to go back through Clear before the indices are
 * overwritten.
 */
#include "KOtherPlayerEquip.h"

#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Protocol/KCoreProtocol.h"
#include "Protocol/KProtocolReader.h"

KOtherPlayerEquip g_OtherPlayerEquip;

namespace
{
enum
{
    // The request is 1 byte of message number, 4 of NPC id and 32 of name, 37 in all. In the reply
    // the text field at 174 runs for 80 bytes up to the first item entry at 254.
    C2S_VIEW_EQUIP = 116,
    C2S_VIEW_EQUIP_SIZE = 37,
    ENTRY_OFFSET = 254,
    ENTRY_SIZE = 102,
    GENERATION_VALUES = 16,
    TEXT_OFFSET = 174,
    TEXT_FIELD = 80,
};

bool IsPoolIndex(int nIndex)
{
    // Index 0 means no item, so it is not a valid pool place.
    return nIndex > 0 && nIndex < MAX_ITEM;
}

// One worn item of message 149; its pool index, 0 when the place is empty or the pool is full.
int BuildItem(const KProtocolReader& msg, unsigned uEntry)
{
    // A server id of 0 marks an empty place.
    const std::uint32_t dwServerId = msg.U32(uEntry);
    if (!dwServerId)
        return 0;
    const int nNature = msg.U8(uEntry + 4);
    int nGeneration[GENERATION_VALUES] = {};
    // Gold and platina pieces are made from their numbers alone.
    if (nNature <= 1)
        for (int i = 0; i < GENERATION_VALUES; ++i)
            nGeneration[i] = msg.I32(uEntry + 28 + 4 * i);
    const int nIndex = g_ItemSet.Add(nNature, msg.U8(uEntry + 5), msg.U8(uEntry + 14), msg.U8(uEntry + 15),
                                     msg.I32(uEntry + 16), msg.I32(uEntry + 6), msg.I32(uEntry + 10), nGeneration,
                                     msg.U16(uEntry + 96), msg.I32(uEntry + 98));
    if (!IsPoolIndex(nIndex))
        return 0;
    KItem& item = Item[nIndex];
    item.m_dwServerId = dwServerId;
    item.m_nParam = msg.I32(uEntry + 20);
    item.SetLockTime(msg.I32(uEntry + 24));
    item.m_nReserved2 = msg.I32(uEntry + 92);   // item value 10, where the item message 111 keeps it
    return nIndex;
}
}

KOtherPlayerEquip::KOtherPlayerEquip()
{
    // Init and not Clear: the item indices hold no values yet, and Clear would try to remove
    // whatever they contained.
    Init();
}

void KOtherPlayerEquip::Init()
{
    m_nOwner = 0;
    m_nLevel = 1;
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_nItem, 0, sizeof m_nItem);
}

void KOtherPlayerEquip::Clear()
{
    // The items must be removed before Init zeroes the indices, or nothing would refer to them any
    // more and they would stay in the pool.
    for (int nItem : m_nItem)
        if (IsPoolIndex(nItem))
            g_ItemSet.Remove(nItem);
    Init();
}

void KOtherPlayerEquip::ApplyView(int nNpcServerId, const char* pszName)
{
    // The rest of the array starts as zeros, so a null name is sent empty and a long one, cut to
    // 31 bytes, still ends in a zero.
    unsigned char message[C2S_VIEW_EQUIP_SIZE] = {C2S_VIEW_EQUIP};
    std::memcpy(message + 1, &nNpcServerId, sizeof nNpcServerId);
    if (pszName)
        std::strncpy(reinterpret_cast<char*>(message + 5), pszName, NAME_SIZE - 1);
    g_SendNetMessage(message, sizeof message);
}

void KOtherPlayerEquip::SetData(const KProtocolReader& msg)
{
    // Returns the previous items to the pool before new ones are added, and resets level and name
    // for an owner that is not found below.
    Clear();
    KUiViewEquipment record = {};
    m_nOwner = msg.I32(1);
    record.Npc.uNpcId = static_cast<unsigned>(m_nOwner);
    const int nIndex = m_nOwner ? NpcSet.SearchID(static_cast<std::uint32_t>(m_nOwner)) : 0;
    // With an unknown NPC the record keeps zeros for these fields, but the items and the values of
    // nMore are still read.
    if (nIndex > 0 && nIndex < MAX_NPC)
    {
        const KNpc& npc = Npc[nIndex];
        m_nLevel = npc.m_nLevel;
        // Copies 31 bytes; the last one is still zero from Clear.
        std::memcpy(m_szName, npc.m_szName, sizeof m_szName - 1);
        std::memcpy(record.Npc.szName, m_szName, sizeof record.Npc.szName);
        record.Npc.nNpcIndex = nIndex;
        record.Npc.nSpecialState = npc.GetSpecialState();
        record.Npc.nCurCamp = msg.U8(29);
        for (int i = 0; i < 6; ++i)
            record.nBase[i] = msg.I32(5 + 4 * i);
        for (int i = 0; i < 10; ++i)
            record.nValue[i] = msg.I32(30 + 4 * i);
        msg.Text(TEXT_OFFSET, TEXT_FIELD, record.szText, sizeof record.szText);
    }
    // Place 0 starts at byte 254 and place 26 at 254 + 26 * 102 = 2906, so the last entry ends at
    // 3008, the size given to the handler.
    for (int nPlace = 0; nPlace < EQUIP_PLACES; ++nPlace)
        m_nItem[nPlace] = BuildItem(msg, ENTRY_OFFSET + nPlace * ENTRY_SIZE);
    for (int i = 0; i < 26; ++i)
        record.nMore[i] = msg.I32(70 + 4 * i);
    // Sent last, when GetItem already returns the new items. The record is a local variable, so
    // its address is good only during this call.
    g_NotifyCoreDataChanged(CORENOTIFY_VIEW_EQUIPMENT, reinterpret_cast<intptr_t>(&record), 0);
}

namespace
{
void s2cViewEquipment(const unsigned char* pMsg)
{
    g_OtherPlayerEquip.SetData(KProtocolReader(pMsg));
}
}

TQ_PROTOCOL_HANDLER(149, 3008, s2cViewEquipment);
