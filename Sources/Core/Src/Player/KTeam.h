#pragma once

#include <cstdint>

struct KUiTeamPlayer;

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
    // A new team with its captain only.
    void CreateTeam(int nCaptain, const char* pszName, int nLevel, int nTeamId, int nMap, int nFaction, int nCamp,
                    int nSkill);
    // The captain's id releases the whole team; a member's frees its slot, the others moving up.
    void DeleteMember(int nServerId);
    // Open or close the team for applications; the summary follows.
    void SetTeamOpen();
    void SetTeamClose();
    // Only a mode 0..3 that differs from the current one; 1 when taken.
    int  SetMode(int nMode);
    // The member slot 0..6 of a positive server id, -1 when it is no member.
    int  FindMemberNo(int nServerId) const;
    int  FindFreeMemberNo() const;
    // Fills a free member slot; its number, -1 when the team is full.
    int  AddMember(int nServerId, const char* pszName, int nLevel, int nMap, int nFaction, int nSkill);
    // The valid member slots first, in their order of arrival.
    void Compact();
    // Person i (0 the captain, 1..7 the members) trades places with person j.
    void SwapPersons(int i, int j);
    // The team list, captain first: the number of entries written; with no buffer or too small a
    // one the number it needs and nothing written; 0 without a captain.
    int  GetInfo(KUiTeamPlayer* pList, int nCount) const;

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
