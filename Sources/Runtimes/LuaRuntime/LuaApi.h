#pragma once

// What the helpers share with the C interface.

#include "LuaState.h"

// lua_settable on the table at index with key and value on the top; LUA_ERR* when it failed.
int Api_SetTable(lua_State* L, int index);
// Pushes a value, growing the stack as the other push functions do.
void Api_PushValue(lua_State* L, const LuaValue* v);
// lua_dobuffer with a chunk name of the given length.
int Api_DoBuffer(lua_State* L, const char* text, size_t len, const char* name, size_t nameLen);
// The name given to a text chunk that came without one: the start of the text itself.
size_t Api_TextChunkNameLen(const char* text, size_t len);
