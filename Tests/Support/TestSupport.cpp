#include "TestSupport.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Diagnostics.h"

namespace tq
{
namespace
{
std::mutex               s_lock;
std::vector<ShownBox>    s_boxes;
std::vector<std::string> s_debugLines;

void RecordDebugLine(const char* line)
{
    std::lock_guard<std::mutex> hold(s_lock);
    s_debugLines.push_back(line);
}

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
            {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}
}

void RecordShownBox(const char* caption, const char* text, unsigned int style)
{
    // Shown on the error stream too, so that a death test can match what the box said.
    fprintf(stderr, "[message box] %s: %s\n", caption, text);
    fflush(stderr);
    std::lock_guard<std::mutex> hold(s_lock);
    s_boxes.push_back({caption, text, style});
}

std::vector<ShownBox> TakeShownBoxes()
{
    std::lock_guard<std::mutex> hold(s_lock);
    std::vector<ShownBox> taken;
    taken.swap(s_boxes);
    return taken;
}

DebugLogCapture::DebugLogCapture()
{
    {
        std::lock_guard<std::mutex> hold(s_lock);
        s_debugLines.clear();
    }
    g_SetDebugLogSink(&RecordDebugLine);
}

DebugLogCapture::~DebugLogCapture()
{
    g_SetDebugLogSink(nullptr);
}

std::vector<std::string> DebugLogCapture::Lines() const
{
    std::lock_guard<std::mutex> hold(s_lock);
    return s_debugLines;
}

ScratchDir::ScratchDir()
{
    static int s_counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char name[MAX_PATH + 64];
    snprintf(name, sizeof(name), "%stq-test-%lu-%d", temp, static_cast<unsigned long>(GetCurrentProcessId()), ++s_counter);
    m_path = name;
    RemoveTree(m_path);
    CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchDir::~ScratchDir()
{
    RemoveTree(m_path);
}

ChildResult RunSelf(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& environment,
                    unsigned long timeoutMs)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=" + filter;

    // The child's environment: ours with the given variables set or replaced.
    std::vector<std::string> variables;
    char* strings = GetEnvironmentStringsA();
    for (const char* at = strings; *at; at += strlen(at) + 1)
    {
        bool replaced = false;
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

    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ChildResult result = {~0ul, 0, false};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, &block[0], nullptr, &startup, &process))
        return result;
    result.processId = process.dwProcessId;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_TIMEOUT)
    {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, INFINITE);
        result.timedOut = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = code;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Screenshot(HWND__* window, int width, int height)
{
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    char shot[64];
    snprintf(shot, sizeof(shot), "/tmp/tq-shot-%lu.rgb", GetCurrentProcessId());
    char command[512];
    snprintf(command, sizeof(command), "Z:\\usr\\bin\\import -display %s -window root -crop %dx%d+%ld+%ld -depth 8 rgb:%s",
             getenv("DISPLAY"), width, height, origin.x, origin.y, shot);
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return {};
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a program of the build machine: wait for the whole file.
    const std::string path = std::string("Z:") + shot;
    const size_t size = static_cast<size_t>(width) * height * 3;
    std::string bytes;
    for (int i = 0; i < 300 && bytes.size() < size; ++i)
    {
        Sleep(50);
        bytes = tq::ReadWholeFile(path);
    }
    DeleteFileA(path.c_str());
    return bytes;
}
}
