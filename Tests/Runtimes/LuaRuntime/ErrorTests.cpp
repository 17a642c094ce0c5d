// Scripts that must fail: a status, a readable message, and a state that still works afterwards.

#include <string>

#include "LuaOpcodes.h"
#include "LuaState.h"
#include "ScriptCase.h"

using tq::ErrorOutputCapture;
using tq::FailureCase;
using tq::LuaLibraries;
using tq::LuaScriptRunner;
using tq::ScriptResult;

namespace
{
// Each row holds a name, a chunk, the status and message text, which may be only a part: the row
// with `a' leaves out the line that the first row spells out. In "3..4" the second point directly
// follows the decimal point of a number, so the lexer cannot tell a fraction from a concatenation.
// "\\300" reaches Lua as \300, more than the 255 a byte can hold.
const FailureCase s_syntaxCases[] = {
    { "unexpected symbol", "x = = 1", LUA_ERRSYNTAX, "unexpected symbol;\n  last token read: `=' at line 1 in test" },
    { "unclosed block", "if x then\n  y = 1\n", LUA_ERRSYNTAX, "`end' expected (to close `if' at line 1)" },
    { "missing comma in for", "for i = 1 do end", LUA_ERRSYNTAX, "`,' expected" },
    { "for needs = or ,", "for i in t do end", LUA_ERRSYNTAX, "`=' or `,' expected" },
    { "list and record parts need a ;", "x = {1, y = 2}", LUA_ERRSYNTAX, "`}' expected" },
    { "two list parts", "x = {1; 2}", LUA_ERRSYNTAX, "invalid constructor syntax" },
    { "unfinished call", "f(", LUA_ERRSYNTAX, "unexpected symbol" },
    { "no local functions", "local function f() end", LUA_ERRSYNTAX, "`<name>' expected" },
    { "return ends its block", "return 1 x = 2", LUA_ERRSYNTAX, "`<eof>' expected" },
    { "ambiguous number", "x = 3..4", LUA_ERRSYNTAX, "ambiguous syntax (decimal point x string concatenation)" },
    { "malformed number", "x = 1e", LUA_ERRSYNTAX, "malformed number" },
    { "unfinished string", "x = \"abc", LUA_ERRSYNTAX, "unfinished string" },
    { "line end in a string", "x = \"abc\ny\"", LUA_ERRSYNTAX, "unfinished string" },
    { "unfinished long string", "x = [[abc", LUA_ERRSYNTAX, "unfinished long string" },
    { "escape too large", "x = \"\\300\"", LUA_ERRSYNTAX, "escape sequence too large" },
    { "control character", "x = 1 \x01", LUA_ERRSYNTAX, "invalid control char (char(1))" },
    { "break outside a loop", "break", LUA_ERRSYNTAX, "no loop to break" },
    { "upvalue in the main chunk", "x = %y", LUA_ERRSYNTAX, "cannot access upvalue in main" },
    { "upvalue of an own local", "function f(a) return %a end", LUA_ERRSYNTAX,
      "cannot access an upvalue in current scope" },
    { "upvalue two functions out",
      "function f() local a = 1 return function() return function() return %a end end end", LUA_ERRSYNTAX,
      "upvalue must be global or local to immediately outer scope" },
    { "local of an enclosing function", "local a = 1 function f() return a end", LUA_ERRSYNTAX,
      "cannot access a variable in outer scope;\n  last token read: `a'" },
    { "assigning an upvalue", "function f() %x = 1 end", LUA_ERRSYNTAX, "syntax error" },
    { "assigning a call", "f() = 1", LUA_ERRSYNTAX, "unexpected symbol" },
    { "an expression is no statement", "x", LUA_ERRSYNTAX, "`=' expected" },
    { "bad parameter", "function f(1) end", LUA_ERRSYNTAX, "<name> or `...' expected" },
};

// The first rows check that a message names the kind of variable at fault: global, local, field,
// method or upvalue. Arithmetic converts strings that read as numbers, so its row needs "a", while
// a comparison converts nothing and 1 < "2" already fails. In the last row `call` hands the inner
// failure back as a value and the script goes on. The status then comes from the outer error, but
// the expected text is that of the inner one.
const FailureCase s_runtimeCases[] = {
    { "calling nil", "g()", LUA_ERRRUN, "attempt to call global `g' (a nil value)" },
    { "indexing a local", "local t t.x = 1", LUA_ERRRUN, "attempt to index local `t' (a nil value)" },
    { "indexing a field", "local a = {} a.b.c = 1", LUA_ERRRUN, "attempt to index field `b' (a nil value)" },
    { "calling a missing method", "local m = {} m:f()", LUA_ERRRUN, "attempt to call method `f' (a nil value)" },
    { "indexing an upvalue", "local up = nil function f() return %up.x end f()", LUA_ERRRUN,
      "attempt to index upvalue `up' (a nil value)" },
    { "arithmetic on a table", "local t = {} x = t + 1", LUA_ERRRUN,
      "attempt to perform arithmetic on local `t' (a table value)" },
    { "arithmetic on a string that is no number", "x = \"a\" * 2", LUA_ERRRUN,
      "attempt to perform arithmetic on a string value" },
    { "negating a table", "x = -{}", LUA_ERRRUN, "attempt to perform arithmetic on a table value" },
    { "concatenating nil", "local s = \"a\" .. nothing", LUA_ERRRUN, "attempt to concat global `nothing' (a nil value)" },
    { "comparing tables", "x = {} < {}", LUA_ERRRUN, "attempt to compare two table values" },
    { "comparing a number with a string", "x = 1 < \"2\"", LUA_ERRRUN, "attempt to compare number with string" },
    { "power without its tag method", "x = 2 ^ 2", LUA_ERRRUN, "undefined operation" },
    { "for limit", "for i = 1, \"x\" do end", LUA_ERRRUN, "`for' limit must be a number" },
    { "for step", "for i = 1, 2, {} do end", LUA_ERRRUN, "`for' step must be a number" },
    { "for counter set to a string", "for i = 1, 2 do i = \"x\" end", LUA_ERRRUN, "`for' index must be a number" },
    { "for over a number", "for k, v in 5 do end", LUA_ERRRUN, "`for' table must be a table" },
    { "nil index", "t = {} t[nil] = 1", LUA_ERRRUN, "table index is nil" },
    { "NaN index", "t = {} t[0/0] = 1", LUA_ERRRUN, "table index is NaN" },
    { "nil index in a constructor", "t = {[nil] = 1}", LUA_ERRRUN, "table index is nil" },
    { "unknown key for next", "next({}, \"nokey\")", LUA_ERRRUN, "invalid key for `next'" },
    { "error raised by a C function", "error(\"boom\")", LUA_ERRRUN, "boom" },
    { "an error inside a nested function", "function a() b() end function b() error(\"deep\") end a()", LUA_ERRRUN,
      "deep" },
    { "calling through a call from C",
      "local s, v = call(function() error(\"inner\") end) out(s) error(\"outer \" .. s)", LUA_ERRRUN, "inner" },
};

// Rows that need a changeable tag make one with newtag, since the default tags of numbers and
// tables refuse some events. The numbers 1000 and 99 are tags that no newtag call has returned. In
// the last row t[k] is absent, so reading it inside the "index" method calls the same method
// again, each time one level deeper in C, until the limit on C calls ends it.
const FailureCase s_tagMethodCases[] = {
    { "arithmetic events of numbers are fixed", "settagmethod(tag(1), \"add\", function() end)", LUA_ERRRUN,
      "cannot change `add' tag method for type `number'" },
    { "gettable of default tables is fixed", "settagmethod(tag({}), \"gettable\", function() end)", LUA_ERRRUN,
      "cannot change `gettable' tag method for type `table' with default tag" },
    { "unknown event", "settagmethod(newtag(), \"foo\", function() end)", LUA_ERRRUN, "`foo' is not a valid event name" },
    { "unknown tag", "settagmethod(1000, \"add\", function() end)", LUA_ERRRUN, "1000 is not a valid tag" },
    { "a tag method is a function", "settagmethod(newtag(), \"add\", 1)", LUA_ERRRUN,
      "tag method must be a function (or nil)" },
    { "a tag not made by newtag", "settag({}, 99)", LUA_ERRRUN, "tag 99 was not created by `newtag'" },
    { "only tables and userdata take tags", "settag(1, newtag())", LUA_ERRRUN, "cannot change the tag of a number" },
    { "an error inside a tag method",
      "local tg = newtag() settagmethod(tg, \"gettable\", function() error(\"in tag method\") end) "
      "local t = settag({}, tg) x = t.a",
      LUA_ERRRUN, "in tag method" },
    { "tag methods that recurse without end",
      "local tg = newtag() settagmethod(tg, \"index\", function(t, k) return t[k] end) local t = settag({}, tg) x = t.a",
      LUA_ERRRUN, "C stack overflow" },
};

std::string Repeat(const std::string& s, int n)
{
    // The copies are joined with nothing between them, so a caller that needs separate words puts
    // the space in `s`: "do " three times gives "do do do ". A count of 0 gives an empty string.
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}
}

