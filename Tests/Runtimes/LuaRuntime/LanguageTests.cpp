// The conformance suite: the language's features one by one, each a script and what it must write.

#include <string>

#include "ScriptCase.h"

using tq::LuaScriptRunner;
using tq::ScriptCase;
using tq::ScriptResult;

namespace
{
const ScriptCase s_lexerCases[] = {
    { "numbers", R"lua(out(1, 1.5, .5, 5., 1e2, 1E-2, 12.5e+1, 007, 3e0))lua", "1 1.5 0.5 5 100 0.01 125 7 3\n" },
    { "numbers print with 16 digits",
      R"lua(out(0.1, 1/3, 0.1 + 0.2, 1e15, 1e16, 1e100, -0.25, 3/2, 1/0, -1/0))lua",
      "0.1 0.3333333333333333 0.3 1000000000000000 1e+16 1e+100 -0.25 1.5 inf -inf\n" },
    { "escapes",
      R"lua(out("a\tb", 'it\'s', "q\"q", "back\\slash", "\65\066\0677", "x\
y", len("\0a\0"), "\z", len("\a\b\f\n\r\t\v"))
)lua",
      "a\tb it's q\"q back\\slash ABC7 x\ny 3 z 7\n" },
    { "long strings",
      "out([[first\nsecond]])\nout([[\nskipped first line end]])\nout([[nested [[inner]] end]])\nout(len([[]]))",
      "first\nsecond\nskipped first line end\nnested [[inner]] end\n0\n" },
    { "comments", "-- a comment\nout(1) -- after code\n--[[ a line comment too\nout(2)", "1\n2\n" },
    { "first line for the system", "#!/usr/bin/lua\nout(\"ran\")", "ran\n" },
    { "carriage returns", "out(1)\r\nout([[a\r\nb]])\r\nout(\"c\\\r\nd\")\r\n", "1\na\nb\nc\nd\n" },
    { "semicolons", "out(1); out(2); local a = 3; out(a)", "1\n2\n3\n" },
};

const ScriptCase s_valueCases[] = {
    { "type names",
      R"lua(out(typeof(nil), typeof(1), typeof("s"), typeof({}), typeof(out), typeof(function() end), typeof(udata())))lua",
      "nil number string table function function userdata\n" },
    { "truth is 1 and nil", "out(1 == 1, 1 == 2, not nil, not 1, not not 2, not 0)", "1 nil 1 nil 1 nil\n" },
    { "equality",
      R"lua(local t = {}
out(t == t, t == {}, "ab" == "a" .. "b", 1 == "1", nil == nil, out == out, 1 ~= 2, t ~= t))lua",
      "1 nil 1 nil 1 1 1 nil\n" },
    { "strings become numbers in arithmetic",
      R"lua(out("10" + 1, "0x10" == 16, " 5 " * 2, "1e1" / 2, -"2", "3" - "1"))lua", "11 nil 10 5 -2 2\n" },
    { "numbers become strings in concatenation", R"lua(out(10 .. 20, 1.5 .. "", "n" .. 1/4))lua", "1020 1.5 n0.25\n" },
    { "order",
      R"lua(out(1 < 2, 2 < 1, "a" < "b", "a" < "ab", "Z" < "a", "" < "a", 2 <= 2, 3 >= 4, "b" > "a", -1 < -0.5))lua",
      "1 nil 1 1 1 1 1 nil 1 1\n" },
    { "strings are 8-bit clean",
      R"lua(local s = "\0\1\255"
out(len(s), s == "\0\1\255", s < "\0\2", len(s .. s)))lua",
      "3 1 1 6\n" },
    { "string length of numbers", "out(len(\"hello\"), len(\"\"), len(1234), len(0.5))", "5 0 4 3\n" },
};

