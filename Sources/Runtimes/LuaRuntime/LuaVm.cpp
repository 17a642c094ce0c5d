/*
 * Runs compiled Lua functions and carries out the value operations that can fall back to tag
 * methods. Vm_Execute fetches instructions for the frame at L->ci, handles common cases inline and
 * sends the rest to the Vm_ functions. Those try the built-in behaviour, then call a tag method on
 * the stack top through CallTagMethod, or raise an error. Such a call may move the stack, so slots
 * are kept as offsets or found again from L->ci afterwards. The program counter is a local of
 * Vm_Execute and has to be in ci->savedPc before anything that can fail or call.
 */
#include "LuaVm.h"

#include "LuaDebugInfo.h"
#include "LuaDo.h"
#include "LuaFunction.h"
#include "LuaGc.h"
#include "LuaOpcodes.h"
#include "LuaString.h"
#include "LuaTable.h"

namespace
{
// Calls tm with two or three arguments, leaving numResults results on the top.
void CallTagMethod(lua_State* L, LuaClosure* tm, const LuaValue* a, const LuaValue* b, const LuaValue* c,
                   int numResults)
{
    // The arguments may live on the stack, which may move when it grows.
    LuaValue args[3] = { *a, *b, c ? *c : g_LuaNilValue };
    int numArgs = c ? 3 : 2;
    // Room for the function and up to three arguments. L->top is read only after this, since
    // growing may move the stack.
    Do_CheckStack(L, 4);
    LuaValue* func = L->top;
    SetClosure(func, tm);
    for (int i = 0; i < numArgs; i++)
        func[1 + i] = args[i];
    L->top = func + 1 + numArgs;
    Do_Call(L, func, numResults);
}

// Calls tm for exactly one result and moves it to result, which must be a slot of this stack: it
// is held as an offset during the call because its address may change. The value is popped again,
// so L->top ends where it started.
void CallTagMethodResult(lua_State* L, LuaClosure* tm, const LuaValue* a, const LuaValue* b, const LuaValue* c,
                         LuaValue* result)
{
    ptrdiff_t resultOffset = SaveStack(L, result);
    CallTagMethod(L, tm, a, b, c, 1);
    L->top--;
    *RestoreStack(L, resultOffset) = *L->top;
}

// A binary operation's tag method comes from the first operand, else the second, else the nil tag.
bool CallBinaryTagMethod(lua_State* L, const LuaValue* a, const LuaValue* b, LuaValue* result, int event)
{
    LuaClosure* tm = Tm_GetByObj(L, a, event);
    if (!tm)
        tm = Tm_GetByObj(L, b, event);
    if (!tm)
        tm = Tm_Get(L, LUA_TNIL, event);
    // False leaves result untouched and lets the caller raise the error that fits the operation.
    if (!tm)
        return false;
    // The event name goes along as third argument, so one function can serve several events: a + b
    // calls it with a, b and "add".
    LuaValue eventName;
    SetString(&eventName, L->eventNames[event]);
    CallTagMethodResult(L, tm, a, b, &eventName, result);
    return true;
}

// Compares bytes over the shorter length, then lets the shorter string come first. For "ab" and
// "abc" the first two bytes are equal and 2 < 3, so "ab" is less; zero bytes inside a string count
// like others.
bool StringLess(const LuaString* a, const LuaString* b)
{
    size_t len = a->len < b->len ? a->len : b->len;
    int order = memcmp(a->data, b->data, len);
    return order < 0 || (order == 0 && a->len < b->len);
}

inline bool IsStringOrNumber(const LuaValue* o)
{
    return o->type == LUA_TSTRING || o->type == LUA_TNUMBER;
}

// Picks the lookup that fits the key's type. An absent key gives the address of g_LuaNilValue,
// which callers compare with to tell a missing slot from a slot that holds nil.
inline const LuaValue* GetByKey(LuaTable* h, const LuaValue* key)
{
    if (IsString(key))
        return Table_GetStr(h, key->v.s);
    if (IsNumber(key))
        return Table_GetNum(h, key->v.n);
    return Table_Get(h, key);
}
}

// Accepts numbers and strings that read as numbers. The operand itself is not changed, and n may
// be used only when the result is true.
bool Vm_ToNumber(const LuaValue* o, double* n)
{
    if (IsNumber(o))
    {
        *n = o->v.n;
        return true;
    }
    return IsString(o) && Obj_StringToNumber(o->v.s->data, o->v.s->len, n);
}

