/*
 * Feeds hand-built server messages to the local player and checks what they leave behind.
 * MessageBuilder writes a message id and its fields in wire order, Receive passes the bytes to the
 * client, and the results are read from the global tables (Item, Npc, Object, g_MarketGoods), from
 * the notices caught by m_Callback or from the replies listed by Sent(). Notices and replies pile
 * up during a test, so a count covers the earlier messages too. SetUp loads one potion row that
 * item messages can build from, and TearDown empties that table again.
 */
#include <gtest/gtest.h>

#include "CoreNotifyRecords.h"
#include "Item/KItemGenerator.h"
#include "GameDataRecords.h"
#include "Object/KObjSet.h"
#include "World/KSubWorldSet.h"
#include "Item/MarketGoods.h"
#include "ObjectTemplates.h"
#include "PlayerWorldFixture.h"
#include "ShopRecords.h"
#include "TextBytes.h"

namespace
{
using tq::MessageBuilder;

class PlayerMessages : public PlayerWorldTest
{
protected:
    // One potion row (detail 0, level 1, a stack of up to 20) in the item generator's medicine table.
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        std::string potions = "C1";
        // Header cells C1 to C19, one for each of the 19 cells in the potion row below. The two
        // must keep the same number of cells to line up.
        for (int c = 2; c <= 19; ++c)
            potions += "\tC" + std::to_string(c);
        potions += "\r\npotion01\t1\t0\t0\tp.spr\t5\t1\t1\theals\t-1\t10\t1\t20\t153\t100\t54\t154\t7\t8\r\n";
        WriteGameFile("\\settings\\item\\potion.txt", potions);
        ASSERT_TRUE(Medicines().Load());
    }
    void TearDown() override
    {
        // The file goes first: Load then finds nothing to read and leaves the table empty. In the
        // other order the potion row would stay in the global table for tests that run later.
        RemoveGameFile("\\settings\\item\\potion.txt");
        Medicines().Load();   // without its file the table is empty again
        PlayerWorldTest::TearDown();
    }
    static KBasicPropertyTable& Medicines()
    {
        // The generator hands its table out as const, but the tests must load it. Casting the
        // const away reaches the very table the generator builds from, so a row loaded here is
        // used by message 111.
        return const_cast<KBPT_Medicine&>(g_ItemGenerator.GetMedicineTable());
    }
    // Message 111 for an item of a server id at a bag cell.
    static std::string ItemData(int bNew, std::uint32_t serverId, int nGenre, int nStack, int nX = 0, int nY = 0)
    {
        // The order of the fields is the format itself, so a skipped or swapped field shifts those
        // after it. Distinct values tell them apart: 900 must end up as the listed price, for
        // example.
        MessageBuilder m(111);
        m.I32(bNew).I32(11).I32(12).I32(900).U32(serverId).U8(NATURE_NORMAL).U8(nGenre).I32(0).I32(4);
        // Series 2 and level 1, then the place and the cell. A new item goes to this cell; an
        // update carries a cell as well, but the item stays where it lies.
        m.U8(2).U8(1).U8(IP_BAG).U8(nX).U8(nY);
        for (int i = 4; i <= 8; ++i)
            m.I32(40 + i);
        m.Zeros(8).I32(77);
        // Counts from 1 to 16, so index i of the level array must read i + 1: m_aryMagicLevel[7]
        // is 8.
        for (int i = 0; i < 16; ++i)
            m.I32(i + 1);
        // Key 6, durability 25 and random seed 123456 come first. 0x10001 holds 1 in both 16-bit
        // halves, and the expected lock state is 1, not 65537. The last three numbers are the
        // identity values.
        m.U16(6).I32(25).I32(123456).Zeros(1).I32(nStack).I32(10).I32(0x10001).I32(5000).I32(111).I32(112).I32(113);
        m.I32(-1).I32(9).Zeros(8).I32(33).Zeros(4);
        return m.Bytes();
    }
};

