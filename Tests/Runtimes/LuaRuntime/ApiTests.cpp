// The C interface from C: every function against the stack effects the interface publishes.

#include <gtest/gtest.h>

#include <limits.h>

#include <string>

#include "LuaScriptRunner.h"
#include "TestSupport.h"
#include "lua.h"
#include "luadebug.h"

using tq::ErrorOutputCapture;

namespace
{
// GoogleTest builds a new fixture for each test, so every test starts with a fresh Lua state and
// an empty stack; globals, tags and references cannot leak from one test to the next.
class LuaApi : public testing::Test
{
protected:
    void SetUp() override { L = lua_open(0); }
    void TearDown() override { lua_close(L); }

    std::string Str(int index)
    {
        const char* s = lua_tostring(L, index);
        // The length comes from Lua and not from a terminating zero, so bytes after an embedded
        // zero are kept. lua_tostring must run first: it turns a number into a string in place,
        // which lua_strlen then measures.
        return s ? std::string(s, lua_strlen(L, index)) : "(null)";
    }

    lua_State* L = nullptr;
};

// Inside a C function the stack holds just its own arguments, from position 1 up, so the top is
// their count. The tests also use its address to recognise a function they get back.
int Sum(lua_State* L)
{
    double total = 0;
    for (int i = 1; i <= lua_gettop(L); i++)
        total += lua_tonumber(L, i);
    lua_pushnumber(L, total);
    return 1;
}

// Reports the arguments it got: their count and the last one (an upvalue when there is one).
int Describe(lua_State* L)
{
    // The count is taken before anything is pushed; afterwards the top would include the results.
    int n = lua_gettop(L);
    lua_pushnumber(L, n);
    lua_pushvalue(L, n);
    return 2;
}

int Fail(lua_State* L)
{
    // Within a call lua_error does not come back, so the return below is never reached there.
    lua_error(L, "failure in C");
    return 0;
}

int ClaimsTooMany(lua_State* L)
{
    lua_pushnumber(L, 1);
    return 5;
}

// Shared by all tests in the process, so a test has to zero it before it counts.
int s_gcCalls = 0;

int CountGc(lua_State* L)
{
    s_gcCalls++;
    return 0;
}
}

TEST_F(LuaApi, StackBasics)
{
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    EXPECT_EQ(lua_gettop(L), 3);
    lua_pushvalue(L, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_remove(L, 2);   // 1 3 1
    EXPECT_EQ(lua_tonumber(L, 2), 3);
    lua_pushnumber(L, 9);
    lua_insert(L, 1);   // 9 1 3 1
    EXPECT_EQ(lua_tonumber(L, 1), 9);
    EXPECT_EQ(lua_tonumber(L, 4), 1);
    // Raising the top from 4 to 6 fills the two new positions with nil.
    lua_settop(L, 6);
    EXPECT_EQ(lua_gettop(L), 6);
    EXPECT_EQ(lua_type(L, 6), LUA_TNIL);
    lua_pop(L, 2);
    EXPECT_EQ(lua_gettop(L), 4);
    // A negative top counts from the present one: -3 keeps the value at -3 and drops those above
    // it, so 4 becomes 2.
    lua_settop(L, -3);
    EXPECT_EQ(lua_gettop(L), 2);
    // Reaching below the bottom empties the stack.
    lua_settop(L, -10);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_GE(lua_stackspace(L), LUA_MINSTACK);
    // Positions past the top are no values.
    EXPECT_EQ(lua_type(L, 1), LUA_TNONE);
    EXPECT_EQ(lua_type(L, -1), LUA_TNONE);
    // Copying a position that holds nothing pushes a nil, so the push still adds one value.
    lua_pushvalue(L, 5);
    EXPECT_EQ(lua_type(L, 1), LUA_TNIL);
}

TEST_F(LuaApi, ExtremeArgumentsAreHarmless)
{
    // Indices and counts far past anything on the stack.
    const int extremes[] = { INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX };
    // Collects the many error reports of the loop, which are searched at the end of the test.
    ErrorOutputCapture capture;
    lua_pushnumber(L, 1);
    lua_newtable(L);
    for (int n : extremes)
    {
        EXPECT_EQ(lua_type(L, n), LUA_TNONE);
        EXPECT_EQ(lua_tostring(L, n), nullptr);
        // The copy of a missing position is a nil, so the pop takes that nil and not the table
        // below it.
        lua_pushvalue(L, n);
        lua_pop(L, 1);
        lua_remove(L, n);
        lua_insert(L, n);
        lua_rawgeti(L, 2, n);
        lua_pop(L, 1);
        lua_pushnumber(L, n);
        lua_rawseti(L, 2, n);
        lua_getref(L, n);
        lua_unref(L, n);
        lua_gettagmethod(L, n, "add");
        // Not each of the calls above pushes a value, so the top is set back to the number and the
        // table before the next check.
        lua_settop(L, 2);
        // A call with an impossible argument count is refused and leaves both values where they
        // are.
        EXPECT_EQ(lua_call(L, n, n), LUA_ERRRUN);
        EXPECT_EQ(lua_gettop(L), 2);
        lua_setgcthreshold(L, n);
        lua_pushcclosure(L, &Sum, n);
        lua_settop(L, 2);
        lua_concat(L, n);
        lua_settop(L, 2);
    }
    lua_settop(L, INT_MAX);   // far too many: reported, and the stack stays as it was
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, INT_MIN);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_pushcfunction(L, &Sum);
    // Here the function and its arguments are fine and only the result count is too large; the
    // function is still taken off the stack.
    EXPECT_EQ(lua_call(L, 0, INT_MAX), LUA_ERRRUN);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_rawgeti(L, 1, 1);
    EXPECT_NE(capture.Text().find("stack overflow"), std::string::npos);
}

