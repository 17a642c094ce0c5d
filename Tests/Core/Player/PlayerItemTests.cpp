/*
 * Checks what the player's item actions ask for and what they tell the player. A test places items
 * or objects, calls an action on Me(), and compares the bytes in Sent and the lines in SystemTexts
 * with the expected ones. The actions checked here send requests and do not move the items
 * themselves, so an item stays where it was and can be used again in the same test. Money goes the
 * other way: a message is received and the amounts in the list are read. Sent grows until
 * ClearSent, so tests with several steps clear it in between.
 */
#include <gtest/gtest.h>

#include "PlayerWorldFixture.h"
#include "TextBytes.h"

namespace
{
using tq::MessageBuilder;

class PlayerItems : public PlayerWorldTest
{
protected:
    // The request is the number 92 followed by six single bytes, source first and target second,
    // so places and cells must fit in a byte.
    static std::string Move(int fp, int fx, int fy, int tp, int tx, int ty)
    {
        return MessageBuilder(92).U8(fp).U8(fx).U8(fy).U8(tp).U8(tx).U8(ty).Bytes();
    }
    // The three move requests that put the item at (place, x, y) on equipment place p.
    static std::vector<std::string> EquipMoves(int place, int x, int y, int p)
    {
        // Source and target are the same cell in each request. The item's own cell comes first and
        // last with the equipment place between them, where p stands in the x byte and 255 in the
        // y byte.
        return {Move(place, x, y, place, x, y), Move(IP_EQUIP, p, 255, IP_EQUIP, p, 255), Move(place, x, y, place, x, y)};
    }
};

TEST_F(PlayerItems, AUsedItemSendsItsPlaceAndIndex)
{
    const int potion = AddItem(item_medicine, 0, IP_BAG, 2, 1);
    ASSERT_TRUE(potion);
    EXPECT_EQ(Me().UseItem(potion, IP_BAG, 2, 1), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], MessageBuilder(90).U8(IP_BAG).U8(2).U8(1).I32(potion).Bytes());
}

TEST_F(PlayerItems, AScriptedItemSpeaksWithItsNameAndStandsThePlayerUp)
{
    const int scroll = AddItem(item_magicscript, 12, IP_BAG, 0, 0);
    std::strcpy(Item[scroll].m_szName, "Scroll");
    // The player must be sitting with the action finished for the stand command checked below to
    // mean anything.
    Npc[m_nNpc].m_nAction = NPC_ACTION_SIT;
    Npc[m_nNpc].m_bActionDone = 1;
    EXPECT_EQ(Me().UseItem(scroll, IP_BAG, 0, 0), 1);
    EXPECT_STREQ(Me().m_szSpeakerName, "Scroll");
    EXPECT_EQ(Npc[m_nNpc].m_nCommand, NPC_CMD_STAND);
}

TEST_F(PlayerItems, ItemsAreNotUsedWhereOrWhileTheRulesForbid)
{
    const int potion = AddItem(item_medicine, 0, IP_BAG, 0, 0);
    const int scroll = AddItem(item_magicscript, 12, IP_EXTRABAG, 0, 0);
    // This item is made but not added to the player's list. Its row names bag cell (0, 0), where
    // the potion really lies, so the refusal must come from the item and not from an empty cell.
    const int stranger = MakeItem(item_medicine, 0);
    struct Case
    {
        const char* what;
        int map, item, place, stall, trade;
    } cases[] = {
        {"medicine on map 896", 896, potion, IP_BAG, 0, 0},
        {"keeping a stall", 1, potion, IP_BAG, 1, 0},
        {"trading", 1, potion, IP_BAG, 0, 1},
        {"the extra bag on map 710", 710, scroll, IP_EXTRABAG, 0, 0},
        {"the extra bag on map 968", 968, scroll, IP_EXTRABAG, 0, 0},
        {"an item the player does not have", 1, stranger, IP_BAG, 0, 0},
    };
    // Map, stall and trade are set afresh for each row, so a row breaks one rule and inherits
    // nothing from the row before.
    for (const Case& c : cases)
    {
        SubWorld[0].m_SubWorldID = c.map;
        Npc[m_nNpc].m_bStall = c.stall;
        Me().m_cTradeState.m_nState = c.trade ? TRADE_STATE_TRADING : TRADE_STATE_NONE;
        EXPECT_EQ(Me().UseItem(c.item, c.place, 0, 0), 0) << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
    Npc[m_nNpc].m_bStall = 0;
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
    // Map 710 refused the extra bag above. Using the potion from the bag there shows that the
    // place matters and that the state is usable again after the refusals.
    SubWorld[0].m_SubWorldID = 710;
    EXPECT_EQ(Me().UseItem(potion, IP_BAG, 0, 0), 1) << "the bag works on map 710";
    SubWorld[0].m_SubWorldID = 1;
}

TEST_F(PlayerItems, EquipmentIsPutOnByThreeMoveRequests)
{
    const int armor = AddItem(item_equip, 2, IP_BAG, 3, 2);
    // The result is 0 although three requests go out, so callers cannot take 0 to mean that
    // nothing was sent. The list is left locked afterwards.
    EXPECT_EQ(Me().UseItem(armor, IP_BAG, 3, 2), 0);
    EXPECT_EQ(Sent(), EquipMoves(IP_BAG, 3, 2, EP_ARMOR));
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{tq::Tcvn3(u8"Mang y phục ...")});
    EXPECT_TRUE(List().IsLockOperation());
}