const ScriptCase s_operatorCases[] = {
    { "and or", "out(1 and 2, nil and 2, nil or 3, 4 or 5, nil or nil, 1 and nil)", "2 nil 3 4 nil nil\n" },
    { "and and or bind alike, from the left", "out(1 or nil and nil, nil and 1 or 2, 1 or 2 and 3)", "nil 2 3\n" },
    { "constants inside and-or chains keep their values",
      R"lua(y = 4
out((2 or y) and (nil and 1), (1 or nil) and nil or 3, nil or (nil and 1), 2 and (1 or nil), (nil or 5) or 6))lua",
      "nil 3 nil 1 5\n" },
    { "and or stop early",
      R"lua(function boom() error("evaluated") end
out(nil and boom(), 1 or boom()))lua",
      "nil 1\n" },
    { "arithmetic precedence",
      "out(1 + 2 * 3, (1 + 2) * 3, 10 - 4 - 3, 2 * 3 / 4, -2 * 3, - -2, 7 - -1, 8 / 2 / 2)", "7 9 3 1.5 -6 2 8 2\n" },
    { "concatenation is right associative and below arithmetic",
      R"lua(out(1 .. 2 .. 3, "a" .. 1 + 2, 1 + 2 .. "", "x" .. "y" == "xy"))lua", "123 a3 3 1\n" },
    { "not and comparisons", "out(not nil == 1, not (1 == 2), 1 < 2 == 1, not 1 == nil)", "1 1 1 1\n" },
    { "power through its tag method",
      R"lua(settagmethod(tag(0), "pow", function(a, b) local r = 1 local i = 0 while i < b do r = r * a i = i + 1 end return r end)
local x = 3
out(2 ^ 10, -2 ^ 2, 2 ^ 3 ^ 2, 2 * 3 ^ 2, -x ^ 2, 2 ^ -x * 8))lua",
      "1024 -4 512 18 -9 8\n" },
    { "folded constants keep the sign of zero", "out(0 * -1, -0, 1 - 1, -(2 - 2))", "-0 -0 0 -0\n" },
    { "comparison results in variables",
      R"lua(local a = 1 < 2
local b = 2 < 1
local c = nil == nil and "yes" or "no"
out(a, b, c))lua",
      "1 nil yes\n" },
};

const ScriptCase s_variableCases[] = {
    { "locals and blocks",
      R"lua(local a = 1
do local a = 2 out(a) end
out(a)
x = 10
local x = x + 1
out(x))lua",
      "2\n1\n11\n" },
    { "multiple assignment",
      R"lua(a, b, c = 1, 2
out(a, b, c)
a, b = b, a
out(a, b)
local t = {}
local i = 1
i, t[i] = i + 1, 20
out(i, t[1], t[2])
local p, q, r = 1
out(p, q, r))lua",
      "1 2 nil\n2 1\n2 20 nil\n1 nil nil\n" },
    { "results are adjusted",
      R"lua(function f() return 1, 2, 3 end
local a, b = f()
out(a, b)
local x, y, z, w = f()
out(x, y, z, w)
local p, q = f(), 10
out(p, q)
out(f())
out(f(), 5)
out((f()))
t = {f()}
out(t[1], t[2]))lua",
      "1 2\n1 2 3 nil\n1 10\n1 2 3\n1 5\n1\n1 nil\n" },
    { "globals", R"lua(x = 5
local s, v = dostring("return x, undefined")
out(s, v, undefinedglobal))lua",
      "0 5 nil\n" },
};

const ScriptCase s_controlCases[] = {
    { "if elseif else",
      R"lua(function sign(x) if x < 0 then return -1 elseif x == 0 then return 0 else return 1 end end
out(sign(-5), sign(0), sign(3))
if nil then out("no") end
if 0 then out("zero is true") end
if "" then out("the empty string is true") end)lua",
      "-1 0 1\nzero is true\nthe empty string is true\n" },
    { "while and repeat",
      R"lua(local i, s = 0, 0
while i < 10 do i = i + 1 s = s + i end
out(i, s)
repeat local j = i i = i - 3 until i < 0
out(i, j))lua",
      "10 55\n-2 nil\n" },
    { "the condition of repeat does not see the body's locals",
      R"lua(done = 1
local n = 0
repeat local done = nil n = n + 1 until done or n > 5
out(n))lua",
      "1\n" },
    { "numeric for",
      R"lua(for i = 1, 3 do out(i) end
for i = 3, 1, -1 do out(i) end
for i = 1, 0 do out("never") end
for i = 0, 1, 0.25 do out(i) end
local s = 0
for i = 1, 10 do s = s + i end
out(s, i))lua",
      "1\n2\n3\n3\n2\n1\n0\n0.25\n0.5\n0.75\n1\n55 nil\n" },
    { "the for variable is the counter", "for i = 1, 10 do out(i) i = i + 3 end", "1\n5\n9\n" },
    { "for limits may be numeric strings", R"lua(for i = "1", "2" do out(i) end)lua", "1\n2\n" },
    { "table for",
      R"lua(local t = {10, 20, 30}
local s = 0
for k, v in t do s = s + k * v end
out(s)
local n = 0
for k, v in {} do n = n + 1 end
out(n)
local u = {a = 1, b = 2}
local total = 0
for k, v in u do total = total + v u[k] = nil end
out(total, next(u, nil)))lua",
      "140\n0\n3 nil\n" },
    { "break",
      R"lua(local i = 0
while 1 do i = i + 1 if i == 5 then break end end
out(i)
for j = 1, 10 do if j > 2 then break end out(j) end
for k, v in {1, 2, 3} do out(v) break end
repeat out("once") break until nil
local n = 0
for a = 1, 3 do for b = 1, 3 do if b == 2 then break end n = n + 1 end end
out(n))lua",
      "5\n1\n2\n1\nonce\n3\n" },
    { "return from inside loops",
      R"lua(function find(t, x) for k, v in t do if v == x then return k end end return nil end
function first(n) local i = 0 while 1 do i = i + 1 if i * i > n then return i end end end
out(find({5, 6, 7}, 7), find({}, 1), first(50)))lua",
      "3 nil 8\n" },
};

