// Automatic play in a team: the captain builds one and invites the players around, a member who
// may not lead leaves, the captain's PK mode is copied, and a leader is followed on foot, on
// horseback or by asking the server to fly the character to it.
#include "KAutoPlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AutoPlayMaps.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "Player/KTeam.h"
#include "Protocol/ClientMessages.h"
#include "Scene/KScenePlaceC.h"
#include "Shell/CoreClientPlayer.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "TeamRecords.h"
#include "Tcvn3Text.h"
#include "View/KOtherPlayerEquip.h"
#include "World/KRegion.h"

namespace
{
const int kInviteCountdown = 540;   // passes, at most one a second
const int kMapNoInvites = 520;      // only the listed players are invited there
const unsigned kFlyIntervalMs = 30000;
const int kFlyServerId = 9999;      // with a name: fly to that player
const int kRideDistance = 400;
const int kPathDistance = 600;      // nearer leaders are walked to straight
const int kFollowWaitFrames = 5;

constexpr KTcvn3Text kCannotInvite(u8"Thiết lập Auto <color=green>không hợp lý<color>\n     -> không thể mời nhóm");
constexpr KTcvn3Text kInviteAll(
    u8"Hãy vào thiết lập Auto\n     -> Tổ Đội\n     -> Chọn <color=green>mời nhóm tất cả<color>");
constexpr KTcvn3Text kFlyToLeader(u8"mất dấu theo sau sử dụng bay tới");

// 0 stands for no character.
std::uint32_t OwnServerId()
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    return pNpc ? pNpc->m_dwServerId : 0;
}
}   // namespace

// A missing or empty name counts as listed, so a caller that needs a real name has to test for it
// first, as InviteNearbyPlayers does.
int KAutoPlay::IsNameInPartyList(const char* pszName) const
{
    if (!pszName || !pszName[0])
        return 1;
    // Empty rows are passed over, and the names have to match exactly, including upper and lower
    // case.
    for (const char* pszListed : m_szPartyName)
        if (pszListed[0] && std::strcmp(pszListed, pszName) == 0)
            return 1;
    return 0;
}

void KAutoPlay::ManageTeam()
{
    KPlayer& player = g_ClientPlayer();
    const KNpc* pOwn = g_ClientPlayerNpc();
    // 1.
    if (!pOwn || !Value(APS_TEAM_AUTOMATION) || !pOwn->m_nFightMode)
        return;
    // 2. A team this character may not lead is left.
    if (!Value(APS_CAPTAIN_MODE))
    {
        // Leaves only when the character is itself the captain; as a plain member it stays in the
        // team.
        if (player.m_cTeam.m_nFlag && g_Team[0].m_nCaptain == static_cast<int>(pOwn->m_dwServerId))
        {
            player.ApplyLeaveTeam();
            ShowStatus(kCannotInvite.c_str());
            ShowStatus(kInviteAll.c_str());
        }
        return;
    }
    // 3.
    if (!player.m_cTeam.m_nTeamOption)
        return;
    if (!player.m_cTeam.m_nFlag)
    {
        player.ApplyCreateTeam();
        // Earlier invitations belonged to another team, so their players may be asked again.
        // Inviting starts on a later pass, once the team flag is set.
        std::memset(m_Work.invited, 0, sizeof(m_Work.invited));
    }
    else
        InviteNearbyPlayers();
}

void KAutoPlay::InviteNearbyPlayers()
{
    // The countdowns run before the test for a full team, so entries also expire while there is no
    // room for anyone.
    KAutoPlayWork& w = m_Work;
    KPlayer& player = g_ClientPlayer();
    const bool bListedOnly = Value(APS_INVITE_LISTED) != 0;
    // 1.
    if (!bListedOnly && CurrentMapId() == kMapNoInvites)
        return;
    // 2.
    for (KAutoPlayWork::KInvited& entry : w.invited)
        if (entry.nCountdown > 0 && --entry.nCountdown == 0)
            entry.nId = 0;
    // 3.
    if (g_Team[0].m_nMemNum >= g_PlayerSet.GetLeadLevelMemberCount(player.m_nLeadLevel))
        return;
    // 4.
    const int nCount = NpcSet.GetNearbyPlayers(nullptr, 0);
    // The first call only counts and the second fills the records. The loop goes by what the
    // second call returned, not by the size of the vector.
    if (nCount <= 0)
        return;
    std::vector<KUiTeamPlayer> records(static_cast<std::size_t>(nCount));
    const int nFilled = NpcSet.GetNearbyPlayers(records.data(), nCount);
    // 5.
    bool bOpened = false;
    for (int i = 0; i < nFilled; ++i)
    {
        const KUiTeamPlayer& record = records[static_cast<std::size_t>(i)];
        if (bListedOnly && (!record.szName[0] || !IsNameInPartyList(record.szName)))
            continue;
        const int nId = static_cast<int>(record.uPlayerId);
        // One walk over the table answers both questions: whether the player was already asked,
        // and which entry is free.
        KAutoPlayWork::KInvited* pFree = nullptr;
        bool bInvited = false;
        for (KAutoPlayWork::KInvited& entry : w.invited)
        {
            bInvited = bInvited || entry.nId == nId;
            if (!pFree && entry.nId <= 0)
                pFree = &entry;
        }
        // A player already in the table is not asked again until 540 passes are over, at least 9
        // minutes at one pass a second. A full table also holds back new players until an entry
        // expires.
        if (bInvited || !pFree)
            continue;
        if (!bOpened)
        {
            // The team is opened once a call, before the first invitation, and not at all when
            // there is nobody to invite.
            player.ApplyTeamOpen(1);
            bOpened = true;
        }
        player.ApplyTeamInvite(record.uPlayerId, record.szName);
        *pFree = {nId, kInviteCountdown};
    }
}

