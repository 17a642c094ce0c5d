#pragma once

// The team windows' tests: a core with a team summary, its members (filled as the core does: the
// number needed and nothing filled when the places are too few), the players nearby and the
// leadership record; the team operations it is asked, as "code name param".
#include "WindowsTest.h"

#include <cstdio>
#include <string>
#include <vector>

#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "PopupMenu.h"
#include "Social/SocialWindowHooks.h"
#include "TeamRecords.h"
#include "UiChatHooks.h"
#include "UiMessages.h"

namespace tq
{
class TeamTest : public WindowsTest
{
protected:
    TeamTest() : WindowsTest(300000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        m_SavedChatHooks = g_UiChatHooks;
        g_RegisterSocialWindows();
        core.SetAnswer(CoreShellSlot::TeamOperation, [this](const RecordedCall& call) { return Team(call); });
        core.AnswerGameData(GDC_NEARBY_PLAYERS, [this](void* pOut, intptr_t p1, int) {
            if (!pOut)
                return static_cast<int>(nearby.size());
            int n = 0;
            for (; n < p1 && n < static_cast<int>(nearby.size()); ++n)
                static_cast<KUiTeamPlayer*>(pOut)[n] = nearby[size_t(n)];
            return n;
        });
        core.AnswerGameData(GDC_LEADERSHIP, [this](void* pOut, intptr_t, int) {
            *static_cast<KUiLeadershipInfo*>(pOut) = leadership;
            return 0;
        });
    }
    void TearDown() override
    {
        g_ClosePopupMenu();
        g_UiChatHooks = m_SavedChatHooks;
        WindowsTest::TearDown();
    }

    static KUiTeamPlayer Player(const char* pszName, unsigned uId, int nLevel, int nFaction)
    {
        KUiTeamPlayer player = {};
        std::snprintf(player.szName, sizeof player.szName, "%s", pszName);
        player.uPlayerId = uId;
        player.nLevel = nLevel;
        player.nFaction = nFaction;
        return player;
    }
    // A team of these members (captain first); the player is its captain or a member.
    void MakeTeam(std::vector<KUiTeamPlayer> team, bool bCaptain, unsigned uOwnId)
    {
        members = std::move(team);
        summary = {};
        summary.btRole = bCaptain ? 1 : 0;
        summary.btPersons = static_cast<unsigned char>(members.size());
        summary.uOwnId = uOwnId;
    }
    // The team operations but the two queries, since the last call.
    std::vector<std::string> TakeTeamOperations()
    {
        std::vector<std::string> ops;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::TeamOperation))
        {
            if (call.n[0] == TMO_SUMMARY || call.n[0] == TMO_MEMBERS)
                continue;
            const KUiTeamPlayer* pPlayer = reinterpret_cast<const KUiTeamPlayer*>(call.n[1]);
            ops.push_back(std::to_string(call.n[0]) + " " + (pPlayer ? pPlayer->szName : "-") + " " +
                          std::to_string(call.n[2]));
        }
        core.Clear();
        return ops;
    }

    KUiTeamSummary summary = {};
    std::vector<KUiTeamPlayer> members;
    std::vector<KUiTeamPlayer> nearby;
    KUiLeadershipInfo leadership = {5, 30, 120, 6};
    int nMemberQueries = 0;

private:
    int Team(const RecordedCall& call)
    {
        if (call.n[0] == TMO_SUMMARY)
        {
            *reinterpret_cast<KUiTeamSummary*>(call.n[1]) = summary;
            return summary.btPersons ? 1 : 0;
        }
        if (call.n[0] != TMO_MEMBERS)
            return 0;
        ++nMemberQueries;
        if (call.n[2] < static_cast<long long>(members.size()))
            return static_cast<int>(members.size());
        for (size_t i = 0; i < members.size(); ++i)
            reinterpret_cast<KUiTeamPlayer*>(call.n[1])[i] = members[i];
        return static_cast<int>(members.size());
    }

    KUiChatHooks m_SavedChatHooks = {};
};
}