TEST_F(PlayerItems, TheEquipmentLockStopsEquipping)
{
    const int helm = AddItem(item_equip, 7, IP_BAG, 0, 0);
    Me().m_bEquipLock = 1;
    EXPECT_EQ(Me().UseItem(helm, IP_BAG, 0, 0), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SystemTexts(),
              std::vector<std::string>{tq::Tcvn3(u8"Tính năng\n[ khóa tháo trang bị ]\nđang được bật")});
}

TEST_F(PlayerItems, RingsGoToTheUpperPlaceFirstAndAlternateWhenBothAreTaken)
{
    const int ring = AddItem(item_equip, 3, IP_BAG, 0, 0);
    Me().UseItem(ring, IP_BAG, 0, 0);
    EXPECT_EQ(Sent(), EquipMoves(IP_BAG, 0, 0, EP_RING2)) << "place 8 is empty";
    // Equipping locks the list, and it must be unlocked by hand before the next use. The same is
    // done in the loop below.
    List().UnlockOperation();
    ASSERT_TRUE(AddItem(item_equip, 3, IP_EQUIP, EP_RING1, 0));
    ASSERT_TRUE(AddItem(item_equip, 3, IP_EQUIP, EP_RING2, 0));
    std::vector<int> places;
    for (int i = 0; i < 3; ++i)
    {
        m_Link.ClearSent();
        Me().UseItem(ring, IP_BAG, 0, 0);
        List().UnlockOperation();
        ASSERT_EQ(Sent().size(), 3u);
        // Byte 0 is the message number, byte 1 the equipment place group and byte 2 the ring
        // place. The second request is the one that names it.
        places.push_back(static_cast<unsigned char>(Sent()[1][2]));
    }
    // The pattern must be A, B, A, whichever ring place comes first.
    EXPECT_NE(places[0], places[1]);
    EXPECT_EQ(places[0], places[2]);
    for (int p : places)
        EXPECT_TRUE(p == EP_RING1 || p == EP_RING2);
}

TEST_F(PlayerItems, OnlyTheUndroppableHandItemIsRefused)
{
    const int junk = MakeItem(item_equip, 0);
    Item[junk].m_nNature = NATURE_NORMAL;
    ASSERT_TRUE(List().Add(junk, IP_HAND, 0, 0));
    EXPECT_EQ(Me().ApplyThrowAwayItem(), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(95).Bytes()});
    // The hand is emptied before the potion is put in the same cell, and the log is cleared so
    // that the first request cannot count for the second try.
    List().Remove(junk);
    m_Link.ClearSent();
    const int potion = MakeItem(item_medicine, 0);
    ASSERT_TRUE(List().Add(potion, IP_HAND, 0, 0));
    EXPECT_EQ(Me().ApplyThrowAwayItem(), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{tq::Tcvn3(u8"Vật phẩm này <color=Yellow>không thể vứt bỏ<color>")});
}

