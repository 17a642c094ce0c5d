/*
 * Implements the host's side of a Lua state: functions that read, push, store and call values
 * through indices into the current frame, which runs from L->ci->base up to L->top. Work that may
 * raise an error goes through Guard or straight to Do_PCall, so a host calling from outside a
 * protected call gets a status, a nil or a default instead. Stack positions cross such calls as
 * SaveStack offsets, because growth can move the stack. Functions that consume operands first pad
 * an empty frame with nil. Source text is compiled by Do_Parse and then run through lua_call.
 */
#include "LuaApi.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "LuaDo.h"
#include "LuaFunction.h"
#include "LuaGc.h"
#include "LuaMemory.h"
#include "LuaString.h"
#include "LuaTable.h"
#include "LuaTagMethod.h"
#include "LuaVm.h"

namespace
{
// Adapts a lambda to the function-plus-pointer form Do_PCall takes. ud points at the body in
// Guard's own frame, which outlives the call.
template <class F> void Trampoline(lua_State* L, void* ud)
{
    (*static_cast<F*>(ud))(L);
}

// Runs body. Inside a protected call an error goes on to it as usual; called by the host from outside
// any, an error is reported, the stack is cut back to fallbackTop, `pushes' nils stand for the
// results, and the status comes back instead of the process ending.
template <class F> int Guard(lua_State* L, ptrdiff_t fallbackTop, int pushes, F body)
{
    // In this branch an error jumps past Guard and its caller, so code after a Guard call runs
    // only on success or after an error caught below.
    if (L->errorJmp)
    {
        body(L);
        return 0;
    }
    int status = Do_PCall(L, &Trampoline<F>, &body, fallbackTop);
    // The nils may use the slots past stackLast but no more than LUA_EXTRASTACK of them, so a
    // nearly full stack can receive fewer than `pushes'.
    if (status != 0)
        for (int i = 0; i < pushes && L->top < L->stackLast + LUA_EXTRASTACK; i++)
            SetNil(L->top++);
    return status;
}

// Room for one more value. When the stack cannot grow, the few slots kept past its end take it
// (the error has been reported); when even those are used up the value is dropped.
bool MakeRoom(lua_State* L)
{
    if (L->top < L->stackLast)
        return true;
    // The fallback is the current top, so a failed growth removes nothing from the stack.
    Guard(L, SaveStack(L, L->top), 0, [](lua_State* L) { Do_GrowStack(L, 1); });
    return L->top < L->stackLast + LUA_EXTRASTACK;
}

// v must not point into the stack: MakeRoom may move the stack before the value is copied. Callers
// holding a slot copy it to a local first.
void Push(lua_State* L, const LuaValue* v)
{
    if (MakeRoom(L))
        *L->top++ = *v;
}
}

void Api_PushValue(lua_State* L, const LuaValue* v)
{
    Push(L, v);
}

