#ifndef LUALIB_H
#define LUALIB_H

/* The standard libraries of the Lua 4.0 runtime; each opener puts its functions into the globals. */

#include "lua.h"

LUA_API void lua_baselibopen(lua_State* L);
LUA_API void lua_iolibopen(lua_State* L);
LUA_API void lua_strlibopen(lua_State* L);
LUA_API void lua_mathlibopen(lua_State* L);

#endif
