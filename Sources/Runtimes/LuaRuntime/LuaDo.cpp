/*
 * Runs calls, raises and catches errors, and resizes the value stack and the call array. Do_Call
 * goes through Do_PreCall, which runs a C function to its end but only sets up the frame of a Lua
 * function, leaving Vm_Execute to run it. Errors go from Do_Raise, which reports them while the
 * failed frames still exist, to Do_Throw, which jumps to the nearest Do_RunProtected; Do_PCall
 * then restores the saved state. Both arrays can move whenever they grow, so positions that must
 * survive a call are held as offsets.
 */
#include "LuaDo.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "LuaDebugInfo.h"
#include "LuaFunction.h"
#include "LuaGc.h"
#include "LuaMemory.h"
#include "LuaParser.h"
#include "LuaString.h"
#include "LuaTable.h"
#include "LuaVm.h"

namespace
{
// Slots and calls granted beyond the limits while an overflow is being reported.
const int ERROR_STACK = 1000;
const int ERROR_CALLS = 200;

void WriteErrorOutput(lua_State* L, LuaString* message, bool located, const char* note)
{
    lua_outerrmsg("error: ");
    lua_outerrmsg(StrData(message));
    lua_outerrmsg("\n");
    if (located)
    {
        // The fixed words of the location take 15 characters and a line number at most 11, so 40
        // beyond the chunk name is enough.
        char where[LUA_IDSIZE + 40];
        if (Dbg_Where(L, where, sizeof where))
            lua_outerrmsg(where);
    }
    if (note)
    {
        lua_outerrmsg(note);
        lua_outerrmsg("\n");
    }
}

struct HandlerCall
{
    LuaValue handler;
    LuaValue argument;
};

// Protected functions take a single pointer, so handler and argument travel in one struct. The
// call asks for 0 results, so whatever the handler returns is dropped.
void CallHandler(lua_State* L, void* ud)
{
    HandlerCall* call = static_cast<HandlerCall*>(ud);
    Do_CheckStack(L, 2);
    L->top[0] = call->handler;
    L->top[1] = call->argument;
    L->top += 2;
    Do_Call(L, L->top - 2, 0);
}

LuaString* AlertText(lua_State* L, LuaString* message, bool located)
{
    char where[LUA_IDSIZE + 40];
    if (!located || !Dbg_Where(L, where, sizeof where))
        where[0] = 0;
    size_t whereLen = strlen(where);
    // For the message "boom" the sizes are 7 + 4 + 1: the newline goes to offset 11 and the
    // location starts at 12.
    LuaString* s = Str_Alloc(L, 7 + message->len + 1 + whereLen);
    memcpy(s->data, "error: ", 7);
    memcpy(s->data + 7, StrData(message), message->len);
    s->data[7 + message->len] = '\n';
    memcpy(s->data + 8 + message->len, where, whereLen);
    return Str_Intern(L, s);
}

// Hands the message to _ERRORMESSAGE, else to _ALERT, else to the error output. Returns false when
// the handler itself failed.
bool Report(lua_State* L, LuaString* message, bool located)
{
    // An error inside the handler is printed directly, since calling the handler again could
    // recurse without end. The throw that follows makes the outer Report see a failed handler.
    if (L->inErrorHandler)
    {
        WriteErrorOutput(L, message, false, "(raised inside the error handler)");
        return true;
    }
    HandlerCall call;
    const LuaValue* handler = Table_GetStr(L->globals, L->nameErrorMessage);
    if (IsFunction(handler))
    {
        call.handler = *handler;
        SetString(&call.argument, message);
    }
    else
    {
        const LuaValue* alert = Table_GetStr(L->globals, L->nameAlert);
        if (!IsFunction(alert))
        {
            WriteErrorOutput(L, message, located, nullptr);
            return true;
        }
        call.handler = *alert;
        SetString(&call.argument, AlertText(L, message, located));
    }
    // The handler runs above the registers of the frame that failed, so a traceback still sees them.
    if (Ci_IsLua(L->ci) && L->top < L->ci->top)
        L->top = L->ci->top;
    // Do_PCall saves the raised count and puts it back on failure, so the decrement below balances
    // on both paths.
    L->inErrorHandler++;
    int status = Do_PCall(L, &CallHandler, &call, SaveStack(L, L->top));
    L->inErrorHandler--;
    if (status != 0)
    {
        WriteErrorOutput(L, message, located, "(the error handler failed)");
        return false;
    }
    return true;
}

// Takes back the extra room once usage is clearly below the normal limits, not merely under them.
// Until then a further overflow finds the limit still raised and throws LUA_ERRERR without a
// message. Do_PCall must reset ci and top first, because both tests read them.
void RestoreLimits(lua_State* L)
{
    if (L->stackLimit > LUA_MAXSTACK && L->top - L->stack < LUA_MAXSTACK - ERROR_STACK)
        L->stackLimit = LUA_MAXSTACK;
    if (L->callLimit > LUA_MAXCALLS && L->ci - L->baseCi < LUA_MAXCALLS - ERROR_CALLS)
        L->callLimit = LUA_MAXCALLS;
}

LuaCallInfo* NextCallInfo(lua_State* L)
{
    int depth = (int)(L->ci - L->baseCi) + 1;
    if (depth >= L->callLimit)
    {
        // A limit above the normal one means an overflow is already being reported, so this one
        // ends without another message.
        if (L->callLimit > LUA_MAXCALLS)
            Do_Throw(L, LUA_ERRERR);
        L->callLimit = LUA_MAXCALLS + ERROR_CALLS;
        Do_Error(L, "stack overflow");
    }
    if (L->ci + 1 >= L->endCi)
    {
        int oldSize = (int)(L->endCi - L->baseCi);
        int newSize = oldSize * 2;
        if (newSize > LUA_MAXCALLS + ERROR_CALLS + 2)
            newSize = LUA_MAXCALLS + ERROR_CALLS + 2;
        LuaCallInfo* calls = static_cast<LuaCallInfo*>(
            Mem_Realloc(L, L->baseCi, oldSize * sizeof(LuaCallInfo), newSize * sizeof(LuaCallInfo)));
        // depth - 1 is the index of the current record. Any other LuaCallInfo pointer held across
        // this call is stale once the array moves.
        L->ci = calls + (depth - 1);
        L->baseCi = calls;
        L->endCi = calls + newSize;
    }
    return ++L->ci;
}

LuaValue* CallTagMethodForCall(lua_State* L, LuaValue* func)
{
    LuaClosure* tm = Tm_GetByObj(L, func, TM_FUNCTION);
    if (!tm)
        Dbg_TypeError(L, func, "call");
    // Growing the stack can move it, so func is turned into an offset and back, and the caller
    // must go on with the returned pointer.
    ptrdiff_t offset = SaveStack(L, func);
    Do_CheckStack(L, 1);
    func = RestoreStack(L, offset);
    // Shifts from the top down so that no slot is overwritten before it is copied. A call t(a, b)
    // turns the slots t, a, b into tm, t, a, b, which makes the called value the first argument.
    for (LuaValue* p = L->top; p > func; p--)
        p[0] = p[-1];
    L->top++;
    SetClosure(func, tm);
    return func;
}

// The extra arguments of a vararg function go to its local `arg`: a table with the field n.
void AdjustVarargs(lua_State* L, LuaProto* p, LuaValue* base, int numArgs)
{
    int numParams = p->numParams;
    int extra = numArgs - numParams;
    for (; numArgs < numParams; numArgs++)
        SetNil(base + numArgs);
    // With 2 parameters and 5 arguments, extra is 3 and base[2] to base[4] move into the table,
    // which then takes base[2]. With 1 argument, the second parameter is nil, extra goes from -1
    // to 0 and the table has n = 0.
    if (extra < 0)
        extra = 0;
    LuaTable* t = Table_New(L, extra, 1);
    for (int i = 0; i < extra; i++)
        t->array[i] = base[numParams + i];
    SetNumber(Table_SetStr(L, t, L->nameN), extra);
    SetTable(base + numParams, t);
}
}

