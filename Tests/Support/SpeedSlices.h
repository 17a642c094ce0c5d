#pragma once

// Timing of the benchmarks: a pass run again and again for one short slice of time, its rate a
// second. Benchmarks let the measured work and its baseline take turns in such slices and keep the
// best of each, so that both meet the same load on a busy machine.
//
//   double best = 0;
//   for (int round = 0; round < 8; ++round)
//       best = std::max(best, tq::PassesPerSecond([&] { DrawFrame(); }, 0.05));
#include <windows.h>

#include <functional>

namespace tq
{
inline double SecondsBetween(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// How many times a second pass() ran over a slice of at least fSlice seconds.
inline double PassesPerSecond(const std::function<void()>& pass, double fSlice)
{
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    long long passes = 0;
    do
    {
        pass();
        ++passes;
        QueryPerformanceCounter(&now);
    } while (SecondsBetween(start, now) < fSlice);
    return double(passes) / SecondsBetween(start, now);
}
}
