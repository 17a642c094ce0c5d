// The C interpreter's three entry points. EiC_run (count, arguments) reads the C source file named
// by the first argument, compiles it and runs its function main, which takes no parameters; it
// returns 0 when main returned and 1 when the file could not be read, did not compile or stopped
// with a run-time error, which it reports on the standard error output as "eiclib: <file>: line
// <n>: <message>". The library functions printf and putchar are known only after EiC_stdCLib;
// EiC_init_EiC forgets them again. Output goes to the standard output.
#include <cstdio>
#include <string>
#include <vector>

#include "EicLexer.h"
#include "EicMachine.h"
#include "EicParser.h"

namespace
{
// Longer files are refused: scripts are small, and the whole text is held at once.
const long kMaxSourceBytes = 1 << 20;

int s_bStdCLib = 0;

int ReadSource(const char* name, std::string* source)
{
    FILE* file = fopen(name, "rb");
    if (!file)
        return 0;
    int ok = fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? ftell(file) : -1;
    ok = size >= 0 && size <= kMaxSourceBytes && fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        source->resize(static_cast<size_t>(size));
        ok = size == 0 || fread(&(*source)[0], 1, source->size(), file) == source->size();
    }
    fclose(file);
    return ok;
}

int Report(const char* name, const std::string& message)
{
    fprintf(stderr, "eiclib: %s: %s\n", name, message.c_str());
    fflush(stderr);
    return 1;
}

int Run(const char* name)
{
    std::string source;
    if (!ReadSource(name, &source))
        return Report(name, "cannot read the file");
    std::vector<EicToken> tokens;
    std::string error;
    EicLexer lexer;
    if (!lexer.Split(source, &tokens, &error))
        return Report(name, error);
    EicProgram program;
    EicParser parser;
    if (!parser.Parse(tokens, s_bStdCLib, &program, &error))
        return Report(name, error);
    const int main = program.Find("main");
    if (main < 0 || !program.functions[main].body || program.functions[main].paramCount != 0)
        return Report(name, "no function main without parameters");
    EicMachine machine(program);
    int result = 0;
    const int ran = machine.Call(main, std::vector<int>(), &result, &error);
    fflush(stdout);
    return ran ? 0 : Report(name, error);
}
}

extern "C" __declspec(dllexport) void EiC_init_EiC()
{
    s_bStdCLib = 0;
}

extern "C" __declspec(dllexport) void EiC_stdCLib()
{
    s_bStdCLib = 1;
}

extern "C" __declspec(dllexport) int EiC_run(int count, char** arguments)
{
    if (count < 1 || !arguments || !arguments[0])
        return 1;
    return Run(arguments[0]);
}
