// The garbage collector: what it frees, what it keeps, and the "gc" tag methods.

#include <vector>

#include "ScriptCase.h"

using tq::LuaScriptRunner;
using tq::ScriptCase;
using tq::ScriptResult;

namespace
{
// Each row holds a name, a script and the exact text it must print. Comparisons that hold print 1,
// because Lua 4.0 has no booleans. gccount() is in kilobytes, so the first row asks for over 500
// KB of growth and a return to within 100 KB of the start. In the userdata row the local `kept`
// shields the eleventh object from the first collection, which gives 10 and then 11.
const ScriptCase s_collectorCases[] = {
    { "garbage is freed",
      R"lua(collect()
local before = gccount()
local t = {}
for i = 1, 20000 do t[i] = {i} end
local during = gccount()
t = nil
collect()
out(during > before + 500, gccount() < before + 100))lua",
      "1 1\n" },
    { "reachable values stay",
      R"lua(keep = {}
for i = 1, 1000 do keep[i] = "s" .. i end
local l = {}
l.self = l
collect()
out(keep[1000], l.self == l))lua",
      "s1000 1\n" },
    { "gc tag methods of dead userdata",
      R"lua(local tg = newtag()
count = 0
settagmethod(tg, "gc", function(u) count = count + 1 end)
for i = 1, 10 do udata(tg) end
local kept = udata(tg)
collect()
out(count)
kept = nil
collect()
collect()
out(count))lua",
      "10\n11\n" },
    { "later tags are finalized first",
      R"lua(local first, second = newtag(), newtag()
order = ""
settagmethod(first, "gc", function(u) order = order .. "first " end)
settagmethod(second, "gc", function(u) order = order .. "second " end)
udata(first) udata(second) udata(first)
collect()
out(order))lua",
      "second first first \n" },
    { "the nil tag's gc method ends each collection",
      R"lua(cycles = 0
settagmethod(tag(nil), "gc", function(x) cycles = cycles + 1 end)
collect() collect()
out(cycles >= 2))lua",
      "1\n" },
    { "a failing gc tag method does not stop the others",
      R"lua(local tg = newtag()
count = 0
settagmethod(tg, "gc", function(u) count = count + 1 error("in gc") end)
udata(tg) udata(tg)
collect()
out(count))lua",
      "2\n" },
    { "collection keeps running with the threshold",
      R"lua(local high = 0
for i = 1, 200000 do local t = {i, i, i} if gccount() > high then high = gccount() end end
out(high < 4000))lua",
      "1\n" },
    { "a long chain is marked without recursion",
      R"lua(local l = nil
for i = 1, 300000 do l = {next = l} end
collect()
local n = 0
while l do n = n + 1 l = l.next end
out(n))lua",
      "300000\n" },
    { "keys of cleared entries may die", R"lua(local t = {}
for i = 1, 100 do t["k" .. i] = i end
for i = 1, 100 do t["k" .. i] = nil end
collect()
t.k5 = 5
local n = 0
for k, v in t do n = n + 1 end
out(n, t.k5))lua",
      "1 5\n" },
};

// Shared with CountOnClose, so a test must set it to 0 before the step whose calls it counts.
int s_closeCalls = 0;

int CountOnClose(lua_State* L)
{
    // The object being finalized is not looked at; only the number of calls matters.
    s_closeCalls++;
    // A C function returns its number of results, here none.
    return 0;
}
}

TEST(LuaCollector, Scripts)
{
    tq::RunScriptCases(s_collectorCases);
}

TEST(LuaCollector, CloseCallsTheRemainingGcTagMethods)
{
    lua_State* L = lua_open(0);
    int tag = lua_newtag(L);
    lua_pushcfunction(L, &CountOnClose);
    lua_settagmethod(L, tag, "gc");
    // The three userdata stay on the stack, so they are still reachable when the state closes.
    for (int i = 0; i < 3; i++)
    {
        lua_newuserdata(L, 4);
        lua_settag(L, tag);
    }
    lua_newuserdata(L, 4);
    // lua_setglobal pops one copy and the other stays on the stack. This object is thus held twice
    // but must be finalized once: 3 + 1 gives the 4 expected below.
    lua_pushvalue(L, -1);
    lua_settag(L, tag);
    lua_setglobal(L, "alive");
    s_closeCalls = 0;
    lua_close(L);
    EXPECT_EQ(s_closeCalls, 4);
}

TEST(LuaCollector, CountAndThreshold)
{
    lua_State* L = lua_open(0);
    // A threshold below the current count collects at once, so `base` is what survives in a fresh
    // state.
    lua_setgcthreshold(L, 0);
    int base = lua_getgccount(L);
    // With 10.6 KB in use, the count reads 10 and the threshold 21, one more than 2 * 10.
    EXPECT_NEAR(lua_getgcthreshold(L), 2 * base, 1);   // twice the bytes, rounded to kilobytes
    lua_setgcthreshold(L, 200);
    EXPECT_EQ(lua_getgcthreshold(L), 200);
    // Past the threshold the next allocation point collects and sets it to twice what survived.
    ASSERT_EQ(lua_dostring(L, "for i = 1, 100000 do local t = {} end"), 0);
    // The count includes the last survivors and whatever was allocated since, so twice the count
    // bounds the threshold, with 64 KB of slack.
    EXPECT_LE(lua_getgcthreshold(L), 2 * lua_getgccount(L) + 64);
    EXPECT_LT(lua_getgccount(L), 400);
    lua_close(L);
}

TEST(LuaCollector, WeakReferencesDieAndLockedOnesStay)
{
    lua_State* L = lua_open(0);
    lua_newtable(L);
    // lua_ref pops the value, and 0 leaves it unlocked, so nothing else holds this table.
    int weak = lua_ref(L, 0);
    lua_newtable(L);
    int locked = lua_ref(L, 1);
    lua_pushnumber(L, 5);
    // Unlocked as well, but a number is not a collected object, so its reference must outlive the
    // collection.
    int number = lua_ref(L, 0);
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(lua_getref(L, weak), 0);
    // A dead reference pushes nothing. This also shows that each lua_ref above took its value off
    // the stack.
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(lua_getref(L, locked), 1);
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE);
    ASSERT_EQ(lua_getref(L, number), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    lua_close(L);
}
