// Times the benchmark scripts of the kinds the game runs most (their Lua 4.0 forms) and prints the
// ratios against lua5.1 running their Lua 5 forms, timed just before by LuaBenchmark.sh. The ratios
// compare processor time, which a busy machine disturbs less than the clock (whose times are printed
// beside them). Only the results are checked: each script must print what lua5.1 printed.

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "LuaScriptRunner.h"
#include "TestSupport.h"

namespace
{
const char* const s_scripts[] = { "calls", "tables", "strings", "numeric" };
const int RUNS = 5;

struct Times
{
    double cpu;    // seconds of processor time, user and system
    double wall;   // seconds on the clock
};

struct Baseline
{
    Times times;
    std::string output;
};

double CpuSeconds()
{
    FILETIME creation, exit, kernel, user;
    GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user);
    ULARGE_INTEGER k;
    ULARGE_INTEGER u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 1e7;
}

double Seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

// Lines of "name cpu-microseconds wall-microseconds output" from the file named by TQ_LUA51_TIMES;
// empty without it.
std::map<std::string, Baseline> ReadBaselines()
{
    std::map<std::string, Baseline> baselines;
    const char* path = getenv("TQ_LUA51_TIMES");
    if (!path)
        return baselines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string name;
        double cpu = 0;
        double wall = 0;
        fields >> name >> cpu >> wall;
        std::string output;
        std::getline(fields >> std::ws, output);
        baselines[name] = { { cpu / 1e6, wall / 1e6 }, output + "\n" };
    }
    return baselines;
}
}

TEST(LuaBenchmark, Scripts)
{
    std::map<std::string, Baseline> baselines = ReadBaselines();
    if (baselines.empty())
        printf("no lua5.1 times (TQ_LUA51_TIMES is not set): run through LuaBenchmark.sh for ratios\n");
    printf("luaruntime benchmark (%d-bit), best of %d runs; ratio = luaruntime / lua5.1\n", (int)(sizeof(void*) * 8), RUNS);
    for (const char* name : s_scripts)
    {
        std::string source = tq::ReadWholeFile(std::string(TQ_LUA_BENCHMARK_DIR "/Lua40/") + name + ".lua");
        ASSERT_FALSE(source.empty()) << name;
        Times best = { 0, 0 };
        for (int run = 0; run < RUNS; run++)
        {
            tq::LuaScriptRunner runner(0, tq::LuaLibraries::All);
            double cpuStart = CpuSeconds();
            double start = Seconds();
            tq::ScriptResult result = runner.Run(source);
            Times elapsed = { CpuSeconds() - cpuStart, Seconds() - start };
            EXPECT_EQ(result.status, 0) << name;
            auto baseline = baselines.find(name);
            if (baseline != baselines.end())
            {
                EXPECT_EQ(result.output, baseline->second.output) << name;
            }
            if (run == 0 || elapsed.cpu < best.cpu)
                best.cpu = elapsed.cpu;
            if (run == 0 || elapsed.wall < best.wall)
                best.wall = elapsed.wall;
        }
        auto baseline = baselines.find(name);
        if (baseline == baselines.end())
        {
            printf("  %-8s processor %7.1f ms   clock %7.1f ms\n", name, best.cpu * 1000, best.wall * 1000);
            continue;
        }
        const Times& base = baseline->second.times;
        printf("  %-8s processor %7.1f ms, lua5.1 %7.1f ms: ratio %5.2f   (clock %7.1f ms, lua5.1 %7.1f ms: %5.2f)\n",
               name, best.cpu * 1000, base.cpu * 1000, best.cpu / base.cpu, best.wall * 1000, base.wall * 1000,
               best.wall / base.wall);
    }
}
