#pragma once

// Calls, the stack, and errors: protected runs, raising and reporting errors, growing the stack.

#include "LuaState.h"

struct LuaLongJmp
{
    LuaLongJmp* previous;
    void* buffer[5];
    volatile int status;
};

typedef void (*LuaProtectedFunction)(lua_State* L, void* ud);

// Runs f; an error raised inside comes back as its status, with the state left where it was raised.
int Do_RunProtected(lua_State* L, LuaProtectedFunction f, void* ud);
// Runs f; after an error the calls in progress, the counters and the stack top (oldTop) are put back.
int Do_PCall(lua_State* L, LuaProtectedFunction f, void* ud, ptrdiff_t oldTop);

[[noreturn]] void Do_Throw(lua_State* L, int status);
// Formats a message, reports it and raises a run-time error.
[[noreturn]] void Do_Error(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reports the message (when there is one) and raises a run-time error. A located message gets the
// line being run in the error output; syntax errors carry their own.
[[noreturn]] void Do_Raise(lua_State* L, LuaString* message, bool located);
[[noreturn]] void Do_MemoryError(lua_State* L);

// Makes room for n more values above the top.
inline void Do_CheckStack(lua_State* L, int n);
void Do_GrowStack(lua_State* L, int n);
void Do_ReallocStack(lua_State* L, int newSize);
// Shrinks a stack left large by a deep recursion.
void Do_ShrinkStack(lua_State* L);

enum { PCR_LUA, PCR_C };
// Starts the call of the function at func with the arguments above it: a Lua function gets its frame
// (PCR_LUA, to be run by the interpreter); a C function runs to its end (PCR_C).
int Do_PreCall(lua_State* L, LuaValue* func, int numResults, int fromC);
// Moves the results starting at firstResult to where the function was; returns the results wanted.
int Do_PosCall(lua_State* L, LuaValue* firstResult);
// Calls the function at func with the arguments above it, from C or from inside an instruction.
void Do_Call(lua_State* L, LuaValue* func, int numResults);

// Compiles a chunk and pushes its function; LUA_ERRSYNTAX or LUA_ERRMEM when it fails.
int Do_Parse(lua_State* L, const char* text, size_t len, const char* name, size_t nameLen);

inline void Do_CheckStack(lua_State* L, int n)
{
    if (L->stackLast - L->top <= n)
        Do_GrowStack(L, n);
}
