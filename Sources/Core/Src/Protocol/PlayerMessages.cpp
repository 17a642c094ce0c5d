// The server's messages about the local player's own values, skills, items, money, shops and the
// world objects, the link's keep-alive and a set of single commands.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstring>

#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "GameDataRecords.h"
#include "Item/KBuySell.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemList.h"
#include "Item/KItemSet.h"
#include "Npc/KNpc.h"
#include "Object/KObj.h"
#include "Object/KObjSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiSkillData.h"
#include "KUiSystemMessage.h"
#include "Item/MarketGoods.h"
#include "ClientMessages.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"
#include "Scene/WeatherMessage.h"
#include "ShopRecords.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"

// Kept between messages and filled one entry at a time by s2cShopGoods. The notification carries a
// pointer into this table, so the entry outlives the handler.
KMarketGoods g_MarketGoods[UI_MARKET_ENTRY_COUNT];

namespace
{
// These two are printf formats for ItemNotice, which passes one string: each must keep exactly one
// %s.
constexpr KTcvn3Text kWornOut(u8"Trang bị <color=100,100,255>[ %s ]<color> đã bị hỏng rồi");
constexpr KTcvn3Text kNearlyWornOut(
    u8"Trang bị <color=100,100,255>[ %s ]<color> sắp hết độ bền hãy đến Thợ Rèn để sửa chửa lại");

// The field and record sizes are those of the wire, so they have to agree with the handlers'
// offsets and the sizes registered at the end. Message 167, for example, has its block at 65, 65 +
// 144 = 209 for its records, and 209 + 10 * 100 = 1209 for its end.
enum
{
    MAX_SKILL_LEVEL = 60,
    GEN_RECORD_INTS = 4,          // a generation record is 16 bytes
    GEN_RECORDS = 4,
    MAGIC_RECORDS = 8,
    ATTRIB_INDESTRUCTIBLE = 43,
    DURABILITY_WARNING = 5,
    SKILL_SHORTCUT_GENRE = 0x10003,
    RANK_ROWS = 10,
    RANK_LIST_MAX = 41,
    TASK_ID_LIMIT = 512,
    TASK_TEXT_FIELD = 16,
    TASK_TITLE_TEXT = 202,
    PLAYER_BLOCK_SIZE = 144,
    PLAYER_RECORDS = 10,
    PLAYER_RECORD_SIZE = 100,
    ENTER_EFFECT = 3,
    ENTER_EFFECT_SLOT = 2,
};



KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// Index 0 counts as no NPC, like a negative one or one past the table. Callers have to expect null
// and skip their NPC work then.
KNpc* MyNpc()
{
    const int nIndex = Me().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// The player's values rebuilt after its states changed; the rebuild does not get the player on or
// off the horse.
void RecalcKeepingHorse(KPlayer& me)
{
    KNpc* pNpc = MyNpc();
    if (!pNpc)
        return;
    // The flag is saved before the rebuild and written straight back after it, so whatever the
    // rebuild does to it is undone.
    const int bRiding = pNpc->m_bRideHorse;
    me.RecalcAllAttributes();
    pNpc->m_bRideHorse = bRiding;
}

// The system messages of these handlers mark their third byte.
void ItemNotice(const char* pszFormat, const char* pszName)
{
    // The record lives on the stack and goes out as a pointer, valid only until the notification
    // returns. A long item name is cut by snprintf to the size of szText.
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof(message.szText), pszFormat, pszName);
    message.btPriority = 1;
    g_NotifyCoreDataChanged(CORENOTIFY_SYSTEM_MESSAGE, reinterpret_cast<intptr_t>(&message), 0);
}

// An item of the player's by server id: its index in the item table, 0 when none.
int ItemByServerId(std::uint32_t dwId)
{
    // Index 0 stands for none, so callers can test the result as a truth value; an index outside
    // the table is turned into 0 as well.
    const int nIdx = g_ItemSet.SearchID(dwId);
    return nIdx > 0 && nIdx < MAX_ITEM ? nIdx : 0;
}

// Reads consecutive 4-byte integers: from offset 68, the third one comes from 76. Those past the
// message's end become 0, because I32 does so; pnOut must have room for nCount values.
void ReadInts(const KProtocolReader& msg, unsigned uAt, int* pnOut, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        pnOut[i] = msg.I32(uAt + 4 * i);
}

// ---- The player's values and skills ----

// 67: the server has sent the whole world; the client confirms and starts playing.
void s2cEnterFinished(const unsigned char*)
{
    g_SendEnterFinished();
    KPlayer& me = Me();
    me.SetDefaultBasicSkill();
    g_NotifyCoreDataChanged(CORENOTIFY_ENTERED_GAME, 0, 0);
    // Without an NPC the effect and the music are skipped, but the confirmation, the notification
    // and the reset below still happen.
    if (KNpc* pNpc = MyNpc())
    {
        pNpc->PlayInstantEffect(ENTER_EFFECT, ENTER_EFFECT_SLOT);
        g_SubWorldSet.m_Music.Start(SubWorld[0].m_SubWorldID, g_SubWorldSet.m_nLoop, pNpc->m_nFightMode);
    }
    // Vendetta and sparring start empty on entering: states, partners, countdown and both names
    // are cleared, so nothing from an earlier stay in the world remains.
    KPlayerPK& pk = me.m_cPK;
    pk.m_nEnmityState = 0;
    pk.m_dwEnmityPartner = 0;
    pk.m_nCountdown = 0;
    pk.m_szEnmityName[0] = 0;
    pk.m_nExercise = 0;
    pk.m_dwExercisePartner = 0;
    pk.m_szExerciseName[0] = 0;
}

// 69: the whole skill list, records of 7 bytes.
void s2cSkillList(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KNpc* pNpc = MyNpc();
    if (!pNpc)
        return;
    // The list is replaced, not merged: a skill the message does not name is gone afterwards, and
    // a message with no records leaves the list empty.
    pNpc->m_SkillList.Clear();
    const unsigned uLength = msg.U16(1);
    // The length at offset 1 counts its own two bytes. A length of 23 gives (23 - 2) / 7 = 3
    // records, at offsets 3, 10 and 17. A length below 2 would wrap around in the subtraction, so
    // it counts as no records.
    const unsigned uCount = uLength >= 2 ? (uLength - 2) / 7 : 0;
    for (unsigned i = 0; i < uCount; ++i)
    {
        const unsigned uAt = 3 + 7 * i;
        // The count comes from the message's own length field, so each record is still checked
        // against the real size; the first one that is cut off ends the loop.
        if (!msg.Has(uAt, 7))
            break;
        // Id 0 marks an empty record and is passed over. The server flag, which message 110
        // carries, is not in these records and is given as 0.
        const int nId = msg.I16(uAt);
        if (nId)
            pNpc->m_SkillList.Add(nId, msg.U8(uAt + 2), msg.I32(uAt + 3), 0);
    }
}

// 70: life, mana, stamina and the team state.
void s2cVitalValues(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KNpc* pNpc = MyNpc();
    if (!pNpc)
        return;
    pNpc->m_nCurLife = msg.U16(1);
    pNpc->m_nCurMana = msg.U16(3);
    pNpc->m_nCurStamina = msg.U16(5);
    // Stamps the values with the frame counter of world 0, so their age can be told in frames.
    pNpc->m_dwLastUpdate = static_cast<std::uint32_t>(SubWorld[0].m_nFrameCounter);
    KPlayerTeam& team = Me().m_cTeam;
    // The state before the change is kept for the comparison below.
    const int nFlag = team.m_nFlag, nFigure = team.m_nFigure;
    // 0 is no team, 1 a member and 3 the captain, whose figure is 0. Another value leaves the team
    // state as it was, and 0 leaves the figure untouched.
    switch (msg.U8(7))
    {
    case 0:
        team.m_nFlag = 0;
        break;
    case 1:
        team.m_nFlag = 1;
        team.m_nFigure = 1;
        break;
    case 3:
        team.m_nFlag = 1;
        team.m_nFigure = 0;
        break;
    default:
        break;
    }
    // Reports only when flag or figure really changed, so repeated messages with the same team
    // state send nothing back.
    if (team.m_nFlag != nFlag || team.m_nFigure != nFigure)
        g_SendTeamStateReport(pNpc->m_dwServerId);
}

// 110: one skill of the player.
void s2cOneSkill(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nId = msg.I32(1), nLevel = msg.I32(5), nAdded = msg.I32(9), nExp = msg.I32(13);
    const int nServer = msg.I32(17), nPoints = msg.I32(21);
    KNpc* pNpc = MyNpc();
    // A level above 60 drops the whole message, the skill points included, since they are stored
    // only after this test.
    if (!pNpc || nLevel > MAX_SKILL_LEVEL)
        return;
    Me().m_nSkillPoint = nPoints;
    KSkillList& list = pNpc->m_SkillList;
    // Slot 0 means the skill is not in the list yet, so it is added; otherwise its entry is
    // overwritten in place.
    const int nSlot = list.FindSkill(nId);
    if (!nSlot)
    {
        list.Add(nId, nLevel, nExp, nServer);
    }
    else
    {
        KSkillListEntry& entry = list.m_Skills[nSlot];
        entry.btLevel = static_cast<std::uint8_t>(nLevel);
        entry.btAddLevel = static_cast<std::uint8_t>(nAdded);
        // The level in effect is the learned one plus the added one, so 20 and 3 give 23. It is
        // stored in one byte.
        entry.btCurrentLevel = static_cast<std::uint8_t>(nLevel + nAdded);
        entry.nExp = nExp;
        entry.nServerFlag = nServer;
    }
    g_NotifyCoreDataChanged(CORENOTIFY_SKILL_LIST, 0, nPoints);
    // The skill's level 1 record is enough here, as only its style and kind are asked. Basic
    // skills and styles outside 0 to 3 end here, after the list has been refreshed but without a
    // notice for a single skill.
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nId, 1);
    if (!pSkill || pSkill->GetSkillStyle() < 0 || pSkill->GetSkillStyle() > 3 || pSkill->IsBasicSkill())
        return;
    const int nPosition = list.GetSkillUiPosition(nId);
    // A negative position means the skill has no place in the window, so there is nothing to
    // update there.
    if (nPosition < 0)
        return;
    KUiSkillData data = {};
    data.nGenre = SKILL_SHORTCUT_GENRE;
    data.nSkillId = nId;
    data.nLevel = nLevel;
    g_NotifyCoreDataChanged(CORENOTIFY_SKILL, reinterpret_cast<intptr_t>(&data), nPosition);
}