// The number is overwritten by its string, so o has to be a slot that the caller may change, as
// the operand slots of Vm_Concat are.
bool Vm_ToString(lua_State* L, LuaValue* o)
{
    if (IsString(o))
        return true;
    if (!IsNumber(o))
        return false;
    char text[LUA_NUMBUFFER];
    Obj_NumberToString(o->v.n, text);
    SetString(o, Str_NewZ(L, text));
    return true;
}

// A table is read directly when its tag is the default one or has no "gettable" method; a nil
// found that way still gives an "index" method its chance. A value that is not a table needs a
// "gettable" method, else it is a type error.
void Vm_GetTable(lua_State* L, const LuaValue* t, const LuaValue* key, LuaValue* result)
{
    LuaClosure* tm;
    if (IsTable(t))
    {
        LuaTable* h = t->v.h;
        int tag = h->tag;
        if (tag == LUA_TTABLE || !(tm = Tm_Get(L, tag, TM_GETTABLE)))
        {
            const LuaValue* v = GetByKey(h, key);
            if (!IsNil(v) || !(tm = Tm_Get(L, tag, TM_INDEX)))
            {
                *result = *v;
                return;
            }
        }
    }
    else if (!(tm = Tm_GetByObj(L, t, TM_GETTABLE)))
        Dbg_TypeError(L, t, "index");
    CallTagMethodResult(L, tm, t, key, nullptr, result);
}

// Stores without looking at tag methods. The value is copied first, so it does not depend on the
// place it came from while Table_Set works on the table.
void Vm_RawSet(lua_State* L, LuaTable* t, const LuaValue* key, const LuaValue* value)
{
    LuaValue v = *value;
    if (IsNil(&v))
    {
        // Clearing an absent key adds nothing to the table.
        const LuaValue* slot = Table_Get(t, key);
        if (slot != &g_LuaNilValue)
            SetNil(const_cast<LuaValue*>(slot));
        else if (IsNil(key))
            Do_Error(L, "table index is nil");
        return;
    }
    *Table_Set(L, t, key) = v;
}

// The "settable" method replaces the store altogether: it gets table, key and value, its results
// are dropped, and nothing is written unless the method does it.
void Vm_SetTable(lua_State* L, const LuaValue* t, const LuaValue* key, const LuaValue* value)
{
    LuaClosure* tm;
    if (IsTable(t))
    {
        LuaTable* h = t->v.h;
        if (h->tag == LUA_TTABLE || !(tm = Tm_Get(L, h->tag, TM_SETTABLE)))
        {
            Vm_RawSet(L, h, key, value);
            return;
        }
    }
    else if (!(tm = Tm_GetByObj(L, t, TM_SETTABLE)))
        Dbg_TypeError(L, t, "index");
    CallTagMethod(L, tm, t, key, value, 0);
}

// The method is chosen by the tag of the global's present value, and gets the name and that value.
// An undefined global reads as nil, so a "getglobal" method on the nil tag sees each read of one.
void Vm_GetGlobal(lua_State* L, LuaString* name, LuaValue* result)
{
    const LuaValue* v = Table_GetStr(L->globals, name);
    LuaClosure* tm = Tm_GetByObj(L, v, TM_GETGLOBAL);
    if (!tm)
    {
        *result = *v;
        return;
    }
    LuaValue nameValue;
    SetString(&nameValue, name);
    CallTagMethodResult(L, tm, &nameValue, v, nullptr, result);
}

// The tag of the old value decides, not that of the new one. Without a method, an existing slot is
// overwritten in place, and assigning nil to an undefined global adds no entry.
void Vm_SetGlobal(lua_State* L, LuaString* name, const LuaValue* value)
{
    const LuaValue* old = Table_GetStr(L->globals, name);
    LuaClosure* tm = Tm_GetByObj(L, old, TM_SETGLOBAL);
    if (!tm)
    {
        LuaValue v = *value;
        if (old != &g_LuaNilValue)
            *const_cast<LuaValue*>(old) = v;
        else if (!IsNil(&v))
            *Table_SetStr(L, L->globals, name) = v;
        return;
    }
    LuaValue nameValue;
    SetString(&nameValue, name);
    CallTagMethod(L, tm, &nameValue, old, value, 0);
}