TEST(LuaErrors, SyntaxErrors)
{
    tq::RunFailureCases(s_syntaxCases);
}

TEST(LuaErrors, RuntimeErrors)
{
    tq::RunFailureCases(s_runtimeCases);
}

TEST(LuaErrors, TagMethodErrors)
{
    tq::RunFailureCases(s_tagMethodCases);
}

TEST(LuaErrors, RuntimeErrorsGoToTheErrorOutputWithTheirLine)
{
    LuaScriptRunner runner;
    // With the runner's own handler in place the message would not take the default way to the
    // error output.
    runner.RemoveErrorHandler();
    // The capture must exist before the script runs, or the message would be written past it.
    ErrorOutputCapture capture;
    ScriptResult result = runner.Run("x = 1\nnothing()");
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(capture.Text(), "error: attempt to call global `nothing' (a nil value)\n  at line 2 in test\n");
}

TEST(LuaErrors, AlertGetsTheMessageWithoutAnErrorHandler)
{
    LuaScriptRunner runner;
    runner.RemoveErrorHandler();
    ScriptResult result = runner.Run("_ALERT = function(s) out(s) end\nerror(\"boom\")");
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.output, "error: boom\n  at line 2 in test\n\n");
}

TEST(LuaErrors, FailingErrorHandlerGivesItsOwnStatus)
{
    LuaScriptRunner runner;
    ErrorOutputCapture capture;
    // The handler is replaced before the first error, so "first" reaches a handler that itself
    // fails. The status is then LUA_ERRERR instead of LUA_ERRRUN, and the text must still contain
    // the first message, so that the original cause is not lost.
    ScriptResult result = runner.Run("_ERRORMESSAGE = function(m) error(\"again\") end error(\"first\")");
    EXPECT_EQ(result.status, LUA_ERRERR);
    std::string text = capture.Text();
    EXPECT_NE(text.find("error: first"), std::string::npos) << text;
    EXPECT_NE(text.find("the error handler failed"), std::string::npos) << text;
}