TEST_F(LuaApi, ManyPushesGrowTheStack)
{
    // No room is asked for first: lua_pushnumber itself must enlarge the stack. Counting from 0
    // puts 99999 at position 100000.
    for (int i = 0; i < 100000; i++)
        lua_pushnumber(L, i);
    EXPECT_EQ(lua_gettop(L), 100000);
    EXPECT_EQ(lua_tonumber(L, 100000), 99999);
    lua_settop(L, 200000);
    EXPECT_EQ(lua_gettop(L), 200000);
    EXPECT_EQ(lua_type(L, 200000), LUA_TNIL);
    lua_settop(L, 0);
}

TEST_F(LuaApi, TypesAndConversions)
{
    lua_pushnil(L);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "12");
    lua_pushstring(L, "x");
    lua_newtable(L);
    lua_pushcfunction(L, &Sum);
    // The address of L serves only as a recognisable pointer value to read back below.
    lua_pushusertag(L, &L, 0);
    const int types[] = { LUA_TNIL, LUA_TNUMBER, LUA_TSTRING, LUA_TSTRING, LUA_TTABLE, LUA_TFUNCTION, LUA_TUSERDATA };
    const char* names[] = { "nil", "number", "string", "string", "table", "function", "userdata" };
    for (int i = 0; i < 7; i++)
    {
        EXPECT_EQ(lua_type(L, i + 1), types[i]) << i;
        EXPECT_STREQ(lua_typename(L, lua_type(L, i + 1)), names[i]) << i;
    }
    EXPECT_STREQ(lua_typename(L, LUA_TNONE), "no value");
    // A string that reads as a number counts as one, so "12" passes and "x" does not. Likewise a
    // number counts as a string, but nil does not.
    EXPECT_EQ(lua_isnumber(L, 2), 1);
    EXPECT_EQ(lua_isnumber(L, 3), 1);
    EXPECT_EQ(lua_isnumber(L, 4), 0);
    EXPECT_EQ(lua_isstring(L, 2), 1);
    EXPECT_EQ(lua_isstring(L, 1), 0);
    EXPECT_EQ(lua_iscfunction(L, 6), 1);
    EXPECT_EQ(lua_tonumber(L, 3), 12);
    // A text that is no number and a position past the top both read as 0, so the 0 alone does not
    // tell them from a real zero.
    EXPECT_EQ(lua_tonumber(L, 4), 0);
    EXPECT_EQ(lua_tonumber(L, 99), 0);
    EXPECT_EQ(lua_tostring(L, 1), nullptr);
    EXPECT_EQ(lua_tostring(L, 5), nullptr);
    // A number read as a string turns into one where it stands.
    EXPECT_EQ(Str(2), "2.5");
    EXPECT_EQ(lua_type(L, 2), LUA_TSTRING);
    EXPECT_EQ(lua_strlen(L, 3), 2u);
    EXPECT_EQ(lua_tocfunction(L, 6), &Sum);
    EXPECT_EQ(lua_tocfunction(L, 5), nullptr);
    EXPECT_EQ(lua_touserdata(L, 7), (void*)&L);
    EXPECT_EQ(lua_touserdata(L, 5), nullptr);
    EXPECT_NE(lua_topointer(L, 5), nullptr);
    // Position 2 held a number and is a string by now; it has no pointer to give.
    EXPECT_EQ(lua_topointer(L, 2), nullptr);
    // A table that was given no tag of its own reports its type as its tag.
    EXPECT_EQ(lua_tag(L, 5), LUA_TTABLE);
    EXPECT_EQ(lua_tag(L, 99), LUA_NOTAG);
}