namespace
{
// Counts, not pointers, are compared: an index may be anything the caller passes.
LuaValue* Index2Adr(lua_State* L, int index)
{
    // With three values, 1 to 3 count up from base and -1 to -3 count down from the top, so -3 and
    // 1 are the same slot. 0, 4 and -4 give null.
    ptrdiff_t count = L->top - L->ci->base;
    if (index > 0 && index <= count)
        return L->ci->base + (index - 1);
    if (index < 0 && (ptrdiff_t)index >= -count)
        return L->top + index;
    return nullptr;
}

// Raises instead of returning null, so callers run it inside Guard.
LuaTable* CheckTable(lua_State* L, int index)
{
    LuaValue* t = Index2Adr(L, index);
    if (!t || !IsTable(t))
        Do_Error(L, "table expected");
    return t->v.h;
}

// The key of lua_gettable and its kin; a missing one counts as nil.
void EnsureTopValue(lua_State* L)
{
    // The callers go on to use L->top - 1, which in an empty frame would be a slot below the
    // frame.
    if (L->top == L->ci->base)
        Push(L, &g_LuaNilValue);
}

void CheckValidUserTag(lua_State* L, int tag)
{
    // Accepted are the two named constants and the tags from LUA_NUMTAGS up to lastTag.
    if (tag != LUA_ANYTAG && tag != LUA_TUSERDATA && (tag < LUA_NUMTAGS || tag > L->lastTag))
        Do_Error(L, "invalid tag for a userdata (%d)", tag);
}

struct CallRequest
{
    // An offset, since the stack may move between filling the request and making the call.
    ptrdiff_t func;
    int numResults;
};

void CallFunction(lua_State* L, void* ud)
{
    // With a function and two arguments, above is 3. Asking for 5 results then reserves 5 - 3 + 1
    // = 3 more slots, while asking for 2 reserves none, as the results fit where the call stood.
    // LUA_MULTRET is negative and skips the reservation.
    CallRequest* request = static_cast<CallRequest*>(ud);
    // The results go from where the function is; room for all of them, however many are asked for.
    ptrdiff_t above = L->top - RestoreStack(L, request->func);
    if (request->numResults >= above)
        Do_CheckStack(L, (int)(request->numResults - above + 1));
    // The function's address is worked out again because Do_CheckStack may have moved the stack.
    Do_Call(L, RestoreStack(L, request->func), request->numResults);
}

// Has the signature Do_PCall expects, so a bad argument count becomes an ordinary reported error
// with a status.
void RaiseBadCall(lua_State* L, void*)
{
    Do_Error(L, "lua_call: the function and its arguments are not on the stack");
}
}

// ---- state-independent and stack functions ----

LUA_API int lua_gettop(lua_State* L)
{
    return (int)(L->top - L->ci->base);
}

LUA_API void lua_settop(lua_State* L, int index)
{
    ptrdiff_t have = L->top - L->ci->base;
    // With 3 values, -1 keeps 3, -2 keeps 2 and 0 clears the frame. -5 works out to -1, which is
    // raised to 0 so that top cannot fall below base.
    ptrdiff_t wanted = index >= 0 ? index : have + index + 1;
    if (wanted < 0)
        wanted = 0;
    if (wanted > have)
    {
        ptrdiff_t missing = wanted - have;
        // A stack that cannot grow that far stays as it is; the error has been reported.
        if (L->stackLast - L->top <= missing &&
            Guard(L, SaveStack(L, L->top), 0, [missing](lua_State* L) {
                // A huge request is cut to one more than LUA_MAXSTACK, which still asks for more
                // than that maximum.
                Do_GrowStack(L, missing > LUA_MAXSTACK ? LUA_MAXSTACK + 1 : (int)missing);
            }) != 0)
            return;
        // Top and base are read afresh in each round, after any move of the stack. The second test
        // keeps the fill out of the reserve past stackLast.
        while (L->top - L->ci->base < wanted && L->top < L->stackLast)
            SetNil(L->top++);
    }
    else
        L->top = L->ci->base + wanted;
}

LUA_API void lua_pushvalue(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    // Copied before the push, because o points into the stack and the push may move it. An index
    // without a value pushes nil.
    LuaValue v = o ? *o : g_LuaNilValue;
    Push(L, &v);
}

LUA_API void lua_remove(lua_State* L, int index)
{
    LuaValue* p = Index2Adr(L, index);
    if (!p)
        return;
    // Closes the gap from below: removing index 1 from a, b, c leaves b, c. An invalid index
    // changes nothing.
    while (++p < L->top)
        p[-1] = p[0];
    L->top--;
}

LUA_API void lua_insert(lua_State* L, int index)
{
    LuaValue* p = Index2Adr(L, index);
    if (!p)
        return;
    // Saved first, because the first step of the shift overwrites the top slot. Inserting at index
    // 1 turns a, b, c into c, a, b.
    LuaValue v = L->top[-1];
    // Runs from the top down so that a slot is read before it is overwritten.
    for (LuaValue* q = L->top - 1; q > p; q--)
        *q = q[-1];
    *p = v;
}

LUA_API int lua_stackspace(lua_State* L)
{
    // Measured from the bottom of the whole stack, not from base, so the values of outer frames
    // count as used.
    return L->stackLimit - (int)(L->top - L->stack);
}

// ---- reading values ----

LUA_API int lua_type(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    // LUA_TNONE tells a missing value from a nil that is really there.
    return o ? o->type : LUA_TNONE;
}

