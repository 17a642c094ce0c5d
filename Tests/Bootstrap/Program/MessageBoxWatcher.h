#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace bootstrap_test
{
enum BoxIcon
{
    BOX_ICON_UNKNOWN,   // none, or one of no system icon
    BOX_ICON_ERROR,
    BOX_ICON_INFORMATION,
    BOX_ICON_WARNING,
    BOX_ICON_QUESTION,
};

// What a real message box showed, read from its window.
struct SeenBox
{
    std::wstring caption;
    std::wstring text;
    BoxIcon icon;
    bool bOwned;                        // has an owner window
    std::vector<std::wstring> buttons;  // texts of the visible buttons
};

// Reads and answers (OK) every message box a process shows while the watcher runs.
class MessageBoxWatcher
{
public:
    explicit MessageBoxWatcher(DWORD processId);
    ~MessageBoxWatcher();
    // Stops watching and gives the boxes seen, oldest first.
    std::vector<SeenBox> Stop();

private:
    void Watch();

    DWORD m_ProcessId;
    std::atomic<bool> m_bStop;
    std::vector<SeenBox> m_Boxes;
    std::thread m_Thread;
};
}
