#pragma once

#include <cstdint>

// A team as the client knows it: a captain and up to seven members, each with a server id, name,
// level, faction, map and skill. Index 0 of the per-person arrays is the captain's.
class KTeam
{
public:
    enum
    {
        MAX_MEMBER = 7,
        MAX_PERSON = MAX_MEMBER + 1,
    };

    KTeam() { Release(); }

    void Release();
    // The member slot 0..6 of a positive server id, -1 when it is no member.
    int  FindMemberNo(int nServerId) const;

    int  m_nOpen;
    int  m_nMode;                     // 0..3
    int  m_nCaptain;                  // server id, -1 none
    int  m_nMember[MAX_MEMBER];       // server ids, -1 free; the valid ones first
    int  m_nMemNum;
    int  m_nCaptainCamp;
    int  m_nSkill[MAX_PERSON];        // -1 none
    int  m_nFaction[MAX_PERSON];      // -1 none
    int  m_nMap[MAX_PERSON];          // 0 none
    int  m_nLevel[MAX_PERSON];        // 0 none
    char m_szName[MAX_PERSON][32];
    int  m_nTeamId;                   // given by the server, -1 none
};

extern KTeam g_Team[2];   // the client uses entry 0
