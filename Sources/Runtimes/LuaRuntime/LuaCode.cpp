/*
 * Turns expression descriptors into register-machine instructions for the function held in a
 * FuncState. An ExpDesc moves from a variable or constant to an instruction whose target register
 * is still open (VRELOCABLE), and then to a value in a fixed register (VNONRELOC). Jumps with
 * unknown targets form lists linked through their own offset fields; those bound for the next
 * instruction wait in fs->jpc until Code_Emit patches them. Temporary registers are a stack topped
 * by freeReg, so they are released before the result takes its place. For a binary operator,
 * Code_Infix must run before the right operand is coded and Code_Posfix after it.
 */
#include "LuaCode.h"

#include <limits.h>

#include "LuaDo.h"
#include "LuaMemory.h"
#include "LuaTable.h"

namespace
{
// The true and false lists never share a jump, so they are equal only when both are empty.
bool HasJumps(const ExpDesc* e) { return e->t != e->f; }

// A number with pending jumps is no plain constant: its value depends on the path taken.
bool IsNumeral(const ExpDesc* e) { return e->k == VKNUM && e->t == NO_JUMP && e->f == NO_JUMP; }

// Follows a list link. Offsets count from the next instruction, so offset 4 in the jump at 10
// leads to 15; NO_JUMP in the field ends the list.
int GetJump(FuncState* fs, int pc)
{
    int offset = GetSBx(fs->f->code[pc]);
    return offset == NO_JUMP ? NO_JUMP : pc + 1 + offset;
}

// A conditional jump is a test followed directly by OP_JMP; the condition and the value to carry
// are in the test, so that is the instruction to change.
LuaInstruction* GetJumpControl(FuncState* fs, int pc)
{
    LuaInstruction* i = &fs->f->code[pc];
    if (pc >= 1 && IsTestOp(GetOp(i[-1])))
        return i - 1;
    return i;
}

// Whether some jump of the list has to produce a value of its own (is not a TESTSET).
bool NeedValue(FuncState* fs, int list)
{
    for (; list != NO_JUMP; list = GetJump(fs, list))
        if (GetOp(*GetJumpControl(fs, list)) != OP_TESTSET)
            return true;
    return false;
}

// Settles where a TESTSET puts its value. With no register wanted, or the value already in reg, it
// becomes a plain TEST that copies nothing. Returns false for other tests, which have no value to
// give.
bool PatchTestReg(FuncState* fs, int node, int reg)
{
    LuaInstruction* i = GetJumpControl(fs, node);
    if (GetOp(*i) != OP_TESTSET)
        return false;
    if (reg != NO_REG && reg != GetB(*i))
        SetA(i, reg);
    else
        *i = CreateABC(OP_TEST, GetB(*i), 0, GetC(*i));
    return true;
}

void RemoveValues(FuncState* fs, int list)
{
    for (; list != NO_JUMP; list = GetJump(fs, list))
        PatchTestReg(fs, list, NO_REG);
}

void PatchListAux(FuncState* fs, int list, int valueTarget, int reg, int defaultTarget)
{
    while (list != NO_JUMP)
    {
        // Read before Code_FixJump overwrites the offset that holds the link.
        int next = GetJump(fs, list);
        if (PatchTestReg(fs, list, reg))
            Code_FixJump(fs, list, valueTarget);
        else
            Code_FixJump(fs, list, defaultTarget);
        list = next;
    }
}

void DischargeJpc(FuncState* fs)
{
    // The instruction about to be written at pc becomes the target; no value is carried there.
    PatchListAux(fs, fs->jpc, fs->pc, NO_REG, fs->pc);
    fs->jpc = NO_JUMP;
}

int CondJump(FuncState* fs, LuaOpcode op, int a, int b, int c)
{
    // Emitting the test lands the jumps waiting in jpc on it, and keeps it right before the jump,
    // where GetJumpControl looks for it. The result is the position of the jump, not of the test.
    Code_ABC(fs, op, a, b, c);
    return Code_Jump(fs);
}

void FreeReg(FuncState* fs, int reg)
{
    // Constants and registers of active locals are not temporaries and stay. The rest only lowers
    // freeReg by one, so the register given must be the topmost.
    if (!IsK(reg) && reg >= fs->numActVar)
        fs->freeReg--;
}

void FreeExp(FuncState* fs, ExpDesc* e)
{
    if (e->k == VNONRELOC)
        FreeReg(fs, e->info);
}

int AddK(FuncState* fs, const LuaValue* key, const LuaValue* value)
{
    lua_State* L = fs->L;
    // kCache maps a constant to its index in f->k, so a name or number used twice in a function
    // takes one slot.
    const LuaValue* known = Table_Get(fs->kCache, key);
    if (IsNumber(known))
        return (int)known->v.n;
    if (fs->nk >= MAXCONSTANTS)
        Do_Error(L, "too many constants in a function (limit=%d)", MAXCONSTANTS);
    LuaValue* index = Table_Set(L, fs->kCache, key);
    LuaProto* f = fs->f;
    Mem_Grow(L, f->k, fs->nk, f->sizeK, MAXCONSTANTS, "constants in a function");
    f->k[fs->nk] = *value;
    SetNumber(index, fs->nk);
    return fs->nk++;
}

int NilK(FuncState* fs)
{
    // Nil cannot be a table key, so its index is kept in nilK instead of kCache.
    if (fs->nilK < 0)
    {
        LuaProto* f = fs->f;
        Mem_Grow(fs->L, f->k, fs->nk, f->sizeK, MAXCONSTANTS, "constants in a function");
        SetNil(&f->k[fs->nk]);
        fs->nilK = fs->nk++;
    }
    return fs->nilK;
}

int CodeLabel(FuncState* fs, int a, int b, int jump)
{
    // Marks the spot as a jump target before the load is emitted.
    Code_GetLabel(fs);
    return Code_ABC(fs, OP_LOADBOOL, a, b, jump);
}

// Puts the value in reg but leaves the t and f lists alone; Exp2Reg settles those. A VJMP comes
// back unchanged, which Exp2Reg tests for.
void Discharge2Reg(FuncState* fs, ExpDesc* e, int reg)
{
    Code_DischargeVars(fs, e);
    switch (e->k)
    {
    case VNIL:
        Code_Nil(fs, reg, 1);
        break;
    case VK:
        Code_ABxK(fs, OP_LOADK, reg, e->info);
        break;
    case VKNUM:
        Code_ABxK(fs, OP_LOADK, reg, Code_NumberK(fs, e->nval));
        break;
    case VRELOCABLE:
        // The instruction is already emitted; only its target register was open.
        SetA(Code_Get(fs, e), reg);
        break;
    case VNONRELOC:
        if (reg != e->info)
            Code_ABC(fs, OP_MOVE, reg, e->info, 0);
        break;
    default:   // VVOID and VJMP have nothing to put there
        return;
    }
    e->info = reg;
    e->k = VNONRELOC;
}

void Discharge2AnyReg(FuncState* fs, ExpDesc* e)
{
    if (e->k != VNONRELOC)
    {
        Code_ReserveRegs(fs, 1);
        Discharge2Reg(fs, e, fs->freeReg - 1);
    }
}

void Exp2Reg(FuncState* fs, ExpDesc* e, int reg)
{
    Discharge2Reg(fs, e, reg);
    // A comparison's jump is taken when it holds, so it joins the true list.
    if (e->k == VJMP)
        Code_Concat(fs, &e->t, e->info);
    if (HasJumps(e))
    {
        int loadFalse = NO_JUMP;
        int loadTrue = NO_JUMP;
        if (NeedValue(fs, e->t) || NeedValue(fs, e->f))
        {
            // A value already in reg must jump over the two loads below. For a comparison there is
            // none: falling through means false and runs into the first load.
            int skip = e->k == VJMP ? NO_JUMP : Code_Jump(fs);
            // For x = a < b this gives LT, JMP, a load of false that skips one instruction, and a
            // load of true that the JMP reaches. The two loads must stay adjacent for that skip to
            // work.
            loadFalse = CodeLabel(fs, reg, 0, 1);
            loadTrue = CodeLabel(fs, reg, 1, 0);
            Code_PatchToHere(fs, skip);
        }
        int end = Code_GetLabel(fs);
        // Tests that carry their value write it to reg and go to the end; other jumps go to the
        // load that makes their value.
        PatchListAux(fs, e->f, end, reg, loadFalse);
        PatchListAux(fs, e->t, end, reg, loadTrue);
    }
    e->f = e->t = NO_JUMP;
    e->info = reg;
    e->k = VNONRELOC;
}

// For comparisons only: CodeComp puts the condition in A, while TEST and TESTSET keep theirs in C.
void InvertJump(FuncState* fs, ExpDesc* e)
{
    LuaInstruction* i = GetJumpControl(fs, e->info);
    SetA(i, !GetA(*i));
}

// A jump taken when the value's truth is cond.
int JumpOnCond(FuncState* fs, ExpDesc* e, int cond)
{
    if (e->k == VRELOCABLE)
    {
        // Copied because the test emitted next overwrites the slot of the dropped NOT. Its
        // condition flips: jumping when `not a' is false means jumping when a is true.
        LuaInstruction ie = *Code_Get(fs, e);
        if (GetOp(ie) == OP_NOT)
        {
            fs->pc--;   // test the operand of the `not' instead
            return CondJump(fs, OP_TEST, GetB(ie), 0, !cond);
        }
    }
    Discharge2AnyReg(fs, e);
    FreeExp(fs, e);
    // The target register is still unknown; PatchTestReg fills it in or turns the instruction into
    // a TEST.
    return CondJump(fs, OP_TESTSET, NO_REG, e->info, cond);
}

// Leaves code that goes on when e is false, as the right side of `or' needs. Jumps for a true
// value gather in e->t, and earlier false jumps land here.
void GoIfFalse(FuncState* fs, ExpDesc* e)
{
    int pc;
    Code_DischargeVars(fs, e);
    switch (e->k)
    {
    case VNIL:
        pc = NO_JUMP;   // always false
        break;
    case VJMP:
        pc = e->info;
        break;
    default:
        // A constant is always true, but the jump must still carry it as the value of `or'.
        pc = JumpOnCond(fs, e, 1);
        break;
    }
    Code_Concat(fs, &e->t, pc);
    Code_PatchToHere(fs, e->f);
    e->f = NO_JUMP;
}

void CodeNot(FuncState* fs, ExpDesc* e)
{
    Code_DischargeVars(fs, e);
    switch (e->k)
    {
    case VNIL:
        // There is no boolean constant: `not nil' is the number 1, and `not' of any constant is
        // nil.
        e->k = VKNUM;
        e->nval = 1;
        break;
    case VK:
    case VKNUM:
        e->k = VNIL;
        break;
    case VJMP:
        InvertJump(fs, e);
        break;
    case VRELOCABLE:
    case VNONRELOC:
        Discharge2AnyReg(fs, e);
        FreeExp(fs, e);
        e->info = Code_ABC(fs, OP_NOT, 0, e->info, 0);
        e->k = VRELOCABLE;
        break;
    default:
        break;
    }
    // Negation swaps the exits. Its result is a truth value and not the operand, so the tests in
    // both lists must stop carrying theirs.
    int temp = e->f;
    e->f = e->t;
    e->t = temp;
    RemoveValues(fs, e->f);
    RemoveValues(fs, e->t);
}

// Folds arithmetic on two number constants; results that a constant cannot stand for stay to run.
bool ConstFolding(LuaOpcode op, ExpDesc* e1, const ExpDesc* e2)
{
    // 2 + 3 becomes the constant 5 without an instruction, while 3 - 3 is left to run because its
    // result is zero. Powers reach the default case and are not folded.
    if (!IsNumeral(e1) || !IsNumeral(e2))
        return false;
    double a = e1->nval;
    double b = e2->nval;
    double r;
    switch (op)
    {
    case OP_ADD: r = a + b; break;
    case OP_SUB: r = a - b; break;
    case OP_MUL: r = a * b; break;
    case OP_DIV:
        if (b == 0)
            return false;
        r = a / b;
        break;
    case OP_UNM: r = -a; break;
    default: return false;
    }
    if (r != r || r == 0)   // NaN, and a zero whose sign a constant would lose
        return false;
    e1->nval = r;
    return true;
}

void CodeArith(FuncState* fs, LuaOpcode op, ExpDesc* e1, ExpDesc* e2)
{
    if (ConstFolding(op, e1, e2))
        return;
    int o2 = op != OP_UNM ? Code_Exp2RK(fs, e2) : 0;
    int o1 = op != OP_UNM ? Code_Exp2RK(fs, e1) : Code_Exp2AnyReg(fs, e1);   // UNM reads a register
    // Registers are a stack, so the higher one is given back first.
    if (o1 > o2)
    {
        FreeExp(fs, e1);
        FreeExp(fs, e2);
    }
    else
    {
        FreeExp(fs, e2);
        FreeExp(fs, e1);
    }
    e1->info = Code_ABC(fs, op, 0, o1, o2);
    e1->k = VRELOCABLE;
}

// The comparison left op right, its operands written in the instruction swapped when asked.
void CodeComp(FuncState* fs, LuaOpcode op, int cond, ExpDesc* left, ExpDesc* right, bool swap)
{
    int o1 = Code_Exp2RK(fs, left);
    int o2 = Code_Exp2RK(fs, right);
    FreeExp(fs, right);
    FreeExp(fs, left);
    if (swap)
    {
        int temp = o1;
        o1 = o2;
        o2 = temp;
    }
    // The jump is taken when the comparison's outcome equals cond, so `~=' is OP_EQ with cond 0.
    left->info = CondJump(fs, op, cond, o1, o2);
    left->k = VJMP;
}
}

