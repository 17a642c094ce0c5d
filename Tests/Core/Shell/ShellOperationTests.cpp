// The core shell's numbered operations on a small world of the test, with a fake game link.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreDisplayOptions.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "GameDataRecords.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Shell/KCoreShell.h"
#include "Object/KObj.h"
#include "Start/KOption.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSystemMessage.h"
#include "Item/MarketGoods.h"
#include "OutputCapture.h"
#include "Player/KTeam.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "TongRecords.h"
#include "View/KOtherPlayerStall.h"

namespace
{
// Drives the core shell's numbered operations and compares the exact bytes sent over a fake link
// and the notices given to a recording front end. Each test sets up the player, items and NPCs as
// globals on a small map, calls Op with an operation and up to three parameters, and then reads
// Sent or the callback. The return value is checked as well, since many operations answer 1
// although they sent nothing. Helpers build the expected messages. Sent messages pile up until
// ClearSent, so one empty check can cover all the calls before it.
KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

int Op(int nOp, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0)
{
    return g_CoreShell.OperationRequest(nOp, p1, p2, p3);
}

// Operations take records and texts as integers, so whatever is pointed at must outlive the call.
template <typename T>
intptr_t Ptr(const T* p)
{
    return reinterpret_cast<intptr_t>(p);
}

std::string General(int nCommand, int a, int b, int d)
{
    // The first 16-bit word is the length of what follows the message number, itself included: 2 +
    // 2 + 3 * 4 = 16.
    return tq::MessageBuilder(126).U16(16).U16(nCommand).I32(a).I32(b).I32(d).Bytes();
}

class ShellOperations : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nPlayer = PlaceLocal(5888, 22016, 900);
        Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        // The callback goes first, so nothing that the clean-up does is reported to a recorder
        // about to be destroyed.
        g_pClientCallback = nullptr;
        // The global item slots go back to fresh items; MakeItem noted each index it used.
        for (int index : m_Items)
            new (&Item[index]) KItem();
        Me().m_ItemList.RemoveAll();
        ProtocolTest::TearDown();
    }

    // An equipment item of the item table at an index of the test's, known to the server by an id.
    KItem& MakeItem(int index, std::uint32_t serverId)
    {
        KItem& item = Item[index];
        // The slot is built anew so that nothing from an earlier use, such as a lock state, is
        // left in it.
        new (&item) KItem();
        item.m_nGenre = item_equip;
        item.m_dwServerId = serverId;
        m_Items.push_back(index);
        return item;
    }
    std::vector<std::string> SystemTexts() const
    {
        // The texts come in the order they were posted, and the tests rely on that order.
        std::vector<std::string> texts;
        for (const auto& note : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(note.As<KUiSystemMessage>(0).szText);
        return texts;
    }

    int m_nPlayer = 0;
    std::vector<int> m_Items;
    tq::RecordingClientCallback m_Callback;
};

TEST_F(ShellOperations, TheMessagesTheOperationsBuild)
{
    // Binding needs an item with lock state 0 and unbinding one with -1, hence the two items.
    KItem& bound = MakeItem(11, 0x01020304);
    bound.m_sLockState = 0;
    KItem& locked = MakeItem(12, 77);
    locked.m_sLockState = -1;
    KUiObject bind{}, unbind{};
    bind.nGenre = unbind.nGenre = UOG_ITEM;
    bind.nId = 11;
    unbind.nId = 12;
    KMarketGoods query{};
    // Each word of the record holds 1000 plus its position, so the expected bytes show which words
    // are sent: 13, 15 to 20, 23 and 24.
    int words[sizeof(query) / 4];
    for (int i = 0; i < int(sizeof(query) / 4); ++i)
        words[i] = 1000 + i;
    std::memcpy(&query, words, sizeof(query));
    // The text is longer than its field: 79 characters are kept and the 80th byte is the closing
    // zero.
    const std::string longText(100, 'x');

    struct Case
    {
        int op;
        intptr_t p1, p2, p3;
        std::string bytes;
    };
    // Most numbered commands get 1, 2, 3 so that the bytes show which parameters they carry:
    // command 17 sends just the second, 22 the first two and 23 all three. The friend answer turns
    // its parameter round: accepting with 1 sends a last byte of 0, refusing with 0 sends 1.
    const std::vector<Case> cases = {
        {COP_TRACKER_0, 0, 0, 0, tq::MessageBuilder(125).U16(8).U16(0).I32(0).Bytes()},
        {COP_TRACKER_1, 7, 0, 0, tq::MessageBuilder(125).U16(8).U16(1).I32(7).Bytes()},
        {COP_TRACKER_4, 0, 0, 0, tq::MessageBuilder(125).U16(8).U16(4).I32(0).Bytes()},
        {COP_TRACKER_6, 0, 0, 0, tq::MessageBuilder(125).U16(8).U16(6).I32(0).Bytes()},
        {COP_TRACKER_29, -3, 0, 0, tq::MessageBuilder(125).U16(8).U16(29).I32(-3).Bytes()},
        {COP_BIND_ITEM, Ptr(&bind), 0, 0, tq::MessageBuilder(127).U16(8).U16(2).U32(0x01020304).Bytes()},
        {COP_UNBIND_ITEM, Ptr(&unbind), 0, 0, tq::MessageBuilder(128).U16(8).U16(3).U32(77).Bytes()},
        {COP_STALL_PRICE, Ptr(&bind), 5000, 0, tq::MessageBuilder(119).U32(0x01020304).I32(5000).Bytes()},
        {COP_SEND_TEXT_129, Ptr("abc"), 0, 0, tq::MessageBuilder(129).Text("abc", 80).Bytes()},
        {COP_SEND_TEXT_129_B, Ptr(longText.c_str()), 0, 0,
         tq::MessageBuilder(129).Text(std::string(79, 'x'), 79).U8(0).Bytes()},
        {COP_SEND_TEXT_130, Ptr("hi"), 0, 0, tq::MessageBuilder(130).Text("hi", 80).Bytes()},
        {COP_SEND_134, 5, -6, 0, tq::MessageBuilder(134).I32(5).I32(-6).Bytes()},
        {COP_SEND_135, 1, 2, 0, tq::MessageBuilder(135).I32(1).I32(2).Bytes()},
        {COP_MARKET_QUERY, Ptr(&query), 0, 0,
         tq::MessageBuilder(144).I32(1013).I32(1015).I32(1016).I32(1017).I32(1018).I32(1019).I32(1020).I32(1023)
             .I32(1024).Bytes()},
        {COP_FRIEND_REQUEST, Ptr("Lan"), 0, 0, tq::MessageBuilder(252).U16(37).U16(7).U8(255).Text("Lan", 32).Bytes()},
        {COP_FRIEND_ANSWER, Ptr("Lan"), 1, 0,
         tq::MessageBuilder(252).U16(38).U16(263).U8(255).Text("Lan", 32).U8(0).Bytes()},
        {COP_FRIEND_ANSWER, Ptr("Lan"), 0, 0,
         tq::MessageBuilder(252).U16(38).U16(263).U8(255).Text("Lan", 32).U8(1).Bytes()},
        {COP_NOTICE_ANSWER, 0, 0, 0, tq::MessageBuilder(112).Bytes()},
        {COP_RANKING_REQUEST, 3, 0, 0, tq::MessageBuilder(117).I32(3).Bytes()},
        {COP_OFFLINE_TRAINING, 0, 0, 0, tq::MessageBuilder(142).Bytes()},
        {COP_TASK_OPTION, 4, 0, 0, tq::MessageBuilder(137).I32(4).Bytes()},
        {COP_LOADING_FINISHED, 1, 0, 0, tq::MessageBuilder(141).I32(1).Bytes()},
        {COP_RUN_SERVER_SCRIPT, 2, Ptr("OnOpen"), 0, tq::MessageBuilder(138).I32(2).Text("OnOpen", 32).Bytes()},
        {COP_COMMAND_8, 0, 0, 0, General(8, 0, 0, 0)},
        {COP_COMMAND_9, 0, 0, 0, General(9, 0, 0, 0)},
        {COP_COMMAND_16, 1, 2, 3, General(16, 0, 0, 0)},
        {COP_COMMAND_17, 1, 2, 3, General(17, 2, 0, 0)},
        {COP_COMMAND_19, 1, 2, 3, General(19, 2, 0, 0)},
        {COP_COMMAND_20, 1, 2, 3, General(20, 0, 0, 0)},
        {COP_COMMAND_21, 1, 2, 3, General(21, 0, 0, 0)},
        {COP_COMMAND_22, 1, 2, 3, General(22, 1, 2, 0)},
        {COP_FEATURE_COMMAND, 1, 2, 3, General(23, 1, 2, 3)},
        {COP_COMMAND_24, 1, 2, 3, General(24, 1, 2, 0)},
        {COP_COMMAND_25, 1, 2, 3, General(25, 1, 2, 0)},
        {COP_COMMAND_32, 1, 2, 3, General(32, 1, 2, 0)},
        {COP_COMMAND_31, 9, 2, 3, General(31, 9, 0, 0)},
    };
    for (const Case& c : cases)
    {
        m_Link.ClearSent();
        EXPECT_EQ(Op(c.op, c.p1, c.p2, c.p3), 1) << c.op;
        // This must stop the test on failure, because the next line reads the first message.
        ASSERT_EQ(Sent().size(), 1u) << c.op;
        EXPECT_EQ(Sent()[0], c.bytes) << c.op;
    }
}