const ScriptCase s_functionCases[] = {
    { "recursion",
      R"lua(function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
out(fact(10), fib(15)))lua",
      "3628800 610\n" },
    { "varargs fill arg",
      R"lua(function f(a, ...) return a, arg.n, arg[1], arg[2] end
out(f(1))
out(f(1, 2, 3))
function g(...) return arg.n end
out(g(), g(nil, nil)))lua",
      "1 0 nil nil\n1 2 2 3\n0 2\n" },
    { "missing arguments are nil, extra ones dropped",
      R"lua(function h(a, b) return a, b end
out(h(1))
out(h(1, 2, 3)))lua",
      "1 nil\n1 2\n" },
    { "methods",
      R"lua(Account = {balance = 0}
function Account:deposit(v) self.balance = self.balance + v end
function Account.get(self) return self.balance end
Account:deposit(10)
Account.deposit(Account, 5)
out(Account:get(), Account.get(Account))
a = {b = {c = {}}}
function a.b.c:name() return "deep" end
out(a.b.c:name()))lua",
      "15 15\ndeep\n" },
    { "call forms",
      R"lua(function id(x) return x end
out(id"str", id[[long]], id{1, 2}[2], id(id)(3)))lua",
      "str long 2 3\n" },
    { "functions are values",
      R"lua(local f = function(x) return x * 2 end
local t = {f = f}
out(t.f(4), typeof(f))
function apply(g, v) return g(v) end
out(apply(f, 5)))lua",
      "8 function\n10\n" },
    { "calls pass all the results of a last call",
      R"lua(function three() return 1, 2, 3 end
function count(...) return arg.n end
out(count(three()), count(three(), 0), count(0, three()), count((three()))))lua",
      "3 2 4 1\n" },
    { "a chunk returns values", "out(dostring(\"return 1, 'two', nil\"))", "0 1 two nil\n" },
};

const ScriptCase s_upvalueCases[] = {
    { "an upvalue copies the value when the closure is made",
      R"lua(function make(n)
  local f = function() return %n end
  n = n + 1
  return f, n
end
local f, m = make(5)
out(f(), m))lua",
      "5 6\n" },
    { "an upvalue of a global",
      R"lua(g = 1
function h() return %g end
g = 2
out(h())
function k() return function() return %g end end
local inner = k()
g = 3
out(inner()))lua",
      "1\n2\n" },
    { "a table upvalue is shared",
      R"lua(local t = {n = 0}
local inc = function() %t.n = %t.n + 1 end
inc() inc()
out(t.n))lua",
      "2\n" },
    { "counters",
      R"lua(function counter() local c = {v = 0} return function() %c.v = %c.v + 1 return %c.v end end
local c1, c2 = counter(), counter()
out(c1(), c1(), c2()))lua",
      "1 2 1\n" },
    { "closures made in a loop",
      R"lua(local fs = {}
for i = 1, 3 do fs[i] = function() return %i * 10 end end
out(fs[1](), fs[2](), fs[3]()))lua",
      "10 20 30\n" },
    { "one upvalue for repeated names", R"lua(local x = 4
local f = function() return %x + %x * %x end
out(f()))lua",
      "20\n" },
};

