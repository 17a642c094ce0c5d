/*
 * Compiles source text straight to bytecode in one pass: recursive descent routines read tokens
 * and emit instructions as they go, with no syntax tree between. Each function being compiled has
 * a FuncState, linked to the enclosing one through prev, and ls->fs is the one that receives code.
 * Expressions are handed around as ExpDesc descriptions and reach a register only when their user
 * asks, so the order of the Code_ calls fixes both evaluation order and register layout. Active
 * locals occupy the lowest registers and temporaries lie above them, and Chunk drops the
 * temporaries after each statement. Parse_Chunk starts the process and returns the finished main
 * function.
 */
#include "LuaParser.h"

#include <stdio.h>

#include "LuaCode.h"
#include "LuaFunction.h"
#include "LuaMemory.h"
#include "LuaString.h"
#include "LuaTable.h"

namespace
{
// ---- tokens ----

bool BlockFollow(int token)
{
    // The end of input counts too, so an unclosed block stops here and its opener's CheckMatch
    // reports it. The token is left for the caller to consume.
    return token == TK_ELSE || token == TK_ELSEIF || token == TK_END || token == TK_UNTIL || token == TK_EOS;
}

[[noreturn]] void ErrorExpected(LexState* ls, int token)
{
    char symbol[16];
    char message[64];
    snprintf(message, sizeof message, "`%s' expected", Lex_TokenName(token, symbol, sizeof symbol));
    Lex_SyntaxError(ls, message);
}

// Reads past the token only when it matches; on false the input has not moved, which makes this
// the test for optional parts.
bool TestNext(LexState* ls, int token)
{
    if (ls->t.token != token)
        return false;
    Lex_Next(ls);
    return true;
}

// Leaves the token in place, so CheckName can still take its string and Parse_Chunk can test for
// the end of input.
void Check(LexState* ls, int token)
{
    if (ls->t.token != token)
        ErrorExpected(ls, token);
}

void CheckNext(LexState* ls, int token)
{
    Check(ls, token);
    Lex_Next(ls);
}

// `what` is the closing token, `who` the one that opened the construct at line `where`.
void CheckMatch(LexState* ls, int what, int who, int where)
{
    if (TestNext(ls, what))
        return;
    // When both are on the same line, naming the opener's line would add nothing.
    if (where == ls->lineNumber)
        ErrorExpected(ls, what);
    char whatName[16];
    char whoName[16];
    char message[100];
    snprintf(message, sizeof message, "`%s' expected (to close `%s' at line %d)",
             Lex_TokenName(what, whatName, sizeof whatName), Lex_TokenName(who, whoName, sizeof whoName), where);
    Lex_SyntaxError(ls, message);
}

LuaString* CheckName(LexState* ls)
{
    Check(ls, TK_NAME);
    // The string has to be taken first, because Lex_Next replaces the current token.
    LuaString* name = ls->t.string;
    Lex_Next(ls);
    return name;
}

// Bounds the native stack used by recursion: Chunk, SubExpr and the steps of a multiple assignment
// each count one level. Calls must be paired with LeaveLevel, except on the error path, which does
// not return.
void EnterLevel(LexState* ls)
{
    if (++ls->nestLevel > LUA_MAXCCALLS)
        Lex_SyntaxError(ls, "chunk has too many syntax levels");
}

void LeaveLevel(LexState* ls)
{
    ls->nestLevel--;
}

// ---- variables ----

LuaLocVar* GetLocVar(FuncState* fs, int i)
{
    // Two steps: the i-th active local lives in register i, and actVar[i] is the index of its
    // entry in locVars. The entry outlives the scope, while the register is used again.
    return &fs->f->locVars[fs->actVar[i]];
}

// Declares the n-th local of a group without making it visible. SearchLocal finds it only after
// AdjustLocalVars, so in `local x = x` the right side still means the outer x.
void NewLocalVar(LexState* ls, LuaString* name, int n)
{
    FuncState* fs = ls->fs;
    // The group's earlier names are not in numActVar yet, hence n; the 1 is for this variable.
    if (fs->numActVar + n + 1 > MAXLOCALS)
    {
        char message[64];
        snprintf(message, sizeof message, "too many local variables (limit=%d)", MAXLOCALS);
        Lex_SyntaxError(ls, message);
    }
    LuaProto* f = fs->f;
    // The limit keeps the entry's index within the unsigned short stored in actVar.
    Mem_Grow(fs->L, f->locVars, fs->nLocVars, f->sizeLocVars, 0x7FFF, "local variables");
    f->locVars[fs->nLocVars].name = name;
    f->locVars[fs->nLocVars].startPc = 0;
    f->locVars[fs->nLocVars].endPc = 0;
    fs->actVar[fs->numActVar + n] = (unsigned short)fs->nLocVars++;
}

void NewLocalVarZ(LexState* ls, const char* name, int n)
{
    NewLocalVar(ls, Str_NewZ(ls->L, name), n);
}

// Activates the last `count` declared locals from the next instruction on. Their values must
// already be in their registers, or be put there by the code that follows.
void AdjustLocalVars(LexState* ls, int count)
{
    FuncState* fs = ls->fs;
    // The total is raised first, so the loop counts back from it: with 2 locals before and count 2
    // it becomes 4, and entries 2 and 3 get their startPc.
    fs->numActVar += count;
    for (; count; count--)
        GetLocVar(fs, fs->numActVar - count)->startPc = fs->pc;
}

void RemoveVars(LexState* ls, int toLevel)
{
    FuncState* fs = ls->fs;
    while (fs->numActVar > toLevel)
        GetLocVar(fs, --fs->numActVar)->endPc = fs->pc;
}

// Searches from the newest local down, so that an inner declaration hides an outer one of the same
// name. Comparing pointers is enough because strings are interned. Returns the register, or -1.
int SearchLocal(FuncState* fs, LuaString* name)
{
    for (int i = fs->numActVar - 1; i >= 0; i--)
        if (GetLocVar(fs, i)->name == name)
            return i;
    return -1;
}

bool IsLocalOfOuter(FuncState* fs, LuaString* name)
{
    for (; fs; fs = fs->prev)
        if (SearchLocal(fs, name) >= 0)
            return true;
    return false;
}

// A name is a local of this function or a global: the locals of enclosing functions are reached
// only through upvalues.
void SingleVar(LexState* ls, LuaString* name, ExpDesc* var)
{
    FuncState* fs = ls->fs;
    int reg = SearchLocal(fs, name);
    if (reg >= 0)
    {
        InitExp(var, VLOCAL, reg);
        return;
    }
    // An error instead of a silent fall back to a global: the programmer most likely meant the
    // outer local, which needs %name.
    if (IsLocalOfOuter(fs->prev, name))
        Lex_ErrorNear(ls, "cannot access a variable in outer scope", StrData(name));
    InitExp(var, VGLOBAL, Code_StringK(fs, name));
}

// %name: the value that name has in the enclosing function when the closure is made.
void Upvalue(LexState* ls, LuaString* name, ExpDesc* var)
{
    FuncState* fs = ls->fs;
    if (!fs->prev)
        Lex_ErrorNear(ls, "cannot access upvalue in main", StrData(name));
    if (SearchLocal(fs, name) >= 0)
        Lex_ErrorNear(ls, "cannot access an upvalue in current scope", StrData(name));
    // A second use of the same name shares the slot, so the closure carries one copy for it.
    for (int i = 0; i < fs->nups; i++)
        if (fs->upvalues[i].name == name)
        {
            InitExp(var, VUPVAL, i);
            return;
        }
    UpvalDesc upvalue;
    upvalue.name = name;
    // The enclosing function's active locals do not change while this body is parsed, so the
    // register found here still holds when PushClosure uses it. An index of -1 makes the upvalue a
    // global of that name.
    upvalue.index = SearchLocal(fs->prev, name);
    upvalue.isLocal = upvalue.index >= 0;
    if (!upvalue.isLocal && IsLocalOfOuter(fs->prev->prev, name))
        Lex_ErrorNear(ls, "upvalue must be global or local to immediately outer scope", StrData(name));
    if (fs->nups >= MAXUPVALUES)
    {
        char message[64];
        snprintf(message, sizeof message, "too many upvalues (limit=%d)", MAXUPVALUES);
        Lex_SyntaxError(ls, message);
    }
    fs->upvalues[fs->nups] = upvalue;
    InitExp(var, VUPVAL, fs->nups++);
}

// ---- functions ----

void OpenFunc(LexState* ls, FuncState* fs)
{
    lua_State* L = ls->L;
    LuaProto* f = Func_NewProto(L);
    fs->f = f;
    fs->prev = ls->fs;
    fs->ls = ls;
    fs->L = L;
    // From here on code is emitted into the new function; CloseFunc goes back to prev.
    ls->fs = fs;
    fs->pc = 0;
    fs->lastTarget = -1;
    fs->jpc = NO_JUMP;
    fs->freeReg = 0;
    fs->nk = 0;
    fs->np = 0;
    fs->nLocVars = 0;
    fs->numActVar = 0;
    fs->nups = 0;
    fs->nilK = -1;
    fs->bl = nullptr;
    f->source = ls->source;
    f->maxStackSize = 2;
    fs->kCache = Table_New(L, 0, 0);
}

// The arrays grow ahead of need during parsing; this cuts one down to the entries in use and
// records the new size.
template <class T> void ShrinkArray(lua_State* L, T*& block, int& size, int count)
{
    block = static_cast<T*>(Mem_Realloc(L, block, size * sizeof(T), count * sizeof(T)));
    size = count;
}

// Finishes the current function and makes the enclosing one current again. The FuncState stays
// readable, and PushClosure still takes its proto and upvalues from it.
void CloseFunc(LexState* ls)
{
    lua_State* L = ls->L;
    FuncState* fs = ls->fs;
    LuaProto* f = fs->f;
    RemoveVars(ls, 0);
    // The return for control that runs off the end, emitted after an explicit return as well. It
    // must come before the arrays are trimmed, since it adds an instruction.
    Code_Ret(fs, 0, 0);
    ShrinkArray(L, f->code, f->sizeCode, fs->pc);
    ShrinkArray(L, f->lineInfo, f->sizeLineInfo, fs->pc);
    ShrinkArray(L, f->k, f->sizeK, fs->nk);
    ShrinkArray(L, f->p, f->sizeP, fs->np);
    ShrinkArray(L, f->locVars, f->sizeLocVars, fs->nLocVars);
    f->upvalueNames = Mem_NewArray<LuaString*>(L, fs->nups);
    f->sizeUpvalueNames = fs->nups;
    for (int i = 0; i < fs->nups; i++)
        f->upvalueNames[i] = fs->upvalues[i].name;
    f->numUpvalues = (unsigned char)fs->nups;
    ls->fs = fs->prev;
}

// Puts the closure of func into a register; its upvalue values are gathered in the registers from
// there on first, read by CLOSURE.
void PushClosure(LexState* ls, FuncState* func, ExpDesc* v)
{
    FuncState* fs = ls->fs;
    LuaProto* f = fs->f;
    Mem_Grow(ls->L, f->p, fs->np, f->sizeP, MAXARG_BX, "functions in a function");
    f->p[fs->np++] = func->f;
    // Without upvalues no registers need to be laid out, so the destination is left open for
    // whoever uses the expression.
    if (func->nups == 0)
    {
        InitExp(v, VRELOCABLE, Code_ABx(fs, OP_CLOSURE, 0, fs->np - 1));
        return;
    }
    int base = fs->freeReg;
    for (int i = 0; i < func->nups; i++)
    {
        const UpvalDesc* upvalue = &func->upvalues[i];
        ExpDesc e;
        // A local is copied from its register; any other name is read as a global at the moment
        // the closure is made.
        if (upvalue->isLocal)
            InitExp(&e, VLOCAL, upvalue->index);
        else
            InitExp(&e, VGLOBAL, Code_StringK(fs, upvalue->name));
        Code_Exp2NextReg(fs, &e);
    }
    Code_ABx(fs, OP_CLOSURE, base, fs->np - 1);
    // With 3 upvalues and freeReg at 5, the values sit in 5, 6 and 7, CLOSURE reads them and
    // writes 5, and freeReg becomes 6.
    fs->freeReg = base + 1;
    InitExp(v, VNONRELOC, base);
}

void Chunk(LexState* ls);

// Declares the parameters as the first locals. For `(a, b, ...)` count is 3, with the hidden local
// \"arg\" last, and numParams is 2.
void ParList(LexState* ls)
{
    FuncState* fs = ls->fs;
    int count = 0;
    bool isVararg = false;
    if (ls->t.token != ')')
    {
        // `...` ends the loop, so anything but ')' after it is refused by Body.
        do
        {
            switch (ls->t.token)
            {
            case TK_NAME:
                NewLocalVar(ls, CheckName(ls), count++);
                break;
            case TK_DOTS:
                Lex_Next(ls);
                isVararg = true;
                break;
            default:
                Lex_SyntaxError(ls, "<name> or `...' expected");
            }
        } while (!isVararg && TestNext(ls, ','));
    }
    if (isVararg)
        NewLocalVarZ(ls, "arg", count++);
    AdjustLocalVars(ls, count);
    // Counted from numActVar, not from count, so that a `self` activated by Body is included.
    fs->f->numParams = (unsigned char)(fs->numActVar - (isVararg ? 1 : 0));
    fs->f->isVararg = isVararg;
    // Covers `self` too, for which Body reserves no register of its own.
    Code_ReserveRegs(fs, fs->numActVar);
}

// Compiles from the '(' to the closing `end` in a FuncState of its own, then leaves the closure in
// e for the enclosing function.
void Body(LexState* ls, ExpDesc* e, bool needSelf, int line)
{
    FuncState newFs;
    OpenFunc(ls, &newFs);
    newFs.f->lineDefined = line;
    CheckNext(ls, '(');
    if (needSelf)
    {
        // Declared before the list is read, so it takes register 0, ahead of the written
        // parameters.
        NewLocalVarZ(ls, "self", 0);
        AdjustLocalVars(ls, 1);
    }
    ParList(ls);
    CheckNext(ls, ')');
    Chunk(ls);
    CheckMatch(ls, TK_END, TK_FUNCTION, line);
    // Must come before PushClosure, which emits into ls->fs and needs that to be the enclosing
    // function.
    CloseFunc(ls);
    PushClosure(ls, &newFs, e);
}

// ---- expressions ----

void Expr(LexState* ls, ExpDesc* v);

// Puts every expression but the last into consecutive registers and leaves the last in v, so the
// caller can still choose how many results a final call gives. For `a, b, f()` it returns 3 with v
// describing the call.
int ExpList1(LexState* ls, ExpDesc* v)
{
    int n = 1;
    Expr(ls, v);
    while (TestNext(ls, ','))
    {
        Code_Exp2NextReg(ls->fs, v);
        Expr(ls, v);
        n++;
    }
    return n;
}

void CodeString(LexState* ls, ExpDesc* e, LuaString* s)
{
    InitExp(e, VK, Code_StringK(ls->fs, s));
}

void Field(LexState* ls, ExpDesc* v)
{
    FuncState* fs = ls->fs;
    // The table is settled in a register before the key is looked at, as GETTABLE and SETTABLE
    // expect it in one.
    Code_Exp2AnyReg(fs, v);
    Lex_Next(ls);   // the '.' or ':'
    ExpDesc key;
    CodeString(ls, &key, CheckName(ls));
    Code_Indexed(fs, v, &key);
}

void YIndex(LexState* ls, ExpDesc* v)
{
    Lex_Next(ls);   // the '['
    Expr(ls, v);
    Code_Exp2Val(ls->fs, v);
    CheckNext(ls, ']');
}

// State of one constructor while its parts are read; the table itself stays in register t->info
// throughout.
struct ConsState
{
    ExpDesc* t;
    int numArray;    // list items so far
    int numHash;     // record fields so far
    int toStore;     // list items waiting in registers
};

void FlushList(FuncState* fs, ConsState* cc)
{
    if (cc->toStore > 0)
    {
        // numArray is the running total, from which the position of the batch follows: after 53
        // items the calls pass 50 with 50 waiting, then 53 with 3 waiting, for positions 51 to 53.
        Code_SetList(fs, cc->t->info, cc->numArray, cc->toStore);
        cc->toStore = 0;
    }
}

void ListField(LexState* ls, ConsState* cc)
{
    FuncState* fs = ls->fs;
    ExpDesc v;
    Expr(ls, &v);
    Code_Exp2NextReg(fs, &v);   // every item gives one value, a call too
    cc->numArray++;
    // Storing in batches bounds the registers a long list takes.
    if (++cc->toStore == FIELDS_PER_FLUSH)
        FlushList(fs, cc);
}

void RecField(LexState* ls, ConsState* cc)
{
    FuncState* fs = ls->fs;
    int reg = fs->freeReg;
    ExpDesc key;
    ExpDesc value;
    if (ls->t.token == TK_NAME)
        CodeString(ls, &key, CheckName(ls));
    else if (ls->t.token == '[')
        YIndex(ls, &key);
    else
        Lex_SyntaxError(ls, "<name> or `[' expected");
    CheckNext(ls, '=');
    // The key is settled before the value is parsed, so it is evaluated first.
    int rkKey = Code_Exp2RK(fs, &key);
    Expr(ls, &value);
    Code_ABC(fs, OP_SETTABLE, cc->t->info, rkKey, Code_Exp2RK(fs, &value));
    // Gives back the registers of key and value, so any number of fields needs no more than one.
    fs->freeReg = reg;
    cc->numHash++;
}

enum PartKind { PART_EMPTY, PART_LIST, PART_RECORD };

// One part of a constructor: all list items or all record fields, with an optional last ','.
PartKind ConstructorPart(LexState* ls, ConsState* cc)
{
    PartKind kind;
    switch (ls->t.token)
    {
    case ';':
    case '}':
        return PART_EMPTY;
    case TK_NAME:
        // A name alone does not decide: `{x = 1}` is a record and `{x}` a list, so the token after
        // it is examined without consuming the name.
        Lex_Lookahead(ls);
        kind = ls->lookahead.token == '=' ? PART_RECORD : PART_LIST;
        break;
    case '[':
        kind = PART_RECORD;
        break;
    default:
        kind = PART_LIST;
        break;
    }
    // The kind is fixed by the first item, so `{x = 1, 2}` fails in RecField at the 2. A ','
    // followed by ';' or '}' ends the part.
    do
    {
        if (kind == PART_LIST)
            ListField(ls, cc);
        else
            RecField(ls, cc);
    } while (TestNext(ls, ',') && ls->t.token != ';' && ls->t.token != '}');
    // Stores the items left from an incomplete batch.
    FlushList(ls->fs, cc);
    return kind;
}

// '{' [part] [';' [part]] '}', the two parts being of different kinds.
void Constructor(LexState* ls, ExpDesc* t)
{
    FuncState* fs = ls->fs;
    int line = ls->lineNumber;
    // The sizes are unknown until the items have been read, so B and C start as 0 and are filled
    // in at the end.
    int pc = Code_ABC(fs, OP_NEWTABLE, 0, 0, 0);
    ConsState cc = { t, 0, 0, 0 };
    InitExp(t, VRELOCABLE, pc);
    Code_Exp2NextReg(fs, t);
    CheckNext(ls, '{');
    PartKind first = ConstructorPart(ls, &cc);
    if (TestNext(ls, ';'))
    {
        PartKind second = ConstructorPart(ls, &cc);
        // Two empty parts, as in `{;}`, are allowed.
        if (first != PART_EMPTY && first == second)
            Lex_SyntaxError(ls, "invalid constructor syntax");
    }
    CheckMatch(ls, '}', '{', line);
    // The instruction is found again by index because the code array may have moved while the
    // items were compiled. Sizes are coded to fit the field: 48 is (8 + 4) * 2^2, which gives the
    // code 3 * 8 + 4 = 28.
    SetB(&fs->f->code[pc], Op_IntToSizeCode(cc.numArray));
    SetC(&fs->f->code[pc], Op_IntToSizeCode(cc.numHash));
}

// Expects the function in register f->info and, for a method call, the object in the next one. The
// arguments follow directly, as CALL requires.
void FuncArgs(LexState* ls, ExpDesc* f)
{
    FuncState* fs = ls->fs;
    ExpDesc args;
    int line = ls->lineNumber;
    switch (ls->t.token)
    {
    case '(':
        Lex_Next(ls);
        if (ls->t.token == ')')
            args.k = VVOID;
        else
        {
            ExpList1(ls, &args);
            // If the last argument is a call, all its results are passed on.
            Code_SetReturns(fs, &args, LUA_MULTRET);
        }
        CheckMatch(ls, ')', '(', line);
        break;
    case '{':
        Constructor(ls, &args);
        break;
    case TK_STRING:
        CodeString(ls, &args, ls->t.string);
        Lex_Next(ls);
        break;
    default:
        Lex_SyntaxError(ls, "function arguments expected");
    }
    int base = f->info;
    int numParams;
    // With an open call last, the number of arguments is known only at run time; B becomes 0,
    // meaning up to the top.
    if (args.k == VCALL)
        numParams = LUA_MULTRET;
    else
    {
        if (args.k != VVOID)
            Code_Exp2NextReg(fs, &args);
        // With the function in register 3 and two arguments in 4 and 5, freeReg is 6, giving 2
        // arguments and B = 3. The object of a method call is counted in the same way.
        numParams = fs->freeReg - (base + 1);
    }
    // C = 2 asks for one result; users that want none, several or all change it later.
    InitExp(f, VCALL, Code_ABC(fs, OP_CALL, base, numParams + 1, 2));
    // Arguments may span lines; the call is charged to the line where they start.
    Code_FixLine(fs, line);
    // Keeps just the register of the first result, which overwrites the function.
    fs->freeReg = base + 1;
}

void PrimaryExp(LexState* ls, ExpDesc* v)
{
    switch (ls->t.token)
    {
    case '(':
    {
        int line = ls->lineNumber;
        Lex_Next(ls);
        Expr(ls, v);
        CheckMatch(ls, ')', '(', line);
        Code_DischargeVars(ls->fs, v);   // a call in parentheses gives one value
        return;
    }
    case TK_NAME:
        SingleVar(ls, CheckName(ls), v);
        return;
    case '%':
        Lex_Next(ls);
        Upvalue(ls, CheckName(ls), v);
        return;
    default:
        Lex_SyntaxError(ls, "unexpected symbol");
    }
}

// Reads a primary expression and any chain of suffixes. After each step v describes the result so
// far, so `a.b[1]:c(x)` is built from left to right.
void SuffixedExp(LexState* ls, ExpDesc* v)
{
    FuncState* fs = ls->fs;
    PrimaryExp(ls, v);
    for (;;)
    {
        switch (ls->t.token)
        {
        case '.':
            Field(ls, v);
            break;
        case '[':
        {
            // The table goes to a register before the key is parsed, which keeps evaluation from
            // left to right.
            Code_Exp2AnyReg(fs, v);
            ExpDesc key;
            YIndex(ls, &key);
            Code_Indexed(fs, v, &key);
            break;
        }
        case ':':
        {
            Lex_Next(ls);
            ExpDesc key;
            CodeString(ls, &key, CheckName(ls));
            // SELF leaves the function and the object in adjacent registers, so the object becomes
            // the first argument.
            Code_Self(fs, v, &key);
            FuncArgs(ls, v);
            break;
        }
        case '(':
        case TK_STRING:
        case '{':
            // The callee has to be on top of the registers in use, because its arguments are
            // placed right above it.
            Code_Exp2NextReg(fs, v);
            FuncArgs(ls, v);
            break;
        default:
            return;
        }
    }
}

// Literals, constructors and function bodies take no suffix here; to index or call one, it has to
// be in parentheses, which SuffixedExp handles.
void SimpleExp(LexState* ls, ExpDesc* v)
{
    switch (ls->t.token)
    {
    case TK_NUMBER:
        InitExp(v, VKNUM, 0);
        v->nval = ls->t.number;
        Lex_Next(ls);
        break;
    case TK_STRING:
        CodeString(ls, v, ls->t.string);
        Lex_Next(ls);
        break;
    case TK_NIL:
        InitExp(v, VNIL, 0);
        Lex_Next(ls);
        break;
    case '{':
        Constructor(ls, v);
        break;
    case TK_FUNCTION:
    {
        int line = ls->lineNumber;
        Lex_Next(ls);
        Body(ls, v, false, line);
        break;
    }
    default:
        SuffixedExp(ls, v);
        break;
    }
}

// '-' is also in GetBinOpr. Position decides between them: this one is asked only where an operand
// begins.
UnOpr GetUnOpr(int token)
{
    switch (token)
    {
    case TK_NOT: return OPR_NOT;
    case '-': return OPR_MINUS;
    default: return OPR_NOUNOPR;
    }
}

BinOpr GetBinOpr(int token)
{
    switch (token)
    {
    case '+': return OPR_ADD;
    case '-': return OPR_SUB;
    case '*': return OPR_MUL;
    case '/': return OPR_DIV;
    case '^': return OPR_POW;
    case TK_CONCAT: return OPR_CONCAT;
    case TK_NE: return OPR_NE;
    case TK_EQ: return OPR_EQ;
    case '<': return OPR_LT;
    case TK_LE: return OPR_LE;
    case '>': return OPR_GT;
    case TK_GE: return OPR_GE;
    case TK_AND: return OPR_AND;
    case TK_OR: return OPR_OR;
    default: return OPR_NOBINOPR;
    }
}

// Left and right priority of each binary operator: `and' and `or' bind alike and least, then the
// comparisons, `..' (right associative), + -, * /, the unary operators, and `^' (right associative).
const struct
{
    // SubExpr takes an operator while left is above its limit, and reads the right operand with
    // right as the new limit. With 5 and 5, `a - b - c` groups to the left; with 9 and 8, `a ^ b ^
    // c` groups to the right. The entries are indexed by BinOpr and must stay in its order.
    unsigned char left;
    unsigned char right;
} s_priority[] = {
    { 5, 5 }, { 5, 5 }, { 6, 6 }, { 6, 6 }, { 9, 8 }, { 4, 3 },
    { 2, 2 }, { 2, 2 }, { 2, 2 }, { 2, 2 }, { 2, 2 }, { 2, 2 },
    { 1, 1 }, { 1, 1 },
};
// Above 6 and below 9, so `-x * y` is `(-x) * y` while `-x ^ y` is `-(x ^ y)`.
const int UNARY_PRIORITY = 7;

BinOpr SubExpr(LexState* ls, ExpDesc* v, int limit);

// a .. b .. c ...: every operand goes to the next register and one CONCAT joins them all, so a long
// chain needs no recursion. Returns the operator after the chain.
BinOpr ConcatChain(LexState* ls, ExpDesc* v)
{
    // The first `..` has already been consumed by SubExpr.
    FuncState* fs = ls->fs;
    Code_Exp2NextReg(fs, v);
    int first = v->info;
    BinOpr next;
    do
    {
        ExpDesc operand;
        // The limit is left (4), not right (3): the operand then stops at the next `..` and hands
        // it to this loop, while `+` at 5 is still taken into the operand.
        next = SubExpr(ls, &operand, s_priority[OPR_CONCAT].left);
        Code_Exp2NextReg(fs, &operand);
        if (next == OPR_CONCAT)
            Lex_Next(ls);
    } while (next == OPR_CONCAT);
    int last = fs->freeReg - 1;
    // If a, b and c of `a .. b .. c` are in registers 2, 3 and 4, CONCAT gets B = 2 and C = 4, and
    // all three registers are free again for the result.
    fs->freeReg = first;
    InitExp(v, VRELOCABLE, Code_ABC(fs, OP_CONCAT, 0, first, last));
    return next;
}

// Parses operators whose left priority is above limit and returns the first one it did not take,
// still unread. In `a * b + c` the operand b is read with limit 6; `+` at 5 is refused there and
// comes back as next for the outer loop.
BinOpr SubExpr(LexState* ls, ExpDesc* v, int limit)
{
    EnterLevel(ls);
    UnOpr uop = GetUnOpr(ls->t.token);
    if (uop != OPR_NOUNOPR)
    {
        Lex_Next(ls);
        SubExpr(ls, v, UNARY_PRIORITY);
        Code_Prefix(ls->fs, uop, v);
    }
    else
        SimpleExp(ls, v);
    BinOpr op = GetBinOpr(ls->t.token);
    while (op != OPR_NOBINOPR && s_priority[op].left > limit)
    {
        Lex_Next(ls);
        if (op == OPR_CONCAT)
        {
            op = ConcatChain(ls, v);
            continue;
        }
        // Must run before the right operand emits code, because the left one is evaluated first
        // and `and` and `or` may skip the right one.
        Code_Infix(ls->fs, op, v);
        ExpDesc v2;
        BinOpr next = SubExpr(ls, &v2, s_priority[op].right);
        Code_Posfix(ls->fs, op, v, &v2);
        op = next;
    }
    LeaveLevel(ls);
    return op;
}

void Expr(LexState* ls, ExpDesc* v)
{
    // The lowest left priority is 1, so a limit of 0 admits every binary operator.
    SubExpr(ls, v, 0);
}

void Exp1(LexState* ls)
{
    ExpDesc e;
    Expr(ls, &e);
    Code_Exp2NextReg(ls->fs, &e);
}

// ---- statements ----

void EnterBlock(FuncState* fs, BlockCnt* bl, bool isBreakable)
{
    // The BlockCnt lives in the caller's frame and is linked through fs->bl, so blocks must be
    // left in the reverse order of entry.
    bl->breakList = NO_JUMP;
    bl->isBreakable = isBreakable;
    bl->numActVar = fs->numActVar;
    bl->previous = fs->bl;
    fs->bl = bl;
}

void LeaveBlock(FuncState* fs)
{
    BlockCnt* bl = fs->bl;
    fs->bl = bl->previous;
    // The locals go first, since numActVar then gives the first free register.
    RemoveVars(fs->ls, bl->numActVar);
    fs->freeReg = fs->numActVar;
    // Breaks land at the instruction emitted next, so a loop must emit its back jump before it
    // leaves its block.
    Code_PatchToHere(fs, bl->breakList);
}

void Block(LexState* ls)
{
    BlockCnt bl;
    EnterBlock(ls->fs, &bl, false);
    Chunk(ls);
    LeaveBlock(ls->fs);
}

// One target of a multiple assignment, held in the stack frame of its Assignment call and linked
// to the target on its left.
struct LhsAssign
{
    LhsAssign* prev;
    ExpDesc v;
};

// In `a[i], i = ...' the table or key register of an earlier target may be a local assigned later;
// the earlier target then reads a copy made before any store.
void CheckConflict(LexState* ls, LhsAssign* lh, const ExpDesc* local)
{
    FuncState* fs = ls->fs;
    int extra = fs->freeReg;
    bool conflict = false;
    for (; lh; lh = lh->prev)
        if (lh->v.k == VINDEXED)
        {
            if (lh->v.info == local->info)
            {
                conflict = true;
                lh->v.info = extra;
            }
            if (lh->v.aux == local->info)
            {
                conflict = true;
                lh->v.aux = extra;
            }
        }
    // One copy serves all the targets changed above. For `a[i], i = 1, 2` with i in register 1 and
    // freeReg 2, the key becomes 2 and MOVE 2 1 fills it.
    if (conflict)
    {
        Code_ABC(fs, OP_MOVE, fs->freeReg, local->info, 0);
        Code_ReserveRegs(fs, 1);
    }
}

// Matches the values to the variables. Missing values come from a final call or are nil; with
// surplus expressions the extra registers stay in use, and dropping them is left to the caller.
void AdjustAssign(LexState* ls, int numVars, int numExps, ExpDesc* e)
{
    FuncState* fs = ls->fs;
    int extra = numVars - numExps;
    if (e->k == VCALL)
    {
        // The call was counted as one expression, yet it can supply the missing values as well. In
        // `a, b, c = 1, f()` extra goes from 1 to 2, so f gives two results.
        extra++;
        if (extra < 0)
            extra = 0;
        Code_SetReturns(fs, e, extra);
        // FuncArgs already kept a register for the first result.
        if (extra > 1)
            Code_ReserveRegs(fs, extra - 1);
    }
    else
    {
        if (e->k != VVOID)
            Code_Exp2NextReg(fs, e);
        if (extra > 0)
        {
            int reg = fs->freeReg;
            Code_ReserveRegs(fs, extra);
            Code_Nil(fs, reg, extra);
        }
    }
}

// Upvalues are left out: a closure holds copies of the values, so there is no variable to assign
// to.
bool IsAssignable(const ExpDesc* e)
{
    return e->k == VLOCAL || e->k == VGLOBAL || e->k == VINDEXED;
}

// Each call handles one target and recurses for the next. The deepest call reads '=' and the
// values, and the stores then run from the last target back to the first while the calls return.
void Assignment(LexState* ls, LhsAssign* lh, int numVars)
{
    FuncState* fs = ls->fs;
    if (!IsAssignable(&lh->v))
        Lex_SyntaxError(ls, "syntax error");
    ExpDesc e;
    if (TestNext(ls, ','))
    {
        LhsAssign next;
        next.prev = lh;
        SuffixedExp(ls, &next.v);
        // Only a local can share a register with the table or key of an earlier target.
        if (next.v.k == VLOCAL)
            CheckConflict(ls, lh, &next.v);
        EnterLevel(ls);
        Assignment(ls, &next, numVars + 1);
        LeaveLevel(ls);
    }
    else
    {
        CheckNext(ls, '=');
        int numExps = ExpList1(ls, &e);
        // With equal counts the last value goes straight to the last target. In `a, b = 1, 2` the
        // 2 is stored in b directly, and a then takes the 1 from the top register.
        if (numExps == numVars)
        {
            Code_SetOneRet(fs, &e);
            Code_StoreVar(fs, &lh->v, &e);
            return;
        }
        AdjustAssign(ls, numVars, numExps, &e);
        // Drops the surplus values, so the top register holds the value of the last target.
        if (numExps > numVars)
            fs->freeReg -= numExps - numVars;
    }
    // Each target takes the value on top, which depends on the previous store having given up its
    // register.
    InitExp(&e, VNONRELOC, fs->freeReg - 1);
    Code_StoreVar(fs, &lh->v, &e);
}

// Emits a condition that falls through when it holds, and returns the list of jumps taken when it
// does not, for the caller to patch.
int Cond(LexState* ls)
{
    ExpDesc v;
    Expr(ls, &v);
    Code_GoIfTrue(ls->fs, &v);
    return v.f;
}

void BreakStat(LexState* ls)
{
    FuncState* fs = ls->fs;
    // Passes over plain blocks, such as the body of an `if`, to the nearest loop.
    BlockCnt* bl = fs->bl;
    while (bl && !bl->isBreakable)
        bl = bl->previous;
    if (!bl)
        Lex_SyntaxError(ls, "no loop to break");
    // The target is not known yet; the jump joins the list that LeaveBlock patches.
    Code_Concat(fs, &bl->breakList, Code_Jump(fs));
}

void WhileStat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    Lex_Next(ls);
    int whileInit = Code_GetLabel(fs);
    int condExit = Cond(ls);
    BlockCnt bl;
    EnterBlock(fs, &bl, true);
    CheckNext(ls, TK_DO);
    Block(ls);
    // Goes back to the condition, not to the body, so the test is made again on each round.
    Code_PatchList(fs, Code_Jump(fs), whileInit);
    CheckMatch(ls, TK_END, TK_WHILE, line);
    LeaveBlock(fs);
    Code_PatchToHere(fs, condExit);
}