// ---- World objects ----

// 79: a world object appears.
void s2cAddObject(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nId = msg.I32(4);
    // An object already known is left as it is: a repeated message neither adds it twice nor
    // refreshes its values.
    if (g_ObjSet.FindObjectById(nId))
        return;
    KClientObjInfo info = {};
    info.nValue1 = msg.I32(12);
    info.nValue2 = msg.I32(24);
    info.nValue3 = msg.I32(28);
    info.nValue4 = msg.U8(33);
    info.nValue5 = msg.U8(36);
    info.nValue6 = msg.U8(37);
    info.nValue7 = msg.I32(38);
    info.nValue8 = msg.I32(42);
    const int nFlags = msg.U8(46);
    // The shift binds tighter than the mask, so each line takes one bit. Flags of 6 give a sound
    // and the extra flag, but no second sprite.
    info.bSound = nFlags >> 1 & 1;
    info.bSecondSprite = nFlags & 1;
    info.bExtraFlag = nFlags >> 2 & 1;
    // The name runs to the message's end; it is cut to the record's field.
    msg.Text(47, msg.Size() > 47 ? msg.Size() - 47 : 0, info.szName, sizeof(info.szName));
    g_ObjSet.AddClientObject(nId, msg.I32(8), msg.U8(3), msg.U8(32), msg.U16(34), msg.I32(16), msg.I32(20), info);
}

