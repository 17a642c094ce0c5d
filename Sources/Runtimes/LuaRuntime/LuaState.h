#pragma once

// The state of one interpreter: its stack of values, the calls in progress, the collector's lists,
// the tag methods, the references and the error jump chain.

#include "LuaObject.h"

// Limits that keep a runaway script from taking the process down with it.
enum
{
    LUA_MAXSTACK = 1000000,        // stack slots
    LUA_MAXCALLS = 20000,          // nested calls of any kind
    LUA_MAXCCALLS = 200,           // nested entries into the interpreter from C (tag methods, lua_call)
    LUA_EXTRASTACK = 40,           // slots past the limit for reporting an overflow
    LUA_DEFAULTSTACK = 1024,       // slots of a state opened with stack size 0
    LUA_MAXSTRLEN = 0x4000000,     // bytes of the longest string (64 MB)
};

// Tag method events, in the order of their names.
enum LuaEvent
{
    TM_GETTABLE,
    TM_SETTABLE,
    TM_INDEX,
    TM_GETGLOBAL,
    TM_SETGLOBAL,
    TM_ADD,
    TM_SUB,
    TM_MUL,
    TM_DIV,
    TM_POW,
    TM_UNM,
    TM_LT,
    TM_CONCAT,
    TM_GC,
    TM_FUNCTION,
    TM_N
};

struct LuaCallInfo
{
    LuaValue* func;
    LuaValue* base;           // first argument (C) or register (Lua)
    LuaValue* top;            // end of the frame
    const LuaInstruction* savedPc;
    int numResults;           // results the caller wants, or LUA_MULTRET
    int fromC;                // entered through Do_Call (from C or as a tag method), not by a call instruction
};

struct LuaTagMethods
{
    LuaClosure* method[TM_N];
};

enum LuaRefStatus { REF_FREE, REF_LOCK, REF_HOLD, REF_COLLECTED };

struct LuaRef
{
    LuaValue value;
    int status;
};

struct LuaLongJmp;

struct LuaStringTable
{
    LuaString** hash;
    int size;
    int count;
};

struct LuaUdataTable
{
    LuaUserdata** hash;
    int size;
    int count;
};

struct lua_State
{
    LuaValue* top;
    LuaValue* stack;
    LuaValue* stackLast;          // growth is needed past this slot; LUA_EXTRASTACK more slots follow it
    int stackSize;                // slots up to stackLast
    int stackLimit;               // most slots stackSize may reach
    LuaCallInfo* ci;
    LuaCallInfo* baseCi;
    LuaCallInfo* endCi;
    int callLimit;
    LuaTable* globals;
    LuaStringTable strings;
    LuaUdataTable userdata;

    // collector
    LuaObjHeader* allGc;          // tables, closures and protos
    LuaObjHeader* gray;
    size_t totalBytes;
    size_t gcThreshold;
    int gcBlocked;
    unsigned int nextHashId;

    // tags
    LuaTagMethods* tagMethods;
    int lastTag;
    int sizeTagMethods;
    LuaString* eventNames[TM_N];

    // references; slot 0 is the registry
    LuaRef* refs;
    int sizeRefs;
    int numRefs;
    int refFree;

    LuaValue lastChunk;           // chunk of the last lua_compilebuffer, run by lua_execute

    LuaLongJmp* errorJmp;
    int nCcalls;
    int inErrorHandler;

    // scratch text for the lexer and for messages
    char* buffer;
    size_t sizeBuffer;

    LuaString* nameErrorMessage;
    LuaString* nameAlert;
    LuaString* nameN;
};

// Offsets survive a reallocation of the stack, pointers do not.
inline ptrdiff_t SaveStack(lua_State* L, const LuaValue* p) { return (const char*)p - (const char*)L->stack; }
inline LuaValue* RestoreStack(lua_State* L, ptrdiff_t n) { return (LuaValue*)((char*)L->stack + n); }

inline bool Ci_IsLua(const LuaCallInfo* ci) { return ci->func->type == LUA_TFUNCTION && !ci->func->v.cl->isC; }

inline LuaClosure* Tm_Get(lua_State* L, int tag, int event) { return L->tagMethods[tag].method[event]; }
inline LuaClosure* Tm_GetByObj(lua_State* L, const LuaValue* o, int event) { return Tm_Get(L, Obj_Tag(o), event); }