TEST_F(LuaApi, StringsKeepEveryByte)
{
    lua_pushlstring(L, "a\0b", 3);
    EXPECT_EQ(lua_strlen(L, -1), 3u);
    EXPECT_EQ(Str(-1), std::string("a\0b", 3));
    // A null text is pushed as nil, so the stack still grows by one.
    lua_pushstring(L, nullptr);
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
    lua_pushlstring(L, "a\0b", 3);
    // Position -3 is the first string, below the nil. The two were pushed separately, so they are
    // equal by their content, zero byte included.
    EXPECT_EQ(lua_equal(L, -1, -3), 1);
}

TEST_F(LuaApi, EqualAndLessThan)
{
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushstring(L, "1");
    lua_newtable(L);
    // Positions 4 and 5 now refer to one table, which is why they are equal below.
    lua_pushvalue(L, 4);
    EXPECT_EQ(lua_equal(L, 1, 1), 1);
    // The number 1 and the string "1" are different values; comparing does not convert them.
    EXPECT_EQ(lua_equal(L, 1, 3), 0);
    EXPECT_EQ(lua_equal(L, 4, 5), 1);
    EXPECT_EQ(lua_equal(L, 1, 99), 0);
    EXPECT_EQ(lua_lessthan(L, 1, 2), 1);
    EXPECT_EQ(lua_lessthan(L, 2, 1), 0);
    EXPECT_EQ(lua_lessthan(L, 1, 99), 0);
    // Without an lt tag method two tables do not compare; the error is reported and the answer is 0.
    ErrorOutputCapture capture;
    EXPECT_EQ(lua_lessthan(L, 4, 5), 0);
    EXPECT_EQ(capture.Text(), "error: attempt to compare two table values\n");
    EXPECT_EQ(lua_gettop(L), 5);
}

