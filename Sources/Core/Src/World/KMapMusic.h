#pragma once

#include <cstdint>

#include "CoreApi.h"

// One time slot of a map's music: a piece played while the game loop within the day's cycle lies
// in [start, end].
struct KMapMusicSlot
{
    std::int32_t nVolume;      // percent
    std::int32_t nStartTime;   // game loops within the cycle
    std::int32_t nEndTime;
    char         szFile[80];
};

// One row of the music set: a map and its four time slots.
struct KMapMusicEntry
{
    std::int32_t  nMapId;
    KMapMusicSlot Slot[4];
};
static_assert(sizeof(KMapMusicEntry) == 4 + 4 * 92, "a music-set row is a map id and four slots");

// A group of maps that share the pieces played while the player is in fight mode.
struct KMapMusicStage
{
    std::int32_t nMusicCount;   // 0..16
    std::int32_t nMapId[64];    // -1 ends the list
    char         szMusic[16][80];
};

// The background music of the map the player is on: per map up to four pieces for the times of the
// game day, fight pieces for groups of maps while the player is in fight mode, and a piece a script
// asks for. It only chooses; the game program's music player (g_pMusic) streams the piece.
class CORE_API KMapMusic
{
public:
    enum
    {
        MODE_OFF = 0,
        MODE_MAP = 1,
        MODE_SCRIPT = 2,
        SLOT_COUNT = 4,
        MAX_STAGE = 32,
        MAX_STAGE_MAPS = 64,
        MAX_STAGE_MUSIC = 16,
        DAY_LOOPS = 172800,   // the game loops of one cycle of the music's day
    };

    KMapMusic();
    ~KMapMusic();

    // Loads the music sets, then applies full game and weather volumes.
    void Init();
    // "\settings\music\MusicSet.txt" and, when it has rows, "\settings\music\MusicFightSet.ini".
    void LoadSetFile();
    // The per-frame choice for the map, the sub-world's frame counter and the player's fight mode.
    void Play(int nMapId, int nTime, int nFightMode);
    // Map music from now on, chosen afresh.
    void Start(int nMapId, int nTime, int nFightMode);
    void Stop();
    // A piece a script asks for, played once; map music comes back when it ends. Names that reach
    // outside the game folder, or are too long for the current-file field, are refused.
    void ScriptPlay(const char* pszFile);
    void SetGameVolume(int nVolume);
    void SetWeatherVolume(int nVolume);
    void Release();

    int GetMode() const { return m_nMode; }
    int GetGameVolume() const { return m_nGameVolume; }
    int GetWeatherVolume() const { return m_nWeatherVolume; }
    int GetCurrentSlot() const { return m_nCurrentSlot; }
    int GetCurrentStage() const { return m_nCurrentStage; }
    int GetEntryCount() const { return m_nEntryCount; }
    const char* GetCurrentFile() const { return m_szCurrentFile; }
    // The volume given to the player now, in hundredths of a decibel.
    int GetVolume() const;

private:
    void PlayFight(int nMapId, int nFightMode);
    void PlayMap(int nMapId, int nTime);
    // Opens the current file and plays it once, at the current volume.
    void StartPiece();
    void ApplyVolume();
    void SelectFile(const char* pszFile);
    int  FindEntry(int nMapId) const;
    int  FindStage(int nMapId) const;
    int  FindSlot(const KMapMusicEntry& entry, int nTime) const;
    void LoadFightSet();
    void ResetStages();

    int             m_nMode;
    int             m_nCurrentMap;     // -1 forces a new choice
    int             m_nCurrentEntry;   // -1 while the map has no row
    int             m_nCurrentSlot;    // time slot, or the fight piece
    int             m_nGameVolume;
    int             m_nWeatherVolume;
    char            m_szCurrentFile[80];
    int             m_nEntryCount;
    int             m_bFightSetLoaded;
    KMapMusicEntry* m_pEntries;
    KMapMusicStage  m_Stages[MAX_STAGE];
    int             m_nInFight;        // the fight mode of the last choice
    int             m_nCurrentStage;   // -1 none
    int             m_bOpenFailed;     // the current file could not be opened

    KMapMusic(const KMapMusic&) = delete;
    KMapMusic& operator=(const KMapMusic&) = delete;
};
