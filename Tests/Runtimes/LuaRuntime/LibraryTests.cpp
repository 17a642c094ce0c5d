// The standard libraries: base, string (with patterns), math and io, each a table of scripts and what
// they must write.

#include <windows.h>

#include <stdlib.h>

#include <string>

#include "ScriptCase.h"
#include "TestSupport.h"
#include "lualib.h"

using tq::FailureCase;
using tq::LuaLibraries;
using tq::LuaScriptRunner;
using tq::ScriptCase;
using tq::ScriptResult;

namespace
{
// Each row holds a case name, a script and the exact text its out calls must write: values joined
// by one space, with a newline after each call. Comparisons give 1 or nil. In the foreachi row n =
// 2 ends the walk early, so the sum is 1*10 + 2*20 = 50 and the 30 is skipped. The low table pins
// integer limits: n = -1e12 must come out as -2147483647, one above -2147483648. In the long sort,
// 7919 shares no factor with 1000, so the values are 0 to 999 once each, hence 0 first and 999
// last.
const ScriptCase s_baseCases[] = {
    { "type and tostring",
      R"lua(out(type(nil), type(1), type("s"), type({}), type(print), tostring(12), tostring("x"), tostring(nil))
out(strfind(tostring({}), "^table: ") ~= nil, strfind(tostring(print), "^function: ") ~= nil))lua",
      "nil number string table function 12 x nil\n1 1\n" },
    { "whole numbers print all their digits",
      R"lua(out(tostring(4294967295), tostring(4294967296), tostring(-4294967297), tostring(999999999999999), 1e15, -7, 0))lua",
      "4294967295 4294967296 -4294967297 999999999999999 1000000000000000 -7 0\n" },
    { "tonumber",
      R"lua(out(tonumber("10"), tonumber(" 0.5 "), tonumber("1e2"), tonumber("abc"), tonumber({}), tonumber(7))
out(tonumber("ff", 16), tonumber("777", 8), tonumber("zz", 36), tonumber("102", 2), tonumber(" -11 ", 2)))lua",
      "10 0.5 100 nil nil 7\n255 511 1295 nil -3\n" },
    { "getn tinsert tremove",
      R"lua(local t = {}
tinsert(t, "a") tinsert(t, "c") tinsert(t, 2, "b")
out(getn(t), t[1], t[2], t[3], t.n)
out(tremove(t, 1), tremove(t), getn(t), t[1], t[2])
out(getn({n = 5}), getn({1, 2, nil, 4}), tremove({}))
local u = {1, 2, 3}
out(tremove(u, 5), tremove(u, 0), getn(u), u[3])
local low = {n = -1e12}
tinsert(low, -2147483648, "v")
out(low[-2147483648], low.n))lua",
      "3 a b c 3\na c 1 b nil\n5 4\nnil nil 3 3\nv -2147483647\n" },
    { "foreach and foreachi",
      R"lua(local sum = {n = 0}
foreachi({10, 20, 30; n = 2}, function(i, v) %sum.n = %sum.n + i * v end)
out(sum.n, foreachi({5, 6, 7}, function(i, v) if v == 6 then return i end end))
foreach({a = 1, b = 2, c = 3}, function(k, v) %sum[k] = v * 10 end)
out(sum.a, sum.b, sum.c, foreach({x = 9}, function(k, v) return k .. v end)))lua",
      "50 2\n10 20 30 x9\n" },
    { "sort",
      R"lua(local t = {5, 2, 8, 1, 9, 3, 7, 4, 6, 10, 0}
sort(t)
out(t[1], t[2], t[6], t[11])
local names = {"pear", "apple", "fig"}
sort(names)
out(names[1], names[2], names[3])
sort(t, function(a, b) return a > b end)
out(t[1], t[11])
local many = {}
for i = 1, 1000 do many[i] = mod(i * 7919, 1000) end
sort(many)
local sorted = 1
for i = 2, 1000 do if many[i - 1] > many[i] then sorted = nil end end
out(sorted, many[1], many[1000]))lua",
      "0 1 5 10\napple fig pear\n10 0\n1 0 999\n" },
    { "next, rawget, rawset and globals",
      R"lua(local t = {}
rawset(t, "k", 1)
out(rawget(t, "k"), next({}), next(t))
x = 5
out(globals().x, getglobal("x"))
setglobal("y", 6)
out(y))lua",
      "1 nil k 1\n5 5\n6\n" },
    { "tags",
      R"lua(local tg = newtag()
local t = settag({}, tg)
out(tag(t) == tg, tag(1), tag("s"))
settagmethod(tg, "index", function(t, k) return k .. "!" end)
out(t.hello, gettagmethod(tg, "index") ~= nil)
local other = newtag()
copytagmethods(other, tg)
out(settag({}, other).x))lua",
      "1 2 3\nhello! 1\nx!\n" },
    { "dostring gives results or nil and the kind of error",
      R"lua(out(dostring("return 1, 2"))
out(type(dostring("local a = 1")))
_ERRORMESSAGE = nil
out(dostring("return +"))
out(dostring("error('x')")))lua",
      "1 2\nuserdata\nnil syntax error\nnil run-time error\n" },
    { "call with the x option catches errors",
      R"lua(out(call(function(a, b) return a + b, a * b end, {3, 4}))
out(call(error, {"quiet"}, "x", nil))
local seen = {}
out(call(error, {"loud"}, "x", function(m) %seen.m = m end), seen.m)
out(_ERRORMESSAGE ~= nil))lua",
      "7 12\nnil\nnil loud\n1\n" },
    { "assert", R"lua(out(call(assert, {1}, "x", nil), call(assert, {nil, "why"}, "x", nil)))lua", "nil nil\n" },
    { "_VERSION", "out(_VERSION)", "Lua 4.0\n" },
};

