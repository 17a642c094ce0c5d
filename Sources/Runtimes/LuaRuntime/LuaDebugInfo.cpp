/*
 * Recovers names and line numbers from compiled Lua code, for error messages and for the
 * lua_getstack and lua_getinfo calls. A frame's savedPc yields the current instruction, and from
 * there the bytecode is scanned backwards in effect, from a register to the instruction that
 * filled it and the name that instruction used. The Dbg_*Error functions add that name to their
 * text and leave through Do_Error, so none of them returns. lua_getstack must fill i_ci before
 * lua_getinfo is asked about a frame.
 */
#include "LuaDebugInfo.h"

#include <stdio.h>

#include "LuaDo.h"
#include "LuaFunction.h"
#include "LuaOpcodes.h"
#include "LuaVm.h"
#include "luadebug.h"

namespace
{
LuaProto* ProtoOf(const LuaCallInfo* ci)
{
    return ci->func->v.cl->p;
}

// The last instruction before lastPc that wrote reg, or -1 when a jump may have passed it by.
int FindSetReg(const LuaProto* p, int lastPc, int reg)
{
    // One forward pass keeps the latest writer and the farthest forward jump target seen so far. A
    // write lying before that target may have been skipped, so the register's origin is unknown.
    // With a jump at 5 to 9, a write at 7 gives -1, while a write at 9 gives 9, since both paths
    // meet there.
    int setter = -1;
    int jumpTarget = 0;
    for (int pc = 0; pc < lastPc; pc++)
    {
        LuaInstruction i = p->code[pc];
        LuaOpcode op = GetOp(i);
        int a = GetA(i);
        bool changes;
        int dest = -1;
        switch (op)
        {
        case OP_LOADNIL:
            changes = a <= reg && reg <= GetB(i);
            break;
        case OP_CALL:
            // A call puts its results from A upwards and its callee's frame lies there too, so no
            // register from A on keeps a known value.
            changes = reg >= a;
            break;
        case OP_SELF:
            changes = reg == a || reg == a + 1;
            break;
        case OP_FORPREP:
            changes = a <= reg && reg <= a + 2;
            dest = pc + 1 + GetSBx(i);
            break;
        case OP_FORLOOP:
            changes = reg == a;
            dest = pc + 1 + GetSBx(i);
            break;
        case OP_TFORPREP:
            changes = reg == a + 1;
            dest = pc + 1 + GetSBx(i);
            break;
        case OP_TFORLOOP:
            changes = a + 1 <= reg && reg <= a + 3;
            dest = pc + 1 + GetSBx(i);
            break;
        case OP_JMP:
            changes = false;
            dest = pc + 1 + GetSBx(i);
            break;
        case OP_LOADBOOL:
            changes = reg == a;
            // A nonzero C skips the next instruction, which makes this a jump as well as a write.
            if (GetC(i))
                dest = pc + 2;
            break;
        case OP_SETLIST:
        case OP_EXTRAARG:
        case OP_SETGLOBAL:
        case OP_SETTABLE:
        case OP_EQ:
        case OP_LT:
        case OP_TEST:
        case OP_RETURN:
            changes = false;
            break;
        default:
            changes = reg == a;
            break;
        }
        // Backward jumps and jumps beyond lastPc are ignored, as neither can skip a write between
        // here and lastPc.
        if (dest > pc && dest <= lastPc && dest > jumpTarget)
            jumpTarget = dest;
        if (changes)
            setter = pc < jumpTarget ? -1 : pc;
    }
    return setter;
}

// Only a constant string key can be shown as a name; a key held in a register or a numeric
// constant gives null.
const char* ConstantName(const LuaProto* p, int rk)
{
    if (IsK(rk) && IsString(&p->k[IndexK(rk)]))
        return StrData(p->k[IndexK(rk)].v.s);
    return nullptr;
}

// An active local's own name wins. Otherwise the instruction that last set the register decides,
// and null means that no name can be given.
const char* GetObjName(const LuaProto* p, int pc, int reg, const char** name)
{
    if ((*name = Func_LocalName(p, reg + 1, pc)) != nullptr)
        return "local";
    int setter = FindSetReg(p, pc, reg);
    if (setter < 0)
        return nullptr;
    LuaInstruction i = p->code[setter];
    switch (GetOp(i))
    {
    case OP_GETGLOBAL:
    {
        // The largest Bx value is a marker that the index did not fit and sits in the EXTRAARG
        // that follows.
        int index = GetBx(i) != MAXARG_BX ? GetBx(i) : GetAx(p->code[setter + 1]);
        *name = StrData(p->k[index].v.s);
        return "global";
    }
    case OP_MOVE:
        // Following a copy goes to an earlier instruction and a lower register each time, so the
        // recursion ends.
        if (GetB(i) < GetA(i))
            return GetObjName(p, setter, GetB(i), name);
        return nullptr;
    case OP_GETTABLE:
        *name = ConstantName(p, GetC(i));
        return *name ? "field" : nullptr;
    case OP_SELF:
        *name = ConstantName(p, GetC(i));
        return *name ? "method" : nullptr;
    case OP_GETUPVAL:
        if (GetB(i) < p->sizeUpvalueNames)
        {
            *name = StrData(p->upvalueNames[GetB(i)]);
            return "upvalue";
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// How the function of ci was reached: by a call instruction (named after the called value), from
// inside an instruction (a tag method), or from C (no name).
const char* GetFuncName(lua_State* L, const LuaCallInfo* ci, const char** name)
{
    *name = nullptr;
    // The record at baseCi is not a real call, so the first frame above it has no caller to look
    // at.
    if (ci - 1 <= L->baseCi || !Ci_IsLua(ci - 1))
        return "";
    if (ci->fromC)
    {
        *name = "?";
        return "tag method";
    }
    const LuaCallInfo* caller = ci - 1;
    int pc = Dbg_CurrentPc(caller);
    LuaInstruction i = ProtoOf(caller)->code[pc];
    if (GetOp(i) != OP_CALL)
        return "";
    const char* kind = GetObjName(ProtoOf(caller), pc, GetA(i), name);
    return kind ? kind : "";
}

void FuncInfo(const LuaValue* func, lua_Debug* ar)
{
    const LuaClosure* cl = func->v.cl;
    if (cl->isC)
    {
        ar->source = "=C";
        ar->linedefined = -1;
        ar->what = "C";
    }
    else
    {
        ar->source = StrData(cl->p->source);
        ar->linedefined = cl->p->lineDefined;
        ar->what = ar->linedefined == 0 ? "main" : "Lua";
    }
    Obj_ChunkId(ar->short_src, ar->source, sizeof ar->short_src);
}
}

int Dbg_CurrentPc(const LuaCallInfo* ci)
{
    if (!Ci_IsLua(ci))
        return -1;
    // savedPc points at the next instruction, hence the minus one: code + 5 means that 4 is
    // running. A frame that has not started yet gives -1.
    return (int)(ci->savedPc - ProtoOf(ci)->code) - 1;
}

int Dbg_CurrentLine(const LuaCallInfo* ci)
{
    int pc = Dbg_CurrentPc(ci);
    if (!Ci_IsLua(ci))
        return -1;
    const LuaProto* p = ProtoOf(ci);
    // A frame that has not run an instruction falls back to the line where its function was
    // defined.
    return pc < 0 || pc >= p->sizeLineInfo ? p->lineDefined : p->lineInfo[pc];
}

bool Dbg_Where(lua_State* L, char* out, size_t size)
{
    // C frames are passed over, so an error raised in a C function is placed at the Lua line that
    // led to it.
    for (const LuaCallInfo* ci = L->ci; ci > L->baseCi; ci--)
        if (Ci_IsLua(ci))
        {
            char chunk[LUA_IDSIZE];
            Obj_ChunkId(chunk, StrData(ProtoOf(ci)->source), sizeof chunk);
            snprintf(out, size, "  at line %d in %s\n", Dbg_CurrentLine(ci), chunk);
            return true;
        }
    return false;
}

void Dbg_TypeError(lua_State* L, const LuaValue* o, const char* operation)
{
    const char* name = nullptr;
    const char* kind = nullptr;
    const LuaCallInfo* ci = L->ci;
    // The value is matched by address, not by content: o must point into the running frame's
    // registers. A constant or a copy elsewhere gets the message without a name.
    if (Ci_IsLua(ci) && o >= ci->base && o < ci->top)
        kind = GetObjName(ProtoOf(ci), Dbg_CurrentPc(ci), (int)(o - ci->base), &name);
    if (kind)
        Do_Error(L, "attempt to %.30s %s `%.40s' (a %s value)", operation, kind, name, Obj_TypeName(o));
    Do_Error(L, "attempt to %.30s a %s value", operation, Obj_TypeName(o));
}

void Dbg_ArithError(lua_State* L, const LuaValue* a, const LuaValue* b)
{
    double n;
    // Blames the operand that fails to convert, the first one if both do: in 1 + nil the left side
    // converts, so b is reported.
    Dbg_TypeError(L, Vm_ToNumber(a, &n) ? b : a, "perform arithmetic on");
}

void Dbg_ConcatError(lua_State* L, const LuaValue* a, const LuaValue* b)
{
    bool aJoins = IsString(a) || IsNumber(a);
    Dbg_TypeError(L, aJoins ? b : a, "concat");
}

void Dbg_OrderError(lua_State* L, const LuaValue* a, const LuaValue* b)
{
    const char* t1 = Obj_TypeName(a);
    const char* t2 = Obj_TypeName(b);
    // This compares pointers, so it relies on Obj_TypeName returning the same string for the same
    // type.
    if (t1 == t2)
        Do_Error(L, "attempt to compare two %s values", t1);
    Do_Error(L, "attempt to compare %s with %s", t1, t2);
}

LUA_API int lua_getstack(lua_State* L, int level, lua_Debug* ar)
{
    // Level 0 is the running function. With three calls active, levels 0 to 2 map to indexes 3 to
    // 1, and level 3 is refused because index 0 is the base record. An index is kept rather than a
    // pointer because the call array can move.
    if (level < 0 || level >= L->ci - L->baseCi)
        return 0;
    ar->i_ci = (int)(L->ci - L->baseCi) - level;
    return 1;
}

LUA_API int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar)
{
    const LuaCallInfo* ci = nullptr;
    LuaValue func;
    // A leading '>' takes the function from the top of the stack instead of a frame, so ci stays
    // null and the line and name options have nothing to report.
    if (*what == '>')
    {
        what++;
        if (L->top <= L->ci->base)
            return 0;
        func = *--L->top;
    }
    else
    {
        if (ar->i_ci <= 0 || ar->i_ci > L->ci - L->baseCi)
            return 0;
        ci = L->baseCi + ar->i_ci;
        func = *ci->func;
    }
    if (!IsFunction(&func))
        return 0;
    for (; *what; what++)
    {
        switch (*what)
        {
        case 'S':
            FuncInfo(&func, ar);
            break;
        case 'l':
            ar->currentline = ci ? Dbg_CurrentLine(ci) : -1;
            break;
        case 'u':
            ar->nups = func.v.cl->numUpvalues;
            break;
        case 'n':
            ar->namewhat = ci ? GetFuncName(L, ci, &ar->name) : "";
            if (!ci)
                ar->name = nullptr;
            break;
        case 'f':
            // The push may use the LUA_EXTRASTACK slots past stackLast instead of growing the
            // stack, which could raise an error or move it.
            if (L->top < L->stackLast + LUA_EXTRASTACK)
                *L->top++ = func;
            break;
        default:
            return 0;
        }
    }
    return 1;
}
