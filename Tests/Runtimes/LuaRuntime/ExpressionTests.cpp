// Random logical and comparison expressions, compiled in several places, against their meaning
// worked out here: only nil is false, `and' and `or' bind alike from the left, true is 1.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaScriptRunner.h"

namespace
{
// Builds random expression trees from a fixed seed, writes each as Lua text and works out its
// value in C++. Generator makes the tree, Show turns it into source and Evaluate gives the
// expected value, so one tree feeds both sides of the comparison. The test puts each expression
// into one of seven kinds of statement, gathers them all in one script, runs it once and compares
// the whole output. The values of a, b, c, x and y stand in Evaluate and in both variable lists of
// the script, and these must agree.
struct Value
{
    bool isNil;
    double n;
};

struct Expr
{
    std::string op;   // "" for a leaf
    std::string leaf;
    std::unique_ptr<Expr> left;
    std::unique_ptr<Expr> right;
};

class Generator
{
public:
    explicit Generator(unsigned int seed) : m_seed(seed) {}

    // Each level passes on depth - 1 and depth 0 forces a leaf, so the recursion ends. The limits
    // on r are cumulative: 25 to 54, for example, gives `and' or `or', a 30 percent share.
    std::unique_ptr<Expr> General(int depth)
    {
        int r = Next(100);
        if (depth <= 0 || r < 25)
            return Leaf(Pick({ "nil", "1", "2", "a", "b", "c", "x", "y" }));
        if (r < 55)
            return Node(Pick({ "and", "or" }), General(depth - 1), General(depth - 1));
        if (r < 65)
            return Node("not", General(depth - 1), nullptr);
        if (r < 80)
            return Node(Pick({ "==", "~=" }), General(depth - 1), General(depth - 1));
        // Ordering operands come from Number, since comparing nil with `<' would stop the script
        // with an error. Equality accepts nil, so it takes operands from General.
        if (r < 95)
            return Node(Pick({ "<", "<=", ">", ">=" }), Number(depth - 1), Number(depth - 1));
        return Node("()", General(depth - 1), nullptr);
    }

    int Next(int n)
    {
        // Unsigned arithmetic wraps without undefined behaviour. The low bits of such a generator
        // repeat quickly, so the result is taken from bit 16 upwards.
        m_seed = m_seed * 1103515245u + 12345u;
        return (int)((m_seed >> 16) % (unsigned int)n);
    }

private:
    std::unique_ptr<Expr> Number(int depth)
    {
        if (depth <= 0 || Next(100) < 60)
            return Leaf(Pick({ "1", "2", "3", "x", "y" }));
        return Node(Pick({ "+", "-", "*" }), Number(depth - 1), Number(depth - 1));
    }

    // The returned pointer outlives the list because the choices are string literals.
    const char* Pick(std::initializer_list<const char*> choices) { return choices.begin()[Next((int)choices.size())]; }

    static std::unique_ptr<Expr> Leaf(const char* text)
    {
        auto e = std::make_unique<Expr>();
        e->leaf = text;
        return e;
    }

    static std::unique_ptr<Expr> Node(const char* op, std::unique_ptr<Expr> left, std::unique_ptr<Expr> right)
    {
        auto e = std::make_unique<Expr>();
        e->op = op;
        e->left = std::move(left);
        e->right = std::move(right);
        return e;
    }