TEST_F(ShellOperations, WhatSendsNothing)
{
    KItem& item = MakeItem(11, 5);
    KUiObject object{};
    object.nGenre = UOG_ITEM;
    object.nId = 11;
    item.m_sLockState = -1;
    EXPECT_EQ(Op(COP_BIND_ITEM, Ptr(&object)), 0) << "a lock state of 65535 cannot be bound";
    item.m_sLockState = 1;
    EXPECT_EQ(Op(COP_UNBIND_ITEM, Ptr(&object)), 0) << "an unlocking item cannot be unbound";
    // Items are named to the server by its own id, so without one there is nothing to send.
    item.m_dwServerId = 0;
    item.m_sLockState = 0;
    EXPECT_EQ(Op(COP_BIND_ITEM, Ptr(&object)), 0) << "an item the server does not know";
    object.nId = MAX_ITEM;
    EXPECT_EQ(Op(COP_BIND_ITEM, Ptr(&object)), 0);
    // From here the operations answer 1 although a zero parameter keeps them from sending; the
    // friend request is the exception with 0.
    EXPECT_EQ(Op(COP_SEND_135, 0, 2), 1);
    EXPECT_EQ(Op(COP_COMMAND_31, 0), 1);
    EXPECT_EQ(Op(COP_RUN_SERVER_SCRIPT, 0, Ptr("OnOpen")), 1);
    EXPECT_EQ(Op(COP_FRIEND_REQUEST, 0), 0) << "a friend request needs its name";
    EXPECT_EQ(Op(COP_FRIEND_ANSWER, 0, 1), 1);
    EXPECT_EQ(Op(COP_MARKET_QUERY, 0), 1);
    // Numbers that stand for no operation are answered with 0, including a negative one.
    for (int op : {0, 2, 4, 27, 60, 106, 107, 200, -1})
        EXPECT_EQ(Op(op, 1, 1, 1), 0) << op;
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ShellOperations, WithoutALinkTheLinkOperationsAnswer0)
{
    // The operations fall into two groups without a link: these answer 0, and those of the next
    // loop still answer 1. Callers can therefore not read 1 as proof that a message was sent.
    g_pNetClient = nullptr;
    for (int op : {COP_SEND_TEXT_129, COP_SEND_TEXT_129_B, COP_TRACKER_0, COP_TRACKER_1, COP_TRACKER_4, COP_TRACKER_6,
                   COP_TRACKER_29, COP_COMMAND_8, COP_COMMAND_9})
        EXPECT_EQ(Op(op, Ptr("a")), 0) << op;
    for (int op : {COP_SEND_TEXT_130, COP_COMMAND_16, COP_NOTICE_ANSWER, COP_SEND_134})
        EXPECT_EQ(Op(op, Ptr("a")), 1) << op;
    // The link is put back before Sent is read and before the base class cleans up.
    g_pNetClient = &m_Link;
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ShellOperations, AFriendRequestTellsThePlayer)
{
    Op(COP_FRIEND_REQUEST, Ptr("Lan"));
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{tq::Tcvn3(u8"Bạn đến [Lan] xin phép được kết giao.")});
    Op(COP_NOT_HERE_MESSAGE);
    // The notices include the one of the friend request, so the second is the message under test.
    const auto notes = m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(notes.size(), 2u);
    const KUiSystemMessage message = notes[1].As<KUiSystemMessage>(0);
    EXPECT_EQ(std::string(message.szText), tq::Tcvn3(u8"Chức năng này không thể sử dụng tại đây"));
    EXPECT_EQ(message.btCategory, 1);
    EXPECT_EQ(message.btKind, 1);
    EXPECT_EQ(message.btPriority, 1);
    EXPECT_EQ(message.btDataLen, 0);
}

