/*
 * Builds and frees protos and closures, and looks up the names of local variables by instruction.
 * A constructor fills every field before Gc_Link hands the object to the collector, whose sweep
 * later calls the free functions. Those work out block sizes from the stored counts, so a count
 * must keep matching what was allocated.
 */
#include "LuaFunction.h"

#include "LuaGc.h"
#include "LuaMemory.h"

namespace
{
size_t ClosureBytes(int numUpvalues)
{
    // LuaClosure itself has room for the first upvalue: 0 or 1 need nothing extra, 3 add two
    // values.
    return sizeof(LuaClosure) + sizeof(LuaValue) * (numUpvalues > 1 ? numUpvalues - 1 : 0);
}
}

LuaProto* Func_NewProto(lua_State* L)
{
    LuaProto* p = static_cast<LuaProto*>(Mem_Realloc(L, nullptr, 0, sizeof(LuaProto)));
    p->code = nullptr;
    p->lineInfo = nullptr;
    p->sizeCode = 0;
    p->sizeLineInfo = 0;
    p->k = nullptr;
    p->sizeK = 0;
    p->p = nullptr;
    p->sizeP = 0;
    p->locVars = nullptr;
    p->sizeLocVars = 0;
    p->upvalueNames = nullptr;
    p->sizeUpvalueNames = 0;
    p->source = nullptr;
    p->lineDefined = 0;
    p->numParams = 0;
    p->isVararg = 0;
    p->maxStackSize = 0;
    p->numUpvalues = 0;
    p->grayNext = nullptr;
    Gc_Link(L, p, LUA_TPROTO);
    return p;
}

void Func_FreeProto(lua_State* L, LuaProto* p)
{
    Mem_FreeArray(L, p->code, p->sizeCode);
    Mem_FreeArray(L, p->lineInfo, p->sizeLineInfo);
    Mem_FreeArray(L, p->k, p->sizeK);
    Mem_FreeArray(L, p->p, p->sizeP);
    Mem_FreeArray(L, p->locVars, p->sizeLocVars);
    Mem_FreeArray(L, p->upvalueNames, p->sizeUpvalueNames);
    Mem_Free(L, p, sizeof(LuaProto));
}

LuaClosure* Func_NewLuaClosure(lua_State* L, LuaProto* p)
{
    LuaClosure* cl = static_cast<LuaClosure*>(Mem_Realloc(L, nullptr, 0, ClosureBytes(p->numUpvalues)));
    cl->isC = 0;
    cl->numUpvalues = p->numUpvalues;
    cl->grayNext = nullptr;
    cl->p = p;
    cl->f = nullptr;
    // Nil lets the collector mark the closure before the caller has filled the slots.
    for (int i = 0; i < cl->numUpvalues; i++)
        SetNil(&cl->upvalue[i]);
    Gc_Link(L, cl, LUA_TFUNCTION);
    return cl;
}

LuaClosure* Func_NewCClosure(lua_State* L, lua_CFunction f, int numUpvalues)
{
    LuaClosure* cl = static_cast<LuaClosure*>(Mem_Realloc(L, nullptr, 0, ClosureBytes(numUpvalues)));
    cl->isC = 1;
    // The count must fit in an unsigned char, since Func_FreeClosure works out the block size from
    // it.
    cl->numUpvalues = (unsigned char)numUpvalues;
    cl->grayNext = nullptr;
    cl->p = nullptr;
    cl->f = f;
    for (int i = 0; i < numUpvalues; i++)
        SetNil(&cl->upvalue[i]);
    Gc_Link(L, cl, LUA_TFUNCTION);
    return cl;
}

void Func_FreeClosure(lua_State* L, LuaClosure* cl)
{
    Mem_Free(L, cl, ClosureBytes(cl->numUpvalues));
}

const char* Func_LocalName(const LuaProto* p, int n, int pc)
{
    // Entries must be in order of startPc, as the first one past pc ends the search. With ranges
    // 0-10, 2-5 and 6-9, pc 7 and n 2, the second has ended, so the third is the answer.
    for (int i = 0; i < p->sizeLocVars && p->locVars[i].startPc <= pc; i++)
        if (pc < p->locVars[i].endPc && --n == 0)
            return StrData(p->locVars[i].name);
    return nullptr;
}
