/*
 * Turns the tokens into functions made of statement and expression trees, by recursive descent.
 * Parse first reads all functions, giving each variable a slot number on the way, and only then
 * resolves the calls, so that a function may call one defined further down. The parsing methods
 * share one cursor, the stack of scopes and the depth count; each leaves the cursor behind what it
 * read. On failure they store a message and return null or 0, which ends the whole parse.
 */
#include "EicParser.h"

#include <cstring>

namespace
{
// Deeper sources are refused rather than read, resolved and run on a C++ stack that might not hold them.
const int kMaxDepth = 200;
// Limits the height of the finished tree, not the nesting of the parser's calls. "1+1+1" is read
// by a loop without nesting, yet each '+' makes the tree one level higher, and Resolve and the
// machine's Eval walk it by recursion.
const int kMaxTreeDepth = 256;

// Binary operators from the loosest to the tightest binding; "||" and "&&" stop early.
const char* const kLevels[][4] = {
    {"||"}, {"&&"}, {"==", "!="}, {"<", "<=", ">", ">="}, {"+", "-"}, {"*", "/", "%"},
};
// One past the tightest level; ParseBinary goes on to ParseUnary when it gets here.
const int kLevelCount = sizeof(kLevels) / sizeof(kLevels[0]);

// Words of C that this interpreter does not take; they are refused by name instead of being read
// as the names of functions or variables.
const char* const kReserved[] = {"int", "void", "return", "if", "else", "while", "for", "do", "switch",
                                 "case", "default", "break", "continue", "goto", "char", "short", "long",
                                 "unsigned", "signed", "float", "double", "struct", "union", "enum",
                                 "typedef", "static", "extern", "const", "sizeof"};

// The list also holds the words the parser does take, such as int and while, so that none of them
// can name a function or a variable.
int IsReserved(const std::string& name)
{
    for (const char* word : kReserved)
        if (name == word)
            return 1;
    return 0;
}

// Statements and expressions count on the same depth, so the limit holds for their nesting
// together. The 201st level is the first one refused.
struct DepthGuard
{
    explicit DepthGuard(int* depth) : m_pDepth(depth) { ++*m_pDepth; }
    ~DepthGuard() { --*m_pDepth; }
    int TooDeep() const { return *m_pDepth > kMaxDepth; }
    int* m_pDepth;
};

std::unique_ptr<EicExpr> NewExpr(EicExpr::Kind kind, int line)
{
    std::unique_ptr<EicExpr> expr(new EicExpr);
    expr->kind = kind;
    expr->line = line;
    return expr;
}

std::unique_ptr<EicStmt> NewStmt(EicStmt::Kind kind)
{
    std::unique_ptr<EicStmt> stmt(new EicStmt);
    stmt->kind = kind;
    return stmt;
}
}

// Looking past the end gives the last token, which is END in a list from the lexer, so callers
// need no bounds check; the list must not be empty. The reference points into the list and stays
// good when the cursor moves on, which several callers rely on.
const EicToken& EicParser::Peek(size_t ahead) const
{
    const std::vector<EicToken>& tokens = *m_pTokens;
    const size_t at = m_nPos + ahead;
    return at < tokens.size() ? tokens[at] : tokens.back();
}

int EicParser::IsPunct(const char* text, size_t ahead) const
{
    const EicToken& token = Peek(ahead);
    // The kind is compared as well, so a string literal "(" is not taken for a parenthesis.
    return token.kind == EicToken::PUNCT && token.text == text;
}

int EicParser::IsWord(const char* word) const
{
    const EicToken& token = Peek();
    return token.kind == EicToken::NAME && token.text == word;
}

int EicParser::Fail(const std::string& message, int line)
{
    // Keeps the first message, the one nearest the cause, when callers further out fail as well.
    if (m_pError->empty())
        *m_pError = "line " + std::to_string(line) + ": " + message;
    return 0;
}

// Names the line of the next unread token.
int EicParser::Fail(const std::string& message)
{
    return Fail(message, Peek().line);
}

// A nullptr_t converts to a statement as well as to an expression pointer, so one method serves
// both kinds of parser.
std::nullptr_t EicParser::Refuse(const std::string& message, int line)
{
    Fail(message, line);
    return nullptr;
}

std::nullptr_t EicParser::Refuse(const std::string& message)
{
    Fail(message);
    return nullptr;
}

int EicParser::Expect(const char* text)
{
    if (!IsPunct(text))
        return Fail(std::string("expected '") + text + "'");
    ++m_nPos;
    return 1;
}