// The object of a message, or the request for it when the client does not know it.
int KnownObject(int nId)
{
    const int nObj = g_ObjSet.FindObjectById(nId);
    if (nObj > 0 && nObj < MAX_OBJECT)
        return nObj;
    // Asking the server is a side effect of the lookup. The message that led here is dropped by
    // its handler, which gets 0.
    g_SendObjectRequest(nId);
    return 0;
}

// 80: an object's state.
void s2cObjectState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nObj = KnownObject(msg.I32(2));
    if (!nObj)
        return;
    KObj& obj = Object[nObj];
    // An object can be known while its region is not found. Each state message tries again to
    // place it by its region id; if that fails the index stays negative, and the state is set all
    // the same.
    if (obj.m_nRegionIdx < 0)
    {
        const int nRegion = SubWorld[0].FindRegion(obj.m_nRegionId);
        if (nRegion >= 0)
        {
            obj.m_nRegionIdx = nRegion;
            SubWorld[0].m_Region[nRegion].AddObj(nObj);
        }
    }
    obj.SetState(msg.U8(1), 0);
}

// 81: an object's direction.
void s2cObjectDir(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (const int nObj = KnownObject(msg.I32(2)))
        Object[nObj].SetDir64(msg.U8(1));
}

// 82: an object leaves the world.
void s2cRemoveObject(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // Searches directly and not through KnownObject, which would ask the server for an object that
    // is just being removed.
    const int nObj = g_ObjSet.FindObjectById(msg.I32(1));
    if (nObj > 0 && nObj < MAX_OBJECT)
        Object[nObj].Remove(msg.U8(5));
}

