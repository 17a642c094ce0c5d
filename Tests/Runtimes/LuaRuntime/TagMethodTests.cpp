// Tags and the tag method events, each seen from a script.

#include "ScriptCase.h"

using tq::ScriptCase;

namespace
{
// Each expected text is what out(...) writes: values separated by blanks, a true comparison as 1
// and a false one as nil. In the second case two newtag() calls in a row give neighbouring tags,
// so b - a is 1, and the first of them lies above 5, the highest tag of a value type. In the last
// case the first settagmethod returns nil because nothing was set; the second returns f while
// removing it, so gettagmethod then finds nil.
const ScriptCase s_tagCases[] = {
    { "tags of the value types", "out(tag(nil), tag(1), tag(\"s\"), tag({}), tag(out), tag(udata()))", "1 2 3 4 5 0\n" },
    { "new tags follow the value types",
      R"lua(local a = newtag() local b = newtag()
out(b - a, a >= 6, tag(settag({}, a)) == a, tag(settag(udata(), b)) == b))lua",
      "1 1 1 1\n" },
    { "a table gets its type's tag back", R"lua(local t = settag({}, newtag()) settag(t, tag({})) out(tag(t)))lua", "4\n" },
    { "settagmethod gives the old method",
      R"lua(local tg = newtag() local f = function() end
out(settagmethod(tg, "add", f) == nil, settagmethod(tg, "add", nil) == f, gettagmethod(tg, "add")))lua",
      "1 1 nil\n" },
};

// Handlers reach outer values through globals or %name, since a function here cannot use an
// enclosing local directly. A "gettable" handler runs even for a key that is present, "index" only
// for an absent one. The "settable" handler stores with rawset because a plain assignment would
// raise the event again. Only "lt" exists for ordering: one > two is asked as two < one, and one
// <= two as the negation of two < one. Hence the log 1<2 2<1 2<1 2<1, with the blank that ends
// each entry. Unary minus passes nil as its second operand, giving "nil unm".
const ScriptCase s_eventCases[] = {
    { "index of default tables",
      R"lua(settagmethod(tag({}), "index", function(t, k) return k .. "!" end)
local t = {a = 1}
out(t.a, t.b, t[1]))lua",
      "1 b! 1!\n" },
    { "gettable and settable of a tagged table",
      R"lua(local tg = newtag()
settagmethod(tg, "gettable", function(t, k) return "get " .. k end)
settagmethod(tg, "settable", function(t, k, v) rawset(t, k, v .. "!") end)
local t = settag({}, tg)
t.x = "v"
out(t.x, rawget(t, "x"), tag(t) == tg))lua",
      "get x v! 1\n" },
    { "index gives inheritance",
      R"lua(local tg = newtag()
local base = {greet = function(self) return "hi " .. self.name end}
settagmethod(tg, "index", function(t, k) return %base[k] end)
local obj = settag({name = "ann"}, tg)
out(obj:greet(), obj.name, obj.missing))lua",
      "hi ann ann nil\n" },
    { "getglobal of undefined globals",
      R"lua(settagmethod(tag(nil), "getglobal", function(name, value) return "undefined " .. name end)
defined = 1
out(defined, undefinedthing))lua",
      "1 undefined undefinedthing\n" },
    { "setglobal of a tagged value",
      R"lua(local tg = newtag()
guarded = settag({}, tg)
settagmethod(tg, "setglobal", function(name, old, new) last = name .. " kept, " .. new .. " refused" end)
guarded = 5
out(typeof(guarded), last))lua",
      "table guarded kept, 5 refused\n" },
    { "arithmetic events",
      R"lua(tg = newtag()
function v(n) return settag({n = n}, tg) end
settagmethod(tg, "add", function(a, b, e) return a.n + b.n end)
settagmethod(tg, "sub", function(a, b, e) return e end)
settagmethod(tg, "mul", function(a, b) if typeof(a) == "table" then return a.n * b else return a * b.n end end)
settagmethod(tg, "div", function(a, b) return "div" end)
settagmethod(tg, "unm", function(a, b, e) return typeof(b) .. " " .. e end)
out(v(2) + v(3), v(1) - 1, v(4) * 2, 3 * v(5), v(1) / 2, -v(1)))lua",
      "5 sub 8 15 div nil unm\n" },
    { "the nil tag's arithmetic is the last resort",
      R"lua(settagmethod(tag(nil), "add", function(a, b, e) return "any " .. e end)
out({} + {}, 1 + 2))lua",
      "any add 3\n" },
    { "concat event",
      R"lua(tg = newtag()
function show(x) if typeof(x) == "table" then return "<" .. x.s .. ">" end return x end
settagmethod(tg, "concat", function(a, b) return show(a) .. show(b) end)
local t = settag({s = "t"}, tg)
out("a" .. t, t .. "b", "x" .. t .. "y", 1 .. t))lua",
      "a<t> <t>b x<t>y 1<t>\n" },
    { "lt event serves all four orders",
      R"lua(tg = newtag()
calls = ""
settagmethod(tg, "lt", function(a, b) calls = calls .. a.n .. "<" .. b.n .. " " return a.n < b.n end)
local one, two = settag({n = 1}, tg), settag({n = 2}, tg)
out(one < two, one > two, one <= two, two >= one)
out(calls))lua",
      "1 nil 1 1\n1<2 2<1 2<1 2<1 \n" },
    { "function event calls a value",
      R"lua(tg = newtag()
settagmethod(tg, "function", function(self, a, b) return self.name .. a + b end)
local callable = settag({name = "sum="}, tg)
out(callable(2, 3)))lua",
      "sum=5\n" },
    { "gettable of non-tables",
      R"lua(settagmethod(tag(nil), "gettable", function(t, k) return "nil." .. k end)
local x = nil
out(x.field))lua",
      "nil.field\n" },
    { "settable of numbers",
      R"lua(settagmethod(tag(1), "settable", function(t, k, v) out("set", t, k, v) end)
local n = 5
n.x = 7)lua",
      "set 5 x 7\n" },
    { "userdata with methods",
      R"lua(local tg = newtag()
local methods = {twice = function(self, x) return x * 2 end}
settagmethod(tg, "gettable", function(u, k) return %methods[k] end)
local u = udata(tg)
out(u:twice(21)))lua",
      "42\n" },
};
}

TEST(LuaTagMethods, Tags)
{
    tq::RunScriptCases(s_tagCases);
}

TEST(LuaTagMethods, Events)
{
    // The fresh state for each case matters here: several cases set methods on the tags of nil,
    // numbers or plain tables, which would otherwise change how later scripts behave.
    tq::RunScriptCases(s_eventCases);
}
