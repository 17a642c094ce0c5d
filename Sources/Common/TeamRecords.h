#pragma once

// The team records of team operations 0 and 2, data query 35 and the team notification.
#include <cstddef>

// The player's team (24 bytes). Outside a team: bytes 0..3 zero, mode and team id -1.
struct KUiTeamSummary
{
    unsigned char btRole;        // 1 captain
    unsigned char btPersons;     // members + 1
    unsigned char btApplicants;
    unsigned char btOpen;
    int nMode;
    unsigned char btMemberOption;
    unsigned char btPad[3];
    int nTeamId;
    int nMemberLimit;            // of the leadership level
    unsigned uOwnId;             // the player's server id
};
static_assert(sizeof(KUiTeamSummary) == 24, "KUiTeamSummary");
static_assert(offsetof(KUiTeamSummary, btOpen) == 3 && offsetof(KUiTeamSummary, nMode) == 4 &&
                  offsetof(KUiTeamSummary, btMemberOption) == 8 && offsetof(KUiTeamSummary, nTeamId) == 12 &&
                  offsetof(KUiTeamSummary, nMemberLimit) == 16 && offsetof(KUiTeamSummary, uOwnId) == 20,
              "KUiTeamSummary");

// A team member or nearby player (92 bytes).
struct KUiTeamPlayer
{
    char szName[32];
    unsigned uPlayerId;          // the server id
    int nNpcIndex;               // 0 when not in view
    int nValue40;                // the last-hit value
    int nValue44;
    int nLevel;
    int nMapId;
    int nFaction;                // 0..14
    int nLife;
    int nLifeMax;
    int nNameColour;             // the current camp
    int nSkillId;
    int nMana;
    int nManaMax;
    int nExp;
    int nExpNeeded;
};
static_assert(sizeof(KUiTeamPlayer) == 92, "KUiTeamPlayer");
static_assert(offsetof(KUiTeamPlayer, uPlayerId) == 32 && offsetof(KUiTeamPlayer, nNpcIndex) == 36 &&
                  offsetof(KUiTeamPlayer, nLevel) == 48 && offsetof(KUiTeamPlayer, nMapId) == 52 &&
                  offsetof(KUiTeamPlayer, nFaction) == 56 && offsetof(KUiTeamPlayer, nLife) == 60 &&
                  offsetof(KUiTeamPlayer, nNameColour) == 68 && offsetof(KUiTeamPlayer, nSkillId) == 72 &&
                  offsetof(KUiTeamPlayer, nMana) == 76 && offsetof(KUiTeamPlayer, nExp) == 84 &&
                  offsetof(KUiTeamPlayer, nExpNeeded) == 88,
              "KUiTeamPlayer");