TEST_F(PlayerMessages, ItemDataBuildsANewItemInTheBag)
{
    Receive(ItemData(1, 4001, item_medicine, 0, 2, 1));
    // SearchID turns the server id into an index of Item, and FindSame turns that index into a
    // slot of m_aEntries, where place and cell are kept. Both give 0 for something not found,
    // hence the check before Item is read.
    const int nIdx = List().SearchID(4001);
    ASSERT_GT(nIdx, 0);
    const KItem& item = Item[nIdx];
    const PlayerItem& entry = List().m_aEntries[List().FindSame(nIdx)];
    EXPECT_EQ(entry.nPlace, IP_BAG);
    EXPECT_EQ(entry.nX, 2);
    EXPECT_EQ(entry.nY, 1);
    EXPECT_EQ(item.m_nStackCount, 1) << "a count of 0 is one piece";
    EXPECT_EQ(item.m_nGenre, item_medicine);
    EXPECT_STREQ(item.m_szName, "potion01") << "made by the item generator";
    EXPECT_EQ(item.m_nWidth, 1);
    EXPECT_EQ(item.m_nSeries, 2);
    EXPECT_EQ(item.m_nLevel, 1);
    EXPECT_EQ(item.m_nListedPrice, 900);
    EXPECT_EQ(item.m_nRandomSeed, 123456);
    EXPECT_EQ(item.m_nGenKey, 6);
    EXPECT_EQ(item.m_nCurDurability, 25);
    EXPECT_EQ(item.m_sLockState, 1);
    EXPECT_EQ(item.m_nUnlockTime, 5000);
    EXPECT_EQ(item.m_aryIdentity[1], 112);
    EXPECT_EQ(item.m_nParam, -1);
    EXPECT_EQ(item.m_nMantle, 9);
    EXPECT_EQ(item.m_nFortune, 33);
    EXPECT_EQ(item.m_aryMagicLevel[7], 8) << "the first two generation records";
    // A different server id and a free cell, so that the stack count is the thing under test: 0
    // became 1 above, 500 becomes 20 here.
    Receive(ItemData(1, 4003, item_medicine, 500, 3, 0));
    const int nSecond = List().SearchID(4003);
    ASSERT_GT(nSecond, 0);
    EXPECT_EQ(Item[nSecond].m_nStackCount, 20) << "capped at the row's largest stack";
}

TEST_F(PlayerMessages, AnUpdatedItemKeepsItsPlaceAndItsStackIsCapped)
{
    // This item has a largest stack of 100, so the cap tested here is the item's own and not the
    // 20 of the potion row.
    const int nIdx = MakeItem(item_medicine, 3, 1, 1, 100);
    ASSERT_TRUE(List().Add(nIdx, IP_BAG, 4, 2));
    const std::uint32_t serverId = Item[nIdx].m_dwServerId;
    // With bNew 0 the item is looked up by its server id. The message names cell (0, 0) by
    // default, yet the entry must still be at (4, 2) afterwards.
    Receive(ItemData(0, serverId, item_medicine, 500));
    EXPECT_EQ(Item[nIdx].m_nStackCount, 100);
    const PlayerItem& entry = List().m_aEntries[List().FindSame(nIdx)];
    EXPECT_EQ(entry.nX, 4);
    EXPECT_EQ(entry.nY, 2);
    Receive(ItemData(0, serverId, item_medicine, 42));
    EXPECT_EQ(Item[nIdx].m_nStackCount, 42);
    Receive(ItemData(0, 999999, item_medicine, 7));
    EXPECT_EQ(Item[nIdx].m_nStackCount, 42) << "an unknown server id changes nothing";
}

TEST_F(PlayerMessages, ANewItemTheListRefusesGoesBackToTheItemTable)
{
    // GetFreeItem names the next free record without taking it, which makes the comparisons below
    // possible. nFree differs from nNext because the item added in between took a record; without
    // that check, equal numbers at the end would prove little.
    const int nFree = g_ItemSet.GetFreeItem();
    ASSERT_TRUE(AddItem(item_medicine, 0, IP_BAG, 0, 0));
    const int nNext = g_ItemSet.GetFreeItem();
    // Cell (0, 0) is already taken, so the list refuses the item. If its record were not given
    // back, the next free index would have moved on.
    Receive(ItemData(1, 4002, item_medicine, 1, 0, 0));
    EXPECT_EQ(List().SearchID(4002), 0);
    EXPECT_EQ(g_ItemSet.GetFreeItem(), nNext) << "the record was given back";
    EXPECT_NE(nFree, nNext);
}

