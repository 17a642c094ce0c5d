/*
 * Reads and checks the arguments of C functions called from Lua, raises formatted errors, and
 * builds long strings out of pieces kept on the Lua stack. The check functions return only when
 * the argument fits; otherwise control ends in Raise, which leaves through lua_error. A buffer
 * gathers bytes in space and pushes them as a piece when that is full, so its pieces must be the
 * topmost stack values whenever a buffer function is called. Aux_BufferInit comes first and
 * Aux_PushResult last.
 */
#include "LuaAuxLib.h"

#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>

#include "luadebug.h"

namespace
{
// Pieces on the stack before the smaller ones on top are joined.
const int BUFFER_PIECES = LUA_MINSTACK / 2;

[[noreturn]] void Raise(lua_State* L, const char* message)
{
    lua_error(L, message);
    __builtin_unreachable();
}

// Does not return, since Aux_ArgError does not: callers use the argument straight after the call.
void TypeError(lua_State* L, int arg, int type)
{
    char message[80];
    snprintf(message, sizeof message, "%.20s expected, got %.20s", lua_typename(L, type),
             lua_typename(L, lua_type(L, arg)));
    Aux_ArgError(L, arg, message);
}

size_t BufferUsed(const AuxBuffer* b)
{
    return (size_t)(b->p - b->space);
}

// Pushes the bytes gathered in space as a new piece.
void PushSpace(AuxBuffer* b)
{
    if (BufferUsed(b) == 0)
        return;
    lua_pushlstring(b->L, b->space, BufferUsed(b));
    b->p = b->space;
    b->level++;
}

// Joins the top pieces while the one below is not larger than them, so that few long pieces remain
// and every byte is copied only a few times.
void JoinPieces(AuxBuffer* b)
{
    if (b->level <= 1)
        return;
    // With pieces of 5000, 1024 and 3000 bytes (the last on top), 3000 exceeds 1024 and the two
    // join; 4024 does not exceed 5000, so joining stops there. From BUFFER_PIECES pieces on,
    // joining goes on whatever the sizes, which bounds the stack slots a buffer takes.
    lua_State* L = b->L;
    int count = 1;
    size_t topLen = lua_strlen(L, -1);
    while (count < b->level)
    {
        size_t below = lua_strlen(L, -(count + 1));
        if (b->level - count + 1 < BUFFER_PIECES && topLen <= below)
            break;
        topLen += below;
        count++;
    }
    lua_concat(L, count);
    b->level -= count - 1;
}
}

void Aux_Register(lua_State* L, const LuaLibFunction* functions, size_t count, int withUpvalue)
{
    for (size_t i = 0; i < count; i++)
    {
        // lua_pushcclosure pops its upvalue, so each function consumes a copy and the original
        // stays on top for the next round.
        if (withUpvalue)
            lua_pushvalue(L, -1);
        lua_pushcclosure(L, functions[i].function, withUpvalue ? 1 : 0);
        lua_setglobal(L, functions[i].name);
    }
    if (withUpvalue)
        lua_pop(L, 1);
}

void Aux_ArgError(lua_State* L, int arg, const char* message)
{
    // Level 0 is the C function now running; its name stays "?" when the debug interface finds
    // none.
    lua_Debug ar;
    const char* name = "?";
    if (lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name)
        name = ar.name;
    char text[200];
    snprintf(text, sizeof text, "bad argument #%d to `%.50s' (%.100s)", arg, name, message);
    Raise(L, text);
}

void Aux_Error(lua_State* L, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Raise(L, text);
}

// Compares the exact type without conversion, so the string "10" does not pass as a number here,
// though Aux_CheckNumber takes it.
void Aux_CheckType(lua_State* L, int arg, int type)
{
    if (lua_type(L, arg) != type)
        TypeError(L, arg, type);
}

void Aux_CheckAny(lua_State* L, int arg)
{
    if (lua_type(L, arg) == LUA_TNONE)
        Aux_ArgError(L, arg, "value expected");
}

double Aux_CheckNumber(lua_State* L, int arg)
{
    if (!lua_isnumber(L, arg))
        TypeError(L, arg, LUA_TNUMBER);
    return lua_tonumber(L, arg);
}

