/*
 * Loads scripts by path with KLuaScript::Load, from the game package, from the loose game folder
 * and from full disk paths. Load compiles and runs the file at once, so tests read the globals it
 * set right afterwards. The failing cases compare the debug lines for a file that is missing, does
 * not compile or stops while running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KLuaScript.h"
#include "KPakFile.h"
#include "ScriptTestSupport.h"
#include "TestSupport.h"

using tq::CountLines;
using tq::GlobalNumber;
using tq::GlobalString;
using tq::HasLine;
using tq::Joined;

namespace
{
// Gives these tests a group name of their own over the shared packaged game folder.
class ScriptLoad : public tq::ScriptGame
{
};
}

TEST_F(ScriptLoad, ScriptFromThePackageRuns)
{
    // Confirms first that the file really comes from the package; a loose copy would make the rest
    // prove nothing about packages.
    KPakFile probe;
    ASSERT_EQ(probe.Open("\\script\\packaged.lua"), 1);
    EXPECT_EQ(probe.IsFileInPak(), 1) << "the script lies only in the package";
    KLuaScript script;
    ASSERT_EQ(script.Init(), 1);
    ASSERT_EQ(script.Load("\\script\\packaged.lua"), 1);
    EXPECT_EQ(GlobalNumber(script, "packaged"), 7);
    // The value goes in and comes back as a double, so 10.5 gives 21 with nothing cut off.
    ASSERT_EQ(script.CallFunction("twice", 1, "n", 10.5), 1);
    double result = 0;
    ASSERT_EQ(script.GetValuesFromStack("n", &result), 1);
    EXPECT_EQ(result, 21);
}

TEST_F(ScriptLoad, LooseScriptOverridesThePackagedOne)
{
    KLuaScript script;
    ASSERT_EQ(script.Load("\\script\\shared.lua"), 1);
    EXPECT_EQ(GlobalString(script, "from"), "disk");
}

TEST_F(ScriptLoad, ScriptFromAFullDiskPath)
{
    tq::ScratchDir dir;
    tq::WriteWholeFile(dir.File("plain.lua"), "function main() ran = 'yes' end\r\n");
    KLuaScript script;
    ASSERT_EQ(script.Load(dir.File("plain.lua").c_str()), 1);
    // Load has only defined main; ran is set when Execute calls it.
    ASSERT_EQ(script.Execute(), 1);
    EXPECT_EQ(GlobalString(script, "ran"), "yes");
}

TEST_F(ScriptLoad, EmptyFileIsAnEmptyChunk)
{
    tq::ScratchDir dir;
    tq::WriteWholeFile(dir.File("empty.lua"), "");
    KLuaScript script;
    tq::DebugLogCapture log;
    EXPECT_EQ(script.Load(dir.File("empty.lua").c_str()), 1);
    EXPECT_TRUE(log.Lines().empty()) << Joined(log.Lines());
}

TEST_F(ScriptLoad, MissingFileIsReported)
{
    KLuaScript script;
    tq::DebugLogCapture log;
    EXPECT_EQ(script.Load("\\script\\absent.lua"), 0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Can't open script file: \\script\\absent.lua \n"});
    EXPECT_EQ(script.Load(nullptr), 0);
}

TEST_F(ScriptLoad, CompileErrorIsReportedTwiceThenNamed)
{
    tq::ScratchDir dir;
    const std::string path = dir.File("broken.lua");
    // The parameter list is never closed, so the compiler rejects the text before anything runs.
    tq::WriteWholeFile(path, "function f(\r\n  x = \r\n");
    KLuaScript script;
    script.SetScriptName("broken");
    tq::DebugLogCapture log;
    EXPECT_EQ(script.Load(path.c_str()), 0);
    std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(CountLines(lines, "ScriptError(1) 3. (broken) \n"), 2) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "Can't load buffer script file: " + path + " \n")) << Joined(lines);
    // The line with the path has to come last, after both copies of the compile error.
    EXPECT_EQ(lines.back(), "Can't load buffer script file: " + path + " \n");
}

TEST_F(ScriptLoad, RunTimeErrorIsReportedAndTheScriptStaysUsable)
{
    tq::ScratchDir dir;
    const std::string path = dir.File("fails.lua");
    tq::WriteWholeFile(path, "before = 1\nlocal t = nil\nt.x = 1\nafter = 1\n");
    KLuaScript script;
    tq::DebugLogCapture log;
    EXPECT_EQ(script.Load(path.c_str()), 0);
    std::vector<std::string> lines = log.Lines();
    // The parentheses are empty because this script was given no name.
    EXPECT_EQ(lines, (std::vector<std::string>{"[KLuaScript::ExecuteCode state]\n", "ScriptError(2) 4:[1] () \n",
                                               "Can't execute code: " + path + "\n"}));
    // Statements before the failing one keep their effect: a failed Load undoes nothing.
    EXPECT_EQ(GlobalNumber(script, "before"), 1);
    EXPECT_TRUE(std::isnan(GlobalNumber(script, "after")));
    EXPECT_EQ(script.Load("\\script\\packaged.lua"), 1);
}
