/*
 * Checks the tables that relate the five series and the frame time that animations run on. The
 * frame time is a clock reading kept until the next update, and the frame counter moves by whole
 * intervals of it. A fake clock takes the place of the global clock function while it is in scope,
 * so each time is exact.
 */
#include <gtest/gtest.h>

#include "Start/CoreFrameTime.h"
#include "Start/CoreSeries.h"
#include "FakeClock.h"

namespace
{
TEST(Series, WhatEachSeriesGeneratesAndOvercomes)
{
    // Both relations are closed cycles. Generating runs metal, water, wood, fire, earth and back
    // to metal; overcoming runs metal, wood, earth, water, fire and back to metal.
    struct Case
    {
        int series, generates, overcomes;
    } cases[] = {
        {SERIES_METAL, SERIES_WATER, SERIES_WOOD},
        {SERIES_WOOD, SERIES_FIRE, SERIES_EARTH},
        {SERIES_WATER, SERIES_WOOD, SERIES_FIRE},
        {SERIES_FIRE, SERIES_EARTH, SERIES_METAL},
        {SERIES_EARTH, SERIES_METAL, SERIES_WATER},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(g_SeriesGenerate[c.series], c.generates) << "series " << c.series;
        EXPECT_EQ(g_SeriesOvercome[c.series], c.overcomes) << "series " << c.series;
    }
}

TEST(FrameTime, IsTheClockAtTheLastUpdate)
{
    tq::FakeClock<&g_pfnFrameClock> clock(5000);
    EXPECT_EQ(g_UpdateFrameTime(), 5000u);
    clock.Advance(56);
    // The clock has moved to 5056, but readers keep seeing 5000 until the next update, so one
    // frame works with one time.
    EXPECT_EQ(g_GetFrameTime(), 5000u);
    EXPECT_EQ(g_UpdateFrameTime(), 5056u);
    EXPECT_EQ(g_GetFrameTime(), 5056u);
}

TEST(FrameTime, RealClockComesBackAfterTheFake)
{
    unsigned (*real)() = g_pfnFrameClock;
    {
        tq::FakeClock<&g_pfnFrameClock> clock(1);
        EXPECT_NE(g_pfnFrameClock, real);
    }
    EXPECT_EQ(g_pfnFrameClock, real);
}

TEST(FrameCounter, AdvancesByTheWholeIntervalsThatPassed)
{
    // With 350 ms passed and an interval of 100, the frame goes from 2 to 5 and last becomes 1300,
    // not 1350, so the remaining 50 ms count next time. Passing the end restarts at 0 rather than
    // wrapping: 5 plus 7 intervals gives 0, not 4. Across the timer's wrap the unsigned difference
    // is 512 ms, hence 5 frames.
    struct Case
    {
        const char* what;
        int frames;
        unsigned interval, last, now;
        int startFrame;
        int endFrame;
        unsigned endLast;
    } cases[] = {
        {"a pause of 350 ms", 8, 100, 1000, 1350, 2, 5, 1300},
        {"less than an interval", 8, 100, 1000, 1099, 2, 2, 1000},
        {"exactly one interval", 8, 100, 1000, 1100, 2, 3, 1100},
        {"past the last frame", 8, 100, 1000, 1700, 5, 0, 1700},
        {"reaching the count exactly", 8, 100, 1000, 1300, 5, 0, 1300},
        {"across the timer's wrap", 8, 100, 0xFFFFFF00u, 0x100u, 0, 5, 0xFFFFFF00u + 500},
        {"a single frame", 1, 100, 1000, 5000, 0, 0, 1000},
        {"interval 0", 8, 0, 1000, 5000, 3, 3, 1000},
    };
    for (const Case& c : cases)
    {
        // The case's time reaches the counter through the clock alone, so the frame time is
        // updated before the counter is advanced.
        tq::FakeClock<&g_pfnFrameClock> clock(c.now);
        g_UpdateFrameTime();
        int frame = c.startFrame;
        unsigned last = c.last;
        g_AdvanceFrameCounter(&frame, c.frames, c.interval, &last);
        EXPECT_EQ(frame, c.endFrame) << c.what;
        EXPECT_EQ(last, c.endLast) << c.what;
    }
}
}
