#pragma once

#include <string>
#include <vector>

#include "Shell/KCoreShell.h"
#include "Player/KPlayer.h"
#include "ProtocolTest.h"
#include "ScenePlaceRestart.h"
#include "Scene/KScenePlaceC.h"

// The world of a protocol test with the scene's place open on it, the view centred on (5888, 22016)
// and the player's NPC standing there.
class ShellWorld : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        ASSERT_TRUE(g_ScenePlace.Init());
        ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
        g_CoreShell.SetScreenSize(800, 600);
        g_ScenePlace.SetFocusPosition(5888, 22016, 0);
        m_nPlayer = PlaceLocal(5888, 22016, 900);
        Npc[m_nPlayer].m_bActionDone = 1;
        Player[CLIENT_PLAYER_INDEX].m_nClickCounter = KPlayer::CLICK_MOVE_FRAMES;
        Player[CLIENT_PLAYER_INDEX].m_RunStatus = 0;
    }
    void TearDown() override
    {
        g_pClientCallback = nullptr;
        Player[CLIENT_PLAYER_INDEX].m_ItemList.RemoveAll();
        Player[CLIENT_PLAYER_INDEX].m_cTradeState.m_nState = TRADE_STATE_NONE;
        tq::RestartScenePlace();
        ProtocolTest::TearDown();
    }

    // The walk and run requests sent, without the reports of where a walk stopped (runs of mode 2).
    std::vector<std::string> Moves() const
    {
        std::vector<std::string> moves;
        for (const std::string& message : Sent())
            if (message[0] == char(c2s_npcwalk) || (message[0] == char(c2s_npcrun) && message.back() != 2))
                moves.push_back(message);
        return moves;
    }

    int m_nPlayer = 0;
};
