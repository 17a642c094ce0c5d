/*
 * Runs small C programs through eiclib.dll, which is loaded at run time and reached only by its
 * exported functions. The fixture initialises the interpreter, adds its library functions, then
 * writes each source to a scratch file and runs it with both output streams captured. The tests
 * compare the status, the printed text and the error text. Most of them are tables of a source and
 * its expected text, so a new case is usually one more row.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "OutputCapture.h"
#include "TestSupport.h"

namespace
{
typedef void (*EicInit)();
typedef int (*EicRun)(int count, char** arguments);

// The members are initialised in the order they are declared, so module must stay first: the Bind
// calls after it read it.
struct EicLib
{
    HMODULE module = LoadLibraryA("eiclib.dll");
    EicInit init = Bind<EicInit>("EiC_init_EiC");
    EicInit stdCLib = Bind<EicInit>("EiC_stdCLib");
    EicRun run = Bind<EicRun>("EiC_run");

    ~EicLib()
    {
        if (module)
            FreeLibrary(module);
    }
    template <typename F> F Bind(const char* name)
    {
        // Without this check a failed load would pass a null module to GetProcAddress, which then
        // searches the test program itself. A null result here makes SetUp fail with a plain
        // assertion.
        return module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
    }
};

struct RunResult
{
    int status;
    std::string out;
    std::string err;
};

class EicLibTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When this fails, the test body is not run, so no test calls through a null pointer.
        ASSERT_TRUE(m_Lib.init && m_Lib.stdCLib && m_Lib.run);
        // The order matters: init forgets the library functions that stdCLib adds, so stdCLib has
        // to come second.
        m_Lib.init();
        m_Lib.stdCLib();
    }

    RunResult RunFile(const std::string& path)
    {
        // EiC_run takes char**, so it gets a writable copy of the path. The array ends in a null
        // pointer that the count of 1 leaves out, as with main's arguments.
        std::string name = path;
        char* arguments[] = {&name[0], nullptr};
        OutputCapture out(1);
        OutputCapture err(2);
        const int status = m_Lib.run(1, arguments);
        // Both texts are read here while the captures still exist; they are destroyed only after
        // the result is built.
        return {status, out.Text(), err.Text()};
    }

    RunResult RunSource(const std::string& source)
    {
        // The name is the same for each source, so a later one replaces the earlier one, and the
        // tests can foresee the path in an error message.
        const std::string path = m_Dir.File("script.c");
        tq::WriteWholeFile(path, source);
        return RunFile(path);
    }

    EicLib       m_Lib;
    tq::ScratchDir m_Dir;
};

// One row of a table: output is the whole printed text for programs that run, but only a part of
// the error text for those that are refused.
struct Program
{
    const char* source;
    const char* output;
};

std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}
}

TEST_F(EicLibTest, RunsProgramsOfTheSubset)
{
    // Some rows need working out. 2 + 3 * 4 - 10 / 3 is 2 + 12 - 3 = 11, and -7 / 2 and -7 % 3
    // round towards zero to -3 and -1. In "02 0 1" the digits 0 and 2 come from say(0) and say(2);
    // the right-hand calls are skipped. 2147483647 + 1 wraps to the lowest int. "120" is show's 1
    // and 2, then 0 as the value of a void call.
    const Program programs[] = {
        {"int add(int a, int b) { return a + b; }\n"
         "int main() { printf(\"%d\\n\", add(2, 3)); return 0; }\n",
         "5\n"},
        {"int fact(int n) { if (n <= 1) return 1; return n * fact(n - 1); }\n"
         "int main(void) { printf(\"%d\", fact(10)); return 0; }",
         "3628800"},
        {"int main() { int i = 1, sum = 0; while (i <= 100) { sum = sum + i; i = i + 1; } printf(\"%d\", sum); }",
         "5050"},
        {"int main() { printf(\"%d %d %d %d %d\", 2 + 3 * 4 - 10 / 3, -7 / 2, -7 % 3, (1 + 2) * 3, - -4); }",
         "11 -3 -1 9 4"},
        {"int main() { printf(\"%d%d%d%d%d%d\", 1 < 2, 2 <= 1, 3 > 2, 2 >= 3, 4 == 4, 4 != 4); }", "101010"},
        {"int say(int n) { printf(\"%d\", n); return n; }\n"
         "int main() { int a = say(0) && say(1); int b = say(2) || say(3); printf(\" %d %d\", a, b); }",
         "02 0 1"},
        {"int main() { int big = 2147483647; printf(\"%d %d\", big + 1, -(-2147483647 - 1)); }",
         "-2147483648 -2147483648"},
        {"int main() { putchar('A'); putchar('\\n'); printf(\"%c%x %X %u %i 100%%\", 'b', 255, 3054, -1, 7); }",
         "A\nbff BEE 4294967295 7 100%"},
        {"#include <stdio.h>\n/* a comment\n over lines */\nint main() { // to the line end\n printf(\"ok\"); }",
         "ok"},
        {"int later(int x);\nint main() { printf(\"%d\", later(4)); }\nint later(int x) { return x * x; }", "16"},
        {"int main() { int x = 1; { int x = 2; printf(\"%d\", x); } if (x) { int y = 3; x = y; } else x = 0;"
         " printf(\"%d\", x); }",
         "23"},
        {"void show(int n) { printf(\"%d\", n); return; }\nint main() { show(1); printf(\"%d\", show(2)); }", "120"},
        {"int main() { int a; int b; a = b = 6; printf(\"%d %d %d\", a, b, !a); }", "6 6 0"},
    };
    for (const Program& program : programs)
    {
        const RunResult result = RunSource(program.source);
        // Several of the mains have no return statement; they must give 0 as well.
        EXPECT_EQ(result.status, 0) << program.source << "\n" << result.err;
        EXPECT_EQ(result.out, program.output) << program.source;
        EXPECT_EQ(result.err, "") << program.source;
    }
}