int Code_Emit(FuncState* fs, LuaInstruction i, int line)
{
    LuaProto* f = fs->f;
    // Must come before pc moves on, so that waiting jumps land on this instruction. Code and
    // lineInfo grow together, one line for each instruction.
    DischargeJpc(fs);
    Mem_Grow(fs->L, f->code, fs->pc, f->sizeCode, INT_MAX, "instructions");
    Mem_Grow(fs->L, f->lineInfo, fs->pc, f->sizeLineInfo, INT_MAX, "instructions");
    f->code[fs->pc] = i;
    f->lineInfo[fs->pc] = line;
    return fs->pc++;
}

int Code_ABC(FuncState* fs, LuaOpcode o, int a, int b, int c)
{
    return Code_Emit(fs, CreateABC(o, a, b, c), fs->ls->lastLine);
}

int Code_ABx(FuncState* fs, LuaOpcode o, int a, int bx)
{
    return Code_Emit(fs, CreateABx(o, a, bx), fs->ls->lastLine);
}

int Code_AsBx(FuncState* fs, LuaOpcode o, int a, int sbx)
{
    // The field is unsigned, so the offset is stored with MAXARG_SBX added: -1 is kept as
    // MAXARG_SBX - 1.
    return Code_ABx(fs, o, a, sbx + MAXARG_SBX);
}

