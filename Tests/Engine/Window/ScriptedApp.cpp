/*
 * Runs a scripted application inside the real message loop and records what its window sees. Then,
 * Do and Passes queue steps; Start opens the window, and GameLoop runs the current step once in
 * each pass until the script ends or the time limit is reached, then answers 0 to have the window
 * closed. HandleInput and MsgProc add snapshots to the records that tests read afterwards. The
 * helpers below inject input or run a shell command outside the process.
 */
#include "ScriptedApp.h"

#include <mmsystem.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TestSupport.h"

namespace tq
{
namespace
{
// Must match the class name KWin32App registers: a class left registered would make the next
// application's Init fail.
const char  kWindowClass[] = "Tavren3Class";
const DWORD kRunLimitMs    = 30000;
}

ScriptedApp& ScriptedApp::Then(std::function<bool()> step)
{
    m_Steps.push_back(std::move(step));
    return *this;
}

ScriptedApp& ScriptedApp::Do(std::function<void()> action)
{
    return Then([action] {
        action();
        return true;
    });
}

ScriptedApp& ScriptedApp::Passes(int count)
{
    // A std::function may be copied, so the counter is held by pointer and the copies count down
    // together. Passes(3) counts 2, 1, 0 and is done in its third pass; a count of 0 still takes
    // one pass.
    auto left = std::make_shared<int>(count);
    return Then([left] { return --*left <= 0; });
}

int ScriptedApp::Start(int width, int height, int param)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Away from the window: no mouse message arrives unless a test makes one.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    g_SetMainHWnd(nullptr);
    g_SetDrawHWnd(nullptr);
    m_uDeadline = GetTickCount() + kRunLimitMs;
    int result  = Init(instance, 101, width, height, param);
    window      = g_GetMainHWnd();
    // A failed Init can leave a window behind, for example when GameInit answered 0. It has to go
    // before the class can be unregistered.
    if (result)
        Run();
    else if (window)
        DestroyWindow(window);
    UnregisterClassA(kWindowClass, instance);
    // Empties the thread's queue, so that a left-over message such as WM_QUIT does not reach the
    // next application.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
    }
    return result;
}

SeenMessage ScriptedApp::Seen(unsigned int message, unsigned long long wParam, long long lParam) const
{
    return {message, wParam, lParam, m_nPendingCmd, m_uMouseHoverState, timeGetTime(), passes, 0};
}

int CountOf(const std::vector<SeenMessage>& seen, unsigned int message)
{
    int count = 0;
    for (const SeenMessage& one : seen)
        count += one.message == message;
    return count;
}

const SeenMessage* LastOf(const std::vector<SeenMessage>& seen, unsigned int message)
{
    // The pointer returned refers into the vector and is valid only until the vector grows or is
    // cleared.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

int ScriptedApp::GameInit(int width, int height, int param)
{
    ++gameInits;
    initWidth  = width;
    initHeight = height;
    initParam  = param;
    return gameInitResult;
}

int ScriptedApp::GameLoop()
{
    ++passes;
    hoverTrace.push_back(m_uMouseHoverState);
    // The unsigned difference also works when the tick count wraps. Five ms before the deadline it
    // is 0xFFFFFFFB, so the run goes on; five ms after, it is 5 and the run ends.
    if (GetTickCount() - m_uDeadline < 0x80000000ul)
    {
        timedOut = true;
        return 0;
    }
    if (m_nNextStep == m_Steps.size())
        return 0;
    if (m_Steps[m_nNextStep]())
        ++m_nNextStep;
    return 1;
}

int ScriptedApp::GameExit()
{
    ++exits;
    windowAliveAtExit = IsWindow(window) != FALSE;
    return 1;
}

int ScriptedApp::HandleInput(unsigned int message, unsigned long long wParam, long long lParam)
{
    inputs.push_back(Seen(message, wParam, lParam));
    return answer ? answer(message, wParam, lParam) : 0;
}

LRESULT ScriptedApp::MsgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The snapshot is taken before the base class acts, so it shows the state the message met.
    // Messages sent while the base class handles this one are recorded ahead of it.
    SeenMessage seen = Seen(message, wParam, lParam);
    LRESULT result   = KWin32App::MsgProc(hWnd, message, wParam, lParam);
    seen.result      = result;
    dispatched.push_back(seen);
    return result;
}

void SendKey(WORD virtualKey, WORD scanCode, bool up, bool extended)
{
    INPUT input      = {};
    input.type       = INPUT_KEYBOARD;
    input.ki.wVk     = virtualKey;
    input.ki.wScan   = scanCode;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof(input));
}

void SendMouse(DWORD flags, LONG dx, LONG dy)
{
    INPUT input      = {};
    input.type       = INPUT_MOUSE;
    input.mi.dx      = dx;
    input.mi.dy      = dy;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

HostCommand::HostCommand(const std::string& command) : m_bStarted(false)
{
    const std::string status = tq::HostTempPath("host");
    m_StatusPath = "Z:" + status;
    for (char& c : m_StatusPath)
        if (c == '/')
            c = '\\';
    DeleteFileA(m_StatusPath.c_str());
    // The exit code is written to a temporary name and then renamed, so HasEnded cannot find a
    // half-written status file.
    std::string line = "Z:\\bin\\sh -c \"" + command + "; echo $? > " + status + ".tmp; mv " + status + ".tmp " + status + "\"";
    m_bStarted = tq::StartHostProgram(line);
}

HostCommand::~HostCommand()
{
    DeleteFileA(m_StatusPath.c_str());
}

bool HostCommand::HasEnded(int* exitCode) const
{
    FILE* file = fopen(m_StatusPath.c_str(), "rb");
    if (!file)
        return false;
    // A file without a readable number still means that the command has ended; the code is then
    // -1.
    int code = -1;
    if (fscanf(file, "%d", &code) != 1)
        code = -1;
    fclose(file);
    if (exitCode)
        *exitCode = code;
    return true;
}
}
