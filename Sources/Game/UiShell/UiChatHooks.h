#pragma once

// What the client callback and the notification dispatcher hand to the chat windows that live
// above the shell: the message centre's channels and lines, and the friend list's friends. The
// windows fill the entries when they are built; an entry still empty is not called, and a query
// without its entry answers as the window does when it does not exist.
struct KUiChatHooks
{
    // The message centre (KUiMsgCentrePad): a channel's index by id (-1 none), whether a channel
    // index is of a kind token 0..6 and open, a channel's line (the channel index or -1), a private
    // line, a system line, a channel the server confirmed, the channels joined anew (on entering the
    // game) and the player's channels after a change of his faction, guild or rooms.
    int  (*pfnGetChannelIndex)(int nChannelId);
    int  (*pfnGetChannelId)(int nIndex);
    int  (*pfnIsChannelKind)(int nIndex, int nKind);
    int  (*pfnIsChannelOpen)(int nIndex);
    int  (*pfnAddChannelMessage)(int nChannelId, const char* pszSender, const char* pszText, int nLength,
                                 const char* pItemData, unsigned char btKind);
    void (*pfnShowPrivateMessage)(const char* pszSender, const char* pszReceiver, const char* pszText, int nLength,
                                  const char* pItemData);
    void (*pfnShowSystemMessage)(const char* pszText, int nLength);
    void (*pfnAddJoinedChannel)(const char* pszName, int nChannelId, int nValue);
    void (*pfnResetChannels)();
    void (*pfnUpdatePlayerChannels)();
    // The friend list (KUiChatCentre::IsFriend).
    int  (*pfnIsFriend)(const char* pszName);
};

extern KUiChatHooks g_UiChatHooks;
