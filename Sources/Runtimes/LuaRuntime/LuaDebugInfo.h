#pragma once

// What the running code knows about itself: lines, names of the values an error is about.

#include "LuaState.h"

// Instruction being run by a Lua frame, -1 for C frames.
int Dbg_CurrentPc(const LuaCallInfo* ci);
int Dbg_CurrentLine(const LuaCallInfo* ci);
// "  at line <n> in <chunk>\n" for the innermost Lua frame; false when there is none.
bool Dbg_Where(lua_State* L, char* out, size_t size);

// "attempt to <operation> <kind> `<name>' (a <type> value)", the kind and name being found from the
// code when the value is a register of the running Lua function.
[[noreturn]] void Dbg_TypeError(lua_State* L, const LuaValue* o, const char* operation);
[[noreturn]] void Dbg_ArithError(lua_State* L, const LuaValue* a, const LuaValue* b);
[[noreturn]] void Dbg_ConcatError(lua_State* L, const LuaValue* a, const LuaValue* b);
[[noreturn]] void Dbg_OrderError(lua_State* L, const LuaValue* a, const LuaValue* b);
