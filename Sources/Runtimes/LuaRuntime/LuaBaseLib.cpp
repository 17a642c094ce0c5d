// The base library: the language's global functions for values, tables, tags, errors and chunks.

#include <stdio.h>
#include <stdlib.h>

#include "LuaAuxLib.h"
#include "LuaDebugInfo.h"
#include "lualib.h"

namespace
{
int Alert(lua_State* L)
{
    lua_outerrmsg(Aux_CheckString(L, 1));
    return 0;
}

// The default error handler: "error: <message>", the line being run, and all of it to _ALERT.
int ErrorMessage(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TSTRING);
    lua_getglobal(L, LUA_ALERT);
    if (!lua_isfunction(L, -1))
        return 0;   // no _ALERT: nowhere to send it, and no error loop either
    char where[LUA_IDSIZE + 40];
    if (!Dbg_Where(L, where, sizeof where))
        where[0] = 0;
    lua_pushstring(L, "error: ");
    lua_pushvalue(L, 1);
    lua_pushstring(L, "\n");
    lua_pushstring(L, where);
    lua_concat(L, 4);
    lua_rawcall(L, 1, 0);
    return 0;
}

int Print(lua_State* L)
{
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; i++)
    {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_rawcall(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (!s)
            lua_error(L, "`tostring' must return a string to `print'");
        if (i > 1)
            fputs("\t", stdout);
        fwrite(s, 1, lua_strlen(L, -1), stdout);
        lua_pop(L, 1);
    }
    fputs("\n", stdout);
    fflush(stdout);
    return 0;
}

int Type(lua_State* L)
{
    Aux_CheckAny(L, 1);
    lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
    return 1;
}