// The receiving room must stay below the int range: a negative amount would move money the other
// way and overflow the sum.
TEST_F(ShellOperations, MoneyThatWouldOverflowOrIsNegativeMovesNothing)
{
    // The player carries 1000 and has INT_MAX - 100 in storage, so 99 more still fits and 100
    // would reach INT_MAX, which is already refused.
    Me().m_ItemList.SetMoney(1000, INT_MAX - 100, 0);
    const std::string tooMuch = tq::Tcvn3(u8"Số tiền quá lớn, không thể thao tác!");
    // A first parameter of 1 moves carried money to storage, and 0 moves it back. The message uses
    // the opposite byte, 0 for storing and 1 for taking out.
    EXPECT_EQ(Op(COP_EXCHANGE_MONEY, 1, 100), 1);
    EXPECT_EQ(Op(COP_EXCHANGE_MONEY, 1, -5), 1);
    // INT_MIN is the negative amount that cannot be turned positive within an int.
    EXPECT_EQ(Op(COP_EXCHANGE_MONEY, 0, intptr_t(INT_MIN)), 1);
    EXPECT_EQ(SystemTexts(), (std::vector<std::string>{tooMuch, tooMuch, tooMuch}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Op(COP_EXCHANGE_MONEY, 1, 99), 1);
    EXPECT_EQ(Op(COP_EXCHANGE_MONEY, 0, 500), 1);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(110).U8(0).I32(99).Bytes()) << "carried to storage";
    EXPECT_EQ(Sent()[1], tq::MessageBuilder(110).U8(1).I32(500).Bytes()) << "storage to carried";
    EXPECT_EQ(SystemTexts().size(), 3u);
}

TEST_F(ShellOperations, TravelRefusesTheServersOwnMapsAndATravelToAPositionNone)
{
    KUiPlayerBaseInfo target{};
    target.nX = 1200;
    target.nY = 3400;
    // A refused target answers 0 and posts no autoplay notice, which the count of one further down
    // confirms.
    for (int map : {208, 242, 250, 255, 396, 484, 927, 968})
    {
        target.nMapId = map;
        EXPECT_EQ(Op(COP_TRAVEL, Ptr(&target)), 0) << map;
    }
    // Nor does the player travel out of them.
    target.nMapId = 520;
    // The target 520 is allowed, so this refusal comes from the map where the player stands.
    SubWorld[0].m_SubWorldID = 396;
    EXPECT_EQ(Op(COP_TRAVEL, Ptr(&target)), 0);
    SubWorld[0].m_SubWorldID = 1;
    // Map 969 is refused for another reason: the player lacks an item, and the notice says so. The
    // same travel succeeds once the token is in the bag.
    target.nMapId = 969;
    EXPECT_EQ(Op(COP_TRAVEL, Ptr(&target)), 0);
    const auto notes = m_Callback.Notices(CORENOTIFY_AUTOPLAY_MESSAGE);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].s[1], tq::Tcvn3(u8"Không tìm thấy <color=green>[ Bí Cảnh Tharnel ]<color> không thể di chuyển "
                                       u8"lên bản đồ này"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Op(COP_TRAVEL, 0), 1);

    KItem& token = MakeItem(20, 8);
    // Genre and detail type together are what the travel to map 969 looks for in the player's
    // items.
    token.m_nGenre = 6;
    token.m_nDetailType = 4717;
    token.m_nWidth = token.m_nHeight = 1;
    ASSERT_TRUE(Me().m_ItemList.Add(20, IP_BAG, 0, 0));
    EXPECT_EQ(Op(COP_TRAVEL, Ptr(&target)), 1);
    target.nMapId = 520;
    EXPECT_EQ(Op(COP_TRAVEL, Ptr(&target)), 1);
    EXPECT_EQ(Op(COP_TRAVEL_TO_POSITION, Ptr(&target)), 1);
    target.nMapId = 208;
    EXPECT_EQ(Op(COP_TRAVEL_TO_POSITION, Ptr(&target)), 1) << "a position may lie in any map";
    // An x of 0 is no position, so the travel is refused even though map 208 was accepted just
    // before.
    target.nX = 0;
    EXPECT_EQ(Op(COP_TRAVEL_TO_POSITION, Ptr(&target)), 0);
    // Both operations send command 30 with map, x and y. Refused travels add nothing, so four
    // messages remain.
    EXPECT_EQ(Sent(), (std::vector<std::string>{General(30, 969, 1200, 3400), General(30, 520, 1200, 3400),
                                                General(30, 520, 1200, 3400), General(30, 208, 1200, 3400)}));
}

TEST_F(ShellOperations, OptionsAndTheFrontEndsValues)
{
    // Switching the selection notice off at once tells the front end that no NPC is selected.
    EXPECT_EQ(Op(COP_SET_OPTION, COPT_SELECTION_NOTICE, 0), 1);
    const auto notes = m_Callback.Notices(CORENOTIFY_SELECTED_NPC);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n[1], 0);
    EXPECT_EQ(notes[0].n[2], 0);
    EXPECT_EQ(Op(COP_SET_OPTION, COPT_TARGET_HIGHLIGHT, 3), 1);
    EXPECT_EQ(g_GetDisplayOption(COPT_TARGET_HIGHLIGHT), 3);
    // The cell grid is a plain switch, so 7 is stored as 1, while the highlight above keeps its 3.
    EXPECT_EQ(Op(COP_SET_OPTION, COPT_CELL_GRID, 7), 1);
    EXPECT_EQ(g_GetDisplayOption(COPT_CELL_GRID), 1);
    // Setting these numbers is answered with 1 but need not store anything: option 17 still reads
    // 0.
    EXPECT_EQ(Op(COP_SET_OPTION, 17, 1), 1);
    EXPECT_EQ(Op(COP_SET_OPTION, 23, 1), 1);
    EXPECT_EQ(g_GetDisplayOption(17), 0);
    // Display options outlive the test, so they are set back by hand.
    Op(COP_SET_OPTION, COPT_TARGET_HIGHLIGHT, 0);
    Op(COP_SET_OPTION, COPT_CELL_GRID, 0);

    EXPECT_EQ(Op(COP_SET_UI_VALUE_1, 5), 1);
    EXPECT_EQ(Op(COP_SET_UI_VALUE_3, -7), 1);
    // The getters return the value itself, so a 0 here is a value and not a refusal.
    EXPECT_EQ(Op(COP_GET_UI_VALUE_1), 5);
    EXPECT_EQ(Op(COP_GET_UI_VALUE_2), 0);
    EXPECT_EQ(Op(COP_GET_UI_VALUE_3), -7);
    Op(COP_SET_UI_VALUE_1, 0);
    Op(COP_SET_UI_VALUE_3, 0);

    // The switch is the second parameter; the first is not used for it.
    EXPECT_EQ(Op(COP_SHOW_NPC_NAMES, 0, 1), 1);
    EXPECT_TRUE(NpcSet.GetShowNameFlag());
    Op(COP_SHOW_NPC_NAMES, 0, 0);
    EXPECT_FALSE(NpcSet.GetShowNameFlag());

    KUiObject picked{};
    picked.nId = 321;
    // The notice carries the second parameter first and then the id of the picked object.
    EXPECT_EQ(Op(COP_PICKER_VALUE, Ptr(&picked), 4), 1);
    const auto values = m_Callback.Notices(CORENOTIFY_AUTOPLAY_VALUE);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].n[1], 4);
    EXPECT_EQ(values[0].n[2], 321);
}

