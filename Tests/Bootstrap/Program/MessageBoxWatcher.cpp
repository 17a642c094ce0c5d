/*
 * Watches the desktop from a background thread for dialogs of one process, records what each one
 * shows and answers it with OK. The constructor starts Watch, which finds a box through
 * EnumWindows, has ReadBox copy its texts, buttons and icon, and only then posts the OK, since the
 * window goes away after that. Stop ends the loop, joins the thread and hands out the collected
 * boxes, so m_Boxes is not read while Watch may still add to it.
 */
#include "MessageBoxWatcher.h"

#include <cstdlib>

namespace bootstrap_test
{
namespace
{
const int BOX_TEXT_ID = 0xFFFF;   // the static that holds a message box's text

struct FindBox
{
    DWORD processId;
    HWND found;
};

// Matches a visible dialog of the process: #32770 is the system's window class for dialogs,
// message boxes among them. Returning FALSE ends the enumeration at the first match. A class name
// longer than 15 characters arrives cut, but still too long to match.
BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM param)
{
    FindBox* find = reinterpret_cast<FindBox*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (processId == find->processId && wcscmp(className, L"#32770") == 0 && IsWindowVisible(window))
    {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// The pixels of a device context's rectangle, 0x00RRGGBB, top row first.
std::vector<DWORD> Pixels(HDC source, int x, int y, int width, int height, HICON icon, COLORREF background)
{
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so index 0 is the top left pixel; ReadIcon
    // takes the background colour from there.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (icon)
    {
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIconEx(memory, 0, 0, icon, width, height, 0, NULL, DI_NORMAL);
    }
    else
    {
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    }
    // GDI may batch drawing calls; they must be finished before the bits are read directly.
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
    // The top byte holds no colour and may differ between a screen copy and a drawn icon, which
    // would spoil the comparison with ==.
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    // The bits go away with the bitmap, so they are copied before this point, and a bitmap must
    // leave its device context before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

// A box without an icon gives NULL, which lets ReadIcon answer at once instead of trying 100 times
// with 50 ms between, about five seconds.
HWND IconControl(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (_wcsicmp(className, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child))
            return child;
    }
    return NULL;
}

// The icon handle lives in the other process, so the box's icon is told by its pixels on the
// screen: it must equal one of the system icons drawn here over the same background.
BoxIcon ReadIcon(HWND box)
{
    HWND control = IconControl(box);
    if (!control)
        return BOX_ICON_UNKNOWN;
    const struct
    {
        BoxIcon kind;
        LPCWSTR id;
    } candidates[] = {
        {BOX_ICON_ERROR, MAKEINTRESOURCEW(32513)},        // IDI_ERROR
        {BOX_ICON_INFORMATION, MAKEINTRESOURCEW(32516)},  // IDI_INFORMATION
        {BOX_ICON_WARNING, MAKEINTRESOURCEW(32515)},      // IDI_WARNING
        {BOX_ICON_QUESTION, MAKEINTRESOURCEW(32514)},     // IDI_QUESTION
    };
    RECT rect;
    GetWindowRect(control, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The box may not be on the screen yet: look again until it is (or give up).
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        RedrawWindow(box, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC screen = GetDC(NULL);
        // Both the control's rectangle and this device context use screen coordinates. A COLORREF
        // keeps red in the lowest byte, so the corner pixel is taken apart and rebuilt: 0x00112233
        // becomes 0x00332211.
        std::vector<DWORD> shown = Pixels(screen, rect.left, rect.top, width, height, NULL, 0);
        // The icons' corners are transparent: the corner shows the background.
        COLORREF background = RGB((shown[0] >> 16) & 0xFF, (shown[0] >> 8) & 0xFF, shown[0] & 0xFF);
        BoxIcon match = BOX_ICON_UNKNOWN;
        for (const auto& candidate : candidates)
        {
            if (Pixels(screen, 0, 0, width, height, LoadIconW(NULL, candidate.id), background) == shown)
                match = candidate.kind;
        }
        ReleaseDC(NULL, screen);
        if (match != BOX_ICON_UNKNOWN)
            return match;
        Sleep(50);
    }
    return BOX_ICON_UNKNOWN;
}

SeenBox ReadBox(HWND box)
{
    SeenBox seen;
    seen.caption = TextOf(box);
    seen.text = TextOf(GetDlgItem(box, BOX_TEXT_ID));
    seen.bOwned = GetWindow(box, GW_OWNER) != NULL;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (_wcsicmp(className, L"Button") == 0 && IsWindowVisible(child))
            seen.buttons.push_back(TextOf(child));
    }
    seen.icon = ReadIcon(box);
    return seen;
}
}

// The thread starts in the initializer list and uses the other members at once. Members are built
// in the order of their declaration, so m_Thread has to stay the last one.
MessageBoxWatcher::MessageBoxWatcher(DWORD processId)
    : m_ProcessId(processId), m_bStop(false), m_Thread([this] { Watch(); })
{
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    Stop();
}

// May be called again, as the destructor does after an explicit Stop: the join is skipped and the
// same boxes are returned. A box in hand is finished first, which can take ten seconds or more if
// it does not close.
std::vector<SeenBox> MessageBoxWatcher::Stop()
{
    m_bStop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    return m_Boxes;
}

void MessageBoxWatcher::Watch()
{
    while (!m_bStop)
    {
        FindBox find = {m_ProcessId, NULL};
        EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&find));
        if (!find.found)
        {
            Sleep(20);
            continue;
        }
        m_Boxes.push_back(ReadBox(find.found));
        // Posting returns at once, without waiting for the other process to handle the click.
        PostMessageW(find.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Wait for this box to go, so that it is not read twice.
        for (int i = 0; i < 500 && IsWindow(find.found); ++i)
            Sleep(20);
    }
}
}
