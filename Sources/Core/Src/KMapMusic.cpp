/*
 * Plays a script's music file through g_pMusic and remembers the mode and file name.
 */
#include "KMapMusic.h"

#include <cstring>

#include "CoreGlobals.h"
#include "KMusic.h"

namespace
{
// A piece without a row of the music set plays at full volume.
const int kDefaultSlotVolume = 100;
}

KMapMusic::KMapMusic()
    : m_nMode(MODE_OFF), m_nGameVolume(100), m_nWeatherVolume(100), m_szCurrentFile{}
{
}

void KMapMusic::ScriptPlay(const char* pszFile)
{
    if (!pszFile || !pszFile[0] || strlen(pszFile) >= FILE_NAME_SIZE)
        return;
    // Mode and name are recorded before the player is used, so they stand even when there is no
    // player or Open fails.
    m_nMode = MODE_SCRIPT;
    strcpy(m_szCurrentFile, pszFile);
    if (!g_pMusic)
        return;
    g_pMusic->Stop();
    if (!g_pMusic->Open(m_szCurrentFile))
        return;
    ApplyVolume(kDefaultSlotVolume);
    g_pMusic->Play(0);
}

void KMapMusic::Stop()
{
    if (g_pMusic)
        g_pMusic->Stop();
    m_nMode = MODE_OFF;
}

void KMapMusic::ApplyVolume(int nSlotVolume)
{
    // With all three volumes at 100 the result is 0; a slot volume of 50 gives 5000 - 10000 =
    // -5000.
    if (g_pMusic)
        g_pMusic->SetVolume(nSlotVolume * m_nWeatherVolume * m_nGameVolume / 100 - 10000);
}
