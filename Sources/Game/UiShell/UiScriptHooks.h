#pragma once

// What the UI script functions, the emote flow and the HUD's shortcut controls ask of game windows
// that live above the shell: the player bar with the chat input, the chat centre, the friend list,
// the skill picker, the tools bar, the mini map and the emote picker. Each window fills its entries
// when it is created and empties them when it goes; an entry still empty is not called, and a
// query without its entry answers as the window does when it does not exist.
class KWndWindow;

struct KUiScriptHooks
{
    // The windows the script names "map", "statustool", "normaltool" and "chatroom" address
    // (KUiMiniMap, KUiHeaderControlBar, KUiToolsControlBar, KUiMsgCentrePad); null while absent.
    KWndWindow* (*pfnGetMiniMap)();
    KWndWindow* (*pfnGetHeaderBar)();
    KWndWindow* (*pfnGetToolsBar)();
    KWndWindow* (*pfnGetChatPad)();

    // The mini map cycles its display (KUiMiniMap::ToggleMapMode).
    void (*pfnToggleMapMode)();
    // The tools bar's PK menu and fast-PK switch.
    void (*pfnShowPKModeMenu)();
    void (*pfnToggleFastPK)();
    // The skill picker binds or uses a shortcut skill slot.
    void (*pfnShortcutSkill)(int nSlot);
    void (*pfnDirectShortcutSkill)(int nSlot);
    // The skill picker opens for a hand (KUiSkillTree::OpenWindow; 0 the left hand, 1 the right).
    void (*pfnOpenSkillTree)(int nMode);

    // The player bar (KUiPlayerBar). SetWhisperTarget: remove flag, name, focus flag; with 0, ""
    // and 1 the chat input takes the focus.
    void (*pfnSetWhisperTarget)(int bRemove, const char* pszName, int bFocus);
    // The player's own name the bar keeps; null without a player bar.
    const char* (*pfnGetOwnName)();
    // Non-zero when the chat filter passes the text and no event window vetoes it; the target or
    // channel name, and the channel id or -1 for a private message.
    int  (*pfnFilterOutgoingChat)(const char* pszText, int nLength, const char* pszTarget, int nChannelId);
    void (*pfnSendPrivateMessage)(const char* pszTarget, const char* pszText, int nLength);
    void (*pfnSendChannelMessage)(int nChannelId, const char* pszText, int nLength);
    // Non-zero selects the previous channel, 0 the next.
    void (*pfnSwitchChannel)(int bPrevious);
    // The selected channel index; -1 without a player bar.
    int  (*pfnGetCurrentChannel)();
    // The private-chat partner of an index beyond the fixed channels, into a buffer of 32 bytes;
    // the empty text for none.
    void (*pfnGetRecentPlayerName)(int nIndex, char* pszName);
    // The channel index of private chat with the name (added to the recent names), -1 for none.
    int  (*pfnAddWhisperChannel)(const char* pszName);
    void (*pfnSelectChannel)(int nIndex);
    void (*pfnUseImmediaBox)(int nBox);
    // The experience values: next-level amount, level span, current amount; 0 without a bar.
    int  (*pfnGetExperience)(int* pNext, int* pSpan, int* pCurrent);

