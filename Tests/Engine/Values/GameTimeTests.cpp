/*
 * Checks that the game's seconds count from 2016-01-01 00:00 UTC+7 and ignore the local time zone.
 * Exact values come from a replacement clock that returns s_llNow; passing null to
 * g_SetCalendarClock brings the system clock back. The zone test runs in a child process started
 * with its own TZ value.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "GameTime.h"
#include "TestSupport.h"

namespace
{
// Set this before asking for the seconds while FixedClock is installed.
long long s_llNow = 0;

long long FixedClock()
{
    return s_llNow;
}

void ExpectSystemClock()
{
    // Reading the clock before and after brackets the call, so a second ticking over in between
    // cannot fail the test.
    const long long before = static_cast<long long>(time(nullptr)) - 1451581200;
    const long long seconds = ZNT_GetCurSec();
    const long long after = static_cast<long long>(time(nullptr)) - 1451581200;
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
}

// Puts the real clock back whatever the test does.
class FixedClockTest : public ::testing::Test
{
protected:
    void SetUp() override { g_SetCalendarClock(FixedClock); }
    void TearDown() override { g_SetCalendarClock(nullptr); }
};
}

TEST_F(FixedClockTest, SecondsFromTheGameEpoch)
{
    // 1451606400 - 1451581200 = 25200, the seven hours between the two midnights.
    const struct
    {
        long long unixTime;
        int       seconds;
        const char* instant;
    } cases[] = {
        {1451581200, 0, "2016-01-01 00:00 UTC+7"},
        {1451606400, 25200, "2016-01-01 00:00 UTC"},
        {1700000000, 248418800, "2023-11-14 22:13:20 UTC"},
        {0, -1451581200, "1970-01-01 00:00 UTC"},
        {0x100000000LL + 1451581200, 0, "cut to 32 bits (2152)"},
        {0xFFFFFFFFLL, static_cast<int>(0xFFFFFFFFu - 1451581200u), "2106-02-07 06:28:15 UTC"},
    };
    for (const auto& c : cases)
    {
        s_llNow = c.unixTime;
        EXPECT_EQ(ZNT_GetCurSec(), c.seconds) << c.instant;
    }
}

TEST(GameTime, FollowsTheSystemClock)
{
    ExpectSystemClock();
}

TQ_CHILD_TEST(GameTimeChild, NoShiftFromTheLocalZone)
{
    // The runtime derives _timezone from TZ here, counted positive west of UTC, so nine hours east
    // is negative.
    _tzset();
    EXPECT_EQ(_timezone, -9 * 3600) << "the zone variable reached the runtime";
    s_llNow = 1451606400;
    g_SetCalendarClock(FixedClock);
    EXPECT_EQ(ZNT_GetCurSec(), 25200);
    g_SetCalendarClock(nullptr);
    ExpectSystemClock();
}

TEST(GameTime, SameSecondsInAnotherTimeZone)
{
    EXPECT_EQ(tq::RunChild("GameTimeChild.NoShiftFromTheLocalZone", {{"TZ", "JST-9"}}).exitCode, 0u);
}