// ---- Items ----

// 111: an item of the player, new or updated, rebuilt from its generation values.
void s2cItemData(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const bool bNew = msg.I32(1) != 0;
    int anParam[GEN_PARAM_COUNT];
    // The generation parameters are read first because a new item needs them to be generated, and
    // both a new and a known item store them further down.
    ReadInts(msg, 68, anParam, GEN_PARAM_COUNT);
    const int nNature = msg.U8(21), nGenre = msg.U8(22), nDetail = msg.I32(23), nParticular = msg.I32(27);
    const int nSeries = msg.U8(31), nLevel = msg.U8(32), nLuck = msg.I32(64), nVersion = msg.U16(132);
    const int nSeed = msg.I32(138);
    int nIdx;
    // A new item is generated into the item table, while an update looks up the record by server
    // id. After that both take the same path, and the server's values are written over the record.
    if (bNew)
        nIdx = g_ItemSet.Add(nNature, nGenre, nSeries, nLevel, nLuck, nDetail, nParticular, anParam, nVersion, nSeed);
    else
        nIdx = ItemByServerId(msg.U32(17));
    // Covers both a new item that could not be added and an update for an id the client does not
    // have; neither changes anything.
    if (nIdx <= 0 || nIdx >= MAX_ITEM)
        return;
    KItem& item = Item[nIdx];
    item.m_nServerValue1 = msg.I32(5);
    item.m_nServerValue2 = msg.I32(9);
    item.m_nListedPrice = msg.I32(13);
    item.m_dwServerId = msg.U32(17);
    item.m_nNature = nNature;
    item.m_nGenre = nGenre;
    // The same wire value has two uses: from NATURE_GOLD upwards it is the gold row, below that
    // the detail type. Only the matching field is written.
    if (nNature >= NATURE_GOLD)
        item.m_nGoldRow = nDetail;
    else
        item.m_nDetailType = nDetail;
    item.m_nParticularType = nParticular;
    item.m_nSeries = nSeries;
    item.m_nLevel = nLevel;
    ReadInts(msg, 36, item.m_aryReserved, ITEM_RESERVED_VALUES);
    // One integer carries two 16-bit values, low half first: 0x00020005 gives 5 and 2. The cast to
    // unsigned keeps the sign bit from spreading in the shift.
    item.m_wLuck[0] = static_cast<std::uint16_t>(nLuck & 0xFFFF);
    item.m_wLuck[1] = static_cast<std::uint16_t>(static_cast<unsigned>(nLuck) >> 16);
    std::memcpy(item.m_aryMagicLevel, anParam, sizeof(item.m_aryMagicLevel));
    item.m_nGenKey = nVersion;
    item.m_nRandomSeed = nSeed;
    item.SetDurability(msg.I32(134));
    const int nStack = msg.I32(143);
    // The count is held between 1 and the item's maximum. With a maximum of 20, 50 becomes 20 and
    // 0 becomes 1; an item that does not stack, with a maximum below 2, counts as 1.
    item.m_nStackCount = item.m_nMaxStack < 2 || nStack < 1 ? 1 : nStack > item.m_nMaxStack ? item.m_nMaxStack : nStack;
    item.m_nReserved2 = msg.I32(147);
    item.m_sLockState = static_cast<std::int16_t>(msg.I32(151) & 0xFFFF);
    item.m_nUnlockTime = msg.I32(155);
    ReadInts(msg, 159, item.m_aryIdentity, ITEM_IDENTITY_VALUES);
    item.m_nParam = msg.I32(171);
    item.m_nMantle = msg.I32(175);
    item.m_nFortune = msg.I32(187);
    // The item enters the list only now, with its server id and other values already in the
    // record.
    KItemList& list = Me().m_ItemList;
    if (bNew)
    {
        // A record the list does not take would be lost to the item table.
        if (!list.Add(nIdx, msg.U8(33), msg.U8(34), msg.U8(35), true))
            g_ItemSet.Remove(nIdx);
        return;
    }
    // The item stays where it lies: a second entry for it would list it twice.
    list.NotifyChanged(nIdx);
}

