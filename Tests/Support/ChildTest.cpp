/*
 * Runs a single test in a process of its own and brings its outcome back to the parent. The parent
 * starts a program with two extra environment variables, one naming the test and one naming a
 * report file, then waits, reads the exit code and the report, and deletes the file. In the child,
 * RunChildTestIfAsked finds the named registration in the table filled by AddChildTest, registers
 * that test and runs it alone while a listener writes the progress. AddChildTest must therefore
 * have run before RunChildTestIfAsked.
 */
#include "ChildTest.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "TestSupport.h"

namespace tq
{
namespace
{
// The parent names the child test and the file where the child reports its progress.
const char kChildTestVariable[]   = "TQ_CHILD_TEST";
const char kChildReportVariable[] = "TQ_CHILD_REPORT";
const char kStarted[]             = "started";
const char kPassed[]              = "passed";

// Exit codes of a child whose run did not come to its one test's result.
const int kNoSuchChild  = 86;
// The filter matched no test or several, or the child returned 0 without reporting a pass.
const int kNotExactlyIt = 87;

// The map is built on first use, so registrations made while other files' static objects are
// initialised find it ready.
std::map<std::string, std::function<void()>>& ChildTests()
{
    static std::map<std::string, std::function<void()>> s_tests;
    return s_tests;
}

std::string ChildVariable(const char* name)
{
    char value[MAX_PATH * 2];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // An unset variable gives length 0, and one too long for the buffer gives the size it needs,
    // which is not below sizeof(value); both come back as an empty string.
    return length && length < sizeof(value) ? std::string(value, length) : std::string();
}

// Writes each step of the child's test to the report at once, so that a crash leaves what came before.
class ReportListener : public testing::EmptyTestEventListener
{
public:
    explicit ReportListener(const std::string& path) : m_file(path.empty() ? nullptr : fopen(path.c_str(), "w")) {}
    ~ReportListener() override
    {
        if (m_file)
            fclose(m_file);
    }
    void OnTestStart(const testing::TestInfo&) override { Write(kStarted); }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        if (info.result()->Passed())
            Write(kPassed);
    }

private:
    void Write(const char* line)
    {
        if (!m_file)
            return;
        fprintf(m_file, "%s\n", line);
        // Without the flush a crash would lose the line still held in the stream's buffer.
        fflush(m_file);
    }
    FILE* m_file;
};

std::string ThisProgram()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return self;
}
}

// Builds the block CreateProcessA takes: NAME=value strings, each ended by a zero, and one more
// zero after the last. This process's variables come first, without those the caller replaces.
std::string ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& environment)
{
    std::vector<std::string> variables;
    char* strings = GetEnvironmentStringsA();
    for (const char* at = strings; *at; at += strlen(at) + 1)
    {
        bool replaced = false;
        // Comparing the name together with its "=" keeps PATH from also matching PATHEXT. Case is
        // ignored, as Windows does for variable names.
        for (const auto& extra : environment)
            if (_strnicmp(at, (extra.first + "=").c_str(), extra.first.size() + 1) == 0)
                replaced = true;
        if (!replaced)
            variables.push_back(at);
    }
    FreeEnvironmentStringsA(strings);
    for (const auto& extra : environment)
        variables.push_back(extra.first + "=" + extra.second);
    std::string block;
    for (const std::string& entry : variables)
        block += entry + '\0';
    block += '\0';
    return block;
}

int AddChildTest(const char* suite, const char* name, std::function<void()> registration)
{
    ChildTests()[std::string(suite) + "." + name] = std::move(registration);
    return 0;
}

// Returns -1 when no child test was asked for, which leaves the normal run to the caller; any
// other value is the child's exit code.
int RunChildTestIfAsked()
{
    const std::string name = ChildVariable(kChildTestVariable);
    if (name.empty())
        return -1;
    // Grandchildren that this program starts run normally unless they are asked for a child test too.
    SetEnvironmentVariableA(kChildTestVariable, nullptr);
    const auto found = ChildTests().find(name);
    if (found == ChildTests().end())
    {
        fprintf(stderr, "no child test named %s\n", name.c_str());
        return kNoSuchChild;
    }
    // The test joins the test framework only now, so an ordinary run never contains it. This must
    // come before RUN_ALL_TESTS.
    found->second();
    GTEST_FLAG_SET(filter, name);
    testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    // The listener list takes ownership of the new object.
    tests.listeners().Append(new ReportListener(ChildVariable(kChildReportVariable)));
    const int result = RUN_ALL_TESTS();
    if (tests.test_to_run_count() != 1)
    {
        fprintf(stderr, "child run of %s ran %d tests\n", name.c_str(), tests.test_to_run_count());
        return kNotExactlyIt;
    }
    return result;
}

ChildResult RunChildIn(const std::string& program, const std::string& folder, const std::string& test,
                       const std::vector<std::pair<std::string, std::string>>& environment, unsigned long timeoutMs)
{
    static int s_counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char report[MAX_PATH + 64];
    // The process id and the counter keep the reports of parallel parents and of successive
    // children apart.
    snprintf(report, sizeof(report), "%stq-child-%lu-%d.txt", temp, static_cast<unsigned long>(GetCurrentProcessId()),
             ++s_counter);
    DeleteFileA(report);

    std::vector<std::pair<std::string, std::string>> variables = environment;
    variables.push_back({kChildTestVariable, test});
    variables.push_back({kChildReportVariable, report});
    std::string block = ChildEnvironment(variables);
    std::string command = "\"" + program + "\" --gtest_color=no --gtest_filter=" + test;

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The exit code stays at ~0 when no process could be started.
    ChildResult result = {~0ul, 0, false, false};
    // Under a loaded Wine a new process now and then dies while it starts, before it runs a line of ours;
    // that says nothing of the test, so the start is tried again.
    DWORD startError = 0;
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt)
    {
        started = CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, &block[0],
                                 folder.empty() ? nullptr : folder.c_str(), &startup, &process) != FALSE;
        if (!started)
            startError = GetLastError();
    }
    if (started)
    {
        result.processId = process.dwProcessId;
        if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT)
        {
            TerminateProcess(process.hProcess, 99);
            // Termination only begins with the call above. Waiting for the end makes the exit code
            // final, here 99 unless the child had already finished by itself.
            WaitForSingleObject(process.hProcess, INFINITE);
            result.timedOut = true;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = code;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const std::string steps = ReadWholeFile(report);
    DeleteFileA(report);
    // The report must begin with "started"; a child that ended before its test began leaves no
    // such line, and that is recorded below as a failure of the calling test.
    result.started = steps.compare(0, sizeof(kStarted) - 1, kStarted) == 0;
    const bool passed = steps.find(kPassed) != std::string::npos;
    // A child that came back with 0 passed its one test and said so.
    if (result.exitCode == 0 && !passed)
        result.exitCode = kNotExactlyIt;
    if (!result.started)
        ADD_FAILURE() << "the child test " << test << " did not run (exit code " << result.exitCode
                      << (started ? std::string() : ", start error " + std::to_string(startError)) << ")";
    return result;
}

ChildResult RunChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment,
                     unsigned long timeoutMs)
{
    return RunChildIn(ThisProgram(), std::string(), test, environment, timeoutMs);
}
}
