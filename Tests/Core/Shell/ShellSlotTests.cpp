// The core shell's own slots on a small world of the test, without the start-up.
#include <gtest/gtest.h>

// Before the Windows headers, whose DrawText macro would rename the renderer's slot.
#include "RecordingRepresentShell.h"

#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreAdjustColor.h"
#include "CoreOperations.h"
#include "Start/CoreSettings.h"
#include "Start/CoreStartup.h"
#include "Shell/KCoreShell.h"
#include "Missile/KMissle.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "LooseGameFolder.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "ScenePlaceRestart.h"
#include "ShellWorld.h"
#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Protocol/KCoreProtocol.h"
// Last: they bring the Windows headers, whose text macros would rename the renderer's calls.
#include "Start/KOption.h"
#include "World/KSubWorldSet.h"
#include "RecordingMusic.h"

namespace
{
// Returns a reference into the Player table, so a value set through it is set in the very record
// the shell slots read.
KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The settings tables of the start-up, each written into an empty game folder.
class ShellTables : public tq::LooseGameFolder
{
protected:
    // The tables live in globals that outlast the fixture, so they are released here and not with
    // the folder. The base class goes last, after the weapon tables have been loaded again.
    void TearDown() override
    {
        g_FreeAdjustColorList();
        // Reset by hand, because loading the weapon tables leaves the bare-hand skill as it was.
        g_DefaultWeaponSkill = 0;
        g_LoadWeaponSkillTables();   // the folder is empty by now: both tables cleared
        tq::LooseGameFolder::TearDown();
    }
};

// An item record of the table, emptied after the test.
class ShellItems : public ::testing::Test
{
protected:
    // An index inside the table. It must not be 0, which the item slots refuse like an index past
    // the end.
    static const int kItem = 7;
    // Constructs a new KItem in place over the used one, so a test may change fields freely
    // without putting them back one by one.
    void TearDown() override { new (&Item[kItem]) KItem(); }
    KItem& It() { return Item[kItem]; }
};
}

TEST(CoreShell, ANewMusicPlayerTakesTheOptionsMusicVolume)
{
    tq::RecordingMusic music;
    g_Option.SetMusicVolume(40);
    // Starts from 100, which differs from the expected 76, so the check passes only if SetMusic
    // itself applies the option's 40.
    g_SubWorldSet.m_Music.SetGameVolume(100);
    g_CoreShell.SetMusic(&music);
    EXPECT_EQ(g_SubWorldSet.m_Music.GetGameVolume(), 76);
    // The music player is a local of this test, so the shell must let go of it before it is
    // destroyed.
    g_CoreShell.SetMusic(nullptr);
    g_Option.SetMusicVolume(100);
}

TEST(CoreShell, MessageLengthsByTheirFirstByte)
{
    // This test runs without the start-up, which would otherwise set up the protocol before a
    // length is asked for.
    g_InitProtocol();
    struct Case
    {
        int id;
        int size;
    };
    // A length of 0 is a real answer, as for 183, while -1 means there is none. The last two ids
    // show the cut to one byte: 256 + 67 = 323 has the low byte 67 and gives 1, and -256 + 68 =
    // -188 has the low byte 68 and gives 91.
    for (const Case& c : std::vector<Case>{{64, -1}, {254, -1}, {255, -1}, {0, -1}, {183, 0}, {249, 0}, {250, -1},
                                           {253, -1}, {67, 1}, {68, 91}, {73, 587}, {65, -1}, {182, 12},
                                           {256 + 67, 1}, {-256 + 68, 91}})
        EXPECT_EQ(g_CoreShell.GetProtocolSize(c.id), c.size) << c.id;
}

