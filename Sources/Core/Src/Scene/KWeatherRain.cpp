/*
 * Runs a rain effect from its ini section: Start reads the settings and loops the rain sound,
 * FilterLight recolours the ambient light, and Breathe turns a stop request into the end of the
 * effect. The sound is found by name in the shared cache both when it starts and when it stops.
 * Breathe has to be called after RequestStop, since IsOver reports only the flag that Breathe
 * sets.
 */
#include "KWeatherRain.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Start/CoreSoundCache.h"
#include "FilePath.h"
#include "KIniFile.h"
#include "Start/KOption.h"
#include "KWavSound.h"
#include "Random.h"

namespace
{
const char kWeatherFile[] = "\\settings\\Weather\\Weather.ini";
const unsigned kNoWeather = 255;

// The cache may have handed the node's sound on since it was last asked: it is asked every time.
KWavSound* CachedSound(const char* pszName)
{
    KCacheNode* pNode = g_SoundCache.GetNode(pszName, nullptr);
    return pNode ? static_cast<KWavSound*>(pNode->m_lpData) : nullptr;
}

// Takes one 8-bit channel, scales it and then adds the flash, so brightness does not dim the
// flash. The clamp keeps a sum from spilling into the next channel: 128 at 0.5 plus 200 is 264,
// held to 255.
int Channel(std::uint32_t uColour, int nShift, float fBrightness, int nFlash)
{
    const int nValue = static_cast<int>(static_cast<float>((uColour >> nShift) & 0xFF) * fBrightness) + nFlash;
    return std::clamp(nValue, 0, 255);
}
}

KWeatherRain::KWeatherRain()
    : m_nLenRate(100), m_bOver(0), m_nFlarePeriod(200), m_nNextFlare(static_cast<int>(g_Random(200))),
      m_nFlareState(-1), m_nFlashRed(0), m_nFlashGreen(0), m_nFlashBlue(0), m_fBrightness(1.0f), m_szRainSound{},
      m_szFlareSound1{}, m_szFlareSound2{}, m_szFlareSound3{}, m_pRainSound(nullptr)
{
}

KWeatherRain::~KWeatherRain()
{
    StopRainSound();
}

bool KWeatherRain::IsOver()
{
    return m_bOver != 0;
}

bool KWeatherRain::Start(unsigned uId)
{
    if (uId >= kNoWeather)
        return false;
    KIniFile ini;
    if (!ini.Load(kWeatherFile))
        return false;
    char szSection[32];
    // The id is padded to three digits, so 7 reads section "Weather007".
    snprintf(szSection, sizeof(szSection), "Weather%.3u", uId);

    int nLifeMin = 0, nLifeMax = 0;
    ini.GetInteger(szSection, "LifeTimeMin", 200, &nLifeMin);
    ini.GetInteger(szSection, "LifeTimeMax", 600, &nLifeMax);
    // A maximum at or below the minimum gives a range of 0 instead of a huge unsigned value; the
    // 64-bit subtraction keeps far-apart limits from overflowing.
    const unsigned uRange = nLifeMax > nLifeMin ? static_cast<unsigned>(static_cast<long long>(nLifeMax) - nLifeMin) : 0;
    const long long llLifeTime = (static_cast<long long>(nLifeMin) + g_Random(uRange)) * 20;
    // The ini value times 20 is in game loops, so 200 becomes 4000. A negative or too large result
    // leaves the constructor's 600 in place.
    if (llLifeTime >= 0 && llLifeTime <= INT_MAX)
        m_nLifeTime = static_cast<int>(llLifeTime);

    int nParticles = 0;
    ini.GetInteger(szSection, "ParticleNum", 1000, &nParticles);
    if (nParticles >= 0)
        m_nParticleCount = nParticles;
    int nValue = 0;
    ini.GetInteger(szSection, "DownSpeed", 500, &nValue);
    m_fDownSpeed = static_cast<float>(nValue);
    ini.GetInteger(szSection, "WindSpeed", 60, &nValue);
    m_fWindSpeed = static_cast<float>(nValue);
    ini.GetInteger(szSection, "FlareTime", 30, &nValue);
    // Multiplied in 64 bits before clamping, so a large setting cannot overflow; 30 gives 1200
    // loops.
    m_nFlarePeriod = static_cast<int>(std::clamp(static_cast<long long>(nValue) * 40, 0LL, static_cast<long long>(INT_MAX)));
    ini.GetInteger(szSection, "LenRate", 100, &nValue);
    m_nLenRate = std::clamp(nValue, 0, 400);
    ini.GetString(szSection, "RainSound", "", m_szRainSound, sizeof(m_szRainSound));
    ini.GetString(szSection, "FlareSound1", "", m_szFlareSound1, sizeof(m_szFlareSound1));
    ini.GetString(szSection, "FlareSound2", "", m_szFlareSound2, sizeof(m_szFlareSound2));
    ini.GetString(szSection, "FlareSound3", "", m_szFlareSound3, sizeof(m_szFlareSound3));
    // Drawn again because the constructor's draw used the default period, not the one just read.
    m_nNextFlare = static_cast<int>(g_Random(static_cast<unsigned>(m_nFlarePeriod)));

    g_SetFilePath("\\");
    m_pRainSound = m_szRainSound[0] ? CachedSound(m_szRainSound) : nullptr;
    // Rain without a sound still starts. The volume setting becomes an attenuation: 100 gives 0,
    // 80 gives -2000.
    if (m_pRainSound)
        m_pRainSound->Play(0, (g_Option.GetSoundVolume() - 100) * 100, 1);
    return true;
}

void KWeatherRain::FilterLight(std::uint32_t* pColour)
{
    const bool bFlash = m_nNextFlare > 0 && m_nFlareState != -1;
    const int nRed = Channel(*pColour, 16, m_fBrightness, bFlash ? m_nFlashRed : 0);
    const int nGreen = Channel(*pColour, 8, m_fBrightness, bFlash ? m_nFlashGreen : 0);
    const int nBlue = Channel(*pColour, 0, m_fBrightness, bFlash ? m_nFlashBlue : 0);
    *pColour = 0xFF000000u | static_cast<std::uint32_t>(nRed) << 16 | static_cast<std::uint32_t>(nGreen) << 8 |
               static_cast<std::uint32_t>(nBlue);
}

// A stop from the server or the player's weather switch ends the rain at once, with its sound, so
// that the place lets it go and a later weather can start.
void KWeatherRain::Breathe()
{
    if (!m_bStopRequested || m_bOver)
        return;
    StopRainSound();
    m_bOver = 1;
}

void KWeatherRain::Paint(iRepresentShell*) {}

void KWeatherRain::StopRainSound()
{
    if (!m_pRainSound)
        return;
    // The sound is looked up again, not reached through m_pRainSound, which may be stale by now;
    // that pointer only tells that a sound was started.
    if (KWavSound* pSound = CachedSound(m_szRainSound))
        pSound->Stop();
    // Cleared so that the destructor's call does nothing after Breathe has already stopped the
    // sound.
    m_pRainSound = nullptr;
}