int ToString(lua_State* L)
{
    char text[64];
    switch (lua_type(L, 1))
    {
    case LUA_TNUMBER:
        lua_pushstring(L, lua_tostring(L, 1));
        return 1;
    case LUA_TSTRING:
        lua_pushvalue(L, 1);
        return 1;
    case LUA_TTABLE:
        snprintf(text, sizeof text, "table: %p", lua_topointer(L, 1));
        break;
    case LUA_TFUNCTION:
        snprintf(text, sizeof text, "function: %p", lua_topointer(L, 1));
        break;
    case LUA_TUSERDATA:
        snprintf(text, sizeof text, "userdata(%d): %p", lua_tag(L, 1), lua_touserdata(L, 1));
        break;
    case LUA_TNIL:
        lua_pushstring(L, "nil");
        return 1;
    default:
        Aux_ArgError(L, 1, "value expected");
    }
    lua_pushstring(L, text);
    return 1;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int ToNumber(lua_State* L)
{
    int base = Aux_OptInt(L, 2, 10);
    if (base == 10)
    {
        Aux_CheckAny(L, 1);
        if (lua_isnumber(L, 1))
        {
            lua_pushnumber(L, lua_tonumber(L, 1));
            return 1;
        }
        lua_pushnil(L);
        return 1;
    }
    Aux_ArgCheck(L, 2 <= base && base <= 36, 2, "base out of range");
    size_t len;
    const char* s = Aux_CheckLString(L, 1, &len);
    const char* end = s + len;
    while (s < end && IsBlank(*s))
        s++;
    bool negative = s < end && *s == '-';
    if (s < end && (*s == '-' || *s == '+'))
        s++;
    double n = 0;
    int digits = 0;
    for (; s < end && DigitValue(*s) < base; s++, digits++)
        n = n * base + DigitValue(*s);
    while (s < end && IsBlank(*s))
        s++;
    if (digits == 0 || s != end)
        lua_pushnil(L);
    else
        lua_pushnumber(L, negative ? -n : n);
    return 1;
}

int Error(lua_State* L)
{
    lua_error(L, Aux_OptString(L, 1, nullptr));
    return 0;
}

int Assert(lua_State* L)
{
    Aux_CheckAny(L, 1);
    if (lua_isnil(L, 1))
        Aux_Error(L, "assertion failed!  %.90s", Aux_OptString(L, 2, ""));
    return 0;
}

int GetGlobal(lua_State* L)
{
    lua_getglobal(L, Aux_CheckString(L, 1));
    return 1;
}

int SetGlobal(lua_State* L)
{
    Aux_CheckAny(L, 2);
    lua_settop(L, 2);
    lua_setglobal(L, Aux_CheckString(L, 1));
    return 0;
}

int Globals(lua_State* L)
{
    lua_getglobals(L);
    if (lua_type(L, 1) != LUA_TNONE)
    {
        Aux_CheckType(L, 1, LUA_TTABLE);
        lua_pushvalue(L, 1);
        lua_setglobals(L);
    }
    return 1;
}

int RawGet(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    Aux_CheckAny(L, 2);
    lua_settop(L, 2);
    lua_rawget(L, 1);
    return 1;
}

int RawSet(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    Aux_CheckAny(L, 2);
    Aux_CheckAny(L, 3);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

int Next(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    lua_settop(L, 2);
    if (lua_next(L, 1))
        return 2;
    lua_pushnil(L);
    return 1;
}

int NewTag(lua_State* L)
{
    lua_pushnumber(L, lua_newtag(L));
    return 1;
}

int Tag(lua_State* L)
{
    Aux_CheckAny(L, 1);
    lua_pushnumber(L, lua_tag(L, 1));
    return 1;
}

int SetTag(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    lua_pushvalue(L, 1);
    lua_settag(L, Aux_CheckInt(L, 2));
    lua_settop(L, 1);
    return 1;
}

int CopyTagMethods(lua_State* L)
{
    lua_pushnumber(L, lua_copytagmethods(L, Aux_CheckInt(L, 1), Aux_CheckInt(L, 2)));
    return 1;
}

int GetTagMethod(lua_State* L)
{
    lua_gettagmethod(L, Aux_CheckInt(L, 1), Aux_CheckString(L, 2));
    return 1;
}

// Returns the method it replaces. "gc" methods belong to C code: one written in Lua would run while
// the collector is freeing the very values it could reach.
int SetTagMethod(lua_State* L)
{
    int tag = Aux_CheckInt(L, 1);
    const char* event = Aux_CheckString(L, 2);
    Aux_ArgCheck(L, lua_isnil(L, 3) || lua_isfunction(L, 3), 3, "function or nil expected");
    if (strcmp(event, "gc") == 0)
        lua_error(L, "cannot set the `gc' tag method from Lua");
    lua_gettagmethod(L, tag, event);
    lua_pushvalue(L, 3);
    lua_settagmethod(L, tag, event);
    return 1;
}

int CollectGarbage(lua_State* L)
{
    lua_setgcthreshold(L, Aux_OptInt(L, 1, 0));
    return 0;
}

int GcInfo(lua_State* L)
{
    lua_pushnumber(L, lua_getgccount(L));
    lua_pushnumber(L, lua_getgcthreshold(L));
    return 2;
}

// The results of a chunk, a mark that it ran when it gave none, or nil and the kind of error.
int PassResults(lua_State* L, int status, int oldTop)
{
    static const char* const s_errorNames[] = {
        "ok", "run-time error", "file error", "syntax error", "memory error", "error in error handling",
    };
    if (status == 0)
    {
        int results = lua_gettop(L) - oldTop;
        if (results > 0)
            return results;
        lua_pushuserdata(L, nullptr);
        return 1;
    }
    lua_pushnil(L);
    lua_pushstring(L, status > 0 && status <= LUA_ERRERR ? s_errorNames[status] : "unknown error");
    return 2;
}

int DoString(lua_State* L)
{
    size_t len;
    const char* text = Aux_CheckLString(L, 1, &len);
    const char* name = Aux_OptString(L, 2, text);
    int oldTop = lua_gettop(L);
    return PassResults(L, lua_dobuffer(L, text, len, name), oldTop);
}

// Always a named file: a game has no console to read a chunk from.
int DoFile(lua_State* L)
{
    const char* name = Aux_CheckString(L, 1);
    int oldTop = lua_gettop(L);
    return PassResults(L, lua_dofile(L, name), oldTop);
}

// call(f, args [, options [, handler]]): f with the elements of args; option "x" turns an error into a
// nil result, a handler stands in for _ERRORMESSAGE during the call.
int Call(lua_State* L)
{
    const char* options = Aux_OptString(L, 3, "");
    Aux_CheckType(L, 2, LUA_TTABLE);
    int n = lua_getn(L, 2);
    int oldHandler = 0;
    if (lua_type(L, 4) != LUA_TNONE)
    {
        lua_getglobal(L, LUA_ERRORMESSAGE);
        oldHandler = lua_gettop(L);
        lua_pushvalue(L, 4);
        lua_setglobal(L, LUA_ERRORMESSAGE);
    }
    int oldTop = lua_gettop(L);
    lua_pushvalue(L, 1);
    if (n > lua_stackspace(L) - LUA_MINSTACK)
        lua_error(L, "stack overflow (too many arguments)");
    for (int i = 1; i <= n; i++)
        lua_rawgeti(L, 2, i);
    int status = lua_call(L, n, LUA_MULTRET);
    if (oldHandler != 0)
    {
        lua_pushvalue(L, oldHandler);
        lua_setglobal(L, LUA_ERRORMESSAGE);
    }
    if (status != 0)
    {
        if (!strchr(options, 'x'))
            lua_error(L, nullptr);   // on to the caller, already reported
        lua_pushnil(L);
        return 1;
    }
    return lua_gettop(L) - oldTop;
}

int GetN(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    lua_pushnumber(L, lua_getn(L, 1));
    return 1;
}

// foreachi(t, f): f(i, t[i]) for i = 1 .. getn(t), until f returns a value, which is the result.
int ForeachI(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    Aux_CheckType(L, 2, LUA_TFUNCTION);
    int n = lua_getn(L, 1);
    for (int i = 1; i <= n; i++)
    {
        lua_pushvalue(L, 2);
        lua_pushnumber(L, i);
        lua_rawgeti(L, 1, i);
        lua_rawcall(L, 2, 1);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 1);
    }
    return 0;
}

// foreach(t, f): f(k, v) for every pair, until f returns a value, which is the result.
int Foreach(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    Aux_CheckType(L, 2, LUA_TFUNCTION);
    lua_pushnil(L);
    while (lua_next(L, 1))
    {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_rawcall(L, 2, 1);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 2);   // the result and the value; the key stays for lua_next
    }
    return 0;
}

