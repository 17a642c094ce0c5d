#pragma once

#include <string>
#include <vector>

#include "EicProgram.h"

// Runs the functions of a compiled program. Arithmetic is 32-bit and wraps around on overflow;
// division by zero, the quotient of the smallest int by -1 and a nesting deeper than the machine's
// limit (recursion included) stop the run with a message.
class EicMachine
{
public:
    explicit EicMachine(const EicProgram& program) : m_Program(program) {}

    // 1 with the function's result, or 0 with a message naming the line.
    int Call(int function, const std::vector<int>& arguments, int* result, std::string* error);

private:
    enum Flow { NEXT, RETURNED, FAILED };

    int  Invoke(int function, const std::vector<int>& arguments, int* result);
    Flow Exec(const EicStmt& stmt, std::vector<int>& locals, int* result);
    int  Eval(const EicExpr& expr, std::vector<int>& locals, int* value);
    int  Binary(const EicExpr& expr, int left, int right, int* value);
    int  Library(const EicExpr& expr, const std::vector<int>& arguments, int* value);
    int  Fail(const std::string& message, int line);
    int  Enter(int line);

    const EicProgram& m_Program;
    int               m_nDepth = 0;
    std::string*      m_pError = nullptr;
};