// Links a read operand or argument under its node; trees deeper than the interpreter walks are refused.
int EicParser::Adopt(EicExpr* parent, Expr child)
{
    // The depth is read before the move, which leaves child empty. In "1+2+3" the node for "1+2"
    // is one level above its numbers and the outer node two.
    if (child->depth + 1 > parent->depth)
        parent->depth = child->depth + 1;
    parent->args.push_back(std::move(child));
    if (parent->depth > kMaxTreeDepth)
        return Fail("expression nested too deeply", parent->line);
    return 1;
}

int EicParser::Declare(const std::string& name)
{
    if (IsReserved(name))
        return Fail("'" + name + "' is not a variable name");
    // Only the innermost scope is searched, so an inner block may reuse a name from outside.
    std::map<std::string, int>& scope = m_Scopes.back();
    if (scope.count(name))
        return Fail("'" + name + "' declared twice");
    // Slots are not given back when a scope ends: in a function without parameters, "int a; { int
    // a; }" takes slots 0 and 1. m_nSlots is therefore the slot count of the whole function.
    scope[name] = m_nSlots++;
    return 1;
}

int EicParser::Lookup(const std::string& name) const
{
    // Goes from the innermost scope outwards, so an inner variable hides an outer one of the same
    // name.
    for (auto scope = m_Scopes.rbegin(); scope != m_Scopes.rend(); ++scope)
    {
        auto found = scope->find(name);
        if (found != scope->end())
            return found->second;
    }
    return -1;
}

int EicParser::ParseParams(EicFunction* function)
{
    if (!Expect("("))
        return 0;
    // "(void)" means no parameters. The look ahead leaves any other use of void to the type check
    // below.
    if (IsWord("void") && IsPunct(")", 1))
        ++m_nPos;
    while (!IsPunct(")"))
    {
        if (function->paramCount > 0 && !Expect(","))
            return 0;
        if (!IsWord("int"))
            return Fail("parameters are of type int");
        ++m_nPos;
        if (Peek().kind != EicToken::NAME)
            return Fail("expected a parameter name");
        // Parameters are the first names declared after the slot count was reset, so they get
        // slots 0, 1, 2 in order, where the machine puts the arguments.
        if (!Declare(Peek().text))
            return 0;
        ++m_nPos;
        ++function->paramCount;
    }
    ++m_nPos;
    return 1;
}

int EicParser::ParseFunction()
{
    // The return type is checked but not kept; a void function yields 0 when a call to it is used
    // as a value.
    if (!IsWord("int") && !IsWord("void"))
        return Fail("expected a function");
    ++m_nPos;
    const EicToken& name = Peek();
    if (name.kind != EicToken::NAME || IsReserved(name.text))
        return Fail("expected a function name");
    ++m_nPos;

    EicFunction function;
    function.name = name.text;
    function.line = name.line;
    // Starts with one scope for the parameters, dropping what the function before left; ParseBlock
    // opens another for the body.
    m_Scopes.assign(1, std::map<std::string, int>());
    m_nSlots = 0;
    if (!ParseParams(&function))
        return 0;
    // A semicolon instead of a body makes this a declaration, kept with a null body.
    if (IsPunct(";"))
        ++m_nPos;
    else if (!(function.body = ParseBlock()))
        return 0;
    function.slotCount = m_nSlots;

    const int known = m_pProgram->Find(function.name);
    if (known < 0)
    {
        m_pProgram->functions.push_back(std::move(function));
        return 1;
    }
    EicFunction& earlier = m_pProgram->functions[known];
    // Each name keeps a single entry, so a declaration and its definition must agree on the
    // parameter count.
    if (earlier.paramCount != function.paramCount)
        return Fail("'" + function.name + "' declared with another parameter count", function.line);
    if (function.body)
    {
        if (earlier.body)
            return Fail("'" + function.name + "' defined twice", function.line);
        // The whole entry is replaced, not just the body, because the declaration's slot count
        // covers only the parameters. A declaration that follows the definition is dropped.
        earlier = std::move(function);
    }
    return 1;
}

std::unique_ptr<EicStmt> EicParser::ParseBlock()
{
    if (!Expect("{"))
        return nullptr;
    // Popped only on success: a failure ends the parse, and the next function starts with fresh
    // scopes anyway.
    m_Scopes.emplace_back();
    Stmt block = NewStmt(EicStmt::BLOCK);
    while (!IsPunct("}"))
    {
        // Gives a message about the missing brace, where ParseStatement would complain about an
        // expression.
        if (Peek().kind == EicToken::END)
            return Refuse("expected '}'");
        Stmt stmt = ParseStatement();
        if (!stmt)
            return nullptr;
        block->body.push_back(std::move(stmt));
    }
    ++m_nPos;
    m_Scopes.pop_back();
    return block;
}

