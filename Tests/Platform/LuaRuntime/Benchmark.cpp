// Times a few scripts of the kinds the game runs most; prints the times, checks only the results.

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include "LuaScriptRunner.h"

namespace
{
struct BenchmarkScript
{
    const char* name;
    const char* source;
    const char* expected;
};

const BenchmarkScript s_scripts[] = {
    { "recursive calls",
      "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end out(fib(30))", "832040\n" },
    { "table insert and lookup",
      R"lua(local t = {}
for i = 1, 1000000 do t[i] = i end
local names = {}
for i = 1, 100000 do names["k" .. i] = i end
local s = 0
for r = 1, 5 do for i = 1, 1000000 do s = s + t[i] end end
for i = 1, 100000 do s = s + names["k" .. i] end
out(s))lua",
      "2505002550000\n" },
    { "string building",
      R"lua(local s = ""
for i = 1, 20000 do s = s .. "x" end
local parts = 0
for i = 1, 200000 do local p = "item" .. i .. ":" .. i * 2 parts = parts + len(p) end
out(len(s), parts))lua",
      "20000 3233345\n" },
    { "numeric loop",
      R"lua(local s = 0
for i = 1, 10000000 do s = s + i * 2 - 1 end
local x = 0
local i = 0
while i < 3000000 do i = i + 1 if i / 2 > 1000 then x = x + 1 else x = x - 1 end end
out(s, x))lua",
      "100000000000000 2996000\n" },
};

double Seconds()
{
    LARGE_INTEGER counter;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return (double)counter.QuadPart / (double)frequency.QuadPart;
}
}

TEST(LuaBenchmark, Scripts)
{
    printf("luaruntime benchmark (%d-bit)\n", (int)(sizeof(void*) * 8));
    for (const BenchmarkScript& script : s_scripts)
    {
        tq::LuaScriptRunner runner;
        double start = Seconds();
        tq::ScriptResult result = runner.Run(script.source);
        double elapsed = Seconds() - start;
        EXPECT_EQ(result.status, 0) << script.name;
        EXPECT_EQ(result.output, script.expected) << script.name;
        printf("  %-24s %8.1f ms\n", script.name, elapsed * 1000);
    }
}
