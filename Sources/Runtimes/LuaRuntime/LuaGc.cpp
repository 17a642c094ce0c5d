/*
 * Marks what the roots reach, frees the rest and then calls the finalizers of dead userdata.
 * Tables, closures and protos hang on one list, L->allGc, while strings and userdata hang in the
 * chains of their own hash tables; gcNext links all of them. Marking must be complete before weak
 * references are cleared and finalizable userdata picked out, and both must come before the
 * sweeps, which free the unmarked and clear the marks of the others. Finalizers come last because
 * they run script code, which needs a heap already swept.
 */
#include "LuaGc.h"

#include <stdlib.h>

#include "LuaDo.h"
#include "LuaFunction.h"
#include "LuaMemory.h"
#include "LuaString.h"
#include "LuaTable.h"

namespace
{
// The mark is set before the contents are visited, so cycles end. Objects that refer to others are
// only put on the gray list for Propagate, which keeps deep nesting from recursing on the C stack.
void MarkObject(lua_State* L, LuaObjHeader* o)
{
    if (o->marked & GC_MARKED)
        return;
    o->marked |= GC_MARKED;
    switch (o->type)
    {
    case LUA_TTABLE:
        static_cast<LuaTable*>(o)->grayNext = L->gray;
        L->gray = o;
        break;
    case LUA_TFUNCTION:
        static_cast<LuaClosure*>(o)->grayNext = L->gray;
        L->gray = o;
        break;
    case LUA_TPROTO:
        static_cast<LuaProto*>(o)->grayNext = L->gray;
        L->gray = o;
        break;
    default:   // strings and userdata refer to nothing
        break;
    }
}

inline void MarkValue(lua_State* L, const LuaValue* v)
{
    if (IsCollectable(v))
        MarkObject(L, v->v.gc);
}

void TraverseTable(lua_State* L, LuaTable* t)
{
    for (int i = 0; i < t->sizeArray; i++)
        MarkValue(L, &t->array[i]);
    for (int i = Table_SizeNode(t) - 1; i >= 0; i--)
    {
        LuaNode* n = &t->node[i];
        if (IsNil(&n->val))
        {
            // The key may die now; it must never again match a live object at the same address.
            if (IsCollectable(&n->key))
                n->key.type = LUA_TDEADKEY;
            continue;
        }
        MarkValue(L, &n->key);
        MarkValue(L, &n->val);
    }
}

// Null entries are passed over, so a proto whose arrays are not all filled yet can be traversed.
void TraverseProto(lua_State* L, LuaProto* p)
{
    if (p->source)
        MarkObject(L, p->source);
    for (int i = 0; i < p->sizeK; i++)
        MarkValue(L, &p->k[i]);
    for (int i = 0; i < p->sizeP; i++)
        if (p->p[i])
            MarkObject(L, p->p[i]);
    for (int i = 0; i < p->sizeLocVars; i++)
        if (p->locVars[i].name)
            MarkObject(L, p->locVars[i].name);
    for (int i = 0; i < p->sizeUpvalueNames; i++)
        if (p->upvalueNames[i])
            MarkObject(L, p->upvalueNames[i]);
}

void Propagate(lua_State* L)
{
    while (L->gray)
    {
        LuaObjHeader* o = L->gray;
        switch (o->type)
        {
        case LUA_TTABLE:
        {
            LuaTable* t = static_cast<LuaTable*>(o);
            // The object leaves the list before its contents are visited: visiting pushes onto the
            // same head, and unlinking afterwards would lose what was pushed.
            L->gray = t->grayNext;
            TraverseTable(L, t);
            break;
        }
        case LUA_TFUNCTION:
        {
            LuaClosure* cl = static_cast<LuaClosure*>(o);
            L->gray = cl->grayNext;
            if (!cl->isC)
                MarkObject(L, cl->p);
            for (int i = 0; i < cl->numUpvalues; i++)
                MarkValue(L, &cl->upvalue[i]);
            break;
        }
        // Only protos are left here, since MarkObject puts no other type on the list.
        default:
        {
            LuaProto* p = static_cast<LuaProto*>(o);
            L->gray = p->grayNext;
            TraverseProto(L, p);
            break;
        }
        }
    }
}

// Frames lie one above the other, and a frame's values end where the function it calls begins, so
// what is alive runs from the bottom to the end of the running frame: its registers for Lua code,
// its pushed values for C.
void MarkStack(lua_State* L)
{
    LuaValue* end = Ci_IsLua(L->ci) ? L->ci->top : L->top;
    for (LuaValue* v = L->stack; v < end; v++)
        MarkValue(L, v);
    // What lies above may hold this collection's dead; a frame made later must find nil there.
    for (LuaValue* v = end; v < L->stackLast + LUA_EXTRASTACK; v++)
        SetNil(v);
}

void MarkRoots(lua_State* L)
{
    MarkStack(L);
    MarkObject(L, L->globals);
    MarkValue(L, &L->lastChunk);
    // Only locked references keep their value alive; held ones are settled by ClearWeakRefs.
    for (int i = 0; i < L->numRefs; i++)
        if (L->refs[i].status == REF_LOCK)
            MarkValue(L, &L->refs[i].value);
    for (int tag = 0; tag <= L->lastTag; tag++)
        for (int e = 0; e < TM_N; e++)
            if (L->tagMethods[tag].method[e])
                MarkObject(L, L->tagMethods[tag].method[e]);
}

// Must run after Propagate, when a missing mark means dead, and before SeparateFinalizable, which
// marks dead userdata and would make held references to them look alive.
void ClearWeakRefs(lua_State* L)
{
    for (int i = 0; i < L->numRefs; i++)
    {
        LuaRef* ref = &L->refs[i];
        if (ref->status == REF_HOLD && IsCollectable(&ref->value) && !(ref->value.v.gc->marked & GC_MARKED))
        {
            ref->status = REF_COLLECTED;
            SetNil(&ref->value);
        }
    }
}

// Dead userdata with a "gc" tag method live on until it has been called.
LuaUserdata* SeparateFinalizable(lua_State* L, bool all)
{
    LuaUserdata* pending = nullptr;
    for (int i = 0; i < L->userdata.size; i++)
        for (LuaUserdata* u = L->userdata.hash[i]; u; u = static_cast<LuaUserdata*>(u->gcNext))
        {
            bool dead = all || !(u->marked & GC_MARKED);
            if (dead && !(u->marked & GC_FINALIZED) && Tm_Get(L, u->tag, TM_GC))
            {
                // The mark carries the userdata through the coming sweep. GC_FINALIZED is not
                // cleared by the sweep, so the next time it is found dead it is freed without a
                // second call.
                u->marked |= GC_MARKED | GC_FINALIZED;
                u->pendingNext = pending;
                pending = u;
            }
        }
    return pending;
}

void FreeObject(lua_State* L, LuaObjHeader* o)
{
    switch (o->type)
    {
    case LUA_TTABLE:
        Table_Free(L, static_cast<LuaTable*>(o));
        break;
    case LUA_TFUNCTION:
        Func_FreeClosure(L, static_cast<LuaClosure*>(o));
        break;
    default:
        Func_FreeProto(L, static_cast<LuaProto*>(o));
        break;
    }
}

void SweepObjects(lua_State* L)
{
    // p is the address of the link leading to the current object, so removing the first object
    // needs no special case. After a removal p stays, as the link already leads to the next one.
    LuaObjHeader** p = &L->allGc;
    while (LuaObjHeader* o = *p)
    {
        if (o->marked & GC_MARKED)
        {
            o->marked &= ~GC_MARKED;
            p = &o->gcNext;
            continue;
        }
        *p = o->gcNext;
        FreeObject(L, o);
    }
}

// With all set, marks and GC_FIXED are ignored and every string goes; otherwise a fixed string
// stays even when nothing marked it.
void SweepStrings(lua_State* L, bool all)
{
    for (int i = 0; i < L->strings.size; i++)
    {
        LuaString** p = &L->strings.hash[i];
        while (LuaString* s = *p)
        {
            if (!all && (s->marked & (GC_MARKED | GC_FIXED)))
            {
                s->marked &= ~GC_MARKED;
                // The cast holds only while the object header lies at the very start of LuaString.
                p = reinterpret_cast<LuaString**>(&s->gcNext);
                continue;
            }
            *p = static_cast<LuaString*>(s->gcNext);
            L->strings.count--;
            Str_FreeBlock(L, s);
        }
    }
}

void SweepUserdata(lua_State* L, bool all)
{
    for (int i = 0; i < L->userdata.size; i++)
    {
        LuaUserdata** p = &L->userdata.hash[i];
        while (LuaUserdata* u = *p)
        {
            if (!all && (u->marked & GC_MARKED))
            {
                u->marked &= ~GC_MARKED;
                p = reinterpret_cast<LuaUserdata**>(&u->gcNext);
                continue;
            }
            *p = static_cast<LuaUserdata*>(u->gcNext);
            L->userdata.count--;
            Udata_Free(L, u);
        }
    }
}

// Carries both values through the single pointer that Do_PCall passes on.
struct FinalizerCall
{
    LuaClosure* tm;
    LuaValue argument;
};

void CallFinalizer(lua_State* L, void* ud)
{
    FinalizerCall* call = static_cast<FinalizerCall*>(ud);
    // Room for the function and its argument must exist before they are written above the top.
    Do_CheckStack(L, 2);
    SetClosure(L->top, call->tm);
    L->top[1] = call->argument;
    L->top += 2;
    Do_Call(L, L->top - 2, 0);
}

void RunFinalizer(lua_State* L, LuaClosure* tm, const LuaValue* argument)
{
    FinalizerCall call = { tm, *argument };
    // A failing tag method has reported its error; the others still run.
    Do_PCall(L, &CallFinalizer, &call, SaveStack(L, L->top));
}

// The method of the userdata's tag as it is now: an earlier one may have changed it.
void FinalizeUserdata(lua_State* L, LuaUserdata* u)
{
    // If the method has been removed meanwhile, the userdata gets no call, now or later, as it
    // already counts as finalized.
    if (LuaClosure* tm = Tm_Get(L, u->tag, TM_GC))
    {
        LuaValue v;
        SetUserdata(&v, u);
        RunFinalizer(L, tm, &v);
    }
}

// For tag 7 id 20, tag 5 id 3 and tag 7 id 12, the order is 7/12, 7/20, 5/3.
int CompareForFinalizing(const void* a, const void* b)
{
    const LuaUserdata* u = *static_cast<LuaUserdata* const*>(a);
    const LuaUserdata* v = *static_cast<LuaUserdata* const*>(b);
    if (u->tag != v->tag)
        return u->tag > v->tag ? -1 : 1;   // later tags first
    return u->hashId < v->hashId ? -1 : (u->hashId > v->hashId ? 1 : 0);   // older first
}

void CallFinalizers(lua_State* L, LuaUserdata* pending)
{
    int count = 0;
    for (LuaUserdata* u = pending; u; u = u->pendingNext)
        count++;
    // Null means either nothing pending or no memory; the unsorted loop below handles both, doing
    // nothing for an empty list.
    LuaUserdata** order = count ? static_cast<LuaUserdata**>(malloc(count * sizeof(LuaUserdata*))) : nullptr;
    if (order)
    {
        int i = 0;
        for (LuaUserdata* u = pending; u; u = u->pendingNext)
            order[i++] = u;
        qsort(order, count, sizeof(LuaUserdata*), &CompareForFinalizing);
        for (i = 0; i < count; i++)
            FinalizeUserdata(L, order[i]);
        free(order);
    }
    else
    {
        // Without memory to order them they run in the order found.
        for (LuaUserdata* u = pending; u; u = u->pendingNext)
            FinalizeUserdata(L, u);
    }
    // The method set for nil's tag is called with nil after the others, even when no userdata was
    // pending.
    if (LuaClosure* tm = Tm_Get(L, LUA_TNIL, TM_GC))
        RunFinalizer(L, tm, &g_LuaNilValue);
}
}

