#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A message-only window of the calling thread for the tests of the UI session's event register: it
// keeps the lines sent to it by WM_COPYDATA and answers each with a given number.
//
//   EventWindow addin(0);   // vetoes every line
//   g_UiSession.RegisterEvent("Chat", addin.Handle());
class EventWindow
{
public:
    explicit EventWindow(LRESULT answer = 1) : m_answer(answer)
    {
        static ATOM registered = [] {
            WNDCLASSA type = {};
            type.lpfnWndProc   = &EventWindow::Proc;
            type.hInstance     = GetModuleHandleA(nullptr);
            type.lpszClassName = "UiShellEventWindow";
            return RegisterClassA(&type);
        }();
        m_hWnd = CreateWindowExA(0, MAKEINTATOM(registered), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), this);
    }
    ~EventWindow() { DestroyWindow(m_hWnd); }

    HWND                     Handle() const { return m_hWnd; }
    std::vector<std::string> lines;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(hWnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<EventWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (message != WM_COPYDATA || !self)
            return DefWindowProcA(hWnd, message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The line arrives with its terminating zero.
        const char* text = static_cast<const char*>(data->lpData);
        self->lines.push_back(data->dwData == 0 && data->cbData > 0 && text[data->cbData - 1] == 0
                                  ? std::string(text)
                                  : "<bad copy>");
        return self->m_answer;
    }

    LRESULT m_answer;
    HWND    m_hWnd;
};