int Code_ABxK(FuncState* fs, LuaOpcode o, int a, int k)
{
    // MAXARG_BX itself is the mark that the index follows in an EXTRAARG, so index MAXARG_BX
    // already takes the long form. The position returned is that of the first instruction, whose A
    // may still be patched.
    if (k < MAXARG_BX)
        return Code_ABx(fs, o, a, k);
    int pc = Code_ABx(fs, o, a, MAXARG_BX);
    Code_Emit(fs, CreateAx(OP_EXTRAARG, k), fs->ls->lastLine);
    return pc;
}

void Code_FixLine(FuncState* fs, int line)
{
    // Applies to the instruction emitted last, so it must be called right after it.
    fs->f->lineInfo[fs->pc - 1] = line;
}

void Code_Nil(FuncState* fs, int from, int n)
{
    // Extends the LOADNIL just before, unless a jump lands between the two.
    if (fs->pc > fs->lastTarget && fs->pc > 0)
    {
        LuaInstruction* previous = &fs->f->code[fs->pc - 1];
        if (GetOp(*previous) == OP_LOADNIL)
        {
            int pfrom = GetA(*previous);
            int pto = GetB(*previous);
            // If the previous LOADNIL covers registers 2 to 3, clearing 4 and 5 widens it to 2 to
            // 5. A range that leaves a gap or starts lower needs its own instruction.
            if (pfrom <= from && from <= pto + 1)
            {
                if (from + n - 1 > pto)
                    SetB(previous, from + n - 1);
                return;
            }
        }
    }
    Code_ABC(fs, OP_LOADNIL, from, from + n - 1, 0);
}

