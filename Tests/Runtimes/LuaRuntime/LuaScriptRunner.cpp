/*
 * Runs Lua scripts in a state of its own and turns what they report into plain text that tests can
 * compare. The constructor registers C functions as closures that carry the runner's address; out
 * adds to m_Output and the error handler adds to m_Errors. Run clears both, executes one script
 * and returns them with the status. Globals stay in the state between runs, so a later script sees
 * what an earlier one set. Each registered function must call TakeRunner before it counts or reads
 * its arguments, because the address lies on top of them.
 */
#include "LuaScriptRunner.h"

#include <windows.h>

#include <stdio.h>

#include "TestSupport.h"
#include "lualib.h"

namespace tq
{
namespace
{
// Every function gets the runner as its last upvalue, which comes after the arguments.
LuaScriptRunner* TakeRunner(lua_State* L)
{
    LuaScriptRunner* runner = static_cast<LuaScriptRunner*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return runner;
}

std::string Text(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
    {
        // lua_tostring turns a number into a string in place, so it works on a copy and the
        // caller's argument keeps its type. The explicit length keeps embedded zero bytes.
        lua_pushvalue(L, index);
        std::string s(lua_tostring(L, -1), lua_strlen(L, -1));
        lua_pop(L, 1);
        return s;
    }
    case LUA_TNIL:
        return "nil";
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

int Out(lua_State* L)
{
    LuaScriptRunner* runner = TakeRunner(L);
    int n = lua_gettop(L);
    for (int i = 1; i <= n; i++)
    {
        if (i > 1)
            runner->m_Output += ' ';
        runner->m_Output += Text(L, i);
    }
    runner->m_Output += '\n';
    return 0;
}

int ErrorMessage(lua_State* L)
{
    LuaScriptRunner* runner = TakeRunner(L);
    runner->m_Errors.push_back(Text(L, 1));
    return 0;
}

int TypeOf(lua_State* L)
{
    TakeRunner(L);
    lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
    return 1;
}

int Tag(lua_State* L)
{
    TakeRunner(L);
    lua_pushnumber(L, lua_tag(L, 1));
    return 1;
}

int NewTag(lua_State* L)
{
    TakeRunner(L);
    lua_pushnumber(L, lua_newtag(L));
    return 1;
}

int SetTag(lua_State* L)
{
    TakeRunner(L);
    lua_settop(L, 2);
    // lua_settag works on the value on top of the stack, so the object is copied there; the final
    // settop leaves the object itself as the result.
    lua_pushvalue(L, 1);
    lua_settag(L, (int)lua_tonumber(L, 2));
    lua_settop(L, 1);
    return 1;
}

int SetTagMethod(lua_State* L)
{
    TakeRunner(L);
    lua_settop(L, 3);
    int tag = (int)lua_tonumber(L, 1);
    const char* event = lua_tostring(L, 2);
    // The old method is fetched first and stays below the new one, so once lua_settagmethod has
    // taken the new one, the old is on top and is returned.
    lua_gettagmethod(L, tag, event);
    lua_pushvalue(L, 3);
    lua_settagmethod(L, tag, event);
    return 1;
}

int GetTagMethod(lua_State* L)
{
    TakeRunner(L);
    lua_gettagmethod(L, (int)lua_tonumber(L, 1), lua_tostring(L, 2));
    return 1;
}

int Collect(lua_State* L)
{
    TakeRunner(L);
    // In Lua 4.0 a threshold of zero forces a collection at once.
    lua_setgcthreshold(L, 0);
    return 0;
}

int GcCount(lua_State* L)
{
    TakeRunner(L);
    lua_pushnumber(L, lua_getgccount(L));
    return 1;
}

int Error(lua_State* L)
{
    TakeRunner(L);
    // lua_error does not return; it jumps back to the nearest protected call.
    lua_error(L, lua_tostring(L, 1));
    return 0;
}

int Next(lua_State* L)
{
    TakeRunner(L);
    // A missing key becomes nil, which starts the traversal at the first entry.
    lua_settop(L, 2);
    if (lua_next(L, 1))
        return 2;
    lua_pushnil(L);
    return 1;
}

int GetN(lua_State* L)
{
    TakeRunner(L);
    lua_pushnumber(L, lua_getn(L, 1));
    return 1;
}

int Len(lua_State* L)
{
    TakeRunner(L);
    lua_pushnumber(L, (double)lua_strlen(L, 1));
    return 1;
}

// The status first, then the results, which sit above the arguments once they are consumed.
int Call(lua_State* L)
{
    TakeRunner(L);
    int n = lua_gettop(L);
    // The function counts in n, so call(f, 3, 4) passes two arguments. If f returns 7 and 12, the
    // script receives 0 7 12.
    int status = lua_call(L, n - 1, LUA_MULTRET);
    lua_pushnumber(L, status);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int DoString(lua_State* L)
{
    TakeRunner(L);
    const char* text = lua_tostring(L, 1);
    // The arguments stay on the stack here, so results are counted from base and the status goes
    // in just above it.
    int base = lua_gettop(L);
    int status = lua_dostring(L, text ? text : "");
    lua_pushnumber(L, status);
    lua_insert(L, base + 1);
    return lua_gettop(L) - base;
}

int Udata(lua_State* L)
{
    TakeRunner(L);
    // Must be read before lua_newuserdata pushes a value and changes the count.
    int tagged = lua_gettop(L) >= 1;
    int tag = (int)lua_tonumber(L, 1);
    lua_newuserdata(L, 8);
    if (tagged)
    {
        lua_pushvalue(L, -1);
        lua_settag(L, tag);
    }
    return 1;
}

int RawGet(lua_State* L)
{
    TakeRunner(L);
    lua_settop(L, 2);
    lua_rawget(L, 1);
    return 1;
}

int RawSet(lua_State* L)
{
    TakeRunner(L);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

void Register(lua_State* L, LuaScriptRunner* runner, const char* name, lua_CFunction f)
{
    lua_pushuserdata(L, runner);
    lua_pushcclosure(L, f, 1);
    lua_setglobal(L, name);
}
}

LuaScriptRunner::LuaScriptRunner(int stackSize, LuaLibraries libraries) : m_pState(lua_open(stackSize))
{
    lua_State* L = m_pState;
    if (libraries == LuaLibraries::All)
    {
        lua_baselibopen(L);
        lua_iolibopen(L);
        lua_strlibopen(L);
        lua_mathlibopen(L);
    }
    Register(L, this, "out", &Out);
    // Registered after the libraries so that it replaces the handler they install. With all
    // libraries open the constructor stops below, leaving their own tag, call and error in place.
    Register(L, this, LUA_ERRORMESSAGE, &ErrorMessage);
    if (libraries == LuaLibraries::All)
        return;
    Register(L, this, "typeof", &TypeOf);
    Register(L, this, "tag", &Tag);
    Register(L, this, "newtag", &NewTag);
    Register(L, this, "settag", &SetTag);
    Register(L, this, "settagmethod", &SetTagMethod);
    Register(L, this, "gettagmethod", &GetTagMethod);
    Register(L, this, "collect", &Collect);
    Register(L, this, "gccount", &GcCount);
    Register(L, this, "error", &Error);
    Register(L, this, "next", &Next);
    Register(L, this, "getn", &GetN);
    Register(L, this, "len", &Len);
    Register(L, this, "call", &Call);
    Register(L, this, "dostring", &DoString);
    Register(L, this, "udata", &Udata);
    Register(L, this, "rawget", &RawGet);
    Register(L, this, "rawset", &RawSet);
}

LuaScriptRunner::~LuaScriptRunner()
{
    lua_close(m_pState);
}

ScriptResult LuaScriptRunner::Run(const std::string& source)
{
    m_Output.clear();
    m_Errors.clear();
    // A script's return values are left on the stack; restoring the old top keeps them from piling
    // up over repeated runs.
    int top = lua_gettop(m_pState);
    int status = lua_dobuffer(m_pState, source.data(), source.size(), "=test");
    lua_settop(m_pState, top);
    return { status, m_Output, m_Errors };
}

void LuaScriptRunner::RemoveErrorHandler()
{
    // Without a handler m_Errors stays empty, and a failure shows in the status alone.
    lua_pushnil(m_pState);
    lua_setglobal(m_pState, LUA_ERRORMESSAGE);
}
}