// Two numbers or two strings compare directly; a mixed pair such as 1 and "2" is not converted and
// needs an "lt" method.
bool Vm_LessThan(lua_State* L, const LuaValue* a, const LuaValue* b)
{
    if (IsNumber(a) && IsNumber(b))
        return a->v.n < b->v.n;
    if (IsString(a) && IsString(b))
        return StringLess(a->v.s, b->v.s);
    // Copied before the stack check, which may move the stack the operands live on.
    LuaValue left = *a;
    LuaValue right = *b;
    Do_CheckStack(L, 1);
    // CallTagMethodResult needs a stack slot for its result, so one is reserved on the top and set
    // to nil to hold a valid value meanwhile. Once popped, it is read at L->top; whatever is not
    // nil counts as true.
    LuaValue* result = L->top++;
    SetNil(result);
    if (!CallBinaryTagMethod(L, &left, &right, result, TM_LT))
        Dbg_OrderError(L, &left, &right);
    L->top--;
    return !IsNil(L->top);
}

// Converts both operands to numbers if it can, so "10" + 5 gives 15, and otherwise looks for a tag
// method. TM_UNM uses only a, and b is not converted for it. TM_POW skips the numeric part
// entirely.
void Vm_Arith(lua_State* L, LuaValue* result, const LuaValue* a, const LuaValue* b, int event)
{
    double x;
    double y;
    y = 0;
    if (event != TM_POW && Vm_ToNumber(a, &x) && (event == TM_UNM || Vm_ToNumber(b, &y)))
    {
        double r;
        switch (event)
        {
        case TM_ADD: r = x + y; break;
        case TM_SUB: r = x - y; break;
        case TM_MUL: r = x * y; break;
        case TM_DIV: r = x / y; break;
        default: r = -x; break;
        }
        SetNumber(result, r);
        return;
    }
    if (CallBinaryTagMethod(L, a, b, result, event))
        return;
    if (event == TM_POW)
        Do_Error(L, "undefined operation");   // `^' exists only through a "pow" tag method
    Dbg_ArithError(L, a, b);
}

// Works from the right end, replacing the last n values by one in each pass. With "x", t, "b", 1
// it first makes "b1", then calls the method for t and "b1", then joins "x" with that result. At
// least two values must be on the stack, because the first pass reads top - 2 before total is
// tested.
void Vm_Concat(lua_State* L, int total)
{
    do
    {
        LuaValue* top = L->top;
        int n = 2;
        // The tag method puts its result in the slot of the left operand, so n stays 2. The local
        // top may be out of date after that call; the code below therefore lowers L->top itself.
        if (!IsStringOrNumber(top - 2) || !IsStringOrNumber(top - 1))
        {
            if (!CallBinaryTagMethod(L, top - 2, top - 1, top - 2, TM_CONCAT))
                Dbg_ConcatError(L, top - 2, top - 1);
        }
        else
        {
            // Join as many strings and numbers as there are in a row, in one string.
            Vm_ToString(L, top - 1);
            size_t len = top[-1].v.s->len;
            for (n = 1; n < total && IsStringOrNumber(top - n - 1); n++)
            {
                Vm_ToString(L, top - n - 1);
                size_t piece = top[-n - 1].v.s->len;
                // Compared by subtraction so that the sum cannot wrap around before the test.
                if (piece >= LUA_MAXSTRLEN - len)
                    Do_Error(L, "string too long");
                len += piece;
            }
            LuaString* s = Str_Alloc(L, len);
            char* p = s->data;
            // Copies from the deepest slot upwards, which is the order of the operands in the
            // source: top[-n] first, top[-1] last.
            for (int i = n; i > 0; i--)
            {
                const LuaString* piece = top[-i].v.s;
                memcpy(p, piece->data, piece->len);
                p += piece->len;
            }
            SetString(top - n, Str_Intern(L, s));
        }
        // n values have become one, so n - 1 slots go away; joining 3 of 5 leaves 3 to do.
        total -= n - 1;
        L->top -= n - 1;
    } while (total > 1);
}

// An operand is either a constant or a register. The pointer is good only until the stack moves,
// so take it anew after PROTECT.
#define RKB(i) (IsK(GetB(i)) ? k + IndexK(GetB(i)) : base + GetB(i))
#define RKC(i) (IsK(GetC(i)) ? k + IndexK(GetC(i)) : base + GetC(i))
// Around anything that may raise an error, call a function or move the stack.
#define PROTECT(x)           \
    {                        \
        ci->savedPc = pc;    \
        x;                   \
        ci = L->ci;          \
        base = ci->base;     \
    }