TEST_F(ShellTables, TheColourListTakesItsBytesAndItsDefaults)
{
    WriteGameFile("\\settings\\AdjustColor.txt", "RED\tGREEN\tBLUE\tALPHA\n300\t1\t2\t\n0\t0\t255\t16\n");
    ASSERT_TRUE(g_LoadAdjustColorList());
    ASSERT_EQ(g_AdjustColorCount, 2);
    // The colour is packed as alpha, red, green, blue from the top byte down. Red 300 - 256 = 44
    // is 0x2C, green and blue are 1 and 2, and the empty alpha becomes 0xFF. In the second row
    // alpha 16 is 0x10 and blue 255 is 0xFF.
    EXPECT_EQ(g_AdjustColorList[0], 0xFF2C0102u) << "300 cut to 44; no alpha gives 255";
    EXPECT_EQ(g_AdjustColorList[1], 0x100000FFu);

    tq::RecordingRepresentShell represent;
    // Setting a renderer hands it the loaded colours at once, so the list has to be loaded before
    // this call.
    g_CoreShell.SetRepresentShell(&represent);
    EXPECT_EQ(represent.AdjustColours(), (std::vector<std::uint32_t>{0xFF2C0102u, 0x100000FFu}));
    EXPECT_EQ(g_pRepresent, &represent);
    // Clearing the renderer succeeds too, and the old one gets no further colours: its record
    // still holds two.
    EXPECT_EQ(g_CoreShell.SetRepresentShell(nullptr), 1);
    EXPECT_EQ(g_pRepresent, nullptr);
    EXPECT_EQ(represent.AdjustColours().size(), 2u);

    // A file with just a heading loads successfully but leaves no list, and the two colours from
    // before are gone. A missing file, further down, is a failed load instead.
    WriteGameFile("\\settings\\AdjustColor.txt", "ALPHA\tRED\tGREEN\tBLUE\n");
    ASSERT_TRUE(g_LoadAdjustColorList());
    EXPECT_EQ(g_AdjustColorList, nullptr);
    EXPECT_EQ(g_AdjustColorCount, 0);
    tq::RecordingRepresentShell other;
    // A renderer set while the list is null is still accepted and records no colours.
    EXPECT_EQ(g_CoreShell.SetRepresentShell(&other), 1);
    EXPECT_TRUE(other.AdjustColours().empty());
    g_CoreShell.SetRepresentShell(nullptr);

    RemoveGameFile("\\settings\\AdjustColor.txt");
    EXPECT_FALSE(g_LoadAdjustColorList());
    EXPECT_EQ(g_AdjustColorList, nullptr);
}

TEST_F(ShellTables, WeaponSkillsTakeOnlySkillsAndTypesInRange)
{
    // Starts from 4, so the 7 expected below must come from the bare-hand row.
    g_DefaultWeaponSkill = 4;
    // The detail type picks the target: 0 the melee table, 1 the ranged table, -1 the single
    // default skill. The particular type is the index within the table, so the row 13, 1, 99 sets
    // g_RangeWeaponSkill[99] to 13.
    WriteGameFile("\\settings\\ClientWeaponSkill.txt",
                  "PhysicsSkillID\tDetailType\tParticularType\n"
                  "2000\t0\t5\n"     // skill out of range
                  "11\t0\t3\n"
                  "12\t0\t3\n"       // the later row wins
                  "13\t1\t99\n"
                  "14\t1\t100\n"     // particular type out of range
                  "7\t-1\t42\n"      // bare hands, whatever the particular type
                  "0\t0\t6\n"
                  "15\t2\t1\n");     // neither melee nor ranged
    ASSERT_TRUE(g_LoadWeaponSkillTables());
    EXPECT_EQ(g_MeleeWeaponSkill[5], 0);
    EXPECT_EQ(g_MeleeWeaponSkill[3], 12);
    EXPECT_EQ(g_RangeWeaponSkill[99], 13);
    EXPECT_EQ(g_MeleeWeaponSkill[6], 0);
    // Detail type 2 belongs to neither table, so index 1 is checked in both.
    EXPECT_EQ(g_RangeWeaponSkill[1], 0);
    EXPECT_EQ(g_MeleeWeaponSkill[1], 0);
    EXPECT_EQ(g_DefaultWeaponSkill, 7);

    // The columns stand in another order here, so they must be found by their headings. Skill 1999
    // is the highest accepted, since 2000 was refused above.
    WriteGameFile("\\settings\\ClientWeaponSkill.txt", "DetailType\tParticularType\tPhysicsSkillID\n0\t3\t1999\n");
    ASSERT_TRUE(g_LoadWeaponSkillTables());
    EXPECT_EQ(g_MeleeWeaponSkill[3], 1999);
    EXPECT_EQ(g_RangeWeaponSkill[99], 0) << "the tables start empty";
    EXPECT_EQ(g_DefaultWeaponSkill, 7) << "the bare-hand skill is not cleared";
}