// The locals of the body are out of scope in the condition.
void RepeatStat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    int repeatInit = Code_GetLabel(fs);
    BlockCnt bl;
    // This block only collects breaks. The inner Block has closed its own scope by the time the
    // condition is read.
    EnterBlock(fs, &bl, true);
    Lex_Next(ls);
    Block(ls);
    CheckMatch(ls, TK_UNTIL, TK_REPEAT, line);
    int condExit = Cond(ls);
    // A false condition repeats the body; a true one falls through to the place where breaks land.
    Code_PatchList(fs, condExit, repeatInit);
    LeaveBlock(fs);
}

// The loop variable is the counter itself: the body may change it.
void ForNum(LexState* ls, LuaString* varName, int line)
{
    FuncState* fs = ls->fs;
    // Counter, limit and step must be in base, base + 1 and base + 2, where FORPREP and FORLOOP
    // look for them.
    int base = fs->freeReg;
    NewLocalVar(ls, varName, 0);
    // The parentheses keep these names out of reach, as no source name can contain them.
    NewLocalVarZ(ls, "(limit)", 1);
    NewLocalVarZ(ls, "(step)", 2);
    CheckNext(ls, '=');
    Exp1(ls);
    CheckNext(ls, ',');
    Exp1(ls);
    if (TestNext(ls, ','))
        Exp1(ls);
    else
    {
        Code_ABxK(fs, OP_LOADK, fs->freeReg, Code_NumberK(fs, 1));
        Code_ReserveRegs(fs, 1);
    }
    // Activated only after the header, so in `for i = i, 10` the second i is the outer one.
    AdjustLocalVars(ls, 3);
    CheckNext(ls, TK_DO);
    int prep = Code_AsBx(fs, OP_FORPREP, base, NO_JUMP);
    int body = Code_GetLabel(fs);
    Block(ls);
    int loop = Code_AsBx(fs, OP_FORLOOP, base, NO_JUMP);
    Code_FixLine(fs, line);
    Code_FixJump(fs, loop, body);
    // A loop that runs no time leaves FORPREP for the instruction after FORLOOP.
    Code_FixJump(fs, prep, Code_GetLabel(fs));
}

