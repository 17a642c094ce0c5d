// The helpers the engine's script host uses beside the Lua 4.0 interface.

#include <stdio.h>

#include "LuaApi.h"
#include "LuaDo.h"
#include "LuaGc.h"

namespace
{
// Runs under Do_PCall, so that lua_execute reports the error and returns it as a status instead of
// letting it reach the host.
void RaiseNoChunk(lua_State* L, void*)
{
    Do_Error(L, "no compiled chunk to execute");
}

// Stores the value pushed by pushValue under the key pushed by pushKey in the table at tableIndex;
// 1 when stored, 0 when there is no table there or storing it failed.
template <class PushKey, class PushValue>
int SetField(lua_State* L, int tableIndex, PushKey pushKey, PushValue pushValue)
{
    if (lua_type(L, tableIndex) != LUA_TTABLE)
        return 0;
    // A negative index counts from the top and would shift with the pushes, so it is made absolute
    // first: with 5 values, -2 becomes 4.
    int table = tableIndex > 0 ? tableIndex : lua_gettop(L) + tableIndex + 1;
    int top = lua_gettop(L);
    pushKey();
    pushValue();
    // Both pushes must have added exactly one value each, and a nil key cannot be stored under.
    // Otherwise the stack is cut back to its old height.
    if (lua_gettop(L) != top + 2 || lua_isnil(L, -2))
    {
        lua_settop(L, top);
        return 0;
    }
    return Api_SetTable(L, table) == 0;
}
}

LUA_API int lua_compilebuffer(lua_State* L, const char* text, size_t len, const char* name)
{
    // Null text compiles as an empty chunk, whatever length was passed.
    if (!text)
    {
        text = "";
        len = 0;
    }
    // A failed compile leaves nothing to run, not the chunk compiled before it.
    SetNil(&L->lastChunk);
    // Without a name the start of the text serves as one, as far as Api_TextChunkNameLen allows.
    int status = name ? Do_Parse(L, text, len, name, strlen(name))
                      : Do_Parse(L, text, len, text, Api_TextChunkNameLen(text, len));
    if (status == 0)
    {
        // The function must be in lastChunk, which the collector marks, before Gc_Check runs; once
        // off the stack nothing else is sure to keep it alive.
        L->lastChunk = *--L->top;
        Gc_Check(L);
    }
    return status;
}

LUA_API int lua_execute(lua_State* L)
{
    if (!IsFunction(&L->lastChunk))
        return Do_PCall(L, &RaiseNoChunk, nullptr, SaveStack(L, L->top));
    int top = lua_gettop(L);
    // A copy is pushed, so lastChunk stays and the chunk can be run again. The push returns no
    // status here; an unchanged height shows that it failed.
    Api_PushValue(L, &L->lastChunk);
    if (lua_gettop(L) == top)
        return LUA_ERRMEM;
    return lua_call(L, 0, 0);
}

LUA_API void lua_outerrmsg(const char* text)
{
    if (!text)
        return;
    // No newline is added, so the caller supplies it. Flushing brings the text out at once.
    fputs(text, stderr);
    fflush(stderr);
}

LUA_API void lua_gettopindex(lua_State* L, int* top)
{
    if (top)
        *top = lua_gettop(L);
}

LUA_API int Lua_SetTable_IntFromId(lua_State* L, int tableIndex, int key, int value)
{
    // The lambdas postpone the pushes until SetField has checked the table and fixed its index;
    // the other setters work the same way.
    return SetField(L, tableIndex, [=] { lua_pushnumber(L, key); }, [=] { lua_pushnumber(L, value); });
}

LUA_API int Lua_SetTable_DoubleFromId(lua_State* L, int tableIndex, int key, double value)
{
    return SetField(L, tableIndex, [=] { lua_pushnumber(L, key); }, [=] { lua_pushnumber(L, value); });
}

LUA_API int Lua_SetTable_CFunFromId(lua_State* L, int tableIndex, int key, lua_CFunction value)
{
    // The function is stored as a C closure without upvalues.
    return SetField(L, tableIndex, [=] { lua_pushnumber(L, key); }, [=] { lua_pushcclosure(L, value, 0); });
}

LUA_API int Lua_SetTable_StringFromId(lua_State* L, int tableIndex, int key, const char* value)
{
    return SetField(L, tableIndex, [=] { lua_pushnumber(L, key); }, [=] { lua_pushstring(L, value); });
}

LUA_API int Lua_SetTable_IntFromName(lua_State* L, int tableIndex, const char* key, int value)
{
    // A key that ends up as nil on the stack makes SetField return 0 and leave the table alone.
    return SetField(L, tableIndex, [=] { lua_pushstring(L, key); }, [=] { lua_pushnumber(L, value); });
}

LUA_API int Lua_SetTable_DoubleFromName(lua_State* L, int tableIndex, const char* key, double value)
{
    return SetField(L, tableIndex, [=] { lua_pushstring(L, key); }, [=] { lua_pushnumber(L, value); });
}

LUA_API int Lua_SetTable_CFunFromName(lua_State* L, int tableIndex, const char* key, lua_CFunction value)
{
    return SetField(L, tableIndex, [=] { lua_pushstring(L, key); }, [=] { lua_pushcclosure(L, value, 0); });
}

LUA_API int Lua_SetTable_StringFromName(lua_State* L, int tableIndex, const char* key, const char* value)
{
    return SetField(L, tableIndex, [=] { lua_pushstring(L, key); }, [=] { lua_pushstring(L, value); });
}
