// Times the benchmark scripts of the kinds the game runs most (their Lua 4.0 forms) and prints the
// ratios against lua5.1 running their Lua 5 forms. LuaBenchmark.sh alternates rounds of lua5.1 and of
// this program; each round adds its times to a file (TQ_LUA51_TIMES, TQ_LUA_TIMES) and the last one
// (TQ_LUA_REPORT) prints the best of all rounds. The ratios compare processor time, which a busy machine
// disturbs less than the clock (whose times are printed beside them). Only the results are checked:
// each script must print what lua5.1 printed.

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
// Runs of each script when the program runs alone, without the rounds of LuaBenchmark.sh.
const int ALONE_RUNS = 5;

struct Times
{
    double cpu;    // seconds of processor time, user and system
    double wall;   // seconds on the clock
};

struct Record
{
    Times best;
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

void Keep(std::map<std::string, Record>& records, const std::string& name, Times t, const std::string& output)
{
    auto found = records.find(name);
    if (found == records.end())
    {
        records[name] = { t, output };
        return;
    }
    Times& best = found->second.best;
    best.cpu = t.cpu < best.cpu ? t.cpu : best.cpu;
    best.wall = t.wall < best.wall ? t.wall : best.wall;
}

// Lines of "name cpu-microseconds wall-microseconds output", the best times of each name.
std::map<std::string, Record> ReadTimes(const char* path)
{
    std::map<std::string, Record> records;
    if (!path)
        return records;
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
        Keep(records, name, { cpu / 1e6, wall / 1e6 }, output + "\n");
    }
    return records;
}

Times TimeScript(const std::string& source, std::string* output)
{
    tq::LuaScriptRunner runner(0, tq::LuaLibraries::All);
    double cpuStart = CpuSeconds();
    double start = Seconds();
    tq::ScriptResult result = runner.Run(source);
    Times elapsed = { CpuSeconds() - cpuStart, Seconds() - start };
    EXPECT_EQ(result.status, 0);
    *output = result.output;
    return elapsed;
}

void PrintTable(const std::map<std::string, Record>& own, const std::map<std::string, Record>& baseline)
{
    printf("luaruntime benchmark (%d-bit), best times; ratio = luaruntime / lua5.1\n", (int)(sizeof(void*) * 8));
    for (const char* name : s_scripts)
    {
        auto mine = own.find(name);
        if (mine == own.end())
            continue;
        const Times& t = mine->second.best;
        auto base = baseline.find(name);
        if (base == baseline.end())
        {
            printf("  %-8s processor %7.1f ms   clock %7.1f ms\n", name, t.cpu * 1000, t.wall * 1000);
            continue;
        }
        const Times& b = base->second.best;
        printf("  %-8s processor %7.1f ms, lua5.1 %7.1f ms: ratio %5.2f   (clock %7.1f ms, lua5.1 %7.1f ms: %5.2f)\n",
               name, t.cpu * 1000, b.cpu * 1000, t.cpu / b.cpu, t.wall * 1000, b.wall * 1000, t.wall / b.wall);
    }
}
}

TEST(LuaBenchmark, Scripts)
{
    const char* ownPath = getenv("TQ_LUA_TIMES");
    std::map<std::string, Record> baseline = ReadTimes(getenv("TQ_LUA51_TIMES"));
    std::map<std::string, Record> own = ReadTimes(ownPath);
    int runs = ownPath ? 1 : ALONE_RUNS;
    for (const char* name : s_scripts)
    {
        SCOPED_TRACE(name);
        std::string source = tq::ReadWholeFile(std::string(TQ_LUA_BENCHMARK_DIR "/Lua40/") + name + ".lua");
        ASSERT_FALSE(source.empty());
        for (int run = 0; run < runs; run++)
        {
            std::string output;
            Times t = TimeScript(source, &output);
            auto base = baseline.find(name);
            if (base != baseline.end())
            {
                EXPECT_EQ(output, base->second.output);
            }
            Keep(own, name, t, output);
            if (ownPath)
            {
                std::ofstream file(ownPath, std::ios::app);
                file << name << ' ' << (long long)(t.cpu * 1e6) << ' ' << (long long)(t.wall * 1e6) << '\n';
            }
        }
    }
    const char* report = getenv("TQ_LUA_REPORT");
    if (!ownPath || (report && *report))
    {
        if (baseline.empty())
            printf("no lua5.1 times (TQ_LUA51_TIMES is not set): run through LuaBenchmark.sh for ratios\n");
        PrintTable(own, baseline);
    }
}
