#pragma once

#include <cstdint>

// The player's PK part: the PK mode the server set, a vendetta or sparring with another player,
// and the PK value.
class KPlayerPK
{
public:
    enum
    {
        NAME_SIZE = 32,
        MAX_PK_VALUE = 10,
        ENMITY_ACTIVE = 2,
        SPARRING_COUNTDOWN = 100,
        VENDETTA_COUNTDOWN = 200,
    };

    KPlayerPK()
        : m_nPKMode(0), m_nEnmityState(0), m_dwEnmityPartner(0), m_nCountdown(0), m_szEnmityName{},
          m_nExercise(0), m_dwExercisePartner(0), m_szExerciseName{}, m_nPKValue(0)
    {
    }

    int  GetPKMode() const { return m_nPKMode; }
    // Asks the server for a PK mode (message 114); true when sent.
    bool ApplySetPKMode(int nMode);
    // The server's PK mode, onto the player's NPC too; with bShow its text.
    void SetPKMode(int nMode, bool bShow);
    // A vendetta against a player in view (message 115), only in fight mode.
    void ApplyEnmity(std::uint32_t dwTarget);
    // Asks a player in view to spar (message 133).
    void ApplyExercise(std::uint32_t dwTarget);
    // The answer to a sparring request (message 115 of kind 1).
    void ReplyExercise(std::uint32_t dwRequester, int bRefuse);
    // The server's vendetta or sparring state: 0 ended, 1 announced, 2 started; kind 0 a vendetta.
    void SetEnmityState(int nState, std::uint32_t dwPartner, const char* pszName, int nKind);
    // The server's sparring arrangement.
    void SetExercise(int bOn, std::uint32_t dwPartner, const char* pszName);
    // Kept within 0..10; a change is shown.
    void SetPKValue(int nValue);
    char* GetEnmityNameBuffer() { return m_szEnmityName; }
    // Per frame: the countdown of enmity state 1.
    void Activate();

    int           m_nPKMode;            // 0..4
    int           m_nEnmityState;       // 0 none, 2 a vendetta or sparring running
    std::uint32_t m_dwEnmityPartner;    // server id
    int           m_nCountdown;         // frames announced before the start
    char          m_szEnmityName[NAME_SIZE];
    int           m_nExercise;          // 1 while a sparring is arranged
    std::uint32_t m_dwExercisePartner;
    char          m_szExerciseName[NAME_SIZE];
    int           m_nPKValue;           // 0..10

private:
    void ClearEnmity();
};