// These scripts must stop with the given status and message text. The sort row uses an order
// function that answers 1 for each pair, and its 100 elements give the partition scan enough room
// to run off the array, which is how the sort notices. In the last row the table is empty but
// claims n = 1e10, so call must check that count before it pushes arguments. The row before it
// shows that without the x option an error in the called function ends the calling script too.
const FailureCase s_baseFailures[] = {
    { "error raises its message", "error(\"boom\")", LUA_ERRRUN, "boom" },
    { "assert names the reason", "assert(nil, \"the reason\")", LUA_ERRRUN, "assertion failed!  the reason" },
    { "bad argument names the function", "strsub()", LUA_ERRRUN, "bad argument #1 to `strsub' (string expected, got no value)" },
    { "a gc tag method cannot come from Lua", "settagmethod(newtag(), \"gc\", print)", LUA_ERRRUN, "`gc' tag method" },
    { "an order function that is no order", "local t = {} for i = 1, 100 do t[i] = i end sort(t, function(a, b) return 1 end)",
      LUA_ERRRUN, "invalid order function for sorting" },
    { "call without x passes the error on", "call(error, {\"inner\"})", LUA_ERRRUN, "inner" },
    { "call with more arguments than the stack holds", "call(type, {n = 1e10})", LUA_ERRRUN, "too many arguments" },
};

// An empty string shows up as nothing between two spaces, as strchar() does in "Hi  65". An empty
// match ends one before it starts, so strfind("abc", "", 2) gives 2 1. A position capture gives
// the place itself: "()ll()" in "hello" yields 3 and 5, the second being one past the match. In
// gsub, a key missing from a replacement table leaves the match as it was ($unknown stays), while
// a function that returns nil or a table removes it ("A  C"); the count includes such matches
// either way.
const ScriptCase s_stringCases[] = {
    { "strlen strsub",
      R"lua(out(strlen(""), strlen("abc"), strlen("a\0b"))
out(strsub("hello", 2), strsub("hello", 2, 3), strsub("hello", -3), strsub("hello", -3, -2), strsub("hello", 0))
out(strsub("hello", 4, 2) == "", strsub("hello", 2, 100), strsub("hello", -100, 1)))lua",
      "0 3 3\nello el llo ll hello\n1 ello h\n" },
    { "case, characters and repetition",
      R"lua(out(strlower("AbC1\200"), strupper("aBc1"), strchar(72, 105), strchar(), strbyte("A"), strbyte("abc", -1))
out(strrep("ab", 3), strrep("x", 0), strrep("", 5) == "", strrep("", 1e9) == "", strrep("x", -1) == ""))lua",
      "abc1\xC8 ABC1 Hi  65 99\nababab  1 1 1\n" },
    { "format numbers",
      R"lua(out(format("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, 42, 42))
