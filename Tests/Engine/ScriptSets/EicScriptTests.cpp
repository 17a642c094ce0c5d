/*
 * Runs KEicScript against a real interpreter library and checks binding, loading, running, script
 * errors, name limits and unbinding. The fixture points the root path at the program's own folder,
 * where Init finds the library, and restores the old root afterwards. Tests write C sources to a
 * scratch folder and run them with both output streams captured, so they can compare the result
 * code and the texts together. KEicScript objects share one binding, so a test that left it in
 * place would change what the next one sees. The last two tests are a pair: the second builds
 * separate program and game folders and starts a copy of this program that runs the first one
 * inside them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FilePath.h"
#include "KEicScript.h"
#include "OutputCapture.h"
#include "TestSupport.h"

namespace
{
const char kLoadOk[] = "Eiclib.dll load Ok!";

std::string ProgramFolder()
{
    // A null module handle asks for the path of the running program itself.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // The result has no trailing backslash, so callers add their own before a file name.
    return folder.substr(0, folder.rfind('\\'));
}

// Every test starts and ends without the interpreter bound.
class EicScriptTest : public ::testing::Test
{
protected:
    // The interpreter comes from the game folder; here that is the folder the build puts it in.
    void SetUp() override
    {
        // A temporary object is enough to unbind, because Exit acts on the binding all scripts
        // share.
        KEicScript().Exit();
        // The old root has to be saved before the next line replaces it; TearDown restores it from
        // here.
        g_GetRootPath(m_szRoot);
        g_SetRootPath(ProgramFolder().c_str());
    }
    void TearDown() override
    {
        KEicScript().Exit();
        g_SetRootPath(m_szRoot);
    }

    std::string Write(const std::string& name, const std::string& source)
    {
        const std::string path = m_Dir.File(name);
        tq::WriteWholeFile(path, source);
        return path;
    }

    tq::ScratchDir m_Dir;
    char m_szRoot[MAX_PATH];
};

struct ScriptRun
{
    // What Execute returned: 1 when the script ran, 0 when it failed or nothing was bound.
    int result;
    std::string out;
    std::string err;
};

ScriptRun Execute(KEicScript& script, int count = 0, char** arguments = nullptr)
{
    // Descriptors 1 and 2 are standard output and standard error. Both captures must be in place
    // before Execute, and their texts are read while they still exist.
    OutputCapture out(1);
    OutputCapture err(2);
    const int result = script.Execute(count, arguments);
    return {result, out.Text(), err.Text()};
}

std::string ProgramName()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path);
    // Adding 1 skips the backslash. Without one, npos + 1 wraps to 0 and the whole string is the
    // name.
    return name.substr(name.rfind('\\') + 1);
}
}

TEST_F(EicScriptTest, NothingRunsBeforeInit)
{
    KEicScript script;
    const std::string path = Write("main.c", "int main() { return 0; }");
    EXPECT_EQ(Execute(script).result, 0);
    EXPECT_EQ(script.Load(path.c_str()), 0);
    EXPECT_EQ(script.Compile("int main() { return 0; }"), 0);
    EXPECT_EQ(script.RegisterFunction("f", nullptr), 0);
    // The slots it keeps from the base do nothing and report success.
    KScript* base = &script;
    // The form without arguments answers 1 even while unbound, where the form with arguments gave
    // 0 above, so its result does not tell whether a script ran.
    EXPECT_EQ(base->Execute(), 1);
    EXPECT_EQ(base->CallFunction("main", 0, ""), 1);
}

TEST_F(EicScriptTest, InitBindsTheInterpreterOnce)
{
    tq::DebugLogCapture log;
    KEicScript first;
    KEicScript second;
    EXPECT_EQ(first.Init(), 1);
    EXPECT_EQ(first.Init(), 1);
    EXPECT_EQ(second.Init(), 1);
    // Three Init calls on two objects leave one log line, so only the first of them loaded the
    // library.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{kLoadOk});
    // The text is no valid C, yet the answer is 1: once bound, the result of Compile says nothing
    // about the source.
    EXPECT_EQ(first.Compile("anything"), 1);
    EXPECT_EQ(second.RegisterFunction("f", nullptr), 1);
}

TEST_F(EicScriptTest, RunsACFileWhoseFunctionsCallEachOther)
{
    KEicScript script;
    ASSERT_EQ(script.Init(), 1);
    const std::string path = Write("calls.c",
                                   "int square(int x) { return x * x; }\n"
                                   "int sum(int a, int b) { return square(a) + square(b); }\n"
                                   "int main() { printf(\"%d\\n\", sum(3, 4)); return 0; }\n");
    ASSERT_EQ(script.Load(path.c_str()), 1);
    ScriptRun run = Execute(script);
    EXPECT_EQ(run.result, 1) << run.err;
    // square(3) + square(4) is 9 + 16, so 25 is printed.
    EXPECT_EQ(run.out, "25\n");

    // The interpreter gets the loaded file alone, whatever the caller passes.
    std::string other = Write("other.c", "int main() { printf(\"other\"); }");
    // The interpreter style argument list needs writable char pointers, which &other[0] gives; the
    // string must stay alive through the call.
    char* arguments[] = {&other[0], nullptr};
    run = Execute(script, 1, arguments);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.out, "25\n");
}

// The script's own failures come back as 0, with the interpreter's message on the error output.
TEST_F(EicScriptTest, AScriptThatCannotRunFails)
{
    KEicScript script;
    ASSERT_EQ(script.Init(), 1);
    struct Case
    {
        std::string path;
        const char* message;
    };
    // The cases fail at different points: opening the file, parsing, resolving a call, finding
    // main, and running. The Write calls are made while the array is built, so those files exist
    // before the loop, while absent.c is only named.
    const Case cases[] = {
        {m_Dir.File("absent.c"), "cannot read the file"},
        {Write("syntax.c", "int main() { return 0 }"), "line 1: expected ';'"},
        {Write("unknown.c", "int main() {\n return missing(); }"), "line 2: 'missing' is not a known function"},
        {Write("nomain.c", "int helper() { return 1; }"), "no function main without parameters"},
        {Write("divide.c", "int main() { int zero = 0; return 5 / zero; }"), "line 1: division by zero"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(script.Load(c.path.c_str()), 1) << "Load only keeps the name";
        const ScriptRun run = Execute(script);
        EXPECT_EQ(run.result, 0) << c.path;
        // The path stands between the library's prefix and the message, so each text can be tied
        // to its own script.
        EXPECT_EQ(run.err, "eiclib: " + c.path + ": " + c.message + "\n");
    }
}

// File names are at most 79 characters; a longer one is refused instead of being cut to another name.
TEST_F(EicScriptTest, FileNamesLongerThanTheFieldAreRefused)
{
    KEicScript script;
    ASSERT_EQ(script.Init(), 1);
    // No file of this name exists, so the 1 shows that Load checks the length and not the file.
    EXPECT_EQ(script.Load(std::string(79, 'a').c_str()), 1);
    EXPECT_EQ(script.Load(std::string(80, 'a').c_str()), 0);
    EXPECT_EQ(script.Load(nullptr), 0);
}

TEST_F(EicScriptTest, ExitUnbindsTheInterpreterForEveryScript)
{
    tq::DebugLogCapture log;
    KEicScript first;
    KEicScript second;
    ASSERT_EQ(first.Init(), 1);
    const std::string path = Write("main.c", "int main() { printf(\"ran\"); }");
    // The second object never called Init itself; the binding made by the first one serves it.
    ASSERT_EQ(second.Load(path.c_str()), 1);
    first.Exit();
    EXPECT_EQ(Execute(second).result, 0);
    // This refused Load must leave the name stored earlier untouched, since the run after the next
    // Init depends on it.
    EXPECT_EQ(second.Load(path.c_str()), 0);
    EXPECT_EQ(second.Compile(""), 0);

    ASSERT_EQ(second.Init(), 1);
    EXPECT_EQ(Execute(second).out, "ran") << "the stored name survives the unbinding";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{kLoadOk, kLoadOk}));
}

// Run as a copy of this program in a folder of its own, with an eiclib.dll beside it, started in the
// game folder: only a library in the game folder counts.
TQ_CHILD_TEST(EicScriptChild, LoadsTheInterpreterFromTheGameFolder)
{
    // The parent test passes the folder of the working library in this variable.
    const char* source = getenv("TQ_EICLIB_SOURCE");
    ASSERT_NE(source, nullptr);
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    g_SetRootPath(current);
    // Makes sure a library does lie beside the program; otherwise the failing Init below would not
    // show that this place is ignored.
    ASSERT_NE(GetFileAttributesA((ProgramFolder() + "\\eiclib.dll").c_str()), INVALID_FILE_ATTRIBUTES);

    tq::DebugLogCapture log;
    KEicScript script;
    EXPECT_EQ(script.Init(), 0);
    EXPECT_EQ(script.Load("main.c"), 0);
    EXPECT_EQ(script.Execute(0, nullptr), 0);

    const std::string inGame = std::string(current) + "\\eiclib.dll";
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\luaruntime.dll").c_str(), inGame.c_str(), FALSE));
    EXPECT_EQ(script.Init(), 0) << "a library without the three entry points";
    EXPECT_EQ(script.Load("main.c"), 0);

    // Windows does not let a file be overwritten while it is loaded as a library, so this copy
    // also needs the failed Init to have let go of the previous one.
    ASSERT_TRUE(CopyFileA((std::string(source) + "\\eiclib.dll").c_str(), inGame.c_str(), FALSE));
    EXPECT_EQ(script.Init(), 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Can't load Eiclib.dll!", "There are errors in Eiclib.dll!",
                                                     kLoadOk}));
    script.Exit();
}

TEST(EicScriptLoad, LoadsTheInterpreterFromTheGameFolder)
{
    tq::ScratchDir dir;
    const std::string program = dir.File("program");
    const std::string game = dir.File("game");
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(game.c_str(), nullptr));
    const std::string here = ProgramFolder();
    for (const std::string& name :
         {ProgramName(), std::string("Engine.dll"), std::string("luaruntime.dll"), std::string("eiclib.dll")})
        ASSERT_TRUE(CopyFileA((here + "\\" + name).c_str(), (program + "\\" + name).c_str(), FALSE)) << name;

    // The child starts in the game folder, which it takes as its root, and runs just the named
    // test.
    const tq::ChildResult child = tq::RunChildIn(program + "\\" + ProgramName(), game,
                                                 "EicScriptChild.LoadsTheInterpreterFromTheGameFolder",
                                                 {{"TQ_EICLIB_SOURCE", here}});
    EXPECT_EQ(child.exitCode, 0u);
}
