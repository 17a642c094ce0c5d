/*
 * Builds a scratch program folder around a copy of bootstrap.exe, runs that copy as a process of
 * its own and gathers what it did. The planned batch file and the test signal each other through
 * files in the folder: step markers, flags and a log. A test puts the script and launcher in place
 * first, then starts the bootstrap, and reads the logs once it has ended. Finish waits for the
 * bootstrap alone; RunProgram goes on to wait for the launchers it left running, which may still
 * be writing.
 */
#include "BootstrapHarness.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <sstream>

namespace bootstrap_test
{
namespace
{
// getline drops the LF, so cutting one CR makes CRLF and LF logs read alike: "a\r\nb\n" gives "a"
// and "b", with no empty entry after the last line end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A file that cannot be opened reads as empty, so a log nobody wrote gives no lines. Write sharing
// lets the read succeed while a writer still has the file open.
std::string ReadWide(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, NULL) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

void WriteWide(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(file);
}

// Names of any characters, which the scratch folder's own clean-up could not remove.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    // The path must end in a backslash, as the pattern and the child names are appended to it
    // directly.
    HANDLE search = FindFirstFileW((path + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the same folder again or climb into
            // its parent.
            if (name == L"." || name == L"..")
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + name + L"\\");
            else
                DeleteFileW((path + name).c_str());
        } while (FindNextFileW(search, &found));
        // An open search handle keeps the folder in use, so it is closed before the folder is
        // removed.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// Lowest byte first, as PE fields are stored: 64 becomes 40 00 00 00 in hex. The four bytes must
// already exist.
void Put32(std::string& bytes, size_t at, unsigned long value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The batch text of one planned call, numbered from 1.
std::string ScriptStepText(const ScriptStep& step, int number)
{
    const std::string n = std::to_string(number);
    // The marker lets each step run once: call 1 finds no step1.done, writes it and runs step 1;
    // call 2 jumps on to step 2. It is written before any waiting, so a call ended from outside
    // still uses up its step.
    std::string text = ":step" + n + "\r\nif exist step" + n + ".done goto step" + std::to_string(number + 1) +
                       "\r\necho.>step" + n + ".done\r\n";
    switch (step.kind)
    {
    case ScriptStep::EXIT:
        break;
    case ScriptStep::HOLD:
        // The script never deletes release.flag, so a later holding step passes straight through
        // while the file is still there.
        text += "echo.>holding.flag\r\n:hold" + n + "\r\nif not exist release.flag goto hold" + n + "\r\n";
        break;
    case ScriptStep::SPIN:
        // The jump to its own label never ends, so the exit line added below is not reached and
        // the step's exit code has no effect.
        text += "echo.>holding.flag\r\n:spin" + n + "\r\ngoto spin" + n + "\r\n";
        break;
    }
    return text + "exit /b " + std::to_string(step.exitCode) + "\r\n";
}
}

std::wstring Widen(const std::string& text, unsigned int codePage)
{
    // The first call only measures and the second fills. The explicit length keeps the terminator
    // out of the count; empty text measures 0 and gives an empty string.
    int size = MultiByteToWideChar(codePage, 0, text.c_str(), static_cast<int>(text.size()), NULL, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(codePage, 0, text.c_str(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), NULL, 0, NULL, NULL);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, NULL, NULL);
    return bytes;
}

std::wstring BuildFolder()
{
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

ProgramFolder::ProgramFolder(const std::wstring& name)
{
    // Joined as wide text, so the folder name may hold characters that the ANSI code page lacks.
    m_Path = Widen(m_Scratch.Path(), CP_ACP) + L"\\" + name + L"\\";
    CreateDirectoryW(m_Path.c_str(), NULL);
    CopyFileW((BuildFolder() + L"bootstrap.exe").c_str(), Bootstrap().c_str(), FALSE);
}

ProgramFolder::~ProgramFolder()
{
    // This body runs before m_Scratch is destroyed, so the names its clean-up could not remove are
    // already gone.
    RemoveTree(m_Path);
}

void ProgramFolder::PutLauncher(const std::wstring& program)
{
    CopyFileW((BuildFolder() + program).c_str(), File(L"TQLauncher.exe").c_str(), FALSE);
}

void ProgramFolder::PutLauncherBytes(const std::string& bytes)
{
    WriteWide(File(L"TQLauncher.exe"), bytes);
}

// Every call logs its arguments before any step runs. The redirection stands ahead of echo because
// a lone digit just before >> would be taken as a handle number.
void ProgramFolder::PutScript(const std::vector<ScriptStep>& steps)
{
    // Relative names only: the script runs in the program folder, and its name never appears.
    std::string text = "@echo off\r\n>>script.log echo %*\r\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text += ScriptStepText(steps[i], static_cast<int>(i + 1));
    // With two steps planned, the third call follows both markers to step3 and returns
    // UNPLANNED_CALL.
    text += ":step" + std::to_string(steps.size() + 1) + "\r\nexit /b " + std::to_string(UNPLANNED_CALL) + "\r\n";
    WriteWide(File(L"Install-DotNet8.bat"), text);
}

void ProgramFolder::Touch(const std::wstring& name)
{
    WriteWide(File(name), "");
}

bool ProgramFolder::Has(const std::wstring& name) const
{
    return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ProgramFolder::ScriptCalls() const
{
    // echo leaves a blank before the line end.
    std::vector<std::string> calls = Lines(ReadWide(File(L"script.log")));
    for (std::string& call : calls)
        while (!call.empty() && call.back() == ' ')
            call.pop_back();
    return calls;
}

std::vector<std::string> ProgramFolder::LauncherLog() const
{
    return Lines(ReadWide(File(L"launcher.log")));
}

// Removing the markers makes the script begin again at step 1, for plans of up to nine steps. The
// flag files stay.
void ProgramFolder::ClearLogs()
{
    DeleteFileW(File(L"script.log").c_str());
    DeleteFileW(File(L"launcher.log").c_str());
    for (int i = 1; i < 10; ++i)
        DeleteFileW(File(L"step" + std::to_wstring(i) + L".done").c_str());
}

RunningBootstrap::RunningBootstrap(const std::wstring& program, const std::wstring& args) : m_Process(), m_bFinished(false)
{
    // The quotes keep a path with blanks together as the first argument. CreateProcessW may write
    // into this buffer, so it cannot be a constant.
    std::wstring commandLine = L"\"" + program + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Started from another folder: the bootstrap must find its own.
    const std::wstring elsewhere = BuildFolder();
    // On failure hProcess stays null from the initializer, which HasExited and Finish test for.
    // The watcher needs the process id, so it can only start afterwards.
    if (CreateProcessW(program.c_str(), &commandLine[0], NULL, NULL, FALSE, 0, NULL, elsewhere.c_str(), &startup,
                       &m_Process))
        m_Watcher.reset(new MessageBoxWatcher(m_Process.dwProcessId));
}

RunningBootstrap::~RunningBootstrap()
{
    Finish();
}

bool RunningBootstrap::HasExited() const
{
    // A timeout of 0 asks without waiting. Call this before Finish, which closes the handle.
    return m_Process.hProcess && WaitForSingleObject(m_Process.hProcess, 0) == WAIT_OBJECT_0;
}

// Only the first call reports the run; a later one, such as the destructor's, returns ~0 and no
// boxes.
BootstrapRun RunningBootstrap::Finish()
{
    BootstrapRun run = {~0ul, {}};
    if (m_bFinished)
        return run;
    m_bFinished = true;
    if (!m_Process.hProcess)
    {
        ADD_FAILURE() << "the bootstrap did not start";
        return run;
    }
    if (WaitForSingleObject(m_Process.hProcess, 120000) == WAIT_TIMEOUT)
    {
        ADD_FAILURE() << "the bootstrap did not end";
        TerminateProcess(m_Process.hProcess, 99);
        // TerminateProcess returns before the process is gone, and the exit code is final only
        // after this wait.
        WaitForSingleObject(m_Process.hProcess, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeProcess(m_Process.hProcess, &code);
    run.exitCode = code;
    run.boxes = m_Watcher->Stop();
    CloseHandle(m_Process.hThread);
    CloseHandle(m_Process.hProcess);
    return run;
}

BootstrapRun RunProgram(const std::wstring& program, const std::wstring& args)
{
    RunningBootstrap bootstrap(program, args);
    BootstrapRun run = bootstrap.Finish();
    // Finish closes the handles but leaves the process id in place, so the children can still be
    // looked up by it.
    WaitForLaunchers(bootstrap.ProcessId());
    return run;
}

void WaitForLaunchers(DWORD bootstrapId)
{
    for (DWORD id : ChildProcesses(bootstrapId, L"TQLauncher.exe"))
    {
        HANDLE launcher = OpenProcess(SYNCHRONIZE, FALSE, id);
        // The open fails for a launcher that has ended since the snapshot, and then there is
        // nothing to wait for.
        if (launcher)
        {
            WaitForSingleObject(launcher, 60000);
            CloseHandle(launcher);
        }
    }
}

bool WaitForFile(const std::wstring& path)
{
    // 3000 tries 20 ms apart make up the minute.
    for (int i = 0; i < 3000; ++i)
    {
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(20);
    }
    return false;
}

std::vector<DWORD> ChildProcesses(DWORD parentId, const wchar_t* program)
{
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == parentId && _wcsicmp(entry.szExeFile, program) == 0)
            children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}
}

namespace bootstrap_test
{
std::string PeHeaders(unsigned short machine, unsigned long offset)
{
    // 24 bytes are the 4-byte signature and the 20-byte COFF header, so offset 64 gives 88 bytes.
    // An offset below 64 would overlap the field at 60.
    std::string bytes(offset + 24, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 60, offset);
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    bytes.replace(offset, 4, std::string("PE\0\0", 4));
    bytes[offset + 4] = static_cast<char>(machine & 0xFF);
    bytes[offset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}
}
