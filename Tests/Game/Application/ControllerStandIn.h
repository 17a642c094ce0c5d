#pragma once

// A stand-in for the outside controller program: a top-level window titled "Quillhaven" that takes
// the client's reports (message 1224 with a global atom), reads their texts and frees the atoms.
#include <windows.h>

#include <string>
#include <vector>

namespace app
{
class ControllerStandIn
{
public:
    ControllerStandIn();
    ~ControllerStandIn();
    ControllerStandIn(const ControllerStandIn&) = delete;
    ControllerStandIn& operator=(const ControllerStandIn&) = delete;

    // The reports received so far, after dispatching the thread's waiting messages.
    const std::vector<std::string>& Reports();

private:
    static LRESULT CALLBACK Procedure(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    std::vector<std::string> m_Reports;
};
}
