#pragma once

#include <gtest/gtest.h>

#include "LuaScriptRunner.h"

namespace tq
{
// A script of the conformance suite and what it must write with out(...).
struct ScriptCase
{
    const char* name;
    const char* source;
    const char* expected;
};

// Runs every case in a fresh state; each must succeed and write exactly its expected text.
template <size_t N> void RunScriptCases(const ScriptCase (&cases)[N], LuaLibraries libraries = LuaLibraries::None)
{
    for (const ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LuaScriptRunner runner(0, libraries);
        ScriptResult result = runner.Run(c.source);
        EXPECT_EQ(result.status, 0) << (result.errors.empty() ? "" : result.errors[0]);
        EXPECT_EQ(result.output, c.expected);
    }
}

// A script that must fail with the status and a first error message containing the text.
struct FailureCase
{
    const char* name;
    const char* source;
    int status;
    const char* message;
};

template <size_t N> void RunFailureCases(const FailureCase (&cases)[N], LuaLibraries libraries = LuaLibraries::None)
{
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LuaScriptRunner runner(0, libraries);
        ScriptResult result = runner.Run(c.source);
        EXPECT_EQ(result.status, c.status);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors[0].find(c.message), std::string::npos) << result.errors[0];
        // The state stays usable.
        EXPECT_EQ(runner.Run("out(1 + 1)").output, "2\n");
    }
}
}