// 112: an item's generation records and magic attributes.
void s2cItemAttribs(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIdx = ItemByServerId(msg.U32(1));
    if (!nIdx)
        return;
    KItem& item = Item[nIdx];
    int anParam[GEN_PARAM_COUNT];
    ReadInts(msg, 5, anParam, GEN_PARAM_COUNT);
    std::memcpy(item.m_aryMagicLevel, anParam, sizeof(item.m_aryMagicLevel));
    // The parameters are two runs in one array: the levels at the front, the magic parameters from
    // index ITEM_MAGIC_ATTRIBS on.
    std::memcpy(item.m_aryMagicParam, anParam + ITEM_MAGIC_ATTRIBS, sizeof(item.m_aryMagicParam));
    for (int i = 0; i < MAGIC_RECORDS; ++i)
    {
        KMagicAttrib& attrib = item.m_aryMagicAttrib[i];
        // A record is a type and three values, 16 bytes. The eighth starts at 69 + 16 * 7 = 181
        // and ends at 197, the size registered for this message.
        const unsigned uAt = 69 + 16 * i;
        attrib.nAttribType = msg.I32(uAt);
        for (int v = 0; v < 3; ++v)
            attrib.nValue[v] = msg.I32(uAt + 4 + 4 * v);
    }
    // Worked out anew each time: cleared first, then set only if the fifth attribute is of the
    // indestructible type. Such an item gets a durability of -1.
    item.m_bIndestructible = 0;
    if (item.m_aryMagicAttrib[4].nAttribType == ATTRIB_INDESTRUCTIBLE)
    {
        item.m_bIndestructible = 1;
        item.SetDurability(-1);
    }
}

// 113: an item leaves the player.
void s2cItemRemoved(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KItemList& list = Me().m_ItemList;
    // Searches the player's list and not the whole item table; 0 means the item is not in it, and
    // nothing is removed.
    if (const int nIdx = list.SearchID(msg.U32(1)))
        list.Remove(nIdx);
}

// A position is three single bytes, so the two positions of a move fill offsets 1 to 6 of a 7-byte
// message.
ItemPos PosAt(const KProtocolReader& msg, unsigned uAt)
{
    return ItemPos{msg.U8(uAt), msg.U8(uAt + 1), msg.U8(uAt + 2)};
}

// 115 and 142: the server moved an item.
void s2cItemMoved(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const ItemPos from = PosAt(msg, 1), to = PosAt(msg, 4);
    Me().m_ItemList.ExchangeItem(&from, &to);
}

// Message 142 has the layout of 115 but goes through AutoMoveItem instead of an exchange.
void s2cItemAutoMoved(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    Me().m_ItemList.AutoMoveItem(PosAt(msg, 1), PosAt(msg, 4));
}

