#pragma once

// Values and the collectable objects of the runtime.

#include <stddef.h>
#include <string.h>

#include "lua.h"
#include "luadebug.h"

typedef unsigned int LuaInstruction;

// Value types are those of the C interface (LUA_TUSERDATA .. LUA_TFUNCTION); these two never reach it.
enum
{
    LUA_TPROTO = 6,     // compiled function, collectable but never a value
    LUA_TDEADKEY = 7,   // key of a cleared table entry whose object may have been collected
};

// Tags below this one belong to the value types; lua_newtag hands out the others.
enum { LUA_NUMTAGS = 6 };

enum
{
    GC_MARKED = 1,     // reached in the current collection
    GC_FIXED = 2,      // never collected (reserved words, event names)
    GC_FINALIZED = 4,  // userdata whose "gc" tag method has been called
};

struct LuaObjHeader
{
    LuaObjHeader* gcNext;   // list of all objects, or the hash chain for strings and userdata
    unsigned char type;
    unsigned char marked;
    // Stands in for the address when hashing, so that traversal order is the same on both widths.
    unsigned int hashId;
};

struct LuaString;
struct LuaTable;
struct LuaClosure;
struct LuaUserdata;
struct LuaProto;

struct LuaValue
{
    union
    {
        double n;
        LuaObjHeader* gc;
        LuaString* s;
        LuaTable* h;
        LuaClosure* cl;
        LuaUserdata* u;
    } v;
    int type;
};

struct LuaString : LuaObjHeader
{
    size_t len;
    unsigned int hash;
    int reserved;   // token number of a reserved word, 0 for other strings
    char data[1];   // len bytes and a terminating zero
};

struct LuaUserdata : LuaObjHeader
{
    void* value;
    int tag;
    size_t size;              // bytes of a block made by lua_newuserdata (stored after this header)
    LuaUserdata* pendingNext; // list of userdata waiting for their "gc" tag method
};

struct LuaNode
{
    LuaValue val;
    LuaValue key;
    LuaNode* next;
};

struct LuaTable : LuaObjHeader
{
    int tag;
    int sizeArray;
    unsigned char logSizeNode;
    LuaValue* array;          // keys 1..sizeArray
    LuaNode* node;            // 2^logSizeNode nodes, or the shared empty node
    LuaNode* lastFree;        // free nodes are all below it; null for the shared empty node
    LuaObjHeader* grayNext;
};

struct LuaLocVar
{
    LuaString* name;
    int startPc;   // first instruction where the variable is active
    int endPc;     // first instruction where it is dead
};

struct LuaProto : LuaObjHeader
{
    LuaInstruction* code;
    int* lineInfo;          // one line per instruction
    int sizeCode;
    int sizeLineInfo;
    LuaValue* k;
    int sizeK;
    LuaProto** p;
    int sizeP;
    LuaLocVar* locVars;
    int sizeLocVars;
    LuaString** upvalueNames;
    int sizeUpvalueNames;
    LuaString* source;
    int lineDefined;
    unsigned char numParams;
    unsigned char isVararg;
    unsigned char maxStackSize;
    unsigned char numUpvalues;
    LuaObjHeader* grayNext;
};

struct LuaClosure : LuaObjHeader
{
    unsigned char isC;
    unsigned char numUpvalues;
    LuaObjHeader* grayNext;
    LuaProto* p;
    lua_CFunction f;
    LuaValue upvalue[1];    // numUpvalues values, copied when the closure was made
};

// ---- value access ----

inline bool IsNil(const LuaValue* o) { return o->type == LUA_TNIL; }
inline bool IsNumber(const LuaValue* o) { return o->type == LUA_TNUMBER; }
inline bool IsString(const LuaValue* o) { return o->type == LUA_TSTRING; }
inline bool IsTable(const LuaValue* o) { return o->type == LUA_TTABLE; }
inline bool IsFunction(const LuaValue* o) { return o->type == LUA_TFUNCTION; }
inline bool IsCollectable(const LuaValue* o)
{
    return o->type == LUA_TSTRING || o->type == LUA_TTABLE || o->type == LUA_TFUNCTION || o->type == LUA_TUSERDATA;
}

inline void SetNil(LuaValue* o) { o->type = LUA_TNIL; }
inline void SetNumber(LuaValue* o, double n) { o->v.n = n; o->type = LUA_TNUMBER; }
inline void SetString(LuaValue* o, LuaString* s) { o->v.s = s; o->type = LUA_TSTRING; }
inline void SetTable(LuaValue* o, LuaTable* h) { o->v.h = h; o->type = LUA_TTABLE; }
inline void SetClosure(LuaValue* o, LuaClosure* cl) { o->v.cl = cl; o->type = LUA_TFUNCTION; }
inline void SetUserdata(LuaValue* o, LuaUserdata* u) { o->v.u = u; o->type = LUA_TUSERDATA; }

inline const char* StrData(const LuaString* s) { return s->data; }

// Tag of a value: tables and userdata carry their own, the other values use their type.
inline int Obj_Tag(const LuaValue* o)
{
    if (o->type == LUA_TTABLE)
        return o->v.h->tag;
    if (o->type == LUA_TUSERDATA)
        return o->v.u->tag;
    return o->type;
}

// Primitive equality: numbers by value, everything else by identity (strings are interned).
inline bool Obj_RawEqual(const LuaValue* a, const LuaValue* b)
{
    if (a->type != b->type)
        return false;
    if (a->type == LUA_TNUMBER)
        return a->v.n == b->v.n;
    if (a->type == LUA_TNIL)
        return true;
    return a->v.gc == b->v.gc;
}

extern const LuaValue g_LuaNilValue;
extern const char* const g_LuaTypeNames[LUA_NUMTAGS];

const char* Obj_TypeName(const LuaValue* o);

// Text to number: optional blanks, a decimal number with optional fraction and exponent, optional
// blanks, and nothing else.
bool Obj_StringToNumber(const char* s, size_t len, double* result);
// Number to text as the language prints it; the buffer must hold LUA_NUMBUFFER bytes.
enum { LUA_NUMBUFFER = 40 };
void Obj_NumberToString(double n, char* buffer);

// The chunk name made fit for a message: "file `x'", "string \"...\"" or the name after a '='.
void Obj_ChunkId(char* out, const char* source, size_t bufferSize);
