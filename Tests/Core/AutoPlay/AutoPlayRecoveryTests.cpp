/*
 * Checks when automatic play drinks potions, opens potion chests, goes back to town, mounts the
 * horse and what it does on the player's death. A typical test puts the player on a map, fills the
 * item list, writes the settings, calls Recover() and reads from the sent messages which items
 * were used. The others start from a window operation, a received message or a few real frames.
 * Rows of a table share one player, so each row rebuilds the items and settings it depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "CoreOperations.h"

namespace
{
const int kLifePotion = 0;
const int kManaPotion = 1;
const int kLifeChestKey = 1474;   // chest 3924, for life potions
const int kLifeChest = 3924;
const int kPortalScroll = 1;      // a town-portal scroll's detail

class AutoPlayRecovery : public AutoPlayTest
{
protected:
    KNpc& Fighting(int nMapId)
    {
        KNpc& npc = EnterMap(nMapId);
        npc.m_nFightMode = 1;
        // Recover() is called directly, without the frame loop that otherwise takes over the map,
        // so its id and kind are written here. The two must belong together, because the kind
        // decides which rules apply.
        Work().nMapId = nMapId;
        Work().nMapKind = g_GetMapKind(nMapId);
        return npc;
    }
};

TEST_F(AutoPlayRecovery, LifeBelowThePercentageDrinksAndAtItNot)
{
    struct Case
    {
        int nLife;
        bool bDrinks;
    };
    // The rule is strictly below: 74 drinks, 75 does not. Life can be read as a percentage here
    // because the maximum is 100.
    const Case cases[] = {{74, true}, {75, false}};
    for (const Case& c : cases)
    {
        KNpc& npc = Fighting(kField);
        List().RemoveAll();
        const int nPotion = AddStack(item_medicine, kLifePotion, IP_QUICKBAR, 0, 0);
        Set(APS_LIFE_POTION, 1);
        Set(APS_LIFE_BELOW_PCT, 75);
        // The absolute limit is set to 0 so that the percentage alone decides.
        Set(APS_LIFE_BELOW, 0);
        npc.m_nCurLife = c.nLife;
        m_Link.ClearSent();
        EXPECT_EQ(AutoPlay().Recover(1), c.bDrinks ? 1 : 0) << c.nLife << " %";
        EXPECT_EQ(UsedItems(), c.bDrinks ? std::vector<int>{nPotion} : std::vector<int>{}) << c.nLife << " %";
    }
}

TEST_F(AutoPlayRecovery, SeveralPotionsAtATimeComeFromTheQuickBarThenTheBag)
{
    KNpc& npc = Fighting(kField);
    const int nFirst = AddStack(item_medicine, kLifePotion, IP_QUICKBAR, 2, 0);
    const int nSecond = AddStack(item_medicine, 2, IP_QUICKBAR, 5, 0);   // for life and mana
    const int nThird = AddStack(item_medicine, kLifePotion, IP_BAG, 0, 0);
    // This potion lies in the first quick-bar slot and would head the list of used items if
    // potions for mana alone were not passed over.
    AddStack(item_medicine, kManaPotion, IP_QUICKBAR, 0, 0);
    Set(APS_LIFE_POTION, 1);
    Set(APS_LIFE_POTION_COUNT, 3);
    Set(APS_LIFE_BELOW, 500);   // above the maximum: the setting is complained about
    npc.m_nCurLife = 40;
    m_Clock.Set(500000);
    EXPECT_EQ(AutoPlay().Recover(1), 1);
    EXPECT_EQ(UsedItems(), (std::vector<int>{nFirst, nSecond, nThird}));
    EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(u8"Thiết lập bơm máu không hợp lý")});
    EXPECT_EQ(Work().dwLastLifePotion, 500000u);

    // Life is still 40 and would call for potions, so only the time holds the second call back:
    // 501000 - 500000 is exactly 1000.
    m_Link.ClearSent();
    m_Clock.Set(501000);
    EXPECT_EQ(AutoPlay().Recover(1), 0) << "1000 ms is not more than the interval";
    EXPECT_TRUE(UsedItems().empty());
}

TEST_F(AutoPlayRecovery, AChestOpensOnlyWhileItsPotionsRunShort)
{
    struct Case
    {
        int nMap, bFight, nPotions;
        bool bOpened;
    };
    // In the fight on the field a chest is opened below 5 potions, on map 380 outside the fight
    // below 45. On the field outside the fight none is opened, even without a single potion.
    const Case cases[] = {
        {kField, 1, 4, true}, {kField, 1, 5, false}, {380, 0, 44, true}, {380, 0, 45, false}, {kField, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // A fresh object forgets when the last chest was opened, which could hold back the next
        // row. It has to come before Fighting(), which writes the map into the same object.
        AutoPlay() = KAutoPlay();
        KNpc& npc = Fighting(c.nMap);
        npc.m_nFightMode = c.bFight;
        List().RemoveAll();
        AddStack(item_medicine, kLifePotion, IP_BAG, 0, 0, c.nPotions);
        const int nChest = AddStack(item_magicscript, kLifeChest, IP_BAG, 3, 0);
        Set(APS_OPEN_CHESTS, 1);
        Set(APS_CHEST_KEY, 0, kLifeChestKey);
        m_Link.ClearSent();
        AutoPlay().Recover(c.bFight);
        EXPECT_EQ(UsedItems(), c.bOpened ? std::vector<int>{nChest} : std::vector<int>{})
            << "map " << c.nMap << ", fight " << c.bFight << ", " << c.nPotions << " potions";
    }
}

TEST_F(AutoPlayRecovery, AMissingChestIsNamedOrSendsThePlayerToTown)
{
    // No chest is put into the list, so the key set below finds nothing. The scroll is there from
    // the beginning to show that a missing chest alone does not use it.
    Fighting(kField);
    const int nScroll = AddStack(item_townportal, kPortalScroll, IP_BAG, 0, 0);
    Set(APS_OPEN_CHESTS, 1);
    Set(APS_CHEST_KEY, 0, kLifeChestKey);
    AutoPlay().Recover(1);
    EXPECT_EQ(Statuses(),
              std::vector<std::string>{tq::Tcvn3(u8"không tìm thấy <color=yellow>[ Rương thuốc - ID 1474 ]<color>")});
    EXPECT_TRUE(UsedItems().empty());

    // Only the town setting changes for the second call; the same missing chest now leads to the
    // scroll instead of the warning.
    m_Windows.Clear();
    Set(APS_TOWN_NO_LIFE_POTION, 1);
    EXPECT_EQ(AutoPlay().Recover(1), 1);
    EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(u8"<color=yellow>hết bình SL/NL<color> -> phù phù phù")});
    EXPECT_EQ(UsedItems(), std::vector<int>{nScroll});
    EXPECT_EQ(Work().bGoingToTown, 1);
    EXPECT_EQ(Work().m_nWaitFrames, 10);
}

TEST_F(AutoPlayRecovery, TooMuchMoneyIsTakenToTownAboveTheLimit)
{
    struct Case
    {
        int nMoney;
        bool bLeaves;
    };
    // The limit counts in units of 10000, so 50 stands for 500000. Exactly that amount may stay,
    // 510000 is above it.
    const Case cases[] = {{510000, true}, {500000, false}};
    for (const Case& c : cases)
    {
        Fighting(kField);
        List().RemoveAll();
        const int nScroll = AddStack(item_townportal, kPortalScroll, IP_BAG, 0, 0);
        List().SetMoney(c.nMoney, 0, 0);
        Set(APS_TOWN_MONEY, 1);
        Set(APS_TOWN_MONEY_LIMIT, 50);
        m_Link.ClearSent();
        m_Windows.Clear();
        EXPECT_EQ(AutoPlay().Recover(1), c.bLeaves ? 1 : 0) << c.nMoney;
        EXPECT_EQ(UsedItems(), c.bLeaves ? std::vector<int>{nScroll} : std::vector<int>{}) << c.nMoney;
        EXPECT_EQ(Statuses().size(), c.bLeaves ? 1u : 0u) << c.nMoney;
    }
}

TEST_F(AutoPlayRecovery, TheWindowsOperationsUseTheirItems)
{
    struct Case
    {
        int nOp, nGenre, nDetail;
        bool bUsed;
    };
    // Genre and detail are matched together: detail 73 is used as a magic script but not as a
    // medicine. For the chests the key set below decides, and 1474 selects 3924 but not 3925.
    const Case cases[] = {
        {COP_AUTOPLAY_USE_KIND_6, item_magicscript, kLifeChest, true},
        {COP_AUTOPLAY_USE_KIND_6, item_magicscript, 3925, false},   // a chest the settings do not select
        {COP_AUTOPLAY_USE_KIND_2, item_townportal, kPortalScroll, true},
        {COP_AUTOPLAY_USE_KIND_2, item_townportal, 2, false},       // it only marks a place
        {COP_AUTOPLAY_USE_DETAIL_71, item_magicscript, 71, true},
        {COP_AUTOPLAY_USE_STATE_ITEMS, item_magicscript, 73, true},  // state 442
        {COP_AUTOPLAY_USE_STATE_ITEMS, item_medicine, 73, false},
    };
    for (const Case& c : cases)
    {
        Fighting(kField);
        List().RemoveAll();
        const int nItem = AddStack(c.nGenre, c.nDetail, IP_BAG, 1, 1);
        Set(APS_CHEST_KEY, 0, kLifeChestKey);
        m_Link.ClearSent();
        // The operation answers 1 even when it finds nothing to use, so the used items alone tell
        // the rows apart.
        EXPECT_EQ(g_CoreShell.OperationRequest(c.nOp, 0, 0, 0), 1);
        EXPECT_EQ(UsedItems(), c.bUsed ? std::vector<int>{nItem} : std::vector<int>{})
            << "operation " << c.nOp << ", detail " << c.nDetail;
    }
    // In the battle maps the state items stay unused.
    Fighting(380);
    AddStack(item_magicscript, 1, IP_BAG, 0, 0);
    m_Windows.Clear();
    m_Link.ClearSent();
    g_CoreShell.OperationRequest(COP_AUTOPLAY_USE_STATE_ITEMS, 0, 0, 0);
    EXPECT_TRUE(UsedItems().empty());
    EXPECT_EQ(Statuses(), std::vector<std::string>{tq::Tcvn3(u8"Bản đồ hiện tại không hỗ trợ sử dụng Lag Dã Tẩu")});
}

TEST_F(AutoPlayRecovery, DeathInTheHourlyBattleOpensAChestAndDrawsAFrontPoint)
{
    struct Case
    {
        int nMap;
        bool bChest;
    };
    const Case cases[] = {{380, true}, {kField, false}};
    for (const Case& c : cases)
    {
        KNpc& npc = Fighting(c.nMap);
        List().RemoveAll();
        const int nChest = AddStack(item_magicscript, kLifeChest, IP_QUICKBAR, 4, 0);
        Set(APS_CHEST_KEY, 1, kLifeChestKey);
        const int nEnemy = AddNpcAt(5900, 21800);
        npc.SetSelectedNpc(nEnemy, true);
        // A selected and a kept target are both set up, because a death has to drop them on either
        // map.
        Work().nKeptTarget = nEnemy;
        // 1234 and the -1 below are marks. On the field both must survive, which shows that the
        // handler left them alone; in the battle the time goes back to 0 and a point is drawn.
        Work().dwLastChest = 1234;
        Work().nFrontPoint = -1;
        m_Link.ClearSent();
        Receive(tq::MessageBuilder(88).U32(kServerId).Bytes());
        EXPECT_EQ(UsedItems(), c.bChest ? std::vector<int>{nChest} : std::vector<int>{}) << c.nMap;
        EXPECT_EQ(npc.m_nTargetIndex, 0) << c.nMap;
        EXPECT_EQ(Work().nKeptTarget, 0) << c.nMap;
        EXPECT_EQ(Work().m_nWaitFrames, 18) << c.nMap;
        EXPECT_EQ(Work().dwLastChest, c.bChest ? 0u : 1234u) << c.nMap;
        // The point is drawn by chance, so only its range of 0 to 4 can be checked. Outside the
        // battle the -1 fails the range, which is the expected false.
        EXPECT_EQ(Work().nFrontPoint >= 0 && Work().nFrontPoint < 5, c.bChest) << c.nMap;
        EXPECT_EQ(npc.m_nAction, NPC_ACTION_DEATH) << "the death itself follows";
    }
}

TEST_F(AutoPlayRecovery, WaitingInTheBattleMapMountsOnceUntilTheServerAnswers)
{
    KNpc& npc = Fighting(380);
    npc.m_nFightMode = 0;
    ASSERT_TRUE(List().Add(MakeItem(item_equip, equip_horse, 2, 3), IP_EQUIP, EP_HORSE, 0));
    npc.SetRideHorse(0);   // got off
    Set(APS_RIDE_IN_BATTLE, 1);
    Work().m_nWaitFrames = 0;
    m_Link.ClearSent();
    // No answer arrives during these frames and the player stays on foot, so the check has to
    // remember that it has already asked.
    RunFrames(5);
    EXPECT_EQ(SentOf(124).size(), 1u) << "asking again would take the player off the horse";
}
}