// "int a = 1, b;" becomes a block of its declarations in the enclosing scope.
std::unique_ptr<EicStmt> EicParser::ParseDeclaration()
{
    // Steps over the "int" that the caller has seen.
    ++m_nPos;
    Stmt list = NewStmt(EicStmt::BLOCK);
    do
    {
        // From the second round on the cursor is at the comma that kept the loop going.
        if (!list->body.empty())
            ++m_nPos;
        if (Peek().kind != EicToken::NAME)
            return Refuse("expected a variable name");
        const std::string name = Peek().text;
        ++m_nPos;
        Stmt declare = NewStmt(EicStmt::DECLARE);
        if (IsPunct("="))
        {
            ++m_nPos;
            if (!(declare->expr = ParseExpr()))
                return nullptr;
        }
        // Declared after its initialiser: "int x = x;" reads an outer x, as no C program should rely on.
        if (!Declare(name))
            return nullptr;
        // Declare has just handed out this slot, the last one so far.
        declare->slot = m_nSlots - 1;
        list->body.push_back(std::move(declare));
    } while (IsPunct(","));
    if (!Expect(";"))
        return nullptr;
    return list;
}

std::unique_ptr<EicStmt> EicParser::ParseStatement()
{
    // Blocks, branches and loop bodies all come back through here, so this one guard bounds their
    // nesting.
    DepthGuard depth(&m_nDepth);
    if (depth.TooDeep())
        return Refuse("statements nested too deeply");
    if (IsPunct("{"))
        return ParseBlock();
    if (IsPunct(";"))
    {
        ++m_nPos;
        return NewStmt(EicStmt::EMPTY);
    }
    if (IsWord("int"))
        return ParseDeclaration();
    if (IsWord("return"))
    {
        ++m_nPos;
        Stmt stmt = NewStmt(EicStmt::RETURN);
        // "return;" keeps a null expression, for which the machine returns 0.
        if (!IsPunct(";") && !(stmt->expr = ParseExpr()))
            return nullptr;
        // The move is needed: the conditional would otherwise copy stmt, which a unique_ptr does
        // not allow.
        return Expect(";") ? std::move(stmt) : nullptr;
    }
    if (IsWord("if") || IsWord("while"))
    {
        const bool loop = IsWord("while");
        ++m_nPos;
        Stmt stmt = NewStmt(loop ? EicStmt::WHILE : EicStmt::IF);
        if (!Expect("(") || !(stmt->expr = ParseExpr()) || !Expect(")"))
            return nullptr;
        // The branch gets a scope of its own, as a declaration there is local to it.
        m_Scopes.emplace_back();
        Stmt branch = ParseStatement();
        m_Scopes.pop_back();
        if (!branch)
            return nullptr;
        stmt->body.push_back(std::move(branch));
        // An else goes to the nearest if, because the inner ParseStatement looks for it before it
        // returns to the outer one.
        if (!loop && IsWord("else"))
        {
            ++m_nPos;
            m_Scopes.emplace_back();
            Stmt otherwise = ParseStatement();
            m_Scopes.pop_back();
            if (!otherwise)
                return nullptr;
            stmt->body.push_back(std::move(otherwise));
        }
        return stmt;
    }
    // Catches words such as "for" or a stray "else" here, so that the message names the word.
    if (Peek().kind == EicToken::NAME && IsReserved(Peek().text))
        return Refuse("'" + Peek().text + "' is not supported");
    Stmt stmt = NewStmt(EicStmt::EXPR);
    if (!(stmt->expr = ParseExpr()) || !Expect(";"))
        return nullptr;
    return stmt;
}

std::unique_ptr<EicExpr> EicParser::ParseExpr()
{
    DepthGuard depth(&m_nDepth);
    if (depth.TooDeep())
        return Refuse("expression nested too deeply");
    // Two tokens settle that this is an assignment; "==" is a single token and does not match.
    // Only a bare name can be assigned to: in "a + b = 3" the '=' is left unread and the caller
    // refuses it.
    if (Peek().kind == EicToken::NAME && IsPunct("=", 1))
    {
        const EicToken& name = Peek();
        const int slot = Lookup(name.text);
        if (slot < 0)
            return Refuse("'" + name.text + "' is not declared");
        Expr assign = NewExpr(EicExpr::ASSIGN, name.line);
        assign->value = slot;
        m_nPos += 2;
        // Reading the right side with ParseExpr again makes assignment group from the right: "a =
        // b = 3" is a = (b = 3).
        Expr value = ParseExpr();
        if (!value || !Adopt(assign.get(), std::move(value)))
            return nullptr;
        return assign;
    }
    return ParseBinary(0);
}

