/*
 * Runs a compiled program by walking its trees. Call checks the function and its arguments and
 * resets the depth and the message; Invoke then gives each call its own slots, Exec runs
 * statements, and Eval works out expressions and goes back to Invoke for the script's calls. Exec
 * tells by its Flow whether to go on, leave the function or stop, while the other steps return 1
 * or 0. The parser must have resolved the trees first, as slot numbers and callee indexes inside
 * them are used without another check.
 */
#include "EicMachine.h"

#include <climits>
#include <cstdio>

namespace
{
// Statements, expressions and calls being run at once: a runaway recursion of the script ends
// with a message long before the C++ stack would.
const int kMaxDepth = 2000;

// Keeps the low 32 bits: 2147483647 + 1 comes out as -2147483648. Callers compute in long long,
// where no sum, difference or product of two ints overflows.
int Wrap(long long value)
{
    return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(value)));
}

// Counts one level for as long as it lives, so each early return gives its level back.
struct DepthGuard
{
    explicit DepthGuard(int* depth) : m_pDepth(depth) { ++*m_pDepth; }
    ~DepthGuard() { --*m_pDepth; }
    int* m_pDepth;
};
}

int EicMachine::Fail(const std::string& message, int line)
{
    // The first message stays; later ones do not replace it.
    if (m_pError->empty())
        *m_pError = "line " + std::to_string(line) + ": " + message;
    return 0;
}

// Goes after a DepthGuard, which has already counted the new level. A function f whose body is
// "return f();" uses four levels a call (Invoke, block, return, expression), so its 501st call is
// refused.
int EicMachine::Enter(int line)
{
    return m_nDepth > kMaxDepth ? Fail("nested too deeply", line) : 1;
}

int EicMachine::Call(int function, const std::vector<int>& arguments, int* result, std::string* error)
{
    m_pError = error;
    m_nDepth = 0;
    error->clear();
    // Invoke copies the arguments into the slots without a check, so their number must match here.
    if (function < 0 || function >= static_cast<int>(m_Program.functions.size()) ||
        !m_Program.functions[function].body ||
        static_cast<int>(arguments.size()) != m_Program.functions[function].paramCount)
        return Fail("no such function", 0);
    return Invoke(function, arguments, result);
}

int EicMachine::Invoke(int function, const std::vector<int>& arguments, int* result)
{
    const EicFunction& callee = m_Program.functions[function];
    DepthGuard depth(&m_nDepth);
    if (!Enter(callee.line))
        return 0;
    // The parser numbers parameters from slot 0, so the arguments fill the front and the other
    // slots start at 0. A fresh vector for each call keeps recursive calls apart.
    std::vector<int> locals(callee.slotCount, 0);
    for (size_t i = 0; i < arguments.size(); ++i)
        locals[i] = arguments[i];
    *result = 0;
    // Running off the end (NEXT) counts as success like a return, and the result is then the 0 set
    // above.
    return Exec(*callee.body, locals, result) != FAILED;
}

EicMachine::Flow EicMachine::Exec(const EicStmt& stmt, std::vector<int>& locals, int* result)
{
    DepthGuard depth(&m_nDepth);
    // Statements without an expression, such as blocks, carry no line and report 0.
    if (!Enter(stmt.expr ? stmt.expr->line : 0))
        return FAILED;
    int value = 0;
    switch (stmt.kind)
    {
    case EicStmt::BLOCK:
        for (const auto& inner : stmt.body)
        {
            const Flow flow = Exec(*inner, locals, result);
            if (flow != NEXT)
                return flow;
        }
        return NEXT;
    case EicStmt::EXPR:
        return Eval(*stmt.expr, locals, &value) ? NEXT : FAILED;
    case EicStmt::DECLARE:
        if (stmt.expr && !Eval(*stmt.expr, locals, &value))
            return FAILED;
        // Without an initialiser this stores 0 each time the declaration runs, so a loop body does
        // not see the value of its last round.
        locals[stmt.slot] = value;
        return NEXT;
    case EicStmt::RETURN:
        if (stmt.expr && !Eval(*stmt.expr, locals, &value))
            return FAILED;
        *result = value;
        return RETURNED;
    case EicStmt::IF:
        if (!Eval(*stmt.expr, locals, &value))
            return FAILED;
        if (value)
            return Exec(*stmt.body[0], locals, result);
        return stmt.body.size() > 1 ? Exec(*stmt.body[1], locals, result) : NEXT;
    case EicStmt::WHILE:
        // The rounds run one after another on the same level, so their number does not count
        // towards the depth limit.
        for (;;)
        {
            if (!Eval(*stmt.expr, locals, &value))
                return FAILED;
            if (!value)
                return NEXT;
            const Flow flow = Exec(*stmt.body[0], locals, result);
            if (flow != NEXT)
                return flow;
        }
    case EicStmt::EMPTY:
        return NEXT;
    }
    return FAILED;
}

