#pragma once

// The UI shell's table entry of a window class with the usual static interface: GetIfVisible,
// OpenWindow (the window returned, hidden again when the shell opens it hidden) and CloseWindow
// with the destroy flag.
#include "KWndWindow.h"
#include "UiShellWindows.h"

template <class T>
KUiShellWindow ShellWindow()
{
    return {[] { return T::GetIfVisible() ? 1 : 0; },
            [](int bShow) {
                if (KWndWindow* pWnd = T::OpenWindow(); pWnd && !bShow)
                    pWnd->Hide();
            },
            [](int bDestroy) { T::CloseWindow(bDestroy != 0); }};
}
