/*
 * Builds and tears down an interpreter state. lua_open zeroes a lua_State and runs OpenState under
 * Do_RunProtected, so an error partway comes back as a status and FreeState releases what exists.
 * lua_close runs the finalizers and then the same FreeState, which therefore serves both complete
 * and half-built states.
 */
#include "LuaState.h"

#include <stdlib.h>

#include "LuaDo.h"
#include "LuaGc.h"
#include "LuaLexer.h"
#include "LuaMemory.h"
#include "LuaString.h"
#include "LuaTable.h"
#include "LuaTagMethod.h"

namespace
{
const int INITIAL_CALLS = 8;

LuaString* FixedString(lua_State* L, const char* s)
{
    LuaString* string = Str_NewZ(L, s);
    Str_Fix(string);
    return string;
}

void OpenState(lua_State* L, void* ud)
{
    int requested = *static_cast<int*>(ud);
    // The stack grows as needed; the size asked for is where it starts.
    int size = requested <= 0 ? LUA_DEFAULTSTACK : requested + LUA_MINSTACK;
    // The host's frame below takes one function slot plus LUA_MINSTACK more, and must fit.
    if (size < 2 * LUA_MINSTACK)
        size = 2 * LUA_MINSTACK;
    if (size > LUA_MAXSTACK)
        size = LUA_MAXSTACK;
    L->stack = Mem_NewArray<LuaValue>(L, size + LUA_EXTRASTACK);
    for (int i = 0; i < size + LUA_EXTRASTACK; i++)
        SetNil(L->stack + i);
    L->stackSize = size;
    L->stackLast = L->stack + size;
    L->baseCi = Mem_NewArray<LuaCallInfo>(L, INITIAL_CALLS);
    L->endCi = L->baseCi + INITIAL_CALLS;
    L->ci = L->baseCi;
    // The host's own level: a C frame whose function slot stays nil.
    L->ci->func = L->stack;
    // With nil in the function slot, Ci_IsLua reports this frame as not Lua.
    L->ci->base = L->stack + 1;
    L->ci->top = L->ci->base + LUA_MINSTACK;
    L->ci->savedPc = nullptr;
    L->ci->numResults = 0;
    L->ci->fromC = 1;
    L->top = L->stack + 1;
    Str_Init(L);
    Tm_Init(L);
    Lex_Init(L);
    L->nameErrorMessage = FixedString(L, LUA_ERRORMESSAGE);
    L->nameAlert = FixedString(L, LUA_ALERT);
    L->nameN = FixedString(L, "n");
    L->globals = Table_New(L, 0, 32);
    L->sizeRefs = 4;
    L->refs = Mem_NewArray<LuaRef>(L, L->sizeRefs);
    SetTable(&L->refs[LUA_REFREGISTRY].value, Table_New(L, 0, 0));
    L->refs[LUA_REFREGISTRY].status = REF_LOCK;
    L->numRefs = 1;
    // Set last to count everything allocated above: 50000 bytes in use give a threshold of 100000.
    L->gcThreshold = 2 * L->totalBytes;
}

void FreeState(lua_State* L)
{
    Gc_FreeAll(L);
    Mem_FreeArray(L, L->strings.hash, L->strings.size);
    Mem_FreeArray(L, L->userdata.hash, L->userdata.size);
    // Without this test, a stack that was never allocated would be freed with a size of
    // LUA_EXTRASTACK.
    if (L->stack)
        Mem_FreeArray(L, L->stack, L->stackSize + LUA_EXTRASTACK);
    Mem_FreeArray(L, L->baseCi, L->endCi - L->baseCi);
    Mem_FreeArray(L, L->tagMethods, L->sizeTagMethods);
    Mem_FreeArray(L, L->refs, L->sizeRefs);
    Mem_Free(L, L->buffer, L->sizeBuffer);
    // L goes last because the calls above still use it.
    free(L);
}
}

LUA_API lua_State* lua_open(int stacksize)
{
    lua_State* L = static_cast<lua_State*>(calloc(1, sizeof(lua_State)));
    if (!L)
        return nullptr;
    L->stackLimit = LUA_MAXSTACK;
    L->callLimit = LUA_MAXCALLS;
    // The zero left by calloc would be the registry's slot.
    L->refFree = -1;
    SetNil(&L->lastChunk);
    if (Do_RunProtected(L, &OpenState, &stacksize) != 0)
    {
        FreeState(L);
        return nullptr;
    }
    return L;
}

LUA_API void lua_close(lua_State* L)
{
    if (!L)
        return;
    // The "gc" tag methods still see a working state.
    L->top = L->ci->base;
    Gc_CallAllFinalizers(L);
    FreeState(L);
}
