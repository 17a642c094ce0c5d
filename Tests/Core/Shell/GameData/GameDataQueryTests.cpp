// The data queries of items, rooms, prices and records.
#include <climits>
#include <cstring>
#include <string>

#include "CoreOperations.h"
#include "GameDataRecords.h"
#include "GameDataTest.h"
#include "Npc/KNpcSet.h"
#include "Item/MarketGoods.h"
#include "PlayerSheetRecords.h"
#include "TextBytes.h"

namespace
{
// The tests ask through Query with a code, an optional pointer and further parameters. Items are
// either placed in a room with AddAt or merely created with Make and then named by their index.
class GameData : public GameDataTest
{
};

// Names an object for the queries that take a location. The coordinates stay zero; nContainer is
// the kind of container for prices but a UI slot when equipping is asked about.
KUiItemLocation Ref(int nGenre, int nId, int nContainer = 0)
{
    KUiItemLocation location = {};
    location.nGenre = nGenre;
    location.nId = nId;
    location.nContainer = nContainer;
    return location;
}
}

TEST_F(GameData, EveryCodeRefusesMissingPointersAndUnknownCodesAnswerNothing)
{
    // The answers of a fresh player without any pointer: counts of empty rooms, the player's
    // plain values, and 0 for the rest.
    struct Case
    {
        unsigned uCode;
        // For a fresh player the extra bag's seconds come out as 0 - kNow. The rows with 0 say no
        // more than the default does.
        int nAnswer;
    } nonZero[] = {{GDC_PLAYER_ID, 0}, {GDC_STORE1_ITEMS, 1}, {GDC_STORE6_ITEMS, 1}, {GDC_EXTRA_BAG_ITEMS, 1},
                   {GDC_EXTRA_BAG_SECONDS, -kNow}, {GDC_TASK_VALUE, 0}};
    // The range takes in codes that nothing answers, so those must give 0 as well.
    for (unsigned uCode = 0; uCode <= 110; ++uCode)
    {
        int nExpected = 0;
        for (const Case& c : nonZero)
            if (c.uCode == uCode)
                nExpected = c.nAnswer;
        if (uCode >= GDC_STORE1_ITEMS && uCode <= GDC_STORE6_ITEMS)
            nExpected = 1;
        // These settings, and the camp and shop row below, are read at the time of the test, since
        // their values are whatever the game state holds and not fixed numbers.
        if (uCode == GDC_SHOW_NPC_NAMES)
            nExpected = NpcSet.GetShowNameFlag();
        if (uCode == GDC_SHOW_LIFE_BARS)
            nExpected = NpcSet.GetShowLifeFlag();
        if (uCode == GDC_SHOW_OBJECT_NAMES)
            nExpected = NpcSet.GetShowObjNameFlag();
        if (uCode == GDC_PLAYER_CAMP)
            nExpected = MyNpc().m_nCurCamp;
        if (uCode == GDC_SHOP_ROW)
            nExpected = Me().m_BuyInfo.nPageRow[0];
        EXPECT_EQ(Query(uCode), nExpected) << "code " << uCode;
    }
    // One less than MAX_ITEM because index 0 stands for "no item" and is never free to hand out.
    EXPECT_EQ(FreeRecords(), MAX_ITEM - 1) << "no query made an item without its pointers";
    // 512 is the first index past the task values. Both sides of the range answer -1, which tells
    // a bad index from a task that holds 0.
    EXPECT_EQ(Query(GDC_TASK_VALUE, nullptr, 512), -1);
    EXPECT_EQ(Query(GDC_TASK_VALUE, nullptr, -1), -1);
}

