#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ChildTest.h"

struct HWND__;   // a window handle, without all of windows.h in every test

namespace tq
{
// A message box the engine wanted to show; test programs never show real ones.
struct ShownBox
{
    std::string caption;
    std::string text;
    unsigned int style;
};

// The boxes shown since the last call, oldest first.
std::vector<ShownBox> TakeShownBoxes();

// Collects g_DebugLog lines while it lives.
class DebugLogCapture
{
public:
    DebugLogCapture();
    ~DebugLogCapture();
    std::vector<std::string> Lines() const;
};

// A new empty folder under the temporary folder, removed with everything in it at the end.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return m_path; }   // ends without a separator
    std::string File(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Process-wide state that a test changes is put back when the scope ends, on every way out of the
// test (a failed ASSERT included).
template <typename T>
class Restore
{
public:
    explicit Restore(T& variable) : m_variable(variable), m_saved(variable) {}
    ~Restore() { m_variable = m_saved; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& m_variable;
    T m_saved;
};

// Runs the undo step of a setting that lives behind a setter.
class AtScopeEnd
{
public:
    explicit AtScopeEnd(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~AtScopeEnd() { m_undo(); }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    std::function<void()> m_undo;
};

// The engine's root path and file path as they were.
class KeepPaths
{
public:
    KeepPaths();
    ~KeepPaths();
    KeepPaths(const KeepPaths&) = delete;
    KeepPaths& operator=(const KeepPaths&) = delete;

private:
    char m_szRoot[260];
    char m_szFile[260];
};

// A new path in the build machine's /tmp for a file that one of its programs writes; no two
// programs of the run (whose process ids are those of their Wine prefixes) get the same one.
std::string HostTempPath(const char* stem);

std::string ReadWholeFile(const std::string& path);

// Starts a program of the build machine from under Wine (its Z: path and arguments). Wine tells
// nothing of its end: the caller waits for what it writes. False when it did not start.
bool StartHostProgram(std::string commandLine);

// The window's client area as the X display shows it (taken with the build machine's ImageMagick),
// 3 bytes per pixel (red, green, blue), top row first.
std::string Screenshot(HWND__* window, int width, int height);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// A file below a folder by its path there ("\" between folders, a leading one or not), with the
// folders it needs.
void WriteFileBelow(const std::string& folder, const std::string& name, const std::string& bytes);
}
