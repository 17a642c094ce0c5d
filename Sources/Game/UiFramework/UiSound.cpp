/*
 * Reads the sound names into a fixed table and hands a name to the core when one is played.
 */
#include "UiSound.h"

#include <cstdint>
#include <cstdio>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "iCoreShell.h"

namespace
{
// Zero-filled at start, so an index played before loading passes an empty name.
char s_szSounds[UI_SOUND_COUNT][UI_SOUND_NAME_SIZE];
}

int UiLoadSoundList()
{
    KIniFile ini;
    if (!ini.Load("\\Settings\\SoundList.txt"))
        return 0;
    for (int n = 0; n < UI_SOUND_COUNT; ++n)
    {
        char szKey[4];
        std::snprintf(szKey, sizeof(szKey), "%d", n);
        ini.GetString("Ui", szKey, "", s_szSounds[n], UI_SOUND_NAME_SIZE);
    }
    return 1;
}

void UiPlaySound(const char* pszFile)
{
    // The pointer itself travels as an integer, so the text must outlive the call.
    if (g_pCoreShell && pszFile)
        g_pCoreShell->OperationRequest(COP_PLAY_UI_SOUND, reinterpret_cast<std::intptr_t>(pszFile), 0, 0);
}

void UiPlaySoundByIndex(int nIndex)
{
    if (nIndex >= 0 && nIndex < UI_SOUND_COUNT)
        UiPlaySound(s_szSounds[nIndex]);
}
