/*
 * Collects message boxes and debug lines for the tests and gives them scratch folders, saved game
 * paths, whole-file access and screenshots. Boxes and lines arrive through hook functions and wait
 * in two file-wide lists under one lock until a test reads them. ScratchDir and KeepPaths do their
 * work in constructor and destructor, so the clean-up also happens when a test returns early.
 * Screenshot joins the other helpers: it names a host file, starts a host program to write it and
 * reads it until it is complete.
 */
#include "TestSupport.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Diagnostics.h"
#include "FilePath.h"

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
            // Following these two entries would recurse into the same folder again or climb into
            // its parent.
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
            {
                // DeleteFileA refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Works only on an empty folder, which is why the contents go first.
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
    // The swap empties the shared list, so each box is handed out once and the next call sees only
    // newer ones.
    taken.swap(s_boxes);
    return taken;
}

DebugLogCapture::DebugLogCapture()
{
    {
        // Lines of an earlier capture are dropped before the sink is set. List and sink are shared
        // by the whole program, so captures must not overlap: the end of one stops the recording
        // for both.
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
    // GetTempPathA's result already ends in "\". The process id keeps programs running side by
    // side apart, the counter the folders within one.
    snprintf(name, sizeof(name), "%stq-test-%lu-%d", temp, static_cast<unsigned long>(GetCurrentProcessId()), ++s_counter);
    m_path = name;
    // Process ids come round again, so a folder left by an earlier run may have this name.
    RemoveTree(m_path);
    CreateDirectoryA(m_path.c_str(), nullptr);
}

ScratchDir::~ScratchDir()
{
    RemoveTree(m_path);
}

KeepPaths::KeepPaths()
{
    g_GetRootPath(m_szRoot);
    g_GetFilePath(m_szFile);
}

KeepPaths::~KeepPaths()
{
    g_SetRootPath(m_szRoot);
    g_SetFilePath(m_szFile);
}

std::string HostTempPath(const char* stem)
{
    // Each device slot of the test command has its own display and prefix: the display tells the
    // prefixes apart.
    static int s_counter = 0;
    const char* display = getenv("DISPLAY");
    char path[128];
    // Skips the display's first character: ":1" gives "1", and an unset or empty display gives
    // "0".
    snprintf(path, sizeof(path), "/tmp/tq-%s-%s-%lu-%d", stem, display && *display ? display + 1 : "0",
             static_cast<unsigned long>(GetCurrentProcessId()), ++s_counter);
    return path;
}

std::string ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just as an empty file does.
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

void WriteFileBelow(const std::string& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder + (name.empty() || name[0] != '\\' ? "\\" : "") + name;
    // The search starts behind the folder's own separator, so the folder must exist already.
    // "C:\t" with "a\b.txt" makes only "C:\t\a"; failure on a folder that is already there is
    // ignored.
    for (size_t at = path.find('\\', folder.size() + 1); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    WriteWholeFile(path, bytes);
}

bool StartHostProgram(std::string commandLine)
{
    STARTUPINFOA startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    // CreateProcessA wants a writable command line, hence the copy taken by value. Success means
    // that the program was started, not that it has finished.
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Wine gives a program of the build machine no process handle, and the rest of the record is
    // whatever its stack held: a handle there may well be one of this program's own.
    if (process.hProcess)
    {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}

std::string Screenshot(HWND__* window, int width, int height)
{
    // The client area's top left corner in screen coordinates, so the crop leaves out the window's
    // frame.
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const std::string shot = HostTempPath("shot") + ".rgb";
    char command[512];
    snprintf(command, sizeof(command), "Z:\\usr\\bin\\import -display %s -window root -crop %dx%d+%ld+%ld -depth 8 rgb:%s",
             getenv("DISPLAY"), width, height, origin.x, origin.y, shot.c_str());
    if (!StartHostProgram(command))
        return {};
    // Nothing to wait on for the program's end: wait for the whole file.
    const std::string path = std::string("Z:") + shot;
    // Three bytes a pixel: 64 x 64 needs 12288.
    const size_t size = static_cast<size_t>(width) * height * 3;
    std::string bytes;
    // Tries up to 300 times, 50 ms apart, or about 15 s. When time runs out, whatever was read
    // last is returned, so a result shorter than the full size means failure.
    for (int i = 0; i < 300 && bytes.size() < size; ++i)
    {
        Sleep(50);
        bytes = tq::ReadWholeFile(path);
    }
    DeleteFileA(path.c_str());
    return bytes;
}
}