TEST_F(GameData, RoomListingsWriteMoneyLinesAndKeepToTheirCapacity)
{
    EXPECT_EQ(Query(GDC_BAG_ITEMS), 0) << "an empty bag";
    EXPECT_EQ(Query(GDC_STORE1_ITEMS), 1) << "the money line alone";
    // Five single-cell items side by side, in columns 0 to 4, so that the column of an entry tells
    // which item it is.
    int bag[5];
    for (int i = 0; i < 5; ++i)
        bag[i] = AddAt(IP_BAG, i, 0);
    const int chest = AddAt(IP_STORE2, 3, 4);
    const int extra = AddAt(IP_EXTRABAG, 0, 1);
    // The second sum, 700, is the storage money that the chests show. The extra bag has a sum of
    // its own, set on the next line.
    List().SetMoney(10, 700, 0);
    List().SetRoomMoney(room_extrabag, 55);
    // The bag answers its five items without a money line, while a chest or the extra bag counts
    // one entry more than its items. Store 1 stays at 1 because the item lies in the second store.
    EXPECT_EQ(Query(GDC_BAG_ITEMS), 5);
    EXPECT_EQ(Query(GDC_STORE1_ITEMS), 1);
    EXPECT_EQ(Query(GDC_STORE1_ITEMS + 1), 2);

    // Zeroed so that the entry behind the capacity can be checked for having been left alone.
    KUiObjectEntry entries[8] = {};
    EXPECT_EQ(Query(GDC_BAG_ITEMS, entries, 3), 3) << "capacity 3 of five items";
    for (int i = 0; i < 3; ++i)
    {
        // The list walks its newest entry first.
        EXPECT_EQ(entries[i].nGenre, UOG_ITEM);
        EXPECT_EQ(entries[i].nId, bag[4 - i]);
        EXPECT_EQ(entries[i].nX, 4 - i);
        EXPECT_EQ(entries[i].nWidth, 1);
    }
    EXPECT_EQ(entries[3].nGenre, 0) << "nothing past the capacity";

    KUiObjectEntry chestEntries[3] = {};
    EXPECT_EQ(Query(GDC_STORE1_ITEMS + 1, chestEntries, 3), 2);
    EXPECT_EQ(chestEntries[0].nGenre, UOG_MONEY);
    EXPECT_EQ(chestEntries[0].nId, 700) << "the storage money heads every chest";
    EXPECT_EQ(chestEntries[1].nId, chest);
    EXPECT_EQ(chestEntries[1].nX, 3);
    EXPECT_EQ(chestEntries[1].nY, 4);

    KUiObjectEntry extraEntries[3] = {};
    EXPECT_EQ(Query(GDC_EXTRA_BAG_ITEMS, extraEntries, 3), 2);
    EXPECT_EQ(extraEntries[0].nId, 55);
    EXPECT_EQ(extraEntries[1].nId, extra);
    // The money line takes up capacity like an item and comes first, so the item is what falls
    // away.
    EXPECT_EQ(Query(GDC_EXTRA_BAG_ITEMS, extraEntries, 1), 1) << "room for the money line only";
    EXPECT_EQ(Query(GDC_GIVE_BOX_ITEMS, entries, 8), 0);
}

TEST_F(GameData, EquipmentAndSlotsAreListedByTheirUiSlots)
{
    const int helm = Make(item_equip, 2);
    const int weapon = Make(item_equip, 0);
    // The indices go straight into the equipment places, past the list's own way of adding items,
    // so no fitting rules come into play.
    List().m_anEquip[EP_HELM] = helm;
    List().m_anEquip[EP_WEAPON] = weapon;
    KUiObjectEntry equipment[GDC_EQUIPMENT_COUNT];
    // Filled with rubbish on purpose: the query has to clear the entries of empty slots itself,
    // which the zeros expected in entry 2 confirm.
    std::memset(equipment, 0x7F, sizeof(equipment));
    // The answer is the number of slots, 27, not of pieces worn, so the buffer must hold
    // GDC_EQUIPMENT_COUNT entries even for a bare player.
    EXPECT_EQ(Query(GDC_EQUIPMENT, equipment, 0), 27);
    EXPECT_EQ(equipment[0].nId, helm);
    EXPECT_EQ(equipment[1].nId, weapon) << "UI slot 1 shows the weapon's place 3";
    EXPECT_EQ(equipment[1].nX, 0);
    EXPECT_EQ(equipment[1].nY, 1);
    EXPECT_EQ(equipment[2].nGenre, 0);
    EXPECT_EQ(equipment[2].nId, 0);
    EXPECT_EQ(Query(GDC_EQUIPMENT, equipment, 1), 0) << "p1 1 is refused";

    // Build slots are reported with their number in nY, here 4, and as with the equipment the
    // answer counts slots whether or not they are filled.
    List().m_anBuild[4] = helm;
    KUiObjectEntry slots[9] = {};
    EXPECT_EQ(Query(GDC_BUILD_SLOTS, slots, 0), 9);
    EXPECT_EQ(slots[4].nId, helm);
    EXPECT_EQ(slots[4].nY, 4);
    EXPECT_EQ(Query(GDC_COMPOUND_SLOTS, slots, 0), 4);
    // The helm was entered in two places by hand, so both are emptied by hand too, along with the
    // weapon.
    List().m_anBuild[4] = 0;
    List().m_anEquip[EP_HELM] = List().m_anEquip[EP_WEAPON] = 0;
}