void Code_CheckStack(FuncState* fs, int n)
{
    // maxStackSize is a high-water mark and never shrinks; the limit is tested before the size is
    // narrowed to one byte.
    int newStack = fs->freeReg + n;
    if (newStack > fs->f->maxStackSize)
    {
        if (newStack >= MAXREGS)
            Lex_SyntaxError(fs->ls, "function or expression too complex");
        fs->f->maxStackSize = (unsigned char)newStack;
    }
}

void Code_ReserveRegs(FuncState* fs, int n)
{
    Code_CheckStack(fs, n);
    fs->freeReg += n;
}

int Code_StringK(FuncState* fs, LuaString* s)
{
    LuaValue v;
    SetString(&v, s);
    return AddK(fs, &v, &v);
}

int Code_NumberK(FuncState* fs, double r)
{
    LuaValue v;
    SetNumber(&v, r);
    return AddK(fs, &v, &v);
}

void Code_SetReturns(FuncState* fs, ExpDesc* e, int numResults)
{
    // The field holds the count plus one, so LUA_MULTRET (-1) is stored as 0. Expressions other
    // than calls are left as they are.
    if (e->k == VCALL)
        SetC(Code_Get(fs, e), numResults + 1);
}

void Code_SetOneRet(FuncState* fs, ExpDesc* e)
{
    if (e->k == VCALL)
    {
        e->k = VNONRELOC;
        // A call leaves its first result in its own base register, so the value already has a
        // fixed place.
        e->info = GetA(*Code_Get(fs, e));
    }
}