// Links a jump record into the chain for the time f runs. The second return from setjmp comes from
// Do_Throw, which has stored the status by then. The jump runs no C++ destructors, so code under f
// must not depend on them for cleanup.
int Do_RunProtected(lua_State* L, LuaProtectedFunction f, void* ud)
{
    LuaLongJmp jump;
    jump.status = 0;
    jump.previous = L->errorJmp;
    L->errorJmp = &jump;
    if (__builtin_setjmp(jump.buffer) == 0)
        f(L, ud);
    L->errorJmp = jump.previous;
    return jump.status;
}

// oldTop is an offset, as the stack may have moved by the time it is used. Only a failure restores
// the counters; an f that returns normally must have balanced them itself.
int Do_PCall(lua_State* L, LuaProtectedFunction f, void* ud, ptrdiff_t oldTop)
{
    ptrdiff_t oldCi = L->ci - L->baseCi;
    int oldCcalls = L->nCcalls;
    int oldBlocked = L->gcBlocked;
    int oldHandler = L->inErrorHandler;
    int status = Do_RunProtected(L, f, ud);
    if (status != 0)
    {
        L->ci = L->baseCi + oldCi;
        L->top = RestoreStack(L, oldTop);
        L->nCcalls = oldCcalls;
        L->gcBlocked = oldBlocked;
        L->inErrorHandler = oldHandler;
        RestoreLimits(L);
    }
    return status;
}