out(format("%x|%X|%o|%u|%c", 255, 255, 8, 3000000000, 65))
out(format("%.2f|%10.3f|%e|%g|%g|%G", 3.14159, 2.5, 12345.678, 0.0001, 1e20, 1e-10))
out(format("%d", -7.9), format("%x", 4278190080), format("%5.1f%%", 99.44)))lua",
      "42|   42|42   |00042|+42\nff|FF|10|3000000000|A\n3.14|     2.500|1.234568e+04|0.0001|1e+20|1E-10\n-7 ff000000  99.4%\n" },
    { "format strings",
      R"lua(out(format("[%s] [%5s] [%-5s] [%.2s]", "abc", "ab", "ab", "xyz"))
out(format("%q", 'a "quoted"\n\\ line'))
out(strlen(format("%s", strrep("x", 300))), format("%2$s %1$s", "world", "hello"))
out(format("%s %s", 1, 2.5), strlen(format("%c%c", 0, 65)), strbyte(format("%c", 0))))lua",
      "[abc] [   ab] [ab   ] [xy]\n\"a \\\"quoted\\\"\\\n\\\\ line\"\n300 hello world\n1 2.5 2 0\n" },
    { "strfind plain and with patterns",
      R"lua(out(strfind("hello world", "o"))
out(strfind("hello world", "o", 6))
out(strfind("hello", "xyz"))
out(strfind("a.b", ".", 1, 1))
out(strfind("a+b", "+", 1, 1))
out(strfind("abc", "", 2))
out(strfind("abc", "c", -1))
out(strfind("abc", "abc", 4))
out(strfind("hello world", "w%a+"))
out(strfind("  key = value", "(%w+)%s*=%s*(%w+)"))
out(strfind("abc", "^b"))
out(strfind("abc", "^a"))
out(strfind("abc", "c$"))
out(strfind("abc", "b$"))
out(strfind("a$c", "$c")))lua",
      "5 5\n8 8\nnil\n2 2\n2 2\n2 1\n3 3\nnil\n7 11\n3 13 key value\nnil\n1 1\n3 3\nnil\n2 3\n" },
    { "character classes",
      R"lua(local s = "Ab1 ,\t_x9F"
local without = function(p) local r = gsub(%s, p, "") return "[" .. r .. "]" end
out(without("%a"), without("%d"), without("%l"), without("%u"), without("%w"), without("%x"))
out(without("%s"), without("%p"), without("%A"), without("%S"), without("%W"), without("%D"))
out(without("[%d%s]"), without("[^%a]"), without("[a-c1]"), without("[^a-c1]"), without("[%]]"), without("."))
out(strfind("a\1b", "%c"), strfind("a]b", "[]]"), strfind("a-b", "[a-]", 2)))lua",
      "[1 ,\t_9] [Ab ,\t_xF] [A1 ,\t_9F] [b1 ,\t_x9] [ ,\t_] [ ,\t_x]\n"
      "[Ab1,_x9F] [Ab1 \tx9F] [AbxF] [ \t] [Ab1x9F] [19]\n"
      "[Ab,_xF] [AbxF] [A ,\t_x9F] [b1] [Ab1 ,\t_x9F] []\n"
      "2 2 2 2\n" },
    { "repetitions",
      R"lua(out(strfind("aaab", "a*"))
out(strfind("aaab", "a+"))
out(strfind("aaab", "a-b"))
out(strfind("b", "a?b"))
out(strfind("<<a>>", "<(.-)>"))
out(strfind("<<a>>", "<(.*)>"))
out(strfind("xy", "x?y?z?"))
out(strfind("", "a*"))
out(strfind("bbb", "a+")))lua",
      "1 3\n1 3\n1 4\n1 1\n1 4 <a\n1 5 <a>\n1 2\n1 0\nnil\n" },
    { "captures, positions and back-references",
      R"lua(out(strfind("hello", "()ll()"))
out(strfind("date 2024-05-06", "(%d+)-(%d+)-(%d+)"))
out(strfind("say \"hi\" now", "([\"'])(.-)%1"))
out(strfind("abcabc", "(abc)%1"))
out(strfind("abab", "((a)b)"))
out(strfind("abc", "(x*)")))lua",
      "3 4 3 5\n6 15 2024 05 06\n5 8 \" hi\n1 6 abc\n1 2 ab a\n1 0 \n" },
    { "balanced pairs",
      R"lua(out(strfind("f(a(b)c) d", "%b()"))
out(gsub("x [a [b] c] y [z]", "%b[]", "*"))
out(strfind("((", "%b()")))lua",
      "2 8\nx * y * 2\nnil\n" },
    { "gsub with a string",
      R"lua(out(gsub("hello world", "o", "0"))
out(gsub("hello world", "(%w+)", "<%1>"))
out(gsub("abc", "", "-"))
out(gsub("hello world", "%w+", "%0 %0", 1))
out(gsub("50% off", "%%", " percent"))
out(gsub("a.b", "%.", "%%"))
out(gsub("  trim  ", "^%s*(.-)%s*$", "%1"))
out(gsub("aaa", "^a", "b"))
out(gsub("x = 1", "(%w+) = (%w+)", "%2 = %1"))
out(gsub("abc", "%w", "%1", 2)))lua",
      "hell0 w0rld 2\n<hello> <world> 2\n-a-b-c- 4\nhello hello world 1\n50 percent off 1\na%b 1\ntrim 1\nbaa 1\n1 = x 1\nabc 2\n" },
    { "gsub with a table and with a function",
      R"lua(local vars = {name = "Ann", age = 30}
out(gsub("$name is $age, $unknown", "%$(%w+)", vars))
out(gsub("1 2 3", "%d", function(d) return d * 2 end))
out(gsub("a b c", "%a", function(c) if c == "b" then return nil end return strupper(c) end))
out(gsub("k1=v1, k2=v2", "(%w+)=(%w+)", function(k, v) return v .. "=" .. k end))
out(gsub("abc", "b", function() return {} end))
out(gsub("abc", "()b()", function(s, e) return s .. "-" .. e end))
out(gsub("one two", "(%w+)", {one = 1}, 1)))lua",
      "Ann is 30, $unknown 3\n2 4 6 3\nA  C 3\nv1=k1, v2=k2 2\nac 1\na2-3c 1\n1 two 1\n" },
    { "patterns that find nothing",
      R"lua(out(strfind("abc", "[xyz]"), strfind("abc", "a%d"), strfind("abc", "^bc"), strfind("", "."), gsub("abc", "x", "y")))lua",
      "nil nil nil nil abc 0\n" },
};

