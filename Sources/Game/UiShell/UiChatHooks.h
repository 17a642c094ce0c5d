#pragma once

// What the client callback and the notification dispatcher hand to the chat windows that live
// above the shell: the message centre's channels and lines, and the friend list's friends. The
// windows fill the entries when they are built; an entry still empty is not called, and a query
// without its entry answers as the window does when it does not exist.
class FriendNotify;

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
    // The friend list (KUiChatCentre): whether a name is a friend; a unit added (its index, -1
    // when the list is full) with its notifier; the server's unit that holds a member (-1 none);
    // a member's stored status (-1 no such unit); every unit emptied at game entry, the server's
    // announced again. The members themselves go through the script functions' entries.
    int  (*pfnIsFriend)(const char* pszName);
    int  (*pfnAddUnit)(const char* pszUnit, FriendNotify* pNotify);
    int  (*pfnFindServerUnitByMember)(const char* pszMember);
    int  (*pfnGetUnitMemberStatus)(int nUnit, const char* pszMember);
    void (*pfnRefreshUnits)();
};

extern KUiChatHooks g_UiChatHooks;
