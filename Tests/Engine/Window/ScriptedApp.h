#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "KWin32App.h"

namespace tq
{
// A window message as the application saw it, with the application's state at that moment.
struct SeenMessage
{
    unsigned int       message;
    unsigned long long wParam;
    long long          lParam;
    int                pendingCmd;
    unsigned long      hoverState;
    unsigned long      time;   // timeGetTime
    int                pass;   // game-loop passes so far
    long long          result; // what MsgProc answered (dispatched messages only)
};

int                CountOf(const std::vector<SeenMessage>& seen, unsigned int message);
const SeenMessage* LastOf(const std::vector<SeenMessage>& seen, unsigned int message);

// A test application: its game loop runs a script, one step per pass until the step reports that
// it is done, and closes the window when the script is over. It records what HandleInput and
// MsgProc saw, and gives up (closing the window) when a run takes longer than 30 s.
class ScriptedApp : public KWin32App
{
public:
    ScriptedApp& Then(std::function<bool()> step);   // the step returns true when it is done
    ScriptedApp& Do(std::function<void()> action);   // done in one pass
    ScriptedApp& Passes(int count);                  // lets idle passes go by

    // Init, then Run when Init succeeded; the window class is unregistered afterwards. Init's result.
    int Start(int width = 640, int height = 480, int param = 0);

    // What HandleInput answers (0 when unset) and what GameInit returns.
    std::function<int(unsigned int message, unsigned long long wParam, long long lParam)> answer;
    int gameInitResult = 1;

    int  gameInits = 0, initWidth = 0, initHeight = 0, initParam = 0;
    int  passes = 0, exits = 0;
    bool windowAliveAtExit = false;
    bool timedOut          = false;
    HWND window            = nullptr;
    std::vector<SeenMessage>   inputs;       // HandleInput
    std::vector<SeenMessage>   dispatched;   // MsgProc
    std::vector<unsigned long> hoverTrace;   // hover state seen by each pass, after the hover step

    int           Pending() const { return m_nPendingCmd; }
    void          ClearPending() { m_nPendingCmd = 0; }
    unsigned long HoverState() const { return m_uMouseHoverState; }
    int           Active() const { return m_bActive; }
    unsigned long LastMouseWParam() const { return m_uLastMouseWParam; }
    long          LastMouseLParam() const { return m_nLastMouseLParam; }

    int                CountInputs(unsigned int message) const { return CountOf(inputs, message); }
    const SeenMessage* LastInput(unsigned int message) const { return LastOf(inputs, message); }
    int                CountDispatched(unsigned int message) const { return CountOf(dispatched, message); }
    const SeenMessage* LastDispatched(unsigned int message) const { return LastOf(dispatched, message); }

    int     GameInit(int width, int height, int param) override;
    int     GameLoop() override;
    int     GameExit() override;
    int     HandleInput(unsigned int message, unsigned long long wParam, long long lParam) override;
    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    SeenMessage Seen(unsigned int message, unsigned long long wParam, long long lParam) const;

    std::vector<std::function<bool()>> m_Steps;
    size_t                             m_nNextStep = 0;
    DWORD                              m_uDeadline = 0;
};

// Keyboard and mouse input through the system's input stream (SendInput).
void SendKey(WORD virtualKey, WORD scanCode, bool up, bool extended = false);
void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0);

// A command of the build machine's shell (e.g. "/usr/bin/xdotool key a"), run from under Wine.
// Wine gives such a process no handle, so its end is seen by the status file the shell leaves.
class HostCommand
{
public:
    explicit HostCommand(const std::string& command);
    ~HostCommand();
    bool Started() const { return m_bStarted; }
    bool HasEnded(int* exitCode) const;

private:
    std::string m_StatusPath;   // as the Windows side names it
    bool        m_bStarted;

    HostCommand(const HostCommand&) = delete;
    HostCommand& operator=(const HostCommand&) = delete;
};
}