TEST_F(LuaApi, GlobalsAndTables)
{
    lua_pushnumber(L, 42);
    lua_setglobal(L, "answer");
    EXPECT_EQ(lua_gettop(L), 0);
    lua_getglobal(L, "answer");
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_getglobal(L, "missing");
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
    lua_settop(L, 0);

    lua_newtable(L);          // 1: t
    lua_pushstring(L, "k");
    lua_pushnumber(L, 7);
    lua_settable(L, 1);       // t.k = 7
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pushstring(L, "k");
    // The key on top is replaced by the value found, so one pop clears the result.
    lua_gettable(L, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_pop(L, 1);
    lua_pushstring(L, "r");
    lua_pushstring(L, "raw");
    // The table is third from the top under its key and value; both are popped, so after the next
    // key is pushed the table is at -2.
    lua_rawset(L, -3);
    lua_pushstring(L, "r");
    lua_rawget(L, -2);
    EXPECT_EQ(Str(-1), "raw");
    lua_pop(L, 1);
    lua_pushstring(L, "one");
    lua_rawseti(L, 1, 1);
    lua_rawgeti(L, 1, 1);
    EXPECT_EQ(Str(-1), "one");
    lua_pop(L, 1);
    EXPECT_EQ(lua_getn(L, 1), 1);
    EXPECT_EQ(lua_getn(L, 99), 0);

    // lua_next walks every entry and pushes nothing at the end.
    lua_pushnil(L);
    int count = 0;
    // lua_next takes the key on top and pushes the next key with its value. Popping only the value
    // leaves the key for the next round. The entries are k, r and 1.
    while (lua_next(L, 1))
    {
        count++;
        lua_pop(L, 1);
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(lua_gettop(L), 1);

    // The table of globals can be read and replaced.
    lua_getglobals(L);
    lua_pushstring(L, "answer");
    lua_rawget(L, -2);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
    // The old globals stay at position 2 while a copy of the table at 1 becomes the new table of
    // globals, where k is 7. The second lua_setglobals then pops the old table and puts it back.
    lua_pushvalue(L, 1);
    lua_setglobals(L);
    lua_getglobal(L, "k");
    EXPECT_EQ(lua_tonumber(L, -1), 7);
    lua_pop(L, 1);
    lua_setglobals(L);
    lua_getglobal(L, "answer");
    EXPECT_EQ(lua_tonumber(L, -1), 42);
}

TEST_F(LuaApi, CClosuresGetTheirUpvaluesAfterTheArguments)
{
    lua_pushstring(L, "up");
    lua_pushcclosure(L, &Describe, 1);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pushnumber(L, 10);
    lua_pushnumber(L, 20);
    ASSERT_EQ(lua_call(L, 2, 2), 0);
    // Two arguments and one upvalue make three values, with the upvalue last.
    EXPECT_EQ(lua_tonumber(L, 1), 3);
    EXPECT_EQ(Str(2), "up");
    lua_settop(L, 0);

    lua_pushcfunction(L, nullptr);
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
}

TEST_F(LuaApi, CallAdjustsTheResults)
{
    lua_register(L, "sum", &Sum);
    lua_getglobal(L, "sum");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    // One result comes back where three are asked for; 1 + 2 = 3 is followed by two nils.
    ASSERT_EQ(lua_call(L, 2, 3), 0);
    EXPECT_EQ(lua_gettop(L), 3);
    EXPECT_EQ(lua_tonumber(L, 1), 3);
    EXPECT_EQ(lua_type(L, 3), LUA_TNIL);
    lua_settop(L, 0);

    ASSERT_EQ(lua_dostring(L, "function three() return 1, 2, 3 end"), 0);
    lua_getglobal(L, "three");
    ASSERT_EQ(lua_call(L, 0, LUA_MULTRET), 0);
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 0);

    // A C function that claims more results than it pushed gives what it pushed.
    lua_pushcfunction(L, &ClaimsTooMany);
    // The function returns 5 but has pushed one value, so one is what the caller gets.
    ASSERT_EQ(lua_call(L, 0, LUA_MULTRET), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);

    lua_rawcall(L, 0, 0);   // nothing to call: reported, nothing happens
    EXPECT_EQ(lua_gettop(L), 0);
}

// Calls the function given with lua_rawcall: an error there ends this C function too.
int RawCallTwice(lua_State* L)
{
    lua_pushvalue(L, 1);
    lua_rawcall(L, 0, 1);
    lua_pushvalue(L, 1);
    lua_rawcall(L, 0, 1);
    // Each call leaves one result, so the top two values are joined: 1 and 2 become "12".
    lua_concat(L, 2);
    return 1;
}

TEST_F(LuaApi, RawCallPassesErrorsOn)
{
    lua_register(L, "twice", &RawCallTwice);
    ASSERT_EQ(lua_dostring(L, "n = 0 r = twice(function() n = n + 1 return n end)"), 0);
    lua_getglobal(L, "r");
    EXPECT_EQ(Str(-1), "12");
    ErrorOutputCapture capture;
    // The error passes through RawCallTwice and ends the whole script, so neither assignment
    // happens and r keeps the "12" of the earlier run.
    EXPECT_EQ(lua_dostring(L, "r = twice(function() error_in_callee() end) r = 'not reached'"), LUA_ERRRUN);
    lua_getglobal(L, "r");
    EXPECT_EQ(Str(-1), "12");
    EXPECT_NE(capture.Text().find("attempt to call global `error_in_callee'"), std::string::npos);
}

TEST_F(LuaApi, FailedCallsLeaveTheStackBelowTheFunction)
{
    lua_pushstring(L, "below");
    lua_pushcfunction(L, &Fail);
    lua_pushnumber(L, 1);
    {
        ErrorOutputCapture capture;
        // A failed call takes the function and its arguments off the stack and pushes no result,
        // even though one was asked for.
        EXPECT_EQ(lua_call(L, 1, 1), LUA_ERRRUN);
        EXPECT_EQ(capture.Text(), "error: failure in C\n");
    }
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(Str(1), "below");
    {
        ErrorOutputCapture capture;
        lua_pushnumber(L, 5);
        EXPECT_EQ(lua_call(L, 0, 0), LUA_ERRRUN);
        EXPECT_EQ(capture.Text(), "error: attempt to call a number value\n");
        // Three arguments are claimed while only "below" is on the stack; the call is refused and
        // that value stays.
        EXPECT_EQ(lua_call(L, 3, 0), LUA_ERRRUN);
    }
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(LuaApi, DoStringLeavesTheResults)
{
    EXPECT_EQ(lua_dostring(L, "return 1, 'two'"), 0);
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(Str(2), "two");
    lua_settop(L, 0);
    ErrorOutputCapture capture;
    EXPECT_EQ(lua_dostring(L, "x ="), LUA_ERRSYNTAX);
    EXPECT_EQ(lua_dostring(L, "error_here()"), LUA_ERRRUN);
    // The size is the exact length of the text, 8 characters, without the terminating zero.
    EXPECT_EQ(lua_dobuffer(L, "return 5", 8, "named"), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 5);
    EXPECT_EQ(lua_dobuffer(L, "x = ", 4, nullptr), LUA_ERRSYNTAX);
    // Only the 5 is left: the failed scripts pushed nothing. Given no name, the last one is
    // reported by its own text.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(capture.Text(),
              "error: unexpected symbol;\n  last token read: `<eof>' at line 1 in string \"x =\"\n"
              "error: attempt to call global `error_here' (a nil value)\n  at line 1 in string \"error_here()\"\n"
              "error: unexpected symbol;\n  last token read: `<eof>' at line 1 in string \"x = \"\n");
}

TEST_F(LuaApi, DoFileReadsAScriptFile)
{
    tq::ScratchDir dir;
    std::string path = dir.File("script.lua");
    // The first line is skipped because it starts with #, and the line break inside the long
    // string is read back as a single \n although the file has \r\n.
    tq::WriteWholeFile(path, "#!first line is skipped\r\nx = [[a\r\nb]]\r\nreturn x\r\n");
    ASSERT_EQ(lua_dofile(L, path.c_str()), 0);
    EXPECT_EQ(Str(-1), "a\nb");
    EXPECT_EQ(lua_dofile(L, dir.File("missing.lua").c_str()), LUA_ERRFILE);
    tq::WriteWholeFile(path, "x = \n= 2");
    ErrorOutputCapture capture;
    EXPECT_EQ(lua_dofile(L, path.c_str()), LUA_ERRSYNTAX);
    EXPECT_NE(capture.Text().find("at line 2 in file `" + path + "'"), std::string::npos);
}

TEST_F(LuaApi, TagsAndTagMethods)
{
    int tag = lua_newtag(L);
    // The numbers below 6 are the tags of the built-in types.
    EXPECT_GE(tag, 6);
    lua_newtable(L);
    // lua_settag pops the object it marks. The copy is the same table, so the one left at position
    // 1 has the new tag too.
    lua_pushvalue(L, -1);
    lua_settag(L, tag);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tag(L, 1), tag);

    lua_pushcfunction(L, &Sum);
    lua_settagmethod(L, tag, "add");
    EXPECT_EQ(lua_gettop(L), 1);
    lua_gettagmethod(L, tag, "add");
    EXPECT_EQ(lua_tocfunction(L, -1), &Sum);
    lua_pop(L, 1);

    // The target comes first and the source last, and the target's tag is returned. Only add was
    // set, so sub stays nil on the copy.
    int copy = lua_copytagmethods(L, lua_newtag(L), tag);
    lua_gettagmethod(L, copy, "add");
    EXPECT_EQ(lua_tocfunction(L, -1), &Sum);
    lua_pop(L, 1);
    lua_gettagmethod(L, copy, "sub");
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
    lua_pop(L, 1);

    // Same pointer and tag is the same userdata.
    int x = 0;
    lua_pushusertag(L, &x, tag);
    lua_pushusertag(L, &x, tag);
    // LUA_ANYTAG accepts the userdata already made for this pointer, whatever its tag, so this is
    // the same object as the two before it. The plain push after it uses the default tag and gives
    // a different one.
    lua_pushusertag(L, &x, LUA_ANYTAG);
    lua_pushuserdata(L, &x);
    EXPECT_EQ(lua_equal(L, -4, -3), 1);
    EXPECT_EQ(lua_equal(L, -3, -2), 1);
    EXPECT_EQ(lua_equal(L, -2, -1), 0);
    EXPECT_EQ(lua_tag(L, -4), tag);
    EXPECT_EQ(lua_tag(L, -1), LUA_TUSERDATA);
    lua_settop(L, 0);

    ErrorOutputCapture capture;
    // 1000 was never handed out as a tag, so a nil is pushed in place of the userdata.
    lua_pushusertag(L, &x, 1000);
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
    lua_pushnumber(L, 1);
    // The refused change still pops the number, leaving only the nil.
    lua_settag(L, tag);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(capture.Text(), "error: invalid tag for a userdata (1000)\nerror: cannot change the tag of a number\n");
}

