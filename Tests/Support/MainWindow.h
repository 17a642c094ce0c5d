#pragma once

// A plain top-level window recorded as the engine's main and draw window while it lives, for
// tests that start a display device or a renderer on it. It paints nothing of its own: what a
// test presents on it stays there when the window is repainted.
#include <windows.h>

namespace tq
{
class MainWindow
{
public:
    MainWindow(int width = 200, int height = 150);
    ~MainWindow();
    HWND Handle() const { return m_hWindow; }
    // Dispatches the thread's waiting messages.
    static void Pump();

private:
    HWND m_hWindow;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
};
}
