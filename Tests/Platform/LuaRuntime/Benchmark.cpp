// Times the benchmark scripts of the kinds the game runs most (their Lua 4.0 forms) and prints the
// ratios against lua5.1 running their Lua 5 forms, timed just before by LuaBenchmark.sh. Only the
// results are checked: each script must print what lua5.1 printed.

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
const int RUNS = 3;

struct Baseline
{
    double seconds;
    std::string output;
};

double Seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}

// Lines of "name microseconds output" from the file named by TQ_LUA51_TIMES; empty without it.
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
        double microseconds = 0;
        fields >> name >> microseconds;
        std::string output;
        std::getline(fields >> std::ws, output);
        baselines[name] = { microseconds / 1e6, output + "\n" };
    }
    return baselines;
}
}

TEST(LuaBenchmark, Scripts)
{
    std::map<std::string, Baseline> baselines = ReadBaselines();
    if (baselines.empty())
        printf("no lua5.1 times (TQ_LUA51_TIMES is not set): run through LuaBenchmark.sh for ratios\n");
    printf("luaruntime benchmark (%d-bit), best of %d runs\n", (int)(sizeof(void*) * 8), RUNS);
    for (const char* name : s_scripts)
    {
        std::string source = tq::ReadWholeFile(std::string(TQ_LUA_BENCHMARK_DIR "/Lua40/") + name + ".lua");
        ASSERT_FALSE(source.empty()) << name;
        double best = 0;
        for (int run = 0; run < RUNS; run++)
        {
            tq::LuaScriptRunner runner(0, tq::LuaLibraries::All);
            double start = Seconds();
            tq::ScriptResult result = runner.Run(source);
            double elapsed = Seconds() - start;
            EXPECT_EQ(result.status, 0) << name;
            auto baseline = baselines.find(name);
            if (baseline != baselines.end())
            {
                EXPECT_EQ(result.output, baseline->second.output) << name;
            }
            if (run == 0 || elapsed < best)
                best = elapsed;
        }
        auto baseline = baselines.find(name);
        if (baseline == baselines.end())
            printf("  %-10s %8.1f ms\n", name, best * 1000);
        else
            printf("  %-10s %8.1f ms   lua5.1 %8.1f ms   ratio %5.2f\n", name, best * 1000,
                   baseline->second.seconds * 1000, best / baseline->second.seconds);
    }
}
