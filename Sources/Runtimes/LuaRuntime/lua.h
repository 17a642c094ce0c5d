/*
 * Lets C code drive a Lua state through its stack. Values are pushed or fetched onto it, read by
 * index, and taken off again by the calls that store them or run functions. References keep a
 * value reachable from C between calls, and tags choose the tag methods that apply to a value.
 * Outside the library, the macros at the end are plain combinations of the exported functions.
 */
#ifndef LUA_H
#define LUA_H

/* The Lua 4.0 runtime of the client: the language's C interface, and the helpers that the engine's
   script host uses on top of it. Every function has C linkage and is exported by luaruntime.dll. */

#include <stddef.h>

#ifndef LUA_API
#ifdef __cplusplus
/* Plain C names let C and C++ callers link to the same exports. */
#define LUA_LINKAGE extern "C"
#else
#define LUA_LINKAGE extern
#endif
#ifdef LUARUNTIME_EXPORTS
/* LUARUNTIME_EXPORTS is to be defined only while building the library itself; its users import the
   same declarations. */
#define LUA_API LUA_LINKAGE __declspec(dllexport)
#else
#define LUA_API LUA_LINKAGE __declspec(dllimport)
#endif
#endif

#define LUA_VERSION       "Lua 4.0"
#define LUA_ERRORMESSAGE  "_ERRORMESSAGE"
#define LUA_ALERT         "_ALERT"

/* pre-defined references */
#define LUA_NOREF         (-2)
/* Both special references are negative, so they cannot be mistaken for the registry's 0 or for a
   positive reference. */
#define LUA_REFNIL        (-1)
#define LUA_REFREGISTRY   0

/* pre-defined tags */
#define LUA_ANYTAG        (-1)
/* Differs from LUA_ANYTAG, so "no such value" and "whatever tag" stay apart. */
#define LUA_NOTAG         (-2)

/* option for multiple returns in lua_call */
#define LUA_MULTRET       (-1)

/* free stack slots a C function may count on */
#define LUA_MINSTACK      20

/* results of lua_call and the lua_do* functions */
#define LUA_ERRRUN        1
#define LUA_ERRFILE       2
#define LUA_ERRSYNTAX     3
#define LUA_ERRMEM        4
#define LUA_ERRERR        5

typedef struct lua_State lua_State;
/* Finds its arguments on the stack and returns how many values on the top are its results. */
typedef int (*lua_CFunction)(lua_State* L);

/* types returned by lua_type; they are also the tags of the values with no tag of their own */
#define LUA_TNONE         (-1)
/* These numbers index the tag method table directly, so changing one changes which methods a type
   gets. Tags from lua_newtag come after them. */
#define LUA_TUSERDATA     0
#define LUA_TNIL          1
#define LUA_TNUMBER       2
#define LUA_TSTRING       3
#define LUA_TTABLE        4
#define LUA_TFUNCTION     5

/* state */
LUA_API lua_State*    lua_open(int stacksize);
LUA_API void          lua_close(lua_State* L);

/* stack */
LUA_API int           lua_gettop(lua_State* L);
/* A negative index counts from the top, so lua_pop(L, 2) becomes lua_settop(L, -3) and drops two
   values. */
LUA_API void          lua_settop(lua_State* L, int index);
LUA_API void          lua_pushvalue(lua_State* L, int index);
LUA_API void          lua_remove(lua_State* L, int index);
LUA_API void          lua_insert(lua_State* L, int index);
LUA_API int           lua_stackspace(lua_State* L);

/* reading values (stack -> C) */
LUA_API int           lua_type(lua_State* L, int index);
LUA_API const char*   lua_typename(lua_State* L, int t);
LUA_API int           lua_isnumber(lua_State* L, int index);
LUA_API int           lua_isstring(lua_State* L, int index);
LUA_API int           lua_iscfunction(lua_State* L, int index);
LUA_API int           lua_tag(lua_State* L, int index);

LUA_API int           lua_equal(lua_State* L, int index1, int index2);
LUA_API int           lua_lessthan(lua_State* L, int index1, int index2);

LUA_API double        lua_tonumber(lua_State* L, int index);
/* A number is turned into a string in its own stack slot, so push a copy first if the number is
   still needed, above all for a key in use by lua_next. */
LUA_API const char*   lua_tostring(lua_State* L, int index);
LUA_API size_t        lua_strlen(lua_State* L, int index);
LUA_API lua_CFunction lua_tocfunction(lua_State* L, int index);
LUA_API void*         lua_touserdata(lua_State* L, int index);
LUA_API const void*   lua_topointer(lua_State* L, int index);

/* pushing values (C -> stack) */
LUA_API void          lua_pushnil(lua_State* L);
LUA_API void          lua_pushnumber(lua_State* L, double n);
/* The length is given, so the data may contain zero bytes, unlike with lua_pushstring, which stops
   at the first. */
LUA_API void          lua_pushlstring(lua_State* L, const char* s, size_t len);
LUA_API void          lua_pushstring(lua_State* L, const char* s);
/* Takes n values off the stack as the closure's upvalues. */
LUA_API void          lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);
LUA_API void          lua_pushusertag(lua_State* L, void* u, int tag);

/* getting values (Lua -> stack) */
LUA_API void          lua_getglobal(lua_State* L, const char* name);
/* The key is taken from the top and replaced by the value found. Tag methods may run here;
   lua_rawget passes them by. */