// 154: wear on an item.
void s2cDurability(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIdx = ItemByServerId(msg.U32(1));
    if (!nIdx)
        return;
    KItem& item = Item[nIdx];
    // The message carries a signed change, not the new value. An item at 7 with a change of -2
    // comes to 5, which is within the warning range of 1 to 5.
    const int nNow = item.m_nCurDurability + msg.I32(5);
    item.SetDurability(nNow);
    // The notices go by the computed sum: exactly 0 says worn out, and a sum below 0 or above 5
    // says nothing.
    if (nNow == 0)
        ItemNotice(kWornOut.c_str(), item.m_szName);
    else if (nNow >= 1 && nNow <= DURABILITY_WARNING)
        ItemNotice(kNearlyWornOut.c_str(), item.m_szName);
}

// 166: the item list's mask lock.
void s2cMaskLock(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    Me().m_ItemList.SetMaskLock(msg.I32(1));
}

// 114: the player's money.
void s2cMoney(const unsigned char* pMsg)
{
    Me().SetMoney(pMsg, g_CoreProtocol.CurrentSize());
}

// ---- Shops ----

void ReadShop(const KProtocolReader& msg, unsigned uAt, KUiShopRecord& shop)
{
    // Resets the caller's record before filling it. The part read is 64 bytes long, so from offset
    // 5 it ends at 69, the size of message 129.
    shop = KUiShopRecord{};
    ReadInts(msg, uAt, shop.nPageRow, UI_SHOP_PAGE_COUNT);
    shop.nTypeCount = msg.I32(uAt + 40);
    shop.nShopMode = msg.I32(uAt + 44);
    ReadInts(msg, uAt + 48, shop.nValue, 4);
}

// 129: an NPC's shop opens.
void s2cOpenShop(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KUiShopRecord shop;
    ReadShop(msg, 5, shop);
    g_BuySell.OpenShop(&shop);
}

// 168: the premium or refining shop.
void s2cSuperShop(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KUiShopRecord shop;
    ReadShop(msg, 5, shop);
    g_BuySell.OpenSuperShop(msg.I32(1), &shop);
}

// 181: one entry of the black market.
void s2cShopGoods(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nEntry = msg.I32(5);
    // The entry number becomes an index into g_MarketGoods, so one outside the table drops the
    // message.
    if (nEntry < 0 || nEntry >= UI_MARKET_ENTRY_COUNT)
        return;
    KMarketGoods& goods = g_MarketGoods[nEntry];
    goods.nOwnerId = msg.I32(1);
    goods.nEntry = nEntry;
    goods.nServerValue = msg.I32(9);
    msg.Text(13, 32, goods.szSeller, sizeof(goods.szSeller));
    // Fills eleven integers in one go, starting at nPrice. KMarketGoods must keep nPrice and the
    // ten integers after it together and in wire order. They end at 45 + 44 = 89, where the
    // attributes begin.
    ReadInts(msg, 45, &goods.nPrice, 11);
    // Six pairs of id and value, 8 bytes each; the last starts at 129 and ends at 137, the
    // registered size.
    for (int i = 0; i < 6; ++i)
    {
        goods.Attrib[i].nId = msg.I32(89 + 8 * i);
        goods.Attrib[i].nValue = msg.I32(93 + 8 * i);
    }
    g_NotifyCoreDataChanged(CORENOTIFY_SHOP_GOODS, reinterpret_cast<intptr_t>(&goods), 0);
}

// ---- The link's keep-alive ----

// 124: the server asks whether the client is alive; the answer carries the client's timer.
void s2cKeepAlive(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // The clock is read once, so the answer and the notification carry the same time.
    const unsigned uNow = g_pfnFrameClock();
    g_SendPingAnswer(msg.I32(1), uNow);
    g_NotifyCoreDataChanged(CORENOTIFY_LINK_ALIVE, static_cast<intptr_t>(uNow), static_cast<intptr_t>(uNow));
}

// 153: the server echoes the timer of an answer: half the round trip is the ping.
void s2cKeepAliveEcho(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // Works only while the answer and this line use the same clock. Being unsigned, the difference
    // survives a wrap of the timer: sent at 0xFFFFFFF0 and echoed at 0x50, it is 0x60, so the ping
    // is 0x30.
    g_SubWorldSet.SetPing((g_pfnFrameClock() - msg.U32(1)) >> 1);
}

// ---- Rankings, task values, commands and the player's records ----