TEST_F(GameData, ImageNamesNeverHandOutTheSmallSprite)
{
    // "_s" is dropped where it stands directly before a final ".spr": a_s.spr becomes a.spr, but
    // b_s.sprx keeps it because the name ends differently. An empty name answers 0.
    struct Case
    {
        const char* pszImage;
        const char* pszExpected;
        int nAnswer;
    } cases[] = {{"\\spr\\item\\a_s.spr", "\\spr\\item\\a.spr", 1},
                 {"_s.spr", ".spr", 1},
                 {"a.spr", "a.spr", 1},
                 {"\\spr\\b_s.sprx", "\\spr\\b_s.sprx", 1},
                 {"", "", 0}};
    const int nItem = Make(item_medicine, 0);
    for (const Case& c : cases)
    {
        std::strcpy(Item[nItem].m_szImage, c.pszImage);
        // Starts with a text so that the case without an image shows that the buffer is emptied
        // and not just left alone.
        char szName[GDC_IMAGE_NAME_SIZE] = "x";
        const KUiItemLocation ref = Ref(UOG_ITEM, nItem);
        EXPECT_EQ(Query(GDC_OBJECT_IMAGE, &ref, Ptr(szName)), c.nAnswer) << c.pszImage;
        EXPECT_STREQ(szName, c.pszExpected);
    }
    // The last case left the stored image name empty, so the path expected below is made from the
    // item's kind, with the detail type 2901 as the file name.
    Item[nItem].m_nGenre = item_magicscript;
    Item[nItem].m_nDetailType = 2901;
    char szName[GDC_IMAGE_NAME_SIZE];
    const KUiItemLocation ref = Ref(UOG_TABLE_ITEM, nItem);
    EXPECT_EQ(Query(GDC_OBJECT_IMAGE, &ref, Ptr(szName)), 1);
    EXPECT_STREQ(szName, "\\spr\\skin\\6\\2901.spr");
    std::strcpy(Item[nItem].m_szImage, "c_s.spr");
    EXPECT_EQ(Query(GDC_ITEM_IMAGE, szName, nItem), 1) << "code 51 copies the name as it is";
    EXPECT_STREQ(szName, "c_s.spr");
    // MAX_ITEM is the first index past the item records.
    EXPECT_EQ(Query(GDC_ITEM_IMAGE, szName, MAX_ITEM), 0);
}