TEST_F(LuaApi, NewUserdataOwnsItsBlock)
{
    char* block = static_cast<char*>(lua_newuserdata(L, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; i++)
        block[i] = (char)i;
    EXPECT_EQ(lua_touserdata(L, -1), block);
    EXPECT_EQ(lua_tag(L, -1), LUA_TUSERDATA);
    EXPECT_EQ((reinterpret_cast<uintptr_t>(block) & 7), 0u);
    int tag = lua_newtag(L);
    lua_pushcfunction(L, &CountGc);
    lua_settagmethod(L, tag, "gc");
    // The method is set before the userdata gets the tag. This call also pops the userdata, so
    // nothing refers to it and the next collection may take it.
    lua_settag(L, tag);
    s_gcCalls = 0;
    // A threshold of 0 makes a collection run at once, so the count can be checked on the next
    // line.
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(s_gcCalls, 1);
}

TEST_F(LuaApi, ConcatJoinsStringsAndNumbers)
{
    lua_pushstring(L, "a");
    lua_pushnumber(L, 1);
    lua_pushstring(L, "b");
    lua_concat(L, 3);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(Str(1), "a1b");
    // Joining a single value leaves it as it is.
    lua_concat(L, 1);
    EXPECT_EQ(lua_gettop(L), 1);
    lua_newtable(L);
    ErrorOutputCapture capture;
    // On failure the operands are still popped and one nil takes the place of the result.
    lua_concat(L, 2);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_type(L, 1), LUA_TNIL);
    EXPECT_EQ(capture.Text(), "error: attempt to concat a table value\n");
}