const ScriptCase s_tableCases[] = {
    { "constructors",
      R"lua(local t = {1, 2, 3; x = 1, ["y z"] = 2, [10] = 3}
out(t[1], t[3], t.x, t["y z"], t[10], getn(t))
local r = {a = 1; 4, 5}
out(r.a, r[1], r[2])
local trail = {1, 2,; n = 7,}
out(trail[2], trail.n, getn(trail))
local nested = {{1}, {2, {3}}}
out(nested[2][2][1], getn({}), getn({n = 2.5})))lua",
      "1 3 1 2 3 10\n1 4 5\n2 7 7\n3 0 2\n" },
    { "the parts of a constructor are stored in order",
      R"lua(local a = {1, 2; [1] = "record"}
local b = {[1] = "record"; 1, 2}
out(a[1], b[1]))lua",
      "record 1\n" },
    { "number keys",
      R"lua(local t = {}
t[1] = "a" t[1.0] = "b" t["1"] = "c" t[-1] = "d" t[0.5] = "e" t[1e9] = "f"
out(t[1], t["1"], t[-1], t[0.5], getn(t), t[1000000000]))lua",
      "b c d e 1000000000 f\n" },
    { "references", R"lua(local a = {} local b = a
b.x = 1
out(a.x, a == b))lua",
      "1 1\n" },
    { "nil removes",
      R"lua(local t = {x = 1}
t.x = nil
t.y = nil
out(t.x, next(t, nil)))lua",
      "nil nil\n" },
    { "traversal with next",
      R"lua(local t = {10, 20, 30; x = 40}
local k, v = next(t, nil)
local sum = 0
while k do sum = sum + v k, v = next(t, k) end
out(sum))lua",
      "100\n" },
    { "tables as keys",
      R"lua(local k1, k2 = {}, {}
local t = {}
t[k1] = 1 t[k2] = 2 t[out] = 3
out(t[k1], t[k2], t[out], t[{}]))lua",
      "1 2 3 nil\n" },
    { "growth keeps every entry",
      R"lua(local t = {}
for i = 1, 1000 do t[i] = i t["k" .. i] = i end
local s = 0
for k, v in t do s = s + v end
for i = 1, 1000, 2 do t[i] = nil t["k" .. i] = nil end
local n = 0
for k, v in t do n = n + 1 end
out(s, n, t[1000], t.k999, t.k1000))lua",
      "1001000 1000 1000 nil 1000\n" },
};

// Whole programs of the kind game scripts hold.
const ScriptCase s_programCases[] = {
    { "quicksort with a comparison function",
      R"lua(function sort(t, lo, hi, less)
  if lo >= hi then return end
  local p, i = t[hi], lo
  for j = lo, hi - 1 do
    if less(t[j], p) then t[i], t[j] = t[j], t[i] i = i + 1 end
  end
  t[i], t[hi] = t[hi], t[i]
  sort(t, lo, i - 1, less)
  sort(t, i + 1, hi, less)
end
local t = {5, 3, 9, 1, 7, 2, 8, 6, 4, 0}
sort(t, 1, 10, function(a, b) return a > b end)
local s = ""
for i = 1, 10 do s = s .. t[i] end
out(s))lua",
      "9876543210\n" },
    { "memoised function through an upvalue table",
      R"lua(local memo = {}
calls = 0
function fib(n)
  if n < 2 then return n end
  local known = %memo[n]
  if known then return known end
  calls = calls + 1
  local v = fib(n - 1) + fib(n - 2)
  %memo[n] = v
  return v
end
out(fib(70), calls))lua",
      "190392490709135 69\n" },
    { "classes through tags",
      R"lua(Class = newtag()
Point = {}
settagmethod(Class, "index", function(obj, key) return Point[key] end)
settagmethod(Class, "add", function(a, b) return Point.new(a.x + b.x, a.y + b.y) end)
settagmethod(Class, "concat", function(a, b) return a:show() .. b end)
function Point.new(x, y) return settag({x = x, y = y}, Class) end
function Point:show() return "(" .. self.x .. "," .. self.y .. ")" end
function Point:length2() return self.x * self.x + self.y * self.y end
local p = Point.new(1, 2) + Point.new(3, 4)
out(p .. "", p:length2()))lua",
      "(4,6) 52\n" },
    { "a queue with varargs",
      R"lua(Queue = {first = 1, last = 0, items = {}}
function Queue:push(...) for i = 1, arg.n do self.last = self.last + 1 self.items[self.last] = arg[i] end end
function Queue:pop() local v = self.items[self.first] self.items[self.first] = nil self.first = self.first + 1 return v end
Queue:push("a", "b", "c")
Queue:push("d")
out(Queue:pop(), Queue:pop(), Queue.last - Queue.first + 1))lua",
      "a b 2\n" },
    { "word counts in a text",
      R"lua(local words = {"the", "cat", "the", "hat", "the", "end", "cat"}
local counts = {}
for i, w in words do counts[w] = (counts[w] or 0) + 1 end
out(counts.the, counts.cat, counts.hat, counts.dog))lua",
      "3 2 1 nil\n" },
};