// Each level reads its operands at the next tighter level, so in "1 + 2 * 3" the right side of '+'
// is the whole product. The loop groups from the left: "7 - 2 - 1" becomes (7 - 2) - 1, which is
// 4.
std::unique_ptr<EicExpr> EicParser::ParseBinary(int level)
{
    if (level == kLevelCount)
        return ParseUnary();
    Expr left = ParseBinary(level + 1);
    while (left)
    {
        const char* op = nullptr;
        // Unused places of a level are null. Whole tokens are compared, so "<" does not match a
        // "<=" token.
        for (const char* candidate : kLevels[level])
            if (candidate && IsPunct(candidate))
                op = candidate;
        if (!op)
            break;
        const int line = Peek().line;
        ++m_nPos;
        Expr right = ParseBinary(level + 1);
        if (!right)
            return nullptr;
        Expr node = NewExpr(level == 0 ? EicExpr::OR : level == 1 ? EicExpr::AND : EicExpr::BINARY, line);
        // The machine tells operators apart by these two characters; for one such as "<" the
        // second is the terminating 0.
        node->value = op[0];
        node->op2 = op[1];
        // The left operand goes in first, as the machine takes args[0] for the left side.
        if (!Adopt(node.get(), std::move(left)) || !Adopt(node.get(), std::move(right)))
            return nullptr;
        left = std::move(node);
    }
    return left;
}

std::unique_ptr<EicExpr> EicParser::ParseUnary()
{
    // Needs a guard of its own, since "- - - 1" recurses here without passing ParseExpr. A pair of
    // parentheses passes both and costs two levels.
    DepthGuard depth(&m_nDepth);
    if (depth.TooDeep())
        return Refuse("expression nested too deeply");
    if (IsPunct("-") || IsPunct("!") || IsPunct("+"))
    {
        const EicToken& op = Peek();
        ++m_nPos;
        Expr operand = ParseUnary();
        // A unary plus leaves no node, as it does not change the value.
        if (!operand || op.text == "+")
            return operand;
        Expr node = NewExpr(op.text == "-" ? EicExpr::NEGATE : EicExpr::NOT, op.line);
        return Adopt(node.get(), std::move(operand)) ? std::move(node) : nullptr;
    }
    return ParsePrimary();
}

// Starts with the cursor on the opening parenthesis. The callee is kept by name only, as it may be
// defined further down; Resolve looks it up later.
std::unique_ptr<EicExpr> EicParser::ParseCall(const EicToken& name)
{
    Expr call = NewExpr(EicExpr::CALL, name.line);
    call->text = name.text;
    ++m_nPos;
    while (!IsPunct(")"))
    {
        // Each argument after the first needs a comma before it; "f(1,)" then fails because no
        // expression follows.
        if (!call->args.empty() && !Expect(","))
            return nullptr;
        Expr arg;
        // Strings are let through for any callee here; Resolve refuses those that are not printf's
        // format.
        if (Peek().kind == EicToken::STRING)
        {
            arg = NewExpr(EicExpr::STRING, Peek().line);
            arg->text = Peek().text;
            ++m_nPos;
        }
        else if (!(arg = ParseExpr()))
            return nullptr;
        if (!Adopt(call.get(), std::move(arg)))
            return nullptr;
    }
    ++m_nPos;
    return call;
}

std::unique_ptr<EicExpr> EicParser::ParsePrimary()
{
    const EicToken& token = Peek();
    if (token.kind == EicToken::NUMBER)
    {
        Expr number = NewExpr(EicExpr::NUMBER, token.line);
        number->value = token.value;
        ++m_nPos;
        return number;
    }
    if (token.kind == EicToken::PUNCT && token.text == "(")
    {
        ++m_nPos;
        Expr inner = ParseExpr();
        // Parentheses leave no node, since the shape of the tree already holds the grouping.
        return inner && Expect(")") ? std::move(inner) : nullptr;
    }
    if (token.kind == EicToken::STRING)
        return Refuse("a string can only be the format of printf");
    if (token.kind != EicToken::NAME || IsReserved(token.text))
        return Refuse("expected an expression");
    ++m_nPos;
    // A name before "(" is a call even when a variable has the same name, so this comes before the
    // lookup.
    if (IsPunct("("))
        return ParseCall(token);
    const int slot = Lookup(token.text);
    if (slot < 0)
        return Refuse("'" + token.text + "' is not declared", token.line);
    Expr local = NewExpr(EicExpr::LOCAL, token.line);
    local->value = slot;
    return local;
}

