/*
 * Computes weekday, hour and minute at UTC+7 arithmetically from the system seconds, so the
 * machine's own time zone plays no part.
 */
#include "AutoPlayTime.h"

#include <ctime>

namespace
{
const unsigned kUtcPlus7 = 7 * 3600;
const unsigned kDaySeconds = 24 * 3600;
const int kWeekdayOfDay0 = 4;   // 1 January 1970 was a Thursday

unsigned SystemSeconds()
{
    return static_cast<unsigned>(std::time(nullptr));
}
}

// Called without a null check at every time query.
unsigned (*g_pfnSystemSeconds)() = SystemSeconds;

KLocalTime g_GetLocalTime()
{
    const unsigned uSeconds = g_pfnSystemSeconds() + kUtcPlus7;
    const unsigned uOfDay = uSeconds % kDaySeconds;
    KLocalTime time;
    // Sunday is 0: day 3 gives (3 + 4) % 7 = 0.
    time.nWeekday = static_cast<int>((uSeconds / kDaySeconds + kWeekdayOfDay0) % 7);
    time.nHour = static_cast<int>(uOfDay / 3600);
    time.nMinute = static_cast<int>(uOfDay / 60 % 60);
    return time;
}