TEST_F(GameData, TradePricesAddThePriceLevelInMoneyShops)
{
    // Place value 17 is the price level in percent. At 10 a price of 1000 becomes 1100, and 15
    // becomes 16, as the half is dropped.
    SubWorld[0].m_nPlaceValues[17] = 10;
    const int nItem = Make(item_medicine, 0);
    KItem& item = Item[nItem];
    std::strcpy(item.m_szName, "Potion");
    // Covers the choice of price: the level is added in the two money modes but not in the xu
    // mode, where a current price, if there is one, takes the place of the plain price. In the bag
    // the same item is worth 1000 / 5 = 200.
    struct Case
    {
        int nPrice, nCurPrice, nContainer, nMode, nExpected;
    } cases[] = {
        {1000, 0, UOC_SHOP, CUR_MONEY, 1100},  {15, 0, UOC_SHOP, CUR_MONEY, 16},  {1000, 0, UOC_SHOP, CUR_XU, 1000},
        {1000, 300, UOC_SHOP, CUR_XU, 300},    {1000, 0, UOC_SHOP, CUR_MONEY_VAN, 1100},
        {1000, 0, UOC_BAG, CUR_XU, 200},       // what a shop pays: a fifth of the price
    };
    for (const Case& c : cases)
    {
        item.m_nPrice = c.nPrice;
        item.m_nCurPrice = c.nCurPrice;
        Me().m_BuyInfo.nShopMode = c.nMode;
        KUiItemTradeInfo info = {};
        const KUiItemLocation ref = Ref(UOG_ITEM, nItem, c.nContainer);
        EXPECT_EQ(Query(GDC_ITEM_TRADE_INFO, &ref, Ptr(&info)), 1);
        EXPECT_EQ(info.nPrice, c.nExpected) << c.nPrice << " in mode " << c.nMode;
        // The base price stays the item's plain price whatever was worked out for nPrice.
        EXPECT_EQ(info.nBasePrice, c.nPrice);
        EXPECT_EQ(info.nShopMode, c.nMode);
        EXPECT_STREQ(info.szName, "Potion");
    }
    // While the list is locked the query answers 0 and leaves the zeroed record without a price.
    // The lock must come off again before the stall query below, which expects an answer.
    List().LockOperation();
    KUiItemTradeInfo info = {};
    const KUiItemLocation ref = Ref(UOG_ITEM, nItem, UOC_SHOP);
    EXPECT_EQ(Query(GDC_ITEM_TRADE_INFO, &ref, Ptr(&info)), 0) << "no price while an item request waits";
    EXPECT_EQ(info.nPrice, 0);
    List().UnlockOperation();
    item.m_nListedPrice = 4444;
    const KUiItemLocation stall = Ref(UOG_STALL_ITEM, nItem);
    EXPECT_EQ(Query(GDC_ITEM_TRADE_INFO, &stall, Ptr(&info)), 1);
    EXPECT_EQ(info.nPrice, 4444) << "a stall's own price, without the price level";
    const KUiItemLocation none = Ref(UOG_ITEM, 0, UOC_SHOP);
    EXPECT_EQ(Query(GDC_ITEM_TRADE_INFO, &none, Ptr(&info)), 0);
}

TEST_F(GameData, ExpiringItemsAreListedWithinTheirCapacity)
{
    const int soon = AddAt(IP_BAG, 0, 0);
    const int passed = AddAt(IP_BAG, 1, 0);
    const int later = AddAt(IP_BAG, 2, 0);
    const int never = AddAt(IP_BAG, 3, 0);
    // The first number of the query is a span in days: 23 hours fall within 1 day, three days do
    // not, but they do within 4. An item whose expiry time was never set is not listed for either
    // span.
    Item[soon].m_nExpireTime = kNow + 23 * 3600;
    Item[passed].m_nExpireTime = kNow - 10;
    Item[later].m_nExpireTime = kNow + 3 * 86400;
    ASSERT_TRUE(never);
    KUiObjectEntry entries[4] = {};
    EXPECT_EQ(Query(GDC_EXPIRING_ITEMS, entries, 1, 4), 2);
    EXPECT_EQ(entries[0].nId, passed) << "an expired item is listed too (newest entry first)";
    EXPECT_EQ(entries[1].nId, soon);
    EXPECT_EQ(entries[1].nY, kNow + 23 * 3600) << "grid y carries the expiry time";
    EXPECT_EQ(Query(GDC_EXPIRING_ITEMS, entries, 4, 4), 3);
    // Cleared because the entries of the earlier queries would otherwise still stand in entry 1,
    // which must stay empty here.
    std::memset(entries, 0, sizeof(entries));
    EXPECT_EQ(Query(GDC_EXPIRING_ITEMS, entries, 4, 1), 1) << "the capacity in p2 bounds the list";
    EXPECT_EQ(entries[1].nId, 0);
    EXPECT_EQ(Query(GDC_EXPIRING_ITEMS, nullptr, 4), 3) << "a null out counts";
    EXPECT_EQ(Query(GDC_ANY_EXPIRING, Int(1), 1), 1);
    // An expiry time of 0 means that the item does not expire. What is left is the item with three
    // days, which lies outside the one day asked for.
    Item[soon].m_nExpireTime = Item[passed].m_nExpireTime = 0;
    EXPECT_EQ(Query(GDC_ANY_EXPIRING, Int(1), 1), 0);
}

