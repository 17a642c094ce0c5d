#pragma once

#include <cstdint>

// The player's PK part: the PK mode the server set, a vendetta or sparring with another player,
// and the PK value.
class KPlayerPK
{
public:
    KPlayerPK()
        : m_nPKMode(0), m_nEnmityState(0), m_dwEnmityPartner(0), m_nCountdown(0), m_szEnmityName{},
          m_nExercise(0), m_dwExercisePartner(0), m_szExerciseName{}, m_nPKValue(0)
    {
    }

    int GetPKMode() const { return m_nPKMode; }

    int           m_nPKMode;            // 0..4
    int           m_nEnmityState;       // 0 none, 2 a vendetta or sparring running
    std::uint32_t m_dwEnmityPartner;    // server id
    int           m_nCountdown;         // frames announced before the start
    char          m_szEnmityName[32];
    int           m_nExercise;          // 1 while a sparring is arranged
    std::uint32_t m_dwExercisePartner;
    char          m_szExerciseName[32];
    int           m_nPKValue;           // 0..10
};