// The order is the table's own; it must be the same on both widths.
const ScriptCase s_orderCases[] = {
    { "traversal order",
      R"lua(local t = {1, 2, 3; x = 1, y = 2, z = 3, [10] = 4, abc = 5, [-1] = 6, [0.5] = 7}
local keys = ""
for k, v in t do keys = keys .. k .. " " end
out(keys))lua",
      "1 2 3 0.5 z -1 x abc 10 y \n" },
};
}

TEST(LuaLanguage, Lexer)
{
    tq::RunScriptCases(s_lexerCases);
}

TEST(LuaLanguage, Values)
{
    tq::RunScriptCases(s_valueCases);
}

TEST(LuaLanguage, Operators)
{
    tq::RunScriptCases(s_operatorCases);
}

TEST(LuaLanguage, Variables)
{
    tq::RunScriptCases(s_variableCases);
}

TEST(LuaLanguage, Control)
{
    tq::RunScriptCases(s_controlCases);
}

TEST(LuaLanguage, Functions)
{
    tq::RunScriptCases(s_functionCases);
}

TEST(LuaLanguage, Upvalues)
{
    tq::RunScriptCases(s_upvalueCases);
}

TEST(LuaLanguage, Tables)
{
    tq::RunScriptCases(s_tableCases);
}

TEST(LuaLanguage, Programs)
{
    tq::RunScriptCases(s_programCases);
}

TEST(LuaLanguage, TraversalOrder)
{
    tq::RunScriptCases(s_orderCases);
}

TEST(LuaLanguage, LargeConstructorKeepsEveryItem)
{
    // Past 511 flushes the block number of the list store takes a word of its own.
    std::string source = "local t = {";
    for (int i = 1; i <= 30000; i++)
        source += std::to_string(i) + ",";
    source += "} out(t[1], t[25550], t[25551], t[30000], getn(t))";
    LuaScriptRunner runner;
    ScriptResult result = runner.Run(source);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "1 25550 25551 30000 30000\n");
}

TEST(LuaLanguage, ManyConstantsInOneFunction)
{
    // Past the constants an instruction can name, the index follows in an instruction of its own.
    std::string source = "local t = {}\n";
    for (int i = 0; i < 200000; i++)
        source += "t[" + std::to_string(i) + "] = \"v" + std::to_string(i) + "\"\n";
    source += "late_global = 7\nlocal n = 0\nfor k, v in t do n = n + 1 end\n"
              "out(n, t[199999], late_global, 123456.5)\nmissing_function()";
    LuaScriptRunner runner;
    ScriptResult result = runner.Run(source);
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.output, "200000 v199999 7 123456.5\n");
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors[0], "attempt to call global `missing_function' (a nil value)");
}

TEST(LuaLanguage, ConcatenationChainsArePastTheNestingLimit)
{
    // Deeper than the compiler's nesting allows, within the registers of a function.
    std::string source = "local x = \"\"";
    for (int i = 0; i < 230; i++)
        source += " .. \"ab\"";
    source += " out(len(x))";
    LuaScriptRunner runner;
    ScriptResult result = runner.Run(source);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "460\n");
}

TEST(LuaLanguage, DeepRecursionWithinTheLimits)
{
    LuaScriptRunner runner;
    ScriptResult result = runner.Run("function sum(n) if n == 0 then return 0 end return n + sum(n - 1) end out(sum(10000))");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "50005000\n");
}
