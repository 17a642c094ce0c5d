#include "KOption.h"

KOption g_Option;

KOption::KOption() : m_nSoundVolume(0) {}

// Not monotonic at 40: the slider's upper part is spread over 80..100.
void KOption::SetSoundVolume(int nSlider)
{
    if (nSlider <= 3)
        m_nSoundVolume = 0;
    else if (nSlider >= 100)
        m_nSoundVolume = 100;
    else if (nSlider <= 39)
        m_nSoundVolume = nSlider + 40;
    else
        m_nSoundVolume = (2 * nSlider - 100) / 5 + 80;
}