void ForList(LexState* ls, LuaString* keyName)
{
    FuncState* fs = ls->fs;
    CheckNext(ls, ',');
    LuaString* valueName = CheckName(ls);
    CheckNext(ls, TK_IN);
    int base = fs->freeReg;
    NewLocalVarZ(ls, "(table)", 0);
    NewLocalVarZ(ls, "(index)", 1);
    NewLocalVar(ls, keyName, 2);
    NewLocalVar(ls, valueName, 3);
    Exp1(ls);
    // Only the table has a value so far. TFORPREP sets the index to 0, and TFORLOOP fills in key
    // and value before the body runs.
    Code_ReserveRegs(fs, 3);
    AdjustLocalVars(ls, 4);
    CheckNext(ls, TK_DO);
    int prep = Code_AsBx(fs, OP_TFORPREP, base, NO_JUMP);
    int body = Code_GetLabel(fs);
    Block(ls);
    // Unlike in ForNum, the target is the loop instruction itself: it fetches the first entry, or
    // ends the loop at once for an empty table.
    Code_FixJump(fs, prep, Code_GetLabel(fs));
    int loop = Code_AsBx(fs, OP_TFORLOOP, base, NO_JUMP);
    Code_FixJump(fs, loop, body);
}

void ForStat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    BlockCnt bl;
    // Entered before the control variables are declared, so LeaveBlock removes them along with the
    // breaks.
    EnterBlock(fs, &bl, true);
    Lex_Next(ls);
    LuaString* name = CheckName(ls);
    switch (ls->t.token)
    {
    case '=':
        ForNum(ls, name, line);
        break;
    case ',':
        ForList(ls, name);
        break;
    default:
        Lex_SyntaxError(ls, "`=' or `,' expected");
    }
    CheckMatch(ls, TK_END, TK_FOR, line);
    LeaveBlock(fs);
}

