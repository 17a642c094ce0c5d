#pragma once

// The data queries of the core shell on the build's game folder: the item generator and item set
// ready, the local player with its NPC and an empty item list, the clock fixed, and the preview
// caches empty before and after each test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameDataCodes.h"
#include "GameFolder.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemGenerator.h"
#include "Item/KItemList.h"
#include "Item/KItemSet.h"
#include "Shell/KCoreShell.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "OutputCapture.h"

class GameDataTest : public tq::GeneratedGameFolder
{
protected:
    static constexpr int kNpc = 9;
    static constexpr int kNow = 5000000;

    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        {
            OutputCapture out(1);
            ASSERT_EQ(g_ItemGenerator.Init(), 1);
            g_ItemSet.Init();
        }
        m_PreviousClock = g_SetCalendarClock([] { return kNow + 1451581200LL; });
        Npc[kNpc].Reset();
        Npc[kNpc].m_nKind = kind_player;
        Npc[kNpc].m_nIndex = kNpc;
        Npc[kNpc].m_nSubWorldIndex = 0;
        Npc[kNpc].SetPlayerIndex(CLIENT_PLAYER_INDEX);
        Me().m_nIndex = kNpc;
        Me().m_cTask.Clear();
        Me().m_BuyInfo = KUiShopRecord{};
        List().Init(CLIENT_PLAYER_INDEX);
        List().SetMoney(0, 0, 0);
        ClearCaches();
    }
    void TearDown() override
    {
        ClearCaches();
        List().RemoveAll();
        List().UnlockOperation();
        Me().m_nIndex = 0;
        std::memset(SubWorld[0].m_nPlaceValues, 0, sizeof(SubWorld[0].m_nPlaceValues));
        Npc[kNpc].Reset();
        g_SetCalendarClock(m_PreviousClock);
        tq::GeneratedGameFolder::TearDown();
    }

    static KPlayer& Me() { return Player[CLIENT_PLAYER_INDEX]; }
    static KItemList& List() { return Me().m_ItemList; }
    static KNpc& MyNpc() { return Npc[kNpc]; }

    static int Query(unsigned uCode, const void* pOut = nullptr, intptr_t p1 = 0, int p2 = 0)
    {
        return g_CoreShell.GetGameData(uCode, const_cast<void*>(pOut), p1, p2);
    }
    template <typename T>
    static intptr_t Ptr(const T* p)
    {
        return reinterpret_cast<intptr_t>(p);
    }
    static void* Int(intptr_t n) { return reinterpret_cast<void*>(n); }

    // A record of the item table made field by field: a kind and a size.
    static int Make(int nGenre, int nDetail, int nWidth = 1, int nHeight = 1)
    {
        KItem item;
        item.m_nGenre = nGenre;
        item.m_nDetailType = nDetail;
        item.m_nWidth = nWidth;
        item.m_nHeight = nHeight;
        item.m_nStackCount = 1;
        item.m_nMaxStack = 1;
        item.m_nGoldRow = -1;
        item.m_nCurDurability = -1;
        const int nIdx = g_ItemSet.AddCopy(&item);
        if (nIdx)
            Item[nIdx].m_dwServerId = 8000 + nIdx;   // the list takes only items the server knows
        return nIdx;
    }
    // An item made and put at a place of the list; 0 when the list refused it.
    static int AddAt(int nPlace, int nX, int nY, int nGenre = item_medicine, int nDetail = 0)
    {
        const int nIdx = Make(nGenre, nDetail);
        return nIdx && List().Add(nIdx, nPlace, nX, nY) ? nIdx : 0;
    }
    static int FreeRecords() { return g_ItemSet.m_FreeItems.GetCount(); }

private:
    static void ClearCaches()
    {
        KItemList& list = List();
        std::memset(list.m_anPreview1, 0, sizeof(list.m_anPreview1));
        std::memset(list.m_anPreview2, 0, sizeof(list.m_anPreview2));
        std::memset(list.m_anPreview3, 0, sizeof(list.m_anPreview3));
        std::memset(list.m_anPreview4, 0, sizeof(list.m_anPreview4));
        std::memset(list.m_anPreview5, 0, sizeof(list.m_anPreview5));
        std::memset(list.m_anPreview6, 0, sizeof(list.m_anPreview6));
        std::memset(list.m_anPreview7, 0, sizeof(list.m_anPreview7));
        std::memset(list.m_anPreview8, 0, sizeof(list.m_anPreview8));
        std::memset(list.m_anPreview9, 0, sizeof(list.m_anPreview9));
    }

    KCalendarClock m_PreviousClock = nullptr;
};
