#include "SeriesIcons.h"

namespace
{
// The marks' files are numbered earth, wood, water, fire, metal.
const char* const kSeriesIcons[] = {"\\spr\\pxkw\\icon\\r-4.spr", "\\spr\\pxkw\\icon\\r-1.spr",
                                    "\\spr\\pxkw\\icon\\r-2.spr", "\\spr\\pxkw\\icon\\r-3.spr",
                                    "\\spr\\pxkw\\icon\\r-0.spr"};
}

const char* g_SeriesIcon(int nSeries)
{
    return nSeries >= 0 && nSeries <= 4 ? kSeriesIcons[nSeries] : nullptr;
}