TEST_F(GameData, EquippingIsRefusedForExpiredPiecesFirst)
{
    const int sword = Make(item_equip, 0);
    const int potion = Make(item_medicine, 0);
    // One second past its time. The answer 3 is the refusal for an expired piece, while 0 means
    // that nothing is held against equipping.
    Item[sword].m_nExpireTime = kNow - 1;
    const KUiItemLocation expired = Ref(UOG_ITEM, sword);
    EXPECT_EQ(Query(GDC_CANNOT_EQUIP, &expired, 0), 3);
    // With the last parameter 1 the container names a UI slot; slot 1 is the weapon's, so the
    // sword would fit and its age is the reason for the refusal.
    const KUiItemLocation slot = Ref(UOG_ITEM, sword, 1);
    EXPECT_EQ(Query(GDC_CANNOT_EQUIP, &slot, 1), 3);
    const KUiItemLocation medicine = Ref(UOG_ITEM, potion);
    EXPECT_EQ(Query(GDC_CANNOT_EQUIP, &medicine, 0), 0) << "no equipment";
    // The UI slots run from 0 to 26, so 27 is the first that does not exist. No slot means the
    // answer 0, even for the expired sword.
    const KUiItemLocation outside = Ref(UOG_ITEM, sword, 27);
    EXPECT_EQ(Query(GDC_CANNOT_EQUIP, &outside, 1), 0) << "no UI slot";
}

TEST_F(GameData, ItemRecordsReportWhetherTheyWereFilled)
{
    const int nItem = Make(item_quest, 1);
    KItem& item = Item[nItem];
    item.m_nMaxStack = 5;
    item.m_nStackCount = 3;
    // Both values travel in one number, the second in the high 16 bits: 9 << 16 | 15 is 589839.
    item.m_wLuck[0] = 15;
    item.m_wLuck[1] = 9;
    item.m_sLockState = -2;
    // Put in the third place, so the record must keep an attribute at its own position; of its
    // three values the first, 40, is the one reported.
    item.m_aryMagicAttrib[2] = {85, {40, 0, 7}};
    KUiItemInfo info = {};
    EXPECT_EQ(Query(GDC_ITEM_INFO, &info, nItem), 1);
    EXPECT_EQ(info.nIndex, nItem);
    EXPECT_EQ(info.nGenre, item_quest);
    EXPECT_EQ(info.nDetail, 1);
    EXPECT_EQ(info.nStack, 3);
    EXPECT_EQ(info.nLuck, 9 << 16 | 15);
    EXPECT_EQ(info.nAttribId[2], 85);
    EXPECT_EQ(info.nAttribValue[2], 40);
    EXPECT_EQ(info.nLock, 1);
    KUiItemInfo untouched = {};
    EXPECT_EQ(Query(GDC_ITEM_INFO, &untouched, 0), 0) << "nothing written is not reported as done";
    EXPECT_EQ(Query(GDC_ITEM_INFO, &untouched, MAX_ITEM), 0);
    EXPECT_EQ(untouched.nIndex, 0);

    EXPECT_EQ(Query(GDC_STACK_COUNT, nullptr, nItem), 3);
    EXPECT_EQ(Query(GDC_STACK_COUNT, Int(1), nItem), 0) << "out must be null";
    // The stored count is still 3, but an item that cannot stack is reported as 1.
    item.m_nMaxStack = 1;
    EXPECT_EQ(Query(GDC_STACK_COUNT, nullptr, nItem), 1);

    const KUiItemLocation ref = Ref(UOG_ITEM, nItem);
    // Among these two detail types of quest items 17 has a luck sum and 16 has none. The values 15
    // and 9 add up to 24, above the limit.
    item.m_nDetailType = 17;
    EXPECT_EQ(Query(GDC_LUCK_SUM, &ref), 20) << "15 + 9 held at 20";
    item.m_nDetailType = 16;
    EXPECT_EQ(Query(GDC_LUCK_SUM, &ref), 0);

    char szName[GDC_ITEM_NAME_SIZE] = "old";
    // The item's name is filled to its last byte, longer than the caller's buffer can take, so the
    // query must cut it and still end it with a zero.
    std::memset(item.m_szName, 'n', sizeof(item.m_szName));
    item.m_szName[sizeof(item.m_szName) - 1] = 0;
    Query(GDC_ITEM_NAME, szName, nItem);
    EXPECT_EQ(std::strlen(szName), sizeof(szName) - 1u);
    int nParam = 0;
    EXPECT_EQ(Query(GDC_ITEM_PARAM, &ref, Ptr(&nParam)), 1) << "locked";
    EXPECT_EQ(nParam, -1) << "no equipment";
}

