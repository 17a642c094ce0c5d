#pragma once

#include <memory>
#include <string>
#include <vector>

// A compiled C source: its functions as trees, with every name already resolved to a local slot,
// a function of the program or a library function.
struct EicExpr
{
    enum Kind { NUMBER, STRING, LOCAL, ASSIGN, NEGATE, NOT, BINARY, AND, OR, CALL, LIBRARY_CALL };

    Kind        kind;
    int         value = 0;   // NUMBER: the number; LOCAL, ASSIGN: the slot; CALL: the function's index;
                             // LIBRARY_CALL: the library function; BINARY: the operator's first character
    int         op2 = 0;     // BINARY: the operator's second character, 0 for one-character operators
    int         line = 0;
    int         depth = 1;   // levels of the tree below and with this node
    std::string text;        // STRING: the bytes; CALL: the name until resolved; LIBRARY_CALL: printf's format
    std::vector<std::unique_ptr<EicExpr>> args;
};

struct EicStmt
{
    enum Kind { BLOCK, EXPR, DECLARE, RETURN, IF, WHILE, EMPTY };

    Kind kind;
    int  slot = 0;                          // DECLARE
    std::unique_ptr<EicExpr> expr;          // EXPR, DECLARE (may be null), RETURN (may be null), IF, WHILE
    std::vector<std::unique_ptr<EicStmt>> body;  // BLOCK: the statements; IF: then [, else]; WHILE: the loop
};

struct EicFunction
{
    std::string name;
    int         paramCount = 0;
    int         slotCount = 0;   // parameters first, then every local of the body
    int         line = 0;
    std::unique_ptr<EicStmt> body;  // null for a declaration without a body
};

enum EicLibraryFunction
{
    EIC_PRINTF,
    EIC_PUTCHAR,
};

struct EicProgram
{
    std::vector<EicFunction> functions;

    // The index of the function of that name, or -1.
    int Find(const std::string& name) const
    {
        for (size_t i = 0; i < functions.size(); ++i)
            if (functions[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
};