TEST_F(ShellTables, MissileTemplatesGoWhereTheirIdsSay)
{
    WriteGameFile("\\settings\\Missles.txt", "MissleName\tMissleId\tSpeed\n"
                                             "Zero\t0\t1\nMinus\t-1\t2\nFar\t1000\t3\n"
                                             "Five\t5\t4\nNine\t999\t6\n");
    // Marks the whole library as unloaded first, so an index above 0 afterwards shows that the
    // load wrote that entry.
    for (KMissle& missle : g_MisslesLib)
        missle.m_nIndex = -1;
    ASSERT_TRUE(g_MisslesSetting.Load("\\settings\\Missles.txt"));
    // The result counts rows, not stored templates: five rows are read, but just the ids 5 and 999
    // find a place.
    EXPECT_EQ(g_LoadMissleSettings(), 5) << "every data row is counted";
    EXPECT_EQ(g_MisslesLib[5].m_nMissleId, 5);
    EXPECT_EQ(g_MisslesLib[5].m_nIndex, 5);
    EXPECT_EQ(g_MisslesLib[999].m_nIndex, 999);
    int loaded = 0;
    for (const KMissle& missle : g_MisslesLib)
        loaded += missle.m_nIndex > 0;
    EXPECT_EQ(loaded, 2) << "ids 0, -1 and 1000 load nothing";
    // The settings table and the library are globals, so both are emptied again for the tests that
    // follow.
    g_MisslesSetting.Clear();
    for (KMissle& missle : g_MisslesLib)
        missle.m_nIndex = -1;
}

TEST_F(ShellWorld, SendPacketReachesTheLinkAndNothingWithout)
{
    // The first byte is the message id. The link is expected to receive these four bytes
    // unchanged.
    const char message[] = {char(126), 1, 2, 3};
    g_CoreShell.SendPacket(message, sizeof(message));
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], std::string(message, sizeof(message)));
    g_CoreShell.SetNetClient(nullptr);
    g_CoreShell.SendPacket(message, sizeof(message));
    // The link is back before the empty message is sent, so that message is dropped for its length
    // and not for want of a link.
    g_CoreShell.SetNetClient(&m_Link);
    g_CoreShell.SendPacket(message, 0);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(ShellWorld, AClickMovesAtMostOnceInFiveFrames)
{
    int x = 400, y = 340;
    // ScreenToMap changes x and y in place. The expected message is built from the same conversion
    // the click goes through, with no map coordinates written out by hand.
    g_ScenePlace.ScreenToMap(&x, &y, 0);
    g_CoreShell.MoveToPoint(400, 340, 0);
    ASSERT_EQ(Moves().size(), 1u);
    EXPECT_EQ(Moves()[0], tq::MessageBuilder(c2s_npcwalk).I32(x).I32(y).Bytes());
    g_CoreShell.Breathe(1);
    // The refused click and the later accepted one both see a finished action. What counts is the
    // frames since the first move: one here, and 1 + 4 = 5 at the second try.
    Npc[m_nPlayer].m_bActionDone = 1;
    g_CoreShell.MoveToPoint(400, 360, 0);
    EXPECT_EQ(Moves().size(), 1u) << "the next frame sends nothing";
    for (int frame = 0; frame < 4; ++frame)
        g_CoreShell.Breathe(1);
    Npc[m_nPlayer].m_bActionDone = 1;
    g_CoreShell.MoveToPoint(400, 360, 2);
    ASSERT_EQ(Moves().size(), 2u);
    // Compares just the leading message id, which tells a run from a walk; the target point is not
    // looked at here.
    EXPECT_EQ(Moves()[1].substr(0, 1), tq::MessageBuilder(c2s_npcrun).Bytes()) << "mode 2 runs";

    // Five more frames use up the waiting time, so the two calls below are refused for their mode
    // and for the trade, not for coming too early.
    for (int frame = 0; frame < 5; ++frame)
        g_CoreShell.Breathe(1);
    g_CoreShell.MoveToPoint(400, 360, 3);
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    g_CoreShell.MoveToPoint(400, 360, 0);
    EXPECT_EQ(Moves().size(), 2u) << "mode 3 and trading move nothing";
    // An accepted move starts the count again, but a refused one must not, or the player would
    // have to wait for a move that never happened.
    EXPECT_GE(Me().m_nClickCounter, KPlayer::CLICK_MOVE_FRAMES) << "and keep the counter";
}

