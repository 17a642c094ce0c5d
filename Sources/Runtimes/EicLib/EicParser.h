#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "EicLexer.h"
#include "EicProgram.h"

// Builds an EicProgram from the tokens of a source:
//   program   := { ("int" | "void") name "(" params ")" ( block | ";" ) }
//   params    := [ "void" | "int" name { "," "int" name } ]
//   statement := block | "int" name ["=" expr] { "," name ["=" expr] } ";" | "return" [expr] ";"
//              | "if" "(" expr ")" statement ["else" statement] | "while" "(" expr ")" statement
//              | ";" | expr ";"
//   expr      := name "=" expr | or-expression, with the C operators || && == != < <= > >= + - * / %
//                and the unary - + !, calls name "(" args ")", numbers and character constants.
// Calls are resolved after the whole source is read: to a function of the program (with the same
// number of arguments) or, when the library is on, to printf (a string literal format first) or putchar.
class EicParser
{
public:
    int Parse(const std::vector<EicToken>& tokens, int withLibrary, EicProgram* program, std::string* error);

private:
    typedef std::unique_ptr<EicExpr> Expr;
    typedef std::unique_ptr<EicStmt> Stmt;

    int  ParseFunction();
    int  ParseParams(EicFunction* function);
    Stmt ParseStatement();
    Stmt ParseBlock();
    Stmt ParseDeclaration();
    Expr ParseExpr();
    Expr ParseBinary(int level);
    Expr ParseUnary();
    Expr ParsePrimary();
    Expr ParseCall(const EicToken& name);

    int Resolve(EicExpr* expr);
    int ResolveStmt(EicStmt* stmt);
    int ResolvePrintf(EicExpr* call);

    const EicToken& Peek(size_t ahead = 0) const;
    int  IsPunct(const char* text, size_t ahead = 0) const;
    int  IsWord(const char* word) const;
    int  Expect(const char* text);
    int  Fail(const std::string& message);
    int  Fail(const std::string& message, int line);
    // Fail for the readers of trees: the message, then no tree.
    std::nullptr_t Refuse(const std::string& message);
    std::nullptr_t Refuse(const std::string& message, int line);
    int  Adopt(EicExpr* parent, Expr child);
    int  Declare(const std::string& name);
    int  Lookup(const std::string& name) const;

    const std::vector<EicToken>* m_pTokens = nullptr;
    size_t       m_nPos = 0;
    int          m_nDepth = 0;   // statements and expressions being read, against a runaway C++ stack
    int          m_bLibrary = 0;
    EicProgram*  m_pProgram = nullptr;
    std::string* m_pError = nullptr;

    // The function being read: its block scopes, innermost last, and its slot count.
    std::vector<std::map<std::string, int>> m_Scopes;
    int m_nSlots = 0;
};