TEST_F(PlayerMessages, MagicAttributesOfId43MakeAnItemUnbreakable)
{
    const int nIdx = AddItem(item_equip, 2, IP_BAG, 0, 0);
    Item[nIdx].m_nCurDurability = 30;
    MessageBuilder m(112);
    m.U32(Item[nIdx].m_dwServerId);
    for (int i = 0; i < 16; ++i)
        m.I32(100 + i);
    // Eight attributes of four numbers each, with types 50 to 57 except for slot 4, which has 43.
    // Since 43 sits in the middle, a look at the first slot would not be enough to find it.
    for (int i = 0; i < 8; ++i)
        m.I32(i == 4 ? 43 : 50 + i).I32(i).I32(0).I32(0);
    Receive(m.Bytes());
    EXPECT_EQ(Item[nIdx].m_bIndestructible, 1);
    EXPECT_EQ(Item[nIdx].m_nCurDurability, -1);
    EXPECT_EQ(Item[nIdx].m_aryMagicAttrib[7].nAttribType, 57);
    // The sixteen numbers ran from 100 to 115, so 115 at index 7 comes from the second group of
    // eight.
    EXPECT_EQ(Item[nIdx].m_aryMagicParam[7], 115);
}

TEST_F(PlayerMessages, RemovedAndMovedItems)
{
    const int a = AddItem(item_medicine, 0, IP_BAG, 0, 0);
    const int b = AddItem(item_medicine, 0, IP_BAG, 5, 0);
    // Source and target are the same bag cell, (0, 0), where a lies. With nothing in the hand, the
    // exchange leaves a in the hand.
    Receive(MessageBuilder(115).U8(IP_BAG).U8(0).U8(0).U8(IP_BAG).U8(0).U8(0).Bytes());
    EXPECT_EQ(List().Hand(), a) << "the item is taken up";
    // Removal goes by server id, not by cell. FindSame gives 0 once the entry is gone.
    Receive(MessageBuilder(113).U32(Item[b].m_dwServerId).Bytes());
    EXPECT_EQ(List().FindSame(b), 0);
    Receive(MessageBuilder(166).I32(1).Bytes());
    EXPECT_EQ(List().GetMaskLock(), 1);
}

TEST_F(PlayerMessages, WearWarnsAtFiveAndBelow)
{
    const int nIdx = AddItem(item_equip, 2, IP_BAG, 0, 0);
    std::strcpy(Item[nIdx].m_szName, "Giap");
    // The message carries a signed change, so the steps are 10 - 4 = 6, 6 - 3 = 3 and 3 - 3 = 0. 6
    // is silent, 3 brings the warning and 0 the text for a broken item, which makes two notices.
    Item[nIdx].m_nCurDurability = 10;
    Receive(MessageBuilder(154).U32(Item[nIdx].m_dwServerId).I32(-4).Bytes());
    EXPECT_EQ(Item[nIdx].m_nCurDurability, 6);
    EXPECT_TRUE(SystemTexts().empty());
    Receive(MessageBuilder(154).U32(Item[nIdx].m_dwServerId).I32(-3).Bytes());
    Receive(MessageBuilder(154).U32(Item[nIdx].m_dwServerId).I32(-3).Bytes());
    const auto notes = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(notes.size(), 2u);
    // The literal is UTF-8 while the notice holds TCVN3 bytes, so the expected text is converted
    // before the comparison. The item name set above appears between the brackets.
    EXPECT_EQ(std::string(notes[0].As<KUiSystemMessage>(0).szText),
              tq::Tcvn3(u8"Trang bị <color=100,100,255>[ Giap ]<color> sắp hết độ bền hãy đến Thợ Rèn để sửa chửa lại"));
    EXPECT_EQ(notes[0].As<KUiSystemMessage>(0).btPriority, 1);
    EXPECT_EQ(std::string(notes[1].As<KUiSystemMessage>(0).szText),
              tq::Tcvn3(u8"Trang bị <color=100,100,255>[ Giap ]<color> đã bị hỏng rồi"));
}

TEST_F(PlayerMessages, TheKeepAliveIsAnsweredAndItsEchoGivesThePing)
{
    // A fixed clock makes the reply exact: it returns the server's number 77 with the time 123456.
    // The echo brings that time back 40 later, and the ping is half of the round trip, 40 / 2 =
    // 20.
    m_Clock.Set(123456);
    Receive(MessageBuilder(124).I32(77).Bytes());
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(107).I32(77).U32(123456).Bytes()});
    const auto notes = m_Callback.Notices(CORENOTIFY_LINK_ALIVE);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n[1], 123456);
    m_Clock.Advance(40);
    Receive(MessageBuilder(153).U32(123456).Bytes());
    EXPECT_EQ(g_SubWorldSet.GetPing(), 20u);
}