// Turns a variable into a value. Loads are emitted with target 0 as a placeholder, which
// Discharge2Reg replaces later.
void Code_DischargeVars(FuncState* fs, ExpDesc* e)
{
    switch (e->k)
    {
    case VLOCAL:
        e->k = VNONRELOC;
        break;
    case VUPVAL:
        e->info = Code_ABC(fs, OP_GETUPVAL, 0, e->info, 0);
        e->k = VRELOCABLE;
        break;
    case VGLOBAL:
        e->info = Code_ABxK(fs, OP_GETGLOBAL, 0, e->info);
        e->k = VRELOCABLE;
        break;
    case VINDEXED:
        // Key and table are released before the load, so its result can take one of their
        // registers.
        FreeReg(fs, e->aux);
        FreeReg(fs, e->info);
        e->info = Code_ABC(fs, OP_GETTABLE, 0, e->info, e->aux);
        e->k = VRELOCABLE;
        break;
    case VCALL:
        Code_SetOneRet(fs, e);
        break;
    default:
        break;
    }
}

void Code_Exp2NextReg(FuncState* fs, ExpDesc* e)
{
    Code_DischargeVars(fs, e);
    // Releasing first lets a temporary on the top keep its place: one in register 5 is freed, 5 is
    // reserved again, and no MOVE is needed.
    FreeExp(fs, e);
    Code_ReserveRegs(fs, 1);
    Exp2Reg(fs, e, fs->freeReg - 1);
}

int Code_Exp2AnyReg(FuncState* fs, ExpDesc* e)
{
    Code_DischargeVars(fs, e);
    if (e->k == VNONRELOC)
    {
        if (!HasJumps(e))
            return e->info;
        // Pending jumps would write their values into this register, which is fine for a temporary
        // but would change a local variable; a local therefore goes to a new register.
        if (e->info >= fs->numActVar)
        {
            Exp2Reg(fs, e, e->info);
            return e->info;
        }
    }
    Code_Exp2NextReg(fs, e);
    return e->info;
}

void Code_Exp2Val(FuncState* fs, ExpDesc* e)
{
    // Values arriving over different jumps can only meet in a register.
    if (HasJumps(e))
        Code_Exp2AnyReg(fs, e);
    else
        Code_DischargeVars(fs, e);
}

int Code_Exp2RK(FuncState* fs, ExpDesc* e)
{
    Code_Exp2Val(fs, e);
    int index = -1;
    switch (e->k)
    {
    case VNIL:
        index = NilK(fs);
        break;
    case VKNUM:
        index = Code_NumberK(fs, e->nval);
        break;
    case VK:
        index = e->info;
        break;
    default:
        break;
    }
    // A constant whose index does not fit the operand is loaded into a register instead.
    if (index >= 0 && index <= MAXINDEXRK)
        return RKAsK(index);
    return Code_Exp2AnyReg(fs, e);
}

