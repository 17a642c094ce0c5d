#pragma once

// What the standard libraries share: argument checks that raise the language's messages, registration
// of function tables, and a string buffer that keeps its pieces on the Lua stack (so that an error
// raised while building leaves nothing to free).

#include <stddef.h>
#include <string.h>

#include "lua.h"

struct LuaLibFunction
{
    const char* name;
    lua_CFunction function;
};

// Sets each function as a global; with an upvalue on the stack top, every function gets it (and it is
// popped afterwards).
void Aux_Register(lua_State* L, const LuaLibFunction* functions, size_t count, int withUpvalue);

[[noreturn]] void Aux_ArgError(lua_State* L, int arg, const char* message);
[[noreturn]] void Aux_Error(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void Aux_ArgCheck(lua_State* L, bool condition, int arg, const char* message)
{
    if (!condition)
        Aux_ArgError(L, arg, message);
}

void Aux_CheckType(lua_State* L, int arg, int type);
void Aux_CheckAny(lua_State* L, int arg);
double Aux_CheckNumber(lua_State* L, int arg);
double Aux_OptNumber(lua_State* L, int arg, double fallback);
// Numbers made integers the way C truncates, held within the int range (NaN gives 0).
int Aux_CheckInt(lua_State* L, int arg);
int Aux_OptInt(lua_State* L, int arg, int fallback);
long long Aux_ToLongLong(double n);
const char* Aux_CheckLString(lua_State* L, int arg, size_t* len);
const char* Aux_OptLString(lua_State* L, int arg, const char* fallback, size_t* len);
inline const char* Aux_CheckString(lua_State* L, int arg) { return Aux_CheckLString(L, arg, nullptr); }
inline const char* Aux_OptString(lua_State* L, int arg, const char* fallback)
{
    return Aux_OptLString(L, arg, fallback, nullptr);
}
// Raises "stack overflow (<message>)" unless n more values fit.
void Aux_CheckStack(lua_State* L, int n, const char* message);

enum { AUX_BUFFERSIZE = 1024 };

struct AuxBuffer
{
    lua_State* L;
    char* p;       // next free byte of space
    int level;     // pieces already pushed on the stack
    char space[AUX_BUFFERSIZE];
};

void Aux_BufferInit(lua_State* L, AuxBuffer* b);
void Aux_AddChar(AuxBuffer* b, char c);
void Aux_AddLString(AuxBuffer* b, const char* s, size_t len);
inline void Aux_AddString(AuxBuffer* b, const char* s) { Aux_AddLString(b, s, strlen(s)); }
// Adds the string or number on the stack top (above the buffer's pieces) and pops it.
void Aux_AddValue(AuxBuffer* b);
// Leaves the whole text as one string on the stack top.
void Aux_PushResult(AuxBuffer* b);