TEST_F(ShellWorld, TheWorldViewsMouseReachesThePlayerAndTheHandItemIsDropped)
{
    int x = 400, y = 250;
    g_ScenePlace.ScreenToMap(&x, &y, 0);
    Npc[m_nPlayer].m_fWalkSpeed = 5;
    // This is the left button going down with its own key flag set. The point is packed as in
    // Windows mouse messages, x in the low word and y in the high word: 400 + 250 * 65536.
    g_CoreShell.ProcessMouse(0x201, 1, 400 | 250 << 16);
    ASSERT_EQ(Moves().size(), 1u);
    EXPECT_EQ(Moves()[0], tq::MessageBuilder(c2s_npcwalk).I32(x).I32(y).Bytes());
    EXPECT_EQ(g_CoreShell.ThrowAwayItem(), 0) << "nothing in the hand";
    g_ItemSet.Init();
    KItem junk;
    junk.m_nWidth = junk.m_nHeight = 1;
    // AddCopy returns the index of the new item in the table, and 0 is no valid item.
    const int nIdx = g_ItemSet.AddCopy(&junk);
    ASSERT_GT(nIdx, 0);
    Item[nIdx].m_dwServerId = 4711;
    Me().m_ItemList.Init(CLIENT_PLAYER_INDEX);
    // Placing the item at IP_HAND is what makes ThrowAwayItem find something; the same call
    // returned 0 before.
    ASSERT_TRUE(Me().m_ItemList.Add(nIdx, IP_HAND, 0, 0));
    EXPECT_EQ(g_CoreShell.ThrowAwayItem(), 1);
    EXPECT_EQ(Sent().back(), tq::MessageBuilder(95).Bytes());
}

TEST_F(ShellWorld, TheMoveMarkerIsRefusedWhileTrading)
{
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    EXPECT_EQ(g_CoreShell.AddMoveMarker(400, 300), 0);
    Me().m_cTradeState.m_nState = TRADE_STATE_NONE;
    // The start-up test has the marker's template and gets an index above 0 for the same point.
    EXPECT_EQ(g_CoreShell.AddMoveMarker(400, 300), 0) << "no object templates in this folder";
}

TEST_F(ShellWorld, MoneyAndCurrencies)
{
    // The van amount is whole ten-thousands with the rest cut off: 129999 / 10000 gives 12. The
    // second argument, 5, is not added to CUR_MONEY.
    Me().m_ItemList.SetMoney(129999, 5, 0);
    Me().m_nCoin = 33;
    Me().m_cTask.SetTaskValue(211, 2);
    Me().m_cTask.SetTaskValue(221, 9);
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(CUR_MONEY_VAN), 12);
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(CUR_MONEY), 129999);
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(CUR_XU), 33);
    EXPECT_EQ(g_CoreShell.GetPlayerCoin(), 33);
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(CUR_TASK_211), 2);
    // The bound currency is read from task value 221, as CUR_TASK_211 is read from task value 211.
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(CUR_BOUND_XU), 9);
    // A currency number the shell does not know gives 0.
    EXPECT_EQ(g_CoreShell.GetPlayerCurrency(10), 0);
    Me().m_nCoin = 0;
    Me().m_cTask.SetTaskValue(211, 0);
    Me().m_cTask.SetTaskValue(221, 0);
}

