#pragma once

// Compiled functions (protos) and the closures made of them or of C functions.

#include "LuaState.h"

LuaProto* Func_NewProto(lua_State* L);
void Func_FreeProto(lua_State* L, LuaProto* p);
// A closure of p; its upvalues are filled by the caller.
LuaClosure* Func_NewLuaClosure(lua_State* L, LuaProto* p);
LuaClosure* Func_NewCClosure(lua_State* L, lua_CFunction f, int numUpvalues);
void Func_FreeClosure(lua_State* L, LuaClosure* cl);

// Name of the n-th (from 1) local variable active at pc, or null.
const char* Func_LocalName(const LuaProto* p, int n, int pc);