// The new object starts unmarked, so something the collector marks must refer to it before the
// next collection, or it is freed.
void Gc_Link(lua_State* L, LuaObjHeader* o, int type)
{
    o->type = (unsigned char)type;
    o->marked = 0;
    o->hashId = ++L->nextHashId;
    o->gcNext = L->allGc;
    L->allGc = o;
}

void Gc_Collect(lua_State* L)
{
    // Tag methods run below may allocate; they must not start a collection inside this one.
    L->gcBlocked++;
    MarkRoots(L);
    Propagate(L);
    ClearWeakRefs(L);
    LuaUserdata* pending = SeparateFinalizable(L, false);
    SweepObjects(L);
    SweepStrings(L, false);
    SweepUserdata(L, false);
    // Halves at most once per collection: with size 256, a count of 63 shrinks it to 128 and 64
    // does not. Size 64 is never reduced.
    if (L->strings.count < L->strings.size / 4 && L->strings.size > 64)
        Str_Resize(L, L->strings.size / 2);
    Do_ShrinkStack(L);
    // Taken after the sweeps, so it counts survivors only, and before the finalizers, so what they
    // allocate counts toward the next collection.
    L->gcThreshold = 2 * L->totalBytes;
    // The sweep has cleared the marks of the pending userdata, and the list itself is no root, so
    // a collection started now could free them; gcBlocked must stay raised until this returns.
    CallFinalizers(L, pending);
    L->gcBlocked--;
}

// Treats every userdata as dead, but skips those already finalized. It frees nothing, so
// Gc_FreeAll has to come after it.
void Gc_CallAllFinalizers(lua_State* L)
{
    L->gcBlocked++;
    CallFinalizers(L, SeparateFinalizable(L, true));
    L->gcBlocked--;
}

void Gc_FreeAll(lua_State* L)
{
    while (LuaObjHeader* o = L->allGc)
    {
        // The head moves on first, because the object's own link is gone once it is freed.
        L->allGc = o->gcNext;
        FreeObject(L, o);
    }
    // The checks allow for a state whose hash tables do not exist.
    if (L->strings.hash)
        SweepStrings(L, true);
    if (L->userdata.hash)
        SweepUserdata(L, true);
}
