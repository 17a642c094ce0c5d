// Chat: the message centre pad with its channels and tabs, the system message centre and its pad,
// the emote picker and the chat relay's packets.
#include "ChatWindowHooks.h"

#include <cstdio>

#include "KUiFaceSelector.h"
#include "KUiMsgCentrePad.h"
#include "SysMsgHooks.h"
#include "UiChatHooks.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"

namespace
{
using Pad = KUiMsgCentrePad;

// Fills the script table with captureless lambdas and plain method addresses. A lambda stands
// where the hook's signature differs, as when a bool answer has to become 1 or 0. The channel
// queries behind it cope with a missing pad (count 0, id -1), so the table can be filled before a
// pad exists.
void RegisterScriptHooks()
{
    KUiScriptHooks& h = g_UiScriptHooks;
    h.pfnGetChatPad = []() -> KWndWindow* { return Pad::GetSelf(); };
    h.pfnGetChannelCount = &Pad::GetChannelCount;
    h.pfnGetChannelId = &Pad::GetChannelId;
    h.pfnGetChannelIndexByName = &Pad::GetChannelIndexByName;
    // The hook carries no buffer size, so its caller must supply at least 64 bytes. An index
    // without a channel gives an empty string, not an untouched buffer.
    h.pfnGetChannelName = [](int nIndex, char* pszName) {
        const char* pszKind = Pad::GetChannelName(nIndex);
        std::snprintf(pszName, 64, "%s", pszKind ? pszKind : "");
    };
    h.pfnIsChannelKind = [](int nIndex, int nKind) { return Pad::IsChannelKind(nIndex, nKind) ? 1 : 0; };
    h.pfnSetChannelOpen = [](int nIndex, int bOpen) { return Pad::SetChannelOpen(nIndex, bOpen != 0); };
    h.pfnClearAllMessages = &Pad::ClearAllMessages;
    h.pfnToggleExpand = &Pad::ToggleExpand;
    h.pfnShowSomeoneMessage = &Pad::ShowSomeoneMessage;
    h.pfnSetFontSize = &Pad::SetFontSize;
    h.pfnGetFontSize = &Pad::GetFontSize;
    h.pfnSetChannelTextColor = [](const char* pszKind, unsigned uColor, unsigned uBorder) {
        Pad::SetChannelTextColor(pszKind, uColor, uBorder);
    };
    h.pfnGetChannelKindColor = &Pad::GetChannelKindColor;
    h.pfnSetPlayerTextColor = &Pad::SetPlayerTextColor;
    h.pfnGetPlayerTextColor = &Pad::GetPlayerTextColor;
    h.pfnClearAutoReply = &Pad::ClearAutoReply;
    h.pfnSetAutoReply = &Pad::SetAutoReply;
    h.pfnGetSavedPosition = &Pad::GetSavedPosition;
    h.pfnGetSavedSize = &Pad::GetSavedSize;
    h.pfnConvertEmoteText = &KUiFaceSelector::ConvertEmoteText;
    // The player bar's chat input queues its channel lines here and sends them when they are due.
    h.pfnQueueChannelMessage = [](int nId, const char* pszText, int nLength) {
        return Pad::QueueChannelMessage(nId, pszText, nLength);
    };
    // pData starts as null, so the caller's text is null when nothing is due. Otherwise it points
    // into the channel's queue and holds only until that message is popped or the channel is
    // removed.
    h.pfnGetDueQueuedMessage = [](int* pnId, unsigned char* pbyFlag, const char** ppText, int* pnLength) {
        const void* pData = nullptr;
        const int bDue = Pad::GetDueQueuedMessage(pnId, pbyFlag, &pData, pnLength);
        *ppText = static_cast<const char*>(pData);
        return bDue;
    };
    h.pfnPopQueuedMessage = [](int nId) { Pad::PopQueuedMessage(nId); };
    h.pfnResolveChannelAlias = &Pad::ResolveChannelAlias;
    h.pfnIsChannelOpen = [](int nIndex) { return Pad::IsChannelOpen(nIndex) ? 1 : 0; };
    // Passing no name buffer keeps GetChannelInfo from asking the core for battle or room names. A
    // check picture of -1, also kept for an unknown index, reaches the caller as 0xFFFF.
    h.pfnGetChannelInfo = [](int nIndex, unsigned short* pwPicture, unsigned* puColor, unsigned short* pwPicture2) {
        int nCheckPic = -1;
        const bool bKnown = Pad::GetChannelInfo(nIndex, pwPicture, nullptr, puColor, nullptr, nullptr, 0, &nCheckPic);
        *pwPicture2 = nCheckPic < 0 ? 0xFFFF : static_cast<unsigned short>(nCheckPic);
        return bKnown ? 1 : 0;
    };
    h.pfnGetSenderColorInfo = [](const char* pszName, unsigned short* pwPicture, unsigned* puColor) {
        return Pad::GetSenderColorInfo(pszName, pwPicture, nullptr, puColor, nullptr) ? 1 : 0;
    };
}

void RegisterChatHooks()
{
    KUiChatHooks& h = g_UiChatHooks;
    h.pfnGetChannelIndex = &Pad::GetChannelIndex;
    h.pfnGetChannelId = &Pad::GetChannelId;
    h.pfnIsChannelKind = [](int nIndex, int nKind) { return Pad::IsChannelKind(nIndex, nKind) ? 1 : 0; };
    h.pfnIsChannelOpen = [](int nIndex) { return Pad::IsChannelOpen(nIndex) ? 1 : 0; };
    h.pfnAddChannelMessage = &Pad::AddChannelMessage;
    h.pfnShowPrivateMessage = &Pad::ShowPrivateMessage;
    h.pfnShowSystemMessage = &Pad::ShowSystemMessage;
    h.pfnAddJoinedChannel = &Pad::AddJoinedChannel;
    // The order matters: SubscribeAutoChannels skips a kind that still has a channel, so the old
    // channels have to go first or their kinds would send no join request.
    h.pfnResetChannels = [] {
        Pad::ClearChannels();
        Pad::SubscribeAutoChannels();
    };
    h.pfnUpdatePlayerChannels = &Pad::UpdatePlayerChannels;
    h.pfnSubscribeAutoChannels = &Pad::SubscribeAutoChannels;
    h.pfnRemoveChannelOfKind = &Pad::RemoveChannelOfKind;
}
}

