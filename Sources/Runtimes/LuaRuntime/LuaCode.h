#pragma once

// The code generator under the parser: expression descriptors, registers, constants and jump lists.

#include "LuaLexer.h"
#include "LuaOpcodes.h"

enum
{
    NO_JUMP = -1,
    MAXLOCALS = 200,      // local variables active at once in a function
    MAXUPVALUES = 32,     // upvalues of a function
    MAXREGS = 250,        // registers of a function
    MAXCONSTANTS = 1 << 19,
};

enum ExpKind
{
    VVOID,       // no value (an empty expression list)
    VNIL,
    VKNUM,       // nval is the number
    VK,          // info is the constant's index
    VLOCAL,      // info is the local's register
    VUPVAL,      // info is the upvalue's index
    VGLOBAL,     // info is the constant index of the name
    VINDEXED,    // info is the table's register, aux the key as RK
    VJMP,        // info is the jump taken when the comparison is true
    VRELOCABLE,  // info is the instruction whose A still has to be chosen
    VNONRELOC,   // info is the register holding the value
    VCALL,       // info is the call instruction
};

struct ExpDesc
{
    ExpKind k;
    int info;
    int aux;
    double nval;
    int t;   // jumps to take when the value is true
    int f;   // jumps to take when it is nil
};

enum BinOpr
{
    OPR_ADD, OPR_SUB, OPR_MUL, OPR_DIV, OPR_POW, OPR_CONCAT,
    OPR_NE, OPR_EQ, OPR_LT, OPR_LE, OPR_GT, OPR_GE,
    OPR_AND, OPR_OR,
    OPR_NOBINOPR
};

enum UnOpr { OPR_MINUS, OPR_NOT, OPR_NOUNOPR };

struct UpvalDesc
{
    LuaString* name;
    bool isLocal;    // a local of the enclosing function (index is its register), else a global
    int index;
};

struct BlockCnt
{
    BlockCnt* previous;
    int breakList;
    int numActVar;   // locals active when the block started
    bool isBreakable;
};

struct FuncState
{
    LuaProto* f;
    LuaTable* kCache;    // constant -> its index
    FuncState* prev;
    LexState* ls;
    lua_State* L;
    BlockCnt* bl;
    int pc;              // next instruction
    int lastTarget;      // last instruction that is the target of a jump
    int jpc;             // jumps waiting for the next instruction
    int freeReg;
    int nk;
    int np;
    int nLocVars;
    int numActVar;
    int nups;
    int nilK;            // index of the nil constant, -1 before it is needed
    unsigned short actVar[MAXLOCALS];
    UpvalDesc upvalues[MAXUPVALUES];
};

inline void InitExp(ExpDesc* e, ExpKind k, int info)
{
    e->k = k;
    e->info = info;
    e->aux = 0;
    e->nval = 0;
    e->t = e->f = NO_JUMP;
}

inline LuaInstruction* Code_Get(FuncState* fs, const ExpDesc* e) { return &fs->f->code[e->info]; }

int Code_Emit(FuncState* fs, LuaInstruction i, int line);
int Code_ABC(FuncState* fs, LuaOpcode o, int a, int b, int c);
int Code_ABx(FuncState* fs, LuaOpcode o, int a, int bx);
int Code_AsBx(FuncState* fs, LuaOpcode o, int a, int sbx);
// An instruction naming constant k, with an EXTRAARG after it when k does not fit in Bx.
int Code_ABxK(FuncState* fs, LuaOpcode o, int a, int k);
void Code_FixLine(FuncState* fs, int line);
void Code_Nil(FuncState* fs, int from, int n);
void Code_CheckStack(FuncState* fs, int n);
void Code_ReserveRegs(FuncState* fs, int n);
int Code_StringK(FuncState* fs, LuaString* s);
int Code_NumberK(FuncState* fs, double r);

void Code_DischargeVars(FuncState* fs, ExpDesc* e);
int Code_Exp2AnyReg(FuncState* fs, ExpDesc* e);
void Code_Exp2NextReg(FuncState* fs, ExpDesc* e);
void Code_Exp2Val(FuncState* fs, ExpDesc* e);
int Code_Exp2RK(FuncState* fs, ExpDesc* e);
void Code_SetReturns(FuncState* fs, ExpDesc* e, int numResults);
void Code_SetOneRet(FuncState* fs, ExpDesc* e);
void Code_StoreVar(FuncState* fs, ExpDesc* var, ExpDesc* e);
void Code_Self(FuncState* fs, ExpDesc* e, ExpDesc* key);
void Code_Indexed(FuncState* fs, ExpDesc* t, ExpDesc* key);
void Code_GoIfTrue(FuncState* fs, ExpDesc* e);

int Code_Jump(FuncState* fs);
int Code_GetLabel(FuncState* fs);
void Code_FixJump(FuncState* fs, int pc, int dest);
void Code_PatchList(FuncState* fs, int list, int target);
void Code_PatchToHere(FuncState* fs, int list);
void Code_Concat(FuncState* fs, int* l1, int l2);

void Code_Prefix(FuncState* fs, UnOpr op, ExpDesc* e);
// Binary operators other than `..', which the parser compiles as a chain of its own.
void Code_Infix(FuncState* fs, BinOpr op, ExpDesc* v);
void Code_Posfix(FuncState* fs, BinOpr op, ExpDesc* e1, ExpDesc* e2);

void Code_SetList(FuncState* fs, int base, int numElements, int toStore);
void Code_Ret(FuncState* fs, int first, int numResults);