// printf takes its format as a string literal, then one int per %d, %i, %u, %x, %X or %c.
int EicParser::ResolvePrintf(EicExpr* call)
{
    if (call->args.empty() || call->args[0]->kind != EicExpr::STRING)
        return Fail("printf takes a string literal format first", call->line);
    // The format takes the place of the function name and must be copied before the erase frees
    // the node that holds it. After that, args holds just the values to print.
    call->text = call->args[0]->text;
    call->args.erase(call->args.begin());
    size_t wanted = 0;
    for (size_t i = 0; i < call->text.size(); ++i)
    {
        if (call->text[i] != '%')
            continue;
        // Steps over the conversion character too, so "%%d" is a percent sign and a plain 'd', not
        // a conversion. A '%' at the very end gives 0.
        const char conversion = i + 1 < call->text.size() ? call->text[++i] : 0;
        if (conversion == '%')
            continue;
        // The test for 0 is needed because strchr also finds the terminator. Widths are refused:
        // in "%5d" the '5' is not in the list.
        if (!conversion || !strchr("diuxXc", conversion))
            return Fail("printf takes only %d, %i, %u, %x, %X, %c and %%", call->line);
        ++wanted;
    }
    // The machine takes arguments by counting conversions without a check, so the numbers must
    // agree here.
    if (wanted != call->args.size())
        return Fail("printf's format does not match its arguments", call->line);
    call->kind = EicExpr::LIBRARY_CALL;
    call->value = EIC_PRINTF;
    return 1;
}

int EicParser::Resolve(EicExpr* expr)
{
    if (expr->kind == EicExpr::CALL)
    {
        // The script's own functions come first, so one named putchar hides the library's.
        const int index = m_pProgram->Find(expr->text);
        if (index >= 0)
        {
            if (static_cast<int>(expr->args.size()) != m_pProgram->functions[index].paramCount)
                return Fail("'" + expr->text + "' called with another argument count", expr->line);
            // The machine runs the body without testing for null, so a call to a function that was
            // only declared must fail here.
            if (!m_pProgram->functions[index].body)
                return Fail("'" + expr->text + "' has no body", expr->line);
            // The index stays good because the function list no longer changes once resolving has
            // begun.
            expr->value = index;
        }
        else if (m_bLibrary && expr->text == "printf")
        {
            if (!ResolvePrintf(expr))
                return 0;
        }
        else if (m_bLibrary && expr->text == "putchar")
        {
            if (expr->args.size() != 1)
                return Fail("putchar takes one argument", expr->line);
            expr->kind = EicExpr::LIBRARY_CALL;
            expr->value = EIC_PUTCHAR;
        }
        else
            return Fail("'" + expr->text + "' is not a known function", expr->line);
    }
    for (auto& arg : expr->args)
    {
        // printf's format has left the list by now, so any string still here is misplaced, such as
        // the second one in printf("%d", "x").
        if (arg->kind == EicExpr::STRING)
            return Fail("a string can only be the format of printf", arg->line);
        if (!Resolve(arg.get()))
            return 0;
    }
    return 1;
}

// Covers both places where a statement keeps code: its own expression, if it has one, and the
// statements nested in it.
int EicParser::ResolveStmt(EicStmt* stmt)
{
    if (stmt->expr && !Resolve(stmt->expr.get()))
        return 0;
    for (auto& inner : stmt->body)
        if (!ResolveStmt(inner.get()))
            return 0;
    return 1;
}

int EicParser::Parse(const std::vector<EicToken>& tokens, int withLibrary, EicProgram* program, std::string* error)
{
    m_pTokens = &tokens;
    m_nPos = 0;
    m_nDepth = 0;
    m_bLibrary = withLibrary;
    m_pProgram = program;
    m_pError = error;
    error->clear();
    program->functions.clear();
    // Each round takes at least one token or fails, so the loop reaches END.
    while (Peek().kind != EicToken::END)
        if (!ParseFunction())
            return 0;
    // Runs after all functions are known. Functions without a body are passed over and matter only
    // if something calls them.
    for (EicFunction& function : program->functions)
        if (function.body && !ResolveStmt(function.body.get()))
            return 0;
    return 1;
}
