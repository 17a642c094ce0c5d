/*
 * Moves whole files between disk and memory and runs other programs, waiting for each to end.
 * ConvertWithProgram joins the parts: it writes the input into a fresh scratch folder, runs the
 * program there, reads its result back and removes the folder whether or not that worked.
 */
#include "Programs.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

// An empty file reads as success; only one that cannot be opened or read gives false.
bool ReadFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && in.is_open();
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    // The error is not looked at: without the folder, opening the file fails and the result is
    // false.
    std::error_code failure;
    fs::create_directories(path.parent_path(), failure);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// args must hold at least the program's name. argv only borrows the strings' memory, and its
// closing null ends the list.
int RunProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // A program ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ConvertWithProgram(const std::string& input, const std::string& inName, const std::string& outName,
                        std::vector<std::string> args, std::string& output, std::string& error)
{
    std::string pattern = (fs::temp_directory_path() / "GameDataMaker.XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        return (error = "cannot make a scratch folder"), false;
    const fs::path scratch = pattern;
    const fs::path in = scratch / inName, out = scratch / outName;
    // Only an argument that is exactly "{in}" or "{out}" is replaced.
    for (std::string& arg : args)
        arg = arg == "{in}" ? in.string() : arg == "{out}" ? out.string() : arg;
    bool ok = WriteFile(in, input);
    if (!ok)
        error = "cannot write " + in.string();
    else if (RunProgram(args) != 0)
        ok = false, error = args[0] + " failed (is it installed?)";
    else if (!ReadFile(out, output) || output.empty())
        ok = false, error = args[0] + " wrote nothing";
    std::error_code failure;
    fs::remove_all(scratch, failure);
    return ok;
}
