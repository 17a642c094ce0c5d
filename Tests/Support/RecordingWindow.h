#pragma once

// A window for the user interface's tests that records what reaches it (messages, paints, ticks,
// its deletion) into a log shared by several windows, in order, and paints one point through the
// renderer with its tag as the colour, so that a recording renderer shows the paint order. The
// base window's behaviour (dragging, right-button notes, capture) still runs; a scripted answer
// replaces only the result.
//
//   std::vector<tq::WindowEvent> log;
//   tq::RecordingWindow parent("P", log, 0, 0, 200, 100), child("A", log, 10, 10, 50, 20);
//   parent.AddChild(&child);
//   child.Answer(WM_KEYDOWN, 1);          // takes key presses
//   ... g_DispatchWindowMessage(...) ...
//   EXPECT_EQ(tq::EventsOf(log, "A"), ...);
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "KWndWindow.h"

namespace tq
{
struct WindowEvent
{
    enum Kind
    {
        MESSAGE,
        PAINT,
        TICK,
        DELETED,
    };

    std::string    window;
    Kind           kind;
    unsigned int   uMsg;      // messages only
    std::uintptr_t wParam;
    std::intptr_t  lParam;

    bool operator==(const WindowEvent& other) const
    {
        return window == other.window && kind == other.kind && uMsg == other.uMsg && wParam == other.wParam &&
               lParam == other.lParam;
    }
};
std::ostream& operator<<(std::ostream& out, const WindowEvent& event);

WindowEvent Message(const std::string& window, unsigned int uMsg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
WindowEvent Painted(const std::string& window);
WindowEvent Ticked(const std::string& window);
WindowEvent Deleted(const std::string& window);
// The events of one window, in order.
std::vector<WindowEvent> EventsOf(const std::vector<WindowEvent>& log, const std::string& window);
// The messages of the log with these ids, in order (paints, ticks and deletions left out).
std::vector<WindowEvent> MessagesOf(const std::vector<WindowEvent>& log, const std::vector<unsigned int>& ids);

class RecordingWindow : public KWndWindow
{
public:
    // The tag defaults to the first character of the name.
    RecordingWindow(const std::string& name, std::vector<WindowEvent>& log, int x = 0, int y = 0, int nWidth = 0,
                    int nHeight = 0);
    ~RecordingWindow() override;

    // What WndProc answers for the message from now on.
    void Answer(unsigned int uMsg, int nResult) { m_Answers[uMsg] = nResult; }
    void SetTag(std::uint32_t uTag) { m_uTag = uTag; }
    const std::string& Name() const { return m_Name; }
    std::uintptr_t AsParam() { return reinterpret_cast<std::uintptr_t>(this); }

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

private:
    std::string                 m_Name;
    std::vector<WindowEvent>&   m_Log;
    std::map<unsigned int, int> m_Answers;
    std::uint32_t               m_uTag;
};
}