TEST_F(PlayerItems, TheItemBoxTakesItemsByTheBoxKind)
{
    const int bracelet = AddItem(item_equip, 4, IP_BAG, 0, 0);
    const int stone = AddItem(item_magicscript, 520, IP_BAG, 2, 0);
    struct Case
    {
        // The cell is the x of the compound place, with y 0. The bracelet goes to cell 1 for kind
        // 16 but to cell 0 for kind 0, so it depends on both the box and the item.
        int boxKind, item, cell;   // -1: not moved
    } cases[] = {
        {16, bracelet, 1}, {16, stone, -1}, {18, stone, 1}, {22, stone, -1}, {0, stone, 1}, {0, bracelet, 0},
    };
    for (const Case& c : cases)
    {
        m_Link.ClearSent();
        Me().m_nItemBoxKind = c.boxKind;
        Me().MoveItemToBox(c.item, 18);
        // The position is read from the list because it is the source in the expected requests:
        // (0, 0) for the bracelet and (2, 0) for the stone.
        const PlayerItem& entry = List().m_aEntries[List().FindSame(c.item)];
        if (c.cell < 0)
            EXPECT_TRUE(Sent().empty()) << "box " << c.boxKind;
        else
            EXPECT_EQ(Sent(), (std::vector<std::string>{Move(IP_BAG, entry.nX, entry.nY, IP_BAG, entry.nX, entry.nY),
                                                        Move(IP_COMPOUND, c.cell, 0, IP_COMPOUND, c.cell, 0),
                                                        Move(IP_BAG, entry.nX, entry.nY, IP_BAG, entry.nX, entry.nY)}))
                << "box " << c.boxKind;
    }
}

TEST_F(PlayerItems, AutomaticPlayTakesTheFirstUnwornItemOfAKindIntoTheBag)
{
    ASSERT_TRUE(AddItem(item_equip, 3, IP_EQUIP, EP_RING1, 0));
    AddItem(item_quest, 1000, IP_STORE1, 0, 0);
    ASSERT_TRUE(AddItem(item_quest, 1348, IP_STORE2, 1, 0));
    AddItem(item_quest, 1348, IP_STORE1, 2, 0);
    KAutoPlay& autoPlay = Me().m_cAutoPlay;
    // Two entries match 1348, and the one added last, in the first store at (2, 0), is found
    // first. The quest item 1000 lies in the same store and is passed over.
    EXPECT_EQ(autoPlay.TakeItemFromStorage(item_quest, 1348), 1);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0], Move(IP_STORE1, 2, 0, IP_STORE1, 2, 0)) << "the item list's first, its newest entry";
    // Two bytes are compared, the message number and the bag, which leaves the chosen cell open.
    EXPECT_EQ(Sent()[1].substr(0, 2), MessageBuilder(92).U8(IP_BAG).Bytes()) << "into the bag";
    m_Link.ClearSent();
    EXPECT_EQ(autoPlay.TakeItemFromStorage(item_quest, 1349), 0);
    // The one ring of this kind is on the player, so the search finds nothing to take.
    EXPECT_EQ(autoPlay.TakeItemFromStorage(item_equip, 3), 0) << "a worn item is never taken";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PlayerItems, BoxKind17RemembersItsThreeSlots)
{
    Me().m_nItemBoxKind = 17;
    // The three slots are cleared first. Stones 0 to 2 then go to cells 0 to 2, although no reply
    // confirms a move, and the fourth finds no slot left.
    Me().m_anBoxItem[0] = Me().m_anBoxItem[1] = Me().m_anBoxItem[2] = 0;
    int stones[4];
    for (int i = 0; i < 4; ++i)
        stones[i] = AddItem(item_magicscript, 501 + i, IP_BAG, i, 0);
    for (int i = 0; i < 4; ++i)
    {
        m_Link.ClearSent();
        Me().MoveItemToBox(stones[i], 18);
        if (i < 3)
        {
            ASSERT_EQ(Sent().size(), 3u);
            EXPECT_EQ(Sent()[1], Move(IP_COMPOUND, i, 0, IP_COMPOUND, i, 0));
        }
        else
        {
            EXPECT_TRUE(Sent().empty()) << "every slot is taken";
        }
    }
}