TEST_F(ShellOperations, RepairsAskForMoneyAndWear)
{
    KItem& item = MakeItem(11, 55);
    // A durability of -1 marks an item that does not wear, so there is nothing to repair.
    item.m_nCurDurability = -1;
    KUiObject object{};
    object.nGenre = UOG_ITEM;
    object.nId = 11;
    EXPECT_EQ(Op(COP_REPAIR_ITEM, Ptr(&object)), 0) << "an item that never wears";
    // The answers differ although nothing is sent in either case: an object of another genre is
    // passed over with 1, but an item that cannot be repaired, or index 0, gives 0.
    object.nGenre = UOG_GOODS;
    EXPECT_EQ(Op(COP_REPAIR_ITEM, Ptr(&object)), 1) << "not an item of the player";
    object.nGenre = UOG_ITEM;
    object.nId = 0;
    EXPECT_EQ(Op(COP_REPAIR_ITEM, Ptr(&object)), 0);
    EXPECT_EQ(Op(COP_REPAIR_ALL), 1) << "nothing equipped";
    EXPECT_TRUE(Sent().empty());
}

// The defaults describe a place without an item in it, which is enough for moves that go by
// position.
KUiItemLocation Location(int container, int x, int y, int id = 0, int genre = UOG_ITEM)
{
    KUiItemLocation location{};
    location.nGenre = genre;
    location.nId = id;
    location.nX = x;
    location.nY = y;
    location.nContainer = container;
    return location;
}

std::string Move(int fromPlace, int fromX, int fromY, int toPlace, int toX, int toY)
{
    // Message 92 holds two triples of place, x and y, one byte each, first where the item is and
    // then where it goes.
    return tq::MessageBuilder(92).U8(fromPlace).U8(fromX).U8(fromY).U8(toPlace).U8(toX).U8(toY).Bytes();
}

TEST_F(ShellOperations, MovingAnItemTurnsTheBoxesIntoItemPlaces)
{
    struct Case
    {
        KUiItemLocation from, to;
        std::string move;   // empty: no move
    };
    // Grid boxes keep their x and y. The equipment, gem and craft boxes are numbered by y with x
    // at 0, so gem slot 8 is sent as 8, 8 and equipment 12 as 12, 12, but equipment 4 as a target
    // becomes 1, 4. An x of 1 in the equipment, or slots 27, 9 and 4 in the three boxes, match no
    // place and stop the move.
    const std::vector<Case> cases = {
        {Location(UOC_BAG, 2, 3), Location(12, 0, 0), Move(3, 2, 3, 6, 0, 0)},
        {Location(UOC_BAG, 2, 3), Location(UOC_EQUIPMENT, 0, 4), Move(3, 2, 3, 2, 1, 4)},
        {Location(UOC_EQUIPMENT, 0, 12), Location(UOC_EXTRA_BAG, 1, 1), Move(2, 12, 12, 4, 1, 1)},
        {Location(UOC_QUICKBAR, 1, 0), Location(UOC_TRADE, 4, 2), Move(13, 1, 0, 11, 4, 2)},
        {Location(UOC_GEM_BOX, 0, 8), Location(UOC_CRAFT_BOX, 0, 3), Move(16, 8, 8, 15, 3, 3)},
        {Location(UOC_GIVE_BOX, 1, 1), Location(UOC_SMALL_BOX, 2, 2), Move(14, 1, 1, 17, 2, 2)},
        {Location(UOC_BAG, 2, 3), Location(UOC_HAND_SKILLS, 0, 0), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_SKILL_BOXES, 0, 0), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_EQUIPMENT, 1, 4), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_EQUIPMENT, 0, 27), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_GEM_BOX, 0, 9), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_CRAFT_BOX, 0, 4), ""},
        {Location(UOC_BAG, 2, 3), Location(UOC_SHOP, 0, 0), ""},
    };
    for (const Case& c : cases)
    {
        m_Link.ClearSent();
        // Each case starts with an unlocked item list, whatever the move before it left behind.
        Me().m_ItemList.UnlockOperation();
        EXPECT_EQ(Op(COP_MOVE_ITEM, Ptr(&c.from), Ptr(&c.to)), 1);
        EXPECT_EQ(Sent(), c.move.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.move})
            << c.from.nContainer << " to " << c.to.nContainer << " " << c.to.nY;
    }
    m_Link.ClearSent();
    Me().m_ItemList.UnlockOperation();
    // With one side missing, source and target are the same cell, so the message names bag cell 2,
    // 3 twice. With both missing nothing is sent.
    const KUiItemLocation bag = Location(UOC_BAG, 2, 3);
    EXPECT_EQ(Op(COP_MOVE_ITEM, 0, Ptr(&bag)), 1);
    Me().m_ItemList.UnlockOperation();
    EXPECT_EQ(Op(COP_MOVE_ITEM, Ptr(&bag), 0), 1);
    EXPECT_EQ(Op(COP_MOVE_ITEM, 0, 0), 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Move(3, 2, 3, 3, 2, 3), Move(3, 2, 3, 3, 2, 3)}))
        << "a missing side takes the other's position";
}