// The malformed patterns must raise errors when they are reached during matching. Forty groups
// exceed the number of captures the matcher can hold. The 300 optional items followed by a b that
// the subject lacks drive the matcher's recursion to its limit, so it must give up with an error
// and not exhaust the C stack. The last row does the same through callbacks: each f(n) calls gsub,
// whose replacement calls f(n + 1), so every level adds a nested C call until Lua refuses.
const FailureCase s_stringFailures[] = {
    { "a set without its end", "strfind('a', '[a')", LUA_ERRRUN, "malformed pattern (missing `]')" },
    { "a pattern ending in an escape", "strfind('a', 'a%')", LUA_ERRRUN, "malformed pattern (ends with `%')" },
    { "%b without its pair", "strfind('a', '%b')", LUA_ERRRUN, "missing arguments to `%b'" },
    { "an unfinished capture", "strfind('a', '(a')", LUA_ERRRUN, "unfinished capture" },
    { "a capture closed twice", "strfind('a', '.)')", LUA_ERRRUN, "invalid pattern capture" },
    { "a back-reference to nothing", "strfind('aa', '%1')", LUA_ERRRUN, "invalid capture index" },
    { "a replacement capture that does not exist", "gsub('ab', '(a)', '%2')", LUA_ERRRUN, "invalid capture index" },
    { "too many captures", "strfind(strrep('a', 40), strrep('(a)', 40))", LUA_ERRRUN, "too many captures" },
    { "a pattern nested too deep", "strfind(strrep('a', 300), strrep('a?', 300) .. 'b')", LUA_ERRRUN, "pattern too complex" },
    { "an unknown format option", "format('%y', 1)", LUA_ERRRUN, "invalid option `%y'" },
    { "a format width too long", "format('%123d', 1)", LUA_ERRRUN, "invalid format (width or precision too long)" },
    { "strfind from beyond the end", "strfind('abc', 'a', 10)", LUA_ERRRUN, "bad argument #3 to `strfind' (out of range)" },
    { "strbyte out of range", "strbyte('')", LUA_ERRRUN, "out of range" },
    { "strchar of a value that is no byte", "strchar(256)", LUA_ERRRUN, "invalid value" },
    { "gsub with a bad replacement", "gsub('a', 'a', nil)", LUA_ERRRUN, "string, table or function expected" },
    { "an error inside a replacement function", "gsub('abc', 'b', function(c) error('no ' .. c) end)", LUA_ERRRUN, "no b" },
    { "replacement functions nested past the C depth",
      "function f(n) return gsub('a', 'a', function() return f(%n + 1) end) end f(0)", LUA_ERRRUN, "C stack overflow" },
};

