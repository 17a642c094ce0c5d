#pragma once

// The five series that NPCs, skills and items share, and how they act on each other.
enum SERIES
{
    SERIES_METAL = 0,
    SERIES_WOOD = 1,
    SERIES_WATER = 2,
    SERIES_FIRE = 3,
    SERIES_EARTH = 4,
    SERIES_COUNT = 5,
};

extern const int g_SeriesGenerate[SERIES_COUNT];   // the series that each series generates
extern const int g_SeriesOvercome[SERIES_COUNT];   // the series that each series overcomes