// tinsert(t, [pos,] v): shifts t[pos..n] up and sets t.n to the new count.
int TInsert(lua_State* L)
{
    int value = lua_gettop(L);
    Aux_CheckType(L, 1, LUA_TTABLE);
    Aux_CheckAny(L, 2);
    // Wide enough that no count or position near the int limits can overflow.
    long long n = lua_getn(L, 1);
    long long pos = value == 2 ? n + 1 : Aux_CheckInt(L, 2);
    if (n == 0x7FFFFFFF)
        lua_error(L, "table overflow");
    lua_pushstring(L, "n");
    lua_pushnumber(L, (double)(n + 1));
    lua_rawset(L, 1);
    for (; n >= pos; n--)
    {
        lua_rawgeti(L, 1, (int)n);
        lua_rawseti(L, 1, (int)(n + 1));
    }
    lua_pushvalue(L, value);
    lua_rawseti(L, 1, (int)pos);
    return 0;
}

// tremove(t [, pos]): takes t[pos] (the last by default) out, shifting the rest down; returns it.
// A position outside 1..n removes nothing: the last element is not lost for an element that is not there.
int TRemove(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    int n = lua_getn(L, 1);
    int pos = Aux_OptInt(L, 2, n);
    if (n <= 0 || pos < 1 || pos > n)
        return 0;
    lua_rawgeti(L, 1, pos);
    for (; pos < n; pos++)
    {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushstring(L, "n");
    lua_pushnumber(L, n - 1);
    lua_rawset(L, 1);
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

// ---- sort: quicksort on t[1..n], comparing with the function at stack index 2 or with `<' ----

bool SortLess(lua_State* L, int a, int b)
{
    if (lua_isnil(L, 2))
        return lua_lessthan(L, a, b) != 0;
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_rawcall(L, 2, 1);
    bool less = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return less;
}

void SetTwo(lua_State* L, int i, int j)
{
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

void SortRange(lua_State* L, int lo, int up)
{
    // The smaller half is sorted by recursion and the larger one in the loop: the depth stays logarithmic.
    while (lo < up)
    {
        lua_rawgeti(L, 1, lo);
        lua_rawgeti(L, 1, up);
        if (SortLess(L, -1, -2))
            SetTwo(L, lo, up);
        else
            lua_pop(L, 2);
        if (up - lo == 1)
            break;
        int p = lo + (up - lo) / 2;
        lua_rawgeti(L, 1, p);
        lua_rawgeti(L, 1, lo);
        if (SortLess(L, -2, -1))
            SetTwo(L, p, lo);
        else
        {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, up);
            if (SortLess(L, -1, -2))
                SetTwo(L, p, up);
            else
                lua_pop(L, 2);
        }
        if (up - lo == 2)
            break;
        // The pivot t[p] goes to up - 1; t[lo] <= pivot <= t[up] already.
        lua_rawgeti(L, 1, p);
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, up - 1);
        SetTwo(L, p, up - 1);
        int i = lo;
        int j = up - 1;
        for (;;)
        {
            // A comparison that is not an order could run the indices past the range.
            while (lua_rawgeti(L, 1, ++i), SortLess(L, -1, -2))
            {
                if (i > up)
                    lua_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), SortLess(L, -3, -1))
            {
                if (j < lo)
                    lua_error(L, "invalid order function for sorting");
                lua_pop(L, 1);
            }
            if (j < i)
            {
                lua_pop(L, 3);
                break;
            }
            SetTwo(L, i, j);
        }
        lua_rawgeti(L, 1, up - 1);
        lua_rawgeti(L, 1, i);
        SetTwo(L, up - 1, i);
        if (i - lo < up - i)
        {
            SortRange(L, lo, i - 1);
            lo = i + 1;
        }
        else
        {
            SortRange(L, i + 1, up);
            up = i - 1;
        }
    }
}

