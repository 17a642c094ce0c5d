/*
 * Puts one local player, its NPC and its item list into a known state, so that inventory tests can
 * act on the list and read back what changed. SetUp resets the globals, installs a clock the tests
 * control and then the recording callback; TearDown takes both out again. A test describes an item
 * with KTestItem, turns it into an item table record with Make and adds the index to the list, or
 * does both with AddAt. The game state is global, so a test relies on SetUp to clear what the
 * previous one left.
 */
#pragma once

// The local player with its NPC and an empty item list bound to it, items made field by field in
// the item table, and the user interface's notifications recorded.
#include <gtest/gtest.h>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Item/KItemSet.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "RecordingClientCallback.h"

// What an item made for a test is: a kind, a size, and the fields the rules read.
struct KTestItem
{
    int nGenre = item_medicine;
    int nDetail = 0;
    int nWidth = 1;
    int nHeight = 1;
    int nStack = 1;
    int nMaxStack = 1;
    // 0 sets no time limit: equipment made with it can be put on at kNow.
    int nExpire = 0;
    int nSeries = 0;
    int nNature = NATURE_NORMAL;
};

class InventoryTest : public ::testing::Test
{
protected:
    static constexpr int kNpc = 7;
    static constexpr int kNow = 1000000;

    void SetUp() override
    {
        g_ItemSet.Init();
        s_nNow = kNow;
        // The clock runs a fixed offset ahead of s_nNow, while tests give expiry times on the
        // s_nNow scale: kNow - 10 counts as expired. The lambda reads s_nNow at each call, so
        // writing that field moves the time.
        m_PreviousClock = g_SetCalendarClock([] { return s_nNow + 1451581200LL; });
        // Starts at 1 because index 0 stands for no item.
        for (int i = 1; i < MAX_ITEM; ++i)
            Item[i].m_dwServerId = 0;
        Npc[kNpc].Reset();
        Npc[kNpc].m_nKind = kind_player;
        Npc[kNpc].m_nIndex = kNpc;
        Npc[kNpc].m_nSubWorldIndex = 0;
        Npc[kNpc].SetPlayerIndex(CLIENT_PLAYER_INDEX);
        SubWorld[0].m_SubWorldID = 1;
        KPlayer& player = Player[CLIENT_PLAYER_INDEX];
        player.m_nIndex = kNpc;
        player.m_nCurStrength = player.m_nCurDexterity = player.m_nCurVitality = player.m_nCurEnergy = 0;
        // The base values are cleared along with the current ones, because a change of equipment
        // rebuilds the current values from them.
        player.m_nBaseStrength = player.m_nBaseDexterity = player.m_nBaseVitality = player.m_nBaseEnergy = 0;
        player.m_nLeftSkill = player.m_nRightSkill = 0;
        player.m_cTask.Clear();
        player.m_cFaction.m_nCurFaction = -1;
        player.m_nExtraBagExpiry = 0;
        player.m_nExtraValue2 = 0;
        player.m_nItemRestrict = player.m_nItemRestrictPlace = 0;
        player.m_cTradeState.m_nState = TRADE_STATE_NONE;
        List().Init(CLIENT_PLAYER_INDEX);
        List().SetMoney(0, 0, 0);
        // Installed after the list is set up, so notifications from the setup do not mix with
        // those a test counts.
        g_pClientCallback = &m_Callback;
        m_Callback.Clear();
    }

    void TearDown() override
    {
        // m_Callback is destroyed with the fixture, so the global pointer must not outlive it.
        g_pClientCallback = nullptr;
        g_SetCalendarClock(m_PreviousClock);
        Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
        Player[CLIENT_PLAYER_INDEX].m_cTradeState.m_nState = TRADE_STATE_NONE;
        SubWorld[0].m_SubWorldID = -1;
        Npc[kNpc].Reset();
    }

    static KItemList& List() { return Player[CLIENT_PLAYER_INDEX].m_ItemList; }
    static KPlayer& Me() { return Player[CLIENT_PLAYER_INDEX]; }
    static KNpc& MyNpc() { return Npc[kNpc]; }

    // A record of the item table with a server id, not yet in the list.
    static int Make(const KTestItem& kind)
    {
        KItem item;
        item.m_nGenre = kind.nGenre;
        item.m_nDetailType = kind.nDetail;
        item.m_nWidth = kind.nWidth;
        item.m_nHeight = kind.nHeight;
        item.m_nStackCount = kind.nStack;
        item.m_nMaxStack = kind.nMaxStack;
        item.m_nExpireTime = kind.nExpire;
        item.m_nSeries = kind.nSeries;
        item.m_nNature = kind.nNature;
        item.m_nGoldRow = -1;
        // 0 would mark the piece as broken and make an exchange refuse it; -1 does not.
        item.m_nCurDurability = -1;
        const int nIdx = g_ItemSet.AddCopy(&item);
        // An index of 0 means no record was made, so slot 0 is left untouched. Adding the index
        // keeps the server ids distinct.
        if (nIdx)
            Item[nIdx].m_dwServerId = 5000 + nIdx;
        return nIdx;
    }

    static KTestItem Equipment(int nDetail, int nSeries = 0)
    {
        KTestItem kind;
        kind.nGenre = item_equip;
        kind.nDetail = nDetail;
        kind.nSeries = nSeries;
        kind.nWidth = 2;
        kind.nHeight = 2;
        return kind;
    }

    static KTestItem Potions(int nStack, int nMaxStack, int nExpire = 0)
    {
        KTestItem kind;
        kind.nStack = nStack;
        kind.nMaxStack = nMaxStack;
        kind.nExpire = nExpire;
        return kind;
    }

    // An item made and added at a place; 0 when the list refused it.
    static int AddAt(const KTestItem& kind, int nPlace, int nX, int nY)
    {
        const int nIdx = Make(kind);
        // A refusal hides the index of the record just made, so a test that inspects a refused
        // item calls Make and Add itself.
        return nIdx && List().Add(nIdx, nPlace, nX, nY) ? nIdx : 0;
    }

    // The item has to be in the list: FindSame answers 0 for one that is not, and this would then
    // return entry 0.
    static const PlayerItem& EntryOf(int nIdx) { return List().m_aEntries[List().FindSame(nIdx)]; }

    static void Exchange(int nPlace, int nFromX, int nFromY, int nToX, int nToY)
    {
        const ItemPos from{nPlace, nFromX, nFromY};
        const ItemPos to{nPlace, nToX, nToY};
        List().ExchangeItem(&from, &to);
    }

    static void Trading(bool bOn) { Me().m_cTradeState.m_nState = bOn ? TRADE_STATE_TRADING : TRADE_STATE_NONE; }

    // The used entries walked in list order: their items.
    static std::vector<int> ListedItems()
    {
        std::vector<int> items;
        // The list keeps the position of the walk itself, so two walks must not be mixed. An entry
        // without an item ends it as well as a null pointer.
        for (PlayerItem* p = List().GetFirstItem(); p && p->nIdx; p = List().GetNextItem())
            items.push_back(p->nIdx);
        return items;
    }

    tq::RecordingClientCallback m_Callback;
    static inline long long s_nNow = kNow;

private:
    KCalendarClock m_PreviousClock = nullptr;
};
