/*
 * Reports seconds since a fixed epoch, read through a clock that can be swapped atomically.
 */
#include "GameTime.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace
{
const std::uint32_t kGameEpoch = 1451581200;

long long SystemClock()
{
    return static_cast<long long>(time(nullptr));
}

std::atomic<KCalendarClock> s_calendarClock{SystemClock};
}

KCalendarClock g_SetCalendarClock(KCalendarClock clock)
{
    return s_calendarClock.exchange(clock ? clock : SystemClock);
}

int ZNT_GetCurSec()
{
    const std::uint32_t now = static_cast<std::uint32_t>(s_calendarClock.load()());
    // One second before the epoch, the unsigned difference wraps and comes out as -1.
    return static_cast<int>(now - kGameEpoch);
}
