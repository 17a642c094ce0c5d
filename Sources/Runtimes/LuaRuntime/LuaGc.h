#pragma once

// The collector: a full mark and sweep whenever the memory in use passes the threshold, which is then
// set to twice what survived. Userdata with a "gc" tag method get it called once, after the sweep.

#include "LuaState.h"

void Gc_Link(lua_State* L, LuaObjHeader* o, int type);
void Gc_Collect(lua_State* L);
// Calls the "gc" tag methods of every userdata still waiting for one, as lua_close does.
void Gc_CallAllFinalizers(lua_State* L);
// Frees every object of the state.
void Gc_FreeAll(lua_State* L);

inline void Gc_Check(lua_State* L)
{
    if (L->totalBytes >= L->gcThreshold && !L->gcBlocked)
        Gc_Collect(L);
}
