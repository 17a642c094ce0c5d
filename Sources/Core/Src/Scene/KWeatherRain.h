#pragma once

#include <cstdint>

#include "KWeather.h"

class KWavSound;

// Rain: its settings from "\settings\Weather\Weather.ini", its sound looping while it lasts. It
// ends when it is asked to stop, and its sound with it.
class KWeatherRain : public KWeather
{
public:
    KWeatherRain();
    // Stops the rain sound first.
    ~KWeatherRain() override;

    bool IsOver() override;
    bool Start(unsigned uId) override;
    void FilterLight(std::uint32_t* pColour) override;
    void Breathe() override;
    void Paint(iRepresentShell* pRepresent) override;

    int          m_nLenRate;       // 0..400
    std::uint8_t m_bOver;
    int          m_nFlarePeriod;   // game loops
    int          m_nNextFlare;
    int          m_nFlareState;    // -1: no flash runs
    std::int16_t m_nFlashRed;      // added to the light while a flash runs
    std::int16_t m_nFlashGreen;
    std::int16_t m_nFlashBlue;
    float        m_fBrightness;
    char         m_szRainSound[80];
    char         m_szFlareSound1[80];
    char         m_szFlareSound2[80];
    char         m_szFlareSound3[80];
    KWavSound*   m_pRainSound;

private:
    void StopRainSound();
};