TEST_F(LuaApi, References)
{
    lua_pushstring(L, "held");
    // Takes the value off the stack; the 1 asks for a locked reference, which keeps the string
    // from being collected.
    int ref = lua_ref(L, 1);
    EXPECT_GT(ref, 0);
    EXPECT_EQ(lua_gettop(L), 0);
    ASSERT_EQ(lua_getref(L, ref), 1);
    EXPECT_EQ(Str(-1), "held");
    lua_unref(L, ref);
    // After lua_unref the number is no longer valid, and getref answers 0 where it gave 1 before.
    EXPECT_EQ(lua_getref(L, ref), 0);
    lua_pushnil(L);
    // A nil needs no slot of its own: it gets the constant LUA_REFNIL, which can be read back
    // without any earlier call.
    EXPECT_EQ(lua_ref(L, 1), LUA_REFNIL);
    EXPECT_EQ(lua_getref(L, LUA_REFNIL), 1);
    EXPECT_EQ(lua_type(L, -1), LUA_TNIL);
    lua_getregistry(L);
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE);
    EXPECT_EQ(lua_getref(L, 12345), 0);
}

TEST_F(LuaApi, ErrorsOutsideAnyCallAreReportedAndTheHostGoesOn)
{
    ErrorOutputCapture capture;
    lua_pushnil(L);
    lua_pushstring(L, "k");
    lua_gettable(L, 1);   // indexing nil: reported, nil in place of the key
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_type(L, 2), LUA_TNIL);
    lua_pushstring(L, "k");
    lua_pushnumber(L, 1);
    // Key and value are popped even though the assignment fails, so the top is back at 2.
    lua_settable(L, 1);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_newtable(L);
    lua_pushnil(L);
    lua_pushnumber(L, 1);
    lua_settable(L, 3);
    // With no call running there is nothing to leave: the message is reported and control returns
    // here.
    lua_error(L, "from the host");
    lua_pushnumber(L, 1);
    lua_rawget(L, 1);
    // The two nils, the table and a nil for the failed read make four.
    EXPECT_EQ(lua_gettop(L), 4);
    EXPECT_EQ(capture.Text(),
              "error: attempt to index a nil value\n"
              "error: attempt to index a nil value\n"
              "error: table index is nil\n"
              "error: from the host\n"
              "error: table expected\n");
}

