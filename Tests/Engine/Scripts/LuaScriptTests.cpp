/*
 * Drives KLuaScript over a real Lua state: opening, stopping and closing it, calling functions
 * through a format string, reading results off the stack, registering C functions, building tables
 * and running text buffers. Many tests define something with RunText, act through the class, then
 * read globals back with GlobalNumber or GlobalString, or inspect the stack through the Lua API.
 * Arguments that reach C are recorded by Probe in the shared s_seen, so a test reads that right
 * after its call. Debug lines are compared whole, line feeds included, and a DebugLogCapture must
 * exist before the step whose lines it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "KLuaScript.h"
#include "ScriptTestSupport.h"
#include "TestSupport.h"

using tq::GlobalNumber;
using tq::GlobalString;
using tq::HasLine;
using tq::Joined;
using tq::RunText;

namespace
{
// What a C function called through CallFunction was given.
struct SeenArgument
{
    int         type;
    // Filled for LUA_TNUMBER and left at 0 for other types, so check type before trusting a 0.
    double      number;
    // A copy, because Lua may collect its own string once the call has returned.
    std::string text;
    // Address of a userdata or of a C function. A function written in Lua gives null here, since
    // lua_tocfunction finds no C function in it.
    const void* pointer;
    int         tag;
};
// Describes the latest Probe call alone. If a call never reaches Probe, the records of an earlier
// one are still here, which is why tests assert the call's result first.
std::vector<SeenArgument> s_seen;

// Lua hands a C function its arguments at stack indices 1 to lua_gettop, so walking upwards
// records them in call order. The type is tested before any conversion because lua_tostring would
// also accept a number.
int Probe(lua_State* L)
{
    // Clearing first lets a call without arguments leave an empty list instead of the previous
    // one.
    s_seen.clear();
    for (int i = 1; i <= lua_gettop(L); ++i)
    {
        SeenArgument seen = {lua_type(L, i), 0, "", nullptr, lua_tag(L, i)};
        if (seen.type == LUA_TNUMBER)
            seen.number = lua_tonumber(L, i);
        else if (seen.type == LUA_TSTRING)
            seen.text = lua_tostring(L, i);
        else if (seen.type == LUA_TUSERDATA)
            seen.pointer = lua_touserdata(L, i);
        else if (seen.type == LUA_TFUNCTION)
            seen.pointer = reinterpret_cast<const void*>(lua_tocfunction(L, i));
        s_seen.push_back(seen);
    }
    return 0;
}

// Has no effect when run; tests need its address, as a value to register or to pass with the
// letter f.
int Marker(lua_State*)
{
    return 0;
}

int s_nCalls = 0;
// Pushes no result, so a script that assigns Count() gets nil. That separates it from ReturnSeven
// when both are registered under one name.
int CountCall(lua_State*)
{
    ++s_nCalls;
    return 0;
}

// The returned 1 tells Lua to take one value from the top of the stack as the result.
int ReturnSeven(lua_State* L)
{
    lua_pushnumber(L, 7);
    return 1;
}

// Logged when a stopped script is called, even though its state is still open.
const char kStatesIsNull[] = "KLuaScript::LUA_SCRIPT_STATES_IS_NULL\n";
}

// Resume gives 0 on a running script, so the 1 it gives after Stop shows that Stop really changed
// the state.
TEST(LuaScriptStates, ConstructorOpensARunningState)
{
    KLuaScript script;
    ASSERT_NE(script.GetLuaState(), nullptr);
    EXPECT_EQ(script.Stop(), 1) << "a running script stops";
    EXPECT_EQ(script.Resume(), 1);
    EXPECT_EQ(script.Resume(), 0) << "a running script cannot be resumed";
}

TEST(LuaScriptStates, InitKeepsTheConstructorsStateAndExitClosesIt)
{
    KLuaScript script(40);
    lua_State* opened = script.GetLuaState();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(script.Init(), 1);
    // The same pointer means that Init added to the open state and did not replace it, so globals
    // and registrations made before Init survive.
    EXPECT_EQ(script.GetLuaState(), opened);
    script.Exit();
    EXPECT_EQ(script.GetLuaState(), nullptr);
    EXPECT_EQ(script.Stop(), 1) << "a closed script is not running";
    EXPECT_EQ(script.Resume(), 0) << "there is no state to resume";
    EXPECT_EQ(script.Init(), 1) << "Init opens a new state after Exit";
    ASSERT_NE(script.GetLuaState(), nullptr);
    EXPECT_EQ(script.CallFunction("missing", 0, ""), 0) << "the new state runs (and has no such function)";
}

TEST(LuaScriptStates, InitOpensTheFourStandardLibraries)
{
    // One function stands for each library. The probe itself uses nothing but operators and
    // assignments, so it also runs in a state without libraries, where found stays empty.
    const char kProbe[] =
        "found = ''\n"
        "if type ~= nil then found = found .. 'base ' end\n"
        "if write ~= nil then found = found .. 'io ' end\n"
        "if strlen ~= nil then found = found .. 'string ' end\n"
        "if floor ~= nil then found = found .. 'math' end\n";
    KLuaScript script;
    ASSERT_TRUE(RunText(script, kProbe));
    EXPECT_EQ(GlobalString(script, "found"), "") << "the constructor opens a bare state";
    ASSERT_EQ(script.Init(), 1);
    ASSERT_TRUE(RunText(script, kProbe));
    EXPECT_EQ(GlobalString(script, "found"), "base io string math");
    // Uses three functions together: floor(12.5) is 12, format makes '12' of it, and strlen counts
    // 2 characters.
    ASSERT_TRUE(RunText(script, "n = strlen(format('%d', floor(12.5)))"));
    EXPECT_EQ(GlobalNumber(script, "n"), 2);

    // RegisterStandardFunctions alone, without Init, must give the same four libraries.
    KLuaScript other;
    other.RegisterStandardFunctions();
    ASSERT_TRUE(RunText(other, kProbe));
    EXPECT_EQ(GlobalString(other, "found"), "base io string math");
}

TEST(LuaScriptStates, ClosedScriptRefusesEverything)
{
    KLuaScript script;
    script.Exit();
    const unsigned char text[] = "x = 1";
    TLua_Funcs table[] = {{"Marker", &Marker}};
    // No stack height is negative, so finding -5 afterwards proves that SafeCallBegin wrote
    // nothing.
    int top = -5;
    tq::DebugLogCapture log;
    EXPECT_EQ(script.LoadBuffer(text, 5), 0);
    EXPECT_EQ(script.ExecuteCode(), 0);
    EXPECT_EQ(script.Execute(), 0);
    EXPECT_EQ(script.RegisterFunction("Marker", reinterpret_cast<void*>(&Marker)), 0);
    EXPECT_EQ(script.RegisterFunctions(table, 1), 0);
    // CreateTable and ModifyTable return a stack index, so their failure value is 0xFFFFFFFF and
    // not the 0 of the calls above. A caller that tests for 0 would miss it.
    EXPECT_EQ(script.CreateTable(), 0xFFFFFFFFul);
    EXPECT_EQ(script.ModifyTable("T"), 0xFFFFFFFFul);
    EXPECT_EQ(script.SetTableMember(1, 1, 1), 0);
    int value = 0;
    EXPECT_EQ(script.GetValuesFromStack("d", &value), 0);
    script.SafeCallBegin(&top);
    EXPECT_EQ(top, -5) << "no state, nothing stored";
    script.SafeCallEnd(0);
    script.SetGlobalName("x");
    EXPECT_EQ(script.Activate(), 1);
}

TEST(LuaScriptStates, StoppedScriptFailsCallsWithCode20UntilResumed)
{
    KLuaScript script;
    script.SetScriptName("stopper");
    // The function has to be defined before Stop, because a stopped script does not execute code.
    ASSERT_TRUE(RunText(script, "function f() called = 1 end"));
    ASSERT_EQ(script.Stop(), 1);
    {
        // The inner scope ends the capture before Resume, so the two expected lines belong to the
        // one refused call.
        tq::DebugLogCapture log;
        EXPECT_EQ(script.CallFunction("f", 0, ""), 0);
        std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 2u) << Joined(lines);
        EXPECT_EQ(lines[0], kStatesIsNull);
        EXPECT_EQ(lines[1], "ScriptError(1) 20. (stopper) \n");
    }
    // GlobalNumber goes straight to the Lua state and so still works while the script is stopped.
    // An unset global comes back as NaN.
    EXPECT_TRUE(std::isnan(GlobalNumber(script, "called"))) << "the function must not have run";
    EXPECT_EQ(script.Resume(), 1);
    EXPECT_EQ(script.CallFunction("f", 0, ""), 1);
    EXPECT_EQ(GlobalNumber(script, "called"), 1);
}

TEST(LuaScriptStates, StoppedScriptStillCompilesButDoesNotExecute)
{
    KLuaScript script;
    script.SetScriptName("paused");
    script.Stop();
    tq::DebugLogCapture log;
    const std::string text = "ran = 1";
    EXPECT_EQ(script.LoadBuffer(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 1);
    EXPECT_EQ(script.ExecuteCode(), 0);
    EXPECT_EQ(script.Execute(), 0);
    // Two lines cover all three calls, and their order counts. The second one ends without a line
    // feed.
    const std::vector<std::string> expected = {"ScriptError(1) 4. (paused) \n",
                                               "KLuaScript::ExecuteCode LUA_SCRIPT_EXECUTE_ERROR"};
    EXPECT_EQ(log.Lines(), expected);
}

TEST(LuaScriptNames, LongNamesAreCutToTheField)
{
    KLuaScript script;
    // The temporary string is gone after this statement, yet the name is expected in a later error
    // line, so the script has to keep its own copy. Of the 150 letters 99 survive.
    script.SetScriptName(std::string(150, 'n').c_str());
    // Stopping is the simplest way to get an error line that carries the name.
    script.Stop();
    tq::DebugLogCapture log;
    script.CallFunction("f", 0, "");
    EXPECT_TRUE(HasLine(log.Lines(), "ScriptError(1) 20. (" + std::string(99, 'n') + ") \n")) << Joined(log.Lines());
}

TEST(LuaScriptCalls, NullNameFailsSilently)
{
    KLuaScript script;
    tq::DebugLogCapture log;
    EXPECT_EQ(script.CallFunction(nullptr, 0, "d", 1), 0);
    // With a real name a stopped script logs two lines. Silence here means the null name is turned
    // away before the running state is looked at.
    script.Stop();
    EXPECT_EQ(script.CallFunction(nullptr, 0, ""), 0);
    EXPECT_TRUE(log.Lines().empty()) << Joined(log.Lines());
}

TEST(LuaScriptCalls, EveryFormatLetterPushesItsArgument)
{
    KLuaScript script;
    ASSERT_EQ(script.RegisterFunction("Probe", reinterpret_cast<void*>(&Probe)), 1);
    lua_State* L = script.GetLuaState();
    // Gives the letter v something to copy: this string is at index 1 while the call below is
    // being built.
    lua_pushstring(L, "at index 1");
    int cookie = 0;
    // Seven letters but six arguments, since N pushes nil and takes none. The arguments are
    // variadic and get no conversion to the type a letter expects, so n needs a double such as
    // 2.5; an int in its place would be misread.
    ASSERT_EQ(script.CallFunction("Probe", 0, "dnsfpvN", -12, 2.5, "text", &Marker, &cookie, 1), 1);
    ASSERT_EQ(s_seen.size(), 7u);
    EXPECT_EQ(s_seen[0].type, LUA_TNUMBER);
    EXPECT_EQ(s_seen[0].number, -12.0);
    EXPECT_EQ(s_seen[1].type, LUA_TNUMBER);
    EXPECT_EQ(s_seen[1].number, 2.5);
    EXPECT_EQ(s_seen[2].type, LUA_TSTRING);
    EXPECT_EQ(s_seen[2].text, "text");
    EXPECT_EQ(s_seen[3].type, LUA_TFUNCTION);
    EXPECT_EQ(s_seen[3].pointer, reinterpret_cast<const void*>(&Marker));
    EXPECT_EQ(s_seen[4].type, LUA_TUSERDATA);
    EXPECT_EQ(s_seen[4].pointer, &cookie);
    EXPECT_EQ(s_seen[4].tag, script.GetUserTag()) << "user pointers carry the script's tag";
    EXPECT_EQ(s_seen[5].type, LUA_TSTRING);
    EXPECT_EQ(s_seen[5].text, "at index 1") << "v copies the value at that index";
    EXPECT_EQ(s_seen[6].type, LUA_TNIL);
    EXPECT_EQ(lua_gettop(L), 1) << "a call without results leaves only what was there";
}

TEST(LuaScriptCalls, OtherLettersAreSkippedWithoutTakingAnArgument)
{
    KLuaScript script;
    script.RegisterFunction("Probe", reinterpret_cast<void*>(&Probe));
    // X must neither push a value nor use up an argument. If it took one, "five" would be lost and
    // s would read past the arguments given.
    ASSERT_EQ(script.CallFunction("Probe", 0, "dXs", 5, "five"), 1);
    ASSERT_EQ(s_seen.size(), 2u);
    EXPECT_EQ(s_seen[0].number, 5.0);
    EXPECT_EQ(s_seen[1].text, "five");
    ASSERT_EQ(script.CallFunction("Probe", 0, "?x 1"), 1);
    EXPECT_TRUE(s_seen.empty()) << "no letter of that format pushes anything";
    ASSERT_EQ(script.CallFunction("Probe", 0, "v", 50), 1);
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].type, LUA_TNIL) << "a copy of an index beyond the stack is nil";
}

TEST(LuaScriptCalls, ExecuteCallsMainWithoutArguments)
{
    KLuaScript script;
    // The expression (runs or 0) covers the first call, when runs is still nil. The global bare is
    // set if no argument arrives, so it shows that main is called with none.
    ASSERT_TRUE(RunText(script, "function main(a) runs = (runs or 0) + 1; if a == nil then bare = 1 end end"));
    EXPECT_EQ(script.Execute(), 1);
    EXPECT_EQ(script.Activate(), 1);
    // One run came from Execute and one from Activate, which therefore reaches main as well.
    EXPECT_EQ(GlobalNumber(script, "runs"), 2);
    EXPECT_EQ(GlobalNumber(script, "bare"), 1);
    script.Exit();
    EXPECT_EQ(script.Activate(), 1) << "Activate succeeds whatever Execute gave";
}

TEST(LuaScriptCalls, ResultsAreReadBackFromTheStack)
{
    KLuaScript script;
    ASSERT_TRUE(RunText(script, "function pair(a, b) return a + b, a .. '-' .. b end"));
    int top = 0;
    // Stores the stack height in top. Results pushed after this point are dropped when SafeCallEnd
    // puts the height back.
    script.SafeCallBegin(&top);
    // Leaves two results on the stack: 42 below and "20-22" on top. The format "ds" below names
    // them in that same order, lowest first.
    ASSERT_EQ(script.CallFunction("pair", 2, "dd", 20, 22), 1);
    int sum = 0;
    const char* text = nullptr;
    ASSERT_EQ(script.GetValuesFromStack("ds", &sum, &text), 1);
    EXPECT_EQ(sum, 42);
    // The pointer refers to Lua's own string, so it is compared before SafeCallEnd takes that
    // string off the stack, after which Lua may free it.
    EXPECT_STREQ(text, "20-22");
    script.SafeCallEnd(top);
    EXPECT_EQ(lua_gettop(script.GetLuaState()), top);
}

TEST(LuaScriptCalls, MissingResultsAreNilAndReadAsErrors)
{
    KLuaScript script;
    script.SetScriptName("few");
    ASSERT_TRUE(RunText(script, "function one() return 1 end"));
    // Three results are asked of a function that returns one, which leaves 1, nil, nil on the
    // stack.
    ASSERT_EQ(script.CallFunction("one", 3, ""), 1);
    lua_State* L = script.GetLuaState();
    ASSERT_EQ(lua_gettop(L), 3) << "the runtime fills the results asked for";
    int values[3] = {-1, -1, -1};
    tq::DebugLogCapture log;
    // The first d reads 1, the second meets nil and ends the read with code 10. The third is not
    // tried, hence a single error line.
    EXPECT_EQ(script.GetValuesFromStack("ddd", &values[0], &values[1], &values[2]), 0);
    EXPECT_EQ(values[0], 1) << "the value read before the failure stays";
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ScriptError(1) 10. (few) \n"});
}

TEST(LuaScriptCalls, FailedCallIsReportedByTheRuntimeOnly)
{
    KLuaScript script;
    ASSERT_TRUE(RunText(script, "function bad() return nil + 1 end"));
    tq::DebugLogCapture log;
    // A run-time error and an unknown function both give 0 without a line in the debug log, unlike
    // a call to a stopped script. Callers have to check the result.
    EXPECT_EQ(script.CallFunction("bad", 1, ""), 0);
    EXPECT_EQ(script.CallFunction("nowhere", 0, "d", 1), 0);
    EXPECT_TRUE(log.Lines().empty()) << Joined(log.Lines());
}

TEST(LuaScriptRegistration, TableEntriesBecomeGlobalsInOrder)
{
    KLuaScript script;
    // Count appears twice on purpose: registration goes through the table in order, so the second
    // entry replaces the first and Count() gives 7.
    TLua_Funcs table[] = {{"Seven", &ReturnSeven}, {"Count", &CountCall}, {"Count", &ReturnSeven}};
    EXPECT_EQ(script.RegisterFunctions(table, 0), 0);
    EXPECT_EQ(script.RegisterFunctions(table, -1), 0);
    EXPECT_EQ(script.RegisterFunctions(nullptr, 3), 0);
    // Seven would exist if any of the three refused calls had begun to register entries before
    // checking its arguments.
    ASSERT_TRUE(RunText(script, "if Seven == nil then untouched = 1 end"));
    EXPECT_EQ(GlobalNumber(script, "untouched"), 1) << "a refused table registers nothing";
    EXPECT_EQ(script.RegisterFunctions(table, 3), 1);
    ASSERT_TRUE(RunText(script, "a = Seven(); b = Count()"));
    EXPECT_EQ(GlobalNumber(script, "a"), 7);
    EXPECT_EQ(GlobalNumber(script, "b"), 7) << "the later entry of the same name wins";
}

namespace
{
// One row of the GetValuesFromStack table. The expected values are compared when result is
// nonzero; the expected log is compared for every row.
struct StackCase
{
    const char* name;
    const char* stack;    // Lua values pushed in order, as a return list
    // Also decides which output pointers the test passes, so a row must not mix s, n and d.
    const char* format;
    int         result;
    // A slot the format does not reach stays 0, the value the test starts it with.
    int         ints[2];
    double      number;
    // Null means that no text is compared.
    const char* text;
    int         errorCode;   // 0: no error line
};

// A format is lined up with the top of the stack, its last letter taking the topmost value. With
// 1, 2, 3 and "dd" the letters sit on 2 and 3, and the 1 is left alone. In "Xd" over 1, 2 the X
// stands over the 1 and stores nothing, so d puts 2 in the first output. Too few values, an empty
// format and an empty stack fail without an error line. The lowest int is written as a subtraction
// because 2147483648 does not fit an int.
const StackCase kStackCases[] = {
    {"dd reads the last two of three", "1, 2, 3", "dd", 1, {2, 3}, 0, nullptr, 0},
    {"a skipped letter still counts", "1, 2", "Xd", 1, {2, 0}, 0, nullptr, 0},
    {"d truncates toward zero", "-2.7, 2.7", "dd", 1, {-2, 2}, 0, nullptr, 0},
    {"d is held to the int range", "1e300, -1e300", "dd", 1, {2147483647, -2147483647 - 1}, 0, nullptr, 0},
    {"d takes a numeric string", "'12'", "d", 1, {12, 0}, 0, nullptr, 0},
    {"n reads a double", "0.125", "n", 1, {0, 0}, 0.125, nullptr, 0},
    {"s reads a number as text", "7", "s", 1, {0, 0}, 0, "7", 0},
    {"s reads a string", "1, 'top'", "s", 1, {0, 0}, 0, "top", 0},
    {"d of a word is code 10", "'word'", "d", 0, {0, 0}, 0, nullptr, 10},
    {"n of nil is code 10", "nil", "n", 0, {0, 0}, 0, nullptr, 10},
    {"s of a table is code 11", "{}", "s", 0, {0, 0}, 0, nullptr, 11},
    {"more letters than values", "1", "dd", 0, {0, 0}, 0, nullptr, 0},
    {"an empty format", "1", "", 0, {0, 0}, 0, nullptr, 0},
    {"an empty stack", "", "d", 0, {0, 0}, 0, nullptr, 0},
};
}

TEST(LuaScriptStack, GetValuesFromStackCases)
{
    for (const StackCase& c : kStackCases)
    {
        SCOPED_TRACE(c.name);
        // A new script for each row keeps the values of earlier rows off the stack.
        KLuaScript script;
        script.SetScriptName("stack");
        ASSERT_TRUE(RunText(script, std::string("function values() return ") + c.stack + " end"));
        // LUA_MULTRET keeps exactly what the function returned. A fixed count would cut the list
        // or fill it with nil and spoil the rows about missing values.
        ASSERT_EQ(script.CallFunction("values", LUA_MULTRET, ""), 1);
        int ints[2] = {0, 0};
        double number = 0;
        const char* text = nullptr;
        tq::DebugLogCapture log;
        int result;
        // The pointer type has to match the letter, as variadic arguments are not checked. For a
        // format with a single d the second int pointer is simply not read.
        if (strchr(c.format, 's'))
            result = script.GetValuesFromStack(c.format, &text);
        else if (strchr(c.format, 'n'))
            result = script.GetValuesFromStack(c.format, &number);
        else
            result = script.GetValuesFromStack(c.format, &ints[0], &ints[1]);
        EXPECT_EQ(result, c.result);
        // After a failure the outputs are not compared, since values read before the failing
        // letter may already be stored.
        if (c.result)
        {
            EXPECT_EQ(ints[0], c.ints[0]);
            EXPECT_EQ(ints[1], c.ints[1]);
            EXPECT_EQ(number, c.number);
            if (c.text)
            {
                EXPECT_STREQ(text, c.text);
            }
        }
        // Stays empty for rows with error code 0, so those rows also prove that nothing is logged.
        std::vector<std::string> expected;
        if (c.errorCode)
            expected.push_back("ScriptError(1) " + std::to_string(c.errorCode) + ". (stack) \n");
        EXPECT_EQ(log.Lines(), expected);
    }
}

TEST(LuaScriptStack, NullPointerEndsTheReadWithoutAMessage)
{
    KLuaScript script;
    lua_State* L = script.GetLuaState();
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    int first = 0;
    tq::DebugLogCapture log;
    // The cast makes the variadic argument a real int pointer; a bare nullptr would not be passed
    // as one. The 1 is stored in first before the null stops the read.
    EXPECT_EQ(script.GetValuesFromStack("dd", &first, static_cast<int*>(nullptr)), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(script.GetValuesFromStack("n", static_cast<double*>(nullptr)), 0);
    EXPECT_EQ(script.GetValuesFromStack("s", static_cast<const char**>(nullptr)), 0);
    EXPECT_EQ(script.GetValuesFromStack(nullptr), 0);
    EXPECT_TRUE(log.Lines().empty()) << Joined(log.Lines());
}

TEST(LuaScriptStack, SafeCallEndRestoresTheStackAfterAnError)
{
    KLuaScript script;
    ASSERT_TRUE(RunText(script, "function bad(a) local t = nil; return t.field end"));
    lua_State* L = script.GetLuaState();
    lua_pushstring(L, "kept");
    lua_pushnumber(L, 5);
    int top = -1;
    // Records a height of 2, so the two values pushed above lie below the mark and have to survive
    // SafeCallEnd.
    script.SafeCallBegin(&top);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(script.CallFunction("bad", 2, "ds", 1, "x"), 0);
    lua_pushnumber(L, 99);   // a caller's leftover
    // Cuts the stack back to 2, removing the 99 and anything else left above the mark, whether or
    // not the call succeeded.
    script.SafeCallEnd(top);
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_STREQ(lua_tostring(L, 1), "kept");
    EXPECT_EQ(lua_tonumber(L, 2), 5);
    EXPECT_EQ(script.CallFunction("bad", 0, ""), 0) << "the script stays usable";
    ASSERT_TRUE(RunText(script, "function good() return 3 end"));
    script.SafeCallBegin(&top);
    EXPECT_EQ(script.CallFunction("good", 1, ""), 1);
    int three = 0;
    EXPECT_EQ(script.GetValuesFromStack("d", &three), 1);
    EXPECT_EQ(three, 3);
    script.SafeCallEnd(top);
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST(LuaScriptGlobals, SetGlobalNamePopsTheTopValue)
{
    KLuaScript script;
    lua_State* L = script.GetLuaState();
    lua_pushnumber(L, 17);
    script.SetGlobalName("PlayerIndex");
    // The value is consumed by the naming, so the caller has nothing to pop.
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(GlobalNumber(script, "PlayerIndex"), 17);
    lua_pushnumber(L, 1);
    script.SetGlobalName(nullptr);
    EXPECT_EQ(lua_gettop(L), 1) << "a null name leaves the value";
}

TEST(LuaScriptTables, CreateTableAndEveryMemberKind)
{
    KLuaScript script;
    EXPECT_EQ(script.ModifyTable(""), 0xFFFFFFFFul);
    unsigned long table = script.CreateTable();
    ASSERT_EQ(table, 1ul) << "a fresh state puts the table at index 1";
    const int t = static_cast<int>(table);
    // Members are set by integer or string key, each with an int, double, C function or string
    // value. t is an absolute index, so every call has to leave the stack as high as it found it.
    EXPECT_EQ(script.SetTableMember(t, 1, 10), 1);
    EXPECT_EQ(script.SetTableMember(t, 2, 0.5), 1);
    EXPECT_EQ(script.SetTableMember(t, 3, &ReturnSeven), 1);
    EXPECT_EQ(script.SetTableMember(t, 4, "four"), 1);
    EXPECT_EQ(script.SetTableMember(t, "i", -3), 1);
    EXPECT_EQ(script.SetTableMember(t, "n", 1.25), 1);
    EXPECT_EQ(script.SetTableMember(t, "f", &ReturnSeven), 1);
    EXPECT_EQ(script.SetTableMember(t, "s", "ess"), 1);
    // Nothing lies at index 5, so the call must report failure instead of writing.
    EXPECT_EQ(script.SetTableMember(5, "s", "no table there"), 0);
    // Naming pops the table, so t is no longer a valid index after this.
    script.SetGlobalName("T");
    ASSERT_TRUE(RunText(script,
        "if T[1] == 10 and T[2] == 0.5 and T[3]() == 7 and T[4] == 'four' and "
        "T.i == -3 and T.n == 1.25 and T.f() == 7 and T.s == 'ess' then ok = 1 end"));
    EXPECT_EQ(GlobalNumber(script, "ok"), 1);

    lua_State* L = script.GetLuaState();
    lua_pushnumber(L, 0);   // something below, so that the index is not 1 again
    // Pushes the existing table on top of the 0, hence index 2. Lua tables are references, so a
    // member added through this index shows up in T.
    unsigned long modified = script.ModifyTable("T");
    ASSERT_EQ(modified, 2ul);
    EXPECT_EQ(script.SetTableMember(static_cast<int>(modified), "added", 1), 1);
    lua_settop(L, 0);
    // Finding the old member s beside the new one shows that ModifyTable gave back the same table
    // and not a fresh one.
    ASSERT_TRUE(RunText(script, "if T.added == 1 and T.s == 'ess' then ok2 = 1 end"));
    EXPECT_EQ(GlobalNumber(script, "ok2"), 1);
}

TEST(LuaScriptBuffers, CompiledChunkRunsOnExecuteCode)
{
    KLuaScript script;
    const std::string text = "x = 40 + 2";
    ASSERT_EQ(script.LoadBuffer(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 1);
    EXPECT_TRUE(std::isnan(GlobalNumber(script, "x"))) << "compiling runs nothing";
    ASSERT_EQ(script.ExecuteCode(), 1);
    EXPECT_EQ(GlobalNumber(script, "x"), 42);
    // Only the given length counts: the rest of the text is not part of the chunk.
    const std::string longer = "y = 1 z = 2";
    // Passes 5 of the 11 characters, which is "y = 1"; z must stay unset.
    ASSERT_EQ(script.LoadBuffer(reinterpret_cast<const unsigned char*>(longer.data()), 5), 1);
    ASSERT_EQ(script.ExecuteCode(), 1);
    EXPECT_EQ(GlobalNumber(script, "y"), 1);
    EXPECT_TRUE(std::isnan(GlobalNumber(script, "z")));
}

TEST(LuaScriptBuffers, ErrorLinesOfCompileAndExecute)
{
    KLuaScript script;
    script.SetScriptName("buffer");
    tq::DebugLogCapture log;
    const std::string broken = "x = = 1";
    EXPECT_EQ(script.LoadBuffer(reinterpret_cast<const unsigned char*>(broken.data()), broken.size()), 0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ScriptError(1) 3. (buffer) \n"});
    // Even with no chunk to run, ExecuteCode logs its two lines, which are entries 1 and 2 below.
    EXPECT_EQ(script.ExecuteCode(), 0) << "a failed compile leaves nothing to run";
    // Compiles without complaint and fails when run, because t is nil when its field is assigned.
    const std::string failing = "local t = nil; t.x = 1";
    ASSERT_EQ(script.LoadBuffer(reinterpret_cast<const unsigned char*>(failing.data()), failing.size()), 1);
    EXPECT_EQ(script.ExecuteCode(), 0);
    std::vector<std::string> lines = log.Lines();
    // One line from the failed compile and two from each of the two failed executions: 1 + 2 + 2 =
    // 5. The size is asserted because the lines are indexed next.
    ASSERT_EQ(lines.size(), 5u) << Joined(lines);
    EXPECT_EQ(lines[1], "[KLuaScript::ExecuteCode state]\n");
    EXPECT_EQ(lines[2], "ScriptError(2) 4:[1] (buffer) \n");
    EXPECT_EQ(lines[3], "[KLuaScript::ExecuteCode state]\n");
    EXPECT_EQ(lines[4], "ScriptError(2) 4:[1] (buffer) \n");
    EXPECT_TRUE(RunText(script, "after = 1")) << "the script stays usable";
}