    unsigned int m_seed;
};

int Priority(const std::string& op)
{
    if (op == "and" || op == "or")
        return 1;
    if (op == "+" || op == "-")
        return 5;
    if (op == "*")
        return 6;
    return 2;   // comparisons
}

// The text with no more parentheses than the priorities need.
std::string Show(const Expr& e, int parent = 0, bool isRight = false)
{
    if (e.op.empty())
        return e.leaf;
    if (e.op == "()")
        return "(" + Show(*e.left) + ")";
    if (e.op == "not")
    {
        // Priority 7 is above every binary operator, so a binary operand is put in parentheses:
        // `not (a == 1)'. Without them the text would mean `(not a) == 1'.
        std::string s = "not " + Show(*e.left, 7);
        return parent < 7 ? s : "(" + s + ")";
    }
    int p = Priority(e.op);
    std::string s = Show(*e.left, p) + " " + e.op + " " + Show(*e.right, p, true);
    // Operators of equal priority group from the left, so only a right operand needs parentheses:
    // `a or (b and c)' keeps them, while `(a or b) and c' is written `a or b and c'.
    return p < parent || (p == parent && isRight) ? "(" + s + ")" : s;
}

Value Evaluate(const Expr& e)
{
    if (e.op.empty())
    {
        const std::string& v = e.leaf;
        if (v == "nil" || v == "a")
            return { true, 0 };
        double n = v == "b" ? 1 : v == "c" ? 2 : v == "x" ? 3 : v == "y" ? 4 : std::stod(v);
        return { false, n };
    }
    if (e.op == "()")
        return Evaluate(*e.left);
    if (e.op == "not")
        return Evaluate(*e.left).isNil ? Value{ false, 1 } : Value{ true, 0 };
    Value l = Evaluate(*e.left);
    if (e.op == "and")
        return l.isNil ? l : Evaluate(*e.right);
    if (e.op == "or")
        return l.isNil ? Evaluate(*e.right) : l;
    Value r = Evaluate(*e.right);
    if (e.op == "+" || e.op == "-" || e.op == "*")
        return { false, e.op == "+" ? l.n + r.n : e.op == "-" ? l.n - r.n : l.n * r.n };
    // Two nils are equal, and nil never equals a number; n counts only when both sides hold
    // numbers.
    bool equal = l.isNil == r.isNil && (l.isNil || l.n == r.n);
    bool result = e.op == "==" ? equal : e.op == "~=" ? !equal : e.op == "<" ? l.n < r.n : e.op == "<=" ? l.n <= r.n
                : e.op == ">" ? l.n > r.n : l.n >= r.n;
    return result ? Value{ false, 1 } : Value{ true, 0 };
}

std::string Text(const Value& v)
{
    if (v.isNil)
        return "nil";
    // The cast loses nothing: arithmetic occurs only below ordering comparisons, so a whole
    // expression yields nil or a whole number from 1 to 4.
    std::string s = std::to_string((long long)v.n);
    return s;
}
}

TEST(LuaLanguage, RandomConditionsMatchTheirMeaning)
{
    Generator random(20240501);
    std::string source = "a = nil b = 1 c = 2 x = 3 y = 4\nfunction locals() local a, b, c, x, y = nil, 1, 2, 3, 4\n";
    std::string expected;
    std::string current = "locals";
    for (int n = 0; n < 3000; n++)
    {
        std::unique_ptr<Expr> e = random.General(4);
        std::string s = Show(*e);
        Value v = Evaluate(*e);
        std::string id = std::to_string(n);
        switch (random.Next(7))
        {
        case 0:
            source += "out(" + s + ")\n";
            expected += Text(v) + "\n";
            break;
        case 1:
            source += "local r" + id + " = " + s + " out(r" + id + ")\n";
            expected += Text(v) + "\n";
            break;
        case 2:
            source += "if " + s + " then out('T') else out('F') end\n";
            expected += v.isNil ? "F\n" : "T\n";
            break;
        case 3:
            source += "while " + s + " do out('W') break end\n";
            expected += v.isNil ? "" : "W\n";
            break;
        case 4:
            source += "g = " + s + " out(g)\n";
            expected += Text(v) + "\n";
            break;
        case 5:
            // The added `or' binds last, so it takes the whole expression as its left side. A true
            // expression ends the loop with n at 1; a nil one goes round again until n is 2.
            source += "local n = 0 repeat n = n + 1 until " + s + " or n > 1 out(n)\n";
            expected += v.isNil ? "2\n" : "1\n";
            break;
        default:
            source += "local t = {} t[1], t[2] = " + s + ", 0 out(t[1])\n";
            expected += Text(v) + "\n";
            break;
        }
        // Functions of moderate size, half of them reading locals and half globals.
        if (n % 100 == 99)
        {
            source += "end " + current + "()\n";
            current = current == "locals" ? "globals" : "locals";
            source += current == "locals" ? "function locals() local a, b, c, x, y = nil, 1, 2, 3, 4\n"
                                          : "function globals()\n";
        }
    }
    // The loop's last pass, n = 2999, has just closed a function and opened another, so this ends
    // and calls an empty one.
    source += "end " + current + "()\n";
    tq::LuaScriptRunner runner;
    tq::ScriptResult result = runner.Run(source);
    // A compile or run-time error would also spoil the output, so the status is checked first and
    // the first error shown.
    ASSERT_EQ(result.status, 0) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_EQ(result.output, expected);
}