void g_RegisterChatWindows()
{
    // Loaded before a window can open, because the picker works out its page count from this table
    // when it reads its layout.
    KUiFaceSelector::LoadFaceList();
    g_UiShellWindows[UIW_MSG_CENTRE_PAD] = {
        [] { return Pad::GetIfVisible() ? 1 : 0; },
        [](int bShow) {
            // OpenWindow creates and shows the pad, and a zero argument hides it again. So a
            // request to hide also creates a pad that was not there.
            if (Pad* pPad = Pad::OpenWindow(); pPad && !bShow)
                pPad->Hide();
        },
        [](int bDestroy) { Pad::CloseWindow(bDestroy != 0); }};
    g_UiSchemeLoaders[USL_MSG_CENTRE_PAD] = &Pad::LoadScheme;
    // The picker opens only for an owner, from the chat input.
    g_UiShellWindows[UIW_FACE_SELECTOR] = {[] { return KUiFaceSelector::GetIfVisible() ? 1 : 0; }, nullptr,
                                           [](int bDestroy) { KUiFaceSelector::CloseWindow(bDestroy != 0); }};
    g_SysMsgHooks.pfnShowChatSystemText = &Pad::ShowSystemMessage;
    RegisterScriptHooks();
    RegisterChatHooks();
}

void g_ReleaseChatWindows()
{
    // This also destroys the picker, whose painting reads the table being freed.
    KUiFaceSelector::ReleaseFaceList();
}