// 150: ten rows of a ranking.
void s2cRankData(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KUiRankEntry rows[RANK_ROWS] = {};
    for (int i = 0; i < RANK_ROWS; ++i)
    {
        // Rows are 30 bytes: a 20-byte name, two integers and two single bytes. Ten of them from
        // offset 5 end at 305, the registered size.
        const unsigned uAt = 5 + 30 * i;
        msg.Text(uAt, 20, rows[i].szName, sizeof(rows[i].szName));
        rows[i].nValue = msg.I32(uAt + 20);
        rows[i].nSecondValue = msg.I32(uAt + 24);
        rows[i].btTrend = msg.U8(uAt + 28);
        rows[i].btFaction = msg.U8(uAt + 29);
    }
    // The ranking's number goes in the upper part and the row count in the low 16 bits: ranking 3
    // gives 0x3000A. The rows are on the stack, so the pointer is good only during the call.
    g_NotifyCoreDataChanged(CORENOTIFY_RANK_DATA, static_cast<intptr_t>(msg.U16(1)) << 16 | RANK_ROWS,
                            reinterpret_cast<intptr_t>(rows));
}

// 151: the numbers of the rankings there are.
void s2cRankList(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const unsigned uCount = msg.U32(3);
    // The upper limit is tested before 4 * uCount is formed, so the product cannot overflow and
    // the array below cannot be overrun. A list that is too long or cut off is dropped whole, not
    // shortened.
    if (uCount < 1 || uCount > RANK_LIST_MAX || !msg.Has(7, 4 * uCount))
        return;
    KUiRankListEntry entries[RANK_LIST_MAX] = {};
    for (unsigned i = 0; i < uCount; ++i)
    {
        entries[i].uOne = 1;
        entries[i].nRankId = msg.I32(7 + 4 * i);
    }
    g_NotifyCoreDataChanged(CORENOTIFY_RANK_LIST, static_cast<intptr_t>(uCount), reinterpret_cast<intptr_t>(entries));
}

// 162: one task value.
void s2cTaskValue(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nTask = msg.U16(1);
    // One byte larger than the field, so a text that fills all 16 bytes returns 16 and is told
    // apart from one of 15. A 16-byte buffer would cut it to 15 and let it pass.
    char szText[TASK_TEXT_FIELD + 1];
    // A text that fills its field has no room for its end: it does not fit.
    if (nTask >= TASK_ID_LIMIT || msg.Text(3, TASK_TEXT_FIELD, szText, sizeof(szText)) >= TASK_TEXT_FIELD)
        return;
    // The text is stored before the auto-play part hears of the change, so it can find the new
    // value there.
    Me().m_cTask.SetTaskText(Me(), nTask, szText);
    Me().m_cAutoPlay.OnTaskValueChanged(nTask);
}

