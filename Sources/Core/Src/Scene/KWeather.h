#pragma once

#include <cstdint>

class iRepresentShell;

// A weather effect of the open place, started by the game server. The place owns at most one and
// deletes it once it reports that it is over, or when the place closes.
class KWeather
{
public:
    KWeather();
    // The slot order is part of the interface: destructor, IsOver, Start, FilterLight, Breathe, Paint.
    virtual ~KWeather();
    virtual bool IsOver() = 0;
    // Reads the effect's settings for a weather id and starts it; false when it cannot run.
    virtual bool Start(unsigned uId) = 0;
    // May change the scene's ambient colour (0xAARRGGBB).
    virtual void FilterLight(std::uint32_t* pColour);
    virtual void Breathe();
    virtual void Paint(iRepresentShell* pRepresent) = 0;

    // Asks the effect to end; it is over once it has.
    void RequestStop() { m_bStopRequested = 1; }
    // Where the view is: the area the effect covers and its focus.
    void SetArea(int nLeft, int nTop, int nFocusX, int nFocusY);

    int           m_bStopRequested;
    std::uint32_t m_dwStartLoop;     // the world's game loop when the effect was made
    int           m_nLifeTime;       // game loops
    int           m_nParticleCount;
    float         m_fDownSpeed;
    float         m_fWindSpeed;
    int           m_nAreaLeft;
    int           m_nAreaTop;
    int           m_nFocusX;
    int           m_nFocusY;

private:
    KWeather(const KWeather&) = delete;
    KWeather& operator=(const KWeather&) = delete;
};