// Angles are in degrees, so sin(90) is 1. Results that floating point may miss by a hair, such as
// cos(60), are rounded to six decimals before comparison. mod keeps the sign of the dividend, so
// mod(-7, 3) is -1, and frexp(8) gives 0.5 4 because 0.5 * 2^4 is 8. The random case checks bounds
// over 1000 draws and no exact values. It also seeds with 7 twice and expects the same first draw,
// which works because out's arguments are evaluated left to right, before random(5, 5) draws
// again.
const ScriptCase s_mathCases[] = {
    { "trigonometry in degrees",
      R"lua(out(sin(90), cos(0), floor(cos(60) * 1e6 + 0.5) / 1e6, floor(tan(45) * 1e6 + 0.5) / 1e6)
out(asin(1), acos(0), atan(1), atan2(1, 0), atan2(0, -1), floor(deg(PI) + 0.5), rad(180) == PI))lua",
      "1 1 0.5 1\n90 90 45 90 180 180 1\n" },
    { "rounding, remainders and powers",
      R"lua(out(abs(-3), ceil(1.2), floor(-1.2), mod(7, 3), mod(-7, 3), sqrt(16), 2 ^ 10, 2 ^ 0.5 == sqrt(2), "2" ^ 3)
out(ldexp(0.5, 4), min(3, 1, 2), max(3, 1, 2), min(5), log(1), log10(1000), exp(0), frexp(8)))lua",
      "3 2 -2 1 -1 4 1024 1 8\n8 1 3 5 0 3 1 0.5 4\n" },
    { "random numbers stay in their ranges",
      R"lua(randomseed(42)
local ok = 1
for i = 1, 1000 do
  local r = random()
  local a = random(6)
  local b = random(-3, 3)
  if r < 0 or r >= 1 or a < 1 or a > 6 or floor(a) ~= a or b < -3 or b > 3 then ok = nil end
end
randomseed(7) local x = random(1000) randomseed(7)
out(ok, random(1000) == x, random(5, 5)))lua",
      "1 1 5\n" },
};

// random(0) asks for a whole number from 1 to 0, a range with nothing in it. The power operator is
// carried out by the math library in Lua 4.0, so a table operand fails with a library argument
// message.
const FailureCase s_mathFailures[] = {
    { "an empty interval", "random(0)", LUA_ERRRUN, "interval is empty" },
    { "a number is needed", "sin('x')", LUA_ERRRUN, "bad argument #1 to `sin' (number expected, got string)" },
    { "`^' of a table", "local x = {} ^ 2", LUA_ERRRUN, "number expected" },
};

// A path as a script writes it in a string: forward slashes need no escapes.
std::string ScriptPath(const std::string& path)
{
    std::string slashed;
    // In a Lua string a backslash starts an escape, so a raw Windows path would be changed when
    // the script is compiled. Windows file functions accept both kinds of slash: C:\tmp\io.txt
    // becomes C:/tmp/io.txt and names the same file.
    for (char c : path)
        slashed += c == '\\' ? '/' : c;
    return slashed;
}
}

TEST(LuaBaseLibrary, Scripts)
{
    // The tables need the real libraries. Without LuaLibraries::All the runner registers its own
    // simpler functions under some of the same names, and its call, for one, puts a status before
    // the results, which would not fit the expected text.
    tq::RunScriptCases(s_baseCases, LuaLibraries::All);
    tq::RunFailureCases(s_baseFailures, LuaLibraries::All);
}

