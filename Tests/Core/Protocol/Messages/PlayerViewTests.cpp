/*
 * Checks what the client keeps of another player's stall and worn equipment, and what it tells the
 * windows and the server about them. Messages built by the helpers go in through Receive; the
 * tests then read the global views, the shared Item array, the recorded notices and the sent
 * bytes. Both views take their items from one pool, so its count shows whether goods are given
 * back when a view is cleared or refilled. The calendar clock is pinned first, because unlock
 * times are computed from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "KUiNpcRef.h"
#include "MessagesTest.h"
#include "View/KOtherPlayerEquip.h"
#include "View/KOtherPlayerStall.h"

namespace
{
const long long kUnixNow = 1800000000;
// The subtracted number is midnight of 1 January 2016 at UTC+7 in Unix seconds, which makes kNow
// 348418800, small enough for an int.
const int kNow = static_cast<int>(kUnixNow - 1451581200);   // the item clock's second
long long FixedClock()
{
    return kUnixNow;
}

class PlayerViewTest : public MessagesTest
{
protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        {
            OutputCapture quiet(1);
            g_ItemSet.Init();
        }
        g_OtherPlayerStall.Init();
        g_OtherPlayerEquip.Init();
        g_SetCalendarClock(FixedClock);
    }
    void TearDown() override
    {
        // The clock and both views are globals that outlive the fixture; left as they are, they
        // would carry a fixed time and used items into whatever runs next.
        g_SetCalendarClock(nullptr);
        g_OtherPlayerStall.Clear();
        g_OtherPlayerEquip.Clear();
        MessagesTest::TearDown();
    }

    // Two ids travel in one entry: serverId becomes the item's m_dwServerId, while kept is what
    // GetServerItemId answers. The closing 10, 11 and 12 arrive in m_nReserved2, m_nParam and
    // m_nFortune, all different so that a swapped field shows.
    static std::string StallItem(std::uint32_t serverId, int kept, int x, int y, unsigned count = 1)
    {
        return tq::MessageBuilder(156)
            .U32(serverId).U8(0).U8(3).I32(1).I32(2).U8(0).U8(1).U8(0).Zeros(64).U16(0).I32(99)
            .I32(kept).I32(1500).I32(x).I32(y).U16(count).I32(10).I32(11).I32(12)
            .Bytes();
    }
    static int UsedItems() { return g_ItemSet.m_UsedItems.GetCount(); }
};

TEST_F(PlayerViewTest, AStallHoldsAtMost84ItemsWithTheirKeptValues)
{
    AddNamedNpc("Seller", 300);
    Receive(tq::MessageBuilder(155).I32(300).I32(1).Bytes());
    const auto opened = m_Callback.Notices(CORENOTIFY_PLAYER_SHOP);
    ASSERT_EQ(opened.size(), 1u);
    const KUiNpcRef shop = opened[0].As<KUiNpcRef>(0);
    EXPECT_STREQ(shop.szName, "Seller");
    EXPECT_EQ(shop.uNpcId, 300u);
    EXPECT_EQ(shop.nNpcIndex, NpcSet.SearchID(300));

    Receive(StallItem(0, 5, 0, 0));
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 0) << "server id 0 adds nothing";
    // Twelve columns to a row: 84 items fill rows 0 to 6, and the last pass, i = 84, would begin
    // row 7. Item 13 lands in column 1 of row 1, the cell read back below. The first item alone is
    // sent with a count of 0.
    for (int i = 0; i < 85; ++i)
        Receive(StallItem(1000 + i, 7000 + i, i % 12, i / 12, i == 0 ? 0 : 5));
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 84) << "the 85th item is ignored";
    EXPECT_EQ(UsedItems(), 84);
    const int first = g_OtherPlayerStall.GetItem(0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Item[first].m_dwServerId, 1000u);
    EXPECT_EQ(Item[first].m_nStackCount, 1) << "a count of 0 is one piece";
    EXPECT_EQ(Item[first].m_nPrice, 1500);
    EXPECT_EQ(Item[first].m_nListedPrice, 1500) << "the price the stall window shows and buying charges";
    EXPECT_EQ(Item[first].m_nParam, 11);
    EXPECT_EQ(Item[first].m_nFortune, 12);
    EXPECT_EQ(Item[first].m_nReserved2, 10) << "item value 10, kept as the player's own items keep it";
    EXPECT_EQ(g_OtherPlayerStall.GetItemX(13), 1);
    EXPECT_EQ(g_OtherPlayerStall.GetItemY(13), 1);
    EXPECT_EQ(g_OtherPlayerStall.GetServerItemId(g_OtherPlayerStall.GetItem(83)), 7083);
    EXPECT_EQ(g_OtherPlayerStall.GetServerItemId(0), 0);
    EXPECT_EQ(g_OtherPlayerStall.GetServerItemId(MAX_ITEM - 1), 0);

    // Closed by its keeper: the window closes, the goods stay until the view is cleared.
    Receive(tq::MessageBuilder(155).I32(300).I32(0).Bytes());
    EXPECT_EQ(m_Callback.Notices(CORENOTIFY_PLAYER_SHOP_CLOSE).size(), 1u);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Người bày bán đã cất đi rồi"));
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 84);
    g_OtherPlayerStall.Clear();
    EXPECT_EQ(UsedItems(), 0) << "a cleared view gives its items back to the pool";
}

// Both messages 157 name stall 300. With 0 the goods stay and nothing is sent; with 1 they go back
// to the pool at once and request 121 asks for the same id, so the view is empty until new items
// arrive.
TEST_F(PlayerViewTest, AChangedStallIsClearedAndAskedForAgainOnlyWithTheRefreshFlag)
{
    Receive(StallItem(1000, 1, 0, 0));
    Receive(tq::MessageBuilder(157).I32(300).I32(0).Bytes());
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 1);
    EXPECT_TRUE(Sent().empty());
    Receive(tq::MessageBuilder(157).I32(300).I32(1).Bytes());
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 0);
    EXPECT_EQ(UsedItems(), 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(121).I32(300).Bytes());

    Receive(tq::MessageBuilder(158).Bytes());
    const KUiSystemMessage noPrices = LastMessage();
    EXPECT_EQ(std::string(noPrices.szText), tq::Tcvn3(u8"Bạn chưa định giá cho bất kỳ vật phẩm nào"));
    EXPECT_EQ(noPrices.btPriority, 1);
}

// An entry is 102 bytes long, the size of the zero block used for an empty place. lock counts
// seconds from arrival and is not a date: 3600 gives an unlock time of kNow + 3600, and 0 leaves
// the item unlocked with a time of 0.
std::string EquipmentEntry(std::uint32_t serverId, int lock)
{
    return tq::MessageBuilder()
        .U32(serverId).U8(0).U8(3).I32(1).I32(2).U8(0).U8(1).I32(0).I32(44).I32(lock).Zeros(64).I32(45).U16(0)
        .I32(7)
        .Bytes();
}

std::string EquipmentMessage(std::uint32_t npcId, const std::string& text)
{
    tq::MessageBuilder message(149);
    message.U32(npcId);
    // Each run of numbers starts at its own hundred, so a value tells its place: 105 must be
    // nBase[5], 209 nValue[9] and 325 nMore[25].
    for (int i = 0; i < 6; ++i)
        message.I32(100 + i);
    message.U8(9);
    for (int i = 0; i < 10; ++i)
        message.I32(200 + i);
    for (int i = 0; i < 26; ++i)
        message.I32(300 + i);
    message.Text(text, 80);
    for (int place = 0; place < KOtherPlayerEquip::EQUIP_PLACES; ++place)
        message.Raw(place == 0   ? EquipmentEntry(900, 3600)
                    : place == 5 ? EquipmentEntry(905, 0)
                                 : std::string(102, '\0'));
    return message.Bytes();
}

TEST_F(PlayerViewTest, EquipmentOfAKnownPlayerFillsTheWhole300ByteRecord)
{
    const int index = AddNamedNpc("Knight", 321);
    Npc[index].m_nLevel = 77;
    Receive(EquipmentMessage(321, std::string(90, 'T')));
    const auto notes = m_Callback.Notices(CORENOTIFY_VIEW_EQUIPMENT);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].s[0].size(), 300u);
    const KUiViewEquipment record = notes[0].As<KUiViewEquipment>(0);
    EXPECT_STREQ(record.Npc.szName, "Knight");
    EXPECT_EQ(record.Npc.uNpcId, 321u);
    EXPECT_EQ(record.Npc.nNpcIndex, index);
    EXPECT_EQ(record.Npc.nTeamId, 0);
    EXPECT_EQ(record.Npc.nCurCamp, 9);
    EXPECT_EQ(record.nBase[5], 105);
    EXPECT_EQ(record.nValue[9], 209);
    EXPECT_EQ(record.nMore[25], 325);
    // Ninety letters were given for an 80-byte field: 79 remain, followed by the terminator.
    EXPECT_EQ(std::string(record.szText), std::string(79, 'T'));
    EXPECT_EQ(g_OtherPlayerEquip.GetLevel(), 77);
    EXPECT_STREQ(g_OtherPlayerEquip.GetName(), "Knight");

    const int locked = g_OtherPlayerEquip.GetItem(0);
    const int free = g_OtherPlayerEquip.GetItem(5);
    ASSERT_GT(locked, 0);
    ASSERT_GT(free, 0);
    EXPECT_EQ(g_OtherPlayerEquip.GetItem(1), 0);
    EXPECT_EQ(Item[locked].m_dwServerId, 900u);
    EXPECT_EQ(Item[locked].m_nParam, 44);
    EXPECT_EQ(Item[locked].m_nReserved2, 45);
    EXPECT_EQ(Item[locked].m_sLockState, 1);
    EXPECT_EQ(Item[locked].m_nUnlockTime, kNow + 3600) << "locked until an hour after its arrival";
    EXPECT_EQ(Item[free].m_sLockState, 0);
    EXPECT_EQ(Item[free].m_nUnlockTime, 0);
    EXPECT_EQ(UsedItems(), 2);
}

// No NPC has id 999, so name, level and base values fall back to defaults, yet nMore and the items
// are still taken from the message. Two messages with two items each leave 2 in use, not 4.
TEST_F(PlayerViewTest, EquipmentOfAPlayerOutOfSightStillBuildsItsItemsAndEachMessageReplacesTheView)
{
    Receive(EquipmentMessage(999, "hidden"));
    Receive(EquipmentMessage(999, "hidden"));
    const auto notes = m_Callback.Notices(CORENOTIFY_VIEW_EQUIPMENT);
    ASSERT_EQ(notes.size(), 2u);
    const KUiViewEquipment record = notes[1].As<KUiViewEquipment>(0);
    EXPECT_STREQ(record.Npc.szName, "");
    EXPECT_EQ(record.Npc.uNpcId, 999u);
    EXPECT_EQ(record.Npc.nNpcIndex, 0);
    EXPECT_EQ(record.nBase[0], 0) << "what the record says of the player needs the player in sight";
    EXPECT_STREQ(record.szText, "");
    EXPECT_EQ(record.nMore[0], 300);
    EXPECT_EQ(g_OtherPlayerEquip.GetLevel(), 1);
    EXPECT_EQ(UsedItems(), 2) << "the second message gave back the first one's items";

    g_OtherPlayerEquip.ApplyView(999, "Someone");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(116).I32(999).Text("Someone", 32).Bytes());
}
}