    // The chat centre (KUiMsgCentrePad).
    int  (*pfnGetChannelCount)();
    int  (*pfnGetChannelId)(int nIndex);
    int  (*pfnGetChannelIndexByName)(const char* pszName);
    // The channel's name into a buffer of 64 bytes; the empty text for an index it does not know.
    void (*pfnGetChannelName)(int nIndex, char* pszName);
    int  (*pfnIsChannelKind)(int nIndex, int nKind);
    // 0 when the chat centre refuses (a channel that never closes).
    int  (*pfnSetChannelOpen)(int nIndex, int bOpen);
    void (*pfnClearAllMessages)();
    void (*pfnToggleExpand)();
    void (*pfnShowSomeoneMessage)(const char* pszName, const char* pszText, int nLength);
    void (*pfnSetFontSize)(int nSize);
    int  (*pfnGetFontSize)();
    void (*pfnSetChannelTextColor)(const char* pszKind, unsigned uColor, unsigned uBorder);
    // The kind's name with its colours, null past the last kind.
    const char* (*pfnGetChannelKindColor)(int nKind, unsigned* pColor, unsigned* pBorder);
    // 0 the player, 1 friends, 2 strangers.
    void (*pfnSetPlayerTextColor)(int nWho, unsigned uColor, unsigned uBorder);
    void (*pfnGetPlayerTextColor)(int nWho, unsigned* pColor, unsigned* pBorder);
    void (*pfnClearAutoReply)();
    void (*pfnSetAutoReply)(const char* pszText, int nLength);
    // The normal position and size, also while the centre is expanded.
    void (*pfnGetSavedPosition)(int* px, int* py);
    void (*pfnGetSavedSize)(int* pw, int* ph);
    // The chat centre's send queue, which the player bar fills and empties: the delay in ms until a
    // queued text goes out, -1 when the channel is unknown or its queue is full; a message whose
    // time has come (channel id, the channel's flag byte, the text and its length; the text stays
    // the centre's until it is popped), 0 when none is due; the channel's first due message removed.
    int  (*pfnQueueChannelMessage)(int nChannelId, const char* pszText, int nLength);
    int  (*pfnGetDueQueuedMessage)(int* pnChannelId, unsigned char* pbyFlag, const char** ppText, int* pnLength);
    void (*pfnPopQueuedMessage)(int nChannelId);
    // The channel-kind name whose aliases hold the text, else the text itself, into nSize bytes.
    void (*pfnResolveChannelAlias)(char* pszDest, int nSize, const char* pszAlias);
    int  (*pfnIsChannelOpen)(int nIndex);
    // A channel's picture, text colour and second picture (0xFFFF for none); 0 for an unknown
    // channel. The colour is the four bytes of encoded text, its control byte highest.
    int  (*pfnGetChannelInfo)(int nIndex, unsigned short* pwPicture, unsigned* puColor, unsigned short* pwPicture2);
    // The picture and text colour of a private-chat partner; 0 when there are none.
    int  (*pfnGetSenderColorInfo)(const char* pszName, unsigned short* pwPicture, unsigned* puColor);

    // The friend list (KUiChatCentre): units by name (-1 none), add-in units only, and their groups
    // and members; a status of 1 is online.
    int  (*pfnFindUnit)(const char* pszUnit);
    int  (*pfnFindAddinUnit)(const char* pszUnit);
    void (*pfnAddUnitGroup)(int nUnit, const char* pszGroup);
    void (*pfnRenameGroup)(int nUnit, const char* pszGroup, const char* pszNewName);
    void (*pfnMoveGroupMembers)(int nUnit, const char* pszGroup, const char* pszTarget, int bDeleteGroup);
    void (*pfnMoveMemberToGroup)(int nUnit, const char* pszMember, const char* pszGroup);
    void (*pfnAddUnitMember)(int nUnit, const char* pszMember, const char* pszGroup);
    void (*pfnDeleteUnitMember)(int nUnit, const char* pszMember, int bNotify);
    void (*pfnSetUnitMemberStatus)(int nUnit, const char* pszMember, int nStatus);
    // An add-in unit made (bound to the add-in notifier) or removed (g_CreateAddinUnit,
    // g_DeleteAddinUnit).
    void (*pfnCreateAddinUnit)(const char* pszUnit);
    void (*pfnDeleteAddinUnit)(const char* pszUnit);

    // The emote picker turns emote shortcuts into picture tags (KUiFaceSelector::ConvertEmoteText);
    // the length written, never more than nSize - 1 bytes, terminated.
    int  (*pfnConvertEmoteText)(char* pszDest, int nSize, const char* pszText, int nLength);
};

extern KUiScriptHooks g_UiScriptHooks;