// 163: a single command of the server.
void s2cCommand(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nValue = msg.I32(5);
    KPlayer& me = Me();
    // The command is at offset 3 and its one value at 5. A command without a case here, such as 5,
    // does nothing.
    switch (msg.U16(3))
    {
    case 0:
        g_NotifyCoreDataChanged(CORENOTIFY_RETURN_TO_LOGIN, 0, 0);
        break;
    case 1:
        g_NotifyCoreDataChanged(CORENOTIFY_GIVE_BOX, 0, 0);
        break;
    case 2:
        me.SetExtraValue1(nValue);
        break;
    case 3:
        me.SetExtraValue2(nValue);
        break;
    case 4:
        // Only a value of exactly 1 turns it on; any other turns it off.
        me.SetTitleValue(nValue == 1);
        break;
    case 6:
        me.m_nAttributePoint = nValue;
        break;
    case 7:
        // Stored before the notification, which repeats the number for the skill window.
        me.m_nSkillPoint = nValue;
        g_NotifyCoreDataChanged(CORENOTIFY_SKILL_LIST, 0, nValue);
        break;
    case 8:
        g_NotifyCoreDataChanged(CORENOTIFY_BATTLE_SCORE, 0, 0);
        break;
    case 9:
        g_NotifyCoreDataChanged(CORENOTIFY_CRAFTING, nValue, 0);
        break;
    case 10:
        g_NotifyCoreDataChanged(CORENOTIFY_STATUS_PAGE, nValue, 0);
        break;
    case 11:
        if (KNpc* pNpc = MyNpc())
        {
            // The states go first, both directly and by skill, and only then are the values
            // rebuilt, so that the rebuild no longer counts them. Command 15 asks for the rebuild
            // alone.
            pNpc->ClearStates(nValue == 1);
            pNpc->ClearStatesBySkill(true, nValue == 1);
            RecalcKeepingHorse(me);
        }
        break;
    case 12:
        g_NotifyCoreDataChanged(CORENOTIFY_KILL_STREAK, nValue, 0);
        break;
    case 13:
        if (KNpc* pNpc = MyNpc())
            pNpc->RemoveStateSkill(nValue);
        break;
    case 15:
        RecalcKeepingHorse(me);
        break;
    case 14:
        g_NotifyCoreDataChanged(CORENOTIFY_CRAFTING_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// 164 and 170: values the player keeps for the server.
void s2cSelectedTarget(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    Me().SetSelectedNpcTarget(msg.I32(1));
}

void s2cSpecialPair(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    Me().SetSpecialPair(msg.I32(1), msg.I32(5));
}

// 167: the player's block and its ten records.
void s2cPlayerRecords(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KPlayer& me = Me();
    // Raw copies all or nothing, so a block that does not lie whole inside the message leaves the
    // earlier bytes in place.
    msg.Raw(65, me.m_btServerBlock, PLAYER_BLOCK_SIZE);
    msg.Raw(209, me.m_btServerRecords, PLAYER_RECORDS * PLAYER_RECORD_SIZE);
}
}

// The second argument is the whole message with its id byte, or PROTOCOL_VARIABLE where the length
// differs from message to message. A handler that reads further needs its size changed here too.
TQ_PROTOCOL_HANDLER(67, 1, s2cEnterFinished);
TQ_PROTOCOL_HANDLER(69, PROTOCOL_VARIABLE, s2cSkillList);
TQ_PROTOCOL_HANDLER(70, 8, s2cVitalValues);
TQ_PROTOCOL_HANDLER(79, PROTOCOL_VARIABLE, s2cAddObject);
TQ_PROTOCOL_HANDLER(80, 6, s2cObjectState);
TQ_PROTOCOL_HANDLER(81, 6, s2cObjectDir);
TQ_PROTOCOL_HANDLER(82, 6, s2cRemoveObject);
TQ_PROTOCOL_HANDLER(110, 25, s2cOneSkill);
TQ_PROTOCOL_HANDLER(111, 195, s2cItemData);
TQ_PROTOCOL_HANDLER(112, 197, s2cItemAttribs);
TQ_PROTOCOL_HANDLER(113, 5, s2cItemRemoved);
TQ_PROTOCOL_HANDLER(114, 13, s2cMoney);
TQ_PROTOCOL_HANDLER(115, 7, s2cItemMoved);
TQ_PROTOCOL_HANDLER(124, 5, s2cKeepAlive);
TQ_PROTOCOL_HANDLER(129, 69, s2cOpenShop);
TQ_PROTOCOL_HANDLER(142, 7, s2cItemAutoMoved);
TQ_PROTOCOL_HANDLER(143, 2, s2cWeather);
TQ_PROTOCOL_HANDLER(150, 305, s2cRankData);
TQ_PROTOCOL_HANDLER(151, PROTOCOL_VARIABLE, s2cRankList);
TQ_PROTOCOL_HANDLER(153, 5, s2cKeepAliveEcho);
TQ_PROTOCOL_HANDLER(154, 9, s2cDurability);
TQ_PROTOCOL_HANDLER(162, 19, s2cTaskValue);
TQ_PROTOCOL_HANDLER(163, 9, s2cCommand);
TQ_PROTOCOL_HANDLER(164, 9, s2cSelectedTarget);
TQ_PROTOCOL_HANDLER(166, 5, s2cMaskLock);
TQ_PROTOCOL_HANDLER(167, 1209, s2cPlayerRecords);
TQ_PROTOCOL_HANDLER(168, 73, s2cSuperShop);
TQ_PROTOCOL_HANDLER(170, 9, s2cSpecialPair);
TQ_PROTOCOL_HANDLER(181, 137, s2cShopGoods);