// pc already points past the current instruction, so an offset of 0 goes on with the next one.
#define DO_JUMP(offset) (pc += (offset))
// Bx, or the EXTRAARG after the instruction for an index past it.
#define CONSTANT_INDEX() (GetBx(i) != MAXARG_BX ? GetBx(i) : GetAx(*pc++))
// The jump after a test instruction, taken at once.
#define DO_NEXT_JUMP() (pc += GetSBx(*pc) + 1)
// R(A) := t[key]: a default table at once, anything else through Vm_GetTable.
#define GET_TABLE(t, key)                                           \
    {                                                               \
        if (IsTable(t) && (t)->v.h->tag == LUA_TTABLE)              \
        {                                                           \
            const LuaValue* v = GetByKey((t)->v.h, key);            \
            if (!IsNil(v) || !Tm_Get(L, LUA_TTABLE, TM_INDEX))      \
            {                                                       \
                *ra = *v;                                           \
                continue;                                           \
            }                                                       \
        }                                                           \
        PROTECT(Vm_GetTable(L, t, key, ra));                        \
        continue;                                                   \
    }
// Numbers at once, anything else through Vm_Arith.
#define ARITH(op, event)                                    \
    {                                                       \
        const LuaValue* rb = RKB(i);                        \
        const LuaValue* rc = RKC(i);                        \
        if (IsNumber(rb) && IsNumber(rc))                   \
            SetNumber(ra, rb->v.n op rc->v.n);              \
        else                                                \
            PROTECT(Vm_Arith(L, ra, rb, rc, event));        \
        continue;                                           \
    }