LUA_API const char* lua_typename(lua_State*, int t)
{
    return t >= 0 && t < LUA_NUMTAGS ? g_LuaTypeNames[t] : "no value";
}

LUA_API int lua_isnumber(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    double n;
    // Answers by the same conversion lua_tonumber uses, so the two agree on what counts as a
    // number.
    return o && Vm_ToNumber(o, &n);
}

LUA_API int lua_isstring(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    // Numbers count too, because lua_tostring converts them.
    return o && (IsString(o) || IsNumber(o));
}

LUA_API int lua_iscfunction(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    return o && IsFunction(o) && o->v.cl->isC;
}

LUA_API int lua_tag(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    return o ? Obj_Tag(o) : LUA_NOTAG;
}

LUA_API int lua_equal(lua_State* L, int index1, int index2)
{
    LuaValue* a = Index2Adr(L, index1);
    LuaValue* b = Index2Adr(L, index2);
    return a && b && Obj_RawEqual(a, b);
}

LUA_API int lua_lessthan(lua_State* L, int index1, int index2)
{
    LuaValue* a = Index2Adr(L, index1);
    LuaValue* b = Index2Adr(L, index2);
    if (!a || !b)
        return 0;
    int less = 0;
    // Guarded because the comparison can raise an error; if one is caught here, less stays 0.
    Guard(L, SaveStack(L, L->top), 0, [&](lua_State* L) { less = Vm_LessThan(L, a, b); });
    return less;
}

LUA_API double lua_tonumber(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    double n;
    // A 0 may also mean a missing or unconvertible value; lua_isnumber tells them apart.
    return o && Vm_ToNumber(o, &n) ? n : 0;
}

LUA_API const char* lua_tostring(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    if (!o)
        return nullptr;
    if (IsNumber(o))
    {
        // A number is converted in its own slot, so afterwards the value on the stack is a string.
        // The slot is kept as an offset and looked up again in case the stack moves.
        ptrdiff_t offset = SaveStack(L, o);
        if (Guard(L, SaveStack(L, L->top), 0, [offset](lua_State* L) { Vm_ToString(L, RestoreStack(L, offset)); }))
            return nullptr;
        o = RestoreStack(L, offset);
    }
    // The bytes belong to the string object, not to the caller, who must not free them.
    return IsString(o) ? StrData(o->v.s) : nullptr;
}

LUA_API size_t lua_strlen(lua_State* L, int index)
{
    // Called for its effect as well: it turns a number into a string in place, so the slot can be
    // read as a string below. The index is resolved again because that conversion may move the
    // stack.
    if (!lua_tostring(L, index))
        return 0;
    return Index2Adr(L, index)->v.s->len;
}

LUA_API lua_CFunction lua_tocfunction(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    return o && IsFunction(o) && o->v.cl->isC ? o->v.cl->f : nullptr;
}

LUA_API void* lua_touserdata(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    return o && o->type == LUA_TUSERDATA ? o->v.u->value : nullptr;
}

LUA_API const void* lua_topointer(lua_State* L, int index)
{
    LuaValue* o = Index2Adr(L, index);
    if (!o)
        return nullptr;
    // Tables and functions are identified by their object's address, userdata by the host's own
    // pointer. Other types, strings included, give null.
    switch (o->type)
    {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
        return o->v.gc;
    case LUA_TUSERDATA:
        return o->v.u->value;
    default:
        return nullptr;
    }
}

// ---- pushing values ----

LUA_API void lua_pushnil(lua_State* L)
{
    Push(L, &g_LuaNilValue);
}

LUA_API void lua_pushnumber(lua_State* L, double n)
{
    LuaValue v;
    SetNumber(&v, n);
    Push(L, &v);
}

LUA_API void lua_pushlstring(lua_State* L, const char* s, size_t len)
{
    // A null pointer with a length has no bytes to copy and becomes nil; with length 0 it becomes
    // the empty string.
    if (!s && len)
    {
        lua_pushnil(L);
        return;
    }
    Guard(L, SaveStack(L, L->top), 1, [=](lua_State* L) {
        Do_CheckStack(L, 1);
        SetString(L->top, Str_New(L, s ? s : "", len));
        L->top++;
        // Comes after top has moved past the new string, so the collector finds it on the stack.
        // The other functions that create objects keep the same order.
        Gc_Check(L);
    });
}

