/*
 * Plays cached sound effects, with pan and volume worked out from the offset to the view's focus.
 */
#include "CoreSoundCache.h"

#include <cstdlib>

#include "KOption.h"
#include "KWavSound.h"
#include "Scene/KScenePlaceC.h"

KSoundCache g_SoundCache;

void g_PlaySoundAt(const char* pszFile, int x, int y, int bLoop)
{
    if (!pszFile || !pszFile[0])
        return;
    KCacheNode* pNode = g_SoundCache.GetNode(pszFile, nullptr);
    KWavSound* pWave = pNode ? static_cast<KWavSound*>(pNode->m_lpData) : nullptr;
    if (!pWave)
        return;
    int nFocusX, nFocusY, nFocusZ;
    g_ScenePlace.GetFocusPosition(&nFocusX, &nFocusY, &nFocusZ);
    // At option volume 100 a sound on the focus gets 0 and one 1000 units away gets -1000; at
    // option volume 0 the result is -10000 everywhere.
    const int nVolume =
        (10000 - std::abs(x - nFocusX) - std::abs(y - nFocusY)) * g_Option.GetSoundVolume() / 100 - 10000;
    pWave->Play((x - nFocusX) * 5, nVolume, bLoop);
}
