#pragma once

// The five-element mark of series 0..4 (metal, wood, water, fire, earth); null for any other value.
const char* g_SeriesIcon(int nSeries);