TEST(LuaBaseLibrary, PrintWritesToStandardOutput)
{
    // print goes through tostring, which a script may replace.
    LuaScriptRunner runner(0, LuaLibraries::All);
    // The replaced tostring reports through out, so the calls that print makes can be seen in the
    // captured output. The text print itself produces, made of the returned x strings, goes to
    // standard output and is not part of the result.
    ScriptResult result = runner.Run("tostring = function(v) out('seen', v) return 'x' end print(1, 2)");
    EXPECT_EQ(result.status, 0);
    // One line for each argument, in order, shows that print looks up the global tostring and
    // calls it once per value.
    EXPECT_EQ(result.output, "seen 1\nseen 2\n");
}

TEST(LuaBaseLibrary, DefaultErrorHandlerSendsTheLineToAlert)
{
    // A bare state is used because the runner installs its own _ERRORMESSAGE, which would replace
    // the default handler under test.
    lua_State* L = lua_open(0);
    lua_baselibopen(L);
    lua_strlibopen(L);
    // The script catches alerts in a global that the C++ side can read later. Each alert
    // overwrites msg, so the comparison below holds only if the message and its line information
    // arrive in a single call. The failing x() stands on the fourth line, which is the number
    // expected in the text.
    const char script[] = "msg = nil\n_ALERT = function(s) msg = s end\nlocal x = nil\nx()\n";
    // sizeof counts the terminating zero of the array, so one is taken off to keep it out of the
    // chunk. The leading = in the chunk name makes Lua show the rest as it is, hence "in script".
    EXPECT_EQ(lua_dobuffer(L, script, sizeof script - 1, "=script"), LUA_ERRRUN);
    lua_getglobal(L, "msg");
    // This must stop the test if msg is still nil: lua_tostring would then return a null pointer,
    // from which a std::string must not be built.
    ASSERT_TRUE(lua_isstring(L, -1));
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "error: attempt to call local `x' (a nil value)\n  at line 4 in script\n");
    lua_close(L);
}

TEST(LuaStringLibrary, Scripts)
{
    // As with the base tables, the scripts run against the opened string library; failures run
    // separately because they are judged by status and message and not by output.
    tq::RunScriptCases(s_stringCases, LuaLibraries::All);
    tq::RunFailureCases(s_stringFailures, LuaLibraries::All);
}

TEST(LuaLibraries, OpeningThemTwiceKeepsThemWorking)
{
    // The script host opens the libraries once more after its constructor did.
    lua_State* L = lua_open(100);
    // The second round registers every library function again and sets up tag methods and file
    // handles on a state that already has them.
    for (int i = 0; i < 2; i++)
    {
        lua_baselibopen(L);
        lua_iolibopen(L);
        lua_strlibopen(L);
        lua_mathlibopen(L);
    }
    // One expression touches several libraries: getn gives 2, gsub turns ab into ac and strupper
    // makes it AC, and 2 ^ 3 gives 8 if the power operator still works. The second line checks
    // that the current output handle and the standard output handle carry the same tag after the
    // reopening, since file functions tell handles by their tag.
    const char script[] = "result = format('%d %s %g', getn({1, 2}), strupper(gsub('ab', 'b', 'c')), 2 ^ 3)\n"
                          "handle = tag(_OUTPUT) == tag(_STDOUT)";
    EXPECT_EQ(lua_dobuffer(L, script, sizeof script - 1, "=twice"), 0);
    lua_getglobal(L, "result");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "2 AC 8");
    lua_getglobal(L, "handle");
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_close(L);
}

