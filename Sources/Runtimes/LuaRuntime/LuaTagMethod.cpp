#include "LuaTagMethod.h"

#include "LuaDo.h"
#include "LuaMemory.h"
#include "LuaString.h"

const char* const g_LuaEventNames[TM_N] = {
    "gettable", "settable", "index", "getglobal", "setglobal", "add", "sub", "mul",
    "div", "pow", "unm", "lt", "concat", "gc", "function",
};

namespace
{
// Events whose method a value type's own tag cannot take: numbers and strings already do arithmetic,
// order and concatenation; a default table already gets and sets; functions are already called.
const bool s_fixedEvents[LUA_NUMTAGS][TM_N] = {
    /*          get    set    index  gget   gset   add    sub    mul    div    pow    unm    lt     concat gc     func */
    /* udata */ { false, false, false, false, false, false, false, false, false, false, false, false, false, true,  false },
    /* nil   */ { false, false, false, false, false, false, false, false, false, false, false, false, false, false, false },
    /* num   */ { false, false, false, false, false, true,  true,  true,  true,  false, true,  true,  true,  true,  false },
    /* str   */ { false, false, false, false, false, true,  true,  true,  true,  false, true,  true,  true,  true,  false },
    /* table */ { true,  true,  false, false, false, false, false, false, false, false, false, false, false, true,  false },
    /* func  */ { false, false, false, false, false, false, false, false, false, false, false, false, false, true,  true  },
};

void ClearTag(LuaTagMethods* tm)
{
    for (int e = 0; e < TM_N; e++)
        tm->method[e] = nullptr;
}
}

void Tm_Init(lua_State* L)
{
    L->sizeTagMethods = 16;
    L->tagMethods = Mem_NewArray<LuaTagMethods>(L, L->sizeTagMethods);
    L->lastTag = LUA_NUMTAGS - 1;
    for (int tag = 0; tag < L->sizeTagMethods; tag++)
        ClearTag(&L->tagMethods[tag]);
    for (int e = 0; e < TM_N; e++)
    {
        L->eventNames[e] = Str_NewZ(L, g_LuaEventNames[e]);
        Str_Fix(L->eventNames[e]);
    }
}

int Tm_NewTag(lua_State* L)
{
    int count = L->lastTag + 1;
    int capacity = L->sizeTagMethods;
    Mem_Grow(L, L->tagMethods, count, capacity, 0x7FFFFFF, "tags");
    for (int tag = L->sizeTagMethods; tag < capacity; tag++)
        ClearTag(&L->tagMethods[tag]);
    L->sizeTagMethods = capacity;
    return ++L->lastTag;
}

int Tm_CheckEvent(lua_State* L, const char* name)
{
    for (int e = 0; e < TM_N; e++)
        if (strcmp(name, g_LuaEventNames[e]) == 0)
            return e;
    Do_Error(L, "`%.50s' is not a valid event name", name);
}

void Tm_CheckTag(lua_State* L, int tag)
{
    if (tag < 0 || tag > L->lastTag)
        Do_Error(L, "%d is not a valid tag", tag);
}

bool Tm_IsValidEvent(int tag, int event)
{
    return tag >= LUA_NUMTAGS || !s_fixedEvents[tag][event];
}
