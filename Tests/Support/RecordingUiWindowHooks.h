#pragma once

// Fills every entry of the framework's g_UiWindowHooks (Sources/Game/UiFramework/UiWindowHooks.h)
// while it lives and logs each call by UiWindowHook with its arguments: what the controls ask of
// the chat bar, the name-button bar and the linked item's pop-up, which a test does not have. One
// at a time. The chat item pop-up answers "visible" as the test sets it.
//
//   tq::RecordingUiWindowHooks hooks;
//   ... a Ctrl+click on an equipment box ...
//   EXPECT_EQ(1u, hooks.Calls(tq::UiWindowHook::InsertItemLink).size());
#include "CallLog.h"
#include "UiWindowHooks.h"

namespace tq
{
enum class UiWindowHook
{
    InsertItemLink, HideAllNameButtons, SetNameButton, MoveNameButton, IsChatItemVisible, CloseChatItem,
    OpenChatItem,
};

class RecordingUiWindowHooks
{
public:
    RecordingUiWindowHooks() : m_Saved(g_UiWindowHooks)
    {
        s_pLog = &m_Log;
        s_bChatItemVisible = false;
        g_UiWindowHooks.pfnInsertItemLink = [](int nId) { Add(UiWindowHook::InsertItemLink, {nId}); };
        g_UiWindowHooks.pfnHideAllNameButtons = [] { Add(UiWindowHook::HideAllNameButtons, {}); };
        g_UiWindowHooks.pfnSetNameButton = [](int nSlot, const KUiLinkRecord* pLink) {
            Add(UiWindowHook::SetNameButton, {nSlot}, {TextOf(pLink ? pLink->szLink : nullptr)});
        };
        g_UiWindowHooks.pfnMoveNameButton = [](int nSlot, int x, int y) {
            Add(UiWindowHook::MoveNameButton, {nSlot, x, y});
        };
        g_UiWindowHooks.pfnIsChatItemVisible = [] {
            Add(UiWindowHook::IsChatItemVisible, {});
            return s_bChatItemVisible;
        };
        g_UiWindowHooks.pfnCloseChatItem = [](int b) { Add(UiWindowHook::CloseChatItem, {b}); };
        g_UiWindowHooks.pfnOpenChatItem = [](int nItem) { Add(UiWindowHook::OpenChatItem, {nItem}); };
    }
    ~RecordingUiWindowHooks()
    {
        g_UiWindowHooks = m_Saved;
        s_pLog = nullptr;
    }
    RecordingUiWindowHooks(const RecordingUiWindowHooks&) = delete;
    RecordingUiWindowHooks& operator=(const RecordingUiWindowHooks&) = delete;

    void SetChatItemVisible(bool bVisible) { s_bChatItemVisible = bVisible; }
    const CallLog& Log() const { return m_Log; }
    std::vector<RecordedCall> Calls(UiWindowHook hook) const { return m_Log.OfSlot(int(hook)); }
    void Clear() { m_Log.Clear(); }

private:
    static void Add(UiWindowHook hook, std::vector<long long> n, std::vector<std::string> s = {})
    {
        if (s_pLog)
            s_pLog->Add({int(hook), std::move(n), std::move(s)});
    }

    KUiWindowHooks m_Saved;
    CallLog m_Log;
    static inline CallLog* s_pLog = nullptr;
    static inline bool s_bChatItemVisible = false;
};
}