// Compiles one condition and its block, and returns the jumps for a false condition unpatched,
// since their target is the next branch.
int TestThenBlock(LexState* ls)
{
    Lex_Next(ls);   // the `if' or `elseif'
    int condExit = Cond(ls);
    CheckNext(ls, TK_THEN);
    Block(ls);
    return condExit;
}

void IfStat(LexState* ls, int line)
{
    FuncState* fs = ls->fs;
    int escapeList = NO_JUMP;
    int falseList = TestThenBlock(ls);
    while (ls->t.token == TK_ELSEIF)
    {
        // The jump out of the finished branch comes before the false jumps are patched; otherwise
        // they would land on it and skip the next test.
        Code_Concat(fs, &escapeList, Code_Jump(fs));
        Code_PatchToHere(fs, falseList);
        falseList = TestThenBlock(ls);
    }
    if (ls->t.token == TK_ELSE)
    {
        Code_Concat(fs, &escapeList, Code_Jump(fs));
        Code_PatchToHere(fs, falseList);
        Lex_Next(ls);
        Block(ls);
    }
    else
        Code_Concat(fs, &escapeList, falseList);
    // Without an `else`, the last false jumps are in this list too and simply leave the statement.
    Code_PatchToHere(fs, escapeList);
    CheckMatch(ls, TK_END, TK_IF, line);
}