void Do_Throw(lua_State* L, int status)
{
    if (L->errorJmp)
    {
        // The built-in longjmp accepts no value but 1, so the status travels in the record and has
        // to be stored before the jump.
        L->errorJmp->status = status;
        __builtin_longjmp(L->errorJmp->buffer, 1);
    }
    // Every entry point that can raise runs under protection, so this is a broken invariant.
    lua_outerrmsg("error: script runtime error outside any protected call\n");
    abort();
}

void Do_Raise(lua_State* L, LuaString* message, bool located)
{
    // A null message throws without any report. A handler that fails changes the status to
    // LUA_ERRERR.
    int status = LUA_ERRRUN;
    if (message && !Report(L, message, located))
        status = LUA_ERRERR;
    Do_Throw(L, status);
}

void Do_Error(lua_State* L, const char* format, ...)
{
    // Longer texts are cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Do_Raise(L, Str_NewZ(L, text), true);
}

void Do_MemoryError(lua_State* L)
{
    // Skips Report, because building the alert text and calling a handler would need memory again.
    lua_outerrmsg("error: not enough memory\n");
    Do_Throw(L, LUA_ERRMEM);
}

namespace
{
bool ReallocStack(lua_State* L, int newSize)
{
    int oldReal = L->stackSize + LUA_EXTRASTACK;
    int newReal = newSize + LUA_EXTRASTACK;
    // The old address is kept as an integer because the old block may be gone after the
    // reallocation; each pointer is rebuilt from its byte distance to the start. On failure
    // nothing in L has changed yet.
    uintptr_t oldStack = (uintptr_t)L->stack;
    LuaValue* stack = static_cast<LuaValue*>(
        Mem_TryRealloc(L, L->stack, oldReal * sizeof(LuaValue), newReal * sizeof(LuaValue)));
    if (!stack)
        return false;
    for (int i = oldReal; i < newReal; i++)
        SetNil(stack + i);
    uintptr_t newStack = (uintptr_t)stack;
    auto move = [&](LuaValue* p) { return (LuaValue*)((uintptr_t)p - oldStack + newStack); };
    L->top = move(L->top);
    // Only the records up to L->ci are live. Pointers into the stack held in C variables are not
    // corrected, which is why callers use SaveStack.
    for (LuaCallInfo* ci = L->baseCi; ci <= L->ci; ci++)
    {
        ci->func = move(ci->func);
        ci->base = move(ci->base);
        ci->top = move(ci->top);
    }
    L->stack = stack;
    L->stackSize = newSize;
    L->stackLast = stack + newSize;
    return true;
}
}

