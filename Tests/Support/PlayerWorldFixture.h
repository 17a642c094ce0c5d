#pragma once

// The local player standing in the small map with its item list bound and empty, the game link
// captured, the user interface's notifications recorded, and the screen of 800 x 600 pixels over
// the map: without a renderer the screen point (400, 300) is the map point (5888, 22016), a pixel
// right one map unit, a pixel down two.
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "Item/KItem.h"
#include "Item/KItemSet.h"
#include "Npc/KNpcSet.h"
#include "Object/KObj.h"
#include "KUiObject.h"
#include "KUiSystemMessage.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "ScenePlaceRestart.h"
#include "Scene/KScenePlaceC.h"

class PlayerWorldTest : public ProtocolTest
{
protected:
    static constexpr std::uint32_t kLocalId = 99;
    static constexpr int kPlayerX = 5888;
    static constexpr int kPlayerY = 22300;

    void SetUp() override
    {
        ProtocolTest::SetUp();
        g_ItemSet.Init();
        for (int i = 1; i < MAX_ITEM; ++i)
            Item[i].m_dwServerId = 0;
        m_nNpc = PlaceLocal(kPlayerX, kPlayerY, kLocalId);
        Npc[m_nNpc].m_nCurLifeMax = Npc[m_nNpc].m_nCurLife = 100;
        KPlayer& me = Me();
        me.m_cTradeState.m_nState = TRADE_STATE_NONE;
        me.m_bEquipLock = 0;
        me.m_nItemBoxKind = 0;
        me.m_nLeftSkill = me.m_nRightSkill = 0;
        me.m_nClickCounter = KPlayer::CLICK_MOVE_FRAMES;
        me.m_bLeftHeld = me.m_bRightHeld = 0;
        me.m_nSelectedObj = me.m_nApproachObj = 0;
        me.m_ItemList.Init(CLIENT_PLAYER_INDEX);
        me.m_ItemList.SetMoney(0, 0, 0);
        g_pClientCallback = &m_Callback;
        m_Callback.Clear();
    }
    void TearDown() override
    {
        Me().m_ItemList.RemoveAll();
        Me().m_ItemList.UnlockOperation();
        g_pClientCallback = nullptr;
        if (m_bScene)
            tq::RestartScenePlace();
        ProtocolTest::TearDown();
    }

    // The scene's view over the small map, for the mouse.
    void OpenScene()
    {
        ASSERT_TRUE(g_ScenePlace.Init());
        ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
        g_ScenePlace.SetRepresentArea(800, 600);
        g_ScenePlace.SetFocusPosition(5888, 22016, 0);
        m_bScene = true;
    }

    static KPlayer& Me() { return Player[CLIENT_PLAYER_INDEX]; }
    static KItemList& List() { return Me().m_ItemList; }

    // An item of a genre and detail type in the item table, with a server id; not yet in a list.
    static int MakeItem(int nGenre, int nDetail, int nWidth = 1, int nHeight = 1, int nMaxStack = 1)
    {
        KItem item;
        item.m_nGenre = nGenre;
        item.m_nDetailType = nDetail;
        item.m_nWidth = nWidth;
        item.m_nHeight = nHeight;
        item.m_nMaxStack = nMaxStack;
        item.m_nStackCount = 1;
        item.m_nGoldRow = -1;
        item.m_nCurDurability = -1;
        const int nIdx = g_ItemSet.AddCopy(&item);
        if (nIdx)
            Item[nIdx].m_dwServerId = 7000 + nIdx;
        return nIdx;
    }
    static int AddItem(int nGenre, int nDetail, int nPlace, int nX, int nY)
    {
        const int nIdx = MakeItem(nGenre, nDetail);
        return nIdx && List().Add(nIdx, nPlace, nX, nY) ? nIdx : 0;
    }

    // A world object of a kind in slot n at the player's feet, as the server's object message leaves it.
    static KObj& PutObject(int n, int nKind, int nId)
    {
        KObj& obj = Object[n];
        const KNpc& npc = Npc[Me().m_nIndex];
        obj.m_nIndex = n;
        obj.m_nKind = nKind;
        obj.m_nID = nId;
        obj.m_nState = 3;
        obj.m_nSubWorldID = 0;
        obj.m_nRegionIdx = npc.m_RegionIndex;
        obj.m_nRegionId = SubWorld[0].m_Region[npc.m_RegionIndex].m_RegionID;
        obj.m_nMapX = npc.m_nCellX;
        obj.m_nMapY = npc.m_nCellY;
        obj.m_nOffX = npc.m_nOffX;
        obj.m_nOffY = npc.m_nOffY;
        return obj;
    }

    std::vector<std::string> SystemTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& note : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(note.As<KUiSystemMessage>(0).szText);
        return texts;
    }
    std::vector<int> Cursors() const
    {
        std::vector<int> cursors;
        for (const auto& note : m_Callback.Notices(CORENOTIFY_CURSOR))
            cursors.push_back(static_cast<int>(note.n[2]));
        return cursors;
    }

    int m_nNpc = 0;
    bool m_bScene = false;
    tq::RecordingClientCallback m_Callback;
};