TEST(LuaErrors, RunawayRecursionIsAStackOverflow)
{
    // The scripts vary what a level of recursion puts on the stack: nothing but the call, a
    // pending addition, many parameters and locals, or variable arguments. The first must overflow
    // too, which means that `return f()` does not reuse the frame of its caller; if it did, that
    // script would loop forever.
    const char* scripts[] = {
        "function f() return f() end f()",
        "function f(n) return f(n + 1) + 1 end f(1)",
        "function f(a, b, c, d, e) local x, y, z = 1, 2, 3 return f(a, b, c, d, e) end f()",
        "function f(...) return f(1, 2, 3) end f()",
    };
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        // Each script gets a new state, so one overflow cannot influence the next.
        LuaScriptRunner runner(100);
        ScriptResult result = runner.Run(script);
        EXPECT_EQ(result.status, LUA_ERRRUN);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0], "stack overflow");
        // The state that overflowed is used again. Each level of g adds 1, so 500 is printed only
        // if 500 nested calls fit once more, with nothing of the failed recursion left in the way.
        EXPECT_EQ(runner.Run("function g(n) if n == 0 then return 0 end return 1 + g(n - 1) end out(g(500))").output,
                  "500\n");
    }
}

TEST(LuaErrors, RecursionThroughCIsLimited)
{
    LuaScriptRunner runner;
    // Every level enters C through `call`, so the limit on nested C calls is reached. `call`
    // returns the failure as a value instead of passing it on, which lets the outer levels finish:
    // the status is 0 although an error was reported.
    ScriptResult result = runner.Run("function r() local s = call(r) return s + 1 end out(r() > 0)");
    EXPECT_EQ(result.status, 0);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0], "C stack overflow");
}

TEST(LuaErrors, DeepNestingIsRefusedByTheCompiler)
{
    // One source for each way of nesting: parentheses, constructors, blocks, the two unary
    // operators, conditions and functions. Apart from their depth they are well formed, so the
    // only reason to refuse them is the limit on levels. A construct that escaped the count would
    // show up here as a different result or as an exhausted C stack.
    const std::string sources[] = {
        "x = " + Repeat("(", 10000) + "1" + Repeat(")", 10000),
        "x = " + Repeat("{", 10000) + Repeat("}", 10000),
        Repeat("do ", 10000) + Repeat("end ", 10000),
        "x = " + Repeat("not ", 10000) + "1",
        "x = " + Repeat("- ", 10000) + "1",
        Repeat("if 1 then ", 10000) + Repeat("end ", 10000),
        "x = " + Repeat("function() return ", 10000) + "1" + Repeat(" end", 10000),
    };
    for (const std::string& source : sources)
    {
        // Only the start of the source is shown, as the whole text is tens of thousands of
        // characters long.
        SCOPED_TRACE(source.substr(0, 30));
        LuaScriptRunner runner;
        ScriptResult result = runner.Run(source);
        EXPECT_EQ(result.status, LUA_ERRSYNTAX);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors[0].find("chunk has too many syntax levels"), std::string::npos) << result.errors[0];
    }
}