TEST_F(PlayerMessages, ShopsAndMarketGoods)
{
    MessageBuilder shop(168);
    shop.I32(2);
    for (int i = 0; i < 16; ++i)
        shop.I32(i);
    Receive(shop.Bytes());
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_SUPER_SHOP).empty()) << "mode 2 is no shop";
    MessageBuilder goods(181);
    goods.I32(8).I32(3).I32(99).Text("Seller", 32);
    // The numbers run from 1000 to 1022, so a value gives its position: the price is the first,
    // the stack the eleventh and the last attribute value the twenty-third.
    for (int i = 0; i < 23; ++i)
        goods.I32(1000 + i);
    Receive(goods.Bytes());
    const KMarketGoods& entry = g_MarketGoods[3];
    EXPECT_EQ(entry.nOwnerId, 8);
    EXPECT_EQ(entry.nServerValue, 99);
    EXPECT_STREQ(entry.szSeller, "Seller");
    EXPECT_EQ(entry.nPrice, 1000);
    EXPECT_EQ(entry.nStack, 1010);
    EXPECT_EQ(entry.Attrib[5].nValue, 1022);
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_SHOP_GOODS).size(), 1u);
    MessageBuilder outside(181);
    // A full message is 137 bytes: 1 for the id, 12 for three numbers, 32 for the name and 23 * 4
    // = 92. The id and the two numbers written here make 9, and zeros fill the rest, so it is
    // entry 15 that gets the message ignored and not a short length.
    outside.I32(8).I32(15).Zeros(137 - 9);
    Receive(outside.Bytes());
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_SHOP_GOODS).size(), 1u) << "entries above 14 are ignored";
}

TEST_F(PlayerMessages, SkillsOfTheServer)
{
    KNpc& npc = Npc[m_nNpc];
    // The message ends in 9, and the skill points still stay 0: one field out of range keeps the
    // others from being applied.
    Receive(MessageBuilder(110).I32(7).I32(61).I32(0).I32(0).I32(0).I32(9).Bytes());
    EXPECT_EQ(Me().m_nSkillPoint, 0) << "level 61 is ignored whole";
    // An empty skill list, sent as a variable-length message without a body. Skill 7 must not be
    // there, neither from this list nor from the refused message.
    Receive(MessageBuilder::Variable(69).Bytes());
    EXPECT_EQ(npc.m_SkillList.FindSkill(7), 0);
    // Command 7 sets the points to 12 and reports them. One notice in total means that the two
    // messages before raised none.
    Receive(MessageBuilder(163).U16(0).U16(7).I32(12).Bytes());
    EXPECT_EQ(Me().m_nSkillPoint, 12);
    const auto notes = m_Callback.Notices(CORENOTIFY_SKILL_LIST);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n[2], 12);
}

TEST_F(PlayerMessages, VitalValuesReportEachChangeOfTheTeamStateOnce)
{
    // The fields are life, mana, stamina and team state. State 1 is a change the first time and
    // brings one message 78; the repeat sends nothing.
    const std::string inTeam = MessageBuilder(70).U16(50).U16(60).U16(70).U8(1).Bytes();
    Receive(inTeam);
    Receive(inTeam);
    EXPECT_EQ(Npc[m_nNpc].m_nCurLife, 50);
    EXPECT_EQ(Npc[m_nNpc].m_nCurMana, 60);
    EXPECT_EQ(Npc[m_nNpc].m_nCurStamina, 70);
    EXPECT_EQ(Sent(), std::vector<std::string>{MessageBuilder(78).U32(kLocalId).Bytes()});
    Receive(MessageBuilder(70).U16(50).U16(60).U16(70).U8(2).Bytes());
    EXPECT_EQ(Sent().size(), 1u) << "state 2 changes nothing";
    // State 0 after 1 is a change, so a second message goes out and the team flag is cleared.
    Receive(MessageBuilder(70).U16(50).U16(60).U16(70).U8(0).Bytes());
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Me().m_cTeam.m_nFlag, 0);
}

