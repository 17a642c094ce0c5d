/*
 * Sends the client player's team requests to the server, reacts to invitations and runs down the
 * waits of pending applications. The requests only build and send a message; they leave the team
 * state as it is. Activate lets applications expire, on the applicant's side outside a team and on
 * the captain's side inside one, and reports expired applicants through UpdateInterface. That
 * method hands the user interface a summary which GetInfo gathers from this object, g_Team[0] and
 * the player. m_nFlag must be read before m_nFigure, because 0 is both the captain's value and the
 * reset value.
 */
#include "KPlayerTeam.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AutoPlaySettingIds.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KPlayer.h"
#include "KPlayerSet.h"
#include "KTeam.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "Protocol/KClientMessage.h"
#include "Protocol/KProtocolReader.h"
#include "Tcvn3Text.h"
#include "TeamRecords.h"

namespace
{
enum
{
    c2s_teaminfo = 78,
    c2s_createteam = 79,
    c2s_inviteteam = 104,
    c2s_replyinvite = 106,
    TEAM_MESSAGE_CATEGORY = 3,
    INVITE_PRIORITY = 3,
};

constexpr KTcvn3Text kInvited(u8"Đội trưởng [%s] gửi lời mời gia nhập tổ đội đến bạn");

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// Gives 0 when the player's NPC index is outside 1..MAX_NPC-1, so index 0 counts as no NPC.
std::uint32_t OwnServerId()
{
    const int n = Me().m_nIndex;
    return n > 0 && n < MAX_NPC ? Npc[n].m_dwServerId : 0;
}
}

bool g_SendTeamInfoRequest(std::uint32_t dwServerId)
{
    if (!dwServerId)
        return false;
    return KClientMessage(c2s_teaminfo).I32(static_cast<int>(dwServerId)).Send();
}

void KPlayerTeam::Release()
{
    m_nFlag = 0;
    m_nFigure = 0;
    m_dwApplyCaptain = 0;
    m_nApplyWait = 0;
    m_bRefuseInvite = 0;
    std::memset(m_Applicant, 0, sizeof(m_Applicant));
    m_nCaptainOption = 0;
    m_nTeamOption = 0;
    m_nMemberOption = 0;
}

int KPlayerTeam::ApplyCreate()
{
    if (m_nFlag)
        return 0;
    return KClientMessage(c2s_createteam)
               .I32(static_cast<int>(Me().m_dwID))
               .I32(static_cast<int>(GetTickCount()))
               .Send()
               ? 1
               : 0;
}

// The name travels in a fixed field of 32 bytes. The buffer starts zeroed and takes at most 31
// bytes, so it stays terminated; a null name goes out as an empty one.
int KPlayerTeam::ApplyInvite(std::uint32_t dwId, const char* pszName)
{
    char szName[NAME_SIZE] = {};
    if (pszName)
        std::strncpy(szName, pszName, NAME_SIZE - 1);
    return KClientMessage(c2s_inviteteam)
               .I32(static_cast<int>(Me().m_dwID))
               .I32(static_cast<int>(GetTickCount()))
               .I32(static_cast<int>(dwId))
               .Text(szName, NAME_SIZE)
               .Send()
               ? 1
               : 0;
}

int KPlayerTeam::ReplyInvite(int nCaptainId, int nAccept)
{
    if (nCaptainId < 0 || nAccept < 0 || nAccept > 1)
        return 0;
    // The answer byte comes first, ahead of both ids, unlike the other requests here, which begin
    // with the player's own id.
    return KClientMessage(c2s_replyinvite)
               .U8(nAccept)
               .I32(nCaptainId)
               .I32(static_cast<int>(Me().m_dwID))
               .I32(static_cast<int>(GetTickCount()))
               .Send()
               ? 1
               : 0;
}

int KPlayerTeam::ApplicantCount() const
{
    int nCount = 0;
    for (const KApplicant& applicant : m_Applicant)
        if (applicant.dwId)
            ++nCount;
    return nCount;
}

int KPlayerTeam::GetInfo(KUiTeamSummary* pInfo) const
{
    if (!pInfo)
        return 0;
    // Zeroed before anything else, so that outside a team the role and the counts read 0 while the
    // member limit and the own id are still filled in.
    std::memset(pInfo, 0, sizeof(*pInfo));
    const KTeam& team = g_Team[0];
    pInfo->nMemberLimit = g_PlayerSet.GetLeadLevelMemberCount(Me().m_nLeadLevel);
    pInfo->uOwnId = OwnServerId();
    if (!m_nFlag)
    {
        pInfo->nMode = -1;
        pInfo->nTeamId = -1;
        return 0;
    }
    pInfo->btRole = m_nFigure == 0 ? 1 : 0;
    // m_nMemNum leaves one person out: a value of 3 is shown as 4 persons.
    pInfo->btPersons = static_cast<unsigned char>(team.m_nMemNum + 1);
    pInfo->btApplicants = static_cast<unsigned char>(m_nFigure == 0 ? ApplicantCount() : 0);
    pInfo->btOpen = static_cast<unsigned char>(team.m_nOpen ? 1 : 0);
    pInfo->nMode = team.m_nMode;
    pInfo->btMemberOption = static_cast<unsigned char>(m_nMemberOption);
    pInfo->nTeamId = team.m_nTeamId;
    return 1;
}