LUA_API void lua_pushstring(lua_State* L, const char* s)
{
    // The length ends at the first zero byte; text with embedded zeros needs lua_pushlstring.
    if (!s)
        lua_pushnil(L);
    else
        lua_pushlstring(L, s, strlen(s));
}

LUA_API void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n)
{
    int available = (int)(L->top - L->ci->base);
    if (n < 0)
        n = 0;
    // Keeps the closure from taking values below the current frame as upvalues.
    if (n > available)
        n = available;
    if (!fn)
    {
        // A closure without a function could only crash when called.
        L->top -= n;
        lua_pushnil(L);
        return;
    }
    // The fallback lies below the upvalues, so a caught failure also consumes them and leaves one
    // nil, the same depth as success.
    Guard(L, SaveStack(L, L->top - n), 1, [=](lua_State* L) {
        if (n > 255)
            Do_Error(L, "too many upvalues (limit=255)");
        // The upvalues are still on the stack during this allocation, so they stay reachable.
        LuaClosure* cl = Func_NewCClosure(L, fn, n);
        L->top -= n;
        // The slots just above the lowered top still hold the values, the first pushed becoming
        // upvalue 0. The closure overwrites the first of them only after this copy.
        for (int i = 0; i < n; i++)
            cl->upvalue[i] = L->top[i];
        SetClosure(L->top, cl);
        L->top++;
        Gc_Check(L);
    });
}

LUA_API void lua_pushusertag(lua_State* L, void* u, int tag)
{
    Guard(L, SaveStack(L, L->top), 1, [=](lua_State* L) {
        CheckValidUserTag(L, tag);
        Do_CheckStack(L, 1);
        SetUserdata(L->top, Udata_Intern(L, u, tag));
        L->top++;
        Gc_Check(L);
    });
}

// ---- getting values ----

LUA_API void lua_getglobal(lua_State* L, const char* name)
{
    if (!name)
    {
        lua_pushnil(L);
        return;
    }
    Guard(L, SaveStack(L, L->top), 1, [=](lua_State* L) {
        Do_CheckStack(L, 1);
        // The slot becomes part of the live stack here, so it gets nil before the name is created
        // and the lookup runs.
        LuaValue* result = L->top++;
        SetNil(result);
        Vm_GetGlobal(L, Str_NewZ(L, name), result);
    });
}

LUA_API void lua_gettable(lua_State* L, int index)
{
    EnsureTopValue(L);
    LuaValue* t = Index2Adr(L, index);
    // A copy, so the table stays usable if the stack moves. The result replaces the key, and a
    // caught error leaves nil there, so the depth is the same either way.
    LuaValue table = t ? *t : g_LuaNilValue;
    Guard(L, SaveStack(L, L->top - 1), 1, [&](lua_State* L) { Vm_GetTable(L, &table, L->top - 1, L->top - 1); });
}

LUA_API void lua_rawget(lua_State* L, int index)
{
    EnsureTopValue(L);
    // Reads the table directly, without Vm_GetTable, and overwrites the key with the result.
    Guard(L, SaveStack(L, L->top - 1), 1, [=](lua_State* L) {
        LuaTable* t = CheckTable(L, index);
        L->top[-1] = *Table_Get(t, L->top - 1);
    });
}

LUA_API void lua_rawgeti(lua_State* L, int index, int n)
{
    Guard(L, SaveStack(L, L->top), 1, [=](lua_State* L) {
        // Resolved before the push, so a negative index counts from the stack as the caller sees
        // it. t points to the table object and not to a slot, so the stack may move afterwards.
        LuaTable* t = CheckTable(L, index);
        Do_CheckStack(L, 1);
        *L->top = *Table_GetInt(t, n);
        L->top++;
    });
}

LUA_API void lua_getglobals(lua_State* L)
{
    LuaValue v;
    SetTable(&v, L->globals);
    Push(L, &v);
}

