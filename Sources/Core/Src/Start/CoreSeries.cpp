#include "CoreSeries.h"

// Constant from the start, so nothing can read them unfilled.
const int g_SeriesGenerate[SERIES_COUNT] = {SERIES_WATER, SERIES_FIRE, SERIES_WOOD, SERIES_EARTH, SERIES_METAL};
const int g_SeriesOvercome[SERIES_COUNT] = {SERIES_WOOD, SERIES_EARTH, SERIES_FIRE, SERIES_METAL, SERIES_WATER};