TEST_F(GameData, TheBlackMarketEntryGetsItsPriceLineAndLeavesNoItem)
{
    KMarketGoods& goods = g_MarketGoods[3];
    goods = KMarketGoods{};
    std::strcpy(goods.szSeller, "Seller");
    goods.nGenre = item_quest;
    goods.nDetail = 1;
    // The stack is the low byte: 0x102 gives 2.
    goods.nStack = 0x102;
    // The sign chooses the currency: -50 is shown as 50 xu in red, while the positive 7 further
    // down is shown as 7 vạn in yellow.
    goods.nPrice = -50;
    const int nFree = FreeRecords();
    KUiMarketGoodsInfo info = {};
    // The answer is 0 even though the record is filled, so success has to be read from the fields.
    // The query builds an item for its texts, and the count of free records shows that it is given
    // back.
    EXPECT_EQ(Query(GDC_MARKET_GOODS, &info, 3), 0);
    EXPECT_EQ(FreeRecords(), nFree) << "the temporary item is freed again";
    EXPECT_EQ(info.btStack, 2);
    EXPECT_EQ(info.nWidth, 1);
    EXPECT_STREQ(info.szName, tq::Tcvn3(u8"Chìa khóa đồng").c_str());
    EXPECT_STREQ(info.szIntro, tq::Tcvn3(u8"Mở một cánh cửa.").c_str());
    // The query also writes the description into the market entry itself, where the tip query
    // finds it later; that is why the text is read from goods and not from info.
    const std::string text = goods.szText;
    EXPECT_NE(text.find(tq::Tcvn3(u8"Giá chợ đen: <color=red>50 xu<color>\nNgười bán: <color=yellow>Seller<color>\n\n")),
              std::string::npos)
        << text;
    goods.nPrice = 7;
    Query(GDC_MARKET_GOODS, &info, 3);
    EXPECT_NE(std::string(goods.szText).find(tq::Tcvn3(u8"<color=yellow>7 vạn<color>")), std::string::npos);

    char szTip[GDC_TIP_TEXT_SIZE];
    // The index 1503 means entry 3, counted from 1500, and not an item record.
    const KUiItemLocation ref = Ref(UOG_ITEM, 1503);
    Query(GDC_OBJECT_TIP, &ref, Ptr(szTip));
    EXPECT_STREQ(szTip, goods.szText) << "ids 1500..1514 name the entries";
    EXPECT_EQ(Query(GDC_MARKET_GOODS, &info, 15), 0);
    EXPECT_EQ(Query(GDC_MARKET_GOODS, &info, -1), 0);
    // The market entries are global, so the changed one is put back to its empty state for
    // whatever runs next.
    goods = KMarketGoods{};
}

TEST_F(GameData, TaskValuesAreCutIntoDigitGroups)
{
    // The value is padded to nine digits, 012345678, and cut into single digits. The block does
    // not keep them in order: digit 1 lands in an[8], digit 2 in an[5], digit 3 in an[6] and digit
    // 7 in an[3].
    Me().m_cTask.SetTaskValue(44, 12345678);
    // The counters split at the last four digits: 123456 gives 12 and 3456. For -5 the upper part
    // is 0 and the lower part keeps the sign.
    Me().m_cTask.SetTaskValue(64, 123456);
    Me().m_cTask.SetTaskValue(66, -5);
    // Padded to 010203040 and cut in pairs, which leaves the ninth digit over. The first pair
    // appears twice in the block, in an[26] and an[27].
    Me().m_cTask.SetTaskValue(22, 10203040);
    Me().m_cTask.SetTaskValue(88, 77);
    KUiTaskValueBlock block = {};
    EXPECT_EQ(Query(GDC_TASK_VALUES, &block), 0);
    EXPECT_EQ(block.an[0], 77);
    EXPECT_EQ(block.an[8], 0) << "012345678: group 1 is 0";
    EXPECT_EQ(block.an[5], 1);
    EXPECT_EQ(block.an[6], 2);
    EXPECT_EQ(block.an[3], 6) << "group 7 of 012345678";
    EXPECT_EQ(block.an[27], 1) << "010203040 in groups of two: 01 02 03 04";
    EXPECT_EQ(block.an[28], 2);
    EXPECT_EQ(block.an[30], 4);
    EXPECT_EQ(block.an[26], block.an[27]);
    KUiPlayerCounters counters = {};
    EXPECT_EQ(Query(GDC_PLAYER_COUNTERS, &counters), 0);
    EXPECT_EQ(counters.an[0], 12);
    EXPECT_EQ(counters.an[1], 3456);
    EXPECT_EQ(counters.an[4], 0);
    EXPECT_EQ(counters.an[5], -5);
    EXPECT_EQ(Query(GDC_TASK_VALUE, nullptr, 44), 12345678);
}