TEST_F(LuaApi, ErrorMessageHandlerSeesTheErrors)
{
    // The handler gathers the messages in the global log. It gets the bare message, without the
    // "error: " in front or the line added after it in the default report.
    ASSERT_EQ(lua_dostring(L, "log = '' _ERRORMESSAGE = function(m) log = log .. '[' .. m .. ']' end"), 0);
    lua_dostring(L, "nothing()");
    lua_pushcfunction(L, &Fail);
    lua_call(L, 0, 0);
    lua_getglobal(L, "log");
    EXPECT_EQ(Str(-1), "[attempt to call global `nothing' (a nil value)][failure in C]");
}

TEST_F(LuaApi, StackInspection)
{
    ASSERT_EQ(lua_dostring(L,
                           "function inner() where() end\n"
                           "function outer()\n"
                           "  inner()\n"
                           "end"),
              0);
    // Walks the running functions from level 0, which is this function itself, outwards until
    // lua_getstack answers 0, and leaves the trace in a global for the test to read.
    lua_register(L, "where", [](lua_State* L) -> int {
        lua_Debug ar;
        std::string trace;
        for (int level = 0; lua_getstack(L, level, &ar); level++)
        {
            lua_getinfo(L, "Sln", &ar);
            trace += std::string(ar.what) + ":" + (ar.name ? ar.name : "?") + ":" + (ar.namewhat) + ":" +
                     std::to_string(ar.currentline) + ":" + ar.short_src + "|";
        }
        lua_pushstring(L, trace.c_str());
        lua_setglobal(L, "trace");
        return 0;
    });
    ASSERT_EQ(lua_dostring(L, "outer()"), 0);
    lua_getglobal(L, "trace");
    EXPECT_EQ(Str(-1), "C:where:global:-1:C|"
                       "Lua:inner:global:1:string \"function inner() where() end...\"|"
                       "Lua:outer:global:3:string \"function inner() where() end...\"|"
                       "main:?::1:string \"outer()\"|");
    lua_Debug ar;
    // The script has ended, so there is no running function at level 0.
    EXPECT_EQ(lua_getstack(L, 0, &ar), 0);
    lua_getglobal(L, "outer");
    ASSERT_EQ(lua_getinfo(L, ">Su", &ar), 1);
    EXPECT_EQ(ar.linedefined, 2);
    EXPECT_EQ(ar.nups, 0);
    EXPECT_STREQ(ar.what, "Lua");
}