LUA_API void lua_gettagmethod(lua_State* L, int tag, const char* event)
{
    Guard(L, SaveStack(L, L->top), 1, [=](lua_State* L) {
        int e = Tm_CheckEvent(L, event ? event : "");
        Tm_CheckTag(L, tag);
        Do_CheckStack(L, 1);
        LuaClosure* tm = Tm_Get(L, tag, e);
        if (tm)
            SetClosure(L->top, tm);
        else
            SetNil(L->top);
        L->top++;
    });
}

LUA_API int lua_getref(lua_State* L, int ref)
{
    // lua_ref hands out LUA_REFNIL for nil without using a slot, so it is answered before the
    // range check.
    if (ref == LUA_REFNIL)
    {
        lua_pushnil(L);
        return 1;
    }
    if (ref < 0 || ref >= L->numRefs)
        return 0;
    const LuaRef* r = &L->refs[ref];
    // Slots in another state, such as freed ones, push nothing and return 0; the caller must check
    // the result before using the top.
    if (r->status != REF_LOCK && r->status != REF_HOLD)
        return 0;
    LuaValue v = r->value;
    Push(L, &v);
    return 1;
}

LUA_API void lua_newtable(lua_State* L)
{
    Guard(L, SaveStack(L, L->top), 1, [](lua_State* L) {
        Do_CheckStack(L, 1);
        SetTable(L->top, Table_New(L, 0, 0));
        L->top++;
        Gc_Check(L);
    });
}

// ---- setting values ----

LUA_API void lua_setglobal(lua_State* L, const char* name)
{
    EnsureTopValue(L);
    if (!name)
    {
        // The value is popped even without a name, so the stack effect stays the same.
        L->top--;
        return;
    }
    Guard(L, SaveStack(L, L->top - 1), 0, [=](lua_State* L) {
        Vm_SetGlobal(L, Str_NewZ(L, name), L->top - 1);
        L->top--;
    });
}

int Api_SetTable(lua_State* L, int index)
{
    // The value is on top and the key below it. If just one value is present it becomes the key,
    // and the added nil becomes the value.
    while (L->top - L->ci->base < 2)
        Push(L, &g_LuaNilValue);
    LuaValue* t = Index2Adr(L, index);
    LuaValue table = t ? *t : g_LuaNilValue;
    // The status lets callers see a failure that lua_settable discards. Key and value are removed
    // in both cases.
    return Guard(L, SaveStack(L, L->top - 2), 0, [&](lua_State* L) {
        Vm_SetTable(L, &table, L->top - 2, L->top - 1);
        L->top -= 2;
    });
}

LUA_API void lua_settable(lua_State* L, int index)
{
    Api_SetTable(L, index);
}

LUA_API void lua_rawset(lua_State* L, int index)
{
    while (L->top - L->ci->base < 2)
        Push(L, &g_LuaNilValue);
    Guard(L, SaveStack(L, L->top - 2), 0, [=](lua_State* L) {
        LuaTable* t = CheckTable(L, index);
        Vm_RawSet(L, t, L->top - 2, L->top - 1);
        L->top -= 2;
    });
}

LUA_API void lua_rawseti(lua_State* L, int index, int n)
{
    EnsureTopValue(L);
    Guard(L, SaveStack(L, L->top - 1), 0, [=](lua_State* L) {
        LuaTable* t = CheckTable(L, index);
        // The key is built outside the stack, so just the value is consumed.
        LuaValue key;
        SetNumber(&key, n);
        Vm_RawSet(L, t, &key, L->top - 1);
        L->top--;
    });
}

LUA_API void lua_setglobals(lua_State* L)
{
    EnsureTopValue(L);
    Guard(L, SaveStack(L, L->top - 1), 0, [](lua_State* L) {
        // Checked before the assignment, so a value that is not a table leaves the old globals in
        // place.
        LuaTable* t = CheckTable(L, -1);
        L->globals = t;
        L->top--;
    });
}

