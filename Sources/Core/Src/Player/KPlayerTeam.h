#pragma once

#include <cstdint>

struct KUiTeamSummary;

// The player's own part of a team: whether it is in one and as what, the captain it applied to,
// the applications it received as captain and how it takes invitations. Only the client's
// player (entry 1) has one that is ever used.
class KPlayerTeam
{
public:
    enum
    {
        MAX_APPLICANT = 32,
        APPLY_WAIT_FRAMES = 500,
        NAME_SIZE = 32,
    };

    struct KApplicant
    {
        std::uint32_t dwId;   // the applicant's server id, 0 free
        int  nWait;           // frames it is still kept
        int  nLevel;
        char szName[NAME_SIZE];
    };

    KPlayerTeam() { Release(); }

    void Release();

    // Outside a team: asks the server for a new team (message 79); 1 when sent.
    int  ApplyCreate();
    // Invites a player (message 104); 1 when sent.
    int  ApplyInvite(std::uint32_t dwId, const char* pszName);
    // The answer to a captain's invitation (message 106); nothing for a negative id or an answer
    // above 1.
    int  ReplyInvite(int nCaptainId, int nAccept);
    void SetRefuseInvite(int bRefuse) { m_bRefuseInvite = bRefuse ? 1 : 0; }
    int  GetRefuseInvite() const { return m_bRefuseInvite; }

    // The team summary, then the team bar's in-team flag, to the user interface.
    void UpdateInterface() const;
    // The team summary; 1 in a team, 0 outside.
    int  GetInfo(KUiTeamSummary* pInfo) const;
    // Clears the first applicant entry with that id; with bUpdate the summary follows when one was.
    void DeleteApplicant(std::uint32_t dwId);
    void ClearApplicants();
    int  ApplicantCount() const;

    // The server's invitation (message 122): answered at once by the automatic play's team
    // settings, or shown for the player to answer.
    void OnTeamInvitation(const unsigned char* pMsg, unsigned uSize);
    // Per frame: the application waits and the applicants' waits (npcIndex: the player's NPC).
    void Activate(int nNpcIndex);

    int           m_nFlag;            // 1 while the player is in a team
    int           m_nFigure;          // 1 as a member, 0 as the captain
    std::uint32_t m_dwApplyCaptain;   // the captain applied to, 0 none
    int           m_nApplyWait;       // frames the application is still waited for
    int           m_bRefuseInvite;    // invitations are refused automatically
    KApplicant    m_Applicant[MAX_APPLICANT];
    int           m_nCaptainOption;   // the captain's option flag of the team-option message
    int           m_nTeamOption;      // read by automatic play's captain mode
    int           m_nMemberOption;    // the member's option flag
};

// Message 78: asks the server for the team's state again; nothing for id 0.
bool g_SendTeamInfoRequest(std::uint32_t dwServerId);