void Code_StoreVar(FuncState* fs, ExpDesc* var, ExpDesc* e)
{
    switch (var->k)
    {
    case VLOCAL:
        // Released first, and the value is then built directly in the variable's register. The
        // early return avoids releasing it a second time below.
        FreeExp(fs, e);
        Exp2Reg(fs, e, var->info);
        return;
    case VGLOBAL:
        Code_ABxK(fs, OP_SETGLOBAL, Code_Exp2AnyReg(fs, e), var->info);
        break;
    case VINDEXED:
        Code_ABC(fs, OP_SETTABLE, var->info, var->aux, Code_Exp2RK(fs, e));
        break;
    default:
        break;
    }
    FreeExp(fs, e);
}

void Code_Self(FuncState* fs, ExpDesc* e, ExpDesc* key)
{
    Code_Exp2AnyReg(fs, e);
    // Releasing the object first lets the pair reserved next reuse its register. SELF fills func
    // with the method and func + 1 with the object.
    FreeExp(fs, e);
    int func = fs->freeReg;
    Code_ReserveRegs(fs, 2);
    Code_ABC(fs, OP_SELF, func, e->info, Code_Exp2RK(fs, key));
    FreeExp(fs, key);
    e->info = func;
    e->k = VNONRELOC;
}

void Code_Indexed(FuncState* fs, ExpDesc* t, ExpDesc* key)
{
    // info keeps the table's register, so t must already be in one; the key may be a register or a
    // constant.
    t->aux = Code_Exp2RK(fs, key);
    t->k = VINDEXED;
}

// The mirror of GoIfFalse: code goes on when e is true, false exits gather in e->f, and earlier
// true jumps land here.
void Code_GoIfTrue(FuncState* fs, ExpDesc* e)
{
    int pc;
    Code_DischargeVars(fs, e);
    switch (e->k)
    {
    case VK:
    case VKNUM:
        pc = NO_JUMP;   // always true
        break;
    case VNIL:
        pc = Code_Jump(fs);   // always false
        break;
    case VJMP:
        // A comparison jumps when it holds, but here the jump must be taken when it fails.
        InvertJump(fs, e);
        pc = e->info;
        break;
    default:
        pc = JumpOnCond(fs, e, 0);
        break;
    }
    Code_Concat(fs, &e->f, pc);
    Code_PatchToHere(fs, e->t);
    e->t = NO_JUMP;
}

int Code_Jump(FuncState* fs)
{
    // Jumps waiting for this spot now go where the new jump goes; bound for a spot that takes no
    // value, they must not carry one there.
    int pending = fs->jpc;
    // Emptied first, or emitting the jump would patch the waiting ones to land on it. They join
    // its list instead and go straight to its final target.
    fs->jpc = NO_JUMP;
    RemoveValues(fs, pending);
    int j = Code_AsBx(fs, OP_JMP, 0, NO_JUMP);
    Code_Concat(fs, &j, pending);
    return j;
}

int Code_GetLabel(FuncState* fs)
{
    // Code_Nil reads lastTarget so as not to widen a LOADNIL across a spot that jumps can reach.
    fs->lastTarget = fs->pc;
    return fs->pc;
}

void Code_FixJump(FuncState* fs, int pc, int dest)
{
    int offset = dest - (pc + 1);
    if (offset > MAXARG_SBX || offset < -MAXARG_SBX)
        Lex_SyntaxError(fs->ls, "control structure too long");
    SetSBx(&fs->f->code[pc], offset);
}

void Code_PatchList(FuncState* fs, int list, int target)
{
    // Nothing is emitted at pc yet, so jumps going there wait in jpc, where Code_Jump can still
    // redirect them.
    if (target == fs->pc)
        Code_PatchToHere(fs, list);
    else
        PatchListAux(fs, list, target, NO_REG, target);
}

void Code_PatchToHere(FuncState* fs, int list)
{
    Code_GetLabel(fs);
    Code_Concat(fs, &fs->jpc, list);
}

