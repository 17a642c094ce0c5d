/*
 * Checks how KIme opens, closes, locks and restores the input method of the main window. The steps
 * given to ScriptedApp's Do run during Start, while the window exists; they store what they see in
 * local variables, which are checked after Start returns. Changes from outside go through Windows'
 * own Imm calls, so KIme learns of them only as it would from another program. The last two tests
 * need no window.
 */
#include <windows.h>

#include <imm.h>

#include <gtest/gtest.h>

#include "KIme.h"
#include "KWin32App.h"
#include "ScriptedApp.h"

namespace
{
struct ImeModes
{
    DWORD conversion;
    DWORD sentence;
    bool  operator==(const ImeModes& other) const
    {
        return conversion == other.conversion && sentence == other.sentence;
    }
};

// The main window's IME as another program (the language bar) would see and change it.
ImeModes ModesNow()
{
    HWND     window  = g_GetMainHWnd();
    HIMC     context = ImmGetContext(window);
    // Starts with values no test expects, so a failed read cannot pass for a real mode.
    ImeModes modes   = {~0ul, ~0ul};
    ImmGetConversionStatus(context, &modes.conversion, &modes.sentence);
    ImmReleaseContext(window, context);
    return modes;
}

void SetModes(ImeModes modes)
{
    HWND window  = g_GetMainHWnd();
    HIMC context = ImmGetContext(window);
    ImmSetConversionStatus(context, modes.conversion, modes.sentence);
    ImmReleaseContext(window, context);
}

// Goes round KIme on purpose: the window procedure has to notice the change from the IME's notice.
void OpenFromOutside(BOOL open)
{
    HWND window  = g_GetMainHWnd();
    HIMC context = ImmGetContext(window);
    ImmSetOpenStatus(context, open);
    ImmReleaseContext(window, context);
}
}

TEST(Ime, CloseRemembersTheModesAndTheNextOpenRestoresThemOnce)
{
    tq::ScriptedApp app;
    KIme            ime;
    // The two mode sets differ in both fields, so a wrong restore shows in either.
    const ImeModes  native = {IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC};
    const ImeModes  later  = {IME_CMODE_FULLSHAPE, 0};
    int             openAfterOpen = -1, openAfterClose = -1, openAfterReopen = -1;
    ImeModes        afterClose = {}, afterReopen = {}, afterSecondOpen = {};
    app.Do([&] {
        ime.OpenIME();
        openAfterOpen = ime.IsIme();
        SetModes(native);
        // Closing stores the native modes and leaves plain character input behind, which
        // afterClose records.
        ime.CloseIME();
        openAfterClose = ime.IsIme();
        afterClose     = ModesNow();
        ime.OpenIME();
        openAfterReopen = ime.IsIme();
        afterReopen     = ModesNow();
        // The modes change with no close in between. If the stored ones were not used up by the
        // reopening, the next OpenIME would bring the native modes back over these.
        SetModes(later);
        ime.OpenIME();
        afterSecondOpen = ModesNow();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(openAfterOpen, 1);
    EXPECT_EQ(openAfterClose, 0);
    EXPECT_TRUE(afterClose == (ImeModes{IME_CMODE_CHARCODE, 0})) << afterClose.conversion;
    EXPECT_EQ(openAfterReopen, 1);
    EXPECT_TRUE(afterReopen == native) << "restored " << afterReopen.conversion << " " << afterReopen.sentence;
    EXPECT_TRUE(afterSecondOpen == later) << "a second open must not restore again";
}

TEST(Ime, LanguageLockClosesAnImeThatTheUserOpens)
{
    struct Row
    {
        bool lock;
        bool on;
        int  openAfter;
    };
    const Row rows[] = {
        {false, true, 1},
        {true, true, 0},
        {true, false, 1},   // turned off: the window procedure ignores the IME's notices
    };
    tq::ScriptedApp  app;
    KIme             ime;
    std::vector<int> open;
    app.Do([&] {
        for (const Row& row : rows)
        {
            // Each row starts from a reset and closed IME, so the opening below is a real change
            // and causes a notice.
            ime.ResetIme();
            ime.CloseIME();
            if (row.lock)
                ime.DisableLanguageChange();
            if (!row.on)
                ime.TurnOff();
            OpenFromOutside(TRUE);
            // No message is dispatched after the outside opening, so a locked IME must already
            // have been closed again within that call.
            open.push_back(ime.IsIme());
        }
    });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_EQ(open.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(open[i], rows[i].openAfter) << "row " << i;
}

TEST(Ime, InputLanguageRequestIsRefusedWhileLockedAndPutsTheCompositionBackOtherwise)
{
    tq::ScriptedApp app;
    KIme            ime;
    LRESULT         lockedResult = -1, freeResult = -1;
    COMPOSITIONFORM lockedForm = {}, freeForm = {};
    auto            composition = [] {
        HWND            window  = g_GetMainHWnd();
        HIMC            context = ImmGetContext(window);
        COMPOSITIONFORM form    = {};
        ImmGetCompositionWindow(context, &form);
        ImmReleaseContext(window, context);
        return form;
    };
    auto moveComposition = [] {
        HWND            window  = g_GetMainHWnd();
        HIMC            context = ImmGetContext(window);
        COMPOSITIONFORM form    = {CFS_POINT, {1, 2}, {}};
        ImmSetCompositionWindow(context, &form);
        ImmReleaseContext(window, context);
    };
    app.Do([&] {
        // Asks for the layout already in use, so a request that is let through does not change the
        // keyboard of the machine running the tests.
        const LPARAM layout = reinterpret_cast<LPARAM>(GetKeyboardLayout(0));
        ime.SetCaretPos(120, 45);
        // Moves the composition window away from the caret position just set; whether it stays at
        // 1, 2 or returns to 120, 45 tells if the request was handled.
        moveComposition();
        ime.DisableLanguageChange();
        lockedResult = SendMessageA(app.window, WM_INPUTLANGCHANGEREQUEST, 0, layout);
        lockedForm   = composition();
        ime.EnableLanguageChange();
        freeResult = SendMessageA(app.window, WM_INPUTLANGCHANGEREQUEST, 0, layout);
        freeForm   = composition();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(lockedResult, 0);
    EXPECT_EQ(lockedForm.ptCurrentPos.x, 1) << "a refused request leaves the composition window alone";
    // Both requests return 0, so the position is what tells a refused one from an accepted one.
    EXPECT_EQ(freeResult, 0);
    EXPECT_EQ(freeForm.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(freeForm.ptCurrentPos.x, 120);
    EXPECT_EQ(freeForm.ptCurrentPos.y, 45);
}

TEST(Ime, EveryCallReturnsWithoutAnInputContext)
{
    // With no main window there is no input context to get, so each call has to give up quietly,
    // and IsIme reports closed even after an open.
    g_SetMainHWnd(nullptr);
    KIme ime;
    ime.OpenIME();
    EXPECT_EQ(ime.IsIme(), 0);
    ime.SetCaretPos(3, 4);
    ime.CloseIME();
    ime.OpenIME();
    EXPECT_EQ(ime.IsIme(), 0);
    EXPECT_EQ(ime.WndMsg(nullptr, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0), 0);
}

TEST(Ime, RegistersItselfWhileItLives)
{
    // Holds only if no KIme from an earlier test is still alive; the constructor sets the pointer
    // and the destructor clears it.
    EXPECT_EQ(g_pIme, nullptr);
    {
        KIme ime;
        EXPECT_EQ(g_pIme, &ime);
    }
    EXPECT_EQ(g_pIme, nullptr);
}