int Sort(lua_State* L)
{
    Aux_CheckType(L, 1, LUA_TTABLE);
    int n = lua_getn(L, 1);
    Aux_CheckStack(L, 40, "array too big");
    if (!lua_isnull(L, 2))
        Aux_CheckType(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    SortRange(L, 1, n);
    return 0;
}

const LuaLibFunction s_functions[] = {
    { LUA_ALERT, &Alert },
    { LUA_ERRORMESSAGE, &ErrorMessage },
    { "call", &Call },
    { "collectgarbage", &CollectGarbage },
    { "copytagmethods", &CopyTagMethods },
    { "dofile", &DoFile },
    { "dostring", &DoString },
    { "error", &Error },
    { "foreach", &Foreach },
    { "foreachi", &ForeachI },
    { "gcinfo", &GcInfo },
    { "getglobal", &GetGlobal },
    { "gettagmethod", &GetTagMethod },
    { "globals", &Globals },
    { "newtag", &NewTag },
    { "next", &Next },
    { "print", &Print },
    { "rawget", &RawGet },
    { "rawset", &RawSet },
    { "setglobal", &SetGlobal },
    { "settag", &SetTag },
    { "settagmethod", &SetTagMethod },
    { "tag", &Tag },
    { "tonumber", &ToNumber },
    { "tostring", &ToString },
    { "type", &Type },
    { "assert", &Assert },
    { "getn", &GetN },
    { "sort", &Sort },
    { "tinsert", &TInsert },
    { "tremove", &TRemove },
};
}

LUA_API void lua_baselibopen(lua_State* L)
{
    Aux_Register(L, s_functions, sizeof s_functions / sizeof s_functions[0], 0);
    lua_pushstring(L, LUA_VERSION);
    lua_setglobal(L, "_VERSION");
}