void Code_Concat(FuncState* fs, int* l1, int l2)
{
    if (l2 == NO_JUMP)
        return;
    if (*l1 == NO_JUMP)
    {
        *l1 = l2;
        return;
    }
    int list = *l1;
    int next;
    // Walks to the tail of the first list and stores the head of the second in its offset field.
    while ((next = GetJump(fs, list)) != NO_JUMP)
        list = next;
    Code_FixJump(fs, list, l2);
}

void Code_Prefix(FuncState* fs, UnOpr op, ExpDesc* e)
{
    if (op == OPR_NOT)
    {
        CodeNot(fs, e);
        return;
    }
    // A dummy second operand: ConstFolding demands two numerals even for a negation, so -5 still
    // folds.
    ExpDesc zero;
    InitExp(&zero, VKNUM, 0);
    if (!IsNumeral(e))
        Code_Exp2AnyReg(fs, e);
    CodeArith(fs, OP_UNM, e, &zero);
}

void Code_Infix(FuncState* fs, BinOpr op, ExpDesc* v)
{
    switch (op)
    {
    case OPR_AND:
        Code_GoIfTrue(fs, v);
        break;
    case OPR_OR:
        GoIfFalse(fs, v);
        break;
    case OPR_ADD:
    case OPR_SUB:
    case OPR_MUL:
    case OPR_DIV:
    case OPR_POW:
        // A numeral stays unplaced so that Code_Posfix can fold it. Other operands are settled
        // now, before the right side is coded, which keeps evaluation in order.
        if (!IsNumeral(v))
            Code_Exp2RK(fs, v);
        break;
    default:
        Code_Exp2RK(fs, v);
        break;
    }
}

void Code_Posfix(FuncState* fs, BinOpr op, ExpDesc* e1, ExpDesc* e2)
{
    switch (op)
    {
    case OPR_AND:
        // Code_GoIfTrue already closed e1's true list, so only its false exits join those of e2,
        // which then stands for the whole expression. `or' does the same with the true exits.
        Code_DischargeVars(fs, e2);
        Code_Concat(fs, &e2->f, e1->f);
        *e1 = *e2;
        break;
    case OPR_OR:
        Code_DischargeVars(fs, e2);
        Code_Concat(fs, &e2->t, e1->t);
        *e1 = *e2;
        break;
    case OPR_ADD: CodeArith(fs, OP_ADD, e1, e2); break;
    case OPR_SUB: CodeArith(fs, OP_SUB, e1, e2); break;
    case OPR_MUL: CodeArith(fs, OP_MUL, e1, e2); break;
    case OPR_DIV: CodeArith(fs, OP_DIV, e1, e2); break;
    case OPR_POW: CodeArith(fs, OP_POW, e1, e2); break;
    // Order comparisons all come down to `<': a <= b is not (b < a), a > b is b < a.
    case OPR_EQ: CodeComp(fs, OP_EQ, 1, e1, e2, false); break;
    case OPR_NE: CodeComp(fs, OP_EQ, 0, e1, e2, false); break;
    case OPR_LT: CodeComp(fs, OP_LT, 1, e1, e2, false); break;
    case OPR_LE: CodeComp(fs, OP_LT, 0, e1, e2, true); break;
    case OPR_GT: CodeComp(fs, OP_LT, 1, e1, e2, true); break;
    case OPR_GE: CodeComp(fs, OP_LT, 0, e1, e2, false); break;
    default:
        break;
    }
}

void Code_SetList(FuncState* fs, int base, int numElements, int toStore)
{
    // Blocks count from 1: with 50 fields per flush, 50 elements give block 1 and 51 give block 2.
    // A block too large for C is announced by 0 and follows in an EXTRAARG.
    int block = (numElements - 1) / FIELDS_PER_FLUSH + 1;
    if (block <= MAXARG_C)
        Code_ABC(fs, OP_SETLIST, base, toStore, block);
    else
    {
        Code_ABC(fs, OP_SETLIST, base, toStore, 0);
        Code_Emit(fs, CreateAx(OP_EXTRAARG, block), fs->ls->lastLine);
    }
    // The stored items are released and only the table at base remains.
    fs->freeReg = base + 1;
}

void Code_Ret(FuncState* fs, int first, int numResults)
{
    // Encoded like the results of a call: 1 returns nothing, and LUA_MULTRET becomes 0.
    Code_ABC(fs, OP_RETURN, first, numResults + 1, 0);
}