TEST_F(ShellWorld, NpcsByNameAndId)
{
    const int other = AddServerNpc(5950, 22050, 77, kind_player);
    std::strcpy(Npc[other].m_szName, "Lan");
    Npc[other].m_nTeamId = 4;
    KUiNpcRef ref{};
    int kind = -1;
    EXPECT_EQ(g_CoreShell.FindNpcByName("lan", &ref, &kind), 0) << "names match case and all";
    EXPECT_EQ(g_CoreShell.FindNpcByName("", &ref, &kind), 0);
    EXPECT_EQ(g_CoreShell.FindNpcByName(nullptr, &ref, &kind), 0);
    ASSERT_EQ(g_CoreShell.FindNpcByName("Lan", &ref, &kind), 1);
    EXPECT_EQ(kind, kind_player);
    EXPECT_EQ(ref.nNpcIndex, other);
    EXPECT_EQ(ref.uNpcId, 77u);
    EXPECT_EQ(ref.nTeamId, 4);
    // Both output pointers may be null when just the existence of the name matters.
    EXPECT_EQ(g_CoreShell.FindNpcByName("Lan", nullptr, nullptr), 1);

    EXPECT_EQ(g_CoreShell.FindNpcId(77), 77);
    EXPECT_EQ(g_CoreShell.FindNpcId(78), 0);
    // Id 0 asks for the player's own NPC and returns its server id, which is 900 in this world.
    // The result is a server id and not an index into Npc.
    EXPECT_EQ(g_CoreShell.FindNpcId(0), 900);

    EXPECT_EQ(g_CoreShell.SetNpcChatBubble(&ref, "hi", 2), 1);
    KUiNpcRef stale = ref;
    // A reference holds both the slot and the server id, and the two must agree. This keeps a
    // stored reference from reaching an NPC that has since taken over the slot.
    stale.uNpcId = 78;
    EXPECT_EQ(g_CoreShell.SetNpcChatBubble(&stale, "hi", 2), 0) << "the slot holds another NPC";
    stale = ref;
    stale.nNpcIndex = 600;
    EXPECT_EQ(g_CoreShell.SetNpcChatBubble(&stale, "hi", 2), 0);

    Npc[other].m_bStall = 1;
    // The NPC can be named by its index or, with index 0, by its server id. With both 0 the
    // question is about the player.
    EXPECT_EQ(g_CoreShell.GetNpcStallState(other, 0), 1);
    EXPECT_EQ(g_CoreShell.GetNpcStallState(0, 77), 1);
    EXPECT_EQ(g_CoreShell.GetNpcStallState(0, 0), 0) << "the player's own";
    EXPECT_EQ(g_CoreShell.GetNpcStallState(700, 0), 0);
}

TEST_F(ShellWorld, TheCallbackCanBeClearedAndTheCloseTellsItNothing)
{
    tq::RecordingClientCallback callback;
    EXPECT_EQ(g_CoreShell.SetClientCallback(&callback), 1);
    g_ShowSystemMessage("x");
    EXPECT_EQ(callback.Notices().size(), 1u);
    // The callback stays set during the close, so the unchanged count of notices shows that
    // Release does not call it. Release does not clear the pointer either, so its owner has to.
    EXPECT_EQ(g_CoreShell.Release(), 1);
    EXPECT_EQ(callback.Notices().size(), 1u) << "closing the world notifies nobody";
    EXPECT_EQ(g_pClientCallback, &callback);
    // The callback is a local, so it is taken away before it is destroyed; the message that
    // follows must no longer reach it.
    EXPECT_EQ(g_CoreShell.SetClientCallback(nullptr), 1);
    g_ShowSystemMessage("y");
    EXPECT_EQ(callback.Notices().size(), 1u);
}