TEST(LuaStringLibrary, MadeUpPatternsFailCleanly)
{
    // Thousands of patterns drawn from the special characters: each one matches or raises an error,
    // and none may crash the matcher or read past its subject.
    LuaScriptRunner runner(0, LuaLibraries::All);
    // The generator has a fixed seed, so each run tries the same 3000 pairs. Its product stays
    // below 2^53, so doubles hold it exactly. draw(n) gives 0 to n - 1, which makes text's length
    // 0 to most and k a valid position from 1. The state sits in a table because a Lua 4.0 upvalue
    // is a read-only copy, while a table's fields can be changed through it. The failed count
    // takes in both errors and plain mismatches, as call gives nil for either. The gsub results
    // are dropped; finishing is the test.
    ScriptResult result = runner.Run(R"lua(local state = {seed = 12345, matched = 0, failed = 0}
local draw = function(n)
  %state.seed = mod(%state.seed * 16807, 2147483647)
  return mod(%state.seed, n)
end
local text = function(alphabet, most)
  local s = ""
  for i = 1, %draw(most + 1) do
    local k = %draw(strlen(alphabet)) + 1
    s = s .. strsub(alphabet, k, k)
  end
  return s
end
for i = 1, 3000 do
  local p = text("^$*+-?.()[]%ab1", 12)
  local s = text("ab1()[]%", 20)
  if call(strfind, {s, p}, "x") then state.matched = state.matched + 1 else state.failed = state.failed + 1 end
  call(gsub, {s, p, "<%0>"}, "x")
end
out(state.matched + state.failed, state.matched > 0, state.failed > 0))lua");
    EXPECT_EQ(result.status, 0) << (result.errors.empty() ? "" : result.errors[0]);
    // The total of 3000 shows that the loop ran to its end, and the two ones show that the
    // patterns were mixed enough to give both outcomes.
    EXPECT_EQ(result.output, "3000 1 1\n");
}

TEST(LuaStringLibrary, LongResultsAreBuiltWhole)
{
    LuaScriptRunner runner(0, LuaLibraries::All);
    // The subject has 50000 pairs, 100000 bytes. Each a grows to three characters, so the result
    // has 50000 * 3 + 50000 = 200000 bytes, and its tail ...xyzbxyzb cut to seven is yzbxyzb. The
    // format call joins two copies with a bar: 200001. These sizes force the result buffer to be
    // flushed and joined many times.
    ScriptResult result = runner.Run(R"lua(local s = strrep("ab", 50000)
local t, n = gsub(s, "a", "xyz")
out(strlen(s), strlen(t), n, strsub(t, -7), strlen(format("%s|%s", s, s))))lua");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "100000 200000 50000 yzbxyzb 200001\n");
}

TEST(LuaMathLibrary, Scripts)
{
    // The table reaches the power operator as well as the named functions, so the math library has
    // to be open for it.
    tq::RunScriptCases(s_mathCases, LuaLibraries::All);
    tq::RunFailureCases(s_mathFailures, LuaLibraries::All);
}

TEST(LuaIoLibrary, WritesAndReadsBackAScratchFile)
{
    // Declared before the runner, so it is destroyed after it: the Lua state is closed while the
    // directory object still exists.
    tq::ScratchDir dir;
    std::string path = dir.Path() + "\\io.txt";
    std::string slashed = ScriptPath(path);
    LuaScriptRunner runner(0, LuaLibraries::All);
    // The raw literal begins with the quote that closes the name. The file is written in binary
    // mode, so a newline stays one byte and the offsets are fixed: 11 + 12 + 4 = 27 is the end,
    // and four bytes from offset 6 read "line" and stop at 10. After *w has read word, *l returns
    // the empty rest of that line. At the end of the file *l gives nil but *a gives an empty
    // string.
    std::string script = "local name = \"" + slashed + R"lua("
local f = openfile(name, "wb")
out(write(f, "first line\n", 42, " 3.5 word\n", "tail"))
out(closefile(f))
f = openfile(name, "rb+")
out(read(f))
out(read(f, "*n", "*n", "*w"))
out(read(f, "*l"), read(f, 2), read(f, "*a"), read(f, "*l"), read(f, "*a") == "")
out(seek(f, "set", 6), read(f, 4), seek(f), seek(f, "end"))
closefile(f)
out(appendto(name) ~= nil, write("+more"), writeto() ~= nil)
out(readfrom(name) ~= nil, read("*a"), readfrom() ~= nil)
out(openfile(name .. "/missing/x", "r"))
)lua";
    ScriptResult result = runner.Run(script);
    EXPECT_EQ(result.status, 0) << (result.errors.empty() ? "" : result.errors[0]);
    // The last out prints nil followed by the system's own error text, which can differ between
    // machines, so the output is cut at the last "nil " before comparing.
    EXPECT_EQ(result.output.substr(0, result.output.rfind("nil ")),
              "1\n1\nfirst line\n42 3.5 word\n ta il nil 1\n6 line 10 27\n1 1 1\n1 first line\n42 3.5 word\ntail+more 1\n");
    // Reading the file from C++ checks the bytes on disk without relying on Lua's own read
    // functions. The appended "+more" follows "tail" directly.
    EXPECT_EQ(tq::ReadWholeFile(path), "first line\n42 3.5 word\ntail+more");
}

