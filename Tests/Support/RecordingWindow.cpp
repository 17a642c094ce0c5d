/*
 * Logs what reaches a test window and builds the expected events that a test compares with that
 * log. Each override of RecordingWindow appends its event to the shared log, which the window
 * holds by reference and writes to even in its destructor, so the log must outlive the window.
 * EventsOf and MessagesOf pick out parts of the log without changing its order.
 */
#include "RecordingWindow.h"

#include "AppShells.h"
#include "iRepresentShell.h"

namespace tq
{
std::ostream& operator<<(std::ostream& out, const WindowEvent& event)
{
    // Indexed by WindowEvent::Kind, so the order must match the enum. Message 256 with 13 and 0
    // for window A prints as "A message 256 (13, 0)".
    static const char* const kKinds[] = {"message", "paint", "tick", "deleted"};
    out << event.window << " " << kKinds[event.kind];
    if (event.kind == WindowEvent::MESSAGE)
        out << " " << event.uMsg << " (" << event.wParam << ", " << event.lParam << ")";
    return out;
}

WindowEvent Message(const std::string& window, unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    return {window, WindowEvent::MESSAGE, uMsg, wParam, lParam};
}

// The unused fields are zero here and in PaintWindow's own entry, as operator== compares them too.
WindowEvent Painted(const std::string& window)
{
    return {window, WindowEvent::PAINT, 0, 0, 0};
}

WindowEvent Ticked(const std::string& window)
{
    return {window, WindowEvent::TICK, 0, 0, 0};
}

WindowEvent Deleted(const std::string& window)
{
    return {window, WindowEvent::DELETED, 0, 0, 0};
}

std::vector<WindowEvent> EventsOf(const std::vector<WindowEvent>& log, const std::string& window)
{
    std::vector<WindowEvent> events;
    for (const WindowEvent& event : log)
        if (event.window == window)
            events.push_back(event);
    return events;
}

std::vector<WindowEvent> MessagesOf(const std::vector<WindowEvent>& log, const std::vector<unsigned int>& ids)
{
    std::vector<WindowEvent> events;
    // An id listed twice in ids brings in its messages twice.
    for (const WindowEvent& event : log)
        for (unsigned int id : ids)
            if (event.kind == WindowEvent::MESSAGE && event.uMsg == id)
                events.push_back(event);
    return events;
}

RecordingWindow::RecordingWindow(const std::string& name, std::vector<WindowEvent>& log, int x, int y, int nWidth,
                                 int nHeight)
    : m_Name(name), m_Log(log), m_uTag(name.empty() ? 0 : static_cast<unsigned char>(name[0]))
{
    SetPosition(x, y);
    SetSize(nWidth, nHeight);
}

RecordingWindow::~RecordingWindow()
{
    m_Log.push_back(Deleted(m_Name));
}

int RecordingWindow::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Logged before the base class runs, so anything it causes to be logged comes after.
    m_Log.push_back(Message(m_Name, uMsg, wParam, lParam));
    const int nResult = KWndWindow::WndProc(uMsg, wParam, lParam);
    const auto answer = m_Answers.find(uMsg);
    return answer == m_Answers.end() ? nResult : answer->second;
}

void RecordingWindow::PaintWindow()
{
    m_Log.push_back(Painted(m_Name));
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    // The tag is the colour: a window named "A" draws 65 unless SetTag changed it.
    KDrawPoint point = {m_nAbsoluteLeft, m_nAbsoluteTop, 0, m_uTag};
    g_pRepresentShell->DrawPrimitives(1, &point, DRAW_GENRE_POINT, true);
}

void RecordingWindow::Tick()
{
    m_Log.push_back(Ticked(m_Name));
}
}
