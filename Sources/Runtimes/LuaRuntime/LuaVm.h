#pragma once

// The interpreter, and the operations with tag methods that it shares with the C interface.
// Results go to stack slots (the stack may move during a tag method); operands may be anywhere.

#include "LuaState.h"

// Runs Lua frames from L->ci until the frame entered from C returns.
void Vm_Execute(lua_State* L);

bool Vm_ToNumber(const LuaValue* o, double* n);
// Turns a number into its string in place; false for values that are neither.
bool Vm_ToString(lua_State* L, LuaValue* o);

void Vm_GetTable(lua_State* L, const LuaValue* t, const LuaValue* key, LuaValue* result);
void Vm_SetTable(lua_State* L, const LuaValue* t, const LuaValue* key, const LuaValue* value);
void Vm_RawSet(lua_State* L, LuaTable* t, const LuaValue* key, const LuaValue* value);
void Vm_GetGlobal(lua_State* L, LuaString* name, LuaValue* result);
void Vm_SetGlobal(lua_State* L, LuaString* name, const LuaValue* value);
bool Vm_LessThan(lua_State* L, const LuaValue* a, const LuaValue* b);
void Vm_Arith(lua_State* L, LuaValue* result, const LuaValue* a, const LuaValue* b, int event);
// Concatenates the total values below the top into the first of them; the top drops to after it.
void Vm_Concat(lua_State* L, int total);
