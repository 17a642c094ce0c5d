#pragma once

// The character windows' tests (WindowsTest.h): the status window and the lock prompt registered
// as the program registers them, the Ctrl key under the test's hand, the UI status back at 0, and
// the shell's hooks put back afterwards. Operation requests (not the sounds and the questions for
// the front-end values) are logged with the records their pointers named at the time of the call.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Character/CharacterWindowHooks.h"
#include "Character/KUiPlayerLock.h"
#include "Character/KUiStatus.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "PlayerSheetRecords.h"
#include "UiMessages.h"
#include "WindowsTest.h"

namespace tq
{
class CharacterTest : public WindowsTest
{
protected:
    CharacterTest() : WindowsTest(300000) {}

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
        UiCloseWindow(UIW_STATUS, true);
        UiCloseWindow(UIW_PLAYER_LOCK, true);
        KUiGetString::CloseWindow(true);
        KUiInformation::Close();
        g_DropHeldObject();
        g_UiSession.SetStatus(0);
        g_UiPlayerDataHooks = m_SavedPlayerData;
        g_pfnUiUpdateStatusBaseInfo = nullptr;
        g_SetContainerItemHandler(UOC_EQUIPMENT, nullptr);
        g_SetCoreNotifyHandler(CORENOTIFY_PLAYER_ATTRIBUTES, nullptr);
        g_SetCoreNotifyHandler(CORENOTIFY_STATUS_PAGE, nullptr);
        WindowsTest::TearDown();
    }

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

    static KUiPlayerAttribute Sheet(std::initializer_list<std::pair<int, int>> fields)
    {
        KUiPlayerAttribute sheet = {};
        for (const auto& field : fields)
            sheet.an[field.first] = field.second;
        return sheet;
    }
    static std::string Text(const KWndText* pText)
    {
        char sz[600] = "";
        pText->GetText(sz, sizeof sz);
        return sz;
    }
    // The status window opened and shown as the F1 key's script opens it.
    KUiStatus* OpenStatus()
    {
        UiOpenWindow(UIW_STATUS, true);
        return KUiStatus::GetInstance();
    }
    static void Click(KWndWindow* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }

    FakeKeyState<&g_pfnWndKeyState> keys;
    std::vector<std::string> ops;

private:
    KUiPlayerDataHooks m_SavedPlayerData = {};
};
}