TEST_F(PlayerMessages, WorldObjectsComeAndGoAndUnknownOnesAreAskedFor)
{
    std::map<int, ObjRow> templates;
    templates[3] = Template("Sword", "Item", "", 1, 1, 1, 100);
    WriteGameFile("\\settings\\obj\\ObjData.txt", ObjTable(templates));
    WriteGameFile("\\settings\\obj\\MoneyObj.txt", "Money\tObject\r\n1\t4\r\n");
    ASSERT_EQ(g_ObjSet.Init(), 1);
    const std::string state = MessageBuilder(80).U8(2).I32(2500).Bytes();
    // Object 2500 does not exist yet, so a state message for it is answered with request 74. The
    // repeat shows that a request is not held back because one was already sent.
    Receive(state);
    Receive(state);
    EXPECT_EQ(Sent(), (std::vector<std::string>{MessageBuilder(74).I32(2500).Bytes(), MessageBuilder(74).I32(2500).Bytes()}));
    // A name longer than the record's field is cut to it.
    const std::string name(120, 'n');
    // Variable length is needed because the name has no fixed field: its 120 characters are
    // appended raw at the end.
    MessageBuilder add = MessageBuilder::Variable(79);
    add.U8(3).I32(2500).I32(3).I32(1).I32(5900).I32(22000).I32(2).I32(3).U8(0).U8(2).U16(0).U8(1).U8(0).I32(7).I32(8);
    add.U8(0).Raw(name);
    Receive(add.Bytes());
    const int nObj = g_ObjSet.FindObjectById(2500);
    ASSERT_GT(nObj, 0);
    EXPECT_EQ(Object[nObj].m_nKind, Obj_Kind_Item);
    EXPECT_EQ(Object[nObj].m_nValue[3], 2);
    EXPECT_EQ(std::strlen(Object[nObj].m_szName), static_cast<size_t>(OBJ_NAME_SIZE - 1));
    Receive(MessageBuilder(81).U8(70).I32(2500).Bytes());
    EXPECT_EQ(Object[nObj].m_nDir, 0) << "a direction above 63 becomes 0";
    Receive(MessageBuilder(81).U8(16).I32(2500).Bytes());
    EXPECT_EQ(Object[nObj].m_nDir, 16);
    Receive(MessageBuilder(82).I32(2500).U8(0).Bytes());
    // The object is looked for after a pass of the world's message loop, so the removal does not
    // have to be finished when Receive returns.
    g_SubWorldSet.MessageLoop();
    EXPECT_EQ(g_ObjSet.FindObjectById(2500), 0);
}

TEST_F(PlayerMessages, RankingRowsSwapTrendAndFaction)
{
    MessageBuilder m(150);
    m.U16(7).Zeros(2);
    for (int i = 0; i < 10; ++i)
        m.Text("Hero" + std::to_string(i), 20).I32(i * 10).I32(i).U8(1).U8(4);
    Receive(m.Bytes());
    const auto notes = m_Callback.Notices(CORENOTIFY_RANK_DATA);
    ASSERT_EQ(notes.size(), 1u);
    // The shift binds tighter than the or: 7 << 16 | 10 is 458752 + 10 = 458762, with the 7 of the
    // message in the high half and the ten rows in the low half.
    EXPECT_EQ(notes[0].n[1], 7 << 16 | 10);
    MessageBuilder list = MessageBuilder::Variable(151);
    // The count is sent with no rows after it, so a reader that went by 42 would run past the end
    // of the message.
    list.U32(42);
    Receive(list.Bytes());
    EXPECT_TRUE(m_Callback.Notices(CORENOTIFY_RANK_LIST).empty()) << "more than 41 is ignored";
}

TEST_F(PlayerMessages, TaskValuesMustFitTheirField)
{
    Receive(MessageBuilder(162).U16(40).Text("123", 16).Bytes());
    EXPECT_STREQ(Me().m_cTask.GetTaskText(40), "123");
    // Sixteen characters fill the field to its last byte and leave no room for the ending zero.
    // The text is refused whole, not cut to 15.
    Receive(MessageBuilder(162).U16(41).Text(std::string(16, '9'), 16).Bytes());
    EXPECT_STREQ(Me().m_cTask.GetTaskText(41), "") << "sixteen characters do not fit";
    Receive(MessageBuilder(162).U16(600).Text("5", 16).Bytes());
}
}

namespace
{
TEST_F(PlayerMessages, CommandsEndThePlayersStates)
{
    KNpc& npc = Npc[m_nNpc];
    npc.m_bRideHorse = 1;
    npc.AddState(31, 1, nullptr, 0, 100, 0, 0);
    npc.AddState(32, 1, nullptr, 0, 100, 0, 0);
    // Command 13 ends the state of the skill named in its value, 31, and leaves 32 alone. Command
    // 11 then ends the remaining one without being told which.
    Receive(MessageBuilder(163).U16(0).U16(13).I32(31).Bytes());
    EXPECT_FALSE(npc.HasStateSkill(31));
    EXPECT_TRUE(npc.HasStateSkill(32));
    Receive(MessageBuilder(163).U16(0).U16(11).I32(0).Bytes());
    EXPECT_FALSE(npc.HasStateSkill(32));
    EXPECT_EQ(npc.m_bRideHorse, 1) << "the rebuild keeps the player on the horse";
}
}
