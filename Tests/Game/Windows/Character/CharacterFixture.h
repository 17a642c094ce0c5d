#pragma once

// The character windows' tests (WindowsTest.h) with the windows registered as the program
// registers them, the Ctrl key under the test's hand, the UI status back at 0 and the shell's hooks
// put back afterwards, and the helpers they share: mouse clicks on a control, the message box's
// text, a label's or button's text, the core's notifications, character sheets. Operation requests
// (not the sounds and the questions for the front-end values) are logged in `ops` with the records
// their pointers named at the time of the call.
#include "WindowsTest.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Character/CharacterWindowHooks.h"
#include "Character/KUiDongHanh.h"
#include "Character/KUiParadeItem.h"
#include "Character/KUiPlayerLock.h"
#include "Character/KUiStatus.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KClientCallback.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "PlayerSheetRecords.h"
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
        m_SavedPlayerData = g_UiPlayerDataHooks;
        g_UiSession.SetStatus(0);
        g_RegisterCharacterWindows();
        core.SetAnswer(CoreShellSlot::OperationRequest, [this](const RecordedCall& call) {
            if (call.n[0] != COP_PLAY_UI_SOUND && call.n[0] != COP_GET_UI_VALUE_1 && call.n[0] != COP_GET_UI_VALUE_3)
                ops.push_back(Operation(call));
            return 0;
        });
    }
    void TearDown() override
    {
        for (UI_WINDOW eWindow : {UIW_STATUS, UIW_PLAYER_LOCK, UIW_SKILLS, UIW_KINH_MACH, UIW_RISE, UIW_SKIN, UIW_LIFE_SKILL})
            UiCloseWindow(eWindow, true);
        // Directly: a test may have put other hooks in the shell's table.
        KUiDongHanh::CloseWindow(true);
        KUiParadeItem::CloseWindow(true);
        KUiGetString::CloseWindow(true);
        KUiInformation::Close();
        g_DropHeldObject();
        g_UiSession.SetStatus(0);
        g_UiPlayerDataHooks = m_SavedPlayerData;
        g_pfnUiUpdateStatusBaseInfo = nullptr;
        g_SetContainerItemHandler(UOC_EQUIPMENT, nullptr);
        for (unsigned uId : {CORENOTIFY_PLAYER_ATTRIBUTES, CORENOTIFY_STATUS_PAGE, CORENOTIFY_SKILL_LIST,
                             CORENOTIFY_SKILL, CORENOTIFY_VIEW_CHIENMA, CORENOTIFY_VIEW_KINHMACH,
                             CORENOTIFY_VIEW_DONGHANH, CORENOTIFY_VIEW_EQUIPMENT, CORENOTIFY_VIEW_UISKIN,
                             CORENOTIFY_VIEW_LIFESKILL})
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
    // A button's click message as its window receives it.
    static void Click(KWndWindow* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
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
    static std::string Text(const KWndText* pText) { return Text(*pText); }
    static void Notify(unsigned uId, intptr_t p1, intptr_t p2) { g_DispatchCoreNotify(uId, p1, p2); }

    // An operation request as "op p1 p2", a location in p1 or p2 written "[genre id y container]".
    static std::string Operation(const RecordedCall& call)
    {
        const bool bLocations = call.n[0] == COP_MOVE_ITEM || call.n[0] == COP_BIND_ITEM ||
                                call.n[0] == COP_UNBIND_ITEM || call.n[0] == COP_ITEM_SLOT_CLEAR;
        std::string text = std::to_string(call.n[0]);
        for (int i = 1; i <= 2; ++i)
        {
            const KUiItemLocation* pLocation = reinterpret_cast<const KUiItemLocation*>(call.n[size_t(i)]);
            if (bLocations && (i == 1 || call.n[0] == COP_MOVE_ITEM))
                text += pLocation ? " [" + std::to_string(pLocation->nGenre) + " " + std::to_string(pLocation->nId) +
                                        " " + std::to_string(pLocation->nY) + " " +
                                        std::to_string(pLocation->nContainer) + "]"
                                  : " null";
            else
                text += " " + std::to_string(call.n[size_t(i)]);
        }
        return text;
    }
    // A character sheet with the given fields, the others 0.
    static KUiPlayerAttribute Sheet(std::initializer_list<std::pair<int, int>> fields)
    {
        KUiPlayerAttribute sheet = {};
        for (const auto& field : fields)
            sheet.an[field.first] = field.second;
        return sheet;
    }
    // The status window opened and shown as the F1 key's script opens it.
    KUiStatus* OpenStatus()
    {
        UiOpenWindow(UIW_STATUS, true);
        return KUiStatus::GetInstance();
    }

    FakeKeyState<&g_pfnWndKeyState> keys;
    std::vector<std::string> ops;

private:
    KUiPlayerDataHooks m_SavedPlayerData = {};
};
}
