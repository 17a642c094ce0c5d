#pragma once

// The instructions of the interpreter. Each is 32 bits: the operation in the low 6 bits, then A
// (8 bits), C (9 bits) and B (9 bits); Bx takes the place of B and C together, sBx is Bx less
// its middle, and Ax all 26 bits above the operation. B and C name a register, or with the high bit
// set a constant (RK).

#include "LuaObject.h"

enum LuaOpcode
{
    OP_MOVE,        // A B      R(A) := R(B)
    OP_LOADK,       // A Bx     R(A) := K(Bx); Bx MAXARG_BX: the index is in the EXTRAARG after it
    OP_LOADBOOL,    // A B C    R(A) := (B ? 1 : nil); if C skip the next instruction
    OP_LOADNIL,     // A B      R(A) .. R(B) := nil
    OP_GETUPVAL,    // A B      R(A) := upvalue B
    OP_GETGLOBAL,   // A Bx     R(A) := global K(Bx) (the index as for LOADK)
    OP_GETTABLE,    // A B C    R(A) := R(B)[RK(C)]
    OP_SETGLOBAL,   // A Bx     global K(Bx) := R(A) (the index as for LOADK)
    OP_SETTABLE,    // A B C    R(A)[RK(B)] := RK(C)
    OP_NEWTABLE,    // A B C    R(A) := {} with room for B array and C hash entries (as size codes)
    OP_SELF,        // A B C    R(A+1) := R(B); R(A) := R(B)[RK(C)]
    OP_ADD,         // A B C    R(A) := RK(B) + RK(C)
    OP_SUB,         // A B C    R(A) := RK(B) - RK(C)
    OP_MUL,         // A B C    R(A) := RK(B) * RK(C)
    OP_DIV,         // A B C    R(A) := RK(B) / RK(C)
    OP_POW,         // A B C    R(A) := RK(B) ^ RK(C), always through the "pow" tag method
    OP_UNM,         // A B      R(A) := -R(B)
    OP_NOT,         // A B      R(A) := not R(B)
    OP_CONCAT,      // A B C    R(A) := R(B) .. ... .. R(C)
    OP_JMP,         // sBx      pc += sBx
    OP_EQ,          // A B C    if (RK(B) == RK(C)) ~= A then skip the next instruction
    OP_LT,          // A B C    if (RK(B) <  RK(C)) ~= A then skip the next instruction
    OP_TEST,        // A C      if (R(A) ~= nil) ~= C then skip the next instruction
    OP_TESTSET,     // A B C    if (R(B) ~= nil) == C then R(A) := R(B) else skip the next instruction
    OP_CALL,        // A B C    R(A) .. R(A+C-2) := R(A)(R(A+1) .. R(A+B-1)); B 0: up to top; C 0: all
    OP_RETURN,      // A B      return R(A) .. R(A+B-2); B 0: up to top
    OP_FORPREP,     // A sBx    check the numbers R(A) .. R(A+2); pc += sBx when the loop runs no time
    OP_FORLOOP,     // A sBx    R(A) += R(A+2); pc += sBx while R(A) has not passed R(A+1)
    OP_TFORPREP,    // A sBx    check that R(A) is a table; R(A+1) := 0; pc += sBx
    OP_TFORLOOP,    // A sBx    R(A+2), R(A+3) := next entry of R(A) from position R(A+1); pc += sBx if any
    OP_SETLIST,     // A B C    R(A)[(C-1)*FIELDS_PER_FLUSH + i] := R(A+i), 1 <= i <= B; C 0: in the EXTRAARG
    OP_CLOSURE,     // A Bx     R(A) := closure of proto Bx, upvalues from R(A) ..
    OP_EXTRAARG,    // Ax       the argument of the instruction before it, never run itself
    NUM_OPCODES
};

