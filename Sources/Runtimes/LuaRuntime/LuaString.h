#pragma once

// Interned strings and userdata: equal texts are one string, and a pointer pushed twice with the same
// tag is one userdata, so both compare by identity.

#include "LuaState.h"

void Str_Init(lua_State* L);
LuaString* Str_New(lua_State* L, const char* s, size_t len);
LuaString* Str_NewZ(lua_State* L, const char* s);
// Interns a string built by the caller in a block from Str_Alloc; the block may be freed.
LuaString* Str_Intern(lua_State* L, LuaString* built);
LuaString* Str_Alloc(lua_State* L, size_t len);
void Str_FreeBlock(lua_State* L, LuaString* s);
void Str_Fix(LuaString* s);
void Str_Resize(lua_State* L, int newSize);

// The userdata for value and tag (LUA_ANYTAG finds one of any tag, or makes one with tag 0).
LuaUserdata* Udata_Intern(lua_State* L, void* value, int tag);
// A userdata owning a fresh block of size bytes.
LuaUserdata* Udata_NewBlock(lua_State* L, size_t size);
void Udata_Free(lua_State* L, LuaUserdata* u);
void Udata_Resize(lua_State* L, int newSize);