TEST_F(PlayerItems, ObjectsAreActedOnByTheirKind)
{
    // The request holds the object's id 1234, not its index 5, followed by the bag cell (0, 0)
    // chosen for the item. Selection, approach and target are all cleared afterwards.
    KObj& item = PutObject(5, Obj_Kind_Item, 1234);
    item.m_nValue[3] = 2;
    item.m_nValue[4] = 1;
    Me().m_nSelectedObj = Me().m_nApproachObj = 5;
    Npc[m_nNpc].m_nTargetObj = 5;
    Me().DoObjectAction(5);
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(91).I32(1234).U8(IP_BAG).U8(0).U8(0).Bytes()});
    EXPECT_EQ(Me().m_nSelectedObj, 0);
    EXPECT_EQ(Me().m_nApproachObj, 0);
    EXPECT_EQ(Npc[m_nNpc].m_nTargetObj, 0);

    m_Link.ClearSent();
    PutObject(6, Obj_Kind_Money, 1235);
    Me().DoObjectAction(6);
    // Money needs no bag cell, so the three bytes for place, x and y are zero.
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(91).I32(1235).Zeros(3).Bytes()});

    m_Link.ClearSent();
    KObj& box = PutObject(7, Obj_Kind_Box, 1236);
    Me().DoObjectAction(7);
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(109).I32(box.m_nRegionId).I32(1236).Bytes()});

    m_Link.ClearSent();
    // The target is set again because the earlier actions cleared it, otherwise the last check
    // would pass without the action doing anything.
    PutObject(8, Obj_Kind_Trap, 1237);
    Npc[m_nNpc].m_nTargetObj = 8;
    Me().DoObjectAction(8);
    EXPECT_TRUE(Sent().empty()) << "kinds 5 to 9 only clear the selection";
    EXPECT_EQ(Npc[m_nNpc].m_nTargetObj, 0);
}

TEST_F(PlayerItems, AFullBagRefusesAnItemButNotMoney)
{
    // One potion in each cell fills the bag, and the assertion stops the test if a cell could not
    // be filled.
    for (int x = 0; x < List().m_aRooms[room_equipment].GetWidth(); ++x)
        for (int y = 0; y < List().m_aRooms[room_equipment].GetHeight(); ++y)
            ASSERT_TRUE(AddItem(item_medicine, 0, IP_BAG, x, y));
    PutObject(5, Obj_Kind_Item, 1234);
    Me().PickUpObject(5);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{tq::Tcvn3(u8"Khoảng trống trong túi không đủ")});
    PutObject(6, Obj_Kind_Money, 1235);
    Me().PickUpObject(6);
    EXPECT_EQ(Sent().size(), 1u);
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    // The same money was accepted just above, so the count staying at 1 is due to the trade.
    Me().PickUpObject(6);
    EXPECT_EQ(Sent().size(), 1u) << "nothing while trading";
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
}

TEST_F(PlayerItems, TheObjectAtTheFeetIsPickedUpOnlyWhileItLiesOnTheGround)
{
    KObj& money = PutObject(5, Obj_Kind_Money, 1234);
    // The object has to be in its region's list to be found at the feet, and it is taken out by
    // hand at the end.
    SubWorld[0].m_Region[money.m_nRegionIdx].AddObj(5);
    money.m_nState = 1;
    Me().PickUpObjectAtFeet();
    EXPECT_TRUE(Sent().empty());
    // Changing the state from 1 to 4 is the one difference between the two calls, so it decides
    // the pick-up.
    money.m_nState = 4;
    Me().PickUpObjectAtFeet();
    EXPECT_EQ(Sent().size(), 1u);
    SubWorld[0].m_Region[money.m_nRegionIdx].RemoveObj(5);
}

TEST_F(PlayerItems, MoneyWhileTradingComesOutOfStorageMoney)
{
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    // The amounts are carried 300, storage 1000 and trade 500. While trading, carried shows 0 and
    // storage shows 300 + 1000 - 500 = 800, and the received 300 and 1000 are kept in m_cTrade.
    Receive(MessageBuilder(114).I32(300).I32(1000).I32(500).Bytes());
    EXPECT_EQ(List().GetEquipmentMoney(), 0);
    EXPECT_EQ(List().GetRepositoryMoney(), 800);
    EXPECT_EQ(List().GetTradeMoney(), 500);
    EXPECT_TRUE(SystemTexts().empty());
    EXPECT_EQ(Me().m_cTrade.m_nSavedCarried, 300);
    EXPECT_EQ(Me().m_cTrade.m_nSavedStorage, 1000);
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
}

TEST_F(PlayerItems, MoneyGainedIsTold)
{
    Receive(MessageBuilder(114).I32(250).I32(7).I32(0).Bytes());
    EXPECT_EQ(List().GetEquipmentMoney(), 250);
    EXPECT_EQ(List().GetRepositoryMoney(), 7);
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{tq::Tcvn3(u8"nhận được <color=yellow>250 <color>lượng bạc")});
    // Carried money falls from 250 to 100. The texts are not cleared in between, so a count of 1
    // means no new line was added.
    Receive(MessageBuilder(114).I32(100).I32(7).I32(0).Bytes());
    EXPECT_EQ(SystemTexts().size(), 1u) << "a loss is not told";
}
}