void LocalStat(LexState* ls)
{
    int numVars = 0;
    do
        NewLocalVar(ls, CheckName(ls), numVars++);
    while (TestNext(ls, ','));
    ExpDesc e;
    int numExps = 0;
    if (TestNext(ls, '='))
        numExps = ExpList1(ls, &e);
    else
        InitExp(&e, VVOID, 0);
    // The values fill the registers just above the active locals, which are the very ones the new
    // locals take when they are activated.
    AdjustAssign(ls, numVars, numExps, &e);
    AdjustLocalVars(ls, numVars);
}

// name {'.' name} [':' name]; true when the function gets a `self'.
bool FuncName(LexState* ls, ExpDesc* v)
{
    SingleVar(ls, CheckName(ls), v);
    while (ls->t.token == '.')
        Field(ls, v);
    if (ls->t.token == ':')
    {
        // The method name is an ordinary field here; the ':' only adds `self`.
        Field(ls, v);
        return true;
    }
    return false;
}

void FuncStat(LexState* ls, int line)
{
    Lex_Next(ls);
    ExpDesc v;
    ExpDesc b;
    bool needSelf = FuncName(ls, &v);
    Body(ls, &b, needSelf, line);
    Code_StoreVar(ls->fs, &v, &b);
    // Charges the store to the line of the `function` keyword, not to that of its `end`.
    Code_FixLine(ls->fs, line);
}

