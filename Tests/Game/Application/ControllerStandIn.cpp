/*
 * Plays the controller's window for the tests. A report arrives as kReportMessage with a global
 * atom in wParam, which Procedure turns into text for m_Reports. Reports() first drains the
 * calling thread's queue, so posted reports count without a message loop in the test.
 */
#include "ControllerStandIn.h"

namespace app
{
namespace
{
const wchar_t kClass[] = L"ControllerStandIn";
const UINT kReportMessage = WM_USER + 200;
}

ControllerStandIn::ControllerStandIn()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);   // already registered by an earlier stand-in: fine
    m_hWnd = CreateWindowExW(0, kClass, L"Quillhaven", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                             windowClass.hInstance, nullptr);
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ControllerStandIn::~ControllerStandIn()
{
    DestroyWindow(m_hWnd);
}

const std::vector<std::string>& ControllerStandIn::Reports()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    return m_Reports;
}

LRESULT CALLBACK ControllerStandIn::Procedure(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pSelf = reinterpret_cast<ControllerStandIn*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // Creation already sends messages before the constructor stores the object in GWLP_USERDATA,
    // so pSelf is null for those.
    if (uMsg != kReportMessage || !pSelf)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    char szText[256] = {};
    const ATOM atom = ATOM(wParam);
    GlobalGetAtomNameA(atom, szText, sizeof szText);
    // The receiver gives up the atom once its text is copied; otherwise it would stay in the
    // global table.
    GlobalDeleteAtom(atom);
    pSelf->m_Reports.push_back(szText);
    return 0;
}
}