// The operator comes as its first character in value and its second, or 0, in op2: "<" and "<="
// both arrive as '<' and differ in op2.
int EicMachine::Binary(const EicExpr& expr, int left, int right, int* value)
{
    const long long a = left;
    const long long b = right;
    switch (expr.value)
    {
    case '+': *value = Wrap(a + b); return 1;
    case '-': *value = Wrap(a - b); return 1;
    case '*': *value = Wrap(a * b); return 1;
    case '/':
    case '%':
        if (right == 0)
            return Fail("division by zero", expr.line);
        // The quotient 2147483648 does not fit an int, and C++ leaves both / and % undefined for
        // this pair.
        if (left == INT_MIN && right == -1)
            return Fail("quotient out of range", expr.line);
        *value = expr.value == '/' ? left / right : left % right;
        return 1;
    case '<': *value = expr.op2 ? left <= right : left < right; return 1;
    case '>': *value = expr.op2 ? left >= right : left > right; return 1;
    case '=': *value = left == right; return 1;
    case '!': *value = left != right; return 1;
    }
    return Fail("unknown operator", expr.line);
}

int EicMachine::Library(const EicExpr& expr, const std::vector<int>& arguments, int* value)
{
    if (expr.value == EIC_PUTCHAR)
    {
        *value = putchar(static_cast<unsigned char>(arguments[0])) == EOF ? EOF : arguments[0];
        return 1;
    }
    // printf: the format was checked against the arguments when the program was read.
    std::string out;
    // Index of the next argument to print; "%%" uses none.
    size_t next = 0;
    for (size_t i = 0; i < expr.text.size(); ++i)
    {
        if (expr.text[i] != '%')
        {
            out += expr.text[i];
            continue;
        }
        // There is a character after each '%', because ResolvePrintf refuses a format that ends in
        // one.
        const char conversion = expr.text[++i];
        // The longest piece, -2147483648, takes 12 bytes with its terminator.
        char piece[16];
        if (conversion == '%')
            out += '%';
        else if (conversion == 'c')
            out += static_cast<char>(arguments[next++]);
        else
        {
            const char format[3] = {'%', conversion == 'i' ? 'd' : conversion, 0};
            if (conversion == 'd' || conversion == 'i')
                snprintf(piece, sizeof(piece), format, arguments[next++]);
            else
                snprintf(piece, sizeof(piece), format, static_cast<unsigned int>(arguments[next++]));
            out += piece;
        }
    }
    *value = static_cast<int>(fwrite(out.data(), 1, out.size(), stdout));
    return 1;
}

int EicMachine::Eval(const EicExpr& expr, std::vector<int>& locals, int* value)
{
    DepthGuard depth(&m_nDepth);
    if (!Enter(expr.line))
        return 0;
    int left = 0;
    int right = 0;
    switch (expr.kind)
    {
    case EicExpr::NUMBER:
        *value = expr.value;
        return 1;
    case EicExpr::LOCAL:
        *value = locals[expr.value];
        return 1;
    case EicExpr::ASSIGN:
        if (!Eval(*expr.args[0], locals, value))
            return 0;
        // The stored value is also the value of the expression, so "a = b = 3" sets both.
        locals[expr.value] = *value;
        return 1;
    case EicExpr::NEGATE:
        if (!Eval(*expr.args[0], locals, &left))
            return 0;
        *value = Wrap(-static_cast<long long>(left));
        return 1;
    case EicExpr::NOT:
        if (!Eval(*expr.args[0], locals, &left))
            return 0;
        *value = !left;
        return 1;
    case EicExpr::AND:
    case EicExpr::OR:
        // The right side runs only when the left one does not decide, as in C.
        if (!Eval(*expr.args[0], locals, &left))
            return 0;
        // True when the left side decides: AND with 0 gives 0, OR with 5 gives 1. AND with 5 goes
        // on to the right side.
        if ((expr.kind == EicExpr::AND) != (left != 0))
        {
            *value = left != 0;
            return 1;
        }
        if (!Eval(*expr.args[1], locals, &right))
            return 0;
        *value = right != 0;
        return 1;
    case EicExpr::BINARY:
        if (!Eval(*expr.args[0], locals, &left) || !Eval(*expr.args[1], locals, &right))
            return 0;
        return Binary(expr, left, right, value);
    case EicExpr::CALL:
    case EicExpr::LIBRARY_CALL:
    {
        // Arguments are worked out from left to right in the caller's slots, all before the callee
        // starts.
        std::vector<int> arguments(expr.args.size());
        for (size_t i = 0; i < expr.args.size(); ++i)
            if (!Eval(*expr.args[i], locals, &arguments[i]))
                return 0;
        if (expr.kind == EicExpr::LIBRARY_CALL)
            return Library(expr, arguments, value);
        return Invoke(expr.value, arguments, value);
    }
    // Resolving takes the format string out of printf's arguments and refuses other strings, so a
    // resolved tree holds no such node.
    case EicExpr::STRING:
        break;
    }
    return Fail("bad expression", expr.line);
}