void ExprStat(LexState* ls)
{
    FuncState* fs = ls->fs;
    LhsAssign v;
    SuffixedExp(ls, &v.v);
    if (v.v.k == VCALL)
    {
        SetC(Code_Get(fs, &v.v), 1);   // a call as a statement keeps no result
        return;
    }
    // Ends the chain that CheckConflict walks. An expression that is neither a call nor a target
    // is refused by Assignment.
    v.prev = nullptr;
    Assignment(ls, &v, 1);
}

void RetStat(LexState* ls)
{
    FuncState* fs = ls->fs;
    ExpDesc e;
    int first;
    int count;
    Lex_Next(ls);
    if (BlockFollow(ls->t.token) || ls->t.token == ';')
        first = count = 0;
    else
    {
        count = ExpList1(ls, &e);
        if (e.k == VCALL)
        {
            Code_SetReturns(fs, &e, LUA_MULTRET);
            // Chunk leaves freeReg at numActVar before each statement, so the list of values
            // starts there.
            first = fs->numActVar;
            count = LUA_MULTRET;
        }
        else if (count == 1)
            first = Code_Exp2AnyReg(fs, &e);
        else
        {
            Code_Exp2NextReg(fs, &e);
            first = fs->numActVar;
        }
    }
    Code_Ret(fs, first, count);
}

