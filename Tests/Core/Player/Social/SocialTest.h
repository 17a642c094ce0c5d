#pragma once

// The local player "Hero" (server id 99) and another player "Mira" (server id 7) in view, the
// leadership table with 2 members at level 1 and 3 at level 2, a recording callback, and the
// team, trade, guild and chat-room parts emptied around each test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "Player/KTeam.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "ProtocolTest.h"
#include "RecordingClientCallback.h"
#include "TeamRecords.h"
#include "TextBytes.h"

class SocialTest : public ProtocolTest
{
protected:
    static constexpr std::uint32_t kOwnId = 99;
    static constexpr std::uint32_t kOtherId = 7;
    static constexpr int kDwId = 0x1234;

    void SetUp() override
    {
        ProtocolTest::SetUp();
        const std::string dir = "\\settings\\npc\\player\\";
        WriteGameFile(dir + "level_exp.txt", "Level\tExp\r\n1\t100\r\n");
        WriteGameFile(dir + "level_add.txt", "S\tc2\r\nmetal\t0\r\n");
        WriteGameFile(dir + "magic_level_exp.txt", "SkillId\tLEVEL1\r\n");
        WriteGameFile(dir + "level_lead_exp.txt", "Level\tExp\tMembers\r\n1\t100\t2\r\n2\t400\t3\r\n3\t900\t7\r\n");
        WriteGameFile(dir + "NewPlayerBaseAttribute.ini", "[metal]\r\n");
        WriteGameFile(dir + "stamina.ini", "[stamina]\r\n");
        ASSERT_EQ(g_PlayerSet.Init(), 1);
        m_nOwn = PlaceLocal(5700, 21600, kOwnId);
        std::strcpy(Npc[m_nOwn].m_szName, "Hero");
        Npc[m_nOwn].m_nLevel = 70;
        m_nOther = AddServerNpc(5800, 21700, kOtherId, kind_player);
        std::strcpy(Npc[m_nOther].m_szName, "Mira");
        Npc[m_nOther].m_nLevel = 33;
        Me().m_dwID = kDwId;
        Me().m_nLeadLevel = 1;
        g_pClientCallback = &m_Callback;
    }
    void TearDown() override
    {
        g_pClientCallback = nullptr;
        Me().m_ItemList.RemoveAll();
        Me().Release();
        ProtocolTest::TearDown();
    }

    static KPlayer& Me() { return Player[CLIENT_PLAYER_INDEX]; }

    // The system messages' texts, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(call.As<KUiSystemMessage>(0).szText);
        return texts;
    }
    std::vector<tq::RecordedCall> Notices(unsigned id) const { return m_Callback.Notices(id); }

    // A sent message with the four tick bytes at `at` zeroed.
    static std::string WithoutTick(std::string message, size_t at)
    {
        if (message.size() >= at + 4)
            message.replace(at, 4, 4, '\0');
        return message;
    }

    // The player as a team's captain (bCaptain) or member, the team with the given member ids.
    void JoinTeam(bool bCaptain, const std::vector<int>& members)
    {
        Me().m_cTeam.m_nFlag = 1;
        Me().m_cTeam.m_nFigure = bCaptain ? 0 : 1;
        KTeam& team = g_Team[0];
        team.m_nCaptain = bCaptain ? static_cast<int>(kOwnId) : 500;
        for (size_t i = 0; i < members.size(); ++i)
        {
            team.m_nMember[i] = members[i];
            team.m_nLevel[i + 1] = 10 + static_cast<int>(i);
            std::snprintf(team.m_szName[i + 1], 32, "M%d", members[i]);
        }
        team.m_nMemNum = static_cast<int>(members.size());
    }

    tq::RecordingClientCallback m_Callback;
    int m_nOwn = 0;
    int m_nOther = 0;
};
