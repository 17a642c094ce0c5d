#pragma once

// The background music of the map the player is on, played through the front end's music player
// (g_pMusic). Of it so far: the piece a script asks for.
#include "CoreApi.h"

class CORE_API KMapMusic
{
public:
    enum
    {
        MODE_OFF = 0,
        MODE_MAP = 1,
        MODE_SCRIPT = 2,
        FILE_NAME_SIZE = 80,
    };

    KMapMusic();

    // Plays the file once as script music; a name that does not fit the current-file field is
    // refused, since a cut name would be another file's.
    void ScriptPlay(const char* pszFile);
    // The player stops; the music is off.
    void Stop();

    int         GetMode() const { return m_nMode; }
    const char* GetCurrentFile() const { return m_szCurrentFile; }

private:
    // Slot volume, weather volume and game volume, all in percent, as hundredths of a decibel.
    void ApplyVolume(int nSlotVolume);

    int  m_nMode;
    int  m_nGameVolume;      // 0..100
    int  m_nWeatherVolume;   // 0..100
    char m_szCurrentFile[FILE_NAME_SIZE];

    KMapMusic(const KMapMusic&) = delete;
    KMapMusic& operator=(const KMapMusic&) = delete;
};