void Do_ReallocStack(lua_State* L, int newSize)
{
    if (!ReallocStack(L, newSize))
        Do_MemoryError(L);
}

void Do_GrowStack(lua_State* L, int n)
{
    int inUse = (int)(L->top - L->stack);
    // Testing n by itself first keeps a huge n out of the sum, where it could overflow int.
    if (n > L->stackLimit || inUse + n > L->stackLimit)
    {
        if (L->stackLimit > LUA_MAXSTACK)
            Do_Throw(L, LUA_ERRERR);
        // The first overflow raises the limit and makes up to ERROR_STACK more slots available, so
        // that the error handler has room to run.
        L->stackLimit = LUA_MAXSTACK + ERROR_STACK;
        int room = inUse + ERROR_STACK;
        if (room > L->stackLimit)
            room = L->stackLimit;
        if (room > L->stackSize)
            Do_ReallocStack(L, room);
        Do_Error(L, "stack overflow");
    }
    int newSize = L->stackSize * 2;
    // Doubling keeps repeated growth cheap, but one large request can exceed it: size 1000 with
    // 900 in use and n = 2000 needs 2900 plus the minimum. The cap below still leaves room for n,
    // as the test above has shown.
    if (newSize < inUse + n + LUA_MINSTACK)
        newSize = inUse + n + LUA_MINSTACK;
    if (newSize > L->stackLimit)
        newSize = L->stackLimit;
    Do_ReallocStack(L, newSize);
}

void Do_ShrinkStack(lua_State* L)
{
    LuaValue* highest = L->top;
    // A Lua frame owns its registers up to ci->top even when L->top is lower, so the highest of
    // all frames counts as in use.
    for (LuaCallInfo* ci = L->baseCi; ci <= L->ci; ci++)
        if (ci->top > highest)
            highest = ci->top;
    int inUse = (int)(highest - L->stack);
    // Halving only below a quarter of use leaves the new stack less than half full, so it does not
    // have to grow again at once: 8000 slots with 1500 in use become 4000.
    if (L->stackSize > 4 * LUA_DEFAULTSTACK && inUse < L->stackSize / 4)
    {
        // A failed shrink keeps the larger stack, which is still sound.
        ReallocStack(L, L->stackSize / 2);
    }
}

// Returns PCR_LUA when a frame is ready and the caller still has to run it, PCR_C when the
// function has finished and its results are in place. The arguments are whatever lies between func
// and L->top.
int Do_PreCall(lua_State* L, LuaValue* func, int numResults, int fromC)
{
    if (!IsFunction(func))
        func = CallTagMethodForCall(L, func);
    LuaClosure* cl = func->v.cl;
    ptrdiff_t funcOffset = SaveStack(L, func);
    if (!cl->isC)
    {
        LuaProto* p = cl->p;
        // Room for the frame, and above it for the arguments of tag methods called from inside it.
        ptrdiff_t needed = (func + 1 + p->maxStackSize + LUA_MINSTACK) - L->top;
        if (needed > 0)
            Do_CheckStack(L, (int)needed);
        func = RestoreStack(L, funcOffset);
        LuaValue* base = func + 1;
        int numArgs = (int)(L->top - base);
        if (p->isVararg)
            AdjustVarargs(L, p, base, numArgs);
        else
            for (; numArgs < p->numParams; numArgs++)
                SetNil(base + numArgs);
        // Nothing may fail between making the call record and filling it: errors read it.
        LuaCallInfo* ci = NextCallInfo(L);
        ci->func = func;
        ci->base = base;
        ci->top = base + p->maxStackSize;
        ci->savedPc = p->code;
        ci->numResults = numResults;
        ci->fromC = fromC;
        L->top = ci->top;
        // The collector gets its turn only now, when the new arg table sits in a register of a
        // complete frame, below L->top.
        if (p->isVararg)
            Gc_Check(L);
        return PCR_LUA;
    }
    Do_CheckStack(L, LUA_MINSTACK + cl->numUpvalues);
    LuaCallInfo* ci = NextCallInfo(L);
    func = RestoreStack(L, funcOffset);
    ci->func = func;
    ci->base = func + 1;
    ci->savedPc = nullptr;
    ci->numResults = numResults;
    ci->fromC = fromC;
    // Upvalues are pushed after the arguments, so a function called with 2 arguments finds its
    // first upvalue in the third slot.
    for (int i = 0; i < cl->numUpvalues; i++)
        *L->top++ = cl->upvalue[i];
    ci->top = L->top + LUA_MINSTACK;
    int n = cl->f(L);
    // A C function that claims more results than it pushed gives only those it pushed.
    LuaValue* first = L->top - n;
    // Read through L->ci, not ci, because calls made by the function may have moved the call
    // array.
    if (n < 0)
        first = L->top;
    else if (first < L->ci->base)
        first = L->ci->base;
    Do_PosCall(L, first);
    return PCR_C;
}