LUA_API void lua_settagmethod(lua_State* L, int tag, const char* event)
{
    EnsureTopValue(L);
    Guard(L, SaveStack(L, L->top - 1), 0, [=](lua_State* L) {
        int e = Tm_CheckEvent(L, event ? event : "");
        Tm_CheckTag(L, tag);
        if (!Tm_IsValidEvent(tag, e))
            Do_Error(L, "cannot change `%s' tag method for type `%s'%s", g_LuaEventNames[e],
                     g_LuaTypeNames[tag], tag == LUA_TTABLE || tag == LUA_TUSERDATA ? " with default tag" : "");
        const LuaValue* method = L->top - 1;
        // A nil clears the entry, which lua_gettagmethod then reports as nil again.
        if (IsNil(method))
            L->tagMethods[tag].method[e] = nullptr;
        else if (IsFunction(method))
            L->tagMethods[tag].method[e] = method->v.cl;
        else
            Do_Error(L, "tag method must be a function (or nil)");
        L->top--;
    });
}

LUA_API int lua_ref(lua_State* L, int lock)
{
    EnsureTopValue(L);
    if (IsNil(L->top - 1))
    {
        L->top--;
        return LUA_REFNIL;
    }
    int ref = LUA_NOREF;
    Guard(L, SaveStack(L, L->top - 1), 0, [&](lua_State* L) {
        // Reuses the most recently freed slot, whose number holds the next free one; a negative
        // refFree means the list is empty. If 3 and then 5 are freed onto an empty list, 5 holds 3
        // and 3 holds the end mark, so the next references are 5 and then 3.
        if (L->refFree >= 0)
        {
            ref = L->refFree;
            L->refFree = (int)L->refs[ref].value.v.n;
        }
        else
        {
            // Room is made before the count goes up, so if this raises, numRefs is unchanged and a
            // caught error returns LUA_NOREF.
            Mem_Grow(L, L->refs, L->numRefs, L->sizeRefs, INT_MAX, "references");
            ref = L->numRefs++;
        }
        L->refs[ref].value = L->top[-1];
        L->refs[ref].status = lock ? REF_LOCK : REF_HOLD;
        L->top--;
    });
    return ref;
}

LUA_API void lua_unref(lua_State* L, int ref)
{
    // The registry, reference 0, stays.
    if (ref <= 0 || ref >= L->numRefs || L->refs[ref].status == REF_FREE)
        return;
    // The test above also turns away slots already free; linking one twice would make a loop in
    // the list and give the same reference to two values.
    L->refs[ref].status = REF_FREE;
    SetNumber(&L->refs[ref].value, L->refFree);   // the free list threads through the slots
    L->refFree = ref;
}

// ---- running code ----

LUA_API int lua_call(lua_State* L, int nargs, int nresults)
{
    // The call needs nargs values plus the function beneath them. A bad count goes through
    // Do_PCall too, so the host gets an error status.
    if (nargs < 0 || L->top - L->ci->base < (ptrdiff_t)nargs + 1)
        return Do_PCall(L, &RaiseBadCall, nullptr, SaveStack(L, L->top));
    // With two arguments the function is at top - 3. That offset also serves as the fallback, so
    // an error discards the function and its arguments.
    CallRequest request = { SaveStack(L, L->top - (nargs + 1)), nresults < 0 ? LUA_MULTRET : nresults };
    return Do_PCall(L, &CallFunction, &request, request.func);
}

LUA_API void lua_rawcall(lua_State* L, int nargs, int nresults)
{
    if (nargs < 0 || L->top - L->ci->base < (ptrdiff_t)nargs + 1)
    {
        Guard(L, SaveStack(L, L->top), 0, [](lua_State* L) { RaiseBadCall(L, nullptr); });
        return;
    }
    CallRequest request = { SaveStack(L, L->top - (nargs + 1)), nresults < 0 ? LUA_MULTRET : nresults };
    // After a caught error the caller finds as many nils as the results it asked for, or none when
    // it asked for LUA_MULTRET.
    int pushes = nresults > 0 ? nresults : 0;
    Guard(L, request.func, pushes, [&](lua_State* L) { CallFunction(L, &request); });
}

size_t Api_TextChunkNameLen(const char* text, size_t len)
{
    // An unnamed buffer is named by its own text, of which at most 256 bytes are used.
    return len < 256 ? len : 256;
}

