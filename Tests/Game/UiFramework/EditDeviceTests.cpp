// The edit box with the system's clipboard and the main window's IME, under a display of its own.
#include "ControlFixture.h"

#include <imm.h>

#include "EngineStart.h"
#include "FakeKeyState.h"
#include "KIme.h"
#include "KWndEdit.h"
#include "UiClipboard.h"

namespace
{
// Gives each test a real top-level window as the main window, because the IME context is looked up
// through that window's handle. The edit boxes themselves are plain objects under the recording
// parent and get their messages by direct WndProc calls.
class EditDeviceTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "EditDeviceTest";
        // The class stays registered for the life of the process, so a second test's call fails
        // and its window is made from the existing class; only the window handle is asserted.
        RegisterClassA(&windowClass);
        m_hWindow = CreateWindowExA(0, "EditDeviceTest", "edit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_hWindow, nullptr);
        g_SetMainHWnd(m_hWindow);
        // This global outlives a test; without the reset the first text box focused could reopen
        // an IME that an earlier test left open.
        g_bImeWasOpen = 0;
    }
    void TearDown() override
    {
        // Losing the focus can close the IME of the main window, so the focus is dropped while the
        // handle is still set and the window still exists.
        g_SetFocusWindow(nullptr);
        g_SetMainHWnd(nullptr);
        DestroyWindow(m_hWindow);
        ControlTest::TearDown();
    }

    // The box must be a child of the parent for its messages to reach the log; the focus is left
    // alone, so a test decides each focus change itself.
    void Make(KWndEdit& edit, const std::string& keys)
    {
        Layout("[Box]\r\nWidth=200\r\n" + keys);
        ASSERT_EQ(edit.Init(Ini(), "Box"), 1);
        m_Parent.AddChild(&edit);
    }
    static std::string Held(const KWndEdit& edit)
    {
        char sz[512];
        const int n = edit.GetText(sz, sizeof(sz), false);
        return n < 0 ? "?" : std::string(sz, n);
    }
    void CtrlKey(KWndEdit& edit, int nKey)
    {
        m_Keys.Press(VK_CONTROL);
        edit.WndProc(WM_KEYDOWN, nKey, 0);
        m_Keys.Lift(VK_CONTROL);
    }
    // The clipboard as another program reads it.
    static std::string Clipboard()
    {
        std::string text = "(no text)";
        if (!OpenClipboard(nullptr))
            return "(not opened)";
        if (HANDLE hText = GetClipboardData(CF_TEXT))
        {
            text = static_cast<const char*>(GlobalLock(hText));
            GlobalUnlock(hText);
        }
        CloseClipboard();
        return text;
    }
    static bool ImeOpen()
    {
        HIMC hContext = ImmGetContext(g_GetMainHWnd());
        const bool bOpen = hContext && ImmGetOpenStatus(hContext);
        ImmReleaseContext(g_GetMainHWnd(), hContext);
        return bOpen;
    }

    HWND m_hWindow = nullptr;
    tq::FakeKeyState<&g_pfnWndKeyState> m_Keys;
};

TEST_F(EditDeviceTest, CtrlCPutsTheTextOnTheClipboardExceptAPassword)
{
    KWndEdit32 text, password;
    Make(text, "Type=1\r\n");
    Make(password, "Type=1\r\nPassword=1\r\n");
    text.SetText("copied text", -1);
    password.SetText("s3cret", -1);
    CtrlKey(text, 'C');
    EXPECT_EQ(Clipboard(), "copied text");
    CtrlKey(password, 'C');
    EXPECT_EQ(Clipboard(), "copied text") << "the password leaves the clipboard as it was";
    text.WndProc(WM_KEYDOWN, 'C', 0);
    // A different text goes in first: if plain C copied, the clipboard would read "copied text"
    // again.
    ASSERT_TRUE(g_SetClipboardText("other", 5));
    text.WndProc(WM_KEYDOWN, 'C', 0);
    EXPECT_EQ(Clipboard(), "other") << "C without Ctrl copies nothing";
}

TEST_F(EditDeviceTest, CtrlVTypesTheClipboardAtTheCaret)
{
    KWndEdit32 digits, text, empty;
    Make(digits, "MaxLen=31\r\n");
    Make(text, "Type=2\r\nMaxLen=10\r\n");
    ASSERT_TRUE(g_SetClipboardText("1234567890123456789012345678901234567890", 40));
    m_Log.clear();
    // Forty digits are offered to a box with MaxLen=31; the paste takes at most one byte less than
    // MaxLen, so 30 arrive, and they are reported as one change.
    CtrlKey(digits, 'V');
    EXPECT_EQ(Held(digits), "123456789012345678901234567890") << "the first 30 digits";
    EXPECT_EQ(Told(), (std::vector<tq::WindowEvent>{Tell(UIMSG_EDIT_CHANGED, digits)}));

    ASSERT_TRUE(g_SetClipboardText("ab\xE0\r\ncd", 7));
    text.SetText("[]", -1);
    text.WndProc(WM_KEYDOWN, VK_LEFT, 0);
    CtrlKey(text, 'V');
    // The literal is split because c and d are hex digits and would otherwise become part of the
    // \xE0 escape.
    EXPECT_EQ(Held(text), "[ab\xE0" "cd]") << "line breaks are not typed";

    // A clipboard without text changes nothing.
    ASSERT_TRUE(OpenClipboard(m_hWindow));
    EmptyClipboard();
    CloseClipboard();
    Make(empty, "");
    m_Log.clear();
    CtrlKey(empty, 'V');
    EXPECT_EQ(Held(empty), "");
    EXPECT_TRUE(Told().empty());
    std::string none;
    EXPECT_FALSE(g_GetClipboardText(none));
}

TEST_F(EditDeviceTest, TheImeFollowsTheBoxesThatUseIt)
{
    KIme ime;
    KWndEdit32 first, second, digits, password;
    Make(first, "Type=2\r\n");
    Make(second, "Type=2\r\n");
    Make(digits, "");
    Make(password, "Type=2\r\nPassword=1\r\n");

    g_SetFocusWindow(&first);
    ime.OpenIME();   // the user opens it while typing
    ASSERT_TRUE(ImeOpen());
    g_SetFocusWindow(&digits);
    EXPECT_FALSE(ImeOpen()) << "closed when the text box lost the focus";
    EXPECT_EQ(g_bImeWasOpen, 1);
    g_SetFocusWindow(&second);
    EXPECT_TRUE(ImeOpen()) << "opened again for the next text box";
    // Leaving the second box closes the IME and records it as open. The password box neither opens
    // it nor overwrites that record when it loses the focus, so the first box can reopen it.
    g_SetFocusWindow(&password);
    EXPECT_FALSE(ImeOpen()) << "a password is never composed in the clear";
    g_SetFocusWindow(&first);
    EXPECT_TRUE(ImeOpen()) << "the password box did not forget that it was open";
    g_SetFocusWindow(nullptr);
    EXPECT_FALSE(ImeOpen());
    g_SetFocusWindow(&digits);
    EXPECT_FALSE(ImeOpen());
}
}
