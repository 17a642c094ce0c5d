#pragma once

// The character windows' tests (WindowsTest.h) with the windows registered as the program
// registers them, and the helpers they share: mouse clicks on a control, the message box's text,
// a label's or button's text and the core's notifications.
#include "WindowsTest.h"

#include <cstring>

#include "Character/CharacterWindowHooks.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "KClientCallback.h"
#include "KUiObject.h"
#include "UiMessages.h"

namespace tq
{
class CharacterTest : public WindowsTest
{
protected:
    CharacterTest() : WindowsTest(500000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        g_RegisterCharacterWindows();
    }
    void TearDown() override
    {
        for (UI_WINDOW eWindow : {UIW_SKILLS, UIW_KINH_MACH, UIW_RISE})
            UiCloseWindow(eWindow, true);
        KUiGetString::CloseWindow(true);
        KUiInformation::Close();
        g_DropHeldObject();
        for (unsigned uId : {CORENOTIFY_SKILL_LIST, CORENOTIFY_SKILL, CORENOTIFY_VIEW_CHIENMA, CORENOTIFY_VIEW_KINHMACH})
            g_SetCoreNotifyHandler(uId, nullptr);
        WindowsTest::TearDown();
    }

    // A left click in the middle of a control, as the mouse makes it.
    static void ClickOn(KWndWindow& wnd, UINT uDown = WM_LBUTTONDOWN, UINT uUp = WM_LBUTTONUP)
    {
        int x = 0, y = 0, w = 0, h = 0;
        wnd.GetAbsolutePos(&x, &y);
        wnd.GetSize(&w, &h);
        const LPARAM lParam = MAKELPARAM(x + w / 2, y + h / 2);
        g_DispatchWindowMessage(WM_MOUSEMOVE, 0, lParam);
        g_DispatchWindowMessage(uDown, uDown == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, lParam);
        g_DispatchWindowMessage(uUp, 0, lParam);
    }
    static void RightClickOn(KWndWindow& wnd) { ClickOn(wnd, WM_RBUTTONDOWN, WM_RBUTTONUP); }
    // The shown message box's text without its layout blanks, "" when none is shown.
    static std::string MessageBoxText()
    {
        KUiInformation& box = KUiInformation::Instance();
        if (!box.IsVisible())
            return "";
        std::string text;
        for (const std::string& line : Lines(&box.GetContent()))
        {
            const size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos)
                continue;
            if (!text.empty())
                text += "\n";
            text += line.substr(first, line.find_last_not_of(' ') - first + 1);
        }
        return text;
    }
    static std::string ButtonLabel(KWndLabeledButton& button)
    {
        char sz[64] = {};
        button.GetLabel(sz, sizeof sz);
        return sz;
    }
    static std::string Text(const KWndText& text)
    {
        char sz[600] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static void Notify(unsigned uId, intptr_t p1, intptr_t p2) { g_DispatchCoreNotify(uId, p1, p2); }
};
}
