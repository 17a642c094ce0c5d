#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageBoxWatcher.h"
#include "TestSupport.h"

namespace bootstrap_test
{
// One call of the stand-in runtime script: exit at once with a code, wait for "release.flag"
// and then exit, or run until ended from outside. Holding steps write "holding.flag" first.
struct ScriptStep
{
    enum Kind
    {
        EXIT,
        HOLD,
        SPIN,
    } kind;
    unsigned long exitCode;
};
inline ScriptStep Exit(unsigned long code) { return {ScriptStep::EXIT, code}; }
inline ScriptStep HoldThenExit(unsigned long code) { return {ScriptStep::HOLD, code}; }
inline ScriptStep Spin() { return {ScriptStep::SPIN, 0}; }

// The exit code the stand-in script gives to a call that no step planned.
const unsigned long UNPLANNED_CALL = 99;

// A player's program folder in a scratch folder: the bootstrap with its stand-ins beside it.
class ProgramFolder
{
public:
    // name: the folder's own name, any characters a folder may have.
    explicit ProgramFolder(const std::wstring& name = L"game");
    ~ProgramFolder();

    const std::wstring& Path() const { return m_Path; }   // ends in "\"
    std::wstring File(const std::wstring& name) const { return m_Path + name; }
    std::wstring Bootstrap() const { return File(L"bootstrap.exe"); }

    // The launcher: a copy of a program of the build folder, or any bytes.
    void PutLauncher(const std::wstring& program = L"BootstrapLauncherStandIn.exe");
    void PutLauncherBytes(const std::string& bytes);
    void PutScript(const std::vector<ScriptStep>& steps);
    void Touch(const std::wstring& name);
    bool Has(const std::wstring& name) const;

    // Arguments of each script call ("x86 check"), and the launcher's lines (command line,
    // current folder, per start), in UTF-8.
    std::vector<std::string> ScriptCalls() const;
    std::vector<std::string> LauncherLog() const;
    void ClearLogs();

private:
    tq::ScratchDir m_Scratch;
    std::wstring m_Path;
};

struct BootstrapRun
{
    unsigned long exitCode;
    std::vector<SeenBox> boxes;
};

// A bootstrap process, started with its boxes watched and answered.
class RunningBootstrap
{
public:
    RunningBootstrap(const std::wstring& program, const std::wstring& args);
    ~RunningBootstrap();
    DWORD ProcessId() const { return m_Process.dwProcessId; }
    bool HasExited() const;
    BootstrapRun Finish();

private:
    PROCESS_INFORMATION m_Process;
    std::unique_ptr<MessageBoxWatcher> m_Watcher;
    bool m_bFinished;
};

// Runs the program with the arguments (the text after its quoted name) to its end, and then
// waits for the launchers it started, so that their notes are complete.
BootstrapRun RunProgram(const std::wstring& program, const std::wstring& args);
void WaitForLaunchers(DWORD bootstrapId);

// Waits (a minute at most) until the file exists.
bool WaitForFile(const std::wstring& path);

// The processes of a program (file name) whose parent is the given process.
std::vector<DWORD> ChildProcesses(DWORD parentId, const wchar_t* program);

// A DOS header pointing at offset, then (at offset) "PE\0\0" and a COFF header naming machine.
std::string PeHeaders(unsigned short machine, unsigned long offset = 64);

std::wstring BuildFolder();   // where the test program and the programs under test lie
std::wstring Widen(const std::string& text, unsigned int codePage);
std::string Utf8(const std::wstring& text);
}
