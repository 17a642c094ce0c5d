#pragma once

// Tables: an array part for the keys 1..n and a hash part of chained nodes for the other keys.

#include "LuaState.h"

LuaTable* Table_New(lua_State* L, int numArray, int numHash);
void Table_Free(lua_State* L, LuaTable* t);

// Reads never raise; an absent key gives the shared nil value.
const LuaValue* Table_Get(LuaTable* t, const LuaValue* key);
const LuaValue* Table_GetNum(LuaTable* t, double key);
const LuaValue* Table_GetInt(LuaTable* t, int key);
const LuaValue* Table_GetStr(LuaTable* t, LuaString* key);

// The slot of the key, made when absent; a nil or NaN key raises an error.
LuaValue* Table_Set(lua_State* L, LuaTable* t, const LuaValue* key);
LuaValue* Table_SetInt(lua_State* L, LuaTable* t, int key);
LuaValue* Table_SetStr(lua_State* L, LuaTable* t, LuaString* key);

// Traversal by position: 0 starts, each found entry gives the position to go on from; 0 ends it.
int Table_NextAt(LuaTable* t, int position, LuaValue* key, LuaValue* value);
// The position to go on from after key (0 for nil); raises an error when the key is not in the table.
int Table_PositionAfter(lua_State* L, LuaTable* t, const LuaValue* key);

// The field n when it is a number, else the largest number key with a value.
double Table_GetN(lua_State* L, LuaTable* t);

inline int Table_SizeNode(const LuaTable* t) { return t->lastFree ? 1 << t->logSizeNode : 0; }