TEST(LuaIoLibrary, ClosedFilesAndBadModesAreRefused)
{
    tq::ScratchDir dir;
    std::string slashed = ScriptPath(dir.Path() + "\\closed.txt");
    // One runner serves all four scripts. Run clears the output and errors each time, so errors[0]
    // belongs to the script just run, even after an earlier one failed.
    LuaScriptRunner runner(0, LuaLibraries::All);
    // The handle is still a value in the script after closefile, so write has to recognise it as
    // closed and raise an error before it touches the C stream.
    ScriptResult closed = runner.Run("local f = openfile(\"" + slashed + "\", \"w\") closefile(f) write(f, 'x')");
    EXPECT_EQ(closed.status, LUA_ERRRUN);
    ASSERT_FALSE(closed.errors.empty());
    EXPECT_NE(closed.errors[0].find("cannot access a closed file"), std::string::npos) << closed.errors[0];
    ScriptResult mode = runner.Run("openfile(\"" + slashed + "\", \"rw\")");
    EXPECT_EQ(mode.status, LUA_ERRRUN);
    ASSERT_FALSE(mode.errors.empty());
    EXPECT_NE(mode.errors[0].find("invalid mode"), std::string::npos) << mode.errors[0];
    ScriptResult date = runner.Run("date('%Q')");
    EXPECT_EQ(date.status, LUA_ERRRUN);
    // A leading bar does not start a command here: openfile returns nil and an error text, of
    // which the first four characters are compared.
    EXPECT_EQ(runner.Run("out(openfile('|echo hi', 'r'))").output.substr(0, 4), "nil ");
}

TEST(LuaIoLibrary, SystemQueries)
{
    // _putenv changes the C runtime's environment, which is where getenv looks.
    _putenv("TQ_LUA_TEST_VARIABLE=set");
    LuaScriptRunner runner(0, LuaLibraries::All);
    // A date in the form %Y-%m-%d has 4 + 1 + 2 + 1 + 2 = 10 characters on any day, so its length
    // can be compared. Opening the temporary name for writing makes sure that the file exists, and
    // the name is printed last so that it can be taken from the end of the output.
    ScriptResult result = runner.Run(R"lua(out(getenv("TQ_LUA_TEST_VARIABLE"), getenv("TQ_LUA_NO_SUCH_VARIABLE"))
out(strlen(date("%Y-%m-%d")), type(date()), clock() >= 0)
local name = tmpname()
out(closefile(openfile(name, "w")))
out(name))lua");
    EXPECT_EQ(result.status, 0) << (result.errors.empty() ? "" : result.errors[0]);
    size_t nameStart = result.output.rfind("1\n") + 2;
    EXPECT_EQ(result.output.substr(0, nameStart), "set nil\n10 string 1\n1\n");
    // The extra one taken off is the newline that out adds after the name.
    std::string name = result.output.substr(nameStart, result.output.size() - nameStart - 1);
    // The deletion both cleans up and proves that the script created a file under that name.
    EXPECT_TRUE(DeleteFileA(name.c_str())) << name;
}

TEST(LuaIoLibrary, NothingRunsCommandsOrEndsTheHost)
{
    // Scripts reach files they open themselves, never the system around the game.
    LuaScriptRunner runner(0, LuaLibraries::All);
    // Reading an undefined global gives nil in Lua 4.0, so the names can be listed without raising
    // an error.
    ScriptResult result = runner.Run(
        "out(execute, exit, remove, rename, setlocale, popen, system, os, io)\n"
        "out(readfrom('|echo hi'), writeto('|more'))");
    EXPECT_EQ(result.status, 0);
    // Nine nils with eight spaces and a newline make 36 characters, and the "nil " from readfrom
    // brings it to 40. What follows includes system error text and is left out of the comparison.
    EXPECT_EQ(result.output.substr(0, 40), "nil nil nil nil nil nil nil nil nil\nnil ");
}