// A Lua function called by Lua code runs in this same loop with a new LuaCallInfo, not by
// recursion; only a frame marked fromC leaves the loop.
void Vm_Execute(lua_State* L)
{
    LuaCallInfo* ci;
    LuaClosure* cl;
    LuaValue* base;
    LuaValue* k;
    const LuaInstruction* pc;
// Reached on entry, after a call into a Lua function and after a return to one. All locals are
// reloaded here, and the caller resumes at the savedPc that OP_CALL stored.
newFrame:
    ci = L->ci;
    cl = ci->func->v.cl;
    base = ci->base;
    k = cl->p->k;
    pc = ci->savedPc;
    for (;;)
    {
        const LuaInstruction i = *pc++;
        LuaValue* ra = base + GetA(i);
        switch (GetOp(i))
        {
        case OP_MOVE:
            *ra = base[GetB(i)];
            continue;
        // CONSTANT_INDEX may step pc over an EXTRAARG, so it must be evaluated exactly once per
        // instruction.
        case OP_LOADK:
            *ra = k[CONSTANT_INDEX()];
            continue;
        // True is the number 1 and false is nil. A nonzero C skips the next instruction.
        case OP_LOADBOOL:
            if (GetB(i))
                SetNumber(ra, 1);
            else
                SetNil(ra);
            if (GetC(i))
                pc++;
            continue;
        case OP_LOADNIL:
        {
            LuaValue* last = base + GetB(i);
            for (LuaValue* v = ra; v <= last; v++)
                SetNil(v);
            continue;
        }
        case OP_GETUPVAL:
            *ra = cl->upvalue[GetB(i)];
            continue;
        // The lookup is done here to spare the call when no method applies; Vm_GetGlobal repeats
        // it otherwise.
        case OP_GETGLOBAL:
        {
            LuaString* name = k[CONSTANT_INDEX()].v.s;
            const LuaValue* v = Table_GetStr(L->globals, name);
            if (!Tm_GetByObj(L, v, TM_GETGLOBAL))
            {
                *ra = *v;
                continue;
            }
            PROTECT(Vm_GetGlobal(L, name, ra));
            continue;
        }
        case OP_GETTABLE:
        {
            LuaValue* rb = base + GetB(i);
            const LuaValue* rc = RKC(i);
            // GET_TABLE and ARITH leave by continue on each path, so these cases do not fall
            // through.
            GET_TABLE(rb, rc);
        }
        // Only an existing slot without a "setglobal" method is written here; new globals go to
        // Vm_SetGlobal.
        case OP_SETGLOBAL:
        {
            LuaString* name = k[CONSTANT_INDEX()].v.s;
            const LuaValue* old = Table_GetStr(L->globals, name);
            if (old != &g_LuaNilValue && !Tm_GetByObj(L, old, TM_SETGLOBAL))
            {
                *const_cast<LuaValue*>(old) = *ra;
                continue;
            }
            PROTECT(Vm_SetGlobal(L, name, ra));
            continue;
        }
        case OP_SETTABLE:
        {
            const LuaValue* rb = RKB(i);
            const LuaValue* rc = RKC(i);
            // The shortcut only overwrites a slot that exists with a value that is not nil. New
            // keys and removals take the long way through Vm_SetTable.
            if (IsTable(ra) && ra->v.h->tag == LUA_TTABLE && !IsNil(rc))
            {
                const LuaValue* slot = GetByKey(ra->v.h, rb);
                if (slot != &g_LuaNilValue)
                {
                    *const_cast<LuaValue*>(slot) = *rc;
                    continue;
                }
            }
            PROTECT(Vm_SetTable(L, ra, rb, rc));
            continue;
        }
        case OP_NEWTABLE:
        {
            ci->savedPc = pc;
            LuaTable* t = Table_New(L, Op_SizeCodeToInt(GetB(i)), Op_SizeCodeToInt(GetC(i)));
            // The table goes into its register before Gc_Check, so that the collector finds it in
            // use.
            SetTable(ra, t);
            PROTECT(Gc_Check(L));
            continue;
        }
        case OP_SELF:
        {
            LuaValue* rb = base + GetB(i);
            const LuaValue* rc = RKC(i);
            // The object is copied before R(A) is written, because R(A) and R(B) may be the same
            // register.
            ra[1] = *rb;
            GET_TABLE(rb, rc);
        }
        case OP_ADD:
            ARITH(+, TM_ADD);
        case OP_SUB:
            ARITH(-, TM_SUB);
        case OP_MUL:
            ARITH(*, TM_MUL);
        case OP_DIV:
            ARITH(/, TM_DIV);
        // There is no shortcut for numbers, since even 2^3 needs a "pow" tag method.
        case OP_POW:
        {
            const LuaValue* rb = RKB(i);
            const LuaValue* rc = RKC(i);
            PROTECT(Vm_Arith(L, ra, rb, rc, TM_POW));
            continue;
        }
        case OP_UNM:
        {
            LuaValue* rb = base + GetB(i);
            if (IsNumber(rb))
                SetNumber(ra, -rb->v.n);
            else
                PROTECT(Vm_Arith(L, ra, rb, &g_LuaNilValue, TM_UNM));
            continue;
        }
        // Only nil is false, so not 0 gives nil.
        case OP_NOT:
            if (IsNil(base + GetB(i)))
                SetNumber(ra, 1);
            else
                SetNil(ra);
            continue;
        case OP_CONCAT:
        {
            int b = GetB(i);
            int c = GetC(i);
            // Vm_Concat takes its operands from the top, so the top is lowered to just after R(C).
            // For B = 3 and C = 5 it becomes base + 6 with 3 values below. The frame's own top is
            // put back before the collector runs.
            L->top = base + c + 1;
            PROTECT(Vm_Concat(L, c - b + 1));
            // Uses base afresh, because ra may point into the old stack.
            base[GetA(i)] = base[b];
            L->top = ci->top;
            PROTECT(Gc_Check(L));
            continue;
        }
        case OP_JMP:
            DO_JUMP(GetSBx(i));
            continue;
        // A holds the outcome wanted: if the comparison gives it, the jump that follows is taken,
        // else skipped. Equality has no tag method.
        case OP_EQ:
            if (Obj_RawEqual(RKB(i), RKC(i)) != (GetA(i) != 0))
                pc++;
            else
                DO_NEXT_JUMP();
            continue;
        case OP_LT:
        {
            const LuaValue* rb = RKB(i);
            const LuaValue* rc = RKC(i);
            bool less;
            if (IsNumber(rb) && IsNumber(rc))
                less = rb->v.n < rc->v.n;
            else
                PROTECT(less = Vm_LessThan(L, rb, rc));
            if (less != (GetA(i) != 0))
                pc++;
            else
                DO_NEXT_JUMP();
            continue;
        }
        case OP_TEST:
            if (!IsNil(ra) != (GetC(i) != 0))
                pc++;
            else
                DO_NEXT_JUMP();
            continue;
        // Copies R(B) and jumps only if its truth matches C, so with C nonzero a non-nil value is
        // kept as the result and the rest is skipped.
        case OP_TESTSET:
        {
            LuaValue* rb = base + GetB(i);
            if (!IsNil(rb) == (GetC(i) != 0))
            {
                *ra = *rb;
                DO_NEXT_JUMP();
            }
            else
                pc++;
            continue;
        }
        case OP_CALL:
        {
            int b = GetB(i);
            int numResults = GetC(i) - 1;
            // B is the number of arguments plus one: 3 means two arguments and a top at ra + 3.
            // With 0 the top was already set by the instruction before. C likewise is results plus
            // one, and 0 becomes LUA_MULTRET.
            if (b != 0)
                L->top = ra + b;
            ci->savedPc = pc;
            if (Do_PreCall(L, ra, numResults, 0) == PCR_LUA)
                goto newFrame;
            ci = L->ci;
            base = ci->base;
            // With LUA_MULTRET the top stays after the last result, where the next instruction
            // looks for the end.
            if (numResults >= 0)
                L->top = ci->top;
            continue;
        }
        case OP_RETURN:
        {
            int b = GetB(i);
            if (b != 0)
                L->top = ra + b - 1;
            // Read before Do_PosCall, which ends this frame.
            int fromC = ci->fromC;
            int wanted = Do_PosCall(L, ra);
            if (fromC)
                return;
            if (wanted != LUA_MULTRET)
                L->top = L->ci->top;
            goto newFrame;
        }
        case OP_FORPREP:
        {
            double init;
            double limit;
            double step;
            ci->savedPc = pc;
            if (!Vm_ToNumber(ra + 2, &step))
                Do_Error(L, "`for' step must be a number");
            if (!Vm_ToNumber(ra + 1, &limit))
                Do_Error(L, "`for' limit must be a number");
            if (!Vm_ToNumber(ra, &init))
                Do_Error(L, "`for' initial value must be a number");
            SetNumber(ra, init);
            SetNumber(ra + 1, limit);
            SetNumber(ra + 2, step);
            // The range is tested before the first pass: 5 to 3 with step 1 jumps past the body. A
            // step of 0 takes the downward test.
            if (step > 0 ? init > limit : init < limit)
                DO_JUMP(GetSBx(i));
            continue;
        }
        case OP_FORLOOP:
        {
            // Limit and step were stored as numbers by OP_FORPREP, so only the index is checked
            // again.
            if (!IsNumber(ra))
            {
                ci->savedPc = pc;
                Do_Error(L, "`for' index must be a number");
            }
            double step = ra[2].v.n;
            double index = ra->v.n + step;
            ra->v.n = index;
            // For 1 to 3 by 1 the index becomes 2, then 3, and jumps back; at 4 the loop ends.
            if (step > 0 ? index <= ra[1].v.n : index >= ra[1].v.n)
                DO_JUMP(GetSBx(i));
            continue;
        }
        case OP_TFORPREP:
            if (!IsTable(ra))
            {
                ci->savedPc = pc;
                Do_Error(L, "`for' table must be a table");
            }
            SetNumber(ra + 1, 0);
            DO_JUMP(GetSBx(i));
            continue;
        case OP_TFORLOOP:
        {
            // R(A+1) holds the position in the table, starting at 0 from OP_TFORPREP. Table_NextAt
            // fills in key and value, and returning 0 ends the loop.
            int position = Table_NextAt(ra->v.h, (int)ra[1].v.n, ra + 2, ra + 3);
            if (position)
            {
                ra[1].v.n = position;
                DO_JUMP(GetSBx(i));
            }
            continue;
        }
        case OP_SETLIST:
        {
            int n = GetB(i);
            int block = GetC(i);
            if (block == 0)
                block = GetAx(*pc++);
            LuaTable* h = ra->v.h;
            // Blocks count from 1, so block 2 starts at index FIELDS_PER_FLUSH + 1.
            int first = (block - 1) * FIELDS_PER_FLUSH;
            ci->savedPc = pc;
            for (int j = 1; j <= n; j++)
                *Table_SetInt(L, h, first + j) = ra[j];
            continue;
        }
        case OP_CLOSURE:
        {
            LuaProto* p = cl->p->p[GetBx(i)];
            ci->savedPc = pc;
            LuaClosure* ncl = Func_NewLuaClosure(L, p);
            // The captured values wait in R(A) onwards and are copied into the closure. R(A) is
            // also the target, so it is overwritten only afterwards.
            for (int j = 0; j < p->numUpvalues; j++)
                ncl->upvalue[j] = ra[j];
            SetClosure(ra, ncl);
            PROTECT(Gc_Check(L));
            continue;
        }
        default:
            // The compiler never writes anything else: damaged code stops here instead of running on.
            ci->savedPc = pc;
            Do_Error(L, "unknown opcode %d", static_cast<int>(GetOp(i)));
        }
    }
}