TEST_F(ShellOperations, TheRightClicksAutomaticMovesTakeAnItemIntoTheWindowInFrontAndBack)
{
    for (int index : {21, 22})
    {
        KItem& item = MakeItem(index, 30 + index);
        // Items of one cell fit at any free position, so the free cell found in the other window
        // is 0, 0.
        item.m_nWidth = item.m_nHeight = 1;
    }
    ASSERT_TRUE(Me().m_ItemList.Add(21, IP_BAG, 2, 3));
    ASSERT_TRUE(Me().m_ItemList.Add(22, IP_STORE1, 1, 0));
    struct Case
    {
        int op;
        KUiItemLocation item;
        int destination;
        std::vector<std::string> moves;
    };
    // A quick move is three messages: one at the item's own cell, one at a free cell of the
    // destination and one at its own cell again. From bag cell 2, 3 with destination 5 these are
    // place 3 at 2, 3, place 4 at 0, 0 and place 3 at 2, 3. Index 0, a goods object and the unused
    // item 23 give no moves.
    const std::vector<Case> cases = {
        {COP_ITEM_SLOT, Location(UOC_BAG, 2, 3, 21), -1,
         {Move(3, 2, 3, 3, 2, 3), Move(5, 0, 0, 5, 0, 0), Move(3, 2, 3, 3, 2, 3)}},
        {COP_ITEM_SLOT, Location(UOC_BAG, 2, 3, 21), 5,
         {Move(3, 2, 3, 3, 2, 3), Move(4, 0, 0, 4, 0, 0), Move(3, 2, 3, 3, 2, 3)}},
        {COP_ITEM_SLOT, Location(UOC_BAG, 2, 3, 21, UOG_QUICK_ITEM), 10,
         {Move(3, 2, 3, 3, 2, 3), Move(14, 0, 0, 14, 0, 0), Move(3, 2, 3, 3, 2, 3)}},
        {COP_ITEM_SLOT_CLEAR, Location(UOC_STORE1, 1, 0, 22), 1,
         {Move(5, 1, 0, 5, 1, 0), Move(3, 0, 0, 3, 0, 0), Move(5, 1, 0, 5, 1, 0)}},
        {COP_ITEM_SLOT, Location(UOC_BAG, 2, 3, 0), -1, {}},
        {COP_ITEM_SLOT, Location(UOC_BAG, 2, 3, 21, UOG_GOODS), -1, {}},
        {COP_ITEM_SLOT_CLEAR, Location(UOC_BAG, 0, 0, 23), -1, {}},
    };
    for (const Case& c : cases)
    {
        m_Link.ClearSent();
        EXPECT_EQ(Op(c.op, Ptr(&c.item), c.destination), 1);
        EXPECT_EQ(Sent(), c.moves) << "op " << c.op << ", item " << c.item.nId << " to " << c.destination;
    }
    EXPECT_EQ(Op(COP_ITEM_SLOT, 0, 5), 1);
}

TEST_F(ShellOperations, ARestrictedMoveBackGoesToTheCellItCameFrom)
{
    KItem& item = MakeItem(11, 5);
    // The saved position keeps the place in element 2 and the cell in elements 3 and 4.
    item.m_SavedPos[2] = IP_STORE2;
    item.m_SavedPos[3] = 4;
    item.m_SavedPos[4] = 5;
    const KUiItemLocation from = Location(UOC_BAG, 0, 0, 11);
    const KUiItemLocation to = Location(12, 1, 1, 11);
    tq::Restore<int> keep(Me().m_nItemRestrict);
    // While the restriction is on, box 12 becomes place 6 and the saved cell 4, 5 replaces the
    // requested 1, 1. Box 13 is another place, so the second move keeps 1, 1.
    Me().m_nItemRestrict = 1;
    Op(COP_MOVE_ITEM, Ptr(&from), Ptr(&to));
    Me().m_ItemList.UnlockOperation();
    const KUiItemLocation other = Location(13, 1, 1, 11);
    Op(COP_MOVE_ITEM, Ptr(&from), Ptr(&other));
    EXPECT_EQ(Sent(), (std::vector<std::string>{Move(3, 0, 0, 6, 4, 5), Move(3, 0, 0, 7, 1, 1)}));
}

}

