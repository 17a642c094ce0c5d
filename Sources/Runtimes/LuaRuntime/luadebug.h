#ifndef LUADEBUG_H
#define LUADEBUG_H

/* Inspection of the running functions, for error messages with a traceback. */

#include "lua.h"

#define LUA_IDSIZE 60

typedef struct lua_Debug lua_Debug;

struct lua_Debug
{
    int currentline;            /* (l) line being run, -1 when unknown */
    const char* name;           /* (n) name the function was called by, or NULL */
    const char* namewhat;       /* (n) "global", "local", "field", "method", "upvalue", "tag method" or "" */
    int nups;                   /* (u) number of upvalues */
    int linedefined;            /* (S) line where the function starts */
    const char* what;           /* (S) "Lua", "C" or "main" */
    const char* source;         /* (S) chunk name */
    char short_src[LUA_IDSIZE]; /* (S) chunk name fit for a message */
    /* private part */
    int i_ci;                   /* the call the record describes */
};

/* level 0 is the running function; 1 otherwise */
LUA_API int lua_getstack(lua_State* L, int level, lua_Debug* ar);
/* what: letters 'S', 'l', 'u', 'n' fill the fields marked above, 'f' pushes the function; a leading '>'
   takes the function from the top of the stack (popping it) instead of from ar */
LUA_API int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);

#endif