LUA_API void          lua_gettable(lua_State* L, int index);
LUA_API void          lua_rawget(lua_State* L, int index);
LUA_API void          lua_rawgeti(lua_State* L, int index, int n);
LUA_API void          lua_getglobals(lua_State* L);
LUA_API void          lua_gettagmethod(lua_State* L, int tag, const char* event);
/* The return value tells whether the reference still has its value; an unlocked one may have been
   collected. */
LUA_API int           lua_getref(lua_State* L, int ref);
LUA_API void          lua_newtable(lua_State* L);

/* setting values (stack -> Lua) */
LUA_API void          lua_setglobal(lua_State* L, const char* name);
/* Expects the key below the value and pops both; index still refers to the stack as it was before
   the pop. */
LUA_API void          lua_settable(lua_State* L, int index);
LUA_API void          lua_rawset(lua_State* L, int index);
LUA_API void          lua_rawseti(lua_State* L, int index, int n);
LUA_API void          lua_setglobals(lua_State* L);
LUA_API void          lua_settagmethod(lua_State* L, int tag, const char* event);
/* Takes the value from the top. With lock nonzero it cannot be collected until lua_unref;
   otherwise the reference alone does not keep it alive. */
LUA_API int           lua_ref(lua_State* L, int lock);

/* running Lua code; 0 is success, otherwise one of the LUA_ERR* codes */
LUA_API int           lua_call(lua_State* L, int nargs, int nresults);
/* Returns no code: an error goes on to the enclosing protected call, where lua_call would report
   it. */
LUA_API void          lua_rawcall(lua_State* L, int nargs, int nresults);
LUA_API int           lua_dofile(lua_State* L, const char* filename);
LUA_API int           lua_dostring(lua_State* L, const char* str);
LUA_API int           lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name);

/* garbage collection, in kilobytes */
LUA_API int           lua_getgcthreshold(lua_State* L);
LUA_API int           lua_getgccount(lua_State* L);
LUA_API void          lua_setgcthreshold(lua_State* L, int newthreshold);

/* tags, errors, traversal and the rest */
LUA_API int           lua_newtag(lua_State* L);
LUA_API int           lua_copytagmethods(lua_State* L, int tagto, int tagfrom);
/* Works on the value at the top of the stack. */
LUA_API void          lua_settag(lua_State* L, int tag);

/* Does not return to its caller, so release C resources first. */
LUA_API void          lua_error(lua_State* L, const char* s);

LUA_API void          lua_unref(lua_State* L, int ref);

/* Start with nil as key. Each step replaces the key by the next key and its value; pop the value
   but keep the key for the next step. At the end 0 is returned and nothing is left pushed. */
LUA_API int           lua_next(lua_State* L, int index);
LUA_API int           lua_getn(lua_State* L, int index);

LUA_API void          lua_concat(lua_State* L, int n);

/* The block belongs to the collector, so C code must not free it. */
LUA_API void*         lua_newuserdata(lua_State* L, size_t size);

/* helpers of the engine's script host */
LUA_API int           lua_compilebuffer(lua_State* L, const char* text, size_t len, const char* name);
LUA_API int           lua_execute(lua_State* L);
LUA_API void          lua_outerrmsg(const char* text);
LUA_API void          lua_gettopindex(lua_State* L, int* top);

LUA_API int           Lua_SetTable_IntFromId(lua_State* L, int tableIndex, int key, int value);
LUA_API int           Lua_SetTable_DoubleFromId(lua_State* L, int tableIndex, int key, double value);
LUA_API int           Lua_SetTable_CFunFromId(lua_State* L, int tableIndex, int key, lua_CFunction value);
LUA_API int           Lua_SetTable_StringFromId(lua_State* L, int tableIndex, int key, const char* value);
LUA_API int           Lua_SetTable_IntFromName(lua_State* L, int tableIndex, const char* key, int value);
LUA_API int           Lua_SetTable_DoubleFromName(lua_State* L, int tableIndex, const char* key, double value);
LUA_API int           Lua_SetTable_CFunFromName(lua_State* L, int tableIndex, const char* key, lua_CFunction value);
LUA_API int           Lua_SetTable_StringFromName(lua_State* L, int tableIndex, const char* key, const char* value);

/* shorthands */
#define lua_pop(L, n)             lua_settop(L, -(n) - 1)
/* Evaluates L twice, so pass a plain variable. */
#define lua_register(L, n, f)     (lua_pushcfunction(L, f), lua_setglobal(L, n))
/* Tag 0 is LUA_TUSERDATA, the default for userdata. */
#define lua_pushuserdata(L, u)    lua_pushusertag(L, u, 0)
#define lua_pushcfunction(L, f)   lua_pushcclosure(L, f, 0)
/* Yields the new tag, because lua_copytagmethods returns its tagto argument. */
#define lua_clonetag(L, t)        lua_copytagmethods(L, lua_newtag(L), (t))
/* True for Lua and C functions alike; lua_iscfunction tells them apart. */
#define lua_isfunction(L, n)      (lua_type(L, n) == LUA_TFUNCTION)
#define lua_istable(L, n)         (lua_type(L, n) == LUA_TTABLE)
#define lua_isuserdata(L, n)      (lua_type(L, n) == LUA_TUSERDATA)
#define lua_isnil(L, n)           (lua_type(L, n) == LUA_TNIL)
/* True where the stack has no value at n, which is not the same as a nil there. */
#define lua_isnull(L, n)          (lua_type(L, n) == LUA_TNONE)
#define lua_getregistry(L)        lua_getref(L, LUA_REFREGISTRY)

#endif