double Aux_OptNumber(lua_State* L, int arg, double fallback)
{
    int type = lua_type(L, arg);
    return type == LUA_TNONE || type == LUA_TNIL ? fallback : Aux_CheckNumber(L, arg);
}

namespace
{
int ToInt(double n)
{
    if (isnan(n))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double is undefined
    // in C++: 1e10 gives INT_MAX, -3.9 gives -3.
    if (n >= (double)INT_MAX)
        return INT_MAX;
    if (n <= (double)INT_MIN)
        return INT_MIN;
    return (int)n;
}
}

int Aux_CheckInt(lua_State* L, int arg)
{
    return ToInt(Aux_CheckNumber(L, arg));
}

int Aux_OptInt(lua_State* L, int arg, int fallback)
{
    return ToInt(Aux_OptNumber(L, arg, fallback));
}

long long Aux_ToLongLong(double n)
{
    if (isnan(n))
        return 0;
    // This literal rounds to 2^63 as a double, so every value below it fits the cast.
    if (n >= 9223372036854775807.0)
        return LLONG_MAX;
    if (n <= -9223372036854775807.0)
        return LLONG_MIN;
    return (long long)n;
}

const char* Aux_CheckLString(lua_State* L, int arg, size_t* len)
{
    // lua_tostring turns a number into a string in place, so the length read below is that of the
    // converted text.
    const char* s = lua_isstring(L, arg) ? lua_tostring(L, arg) : nullptr;
    if (!s)
        TypeError(L, arg, LUA_TSTRING);
    if (len)
        *len = lua_strlen(L, arg);
    return s;
}

const char* Aux_OptLString(lua_State* L, int arg, const char* fallback, size_t* len)
{
    int type = lua_type(L, arg);
    if (type == LUA_TNONE || type == LUA_TNIL)
    {
        // A null fallback is allowed and reports length 0.
        if (len)
            *len = fallback ? strlen(fallback) : 0;
        return fallback;
    }
    return Aux_CheckLString(L, arg, len);
}

void Aux_CheckStack(lua_State* L, int n, const char* message)
{
    // A negative n is refused like one that does not fit.
    if (n < 0 || lua_stackspace(L) < n)
        Aux_Error(L, "stack overflow (%.30s)", message);
}

void Aux_BufferInit(lua_State* L, AuxBuffer* b)
{
    b->L = L;
    b->p = b->space;
    b->level = 0;
}

void Aux_AddChar(AuxBuffer* b, char c)
{
    if (b->p == b->space + AUX_BUFFERSIZE)
    {
        PushSpace(b);
        JoinPieces(b);
    }
    *b->p++ = c;
}

void Aux_AddLString(AuxBuffer* b, const char* s, size_t len)
{
    while (len > 0)
    {
        // 2500 bytes added to an empty buffer become two pieces of 1024, and the last 452 stay in
        // space.
        size_t room = AUX_BUFFERSIZE - BufferUsed(b);
        if (room == 0)
        {
            PushSpace(b);
            JoinPieces(b);
            room = AUX_BUFFERSIZE;
        }
        size_t n = len < room ? len : room;
        memcpy(b->p, s, n);
        b->p += n;
        s += n;
        len -= n;
    }
}

void Aux_AddValue(AuxBuffer* b)
{
    lua_State* L = b->L;
    size_t len = lua_strlen(L, -1);
    if (len <= AUX_BUFFERSIZE - BufferUsed(b))
    {
        memcpy(b->p, lua_tostring(L, -1), len);
        b->p += len;
        lua_pop(L, 1);
        return;
    }
    // A long value becomes a piece of its own, after the bytes gathered before it.
    if (BufferUsed(b) > 0)
    {
        lua_pushlstring(L, b->space, BufferUsed(b));
        // Moves the gathered bytes below the value, so that the pieces keep the order of the text.
        lua_insert(L, -2);
        b->p = b->space;
        b->level++;
    }
    // Called for its effect: a number on the top becomes a string in place.
    lua_tostring(L, -1);
    b->level++;
    JoinPieces(b);
}

void Aux_PushResult(AuxBuffer* b)
{
    PushSpace(b);
    if (b->level == 0)
        lua_pushlstring(b->L, "", 0);
    else if (b->level > 1)
        lua_concat(b->L, b->level);
    // The result now counts as the only piece, so more text can still be added while it stays on
    // top.
    b->level = 1;
}