void KPlayerTeam::UpdateInterface() const
{
    if (m_nFlag)
    {
        // The summary is a local whose address is passed as an integer, so it is valid only during
        // the notification; a receiver has to copy what it wants to keep.
        KUiTeamSummary summary;
        GetInfo(&summary);
        g_NotifyCoreDataChanged(CORENOTIFY_TEAM, reinterpret_cast<intptr_t>(&summary), 0);
    }
    else
        g_NotifyCoreDataChanged(CORENOTIFY_TEAM, 0, 0);
    g_NotifyCoreDataChanged(CORENOTIFY_TEAM_BAR, 1, m_nFlag);
}

// Stops at the first match and sends no notification, so a caller that wants the change shown
// calls UpdateInterface itself.
void KPlayerTeam::DeleteApplicant(std::uint32_t dwId)
{
    for (KApplicant& applicant : m_Applicant)
    {
        if (applicant.dwId == dwId)
        {
            std::memset(&applicant, 0, sizeof(applicant));
            return;
        }
    }
}

void KPlayerTeam::ClearApplicants()
{
    std::memset(m_Applicant, 0, sizeof(m_Applicant));
}

void KPlayerTeam::OnTeamInvitation(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    // The length field at offset 1 counts itself (2 bytes) and this id (4 bytes) before the name,
    // hence the 6 taken off: a length of 16 means a name of 10 bytes, and 6 or less an empty one.
    const int nCaptain = msg.I32(3);
    // The name runs to the message's end, at most 31 bytes.
    const unsigned uNameLength = msg.U16(1) > 6 ? msg.U16(1) - 6u : 0u;
    char szName[NAME_SIZE];
    msg.Text(7, uNameLength, szName, sizeof(szName));

    const KAutoPlay& autoPlay = Me().m_cAutoPlay;
    const bool bAutomation = autoPlay.Value(APS_TEAM_AUTOMATION) != 0;
    // The refusal is tested before the accepting settings and therefore wins over them. It works
    // only while team automation is on; otherwise the invitation is shown even with
    // m_bRefuseInvite set.
    if (m_bRefuseInvite && bAutomation)
    {
        ReplyInvite(nCaptain, 0);
        return;
    }
    if (bAutomation && ((autoPlay.Value(APS_ACCEPT_ALL) && !m_nFlag) ||
                        (autoPlay.Value(APS_ACCEPT_LISTED) && autoPlay.IsNameInPartyList(szName))))
    {
        ReplyInvite(nCaptain, 1);
        return;
    }
    char szText[256];
    std::snprintf(szText, sizeof(szText), kInvited.c_str(), szName);
    KUiNpcRef data = {};
    // Copies the full size of the target field, which must therefore not be larger than the 32
    // bytes of szName.
    std::memcpy(data.szName, szName, sizeof(data.szName));
    // Holds the captain's id from the message, the value ReplyInvite expects, and not an index
    // into Npc.
    data.nNpcIndex = nCaptain;
    g_ShowSystemMessageEx(szText, TEAM_MESSAGE_CATEGORY, SMK_TEAM_INVITE, INVITE_PRIORITY, &data, sizeof(data));
}

// A wait of n lasts n calls, and the call after them drops the entry: with 2 the calls leave 1,
// then 0, and the third one clears it. Outside a team this concerns the player's own application,
// as captain the list of applicants; a plain member has nothing to run down.
void KPlayerTeam::Activate(int nNpcIndex)
{
    if (!m_nFlag)
    {
        if (m_dwApplyCaptain == 0)
            return;
        if (m_nApplyWait != 0)
        {
            --m_nApplyWait;
            // A captain that the client's NPC set no longer finds ends the application at once,
            // whatever wait is left.
            if (NpcSet.SearchID(m_dwApplyCaptain) == 0)
            {
                m_dwApplyCaptain = 0;
                m_nApplyWait = 0;
            }
        }
        else
            m_dwApplyCaptain = 0;
        return;
    }
    if (m_nFigure != 0)
        return;
    // Without a valid NPC index the region cannot be searched, so every listed applicant is
    // dropped in this call.
    const bool bNpc = nNpcIndex > 0 && nNpcIndex < MAX_NPC;
    bool bChanged = false;
    for (KApplicant& applicant : m_Applicant)
    {
        if (!applicant.dwId)
            continue;
        if (applicant.nWait != 0)
        {
            --applicant.nWait;
            if (bNpc && Npc[nNpcIndex].FindRegionNpcByServerId(applicant.dwId) != 0)
                continue;
        }
        // Only the id and the wait are cleared; an id of 0 is what marks the entry as free, so an
        // old name or level may remain in it.
        applicant.dwId = 0;
        applicant.nWait = 0;
        bChanged = true;
    }
    // One update after the loop covers however many applicants expired in this call.
    if (bChanged)
        UpdateInterface();
}