int Api_DoBuffer(lua_State* L, const char* text, size_t len, const char* name, size_t nameLen)
{
    // On success the compiled chunk must be on top of the stack, where lua_call with no arguments
    // takes it. On failure nothing runs and the parse status is returned.
    int status = Do_Parse(L, text, len, name, nameLen);
    if (status == 0)
    {
        Gc_Check(L);
        status = lua_call(L, 0, LUA_MULTRET);
    }
    return status;
}

LUA_API int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    if (!buff)
    {
        buff = "";
        size = 0;
    }
    if (name)
        return Api_DoBuffer(L, buff, size, name, strlen(name));
    return Api_DoBuffer(L, buff, size, buff, Api_TextChunkNameLen(buff, size));
}

LUA_API int lua_dostring(lua_State* L, const char* str)
{
    if (!str)
        str = "";
    size_t len = strlen(str);
    return Api_DoBuffer(L, str, len, str, len);
}

LUA_API int lua_dofile(lua_State* L, const char* filename)
{
    FILE* f = filename ? fopen(filename, "rb") : stdin;
    if (!f)
        return LUA_ERRFILE;
    size_t size = 0;
    size_t capacity = 4096;
    char* text = static_cast<char*>(malloc(capacity));
    int status = text ? 0 : LUA_ERRMEM;
    while (status == 0)
    {
        if (size == capacity)
        {
            // Kept apart from text, because a failed realloc leaves the old block allocated and it
            // is still freed at the end. Doubling stops once the capacity reaches LUA_MAXSTRLEN,
            // and a larger file ends in LUA_ERRMEM.
            char* bigger = capacity < LUA_MAXSTRLEN ? static_cast<char*>(realloc(text, capacity * 2)) : nullptr;
            if (!bigger)
            {
                status = LUA_ERRMEM;
                break;
            }
            text = bigger;
            capacity *= 2;
        }
        size_t n = fread(text + size, 1, capacity - size, f);
        size += n;
        // The buffer has free space here, so zero bytes mean end of file or a read error, and
        // ferror tells which.
        if (n == 0)
        {
            if (ferror(f))
                status = LUA_ERRFILE;
            break;
        }
    }
    // stdin belongs to the process and stays open.
    if (f != stdin)
        fclose(f);
    if (status == 0)
    {
        // A script file reads as text: "\r\n" is a line end.
        size_t out = 0;
        // Compacts in place, which works because out never passes i. The 4 bytes "a\r\nb" become
        // the 3 bytes "a\nb", and a lone '\r' is kept.
        for (size_t i = 0; i < size; i++)
            if (!(text[i] == '\r' && i + 1 < size && text[i + 1] == '\n'))
                text[out++] = text[i];
        char name[260];
        // A long file name is cut to fit the array; this affects the chunk name and not which file
        // was opened. The "=stdin" format ignores the extra argument.
        snprintf(name, sizeof name, filename ? "@%s" : "=stdin", filename);
        status = Api_DoBuffer(L, text, out, name, strlen(name));
    }
    free(text);
    return status;
}

// ---- garbage collection ----

LUA_API int lua_getgcthreshold(lua_State* L)
{
    size_t kb = L->gcThreshold >> 10;
    // The int result is capped at INT_MAX, since a size_t count of kilobytes may not fit.
    return kb > INT_MAX ? INT_MAX : (int)kb;
}

LUA_API int lua_getgccount(lua_State* L)
{
    size_t kb = L->totalBytes >> 10;
    return kb > INT_MAX ? INT_MAX : (int)kb;
}

LUA_API void lua_setgcthreshold(lua_State* L, int newthreshold)
{
    if (newthreshold < 0)
        newthreshold = 0;
    // The largest kilobyte count whose byte value still fits; with a 32-bit size_t it is 4194303.
    // Anything above becomes the highest threshold instead of losing its top bits in the shift.
    size_t most = (size_t)-1 >> 10;
    L->gcThreshold = (size_t)newthreshold > most ? (size_t)-1 : (size_t)newthreshold << 10;
    // Lets a lowered threshold be checked at once and not at the next allocation.
    Gc_Check(L);
}

// ---- tags, errors and the rest ----