enum
{
    SIZE_OP = 6,
    SIZE_A = 8,
    SIZE_B = 9,
    SIZE_C = 9,
    SIZE_BX = SIZE_B + SIZE_C,
    POS_A = SIZE_OP,
    POS_C = POS_A + SIZE_A,
    POS_B = POS_C + SIZE_C,
    POS_BX = POS_C,
    MAXARG_A = (1 << SIZE_A) - 1,
    MAXARG_B = (1 << SIZE_B) - 1,
    MAXARG_C = (1 << SIZE_C) - 1,
    MAXARG_BX = (1 << SIZE_BX) - 1,
    MAXARG_SBX = MAXARG_BX >> 1,
    MAXARG_AX = (1 << (SIZE_A + SIZE_BX)) - 1,
    BIT_RK = 1 << (SIZE_B - 1),     // B or C names a constant
    MAXINDEXRK = BIT_RK - 1,
    NO_REG = MAXARG_A,
    FIELDS_PER_FLUSH = 50,
};

inline LuaOpcode GetOp(LuaInstruction i) { return (LuaOpcode)(i & ((1 << SIZE_OP) - 1)); }
inline int GetA(LuaInstruction i) { return (int)((i >> POS_A) & MAXARG_A); }
inline int GetB(LuaInstruction i) { return (int)((i >> POS_B) & MAXARG_B); }
inline int GetC(LuaInstruction i) { return (int)((i >> POS_C) & MAXARG_C); }
inline int GetBx(LuaInstruction i) { return (int)((i >> POS_BX) & MAXARG_BX); }
inline int GetSBx(LuaInstruction i) { return GetBx(i) - MAXARG_SBX; }
inline int GetAx(LuaInstruction i) { return (int)(i >> POS_A); }

inline void SetOp(LuaInstruction* i, LuaOpcode o) { *i = (*i & ~(LuaInstruction)((1 << SIZE_OP) - 1)) | o; }
inline void SetA(LuaInstruction* i, int a) { *i = (*i & ~((LuaInstruction)MAXARG_A << POS_A)) | ((LuaInstruction)a << POS_A); }
inline void SetB(LuaInstruction* i, int b) { *i = (*i & ~((LuaInstruction)MAXARG_B << POS_B)) | ((LuaInstruction)b << POS_B); }
inline void SetC(LuaInstruction* i, int c) { *i = (*i & ~((LuaInstruction)MAXARG_C << POS_C)) | ((LuaInstruction)c << POS_C); }
inline void SetBx(LuaInstruction* i, int bx) { *i = (*i & ~((LuaInstruction)MAXARG_BX << POS_BX)) | ((LuaInstruction)bx << POS_BX); }
inline void SetSBx(LuaInstruction* i, int sbx) { SetBx(i, sbx + MAXARG_SBX); }

inline LuaInstruction CreateABC(LuaOpcode o, int a, int b, int c)
{
    return (LuaInstruction)o | ((LuaInstruction)a << POS_A) | ((LuaInstruction)b << POS_B) | ((LuaInstruction)c << POS_C);
}
inline LuaInstruction CreateABx(LuaOpcode o, int a, int bx)
{
    return (LuaInstruction)o | ((LuaInstruction)a << POS_A) | ((LuaInstruction)bx << POS_BX);
}

inline LuaInstruction CreateAx(LuaOpcode o, int ax)
{
    return (LuaInstruction)o | ((LuaInstruction)ax << POS_A);
}

inline bool IsK(int x) { return (x & BIT_RK) != 0; }
inline int IndexK(int x) { return x & ~BIT_RK; }
inline int RKAsK(int x) { return x | BIT_RK; }

// Instructions that decide whether the next one (a jump) runs.
inline bool IsTestOp(LuaOpcode o) { return o == OP_EQ || o == OP_LT || o == OP_TEST || o == OP_TESTSET; }

// Table sizes in B and C of OP_NEWTABLE: eeeeexxx stands for (1xxx) * 2^(eeeee-1), or xxx when eeeee is 0.
int Op_IntToSizeCode(unsigned int x);
int Op_SizeCodeToInt(int code);