TEST_F(ShellItems, ItemSlotsAnswerOnlyForTableIndexes)
{
    KItem& item = It();
    item.m_nWidth = 2;
    item.m_nHeight = 3;
    // A negative lock state also counts as locked, and the slot answers with 1, not with the raw
    // value.
    item.m_sLockState = -1;
    item.m_nListedPrice = 40;
    item.m_btTradeState = 2;
    item.m_nDetailType = 17;
    item.m_nParticularType = 4;
    item.m_nLevel = 6;
    item.m_nSeries = 3;
    item.m_wLuck[0] = 5;
    item.m_wLuck[1] = 8;
    item.m_nMaxStack = 1;
    // More than the maximum on purpose: with a maximum of 1 the slot answers 1 whatever the count
    // says, and with 10 it answers the stored 9.
    item.m_nStackCount = 9;
    int width = 0, height = 0;
    g_CoreShell.GetItemSize(kItem, &width, &height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(g_CoreShell.IsItemLocked(kItem), 1);
    EXPECT_EQ(g_CoreShell.GetItemSpecialPrice(kItem), 40);
    EXPECT_EQ(g_CoreShell.GetItemTradeFlag(kItem), 2);
    EXPECT_EQ(g_CoreShell.GetItemDetailType(kItem), 17);
    EXPECT_EQ(g_CoreShell.GetItemParticularType(kItem), 4);
    EXPECT_EQ(g_CoreShell.GetItemLevel(kItem), 6);
    EXPECT_EQ(g_CoreShell.GetItemSeries(kItem), 3);
    EXPECT_EQ(g_CoreShell.GetItemFrameKind(kItem, UOG_ITEM), 6) << "luck 5 + 8";
    EXPECT_EQ(g_CoreShell.GetItemStackCount(kItem), 1) << "a maximum stack of 1";
    item.m_nMaxStack = 10;
    EXPECT_EQ(g_CoreShell.GetItemStackCount(kItem), 9);

    // Indexes outside the table read nothing and write nothing.
    for (int bad : {0, -1, int(MAX_ITEM), 100000, -100000})
    {
        // GetItemSize has no return value to check, so -5 is put in first and must still be there
        // afterwards.
        width = height = -5;
        g_CoreShell.GetItemSize(bad, &width, &height);
        EXPECT_EQ(width, -5) << bad;
        EXPECT_EQ(g_CoreShell.IsItemLocked(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.IsItemDamaged(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemStackCount(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemSpecialPrice(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemTradeFlag(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemDetailType(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemParticularType(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemLevel(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemSeries(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemUseState(bad), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemNature(bad, UOG_ITEM), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemGenre(bad, UOG_ITEM), 0) << bad;
        EXPECT_EQ(g_CoreShell.GetItemFrameKind(bad, UOG_ITEM), 0) << bad;
    }
}

TEST_F(ShellItems, FrameKindsOfEquipment)
{
    KItem& item = It();
    struct Case
    {
        int detail, particular, level, nature, genre;
        bool seventh, eighth;
        int attribs;
        int kind;
    };
    // For detail type 3 the seventh and eighth attributes decide: both give 4, the eighth alone 3,
    // neither 0. Nature 2 overrides them with 2, and genre 1 gives 0. For 10 the particular type
    // and level decide, and for 14 the number of attributes: 6, 5, 4 and 3 give 2, 4, 1 and 0.
    for (const Case& c : std::vector<Case>{
             {3, 0, 1, 0, 0, true, true, 0, 4},  {3, 0, 1, 0, 0, false, true, 0, 3}, {3, 0, 1, 0, 0, false, false, 0, 0},
             {3, 0, 1, 2, 0, true, true, 0, 2},  {3, 0, 1, 0, 1, true, true, 0, 0},  {10, 33, 8, 0, 0, false, false, 0, 1},
             {10, 33, 5, 0, 0, false, false, 0, 3}, {10, 33, 4, 0, 0, false, false, 0, 0},
             {10, 32, 3, 0, 0, false, false, 0, 4}, {10, 32, 4, 0, 0, false, false, 0, 2},
             {14, 0, 1, 0, 0, false, false, 6, 2}, {14, 0, 1, 0, 0, false, false, 5, 4},
             {14, 0, 1, 0, 0, false, false, 4, 1}, {14, 0, 1, 0, 0, false, false, 3, 0},
             {12, 0, 1, 0, 0, true, true, 0, 0}})
    {
        // A new item for each case, so attributes of the previous one do not count: the case with
        // five would otherwise still hold the sixth.
        new (&item) KItem();
        item.m_nDetailType = c.detail;
        item.m_nParticularType = c.particular;
        item.m_nLevel = c.level;
        item.m_nNature = c.nature;
        item.m_nGenre = c.genre;
        item.m_aryMagicAttrib[6].nValue[0] = c.seventh ? 1 : 0;
        item.m_aryMagicAttrib[7].nValue[0] = c.eighth ? 1 : 0;
        for (int i = 0; i < c.attribs; ++i)
            item.m_aryMagicAttrib[i].nAttribType = 10 + i;
        EXPECT_EQ(g_CoreShell.GetItemFrameKind(kItem, UOG_ITEM), c.kind) << c.detail << "/" << c.particular;
    }
}

TEST_F(ShellWorld, SplittingAStack)
{
    const int index = 9;
    KItem& item = Item[index];
    new (&item) KItem();
    item.m_dwServerId = 321;
    item.m_nMaxStack = 10;
    item.m_nStackCount = 3;
    KUiObject object{};
    object.nGenre = UOG_ITEM;
    object.nId = index;
    // All three of the stack of 3 are asked for, which would leave nothing behind, so no message
    // goes out.
    g_CoreShell.SplitItemStack(&object, 3, 5);
    EXPECT_TRUE(Sent().empty()) << "the whole stack is no split";
    g_CoreShell.SplitItemStack(&object, 2, 5);
    g_CoreShell.SplitItemStack(&object, 0, 5);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(c2s_splititem).I32(321).I32(2).I32(5).Bytes());
    EXPECT_EQ(Sent()[1], tq::MessageBuilder(c2s_splititem).I32(321).I32(0).I32(0).Bytes()) << "a count of 0 goes with 0";
    // A count of 0 was just accepted for this item, so the next two calls are refused for their
    // genre and for their index.
    object.nGenre = UOG_GOODS;
    g_CoreShell.SplitItemStack(&object, 0, 5);
    object.nGenre = UOG_ITEM;
    object.nId = MAX_ITEM;
    g_CoreShell.SplitItemStack(&object, 0, 5);
    EXPECT_EQ(Sent().size(), 2u);
    // This fixture is not the one that empties its item slot, so the test does it itself.
    new (&item) KItem();
}

TEST_F(ShellWorld, FindingTheNpcUnderThePoint)
{
    const int figure = AddServerNpc(5890, 22050, 55);
    Npc[figure].m_nCurCamp = 1;
    Npc[figure].m_nTeamId = -1;
    KUiNpcRef ref{};
    int kind = -1;
    // The third argument is a mask of relations; 31 lets this NPC through, while
    // NPC_RELATION_ENEMY alone, at the end, does not.
    ASSERT_EQ(g_CoreShell.FindSelectNpc(400, 300, 31, false, &ref, &kind, false), 1);
    EXPECT_EQ(ref.nNpcIndex, figure);
    EXPECT_EQ(ref.uNpcId, 55u);
    EXPECT_EQ(ref.nCurCamp, 1);
    EXPECT_EQ(kind, kind_normal);
    EXPECT_EQ(g_CoreShell.GetSelectedNpc(), 0) << "no selection is left behind";

    kind = -1;
    // With the fourth argument true the NPC found becomes the selected one. It is found here
    // without name or team although the last argument is true; the same search with the fourth
    // argument false finds nothing until one of the two is set.
    EXPECT_EQ(g_CoreShell.FindSelectNpc(400, 300, 31, true, nullptr, &kind, true), 1);
    EXPECT_EQ(kind, kind_normal) << "the kind without a record";
    EXPECT_EQ(g_CoreShell.GetSelectedNpc(), figure);

    // A nameless NPC counts only in the player's own team.
    EXPECT_EQ(g_CoreShell.FindSelectNpc(400, 300, 31, false, &ref, &kind, true), 0);
    Npc[figure].m_nTeamId = Npc[m_nPlayer].m_nTeamId = 3;
    EXPECT_EQ(g_CoreShell.FindSelectNpc(400, 300, 31, false, &ref, &kind, true), 1);
    std::strcpy(Npc[figure].m_szName, "Named");
    // The shared team is undone, so the name alone must now be enough.
    Npc[figure].m_nTeamId = -1;
    EXPECT_EQ(g_CoreShell.FindSelectNpc(400, 300, 31, false, &ref, &kind, true), 1);
    EXPECT_STREQ(ref.szName, "Named");
    EXPECT_EQ(g_CoreShell.FindSelectNpc(400, 300, NPC_RELATION_ENEMY, false, &ref, &kind, false), 0);
    Npc[m_nPlayer].m_nTeamId = -1;
}

TEST_F(ShellWorld, TurningAndSteppingByDirection)
{
    KNpc& own = Npc[m_nPlayer];
    own.m_nAction = NPC_ACTION_STAND;
    own.m_nDir = 0;
    g_CoreShell.TurnTo(2);
    // From 0, turn 2 leads to 32, and turn 3 leads from there back to 0.
    EXPECT_EQ(own.m_nDir, 32);
    g_CoreShell.TurnTo(3);
    EXPECT_EQ(own.m_nDir, 0);
    g_CoreShell.TurnTo(4);
    EXPECT_EQ(own.m_nDir, 0) << "above 3 is ignored";
    g_CoreShell.TurnTo(1);
    EXPECT_NE(own.m_nDir, 0);

    own.m_fWalkSpeed = 10.7f;
    own.m_fRunSpeed = 20.0f;
    // A value other than 0, so a wrongly accepted call would show in the counter as well as in the
    // messages.
    Me().m_nClickCounter = 3;
    g_CoreShell.MoveToDirection(64, 1);
    g_CoreShell.MoveToDirection(0, 3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Me().m_nClickCounter, 3) << "ignored calls keep the counter";
    // The speed 10.7 is cut to 10 before it is doubled, so y grows by 20; doubling first would
    // give 21. Mode 1 uses the walk speed, not the run speed of 20.
    g_CoreShell.MoveToDirection(0, 1);   // direction 0 points down the screen: y grows
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], tq::MessageBuilder(c2s_npcwalk).I32(5888).I32(22016 + 20).Bytes()) << "two steps of 10";
    EXPECT_EQ(Me().m_nClickCounter, 0);
}

TEST_F(ShellWorld, TheObjectToGoToAndTheHand)
{
    EXPECT_EQ(g_CoreShell.SelectObject(5), 1);
    EXPECT_EQ(Npc[m_nPlayer].m_nTargetObj, 5);
    // A negative object counts as no object: the call succeeds and the target becomes 0.
    EXPECT_EQ(g_CoreShell.SelectObject(-3), 1);
    EXPECT_EQ(Npc[m_nPlayer].m_nTargetObj, 0);
    // During a trade the call fails and leaves the target alone, so it stays 0 and does not become
    // 5.
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    EXPECT_EQ(g_CoreShell.SelectObject(5), 0);
    EXPECT_EQ(Npc[m_nPlayer].m_nTargetObj, 0);
    EXPECT_EQ(g_CoreShell.HasItemInHand(), 0);
    g_CoreShell.SetAccountName("an account name longer than thirty-one characters");
    // A longer name is cut to its first 31 characters and still ends properly, since it is read
    // back as a C string.
    EXPECT_EQ(std::string(Me().m_szAccountName), std::string("an account name longer than thirty-one characters").substr(0, 31));
    Me().m_nLockState = 2;
    EXPECT_EQ(g_CoreShell.GetPlayerLockState(), 2);
    Me().m_nLockState = 0;
    Npc[m_nPlayer].m_nFightMode = 1;
    EXPECT_EQ(g_CoreShell.GetPlayerFightMode(), 1);
    EXPECT_EQ(g_CoreShell.GetPlayerNpcFlag(), 0);
    EXPECT_EQ(g_CoreShell.GetNpcRelation(m_nPlayer), NPC_RELATION_SELF);
}

TEST_F(ShellWorld, InvitationsGoToTheServerUnlessTrading)
{
    const int kTradeInvite = 100, kTongInvite = 132;
    const int other = AddServerNpc(5950, 22050, 77, kind_player);
    KUiNpcRef ref{};
    ref.nNpcIndex = other;
    ref.uNpcId = 77;
    g_CoreShell.ApplyTradeInvite(&ref, 0);
    g_CoreShell.ApplyTongInvite(&ref);
    ASSERT_EQ(Sent().size(), 2u);
    // Compares five bytes, the message id and the four of the NPC id; what follows them is left
    // open.
    EXPECT_EQ(Sent()[0].substr(0, 5), tq::MessageBuilder(kTradeInvite).I32(77).Bytes());
    EXPECT_EQ(Sent()[1], tq::MessageBuilder(kTongInvite).I32(77).Bytes());
    // MAX_NPC is the first index past the table. An invitation for it, like one for a null
    // reference, sends nothing.
    ref.nNpcIndex = MAX_NPC;
    g_CoreShell.ApplyTradeInvite(&ref, 0);
    g_CoreShell.ApplyTongInvite(&ref);
    g_CoreShell.ApplyTradeInvite(nullptr, 0);
    // The index is valid again, so the trade is what stops these calls.
    ref.nNpcIndex = other;
    Me().m_cTradeState.m_nState = TRADE_STATE_TRADING;
    g_CoreShell.ApplyTradeInvite(&ref, 0);
    g_CoreShell.ApplyTongInvite(&ref);
    g_CoreShell.ApplyJoinTeam(&ref);
    EXPECT_EQ(Sent().size(), 2u);
}