TEST(LuaErrors, CompilerLimits)
{
    // a0 and a1 to a200 make 201 names, one more than the limit.
    std::string locals = "local a0";
    for (int i = 1; i <= 200; i++)
        locals += ", a" + std::to_string(i);
    // %g0 to %g32 are 33 different upvalues, one more than the limit. They name globals, which a
    // function may take as upvalues without any declaration around it.
    std::string upvalues = "function f() return 0";
    for (int i = 0; i <= 32; i++)
        upvalues += " + %g" + std::to_string(i);
    upvalues += " end";
    // The first argument and 300 more make 301 values, all of which must be held at once for a
    // single call.
    std::string arguments = "f(1";
    for (int i = 0; i < 300; i++)
        arguments += ", 1";
    arguments += ")";
    const struct
    {
        std::string source;
        const char* message;
    } cases[] = {
        { locals, "too many local variables (limit=200)" },
        { upvalues, "too many upvalues (limit=32)" },
        { arguments, "function or expression too complex" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        LuaScriptRunner runner;
        ScriptResult result = runner.Run(c.source);
        EXPECT_EQ(result.status, LUA_ERRSYNTAX);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_NE(result.errors[0].find(c.message), std::string::npos) << result.errors[0];
    }
}

TEST(LuaErrors, HugeStringsAndTablesFailCleanly)
{
    // The string doubles on each turn (1, 2, 4, 8 characters), so it reaches the length limit
    // after few steps. The two tables grow by one entry at a time, with keys 1, 2, 3 and with -1,
    // -2, -3, so the limit is checked both for list positions and for other keys.
    const struct
    {
        const char* source;
        const char* message;
    } cases[] = {
        { "local s = \"x\" while 1 do s = s .. s end", "string too long" },
        { "local t = {} local i = 1 while 1 do t[i] = i i = i + 1 end", "table overflow" },
        { "local t = {} local i = 1 while 1 do t[-i] = i i = i + 1 end", "table overflow" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        LuaScriptRunner runner;
        ScriptResult result = runner.Run(c.source);
        EXPECT_EQ(result.status, LUA_ERRRUN);
        ASSERT_FALSE(result.errors.empty());
        EXPECT_EQ(result.errors[0], c.message);
        // The same state must work after the failure. The huge value was a local of the chunk that
        // ended, so collect() can free it before the new table is built.
        EXPECT_EQ(runner.Run("collect() local t = {} for i = 1, 100 do t[i] = i end out(getn(t))").output, "100\n");
    }
}

TEST(LuaErrors, ArbitraryBytesNeverCrashTheCompiler)
{
    // Every byte value, in a few scrambled orders, some of them as whole chunks of the language.
    std::string noise;
    // A fixed seed gives the same chunks on every run, so a failure can be repeated.
    unsigned int seed = 12345;
    for (int i = 0; i < 20000; i++)
    {
        // Unsigned arithmetic wraps around on overflow, which this generator relies on; with a
        // signed seed the overflow would be undefined.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bits 16 to 23.
        noise += (char)(seed >> 16);
    }
    // Pieces of the language get past the lexer more often than raw bytes do, and so exercise the
    // parser. Quotes and long brackets are among them, so strings open and close at odd places.
    const std::string words[] = { "function", "(", ")", "end", "{", "}", "[[", "]]", "local", "=", "..", "%", "\"",
                                  "for", "in", "do", ",", ";", "x", "1", "if", "then", "return", "\n", ":" };
    std::string tokens;
    for (int i = 0; i < 5000; i++)
    {
        seed = seed * 1103515245u + 12345u;
        // The remainder picks one of the words, and the space keeps neighbours from merging into
        // one name: "x" and "1" stay two tokens.
        tokens += words[(seed >> 16) % (sizeof words / sizeof words[0])] + " ";
    }
    // The casts give the list a single type. `tokens` may be shorter than the last length, in
    // which case substr stops at its end.
    for (size_t length : { (size_t)1, (size_t)100, (size_t)5000, noise.size() })
    {
        for (const std::string* source : { &noise, &tokens })
        {
            LuaScriptRunner runner;
            // The result is ignored on purpose, since a scrambled chunk may fail in many ways.
            // What counts is that the call returns and that the same state then runs a plain
            // script.
            runner.Run(source->substr(0, length));
            EXPECT_EQ(runner.Run("out(1)").output, "1\n");
        }
    }
}

TEST(LuaErrors, ZeroByteInTheText)
{
    LuaScriptRunner runner;
    // The length is given because a string built from the literal alone would end at the zero
    // byte: 5 characters, the zero and 5 more make 11.
    ScriptResult result = runner.Run(std::string("x = 1\0y = 2", 11));
    EXPECT_EQ(result.status, LUA_ERRSYNTAX);
    ASSERT_FALSE(result.errors.empty());
    EXPECT_NE(result.errors[0].find("invalid control char (char(0))"), std::string::npos) << result.errors[0];
}

// An empty string before anything else was read: the lexer has no text buffer yet, and nothing may
// be copied from it. Each chunk runs on a state of its own, with and without the libraries.
TEST(LuaErrors, EmptyStringAsTheFirstToken)
{
    // A string alone is no statement, so the first three chunks fail, but only after the lexer has
    // read the empty token. "return ''" reads the same token in a valid chunk.
    const struct
    {
        const char* text;
        int status;
    } cases[] = {{"''", LUA_ERRSYNTAX}, {"[[]]", LUA_ERRSYNTAX}, {"\"\"", LUA_ERRSYNTAX}, {"return ''", 0}};
    for (const auto& c : cases)
        for (LuaLibraries libraries : {LuaLibraries::None, LuaLibraries::All})
        {
            LuaScriptRunner runner(0, libraries);
            EXPECT_EQ(runner.Run(c.text).status, c.status) << c.text;
            // Runs on the state that has just read the empty token, and joins empty strings on
            // both sides of 'x', so only "x" may come out.
            EXPECT_EQ(runner.Run("out('' .. 'x' .. [[]])").output, "x\n") << c.text;
        }
    LuaScriptRunner runner;
    // With length 0 there is nothing to read through the pointer, so null is accepted here. The
    // result must be a real empty string, not nil, for which lua_tostring would return null.
    lua_pushlstring(runner.State(), nullptr, 0);
    EXPECT_EQ(lua_strlen(runner.State(), -1), 0u);
    EXPECT_STREQ(lua_tostring(runner.State(), -1), "");
}

TEST(LuaErrors, LongNamesAndStringsCompile)
{
    // The name is used twice, so both its uses must resolve to the same global for `len` to see
    // the string of 1000000 characters.
    std::string name(100000, 'n');
    std::string text(1000000, 's');
    LuaScriptRunner runner;
    ScriptResult result = runner.Run(name + " = \"" + text + "\" out(len(" + name + "))");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "1000000\n");
}

TEST(LuaErrors, AnUnknownOpcodeStopsTheChunk)
{
    LuaScriptRunner runner;
    lua_State* L = runner.State();
    const char text[] = "x = 1\nx = 2";
    // Compiles without running, which leaves the chunk in the state to be altered before
    // lua_execute. The length leaves out the terminating zero, which the lexer would reject as a
    // control character.
    ASSERT_EQ(lua_compilebuffer(L, text, sizeof(text) - 1, "test"), 0);
    // The code the compiler wrote, damaged: the instruction before the final return, which stores
    // the second value, is of no known operation.
    LuaProto* proto = L->lastChunk.v.cl->p;
    // The code is indexed from its end below, so it must be long enough for that instruction to
    // have others before it.
    ASSERT_GT(proto->sizeCode, 2);
    SetOp(&proto->code[proto->sizeCode - 2], static_cast<LuaOpcode>(OP_EXTRAARG + 1));
    EXPECT_EQ(lua_execute(L), LUA_ERRRUN);
    // Exactly one error: execution has to stop at the damaged instruction and not go on to report
    // more.
    ASSERT_EQ(runner.m_Errors.size(), 1u);
    EXPECT_NE(runner.m_Errors[0].find("unknown opcode"), std::string::npos) << runner.m_Errors[0];
    // x is 1 if the first assignment ran; 2 would mean that the damaged store was still carried
    // out.
    lua_getglobal(L, "x");
    EXPECT_EQ(lua_tonumber(L, -1), 1) << "what came before the damage ran, nothing after it";
    lua_pop(L, 1);
}
