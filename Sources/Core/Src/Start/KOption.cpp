/*
 * Stores the client's volume and brightness options, mapping sliders through one curve and passing
 * music volume and brightness on at once.
 */
#include "KOption.h"

#include "CoreGlobals.h"
#include "World/KSubWorldSet.h"
#include "iRepresentShell.h"

KOption g_Option;

namespace
{
const int kFullVolume = 100;
}

KOption::KOption() : m_nSoundVolume(0), m_nMusicVolume(0), m_nBrightness(0), m_nMusicSlider(kFullVolume) {}

// Not monotonic at 40: the slider's upper part is spread over 80..100.
int KOption::VolumeOfSlider(int nSlider)
{
    if (nSlider <= 3)
        return 0;
    if (nSlider >= 100)
        return kFullVolume;
    if (nSlider <= 39)
        return nSlider + 40;
    // Slider 39 gives 79 above, while 40 gives -20 / 5 + 80 = 76 here; 50 gives 80 and 99 gives
    // 99.
    return (2 * nSlider - 100) / 5 + 80;
}

void KOption::SetSoundVolume(int nSlider)
{
    m_nSoundVolume = VolumeOfSlider(nSlider);
}

void KOption::SetMusicVolume(int nSlider)
{
    m_nMusicSlider = nSlider;
    m_nMusicVolume = VolumeOfSlider(nSlider);
    g_SubWorldSet.m_Music.SetGameVolume(m_nMusicVolume);
}

void KOption::SetBrightness(int nBrightness)
{
    m_nBrightness = nBrightness;
    if (g_pRepresent)
        g_pRepresent->SetGamma(nBrightness);
}