// Always returns 0, so copying the mode never takes the pass from other work. With the captain out
// of view nothing changes.
int KAutoPlay::FollowCaptainPk()
{
    const KNpc* pOwn = g_ClientPlayerNpc();
    if (!pOwn || g_Team[0].m_nMemNum <= 0 || !Value(APS_COPY_CAPTAIN_PK))
        return 0;
    const int nCaptain = NpcSet.SearchID(static_cast<std::uint32_t>(g_Team[0].m_nCaptain));
    if (nCaptain > 0 && Npc[nCaptain].m_btPKFight != pOwn->m_btPKFight)
        g_ClientPlayer().m_cPK.ApplySetPKMode(Npc[nCaptain].m_btPKFight);
    return 0;
}

// Looks for the captain first and then for the named leader. A result of 1 means that the
// character was sent moving or mounting; 0 leaves the pass free, also when it is already close
// enough.
int KAutoPlay::Follow()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pOwn = g_ClientPlayerNpc();
    // 1.
    w.bFollowing = 0;
    // 2.
    const bool bByName = Value(APS_FOLLOW_LEADER) && m_szLeaderName[0];
    const bool bByCaptain = Value(APS_FOLLOW_CAPTAIN) != 0;
    if (!pOwn || (!bByName && !bByCaptain))
        return 0;
    KNpc& own = *pOwn;
    const int nOwn = g_ClientPlayer().m_nIndex;
    // 3.
    int nLeader = 0;
    const int nCaptain = g_Team[0].m_nCaptain;
    // The own id is excluded, or a captain would follow itself. A failed search is raised to 0,
    // the mark for no leader that the next steps test.
    if (bByCaptain && nCaptain != 0 && static_cast<std::uint32_t>(nCaptain) != OwnServerId())
        nLeader = std::max(0, NpcSet.SearchID(static_cast<std::uint32_t>(nCaptain)));
    // 4.
    if (!nLeader && bByName)
    {
        const char* pszName = m_szLeaderName;
        nLeader = SearchAround([pszName](const KRegion& region) { return region.FindNpcByName(pszName, kind_player); });
    }
    const std::uint32_t uNow = g_pfnFrameClock();
    // 5.
    if (!nLeader)
    {
        // The timer is also renewed below whenever the leader is in reach, so the 30 seconds run
        // from the last sight of it or from the last request. Flying needs a name; a captain
        // followed without one is not flown to.
        if (Value(APS_FLY_TO_LEADER) && m_szLeaderName[0] && g_pNetClient && uNow - w.dwLastFollowCheck > kFlyIntervalMs)
        {
            w.dwLastFollowCheck = uNow;
            ShowStatus(kFlyToLeader.c_str());
            g_OtherPlayerEquip.ApplyView(kFlyServerId, m_szLeaderName);
        }
        return 0;
    }
    // 6.
    int nX, nY;
    Npc[nLeader].GetMapPos(&nX, &nY);
    if (!IsInTrainingRadius(nX, nY))
    {
        // A leader outside the training radius is not followed; the target is dropped and the fly
        // timer is not renewed.
        own.SetSelectedNpc(0, true);
        return 0;
    }
    // 7. A leader in another sub-world is at -1, near enough.
    w.dwLastFollowCheck = uNow;
    // Set before the distance test, so the character counts as following also while it stands near
    // the leader and fights.
    w.bFollowing = 1;
    const int d = NpcSet.GetDistance(nOwn, nLeader);
    if (d <= Value(APS_FOLLOW_DISTANCE))
        return 0;
    // 8.
    own.SetSelectedNpc(0, true);
    // 9.
    if (Value(APS_RIDE_TO_LEADER) && d > kRideDistance && !own.m_bRideHorse &&
        g_ClientPlayer().m_ItemList.GetHorseIdx() > 0)
    {
        // Mounting takes a pass of its own and the way starts on a later one. At a distance of 450
        // a character on foot mounts first, a mounted one uses MoveNear, and from 600 on it is
        // GoTo.
        g_SendRideHorse();
        return 1;
    }
    // 10.
    if (d >= kPathDistance)
        GoTo(nX, nY);
    else
        MoveNear(nX, nY);
    w.m_nActWaitFrames = w.m_nSupportWaitFrames = kFollowWaitFrames;
    return 1;
}

void KAutoPlay::StopAutoMove()
{
    g_ScenePlace.m_PlaceMap.StopAutoMove();
}