// Returns true for the statements that must end their block (return and break).
bool Statement(LexState* ls)
{
    // Taken before the body is read, which moves lineNumber on; messages about a missing `end`
    // need the opening line.
    int line = ls->lineNumber;
    switch (ls->t.token)
    {
    case TK_IF:
        IfStat(ls, line);
        return false;
    case TK_WHILE:
        WhileStat(ls, line);
        return false;
    case TK_DO:
        Lex_Next(ls);
        Block(ls);
        CheckMatch(ls, TK_END, TK_DO, line);
        return false;
    case TK_FOR:
        ForStat(ls, line);
        return false;
    case TK_REPEAT:
        RepeatStat(ls, line);
        return false;
    case TK_FUNCTION:
        FuncStat(ls, line);
        return false;
    case TK_LOCAL:
        Lex_Next(ls);
        LocalStat(ls);
        return false;
    case TK_RETURN:
        RetStat(ls);
        return true;
    case TK_BREAK:
        Lex_Next(ls);
        BreakStat(ls);
        return true;
    default:
        ExprStat(ls);
        return false;
    }
}

void Chunk(LexState* ls)
{
    EnterLevel(ls);
    bool isLast = false;
    // After `return` or `break` the loop ends whatever follows, so a further statement in the same
    // block fails in the caller's check for the closing token.
    while (!isLast && !BlockFollow(ls->t.token))
    {
        isLast = Statement(ls);
        TestNext(ls, ';');
        // Temporaries do not outlive a statement; only active locals keep their registers.
        ls->fs->freeReg = ls->fs->numActVar;
    }
    LeaveLevel(ls);
}
}

LuaProto* Parse_Chunk(lua_State* L, const char* text, size_t len, LuaString* source)
{
    LexState ls;
    FuncState fs;
    // Comes first because OpenFunc reads the source name and the current function from ls.
    Lex_SetInput(L, &ls, text, len, source);
    OpenFunc(&ls, &fs);
    Lex_Next(&ls);
    Chunk(&ls);
    // Chunk stops at any token that can close a block, so a stray `end` is caught here.
    Check(&ls, TK_EOS);
    CloseFunc(&ls);
    return fs.f;
}