// Copies the results down over the function's slot and pops the frame. Wanting 3 with 1 given
// copies one and adds two nils. A negative count never reaches 0 in the loop, so it keeps all
// results, and L->top marks their end.
int Do_PosCall(lua_State* L, LuaValue* firstResult)
{
    LuaCallInfo* ci = L->ci--;
    LuaValue* result = ci->func;
    int wanted = ci->numResults;
    int i = wanted;
    for (; i != 0 && firstResult < L->top; i--)
        *result++ = *firstResult++;
    while (i-- > 0)
        SetNil(result++);
    L->top = result;
    return wanted;
}

void Do_Call(lua_State* L, LuaValue* func, int numResults)
{
    // Exactly at the limit a normal error is raised. The next eighth of the limit is left for the
    // error handler's own calls, and past it the throw comes without a message. An error skips the
    // decrement at the end; Do_PCall restores the count instead.
    if (++L->nCcalls >= LUA_MAXCCALLS)
    {
        if (L->nCcalls == LUA_MAXCCALLS)
            Do_Error(L, "C stack overflow");
        if (L->nCcalls >= LUA_MAXCCALLS + LUA_MAXCCALLS / 8)
            Do_Throw(L, LUA_ERRERR);
    }
    if (Do_PreCall(L, func, numResults, 1) == PCR_LUA)
        Vm_Execute(L);
    L->nCcalls--;
}

namespace
{
struct ParseRequest
{
    const char* text;
    size_t len;
    const char* name;
    size_t nameLen;
};

void ParseChunk(lua_State* L, void* ud)
{
    ParseRequest* request = static_cast<ParseRequest*>(ud);
    // Nothing the compiler makes is reachable before the chunk's function is on the stack.
    L->gcBlocked++;
    LuaString* source = Str_New(L, request->name, request->nameLen);
    LuaProto* p = Parse_Chunk(L, request->text, request->len, source);
    LuaClosure* cl = Func_NewLuaClosure(L, p);
    Do_CheckStack(L, 1);
    SetClosure(L->top, cl);
    L->top++;
    // If parsing raises, this line is not reached and Do_PCall restores the count.
    L->gcBlocked--;
}
}

// On success the compiled function is left on top of the stack; on failure the top is back where
// it was.
int Do_Parse(lua_State* L, const char* text, size_t len, const char* name, size_t nameLen)
{
    ParseRequest request = { text, len, name, nameLen };
    int status = Do_PCall(L, &ParseChunk, &request, SaveStack(L, L->top));
    // The parser's errors arrive with the general run status and are renamed here; memory and
    // handler failures keep their own.
    if (status == LUA_ERRRUN)
        status = LUA_ERRSYNTAX;
    return status;
}