namespace
{
TEST_F(ShellOperations, TheTeamCandidatesAreThePlayersAdvertisingForATeam)
{
    struct Npc_
    {
        int x, kind, state, camp;
        const char* name;
    };
    // Each entry tests one condition: Lan and Mai advertise with state 1, Cuc is a player in state
    // 0, and Dao has the state but is no player.
    const Npc_ npcs[] = {{5700, kind_player, 1, 0, "Lan"},
                         {5750, kind_player, 1, 2, "Mai"},
                         {5800, kind_player, 0, 1, "Cuc"},
                         {5850, kind_normal, 1, 1, "Dao"}};
    for (const Npc_& n : npcs)
    {
        const int index = AddServerNpc(n.x, 21800, 100 + n.x, n.kind);
        Npc[index].SetSpecialState(n.state);
        Npc[index].m_nCurCamp = n.camp;
        std::strcpy(Npc[index].m_szName, n.name);
    }
    // The player advertises too and must still be missing from the list.
    Npc[m_nPlayer].SetSpecialState(1);
    const auto names = [this]() {
        std::vector<std::string> list;
        // The answer comes in the latest notice, its third number being the count of records in
        // the data. The names are sorted because the order of the NPCs is not what is tested.
        const tq::RecordedCall note = m_Callback.Notices(CORENOTIFY_TEAM_ADVERTS).back();
        for (long long i = 0; i < note.n[2]; ++i)
            list.push_back(reinterpret_cast<const KUiNpcRef*>(note.s[0].data())[i].szName);
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(g_CoreShell.TeamOperation(TMO_LIST_CANDIDATES, nullptr, 0), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Lan", "Mai"}));
    // Now the player is in a team that is open, and Lan drops out because his camp is 0.
    Me().m_cTeam.m_nFlag = 1;
    g_Team[0].m_nOpen = 1;
    g_CoreShell.TeamOperation(TMO_LIST_CANDIDATES, nullptr, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Mai"})) << "an open team asks only for players of a camp";
}

TEST_F(ShellOperations, GuildAndTeamOperations)
{
    EXPECT_EQ(g_CoreShell.TeamOperation(TMO_TEAM_ID, nullptr, 0), -1) << "outside a team";
    EXPECT_EQ(g_CoreShell.TeamOperation(TMO_COMMAND_10, nullptr, 4), 0);
    EXPECT_EQ(g_CoreShell.TeamOperation(TMO_COMMAND_12, nullptr, 5), 0);
    // This command does not carry its parameter: 6 goes in and 0 is sent.
    EXPECT_EQ(g_CoreShell.TeamOperation(TMO_COMMAND_13, nullptr, 6), 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{General(10, 4, 0, 0), General(12, 5, 0, 0), General(13, 0, 0, 0)}));
    m_Link.ClearSent();
    // These codes are answered with 0 and send nothing, as the empty check at the end of the test
    // confirms.
    for (unsigned code : {0u, 2u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 21u, 99u})
        EXPECT_EQ(g_CoreShell.TeamOperation(code, nullptr, 1), 0) << code;

    KUiTongOperation join{};
    join.nCommand = TMC_JOIN_BY_NAME;
    EXPECT_EQ(g_CoreShell.TongOperation(TOP_MEMBER, &join, Ptr("Nobody here")), 0);
    EXPECT_EQ(g_CoreShell.TongOperation(TOP_IN_TONG, nullptr, 0), 0);
    // A tong id other than 0 is what makes the player a member; it is set back before the
    // remaining codes are tried.
    Npc[m_nPlayer].m_nTongId = 9;
    Npc[m_nPlayer].m_nTongRank = 3;
    EXPECT_EQ(g_CoreShell.TongOperation(TOP_IN_TONG, nullptr, 0), 1);
    EXPECT_EQ(g_CoreShell.TongOperation(TOP_RANK, nullptr, 0), 3);
    Npc[m_nPlayer].m_nTongId = 0;
    for (unsigned code : {3u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 13u, 14u, 99u})
        EXPECT_EQ(g_CoreShell.TongOperation(code, nullptr, 0), 0) << code;
    EXPECT_TRUE(Sent().empty());
}
}

namespace
{
KUiNpcRef RefOf(int index)
{
    KUiNpcRef ref{};
    // The record starts zeroed and one byte is held back, so a long name is cut but still ends
    // with a zero.
    std::strncpy(ref.szName, Npc[index].m_szName, sizeof(ref.szName) - 1);
    ref.uNpcId = Npc[index].m_dwServerId;
    ref.nNpcIndex = index;
    return ref;
}

std::string TradeDecision(int code, int value)
{
    return tq::MessageBuilder(102).U8(code).U8(value).Bytes();
}

// The operations that reach the player's attribute, PK, view and market requests.
TEST_F(ShellOperations, ThePlayersRequestsWithTheirBytes)
{
    const int other = AddServerNpc(5900, 22016, 0x66, kind_player);
    std::strcpy(Npc[other].m_szName, "Lan");
    Npc[m_nPlayer].m_nFightMode = 1;
    const KUiNpcRef lan = RefOf(other);
    // The market table is global, so the changed entry is put back when the test ends.
    tq::Restore<KMarketGoods> keepEntry(g_MarketGoods[2]);
    g_MarketGoods[2].nServerValue = 77;
    g_MarketGoods[2].nPrice = 900;

    struct Case
    {
        int op;
        intptr_t p1, p2;
        std::vector<std::string> bytes;
    };
    // Enmity and the duel answer share message 115 and differ in its last word, 0 or 1. A market
    // entry sent with a price of its own, 500, goes out as entry 3, -1, 500; with price 0 the
    // values come from the table, as entry 2 gives 77, 2, 900. Entries 4 and 15 have nothing to
    // send.
    const std::vector<Case> cases = {
        {COP_ADD_ATTRIBUTE_POINTS, 1, 5, {tq::MessageBuilder(88).U8(1).I32(5).Bytes()}},
        {COP_ADD_ATTRIBUTE_POINTS, 1, 0, {}},
        {COP_SET_PK_MODE, 9, 2, {tq::MessageBuilder(114).U8(2).Bytes()}},
        {COP_DECLARE_ENMITY, Ptr(&lan), 0, {tq::MessageBuilder(115).I32(0x66).I32(0).I32(0).Bytes()}},
        {COP_DUEL_REQUEST, Ptr(&lan), 0, {tq::MessageBuilder(133).I32(0x66).Bytes()}},
        // The front end passes the acceptance: accepting sends the word 1.
        {COP_DUEL_ANSWER, Ptr(&lan), 1, {tq::MessageBuilder(115).I32(0x66).I32(1).I32(1).Bytes()}},
        {COP_DUEL_ANSWER, Ptr(&lan), 0, {tq::MessageBuilder(115).I32(0x66).I32(0).I32(1).Bytes()}},
        {COP_VIEW_EQUIPMENT, Ptr(&lan), 0, {tq::MessageBuilder(116).I32(0x66).Text("Lan", 32).Bytes()}},
        {COP_VIEW_STALL, Ptr(&lan), 0, {tq::MessageBuilder(121).I32(0x66).Bytes()}},
        {COP_CLEAR_STALL_VIEW, 0, 0, {tq::MessageBuilder(123).Bytes()}},
        {COP_STALL_NAME, Ptr("Quan"), 0, {tq::MessageBuilder(120).Text("Quan", 32).Bytes()}},
        {COP_TRADE_OPEN, Ptr("hi"), 2, {tq::MessageBuilder(98).U16(4).Text("hi", 2).Bytes()}},
        {COP_TRADE_OPEN, Ptr("hi"), 0, {tq::MessageBuilder(99).Bytes()}},
        {COP_MARKET_ENTRY, 500, 3, {General(18, 3, -1, 500)}},
        {COP_MARKET_ENTRY, 0, 2, {General(18, 77, 2, 900)}},
        {COP_MARKET_ENTRY, 0, 4, {}},
        {COP_MARKET_ENTRY, 0, 15, {}},
        {COP_DUEL_ANSWER, 0, 1, {}},
        {COP_VIEW_EQUIPMENT, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        m_Link.ClearSent();
        EXPECT_EQ(Op(c.op, c.p1, c.p2), 1) << c.op;
        EXPECT_EQ(Sent(), c.bytes) << c.op << " " << c.p2;
    }

    // The player NPC that is ready to trade closes that first, and opens no trade.
    m_Link.ClearSent();
    // State 2 is ready to trade. The stall name therefore sends the closing message 99 before its
    // own 120, and the trade request ends with 99 alone.
    Npc[m_nPlayer].SetSpecialState(2);
    Op(COP_STALL_NAME, Ptr("Quan"));
    Op(COP_TRADE_OPEN, Ptr("hi"), 2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{tq::MessageBuilder(99).Bytes(),
                                                tq::MessageBuilder(120).Text("Quan", 32).Bytes(),
                                                tq::MessageBuilder(99).Bytes()}));
    Npc[m_nPlayer].SetSpecialState(0);
}

TEST_F(ShellOperations, TheTradeStepsWhileTrading)
{
    KPlayer& me = Me();
    // The trade state belongs to the global player, so it is cleared even if the test leaves
    // early.
    tq::AtScopeEnd endTrade([&me] {
        me.m_cTradeState.m_nState = TRADE_STATE_NONE;
        me.m_cTrade.Release();
    });
    for (int op : {COP_TRADE_LOCK, COP_TRADE_CONFIRM, COP_TRADE_CONFIRM_FINAL, COP_TRADE_CANCEL})
        EXPECT_EQ(Op(op, 4), 1) << op;
    EXPECT_EQ(Op(COP_TRADE_MONEY, 0, 1), 1);
    EXPECT_TRUE(Sent().empty()) << "nothing outside a trade";

    me.m_cTradeState.m_nState = TRADE_STATE_TRADING;
    me.m_ItemList.SetMoney(1000, 0, 0);
    // This confirmation comes too early, before either side has locked, and sends nothing.
    Op(COP_TRADE_CONFIRM, 4);
    Op(COP_TRADE_LOCK);
    // No server answers here, so the test sets both locks itself, and later the player's own
    // decision.
    me.m_cTrade.m_nOwnLock = me.m_cTrade.m_nPartnerLock = 1;
    // The final confirmation needs the first one before it, so it sends nothing yet. Once the own
    // decision is set it is the other way round: another first confirmation is dropped and the
    // final one goes out with 5.
    Op(COP_TRADE_CONFIRM_FINAL, 4);
    Op(COP_TRADE_CONFIRM, 4);
    me.m_cTrade.m_nOwnDecision = 1;
    Op(COP_TRADE_CONFIRM, 4);
    Op(COP_TRADE_CONFIRM_FINAL, 5);
    Op(COP_TRADE_CANCEL);
    EXPECT_EQ(Sent(), (std::vector<std::string>{TradeDecision(2, 0), TradeDecision(1, 4), TradeDecision(3, 5),
                                                TradeDecision(0, 255)}))
        << "the first confirmation once both sides locked, the second after it";

    m_Link.ClearSent();
    // Money can be offered while the own side is open, and 700 is within the 1000 carried.
    me.m_cTrade.m_nOwnLock = 0;
    Op(COP_TRADE_MONEY, 700, 1);
#if INTPTR_MAX > INT_MAX
    // An amount above the int range can be passed only where intptr_t is wider than int; it must
    // be refused before it is cut to 32 bits.
    Op(COP_TRADE_MONEY, intptr_t(INT_MAX) + 701, 1);
#endif
    Op(COP_TRADE_MONEY, -1, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{tq::MessageBuilder(101).I32(700).I32(1).Bytes()})
        << "an amount outside the int range is refused";

    // The own offer stays where it is once its side is locked.
    m_Link.ClearSent();
    me.m_cTrade.m_nOwnLock = 1;
    const KUiItemLocation offer = Location(UOC_TRADE, 1, 1), bag = Location(UOC_BAG, 0, 0);
    EXPECT_EQ(Op(COP_MOVE_ITEM, Ptr(&offer), Ptr(&bag)), 1);
    EXPECT_TRUE(Sent().empty());
    // The answer is 0 here, unlike the 1 given to the refused move just above.
    EXPECT_EQ(Op(COP_VIEW_STALL, 0), 0) << "no stall is looked into while trading";
}

TEST_F(ShellOperations, APlayerBecomesTheTargetOnlyWhileTheReferenceHolds)
{
    const int other = AddServerNpc(5900, 22016, 0x66, kind_player);
    const int beast = AddServerNpc(5950, 22016, 0x67);
    KPlayer& me = Me();
    // A reference holds when its index is in range and the NPC there is a player with the same
    // server id. Each of the three breaks one of these: the id, the kind or the index.
    KUiNpcRef stale = RefOf(other);
    stale.uNpcId = 0x99;
    KUiNpcRef beastRef = RefOf(beast);
    KUiNpcRef outside = RefOf(other);
    outside.nNpcIndex = MAX_NPC;
    for (const KUiNpcRef* pRef : {&stale, &beastRef, &outside})
        EXPECT_EQ(Op(COP_TARGET_PLAYER, Ptr(pRef)), 1);
    EXPECT_EQ(Op(COP_TARGET_PLAYER, 0), 1);
    EXPECT_EQ(me.m_nSelectedTarget, 0);
    const KUiNpcRef ref = RefOf(other);
    Npc[m_nPlayer].m_bStall = 1;
    Op(COP_TARGET_PLAYER, Ptr(&ref));
    EXPECT_EQ(me.m_nSelectedTarget, 0) << "not while keeping a stall";
    Npc[m_nPlayer].m_bStall = 0;
    Op(COP_TARGET_PLAYER, Ptr(&ref));
    EXPECT_EQ(me.m_nSelectedTarget, other);
    EXPECT_EQ(Npc[m_nPlayer].m_nTargetIndex, other);
    // The selection is taken back so that no NPC keeps the other as its target.
    Npc[m_nPlayer].SetSelectedNpc(0, true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ShellOperations, UsingPickingUpAndTheSkillPoints)
{
    KItem& scroll = MakeItem(21, 9);
    scroll.m_nGenre = item_magicscript;
    scroll.m_nWidth = scroll.m_nHeight = 1;
    ASSERT_TRUE(Me().m_ItemList.Add(21, IP_BAG, 2, 1));
    const KUiItemLocation fromBag = Location(UOC_BAG, 2, 1, 21);
    const KUiItemLocation fromQuickBar = Location(UOC_QUICKBAR, 0, 0, 21, UOG_QUICK_ITEM);
    const KUiItemLocation noId = Location(UOC_BAG, 2, 1, 0);
    const KUiItemLocation skill = Location(UOC_BAG, 2, 1, 21, UOG_SKILL);
    // The second parameter must name the box that the location is in; the same item with the trade
    // box is passed over.
    EXPECT_EQ(Op(COP_USE_ITEM, Ptr(&fromBag), UOC_BAG), 1);
    EXPECT_EQ(Op(COP_USE_ITEM, Ptr(&fromBag), UOC_TRADE), 1) << "not from another box";
    EXPECT_EQ(Op(COP_USE_ITEM, Ptr(&noId), UOC_BAG), 1);
    EXPECT_EQ(Op(COP_USE_ITEM, Ptr(&skill), UOC_BAG), 1);
    EXPECT_EQ(Op(COP_USE_ITEM, 0, UOC_BAG), 1);
    EXPECT_EQ(Op(COP_USE_ITEM, Ptr(&fromQuickBar), UOC_QUICKBAR), 1);
    // The message carries the place, the cell and the item's index 21, not the server id 9 it was
    // made with.
    EXPECT_EQ(Sent(), (std::vector<std::string>{tq::MessageBuilder(90).U8(IP_BAG).U8(2).U8(1).I32(21).Bytes(),
                                                tq::MessageBuilder(90).U8(IP_QUICKBAR).U8(0).U8(0).I32(21).Bytes()}));

    // Money at the player's feet is picked up.
    m_Link.ClearSent();
    const KNpc& npc = Npc[m_nPlayer];
    KObj& money = Object[5];
    money.m_nIndex = 5;
    money.m_nKind = Obj_Kind_Money;
    money.m_nID = 1234;
    money.m_nState = 4;
    // The object takes the player's region and cell, which is what puts it at the feet. It must
    // also be in the region's list to be found.
    money.m_nRegionIdx = npc.m_RegionIndex;
    money.m_nMapX = npc.m_nCellX;
    money.m_nMapY = npc.m_nCellY;
    SubWorld[0].m_Region[npc.m_RegionIndex].AddObj(5);
    tq::AtScopeEnd removeMoney([&] {
        // The object leaves the region's list before it is built anew, so the list does not keep a
        // blank object.
        SubWorld[0].m_Region[npc.m_RegionIndex].RemoveObj(5);
        new (&money) KObj();
    });
    EXPECT_EQ(Op(COP_PICK_UP_AT_FEET), 1);
    EXPECT_EQ(Sent().size(), 1u);

    // Skill points go only to a learned skill the points cover.
    m_Link.ClearSent();
    tq::Restore<int> keepPoints(Me().m_nSkillPoint);
    // With 3 points, spending 2 on the learned skill 20 passes, 4 is more than there are, and
    // skill 21 has not been learned.
    Me().m_nSkillPoint = 3;
    Npc[m_nPlayer].m_SkillList.Add(20, 1, 0, 0);
    EXPECT_EQ(Op(COP_ADD_SKILL_POINTS, 20, 2), 1);
    EXPECT_EQ(Op(COP_ADD_SKILL_POINTS, 20, 4), 1);
    EXPECT_EQ(Op(COP_ADD_SKILL_POINTS, 21, 1), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{tq::MessageBuilder(89).I32(20).I32(2).Bytes()});
}

TEST_F(ShellOperations, BuyingFromAnotherPlayersStall)
{
    {
        OutputCapture quiet(1);
        g_ItemSet.Init();
    }
    g_OtherPlayerStall.Init();
    tq::AtScopeEnd clearStall([] { g_OtherPlayerStall.Clear(); });
    // The first message names the stall's owner, 300, and the second brings one item with the
    // server id 7001 and the price 1500. Both numbers of the first two kinds come back in the
    // purchase message below.
    Receive(tq::MessageBuilder(155).I32(300).I32(1).Bytes());
    Receive(tq::MessageBuilder(156)
                .U32(1000).U8(0).U8(3).I32(1).I32(2).U8(0).U8(1).U8(0).Zeros(64).U16(0).I32(99)
                .I32(7001).I32(1500).I32(0).I32(0).U16(1).I32(10).I32(11).I32(12)
                .Bytes());
    const int index = g_OtherPlayerStall.GetItem(0);
    // Index 0 means that the stall took no item, and the lines after this would then change the
    // wrong slot.
    ASSERT_GT(index, 0);
    Item[index].m_nWidth = Item[index].m_nHeight = 1;
    KUiObject goods{};
    goods.nGenre = UOG_STALL_ITEM;
    goods.nId = index;
    const std::string noMoney = tq::Tcvn3(u8"Bạn không có đủ ngân lượng");

    // One coin short of 1500 in hand, with more than enough in storage.
    Me().m_ItemList.SetMoney(1499, 5000, 0);
    EXPECT_EQ(Op(COP_BUY_FROM_STALL, Ptr(&goods)), 0);
    EXPECT_EQ(SystemTexts(), std::vector<std::string>{noMoney}) << "storage money does not pay";
    // An object that is not from a stall is passed over with 1, without a message to the player.
    goods.nGenre = UOG_ITEM;
    EXPECT_EQ(Op(COP_BUY_FROM_STALL, Ptr(&goods)), 1);
    EXPECT_TRUE(Sent().empty());

    goods.nGenre = UOG_STALL_ITEM;
    // Exactly the price is enough.
    Me().m_ItemList.SetMoney(1500, 0, 0);
    EXPECT_EQ(Op(COP_BUY_FROM_STALL, Ptr(&goods)), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{tq::MessageBuilder(122).I32(7001).I32(300).U8(3).U8(0).U8(0).Bytes()});
    // The purchase locks the item list, which keeps a second click from buying again before the
    // first is settled.
    EXPECT_TRUE(Me().m_ItemList.IsLockOperation());
    EXPECT_EQ(Op(COP_BUY_FROM_STALL, Ptr(&goods)), 0) << "until the server answers";
    Me().m_ItemList.UnlockOperation();

    Op(COP_CLEAR_STALL_VIEW);
    EXPECT_EQ(g_OtherPlayerStall.GetItemCount(), 0);
    EXPECT_EQ(g_OtherPlayerStall.GetOwner(), 0);
}

TEST_F(ShellOperations, MusicVolumeAndBrightnessOptions)
{
    const int nSlider = g_Option.GetMusicSlider(), nBrightness = g_Option.GetBrightness();
    // The options are global, so both are set back at the end; the copies are captured by value.
    // The music is restored from its slider value, not from the volume derived from it.
    tq::AtScopeEnd keep([=] {
        g_Option.SetMusicVolume(nSlider);
        g_Option.SetBrightness(nBrightness);
    });
    EXPECT_EQ(Op(COP_SET_OPTION, COPT_MUSIC_VOLUME, 50), 1);
    EXPECT_EQ(g_Option.GetMusicSlider(), 50);
    // The slider position and the volume are different scales, joined by VolumeOfSlider.
    EXPECT_EQ(g_Option.GetMusicVolume(), KOption::VolumeOfSlider(50));
    EXPECT_EQ(Op(COP_SET_OPTION, COPT_BRIGHTNESS, 30), 1);
    EXPECT_EQ(g_Option.GetBrightness(), 30);
}
}