TEST_F(EicLibTest, ReportsWhatItCannotRun)
{
    // The rows cover errors found in the text and errors met while running, such as a division by
    // zero. Both kinds end in status 1 and a message, and the last quotient is refused because
    // 2147483648 does not fit an int.
    const Program programs[] = {
        {"int main() { return 0 }", "line 1: expected ';'"},
        {"int main() {\n return y; }", "line 2: 'y' is not declared"},
        {"int main() { return nothing(1); }", "line 1: 'nothing' is not a known function"},
        {"int two(int a, int b) { return a; }\nint main() { return two(1); }",
         "line 2: 'two' called with another argument count"},
        {"int f(int a);\nint main() { return f(1); }", "line 2: 'f' has no body"},
        {"int f() { return 1; }\nint f() { return 2; }\nint main() { return 0; }", "line 2: 'f' defined twice"},
        {"int main() { int a; int a; return 0; }", "line 1: 'a' declared twice"},
        {"int main() { for (;;) ; }", "line 1: 'for' is not supported"},
        {"int main() { printf(\"%s\", 1); }", "line 1: printf takes only %d, %i, %u, %x, %X, %c and %%"},
        {"int main() { printf(\"%d %d\", 1); }", "line 1: printf's format does not match its arguments"},
        {"int main() { int a = \"text\"; }", "line 1: a string can only be the format of printf"},
        {"int main() { putchar(\"text\"); }", "line 1: a string can only be the format of printf"},
        {"int main() { return 99999999999; }", "line 1: number too large"},
        {"int main() { return 1 @ 2; }", "line 1: unexpected character '@'"},
        {"int main() { printf(\"open); }", "line 1: unfinished string"},
        {"int helper() { return 1; }", "no function main without parameters"},
        {"int main(int argc) { return 0; }", "no function main without parameters"},
        {"", "no function main without parameters"},
        {"int main() { int zero = 0; return 1 / zero; }", "line 1: division by zero"},
        {"int main() { int zero = 0; return 1 % zero; }", "line 1: division by zero"},
        {"int main() { int low = -2147483647 - 1; return low / -1; }", "line 1: quotient out of range"},
        {"int down(int n) { return down(n + 1); }\nint main() { return down(0); }", "nested too deeply"},
    };
    for (const Program& program : programs)
    {
        const RunResult result = RunSource(program.source);
        EXPECT_EQ(result.status, 1) << program.source;
        EXPECT_NE(result.err.find(program.output), std::string::npos) << program.source << "\n" << result.err;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // program's name and the script's path.
        EXPECT_EQ(result.err.rfind("eiclib: " + m_Dir.File("script.c") + ": ", 0), 0u) << result.err;
    }
}

// Sources deeper than the interpreter walks are refused before they run, whichever way they nest.
TEST_F(EicLibTest, RefusesSourcesNestedTooDeeply)
{
    const std::string parentheses = Repeat("(", 1000) + "1" + Repeat(")", 1000);
    // A chain without any parentheses counts as nesting too: 401 terms are refused, while the 100
    // terms at the end of this test run.
    const std::string chain = "1" + Repeat(" + 1", 400);
    const std::string blocks = Repeat("{", 1000) + Repeat("}", 1000);
    const std::string negations = Repeat("-", 1000) + "1";
    for (const std::string& body : {"return " + parentheses + ";", "return " + chain + ";", blocks,
                                    "return " + negations + ";"})
    {
        const RunResult result = RunSource("int main() { " + body + " }");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("nested too deeply"), std::string::npos) << result.err;
    }
    // One and 99 more additions give 100, which shows that the limit leaves room for ordinary long
    // expressions.
    const RunResult fine = RunSource("int main() { printf(\"%d\", 1" + Repeat(" + 1", 99) + "); }");
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.out, "100");
}

TEST_F(EicLibTest, KnowsTheLibraryOnlyAfterStdCLib)
{
    const std::string path = m_Dir.File("hello.c");
    tq::WriteWholeFile(path, "int main() { printf(\"hello\"); }");
    // SetUp has already called stdCLib; this second init takes printf away again, and the same
    // file runs once stdCLib is called anew.
    m_Lib.init();
    RunResult result = RunFile(path);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("'printf' is not a known function"), std::string::npos) << result.err;
    m_Lib.stdCLib();
    result = RunFile(path);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "hello");
}

TEST_F(EicLibTest, RefusesAMissingFileAndMissingArguments)
{
    const RunResult result = RunFile(m_Dir.File("absent.c"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "eiclib: " + m_Dir.File("absent.c") + ": cannot read the file\n");
    // A count of zero, a null array and an array whose first entry is null are each turned down
    // with status 1 before any path is read.
    char* none[] = {nullptr};
    EXPECT_EQ(m_Lib.run(0, none), 1);
    EXPECT_EQ(m_Lib.run(1, nullptr), 1);
    EXPECT_EQ(m_Lib.run(1, none), 1);
}