LUA_API int lua_newtag(lua_State* L)
{
    int tag = LUA_NOTAG;
    Guard(L, SaveStack(L, L->top), 0, [&](lua_State* L) { tag = Tm_NewTag(L); });
    return tag;
}

LUA_API int lua_copytagmethods(lua_State* L, int tagto, int tagfrom)
{
    Guard(L, SaveStack(L, L->top), 0, [=](lua_State* L) {
        // Both tags are checked before the first write, so a bad one leaves the methods untouched.
        // Events not valid for tagto are skipped and keep what they had.
        Tm_CheckTag(L, tagto);
        Tm_CheckTag(L, tagfrom);
        for (int e = 0; e < TM_N; e++)
            if (Tm_IsValidEvent(tagto, e))
                L->tagMethods[tagto].method[e] = L->tagMethods[tagfrom].method[e];
    });
    return tagto;
}

LUA_API void lua_settag(lua_State* L, int tag)
{
    EnsureTopValue(L);
    Guard(L, SaveStack(L, L->top - 1), 0, [=](lua_State* L) {
        LuaValue* o = L->top - 1;
        // A value gets a tag made by lua_newtag, or its own type's tag back.
        if (tag != o->type && (tag < LUA_NUMTAGS || tag > L->lastTag))
            Do_Error(L, "tag %d was not created by `newtag'", tag);
        // The tag is stored in the object, so other references to the same table or userdata see
        // it as well. A number passes the test above with its own type's tag but is refused here.
        if (IsTable(o))
            o->v.h->tag = tag;
        else if (o->type == LUA_TUSERDATA)
            o->v.u->tag = tag;
        else
            Do_Error(L, "cannot change the tag of a %s", Obj_TypeName(o));
        L->top--;
    });
}

LUA_API void lua_error(lua_State* L, const char* s)
{
    // Inside a protected call this does not come back to the caller; outside one, the error is
    // reported and lua_error returns.
    Guard(L, SaveStack(L, L->top), 0, [=](lua_State* L) { Do_Raise(L, s ? Str_NewZ(L, s) : nullptr, true); });
}

LUA_API int lua_next(lua_State* L, int index)
{
    EnsureTopValue(L);
    int found = 0;
    Guard(L, SaveStack(L, L->top - 1), 0, [&](lua_State* L) {
        LuaTable* t = CheckTable(L, index);
        // The value is written at L->top, one past the key, so its slot must exist first.
        Do_CheckStack(L, 1);
        int position = Table_PositionAfter(L, t, L->top - 1);
        // The next key replaces the old one and its value goes above it, one slot more than
        // before. At the end the old key is popped, and a caught error pops it and returns 0 as
        // well.
        if (Table_NextAt(t, position, L->top - 1, L->top))
        {
            L->top++;
            found = 1;
        }
        else
            L->top--;
    });
    return found;
}

LUA_API int lua_getn(lua_State* L, int index)
{
    LuaValue* t = Index2Adr(L, index);
    if (!t || !IsTable(t))
        return 0;
    double n = Table_GetN(L, t->v.h);
    // Clamped first, because converting a double outside the range of int is undefined.
    if (n >= INT_MAX)
        return INT_MAX;
    return n <= INT_MIN ? INT_MIN : (int)n;
}

LUA_API void lua_concat(lua_State* L, int n)
{
    int available = (int)(L->top - L->ci->base);
    if (n > available)
        n = available;
    // A single value stays as it is, not even converted to a string, and with n of 0 nothing is
    // pushed.
    if (n < 2)
        return;
    Guard(L, SaveStack(L, L->top - n), 1, [=](lua_State* L) {
        Vm_Concat(L, n);
        Gc_Check(L);
    });
}

LUA_API void* lua_newuserdata(lua_State* L, size_t size)
{
    void* block = nullptr;
    Guard(L, SaveStack(L, L->top), 1, [&](lua_State* L) {
        Do_CheckStack(L, 1);
        LuaUserdata* u = Udata_NewBlock(L, size);
        SetUserdata(L->top, u);
        L->top++;
        // Taken before the collector check and owned by the userdata, so the host must not free
        // it. After a caught error the result is null and a nil is on the stack.
        block = u->value;
        Gc_Check(L);
    });
    return block;
}