TEST_F(GameData, PlayerRecords)
{
    MyNpc().m_nCurLife = 40;
    MyNpc().m_nCurLifeMax = 90;
    MyNpc().m_nAction = NPC_ACTION_SIT;
    MyNpc().m_dwServerId = 777;
    MyNpc().m_nLevel = 12;
    std::strcpy(MyNpc().m_szName, "Hero");
    Me().m_nLeftSkill = 5;
    Me().m_nRightSkill = 6;
    List().SetMoney(321, 0, 0);
    // The column on the quick bar decides the shortcut cell, so this item has to turn up in cell
    // 2.
    const int quick = AddAt(IP_QUICKBAR, 2, 0);
    KUiPlayerRuntimeInfo runtime = {};
    Query(GDC_PLAYER_RUNTIME, &runtime);
    EXPECT_EQ(runtime.nLife, 40);
    EXPECT_EQ(runtime.nLifeMax, 90);
    EXPECT_EQ(runtime.btStateFlags, URS_SITTING);
    int values[2] = {};
    Query(GDC_MONEY_AND_LEVEL, values);
    EXPECT_EQ(values[0], 321);
    EXPECT_EQ(values[1], 12);
    EXPECT_EQ(Query(GDC_MONEY_OR_COIN, Int(0)), 321);
    EXPECT_EQ(Query(GDC_PLAYER_ID), 777);
    KUiShortcutSet shortcuts;
    // The filling makes sure that the query clears unused cells itself; cell 0 is empty and must
    // read 0 afterwards.
    std::memset(&shortcuts, 0x55, sizeof(shortcuts));
    Query(GDC_SHORTCUTS, &shortcuts);
    EXPECT_EQ(shortcuts.Cells[2].nGenre, UOG_ITEM);
    EXPECT_EQ(shortcuts.Cells[2].nId, quick);
    EXPECT_EQ(shortcuts.Cells[0].nGenre, 0);
    EXPECT_EQ(shortcuts.Cells[UI_SHORTCUT_LEFT_SKILL].nGenre, UOG_SKILL_HAND);
    EXPECT_EQ(shortcuts.Cells[UI_SHORTCUT_RIGHT_SKILL].nId, 6);
    KUiNpcBaseInfo base = {};
    // Id 0 asks for the player's own NPC, so the name set above comes back; the same holds for
    // GDC_NOT_A_PLAYER below.
    Query(GDC_NPC_BASE_INFO, &base, 0);
    EXPECT_STREQ(base.szName, "Hero");
    EXPECT_EQ(base.bNotPlayer, 0);
    KUiNpcBaseInfo other = {};
    Query(GDC_NPC_BASE_INFO, &other, 999);
    EXPECT_EQ(other.nChatRoomId, -1) << "an NPC that is not present keeps the fields of another NPC";
    EXPECT_EQ(other.szName[0], 0);
    EXPECT_EQ(Query(GDC_NOT_A_PLAYER, nullptr, 0), 0);
    EXPECT_EQ(Query(GDC_NOT_A_PLAYER, nullptr, 999), 1);
    KUiTargetInfo target = {};
    Query(GDC_TARGET_INFO, &target, kNpc);
    EXPECT_EQ(target.nNpcIndex, kNpc);
    EXPECT_EQ(target.nLevel, 12);
    EXPECT_STREQ(target.szName, "Hero");
    EXPECT_EQ(target.nFocusIndex, 0) << "nothing selected";
    // With a target selected the caller's index no longer counts: the query passes 0 and still
    // gets kNpc. The selection is taken back right after the query, before anything is checked.
    Me().m_nSelectedTarget = kNpc;
    KUiTargetInfo selected = {};
    Query(GDC_TARGET_INFO, &selected, 0);
    Me().m_nSelectedTarget = 0;
    EXPECT_EQ(selected.nNpcIndex, kNpc) << "the selected NPC whatever the caller names";
    EXPECT_EQ(selected.nFocusIndex, kNpc);
}
